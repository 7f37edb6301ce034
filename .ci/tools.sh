#!/usr/bin/env bash
# Debian's packages that the later steps need, installed in one go before
# they start side by side: each script installs what it lacks when run alone,
# and two of them doing so at once would race for apt's lists. Nothing is
# installed when everything is there.
set -euo pipefail

missing=()
need() {  # <package...> when the test after -- fails: need PKG... -- TEST...
    local packages=()
    while [ "$1" != -- ]; do packages+=("$1"); shift; done
    shift
    if ! "$@" >/dev/null 2>&1; then missing+=("${packages[@]}"); fi
}
have() { for tool in "$@"; do command -v "$tool" || return 1; done; }
fuzzer_builds() {
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' |
        clang++ -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null -
}
tsan_builds() {
    printf '#include <thread>\nint main() { std::thread([] {}).join(); }\n' |
        clang++ -std=c++20 -x c++ -fsanitize=thread -o /dev/null -
}

# .ci/cross.sh and .ci/emulated.sh
need g++-aarch64-linux-gnu g++-s390x-linux-gnu qemu-user -- \
    have aarch64-linux-gnu-g++ s390x-linux-gnu-g++ qemu-aarch64 qemu-s390x
# .ci/emulated.sh names the modules' kind with file(1)
need file -- have file
# .ci/libcxx.sh
need clang-14 libc++-14-dev libc++abi-14-dev -- test -d /usr/lib/llvm-14/include/c++/v1 -a -x /usr/bin/clang++-14
# .ci/windows.sh
need g++-mingw-w64-x86-64-posix wine wine64 -- have x86_64-w64-mingw32-g++-posix wine
# .ci/fuzz.sh and .ci/tsan.sh
need clang libclang-rt-14-dev -- fuzzer_builds
need clang libclang-rt-14-dev -- tsan_builds

updated=no
if [ "${#missing[@]}" -gt 0 ]; then
    echo "tools: installing ${missing[*]}"
    apt-get -o DPkg::Lock::Timeout=600 update >/dev/null
    updated=yes
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}" >/dev/null
else
    echo "tools: all there"
fi
# The oldest GCC that the README names, where Debian has it (.ci/scan_agreement.sh
# takes the default one otherwise, and says which it took).
if ! command -v g++-11 >/dev/null 2>&1; then
    if [ "$updated" = no ]; then apt-get -o DPkg::Lock::Timeout=600 update >/dev/null 2>&1 || true; fi
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends g++-11 >/dev/null 2>&1 ||
        echo "tools: no g++-11 here: the C++ checks build with the default g++"
fi
