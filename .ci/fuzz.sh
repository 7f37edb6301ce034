#!/usr/bin/env bash
# Fuzzes the core and the pt-BR grammar, the prose scan and the program's
# engine with libFuzzer (ASan + UBSan) for a bounded time and fails on any
# finding.
#
#   FUZZ_SECONDS   how long to fuzz the core (default 60)
#   PROSE_FUZZ_SECONDS  how long to fuzz the prose scan after the core
#                  (default: a third of FUZZ_SECONDS)
#   WIDE_FUZZ_SECONDS  how long to fuzz the wide reading after the prose
#                  scan (default: a sixth of FUZZ_SECONDS)
#   FUZZ_PROGRAM_SECONDS  how long to fuzz the program's engine (default 30)
#   FUZZ_JOBS      parallel fuzzing processes (default: the cores, at most 8)
#   FUZZ_DIR       build and corpus directory (default build/fuzz); the corpus
#                  found there is kept and grows from run to run
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
if [ -n "${FUZZ_JOBS:-}" ]; then
    jobs="$FUZZ_JOBS"
else
    jobs=$(nproc)
    if [ "$jobs" -gt 8 ]; then jobs=8; fi
fi
dir="${FUZZ_DIR:-build/fuzz}"
mkdir -p "$dir/corpus" "$dir/prose_corpus" "$dir/wide_corpus" "$dir/artifacts"

# clang with the libFuzzer and sanitizer runtimes. Another process may be
# installing them already, so wait for the package lock rather than fail.
can_build() {
    command -v clang++ >/dev/null 2>&1 &&
        printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' |
            clang++ -x c++ -fsanitize=fuzzer,address,undefined -o "$dir/probe" - >/dev/null 2>&1
}
if ! can_build; then
    apt_install() { apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends clang libclang-rt-14-dev; }
    if ! apt_install; then
        apt-get -o DPkg::Lock::Timeout=600 update
        apt_install
    fi
    can_build || { echo "fuzz: clang++ cannot build a libFuzzer target" >&2; exit 1; }
fi
rm -f "$dir/probe"

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
echo "fuzz: building the seed generator and the harnesses"
# The core instrumented for coverage and checked by the sanitizers, as the
# harness is; the seeds' writer is built the same way.
flags="-O2 -gline-tables-only -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
if ! { cmake -S . -B "$dir/build" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
        -DTEMPIRO_PYTHON=OFF -DTEMPIRO_INSTALL=OFF -DTEMPIRO_CLI=ON -DTEMPIRO_TESTS=ON \
        -DTEMPIRO_FUZZER=ON &&
    cmake --build "$dir/build" -j "$jobs" --target fuzz_core fuzz_prose fuzz_wide fuzz_program make_seeds; } >"$dir/build.log" 2>&1; then
    cat "$dir/build.log" >&2
    echo "fuzz: the build failed" >&2
    exit 1
fi
cp "$dir/build/fuzz_core" "$dir/build/fuzz_prose" "$dir/build/fuzz_wide" "$dir/build/cli/fuzz_program" "$dir/build/make_seeds" "$dir/"
rm -rf "$dir/seeds"
"$dir/make_seeds" "$dir/seeds" "$dir/tempiro.dict"

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# Fuzzes one harness for some seconds from its corpus and the seeds, and
# fails on any finding: fuzz_one NAME SECONDS CORPUS
fuzz_one() {
    local name="$1" seconds="$2" corpus="$3"
    echo "fuzz: $name, $seconds s with $jobs processes"
    local log="$dir/$name.log" start status=0
    start=$(date +%s)
    "$dir/$name" -fork="$jobs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=4096 -dict="$dir/tempiro.dict" -artifact_prefix="$dir/artifacts/" \
        "$corpus" "$dir/seeds" >"$log" 2>&1 || status=$?
    local elapsed=$(( $(date +%s) - start ))

    local last executions findings
    last=$(grep -E '^#[0-9]+:' "$log" | tail -n 1 || true)
    executions=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
    findings=$(sed -nE 's/.*oom\/timeout\/crash: ([0-9]+\/[0-9]+\/[0-9]+).*/\1/p' <<<"$last")
    if [ "$status" -ne 0 ] || ls "$dir"/artifacts/* >/dev/null 2>&1; then
        grep -vE '^"|# Uses:' "$log" | tail -n 60 >&2
        echo "fuzz: FAILED (exit $status); reproduce with: $dir/$name $dir/artifacts/<file>" >&2
        ls -l "$dir/artifacts" >&2
        exit 1
    fi
    [ -n "$executions" ] || { echo "fuzz: no executions reported" >&2; tail -n 20 "$log" >&2; exit 1; }
    echo "fuzz: $name: ${executions} executions in ${elapsed} s, $(( executions / (elapsed > 0 ? elapsed : 1) )) per second;" \
        "oom/timeout/crash ${findings:-0/0/0}; corpus $(ls "$corpus" | wc -l) inputs"
}

fuzz_one fuzz_core "$seconds" "$dir/corpus"
prose_seconds="${PROSE_FUZZ_SECONDS:-$(( seconds / 3 > 0 ? seconds / 3 : 1 ))}"
fuzz_one fuzz_prose "$prose_seconds" "$dir/prose_corpus"
wide_seconds="${WIDE_FUZZ_SECONDS:-$(( seconds / 6 > 0 ? seconds / 6 : 1 ))}"
fuzz_one fuzz_wide "$wide_seconds" "$dir/wide_corpus"

# The program's engine beside the core's harness: pieces against one piece,
# on the printer's thread for most inputs and on three threads for some, and
# counts against the library (fuzz/fuzz_program.cpp), a shorter run of its
# own, in one process since some inputs start threads.
program_seconds="${FUZZ_PROGRAM_SECONDS:-30}"
mkdir -p "$dir/program_corpus"
program_log="$dir/fuzz_program.log"
status=0
"$dir/fuzz_program" -max_total_time="$program_seconds" -timeout=20 -rss_limit_mb=2048 -max_len=2048 \
    -dict="$dir/tempiro.dict" -artifact_prefix="$dir/artifacts/program-" \
    "$dir/program_corpus" "$dir/seeds" >"$program_log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || ls "$dir"/artifacts/program-* >/dev/null 2>&1; then
    tail -n 60 "$program_log" >&2
    echo "fuzz: the program's harness FAILED (exit $status); reproduce with: $dir/fuzz_program $dir/artifacts/<file>" >&2
    exit 1
fi
echo "fuzz: the program's harness: $(grep -E '^#[0-9]+' "$program_log" | tail -n 1 | cut -c1-80)"
