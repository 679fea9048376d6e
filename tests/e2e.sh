#!/usr/bin/env bash
# End-to-end tests: the three built programs as processes, each case in a
# fresh temporary folder.
#   e2e.sh BINDIR GROUP     GROUP: examples | errors | generator | faults
# QUIBBET_RUNNER, when set, prefixes every program (e.g. valgrind).
set -u
bindir=$(cd "$1" && pwd) || exit 2
group=$2
declare -A path=([quibbet]="$bindir/fast/quibbet" [quibbet_brute]="$bindir/brute/quibbet_brute"
                 [quibbet_gen]="$bindir/gen/quibbet_gen")
failures=0
passes=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh() {  # a new empty case folder, made current
    rm -rf "$work/case"
    mkdir "$work/case"
    cd "$work/case" || exit 2
}

# run PROGRAM: runs it here; sets status, out (its standard output) and err.
run() {
    # shellcheck disable=SC2086
    ${QUIBBET_RUNNER:-} "${path[$1]}" >"$work/out" 2>"$work/err" </dev/null
    status=$?
    out=$(cat "$work/out"; printf x)
    out=${out%x}
    err=$(cat "$work/err")
}

ok() { passes=$((passes + 1)); }
bad() { failures=$((failures + 1)); printf 'FAIL %s: %s\n' "$1" "$2"; }

# expect NAME STATUS STDERR WANT_OUT: checks the last run.
expect() {
    local name=$1 want_status=$2 want_err=$3 want_out=$4
    if [[ $status != "$want_status" ]]; then bad "$name" "status $status, expected $want_status ($err)"; return; fi
    if [[ $err != "$want_err" ]]; then bad "$name" "stderr '$err', expected '$want_err'"; return; fi
    if [[ $out != "$want_out" ]]; then bad "$name" "stdout '$out', expected '$want_out'"; return; fi
    ok
}

# file_is NAME FILE TEXT: the file holds exactly TEXT.
file_is() {
    local got
    if [[ ! -f $2 ]]; then bad "$1" "$2 is missing"; return; fi
    got=$(cat "$2"; printf x)
    got=${got%x}
    if [[ $got == "$3" ]]; then ok; else bad "$1" "$2 holds '$got', expected '$3'"; fi
}

fast_case() {  # NAME INPUT WANT_7OUT
    fresh
    printf '%b' "$2" >7.in
    run quibbet
    expect "$1" 0 "" ""
    file_is "$1" 7.out "$3"
}

brute_case() {  # NAME INPUT WANT_STDOUT
    fresh
    printf '%b' "$2" >1.in
    run quibbet_brute
    expect "$1" 0 "" "$3"
}

examples() {
    fast_case "fast: two turns" '5 2 2\n1 -1 1 -1 1\n-1 3 3 -1 0\n' "1 1 1 0 0 "
    fast_case "fast: longest of equal totals" '6 2 3\n2 -5 1 1 1 -9\n3 -1 -1 3 0 0\n' "0 0 1 2 2 1 "
    fast_case "fast: m = 0" '4 0 2\n' "0 0 0 0 "
    fast_case "fast: n = 0" '0 3 2\n' ""
    fast_case "fast: t = 0" '3 2 0\n1 2 3\n4 5 6\n' "0 0 0 "
    fast_case "fast: no line ends, scores beyond 32-bit totals" \
        '3 1 3 2147483647 2147483647 -2147483648' "1 1 0 "
    brute_case "brute: three turns" '5 3 2\n1 -1 1 -1 1\n-1 3 3 -1 0\n-5 -5 -5 -5 -5\n' "1 1 1 0 0 "
    brute_case "brute: n = 0" '0 3 2\n' ""
    local ten="" k
    for k in 1 2 3 4 5 6 7 8 9 10; do ten+="$k 0 -$k\n"; done
    brute_case "brute: m = 10, three turns read" "3 10 2\n$ten" "3 3 0 "
    brute_case "brute: later text is never read" '2 3 1\n1 2\n1 2\n1 2\nnot a number' "0 3 "
}

generator() {
    fresh
    run quibbet_gen
    expect "gen: silent success" 0 "" ""
    local lines scores
    lines=$(wc -l <3.in)
    scores=$(tail -n +2 3.in | wc -w)
    [[ $lines == 11 && $scores == 100 ]] && ok || bad "gen: layout" "$lines lines, $scores scores"
    [[ $(head -n 1 3.in) == "10 10 10" ]] && ok || bad "gen: header" "$(head -n 1 3.in)"
    if tail -n +2 3.in | grep -qvE '^(-?(0|[1-9][0-9]{0,5}) ){10}$'; then
        bad "gen: turn lines" "a line is not ten scores below 10^6, each with one space after it"
    else ok; fi
    cp 3.in first
    run quibbet_gen
    cmp -s 3.in first && ok || bad "gen: repeatable" "two runs differ"
    # Read unchanged by both solvers: the fast one takes all ten turns, and
    # with the header cut to three turns both agree.
    cp 3.in 7.in
    run quibbet
    expect "gen: fast solver reads it" 0 "" ""
    [[ $(wc -w <7.out) == 10 ]] && ok || bad "gen: fast count list" "$(cat 7.out)"
    { head -n 1 3.in | sed 's/^10 10 /10 3 /'; sed -n 2,4p 3.in; } >7.in
    cp 7.in 1.in
    run quibbet
    run quibbet_brute
    expect "gen: brute-force solver reads it" 0 "" "$(cat 7.out)"
}

# error_case NAME PROGRAM INPUT STDERR: INPUT goes to the program's input
# file; an earlier 7.out must be left as it was.
error_case() {
    local name=$1 program=$2 input=$3 want_err=$4
    fresh
    printf 'earlier' >7.out
    local file=7.in
    [[ $program == quibbet_brute ]] && file=1.in
    printf '%b' "$input" >"$file"
    run "$program"
    expect "$name" 1 "$want_err" ""
    file_is "$name (7.out untouched)" 7.out "earlier"
}

errors() {
    local F="quibbet: 7.in:" B="quibbet_brute: 1.in:"
    error_case "fast: empty input" quibbet '' "$F header is incomplete: it ends before n"
    error_case "fast: header without t" quibbet '5 1\n' "$F header is incomplete: it ends before t"
    error_case "fast: negative n" quibbet '-1 1 1\n' "$F header: n = -1 is negative"
    error_case "fast: n too large" quibbet '100000 1 1\n' "$F header: n = 100000 is above the 99999 positions this program holds"
    error_case "fast: negative m" quibbet '2 -1 1\n' "$F header: m = -1 is negative"
    error_case "fast: negative t" quibbet '2 1 -3\n' "$F header: t = -3 is negative"
    error_case "fast: short last turn" quibbet '3 2 1\n1 2 3\n4\n' "$F input ends in turn 2 of 2 after 1 of 3 scores"
    error_case "fast: missing turn" quibbet '3 2 1\n1 2 3\n' "$F input ends in turn 2 of 2 after 0 of 3 scores"
    error_case "brute: header without m" quibbet_brute '5' "$B header is incomplete: it ends before m"
    error_case "brute: header not a number" quibbet_brute '5 x 1' "$B header: m is not a 32-bit integer"
    error_case "brute: n too large" quibbet_brute '100001 3 1' "$B header: n = 100001 is above the 100000 positions this program holds"
    error_case "brute: negative t" quibbet_brute '1 3 -1' "$B header: t = -1 is negative"
    error_case "brute: two turns of three" quibbet_brute '2 2 1\n1 2\n3 4\n' "$B input ends in turn 3 of 3 after 0 of 2 scores"
    error_case "brute: score not a number" quibbet_brute '2 3 1\n1 x\n' "$B turn 1: score 2 of 2 is not a 32-bit integer"
    error_case "brute: score beyond 32 bits" quibbet_brute '2 3 1\n1 2147483648\n' "$B turn 1: score 2 of 2 is not a 32-bit integer"

    fresh
    printf 'earlier' >7.out
    run quibbet
    expect "fast: no input file" 1 "$F No such file or directory" ""
    file_is "fast: no input file (7.out untouched)" 7.out "earlier"
    fresh
    run quibbet_brute
    expect "brute: no input file" 1 "$B No such file or directory" ""
}

# Faults of the file system.
faults() {
    local F="quibbet: 7.in:" B="quibbet_brute: 1.in:"
    fresh
    printf '1 1 1 5' >7.in
    ln -s /dev/full 7.out
    run quibbet
    expect "fast: output on a full device" 1 "quibbet: 7.out: No space left on device" ""
    fresh
    ln -s /dev/full 3.in
    run quibbet_gen
    expect "gen: output on a full device" 1 "quibbet_gen: 3.in: No space left on device" ""
    fresh
    printf '1 3 1 5 5 5' >1.in
    ${QUIBBET_RUNNER:-} "${path[quibbet_brute]}" >/dev/full 2>"$work/err" </dev/null
    status=$? out="" err=$(cat "$work/err")
    expect "brute: standard output on a full device" 1 "quibbet_brute: standard output: No space left on device" ""

    fresh
    printf '1 1 1 5' >7.in
    mkdir 7.out
    run quibbet
    expect "fast: output name is a folder" 1 "quibbet: 7.out: Is a directory" ""
    fresh
    mkdir 3.in
    run quibbet_gen
    expect "gen: output name is a folder" 1 "quibbet_gen: 3.in: Is a directory" ""

    fresh
    mkdir 7.in
    printf 'earlier' >7.out
    run quibbet
    expect "fast: input is a folder" 1 "$F Is a directory" ""
    file_is "fast: input is a folder (7.out untouched)" 7.out "earlier"
    fresh
    mkdir 1.in
    run quibbet_brute
    expect "brute: input is a folder" 1 "$B Is a directory" ""

    if [[ $(id -u) == 0 ]]; then
        echo "skipped: input without read permission (running as root, which reads it anyway)"
    else
        fresh
        printf '1 1 1 5' >7.in
        chmod 000 7.in
        printf 'earlier' >7.out
        run quibbet
        expect "fast: input not readable" 1 "$F Permission denied" ""
        file_is "fast: input not readable (7.out untouched)" 7.out "earlier"
        fresh
        printf '1 3 1 5' >1.in
        chmod 000 1.in
        run quibbet_brute
        expect "brute: input not readable" 1 "$B Permission denied" ""
    fi

    # A named pipe whose writer closes after part of the file.
    fresh
    mkfifo 7.in
    printf 'earlier' >7.out
    timeout 20 sh -c "printf '3 2 1\\n1 2 3\\n4 5' >7.in" &
    run quibbet
    wait
    expect "fast: pipe closed early" 1 "$F input ends in turn 2 of 2 after 2 of 3 scores" ""
    file_is "fast: pipe closed early (7.out untouched)" 7.out "earlier"
    fresh
    mkfifo 1.in
    timeout 20 sh -c "printf '3 2 1\\n1 2 3\\n' >1.in" &
    run quibbet_brute
    wait
    expect "brute: pipe closed early" 1 "$B input ends in turn 2 of 3 after 0 of 3 scores" ""
}

"$group"
cd / || exit 2
printf '%s: %d passed, %d failed\n' "$group" "$passes" "$failures"
[[ $failures == 0 ]]
