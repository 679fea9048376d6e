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
    # they stand, the end of the file (no line end after them) included.
    local program who
    for program in quibbet quibbet_brute; do
        who=$F
        [[ $program == quibbet_brute ]] && who=$B
        error_case "$program: n beyond 32 bits" $program '4294967297 3 1\n' "$who header: n is not a 32-bit integer"
        error_case "$program: m beyond 32 bits" $program '1 -2147483649 1\n' "$who header: m is not a 32-bit integer"
        error_case "$program: t beyond 32 bits, last in the file" $program '1 3 4294967296' "$who header: t is not a 32-bit integer"
        error_case "$program: 20-digit score" $program '2 3 1\n5 18446744073709551617\n' "$who turn 1: score 2 of 2 is not a 32-bit integer"
        error_case "$program: score beyond 32 bits" $program "3 3 1\n1 2 3\n$big 0 0\n" "$who turn 2: score 1 of 3 is not a 32-bit integer"
        error_case "$program: score beyond 32 bits, last in the file" $program "2 3 1\n1 2\n3 4\n5 $big" "$who turn 3: score 2 of 2 is not a 32-bit integer"
    done

    # A byte 0x1A ends text-mode input on Windows; elsewhere the fast reader
    # skips it like any other byte that is not a digit.
    if [[ -n $windows ]]; then
        error_case "fast: 0x1A ends the input on Windows" quibbet '2 1 1\n1 \x1a 2\n' "$F input ends in turn 1 of 1 after 1 of 2 scores"
    else
        fast_case "fast: 0x1A is only a byte that is not a digit" '2 1 1\n1 \x1a 2\n' "0 1 "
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
