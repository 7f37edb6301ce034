# Sourced by the scripts that run the C++ checks: runs them through CTest in
# a build configured with -DTEMPIRO_TESTS=ON (natively, or through the build's
# CMAKE_CROSSCOMPILING_EMULATOR) and prints what each check printed, prefixed
# with LABEL; on a failure, CTest's whole log and a non-zero status.
#
#   run_checks LABEL BUILD [CTEST_ARGS...]
run_checks() {
    local label=$1 build=$2
    shift 2
    local jobs
    jobs=$(nproc 2>/dev/null || echo 2)
    if [ "$jobs" -gt 4 ]; then jobs=4; fi
    # From the build folder rather than with --test-dir, which needs CMake 3.20.
    if ! (cd "$build" && ctest -j "$jobs" --output-on-failure -V "$@") >"$build/ctest.log" 2>&1; then
        cat "$build/ctest.log" >&2
        echo "$label: a C++ check failed (above)" >&2
        return 1
    fi
    # -V prefixes each line a check prints with the check's number; the
    # compile that must fail is named, not shown.
    awk -v label="$label" '
        match($0, /^[0-9]+: /) {
            n = substr($0, 1, RLENGTH - 2); text = substr($0, RLENGTH + 1)
            if (text ~ /^Test command: .*too_many_start_literals/) quiet[n] = 1
            if (text ~ /^(Test command|Working Directory|Environment variables|Test timeout|Test time)/) next
            if (text ~ /^ / || (n in quiet)) next
            print label ": " text
        }' "$build/ctest.log"
    if grep -q 'too_many_start_literals .*Passed' "$build/ctest.log"; then
        echo "$label: 65 start literals stop the compile, the error naming the limit"
    fi
    echo "$label: $(grep -E '% tests passed' "$build/ctest.log")"
}
