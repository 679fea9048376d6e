#!/usr/bin/env bash
# End-to-end tests, group "examples": the worked examples, each solver on small files.
# Run through CTest, which passes the programs' paths (see lib.sh).
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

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
    # What the stream extraction takes, both take alike: a '+', a number
    # glued to the sign of the next, VT and FF as white space, text glued
    # to the last score read.
    local accepted='3 3 3\n+1 1-2\n1\v1\f1\n1 1 1x'  # turn 1: 1, 1, -2
    fast_case "fast: the stream extraction's numbers" "$accepted" "3 3 2 "
    brute_case "brute: the stream extraction's numbers" "$accepted" "3 3 2 "
    brute_case "brute: later text is never read" '2 3 1\n1 2\n1 2\n1 2\nnot a number' "0 3 "
    # Line ends of either kind read alike.
    fast_case "fast: CR LF line ends" '5 2 2\r\n1 -1 1 -1 1\r\n-1 3 3 -1 0\r\n' "1 1 1 0 0 "
    brute_case "brute: CR LF line ends" '5 3 2\r\n1 -1 1 -1 1\r\n-1 3 3 -1 0\r\n-5 -5 -5 -5 -5\r\n' "1 1 1 0 0 "
}

examples
finish examples
