#!/usr/bin/env bash
# End-to-end tests, group "arguments": the command line. In all four
# programs --help and --version answer on standard output with status 0,
# as GNU tools have them: the first of the two acts and the rest of the
# line is ignored; standard output that cannot take the answer is status 1
# and one line. Each may be abbreviated (--he, --vers), and -- ends the
# options, as getopt_long reads them. --help ends with where to report
# bugs, and the home page only where the build has one. The three programs
# that work on fixed files take nothing else: any other argument is one
# line on standard error and status 2, and so is every word after --.
# quibbet_stress's own options are its unit test's (options_test.cpp);
# here its line as a whole: an abbreviation, an ambiguous one, an unknown
# option, --, each refused in one line with status 2. No case reads or
# writes a file: the folder, with inputs and earlier outputs in it, stays
# byte for byte as it was.
# Run through CTest, which passes the programs' paths (see lib.sh),
# QUIBBET_VERSION, QUIBBET_BUG_ADDRESS and QUIBBET_HOMEPAGE (each empty:
# none).
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
path[quibbet_stress]=${QUIBBET_STRESS:?}

version=${QUIBBET_VERSION:?}
address=${QUIBBET_BUG_ADDRESS?}
homepage=${QUIBBET_HOMEPAGE?}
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

# The last lines of --help: the manual, where to report bugs (the address
# alone, as GNU tools give it) and the home page, each where there is one.
help_end() {
    manual_line "$1"
    printf '\n'
    [[ -z $address ]] || printf 'Report bugs to: %s\n' "$address"
    [[ -z $homepage ]] || printf 'quibbet home page: <%s>\n' "$homepage"
}
# TEXT as a pattern that matches it alone.
literal() { sed 's/[][\\*?]/\\&/g' <<<"$1"; }

k=-1
for program in quibbet quibbet_brute quibbet_gen quibbet_stress; do
    k=$((k + 1))
    in_shard "$k" || continue  # (a program an entry, under valgrind)
    help="Usage: $program*"$'\n'"$(literal "$(help_end "$program")")"$'\n'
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
        # Abbreviated, as getopt_long takes them; -- ends the options.
        "--he||0||$help"
        "--h"$'\n'"--bogus||0||$help"
        "--vers||0||$(version_text "$program")"$'\n'
        "--"$'\n'"--help||2|$program: unexpected argument '--help': *|"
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
            "--help=x||2|${refused/\'*\'/\'--help=x\'}|"
            # -- is no argument, but every word after it is one.
            "--"$'\n'"--version||2|${refused/\'*\'/\'--version\'}|"
            "--"$'\n'"--||2|${refused/\'*\'/\'--\'}|"
            "--"$'\n'"my.txt"$'\n'"--help||2|${refused/\'*\'/\'my.txt\'}|"
            "--help"$'\n'"--||0||$help"
        )
    else
        # Its own options: an abbreviation, one of two or more, none, --.
        hint="(see $program --help)"
        rows+=(
            "--see"$'\n'"1"$'\n'"--cas"$'\n'"0||2|$program: option '--cases': '0' is not a number of cases from 1 $hint|"
            "--see"$'\n'"1"$'\n'"--he||0||$help"
            "--s"$'\n'"1||2|$program: ambiguous option '--s': --seconds, --seed, --save, --save-tests or --slow $hint|"
            "--no-s||2|$program: ambiguous option '--no-s': --no-save or --no-shrink $hint|"
            "--bogus||2|$program: unknown option '--bogus' $hint|"
            "-x||2|$program: unknown option '-x' $hint|"
            "--large=1||2|$program: option '--large' takes no value $hint|"
            "--"$'\n'"my.in||2|$program: unexpected argument 'my.in': the options take no file names but after --file $hint|"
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
        # No bug address and no home page line where the build has none.
        [[ -z $address && $out == *"Report bugs"* ]] && bad "$label" "a bug address, and the build has none"
        [[ -z $homepage && $out == *"home page"* ]] && bad "$label" "a home page line, and the build has none"
        [[ $(snapshot) == "$before" ]] || bad "$label" "the folder changed"
    done
done

finish arguments
