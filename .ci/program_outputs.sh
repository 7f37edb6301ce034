# Sourced by the scripts that hold the program built one way against the
# program built another (.ci/windows.sh, .ci/libcxx.sh): the same inputs, the
# same options, and what each run printed on standard output and its exit
# status, one file per case.
#
#   make_program_inputs DIR        writes the inputs into DIR
#   program_outputs DIR OUT RUN... runs RUN... (a program, or a launcher and
#                                  a program) on each case from DIR, into OUT
#   same_program_outputs A B LABEL fails, with a diff, unless A and B agree,
#                                  on standard output and on standard error

# A text with broken UTF-8, the benchmarks' corpus when it is at hand, and a
# tree whose folder and file names are not ASCII.
make_program_inputs() {
    local dir=$1 repo
    repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    mkdir -p "$dir/tree/ação/sub" "$dir/tree/plain"
    python3 "$repo/.ci/cross_text.py" "$dir/broken.txt"
    local corpus="$repo/../shared/bench/corpus_ptbr.txt"
    if [ -f "$corpus" ]; then cp "$corpus" "$dir/corpus.txt"; fi
    printf 'Chego amanhã.\nVolto em três dias, na próxima sexta.\n' >"$dir/tree/ação/março.txt"
    printf 'nada\r\nhoje\r\n' >"$dir/tree/ação/sub/ç é ü.txt"
    printf 'primeira segunda de janeiro\n' >"$dir/tree/plain/a.txt"
    printf 'amanhã\0binário\n' >"$dir/tree/plain/b.bin"
}

# Each case: a name and the program's arguments after --today.
program_cases() {
    local text mode threads i=0
    for text in broken.txt corpus.txt; do
        [ -f "$text" ] || continue
        for mode in "" "--json" "-w" "-c" "--json -c" "-q" "-w --json"; do
            for threads in "-j 1" "-j 3 --block-size 4096"; do
                i=$((i + 1))
                echo "$text.$i $mode $threads $text"
            done
        done
    done
    echo "recursive -r tree"
    echo "recursive-json --json -r -j 2 tree"
    echo "named tree/ação/março.txt tree/ação/sub/ç\\ é\\ ü.txt"
    echo "named-count -c tree/ação/março.txt tree/plain/a.txt"
    echo "missing tree/plain/a.txt missing-ação.txt"
    echo "folder-without-r tree"
}

program_outputs() {
    local dir=$1 out=$2
    shift 2
    local run=("$@")
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
    (
        cd "$dir"
        local name args status
        while read -r name args; do
            eval "set -- $args"
            status=0
            "${run[@]}" --today 2024-05-15 "$@" >"$out/$name" 2>"$out/$name.err" || status=$?
            echo "exit $status" >>"$out/$name"
        done < <(program_cases)
        # Standard input, read in chunks rather than pieces.
        status=0
        "${run[@]}" --today 2024-05-15 --json - <broken.txt >"$out/stdin" 2>"$out/stdin.err" || status=$?
        echo "exit $status" >>"$out/stdin"
    )
}

same_program_outputs() {
    local a=$1 b=$2 label=$3 name
    for name in "$a"/*; do
        name=${name##*/}
        case "$name" in *.err) continue ;; esac
        if ! cmp -s "$a/$name" "$b/$name"; then
            diff -u "$a/$name" "$b/$name" | head -n 20 >&2
            echo "$label: the program's output differs in case $name (above)" >&2
            return 1
        fi
    done
    # The messages too, where a case has one.
    for name in "$a"/*.err; do
        name=${name##*/}
        if ! cmp -s "$a/$name" "$b/$name"; then
            diff -u "$a/$name" "$b/$name" | head -n 20 >&2
            echo "$label: the program's messages differ in case ${name%.err} (above)" >&2
            return 1
        fi
    done
    if grep -l $'\r' "$b"/*.err >/dev/null 2>&1; then
        echo "$label: standard error holds a carriage return:" >&2
        grep -l $'\r' "$b"/*.err >&2
        return 1
    fi
    echo "$label: the program's output is the same, byte for byte, in $(find "$a" -type f ! -name '*.err' | wc -l) cases"
}
