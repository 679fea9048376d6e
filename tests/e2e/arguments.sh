#!/usr/bin/env bash
# End-to-end tests, group "arguments": the command line of the three
# programs that work on fixed files. --help and --version answer on
# standard output with status 0; anything else is one line on standard
# error and status 2. None of them reads or writes a file: the folder, with
# inputs and earlier outputs in it, stays byte for byte as it was.
# Run through CTest, which passes the programs' paths (see lib.sh) and
# QUIBBET_VERSION.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

version=${QUIBBET_VERSION:?}
for program in quibbet quibbet_brute quibbet_gen; do
    refused="$program: unexpected argument '*': the program takes no arguments and works on its fixed files in the working folder (see $program --help)"
    # ARGS (one word a line) | STATUS | STDERR | STDOUT
    rows=(
        "--help|0||Usage: $program"$'\n'"*Manual page: man $program"$'\n'
        "--version|0||$program $version"$'\n'
        "--bogus|2|${refused/\'*\'/\'--bogus\'}|"
        "my.txt|2|${refused/\'*\'/\'my.txt\'}|"
        "7.in"$'\n'"7.out|2|${refused/\'*\'/\'7.in\'}|"
        "|2|${refused/\'*\'/\'\'}|"
        "--help"$'\n'"--version|2|${refused/\'*\'/\'--help\'}|"
        "-|2|${refused/\'*\'/\'-\'}|"
    )
    for row in "${rows[@]}"; do
        IFS='|' read -r -d '' words want_status want_err want_out <<<"$row"
        want_out=${want_out%$'\n'}  # what <<< added
        mapfile -t args <<<"$words"
        fresh
        printf '1 3 1\n5\n5\n5\n' >7.in
        cp 7.in 1.in
        printf earlier >7.out
        printf earlier >3.in
        before=$(snapshot)
        run_args "$program" "${args[@]}"
        expect "$program ${args[*]@Q}" "$want_status" "$want_err" "$want_out"
        [[ $(snapshot) == "$before" ]] || bad "$program ${args[*]@Q}" "the folder changed"
    done
done

finish arguments
