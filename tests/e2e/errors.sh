#!/usr/bin/env bash
# End-to-end tests, group "errors": every message of both solvers, each leaving an earlier 7.out as it was.
# Run through CTest, which passes the programs' paths (see lib.sh).
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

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
    local big=2147483648
    error_case "fast: empty input" quibbet '' "$F header is incomplete: it ends before n"
    error_case "fast: header without t" quibbet '5 1\n' "$F header is incomplete: it ends before t"
    error_case "fast: negative n" quibbet '-1 1 1\n' "$F header: n = -1 is negative"
    error_case "fast: n too large" quibbet '100000 1 1\n' "$F header: n = 100000 is above the 99999 positions this program holds"
    error_case "fast: negative m" quibbet '2 -1 1\n' "$F header: m = -1 is negative"
    error_case "fast: negative t" quibbet '2 1 -3\n' "$F header: t = -3 is negative"
    error_case "fast: short last turn" quibbet '3 2 1\n1 2 3\n4\n' "$F input ends in turn 2 of 2 after 1 of 3 scores"
    error_case "fast: missing turn" quibbet '3 2 1\n1 2 3\n' "$F input ends in turn 2 of 2 after 0 of 3 scores"
    error_case "brute: header without m" quibbet_brute '5' "$B header is incomplete: it ends before m"
    error_case "brute: header not a number" quibbet_brute '5 x 1' "$B header: m is not a number"
    error_case "brute: byte-order mark" quibbet_brute '\xef\xbb\xbf1 3 1\n1\n1\n1\n' "$B header: n is not a number"
    error_case "brute: a lone sign" quibbet_brute '1 3 -' "$B header: t is not a number"
    error_case "brute: n too large" quibbet_brute '100001 3 1' "$B header: n = 100001 is above the 100000 positions this program holds"
    error_case "brute: negative t" quibbet_brute '1 3 -1' "$B header: t = -1 is negative"
    error_case "brute: two turns of three" quibbet_brute '2 2 1\n1 2\n3 4\n' "$B input ends in turn 3 of 3 after 0 of 2 scores"
    error_case "brute: score not a number" quibbet_brute '2 3 1\n1 x\n' "$B turn 1: score 2 of 2 is not a number"
    error_case "brute: NUL bytes for a score" quibbet_brute '2 3 1\n1 \0\0\n' "$B turn 1: score 2 of 2 is not a number"
    # Numbers outside 32 bits: the same message from both solvers, wherever
    # they stand, the end of the file (no line end after them) included. And
    # one language for both, the stream extraction's: a byte that is no
    # number, or a sign without digits, is refused by both in the same words,
    # where it stands (a number glued to text is read, and the text refused
    # next).
    local program who ones='1 1 1\n1 1 1\n'
    for program in quibbet quibbet_brute; do
        who=$F
        [[ $program == quibbet_brute ]] && who=$B
        error_case "$program: n beyond 32 bits" $program '4294967297 3 1\n' "$who header: n is not a 32-bit integer"
        error_case "$program: m beyond 32 bits" $program '1 -2147483649 1\n' "$who header: m is not a 32-bit integer"
        error_case "$program: t beyond 32 bits, last in the file" $program '1 3 4294967296' "$who header: t is not a 32-bit integer"
        error_case "$program: 20-digit score" $program '2 3 1\n5 18446744073709551617\n' "$who turn 1: score 2 of 2 is not a 32-bit integer"
        error_case "$program: score beyond 32 bits" $program "3 3 1\n1 2 3\n$big 0 0\n" "$who turn 2: score 1 of 3 is not a 32-bit integer"
        error_case "$program: score beyond 32 bits, last in the file" $program "2 3 1\n1 2\n3 4\n5 $big" "$who turn 3: score 2 of 2 is not a 32-bit integer"
        error_case "$program: 1.5" $program "3 3 3\n1 1.5 1\n$ones" "$who turn 1: score 3 of 3 is not a number"
        error_case "$program: 1,000" $program "3 3 3\n1,000 1 1\n$ones" "$who turn 1: score 2 of 3 is not a number"
        error_case "$program: a Unicode minus" $program "3 3 3\n1 \xe2\x88\x925 1\n$ones" "$who turn 1: score 2 of 3 is not a number"
        error_case "$program: a word" $program "3 3 3\n1 two 3\n$ones" "$who turn 1: score 2 of 3 is not a number"
        error_case "$program: a sign apart" $program "3 3 3\n- 1 1 1\n$ones" "$who turn 1: score 1 of 3 is not a number"
        error_case "$program: a byte-order mark" $program "\xef\xbb\xbf3 3 3\n1 1 1\n$ones" "$who header: n is not a number"
        error_case "$program: a sign at the end" $program "1 3 1\n1\n1\n-" "$who turn 3: score 1 of 1 is not a number"
        error_case "$program: a NUL byte" $program "2 3 1\n1 \0 1\n1 1\n1 1\n" "$who turn 1: score 2 of 2 is not a number"
        error_case "$program: glued text" $program "3 3 3\n1 1 1x\n$ones" "$who turn 2: score 1 of 3 is not a number"
    done

    # A byte 0x1A ends text-mode input on Windows; elsewhere it is a byte
    # that is no number, refused by both solvers alike.
    if [[ -n $windows ]]; then
        error_case "fast: 0x1A ends the input on Windows" quibbet '2 1 1\n1 \x1a 2\n' "$F input ends in turn 1 of 1 after 1 of 2 scores"
    else
        error_case "fast: 0x1A is no number" quibbet '2 1 1\n1 \x1a 2\n' "$F turn 1: score 2 of 2 is not a number"
        error_case "brute: 0x1A is no number" quibbet_brute '2 1 1\n1 \x1a 2\n' "$B turn 1: score 2 of 2 is not a number"
    fi

    fresh
    printf 'earlier' >7.out
    run quibbet
    expect "fast: no input file" 1 "$F No such file or directory" ""
    file_is "fast: no input file (7.out untouched)" 7.out "earlier"
    fresh
    run quibbet_brute
    expect "brute: no input file" 1 "$B No such file or directory" ""
}

errors
finish errors
