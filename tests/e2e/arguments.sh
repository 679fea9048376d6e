#!/usr/bin/env bash
# End-to-end tests, group "arguments": the command line. In all four
# programs --help and --version answer on standard output with status 0,
# as GNU tools have them: the first of the two acts and the rest of the
# line is ignored; standard output that cannot take the answer is status 1
# and one line. The three programs that work on fixed files take nothing
# else: any other argument is one line on standard error and status 2. No
# case reads or writes a file: the folder, with inputs and earlier outputs
# in it, stays byte for byte as it was.
# Run through CTest, which passes the programs' paths (see lib.sh) and
# QUIBBET_VERSION.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
path[quibbet_stress]=${QUIBBET_STRESS:?}

version=${QUIBBET_VERSION:?}
# The year of the copyright, as LICENSE states it.
year=$(sed -n 's/^Copyright (c) \([0-9][0-9]*\) .*/\1/p' "$(dirname "$0")/../../LICENSE")
version_text() {
    printf '%s (quibbet) %s\n' "$1" "$version"
    printf 'Copyright (C) %s the quibbet authors.\n' "$year"
    printf 'License MIT: <https://opensource.org/licenses/MIT>.\n'
    printf 'This is free software: you are free to change and redistribute it.\n'
    printf 'There is NO WARRANTY, to the extent permitted by law.\n'
}
# Where --help sends the reader: the manual page, or on Windows the page
# as a text file of the zip.
manual_line() {
    if [[ -n $windows ]]; then printf 'Manual: ..\\doc\\%s.txt, from the folder of this program' "$1"
    else printf 'Manual page: man %s' "$1"; fi
}

for program in quibbet quibbet_brute quibbet_gen quibbet_stress; do
    manual=$(manual_line "$program")
    help="Usage: $program*"$'\n'"${manual//\\/\\\\}"$'\n'  # a pattern: its backslashes doubled
    full="$program: standard output: No space left on device"
    refused="$program: unexpected argument '*': the program takes no arguments and works on its fixed files in the working folder (see $program --help)"
    # ARGS (one word a line) | WRAPPER | STATUS | STDERR | STDOUT
    rows=(
        "--help||0||$help"
        "--version||0||$(version_text "$program")"$'\n'
        "--help"$'\n'"--version||0||$help"
        "--version"$'\n'"--help||0||$(version_text "$program")"$'\n'
        "--help"$'\n'"--bogus||0||$help"
        "--help|to_full|1|$full|"
        "--version|to_full|1|$full|"
    )
    if [[ $program != quibbet_stress ]]; then
        rows+=(
            "--bogus||2|${refused/\'*\'/\'--bogus\'}|"
            "my.txt||2|${refused/\'*\'/\'my.txt\'}|"
            "7.in"$'\n'"7.out||2|${refused/\'*\'/\'7.in\'}|"
            "||2|${refused/\'*\'/\'\'}|"
            "-||2|${refused/\'*\'/\'-\'}|"
            # An option is refused where it stands; a word only once the
            # line holds no --help.
            "--bogus"$'\n'"--help||2|${refused/\'*\'/\'--bogus\'}|"
            "my.txt"$'\n'"--version||0||$(version_text "$program")"$'\n'
        )
    fi
    for row in "${rows[@]}"; do
        IFS='|' read -r -d '' words wrap want_status want_err want_out <<<"$row"
        want_out=${want_out%$'\n'}  # what <<< added
        mapfile -t args <<<"$words"
        # to_full is run only where /dev/full exists.
        [[ -n $wrap && -n $windows ]] && continue
        fresh
        printf '1 3 1\n5\n5\n5\n' >7.in
        cp 7.in 1.in
        printf earlier >7.out
        printf earlier >3.in
        before=$(snapshot)
        # shellcheck disable=SC2086
        invoke "$(wc -w <<<"$wrap")" $wrap "${path[$program]}" "${args[@]}"
        label="$program ${args[*]@Q}${wrap:+ under $wrap}"
        expect "$label" "$want_status" "$want_err" "$want_out"
        [[ $(snapshot) == "$before" ]] || bad "$label" "the folder changed"
    done
done

finish arguments
