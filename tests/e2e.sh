#!/usr/bin/env bash
# End-to-end tests: the three built programs as processes, each case in a
# fresh temporary folder.
#   e2e.sh BINDIR GROUP     GROUP: examples | errors | generator | faults
# QUIBBET_RUNNER, when set, prefixes every program (e.g. valgrind, wine).
# QUIBBET_EXE is the programs' file suffix (.exe for Windows builds).
# QUIBBET_PLATFORM=windows skips the cases that need what only Linux has
# (devices, named pipes, permissions, resource limits, signals, links),
# each by name, and expects text-mode line ends (CR LF) in the generator's
# file.
# QUIBBET_GEN_LIST, when set, is the fast solver's count list for the
# generator's file on this platform.
set -u
bindir=$(cd "$1" && pwd) || exit 2
group=$2
exe=${QUIBBET_EXE:-}
windows=$([[ ${QUIBBET_PLATFORM:-} == windows ]] && echo 1)
declare -A path=([quibbet]="$bindir/fast/quibbet$exe" [quibbet_brute]="$bindir/brute/quibbet_brute$exe"
                 [quibbet_gen]="$bindir/gen/quibbet_gen$exe")
failures=0
passes=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh() {  # a new empty case folder, made current
    [[ -d $work/case ]] && chmod -R u+rwx "$work/case"
    rm -rf "$work/case"
    mkdir "$work/case"
    cd "$work/case" || exit 2
}

# run PROGRAM [WRAPPER...]: runs it here; sets status, out (its standard
# output) and err. WRAPPER's words, when given, go before it.
run() {
    # shellcheck disable=SC2086
    "${@:2}" ${QUIBBET_RUNNER:-} "${path[$1]}" >"$work/out" 2>"$work/err" </dev/null
    status=$?
    out=$(cat "$work/out"; printf x)
    out=${out%x}
    err=$(tr -d '\r' <"$work/err")  # a Windows program ends its lines with CR LF
}

ok() { passes=$((passes + 1)); }
bad() { failures=$((failures + 1)); printf 'FAIL %s: %s\n' "$1" "$2"; }

# expect NAME STATUS STDERR WANT_OUT: checks the last run.
expect() {
    local name=$1 want_status=$2 want_err=$3 want_out=$4
    if [[ $status != "$want_status" ]]; then bad "$name" "status $status, expected $want_status ($err)"; return; fi
    # A '*' in the expected text stands for any text (the system's reason
    # where platforms word it differently).
    if [[ $want_err == *'*'* ]]; then
        # shellcheck disable=SC2053
        [[ $err == $want_err ]] || { bad "$name" "stderr '$err', expected '$want_err'"; return; }
    elif [[ $err != "$want_err" ]]; then bad "$name" "stderr '$err', expected '$want_err'"; return; fi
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
    # Line ends of either kind read alike.
    fast_case "fast: CR LF line ends" '5 2 2\r\n1 -1 1 -1 1\r\n-1 3 3 -1 0\r\n' "1 1 1 0 0 "
    brute_case "brute: CR LF line ends" '5 3 2\r\n1 -1 1 -1 1\r\n-1 3 3 -1 0\r\n-5 -5 -5 -5 -5\r\n' "1 1 1 0 0 "
}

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

# Wrappers for the fault cases: each runs the rest of its words as a command.
# A file-size limit in bytes. The programs ignore SIGXFSZ themselves; under
# wine the signal reaches wine, so there the shell ignores it for it.
fsize() {
    if [[ -n $windows ]]; then (trap '' XFSZ && exec prlimit --fsize="$1" -- "${@:2}")
    else prlimit --fsize="$1" -- "${@:2}"; fi
}
stack() { (ulimit -s "$1" && exec "${@:2}"); }      # a stack limit in KiB
mask() { (umask "$1" && exec "${@:2}"); }
to_full() { "$@" >/dev/full; }
# A reader that takes three bytes and goes; SIGPIPE as the caller gives it.
closed_pipe() { env --default-signal=PIPE "$@" | head -c 3 >/dev/null; return "${PIPESTATUS[0]}"; }
closed_pipe_ignored() { env --ignore-signal=PIPE "$@" | head -c 3 >/dev/null; return "${PIPESTATUS[0]}"; }
# Another user than root, where the tests run as root (who ignores
# permissions); as is otherwise.
as_other() {
    if [[ $(id -u) == 0 ]]; then setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"; else "$@"; fi
}
# Ctrl-C half a second in (a background job would otherwise ignore SIGINT).
interrupted() { env --default-signal=INT "$@" & local pid=$!; sleep 0.5; kill -INT $pid; wait $pid; }

# Everything in the case folder: names, kinds, modes, sizes, link targets
# and the bytes of every regular file.
snapshot() {
    find . -printf '%p %y %m %s %l\n' | sort
    find . -type f -exec md5sum {} + | sort
}

# NAME | PROGRAM | SETUP | WRAPPER | STATUS | STDERR | CHECK
# SETUP runs in a fresh folder; the program then runs there under WRAPPER.
# A case that must fail must leave the folder exactly as SETUP left it
# (earlier files unchanged, no file left over); CHECK, when given, must hold.
small='printf "1 1 1 5" >7.in; printf earlier >7.out'
wide='seq 5000 >7.in.body; { echo 5000 1 5000; cat 7.in.body; } >7.in; rm 7.in.body; printf earlier >7.out'
pipe_writer='timeout 20 sh -c "exec >7.in; printf \"3 1 1\\n1\"; sleep 30" & bg=$!'
cases_of_faults=(
    "fast: output on a full device|quibbet|printf '1 1 1 5' >7.in; ln -s /dev/full 7.out||1|quibbet: 7.out: No space left on device|"
    "gen: output on a full device|quibbet_gen|ln -s /dev/full 3.in||1|quibbet_gen: 3.in: No space left on device|"
    "brute: standard output on a full device|quibbet_brute|printf '1 3 1 5 5 5' >1.in|to_full|1|quibbet_brute: standard output: No space left on device|"
    "fast: output name is a folder|quibbet|printf '1 1 1 5' >7.in; mkdir 7.out||1|quibbet: 7.out: Is a directory|"
    "gen: output name is a folder|quibbet_gen|mkdir 3.in||1|quibbet_gen: 3.in: Is a directory|"
    "fast: input is a folder|quibbet|mkdir 7.in; printf earlier >7.out||1|quibbet: 7.in: Is a directory|"
    "brute: input is a folder|quibbet_brute|mkdir 1.in||1|quibbet_brute: 1.in: Is a directory|"
    "fast: input not readable|quibbet|$small; chmod 000 7.in|as_other|1|quibbet: 7.in: Permission denied|"
    "brute: input not readable|quibbet_brute|printf '1 3 1 5' >1.in; chmod 000 1.in|as_other|1|quibbet_brute: 1.in: Permission denied|"
    "fast: folder allows no new file|quibbet|printf '1 1 1 5' >7.in; chmod 555 .|as_other|1|quibbet: 7.out: cannot create a new file in its folder: Permission denied|"
    "gen: folder allows no new file|quibbet_gen|chmod 555 .|as_other|1|quibbet_gen: 3.in: cannot create a new file in its folder: Permission denied|"
    "fast: 7.out the user may not write|quibbet|$small; chmod 555 .|as_other|1|quibbet: 7.out: Permission denied|"
    "gen: 3.in the user may not write|quibbet_gen|printf earlier >3.in; chmod 555 .|as_other|1|quibbet_gen: 3.in: Permission denied|"
    "fast: write fails part-way|quibbet|$wide|fsize 3000|1|quibbet: 7.out: File too large|"
    "gen: write fails part-way|quibbet_gen|printf earlier >3.in|fsize 300|1|quibbet_gen: 3.in: File too large|"
    "fast: pipe closed early|quibbet|mkfifo 7.in; printf earlier >7.out; timeout 20 sh -c 'printf \"3 2 1\\\\n1 2 3\\\\n4 5\" >7.in' &||1|quibbet: 7.in: input ends in turn 2 of 2 after 2 of 3 scores|"
    "brute: pipe closed early|quibbet_brute|mkfifo 1.in; timeout 20 sh -c 'printf \"3 2 1\\\\n1 2 3\\\\n\" >1.in' &||1|quibbet_brute: 1.in: input ends in turn 2 of 3 after 0 of 3 scores|"
    "fast: interrupted while it reads|quibbet|mkfifo 7.in; printf earlier >7.out; $pipe_writer|interrupted|130||"
    "brute: closed pipe ends it by SIGPIPE|quibbet_brute|{ echo 100000 3 1; seq 300000; } >1.in|closed_pipe|141||"
    "brute: closed pipe with SIGPIPE ignored|quibbet_brute|{ echo 100000 3 1; seq 300000; } >1.in|closed_pipe_ignored|1|quibbet_brute: standard output: Broken pipe|"
    "fast: replaces an earlier 7.out|quibbet|$small||0||[[ \$(ls -A) == \$'7.in\\n7.out' && \$(cat 7.out) == '1 ' ]]"
    "fast: replaces 7.out, keeps its mode|quibbet|$small; chmod 604 7.out||0||[[ \$(ls -A) == \$'7.in\\n7.out' && \$(stat -c %a 7.out) == 604 && \$(cat 7.out) == '1 ' ]]"
    "fast: a new 7.out as the umask says|quibbet|printf '1 1 1 5' >7.in|mask 027|0||[[ \$(ls -A) == \$'7.in\\n7.out' && \$(stat -c %a 7.out) == 640 ]]"
    "gen: replaces 3.in, keeps its mode|quibbet_gen|printf earlier >3.in; chmod 600 3.in||0||[[ \$(ls -A) == 3.in && \$(stat -c %a 3.in) == 600 && \$(wc -l <3.in) == 11 ]]"
    "fast: 7.out a link to a file elsewhere|quibbet|$small; mkdir elsewhere; mv 7.out elsewhere/list; ln -s elsewhere/list 7.out||0||[[ -L 7.out && \$(readlink 7.out) == elsewhere/list && \$(cat elsewhere/list) == '1 ' && \$(ls -A elsewhere) == list ]]"
    "fast: 7.out a link to nothing yet|quibbet|printf '1 1 1 5' >7.in; ln -s list 7.out||0||[[ -L 7.out && \$(cat list) == '1 ' ]]"
    "fast: 7.out a link to /dev/null|quibbet|printf '1 1 1 5' >7.in; ln -s /dev/null 7.out||0||[[ -L 7.out && \$(ls -A) == \$'7.in\\n7.out' ]]"
    "fast: 7.out a named pipe|quibbet|printf '1 1 1 5' >7.in; mkfifo 7.out; timeout 20 cat 7.out >list &||0||[[ -p 7.out && \$(cat list) == '1 ' ]]"
    # Standard output is a file here: written into, not replaced (same inode).
    "fast: 7.out a link to /dev/stdout, a file|quibbet|printf '1 1 1 5' >7.in; ln -s /dev/stdout 7.out; touch \"\$work/out\"; ino=\$(stat -c %i \"\$work/out\")||0||[[ -L 7.out && \$out == '1 ' && \$(stat -c %i \"\$work/out\") == \$ino ]]"
    "brute: 100000 positions|quibbet_brute|{ echo 100000 3 1; seq 300000; } >1.in||0||[[ \${out:0:6} == '0 0 0 ' && \${out: -4} == '0 3 ' ]]"
    "brute: six positions on a 256 KiB stack|quibbet_brute|printf '6 3 6\\n1 1 1 1 1 1\\n1 1 1 1 1 1\\n1 1 1 1 1 1\\n' >1.in|stack 256|0||[[ \$out == '3 3 3 3 3 3 ' ]]"
    "brute: 100000 positions on a 256 KiB stack|quibbet_brute|{ echo 100000 3 1; seq 300000; } >1.in|stack 256|0||[[ \${out:0:6} == '0 0 0 ' && \${out: -4} == '0 3 ' ]]"
    "fast: 99999 positions on a 256 KiB stack|quibbet|{ echo 99999 1 1; seq 99999; } >7.in|stack 256|0||[[ \$(tail -c 4 7.out) == '0 1 ' ]]"
    "gen: on a 256 KiB stack|quibbet_gen||stack 256|0||[[ \$(wc -l <3.in) == 11 ]]"
)

# What runs on Windows as well: the rest needs /dev/full, named pipes,
# permissions, setpriv, resource limits, POSIX signals or symbolic links.
on_windows=("fast: output name is a folder" "gen: output name is a folder" "fast: input is a folder"
            "brute: input is a folder" "fast: replaces an earlier 7.out" "brute: 100000 positions"
            "fast: write fails part-way")

faults() {
    local row name program setup wrap want_status want_err check before bg
    for row in "${cases_of_faults[@]}"; do
        IFS='|' read -r name program setup wrap want_status want_err check <<<"$row"
        if [[ -n $windows && ! " ${on_windows[*]/%/|} " == *" $name|"* ]]; then
            echo "skipped on Windows: $name"
            continue
        fi
        if [[ $wrap == as_other* && $(id -u) == 0 ]] &&
            ! setpriv --reuid=65534 --regid=65534 --clear-groups -- test -x "${path[$program]}"; then
            echo "skipped: $name (user 65534 cannot run ${path[$program]})"
            continue
        fi
        # Under wine a failed write gives the Windows runtime's reason.
        [[ -n $windows && $wrap == fsize* ]] && want_err="${want_err%: *}: *"
        fresh
        [[ $wrap == as_other* ]] && chmod 755 "$work" && chmod 777 .
        bg=""
        eval "$setup"
        before=$(snapshot)
        # shellcheck disable=SC2086
        run "$program" $wrap
        [[ -n $bg ]] && kill "$bg" 2>/dev/null
        wait
        expect "$name" "$want_status" "$want_err" "$([[ $wrap == to_full* ]] || printf '%s' "$out")"
        if [[ $want_status != 0 && $(snapshot) != "$before" ]]; then
            bad "$name" "the folder changed: $(diff <(echo "$before") <(snapshot) | tr '\n' ' ')"
        fi
        if [[ -n $check ]]; then
            eval "$check" && ok || bad "$name" "check failed: $check"
        fi
    done
}

"$group"
cd / || exit 2
printf '%s: %d passed, %d failed\n' "$group" "$passes" "$failures"
[[ $failures == 0 ]]
