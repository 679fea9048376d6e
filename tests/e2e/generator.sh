#!/usr/bin/env bash
# End-to-end tests, group "generator": the generator's file, and both solvers reading it.
# Run through CTest, which passes the programs' paths (see lib.sh).
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

generator() {
    fresh
    run quibbet_gen
    expect "gen: silent success" 0 "" ""
    local lines scores crlf
    lines=$(wc -l <3.in)
    # Text mode: every line ends in CR LF on Windows, in LF alone elsewhere.
    crlf=$(grep -c $'\r$' 3.in)
    [[ $crlf == "$([[ -n $windows ]] && echo 11 || echo 0)" ]] && ok || bad "gen: line ends" "$crlf of 11 end in CR LF"
    tr -d '\r' <3.in >lf
    scores=$(tail -n +2 lf | wc -w)
    [[ $lines == 11 && $scores == 100 ]] && ok || bad "gen: layout" "$lines lines, $scores scores"
    [[ $(head -n 1 lf) == "10 10 10" ]] && ok || bad "gen: header" "$(head -n 1 lf)"
    if tail -n +2 lf | grep -qvE '^(-?(0|[1-9][0-9]{0,5}) ){10}$'; then
        bad "gen: turn lines" "a line is not ten scores below 10^6, each with one space after it"
    else ok; fi
    cp 3.in first
    run quibbet_gen
    cmp -s 3.in first && ok || bad "gen: repeatable" "two runs differ"
    # Read unchanged by both solvers: the fast one takes all ten turns, and
    # with the header cut to three turns both agree.
    # The values follow the platform's generator; the list pins them (the
    # GNU C library's by default, another platform's through the variable).
    cp 3.in 7.in
    run quibbet
    expect "gen: fast solver reads it" 0 "" ""
    file_is "gen: the platform's values" 7.out "${QUIBBET_GEN_LIST:-4 7 9 6 6 7 7 7 6 5 }"
    { head -n 1 3.in | sed 's/^10 10 /10 3 /'; sed -n 2,4p 3.in; } >7.in
    cp 7.in 1.in
    run quibbet
    run quibbet_brute
    expect "gen: brute-force solver reads it" 0 "" "$(cat 7.out)"
}

generator
finish generator
