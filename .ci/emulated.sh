#!/usr/bin/env bash
# The Python modules, tempiro and tempiro_prose, on another processor, under
# user-mode emulation: cross-built for ARCH (aarch64, with its NEON searches,
# or s390x, big-endian), installed by the target's own CPython 3.11 and pip,
# and the whole test suite run there.
# Nothing of the machine's own packages changes: the target's Debian packages
# are fetched with a private apt state and unpacked into a private root; the
# interpreter and the installed program are scripts that start qemu-user on
# it; the test tools are the target's wheels, put there by this machine's pip.
# The build runs pip emulated, and CMake, Ninja and the cross compiler natively.
#
#   .ci/emulated.sh aarch64|s390x
#   TEMPIRO_CI_CACHE   downloads kept between runs (default ~/.cache/tempiro-ci)
#   EMULATED_KEEP=1    keep the work folder (its path is printed)
#
# Runs for different processors may go side by side: each works in its own
# temporary folder and cache folder.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
arch=${1:?usage: .ci/emulated.sh aarch64|s390x}
case "$arch" in
    aarch64) debian=arm64 ;;
    s390x) debian=s390x ;;
    *) echo "emulated: unknown processor $arch (aarch64 or s390x)" >&2; exit 2 ;;
esac
triplet=$arch-linux-gnu
jobs=$(nproc 2>/dev/null || echo 2)
if [ "$jobs" -gt 4 ]; then jobs=4; fi
started=$SECONDS

if ! command -v "$triplet-g++" >/dev/null 2>&1 || ! command -v "qemu-$arch" >/dev/null 2>&1; then
    echo "emulated: installing the cross compiler and qemu-user"
    apt-get -o DPkg::Lock::Timeout=600 update >/dev/null
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
        "g++-$triplet" qemu-user >/dev/null
fi

cache="${TEMPIRO_CI_CACHE:-$HOME/.cache/tempiro-ci}/$arch"
work=$(mktemp -d "${TMPDIR:-/tmp}/tempiro-emulated-$arch.XXXXXX")
if [ -n "${EMULATED_KEEP:-}" ]; then echo "emulated: working in $work"; else trap 'rm -rf "$work"' EXIT; fi
root="$work/root" site="$work/site" bin="$work/bin"
mkdir -p "$cache/lists/partial" "$cache/apt/archives/partial" "$cache/pip" "$root" "$site" "$bin"

# The target's packages: the interpreter, its standard library and headers,
# and the shared libraries they need, without the host's dpkg knowing.
: >"$work/status"
apt=(-o Dir::State::Lists="$cache/lists" -o Dir::Cache="$cache/apt" -o Dir::State::status="$work/status"
    -o APT::Architecture="$debian" -o APT::Architectures="$debian" -o Debug::NoLocking=1)
packages=(libc6 libgcc-s1 libstdc++6 gcc-12-base python3.11 python3.11-minimal libpython3.11
    libpython3.11-minimal libpython3.11-stdlib libpython3.11-dev libexpat1 zlib1g libffi8 libssl3
    libbz2-1.0 liblzma5 libsqlite3-0 libuuid1 libncursesw6 libtinfo6 libreadline8 libdb5.3
    libgdbm6 libcrypt1 libnsl2 libtirpc3 libgssapi-krb5-2 libkrb5-3 libk5crypto3 libkrb5support0
    libcom-err2 libkeyutils1 media-types)
if [ ! -f "$cache/lists/updated" ] || [ -n "$(find "$cache/lists/updated" -mtime +6)" ]; then
    apt-get "${apt[@]}" update >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
    touch "$cache/lists/updated"
fi
(cd "$cache/apt/archives" && apt-get "${apt[@]}" download "${packages[@]}" >"$work/apt.log" 2>&1) ||
    { cat "$work/apt.log" >&2; echo "emulated: the $debian packages could not be fetched" >&2; exit 1; }
for package in "${packages[@]}"; do
    deb=$(ls -t "$cache/apt/archives/${package}_"*"_$debian.deb" "$cache/apt/archives/${package}_"*_all.deb \
        2>/dev/null | head -n 1 || true)
    [ -n "$deb" ] || { echo "emulated: no package $package" >&2; exit 1; }
    dpkg -x "$deb" "$root"
done
# Old downloads of packages since updated.
(cd "$cache/apt/archives" && ls -t ./*.deb | awk -F_ 'seen[$1]++' | xargs -r rm -f)

# The interpreter keeps the wrapper as sys.executable (-0), so that the
# tests' subprocesses are emulated too; the program installed below likewise.
cat >"$bin/python3" <<WRAPPER
#!/bin/sh
PYTHONPATH="$site" exec qemu-$arch -L "$root" -0 "\$0" "$root/usr/bin/python3.11" "\$@"
WRAPPER
chmod +x "$bin/python3"
py="$bin/python3"
"$py" -c 'import platform, ssl, sqlite3, sys; print("emulated:", platform.machine(), sys.byteorder, "endian, Python", platform.python_version())'

# The tools, as the target's wheels (hypothesis and its dependencies ship
# compiled ones for some processors).
python3 -m pip install -q --disable-pip-version-check --cache-dir "$cache/pip" --target "$site" \
    --only-binary=:all: --platform "manylinux_2_17_$arch" --python-version 3.11 \
    --implementation cp --abi cp311 pip "scikit-build-core>=0.10" "pytest>=7" "hypothesis>=6" \
    >"$work/pip.log" 2>&1 || { cat "$work/pip.log" >&2; exit 1; }

# CMake and the compiler native; the interpreter found as the wrapper.
cat >"$work/toolchain.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR $arch)
set(CMAKE_CXX_COMPILER $triplet-g++)
# Debian's pyconfig.h includes the one for the processor, under its triplet.
set(CMAKE_CXX_FLAGS_INIT "-idirafter $root/usr/include")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-$arch -L $root)
set(Python_EXECUTABLE "$py")
set(Python_INCLUDE_DIR "$root/usr/include/python3.11")
TOOLCHAIN
# A wheel, as pip builds one there, unpacked by hand: the module and its stubs
# onto the path, the program beside the wrappers.
if ! CMAKE_BUILD_PARALLEL_LEVEL="$jobs" "$py" -m pip wheel --no-build-isolation --no-deps -q \
    --disable-pip-version-check --no-cache-dir -w "$work/wheel" "$repo" \
    -C build-dir="$work/build" -C cmake.define.CMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -C cmake.define.CMAKE_COMPILE_WARNING_AS_ERROR=ON >"$work/build.log" 2>&1; then
    cat "$work/build.log" >&2
    echo "emulated: $arch: the build failed" >&2
    exit 1
fi
python3 - "$work"/wheel/tempiro-*.whl "$site" "$bin/tempiro.$arch" <<'UNPACK'
import os, sys, zipfile
wheel, site, program = sys.argv[1:]
with zipfile.ZipFile(wheel) as z:
    for name in z.namelist():
        if name.endswith(".data/scripts/tempiro"):
            with open(program, "wb") as f:
                f.write(z.read(name))
            os.chmod(program, 0o755)
        elif ".data/" not in name:
            z.extract(name, site)
UNPACK
# The program, which the tests find on PATH, started through qemu as well.
cat >"$bin/tempiro" <<WRAPPER
#!/bin/sh
exec qemu-$arch -L "$root" "$bin/tempiro.$arch" "\$@"
WRAPPER
chmod +x "$bin/tempiro"
# Both modules, built for the target.
for module in tempiro tempiro_prose; do
    so=$(ls "$site/$module.so" "$site/$module".*.so 2>/dev/null | head -n 1 || true)
    [ -n "$so" ] || { echo "emulated: $arch: the wheel holds no $module module" >&2; exit 1; }
    echo "emulated: module $(basename "$so"): $(file -b "$so" | cut -d, -f1-2)"
done

echo "emulated: $arch: built in $((SECONDS - started)) s; running the suite"
cd "$work"
# The summary, and the name of each test that failed with its message.
PATH="$bin:$PATH" "$py" -m pytest -q -p no:cacheprovider -rfE "$repo/tests" 2>&1 |
    grep -E '^(FAILED|ERROR) |^ +[+] |^[0-9]+ (passed|failed)|^=+ .*(passed|failed|error)'
echo "emulated: $arch: $((SECONDS - started)) s in all"
