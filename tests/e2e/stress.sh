#!/usr/bin/env bash
# End-to-end tests, group "stress": quibbet_stress against solvers with one
# deliberate fault each (tests/stress/programs/wrong.cpp, built by CMake into
# QUIBBET_WRONG_DIR), against quibbet itself, on a given file, and with bad
# options. Run through CTest, which passes the programs' paths (see
# lib.sh); QUIBBET_STRESS is quibbet_stress, QUIBBET_VERSION the project's
# version.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
path[quibbet_stress]=${QUIBBET_STRESS:?}
wrong=${QUIBBET_WRONG_DIR:?}
exe=$([[ -n $windows ]] && echo .exe)

# README's worked example, byte for byte (the file its block writes as
# 7.in, between "cat >7.in <<'EOF'" and "EOF").
awk "/^cat >7.in <<'EOF'\$/ { on = 1; next } on && /^EOF\$/ { exit } on" "$(dirname "$0")/../../README.md" \
    >"$work/worked_example"
[[ -s $work/worked_example ]] || bad "stress: README's worked example" "no block writing 7.in with cat <<'EOF' in README.md"

# found FAULT KIND SHRUNK [OPTION...]: the stress tester, with its default
# cases, finds the fault, says what kind of finding it is, shrinks it to
# SHRUNK (printf's format), and the saved files reproduce it by hand. KIND
# starts with "trial: " for a fault the trial file shows before any case
# is drawn: the file as drawn is then README's worked example, byte for
# byte.
found() {
    local fault=$1 kind=$2 shrunk=$3 solver="$wrong/wrong_$1$exe"
    fresh
    run_args quibbet_stress --fast "$solver" --seed 7 "${@:4}"
    local name="stress: $fault"
    [[ $status == 1 ]] || { bad "$name" "status $status ($err)"; return; }
    local line
    line=$(sed -n 2p <<<"$out")
    # shellcheck disable=SC2053
    local where="seed *, case *: "
    [[ $kind == "trial: "* ]] && where="a trial file (README's worked example): " kind=${kind#trial: }
    # shellcheck disable=SC2053
    [[ $line == $where"$kind" ]] || { bad "$name" "reported as '$line'"; return; }
    [[ $(cat stress-finding/1/7.in) == "$(printf "$shrunk")" ]] ||
        { bad "$name" "shrunk to '$(cat stress-finding/1/7.in)', expected '$(printf "$shrunk")'"; return; }
    [[ $2 != "trial: "* ]] || cmp -s stress-finding/1/original.in "$work/worked_example" ||
        { bad "$name" "the trial file is not README's worked example: '$(cat stress-finding/1/original.in)'"; return; }
    [[ $(cat stress-finding/1/report.txt) == "$(sed 1d <<<"$out")" ]] || { bad "$name" "report.txt is not the report"; return; }
    # By hand: the saved file in fresh folders, each program as it is.
    mkdir by-hand-fast by-hand-brute
    cp stress-finding/1/7.in by-hand-fast/7.in
    cp stress-finding/1/7.in by-hand-brute/1.in
    local fast_status brute_out
    (cd by-hand-fast && timeout 10 ${QUIBBET_RUNNER:-} "$solver" >/dev/null 2>&1)
    fast_status=$?
    brute_out=$(cd by-hand-brute && ${QUIBBET_RUNNER:-} "${path[quibbet_brute]}"; printf x)
    brute_out=${brute_out%x}
    [[ $brute_out == "$(cat stress-finding/1/expected.out)" ]] || { bad "$name" "expected.out is not the brute-force list"; return; }
    case $kind in
        *differ) [[ $fast_status == 0 && $(cat by-hand-fast/7.out; printf x) == "$(cat stress-finding/1/actual.out; printf x)" &&
                    $(cat stress-finding/1/actual.out; printf x) != "$brute_out"x ]] ||
                     { bad "$name" "by hand the lists do not differ as saved"; return; } ;;
        *"status "*) [[ $fast_status == "${kind##* }" ]] || { bad "$name" "by hand status $fast_status"; return; } ;;
        *SIGABRT) [[ $fast_status == 134 ]] || { bad "$name" "by hand status $fast_status"; return; } ;;
        *"timeout of processor time") [[ $fast_status == 124 ]] || { bad "$name" "by hand status $fast_status"; return; } ;;
        *"no 7.out") [[ $fast_status == 0 && ! -e by-hand-fast/7.out ]] || { bad "$name" "by hand a 7.out"; return; } ;;
    esac
    ok
}

untried() {  # N: the default mode's line of what it did not try, with --max-n N
    echo "not tried: more than 3 turns, more than $1 positions, the solver's speed beside quibbet's; --large tries them"
}

zeros() {  # N: printf's format of three turns of N zeros
    local row="" k
    for ((k = 0; k < $1; k++)); do row+="0 "; done
    printf '%s\\n%s\\n%s\\n' "$row" "$row" "$row"
}

found tie_break "the count lists differ" "2 3 1\n$(zeros 2)"
# The report's replay lines run as printed, from any folder, each as it
# says (the file saved; the seed's cases, not the saved finding), and
# change no saved file.
replay=$(grep '^replay: ' stress-finding/1/report.txt | sed 's/^replay: //')
seed_line=$(grep '^or: ' stress-finding/1/report.txt | sed 's/^or: *//')
before=$(snapshot)
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && eval "${QUIBBET_RUNNER:-} $replay" >"$work/replay" 2>&1)
[[ $? == 1 && $(grep -v '^quibbet_stress: solvers are not fully contained' "$work/replay" | sed -n 2p | tr -d '\r') == \
    *"(first three turns): the count lists differ" && -z $(ls -A "$work/elsewhere") ]] && ok ||
    bad "stress: the replay line as printed" "'$replay': $(head -3 "$work/replay"), left '$(ls -A "$work/elsewhere")'"
eval "${QUIBBET_RUNNER:-} $seed_line" >"$work/replay" 2>&1
[[ $? == 1 && $(grep -v '^quibbet_stress: solvers are not fully contained' "$work/replay" | head -n 1) == "found at case "* &&
    $(snapshot) == "$before" ]] && ok ||
    bad "stress: the seed's replay line as printed" "'$seed_line': $(head -3 "$work/replay")"
# Every option that changes the verdict reaches the replay lines, --memory
# too: a solver of 150 MiB is a finding under --memory 100, and none under
# the default bound, 256 MiB.
if [[ -z $windows ]]; then
    fresh
    export WRONG_MIB=150
    run_args quibbet_stress --fast "$wrong/wrong_memory" --memory 100 --seed 7 --cases 3
    replay=$(grep '^replay: ' <<<"$out" | sed 's/^replay: //')
    (eval "$replay" >"$work/replay" 2>&1)
    replayed=$?
    unset WRONG_MIB
    [[ $status == 1 && $replay == *" --memory 100 "* && $replayed == 1 &&
        $(grep -v '^quibbet_stress: solvers are not fully contained' "$work/replay" | sed -n 2p) == \
        *"(first three turns): the fast solver uses more than 100 MiB of memory ("* ]] && ok ||
        bad "stress: --memory in the replay line" "status $status, '$replay': status $replayed, $(head -3 "$work/replay")"
fi
if [[ -z $windows ]]; then
    found window_long "trial: the count lists differ" "1 3 0\n$(zeros 1)"
    found overflow "the count lists differ" '2 3 1\n0 0 \n0 0 \n-1073741824 -1073741825 \n'
    found crash "trial: the fast solver is ended by SIGABRT" "6 3 0\n$(zeros 6)"
    found hang "the fast solver runs past the 0.5 s timeout of processor time" "1 3 0\n$(zeros 1)" --timeout 0.5
    found status "trial: the fast solver exits with status 3" "4 3 0\n$(zeros 4)"
    found line_end "trial: the count lists differ" '0 3 0\n\n\n\n'
    found no_output "the fast solver exits 0 but writes no 7.out" "7 3 0\n$(zeros 7)"
    # A reader that fails on a layout: the least file keeps just that of
    # its layout, and the report says the finding needs it.
    found crlf "the fast solver exits with status 4" '0 3 0\r\n\r\n\r\n\r\n'
    [[ $out == *$'\nwith single spaces and LF line ends both solvers agree: the finding needs this file\'s CR LF line ends\n'* ]] &&
        ok || bad "stress: crlf, the layout said" "$out"
    found final_line "the fast solver exits with status 5" '0 3 0 '
    [[ $out == *$'\nwith single spaces and LF line ends both solvers agree: the finding needs this file\'s missing line end at the end\n'* ]] &&
        ok || bad "stress: final_line, the layout said" "$out"
    # Readers that refuse white space of the rarer kinds are found too: a
    # CR alone (old Mac line ends), a VT (as Rust's is_ascii_whitespace
    # has it). The shown file spells each byte out, and the report says
    # which one the finding needs.
    found lone_cr "the fast solver exits with status 8" '0 3 0\r\r\r\r'
    [[ $out == *$'\n0 3 0\\r\n\\r\n\\r\n\\r\n   (each \\r above ends a line alone: no LF follows it)\n'* &&
        $out == *"the finding needs this file's line ends of a CR alone (\\r, no LF)"$'\n'* ]] &&
        ok || bad "stress: lone_cr, the file and its layout said" "$out"
    found ascii_space "the fast solver exits with status 9" '0\v3\v0\n\n\n\n'
    [[ $out == *$'\n0\\v3\\v0\n\n\n\n'* && $out == *"the finding needs this file's VTs (\\v) between numbers"$'\n'* ]] &&
        ok || bad "stress: ascii_space, the file and its layout said" "$out"
    # Counts from memory it never set: the same on every run here (the
    # garbage of a table let go, or a sanitizer's fill), but not in another
    # environment, which the report says first, with no turn run alone.
    fresh
    run_args quibbet_stress --fast "$wrong/wrong_uninit" --seed 7
    [[ $status == 1 &&
        $(sed -n 2p <<<"$out") == "a trial file (README's worked example): the fast solver does not do the same on the same file every time" &&
        $out == *$'\nfast solver, run 1: '*$'\nfast solver, run 5 (in another environment): '* && $out != *"turn 1 of"* ]] &&
        ok || bad "stress: uninit" "status $status: $out"
    # A solver that sleeps: judged by the wall clock's bound (2 s, or a
    # while more where the machine looked too busy to tell then), and said so.
    fresh
    run_args quibbet_stress --fast "$wrong/wrong_sleeps" --seed 7 --timeout 0.2 --no-shrink
    [[ $status == 1 && $(sed -n 2p <<<"$out") == "seed 7, case 10: the fast solver used 0.0"?" s of processor time in "[1-9]*"."?" s: it waits for something" ]] &&
        ok || bad "stress: sleeps" "status $status, '$(sed -n 2p <<<"$out")'"
fi

# A crash by the system's own word (SIGSEGV; on Windows an exception whose
# code, 0xC0000005, is more than a byte) is found and shrunk as one kind:
# never taken for a solver that does not do the same every time.
fresh
run_args quibbet_stress --fast "$wrong/wrong_null_write$exe" --seed 7
[[ $status == 1 && $(sed -n 2p <<<"$out") == "seed 7, case "*": the fast solver is ended by "* &&
    $out == *"(shrunk from n = "* && $out != *"does not do the same"* && $(head -n 1 stress-finding/1/7.in) == "7 3 0" ]] &&
    ok || bad "stress: a crash of the system's own" "status $status: $(sed -n 2,4p <<<"$out")"
# With SIGSEGV, the stack limit it runs under (a deep recursion ends so).
# (A sanitizer's own handler ends a solver built with it otherwise.)
if [[ -z $windows ]]; then
    [[ -n ${QUIBBET_SANITIZED:-} ||
       $out == *"SIGSEGV: the stack is limited to $(($(ulimit -s) / 1024)) MiB here (ulimit -s); recursion deeper"* ||
       ($(ulimit -s) == unlimited && $out == *"SIGSEGV: the stack is unlimited here"*) ]] && ok ||
        bad "stress: a SIGSEGV says the stack limit" "$(grep SIGSEGV: <<<"$out")"
    # Standard error: its first bytes and its last lines, where the reason is.
    printf '#!/bin/sh\ni=0\nwhile [ $i -lt 2000 ]; do echo "  frame $i" >&2; i=$((i + 1)); done\n%s\nexit 1\n' \
        'echo "RecursionError: maximum recursion depth exceeded" >&2' >deep_errors
    chmod +x deep_errors
    run_args quibbet_stress --fast ./deep_errors --seed 7 --no-save
    [[ $status == 1 && $out == *"its standard error (24939 bytes), first:   frame 0\n  frame 1\n"* &&
        $out == *"  frame 1999\nRecursionError: maximum recursion depth exceeded"$'\n'* ]] && ok ||
        bad "stress: the last lines of standard error" "status $status: $(grep 'standard error' <<<"$out")"
fi

# Why, turn by turn: each turn of the kept file alone through both
# solvers, the spans drawn under the scores (a tie fault and a window
# fault), exactly; also in report.txt.
explained() {  # FAULT TEXT
    fresh
    run_args quibbet_stress --fast "$wrong/wrong_$1$exe" --seed 7
    local got
    got=$(sed -n '/^each turn alone/,/^saved in/p' <<<"$out" | sed '$d')
    [[ $status == 1 && $got == "$2" && $(cat stress-finding/1/report.txt) == *"$2"* ]] && ok ||
        bad "stress: why, $1" "status $status: $(diff <(echo "$2") <(echo "$got"))"
}
explained tie_break "each turn alone, through both solvers: the spans differ in turns 1, 2, 3
turn 1 of 3 (t = 1): the spans differ  <--
  position     1 2
  score        0 0
  brute-force  =    (0, 1]: position 1, total 0, length 1
  fast           =  (1, 2]: position 2, total 0, length 1
turn 2 of 3 (t = 1): the spans differ  <--
  position     1 2
  score        0 0
  brute-force  =    (0, 1]: position 1, total 0, length 1
  fast           =  (1, 2]: position 2, total 0, length 1
turn 3 of 3 (t = 1): the spans differ  <--
  position     1 2
  score        0 0
  brute-force  =    (0, 1]: position 1, total 0, length 1
  fast           =  (1, 2]: position 2, total 0, length 1"
explained window_long "each turn alone, through both solvers: the spans differ in turns 1, 2, 3
turn 1 of 3 (t = 0): the spans differ  <--
  position     1
  score        0
  brute-force     no span
  fast         =  (0, 1]: position 1, total 0, length 1
turn 2 of 3 (t = 0): the spans differ  <--
  position     1
  score        0
  brute-force     no span
  fast         =  (0, 1]: position 1, total 0, length 1
turn 3 of 3 (t = 0): the spans differ  <--
  position     1
  score        0
  brute-force     no span
  fast         =  (0, 1]: position 1, total 0, length 1"

# A span of several positions is named by its first and last ones, and a
# file of no turns has no turn to run alone: no "each turn alone" at all.
fresh
printf '8 3 3\n-9 1 1 1 -9 1 1 1\n-9 1 1 1 -9 1 1 1\n-9 1 1 1 -9 1 1 1\n' >tie.in
run_args quibbet_stress --fast "$wrong/wrong_tie_break$exe" --file tie.in --no-shrink --no-save
[[ $status == 1 && $out == *$'\nturn 1 of 3 (t = 3): the spans differ  <--
  position      1 2 3 4  5 6 7 8
  score        -9 1 1 1 -9 1 1 1
  brute-force     =====           (1, 4]: positions 2..4, total 3, length 3
  fast                     =====  (5, 8]: positions 6..8, total 3, length 3\n'* ]] && ok ||
    bad "stress: why, a span of several positions" "status $status: $(grep -m 2 ': position' <<<"$out")"
if [[ -z $windows ]]; then
    fresh
    printf '#!/bin/sh\nexit 3\n' >fails
    chmod +x fails
    run_args quibbet_stress --large --fast ./fails --seed 1 --no-save
    [[ $status == 1 && $out == *$'(shrunk from n = 6, t = 3 in '*$'):\n0 0 0\n'* && $out != *"each turn alone"* &&
        $out != *"turn 1 of"* ]] && ok || bad "stress: why, no turns" "status $status: $(grep -m 2 'turn' <<<"$out")"
fi

# Shrinking leaves the local minima that steps of one position or one
# score stop at: a Fenwick bound fault from four positions (none of three
# shows it) to one, 32-bit prefix totals from three to two (two scores
# together hold the sum).
minimal() {  # FAULT FILE SHRUNK: --file FILE (printf's format) shrinks to SHRUNK
    fresh
    printf "$2" >given.in
    run_args quibbet_stress --fast "$wrong/wrong_$1$exe" --file given.in
    [[ $status == 1 && $(cat stress-finding/1/7.in) == "$(printf "$3")" ]] && ok ||
        bad "stress: the least file of $1" "status $status, shrunk to '$(cat stress-finding/1/7.in 2>/dev/null)'"
}
minimal fenwick '4 3 4\n0 0 0 0 \n0 0 0 0 \n0 0 0 0 \n' '1 3 1\n0 \n0 \n0 \n'
minimal prefix32 '3 3 3\n0 0 0 \n0 0 0 \n-647611545 -354910323 -1144961781 \n' \
    '2 3 2\n0 0 \n0 0 \n-1073741824 -1073741825 \n'
# Of a layout too, the least bytes that show it: one blank line of four,
# one leading space of two; and a file given with a CR alone or a VT goes
# on from its bytes as they are to the layout nearest them, and shrinks as
# a drawn file does (a CR-only file of six positions to none).
if [[ -z $windows ]]; then
    minimal blank_line '1 3 1\n\n5 \n\n5 \n\n5 \n\n' '1 3 0\n\n0 \n0 \n0 \n'
    minimal leading '  1 3 1\n5 \n5 \n5 \n' ' 0 3 0\n\n\n\n'
    minimal lone_cr '6 3 3\r2 -5 1 1 1 -9\r3 -1 -1 3 0 0\r-4 -2 -7 -1 -3 -8\r' '0 3 0\r\r\r\r'
    minimal ascii_space '2 3 1\n1\v2 \n3 4 \n5 6 \n' '0\v3\v0\n\n\n\n'
fi

# A finding saved by an earlier run is checked first: found again, and
# after a fix said to be gone before the search goes on.
fresh
run_args quibbet_stress --fast "$wrong/wrong_overflow$exe" --seed 7
run_args quibbet_stress --fast "$wrong/wrong_overflow$exe" --seed 8
[[ $status == 1 && $(sed -n 1p <<<"$out") == "the saved finding in stress-finding/1 still shows it: 2 3 1 | "* &&
    $(sed -n 2p <<<"$out") == "the saved finding in stress-finding/1: the count lists differ" ]] && ok ||
    bad "stress: a saved finding found again" "status $status, '$(sed -n 1,2p <<<"$out")'"
run_args quibbet_stress --fast "${path[quibbet]}" --seed 8 --cases 20
expect "stress: a saved finding gone" 0 "" "quibbet_stress: the saved finding in stress-finding/1 no longer shows
quibbet_stress: no finding in 20 cases (seed 8, * s)
$(untried 10)"$'\n'
# Every finding is kept, each in a folder of its own, and each is checked
# first: which still show, which are gone; --save-tests writes them all as
# pairs a judge takes (N.in, and N.out the brute-force solver's list).
run_args quibbet_stress --fast "$wrong/wrong_no_output$exe" --seed 8
[[ $status == 1 && $(sed -n 1p <<<"$out") == "quibbet_stress: the saved finding in stress-finding/1 no longer shows" &&
    $out == *"saved in stress-finding/2: "* && $(head -n 1 stress-finding/2/7.in) == "7 3 0" &&
    $(cat stress-finding/1/7.in) == "$(printf '2 3 1\n0 0 \n0 0 \n-1073741824 -1073741825 ')" ]] && ok ||
    bad "stress: a second finding kept beside the first" "status $status, '$(sed -n 1,2p <<<"$out")', $(ls stress-finding)"
run_args quibbet_stress --fast "$wrong/wrong_overflow$exe" --seed 8
[[ $status == 1 && $(sed -n 1p <<<"$out") == "quibbet_stress: the saved finding in stress-finding/2 no longer shows" &&
    $(sed -n 2p <<<"$out") == "the saved finding in stress-finding/1 still shows it: "* && $(ls stress-finding) == $'1\n2' ]] &&
    ok || bad "stress: each kept finding checked first" "status $status, '$(sed -n 1,2p <<<"$out")'"
run_args quibbet_stress --seed 8 --cases 5 --save-tests judge
[[ $status == 0 && $(tail -n 1 <<<"${out%$'\n'}") == "quibbet_stress: 2 findings written as tests in judge (N.in and N.out, N: 1, 2)" &&
    $(ls judge | tr '\n' ' ') == "1.in 1.out 2.in 2.out " ]] && cmp -s judge/2.in stress-finding/2/7.in &&
    cmp -s judge/1.out stress-finding/1/expected.out && ok ||
    bad "stress: --save-tests" "status $status, '$(tail -n 1 <<<"${out%$'\n'}")', $(ls judge | tr '\n' ' ')"
mkdir by-judge && cp judge/1.in by-judge/7.in
(cd by-judge && ${QUIBBET_RUNNER:-} "${path[quibbet]}") && cmp -s by-judge/7.out judge/1.out && ok ||
    bad "stress: --save-tests, a pair quibbet passes" "$(cat by-judge/7.out) against $(cat judge/1.out)"
# Written again, each pair replaces the one there, its mode kept (POSIX
# modes: not under Windows); where that mode cannot be set, that is
# trouble, and the pairs there stay.
[[ -n $windows ]] || chmod 640 judge/1.in judge/2.out
before=$(cd judge && snapshot)
run_args quibbet_stress --seed 8 --cases 5 --save-tests judge
[[ $status == 0 && $(tail -n 1 <<<"${out%$'\n'}") == "quibbet_stress: 2 findings written as tests in judge (N.in and N.out, N: 1, 2)" &&
    $(cd judge && snapshot) == "$before" ]] && ok ||
    bad "stress: --save-tests over the pairs there" "status $status, '$err', $(cd judge && snapshot | head -4 | tr '\n' ' ')"
if [[ -z $windows ]] && command -v strace >/dev/null; then
    # (strace leaves the solvers at their exec; LeakSanitizer cannot work
    # in a traced process.)
    ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 invoke 7 strace -f -b execve -qq -o /dev/null -e inject=fchmod:error=EIO \
        "${path[quibbet_stress]}" --seed 8 --cases 5 --save-tests judge
    [[ $status == 2 && $err == "quibbet_stress: cannot save judge/1.in: Input/output error" &&
        $(cd judge && snapshot) == "$before" ]] && ok ||
        bad "stress: --save-tests, a mode that cannot be set" "status $status, '$err', $(cd judge && snapshot | head -4 | tr '\n' ' ')"
else
    echo "skipped: stress: --save-tests, a mode that cannot be set (needs Linux and strace)"
fi
# A finding whose file is kept already is not kept again.
run_args quibbet_stress --fast "$wrong/wrong_overflow$exe" --file stress-finding/1/7.in
[[ $status == 1 && $out == *"saved in stress-finding/1: "* && $(ls stress-finding) == $'1\n2' ]] && ok ||
    bad "stress: a finding kept once" "status $status, $(ls stress-finding | tr '\n' ' ')"
# A save folder of the earlier layout (a finding's files in it) is read as
# a finding, and left as it is.
mkdir earlier && cp stress-finding/1/* earlier/
before=$(cd earlier && snapshot)
run_args quibbet_stress --fast "$wrong/wrong_overflow$exe" --seed 8 --save earlier
[[ $status == 1 && $(sed -n 1p <<<"$out") == "the saved finding in earlier still shows it: "* &&
    $(cd earlier && snapshot) == "$before" ]] && ok || bad "stress: a save folder of the earlier layout" \
    "status $status, '$(sed -n 1p <<<"$out")'"

# Programs named without a folder are looked up in PATH (wine keeps a PATH
# of its own).
fresh
if [[ -z $windows ]]; then
    PATH="$(dirname "${path[quibbet]}"):$PATH" invoke 0 "${path[quibbet_stress]}" --fast quibbet --brute quibbet_brute \
        --seed 3 --cases 20
    expect "stress: solvers found in PATH" 0 "" "quibbet_stress: no finding in 20 cases (seed 3, * s)
$(untried 10)"$'\n'
fi
run_args quibbet_stress --fast no-such-solver-anywhere
expect "stress: a solver not in PATH" 2 \
    "quibbet_stress: cannot run the fast solver 'no-such-solver-anywhere': not found in PATH (see quibbet_stress --help)" ""

# Against quibbet itself: nothing in a few thousand cases.
fresh
cases=$([[ -n $windows ]] && echo 100 || echo 3000)
run_args quibbet_stress --seed 11 --cases "$cases" --fast "${path[quibbet]}" --brute "${path[quibbet_brute]}"
expect "stress: quibbet has no finding" 0 "" "quibbet_stress: no finding in $cases cases (seed 11, * s)
$(untried 10)"$'\n'
[[ ! -e stress-finding ]] && ok || bad "stress: no finding, nothing saved" "stress-finding exists"

# A finding about time that does not hold when run again alone lets the
# search go on, in job folders made anew (where each job is a sandbox of
# its own, its folder stayed behind, and the next search could not make
# it: "cannot make .../job0: File exists"). The fixture is slow only in
# the search's folders, as a busy moment is slow only there.
if [[ -z $windows ]]; then
    fresh
    printf '#!/bin/sh\ncase $PWD in */job[0-9]*/*) while :; do :; done ;; esac\nexec "%s"\n' "${path[quibbet]}" \
        >slow_in_search
    chmod +x slow_in_search
    run_args quibbet_stress --fast ./slow_in_search --seed 7 --cases 3 --jobs 2 --timeout 0.3
    expect "stress: a search after one whose finding did not hold" 0 "" "quibbet_stress: no finding in 3 cases (seed 7, * s; 3 cases needed a second run: a finding about time that did not hold when run again alone)
$(untried 10)"$'\n'
fi

# The same seed, the same finding, whatever the jobs.
fresh
run_args quibbet_stress --fast "$wrong/wrong_overflow$exe" --seed 5 --jobs 1 --save one
first=$out
mv one one-first  # else the second run finds the first one's saved finding first
run_args quibbet_stress --fast "$wrong/wrong_overflow$exe" --seed 5 --jobs 8 --save one
# (but for the solvers' processor time)
first=$(grep -v '^on this file: ' <<<"$first")
out=$(grep -v '^on this file: ' <<<"$out")
[[ $status == 1 && $out == "$first" ]] && ok || bad "stress: jobs change nothing" "$(diff <(echo "$first") <(echo "$out"))"

# --no-shrink: the file as drawn.
fresh
run_args quibbet_stress --fast "$wrong/wrong_tie_break$exe" --seed 7 --no-shrink
[[ $status == 1 && $out == *"(as drawn, not shrunk)"* ]] && cmp -s stress-finding/1/7.in stress-finding/1/original.in &&
    ok || bad "stress: --no-shrink" "status $status"

# --file: the first three turns only (the fourth would stop the fast
# solver: a number outside 32 bits).
fresh
printf '2 5 1\n0 0\n0 0\n0 0\n99999999999 0\n1 1\n' >five
run_args quibbet_stress --file five --fast "${path[quibbet]}" --brute "${path[quibbet_brute]}"
expect "stress: --file compares three turns" 0 "" $'quibbet_stress: no finding on five (first three turns)\n'
run_args quibbet_stress --file five --fast "$wrong/wrong_tie_break$exe"
[[ $status == 1 && $(sed -n 2p <<<"$out") == "five (first three turns): the count lists differ" ]] && ok ||
    bad "stress: --file finds" "status $status, '$(sed -n 2p <<<"$out")'"

# --file: the bytes as they are, to both solvers: a reader that fails on CR
# LF line ends is found on such a file; a file of more turns is cut after
# the third turn's line, its header's m written as 3, the rest as it was.
if [[ -z $windows ]]; then
    fresh
    printf '6 3 3\r\n2 -5 1 1 1 -9\r\n3 -1 -1 3 0 0\r\n-4 -2 -7 -1 -3 -8\r\n' >crlf.in
    run_args quibbet_stress --fast "$wrong/wrong_crlf" --file crlf.in
    [[ $status == 1 && $(sed -n 2p <<<"$out") == "crlf.in (first three turns): the fast solver exits with status 4" &&
        $(cat stress-finding/1/7.in) == $'0 3 0\r\n\r\n\r\n\r' ]] && cmp -s crlf.in stress-finding/1/original.in && ok ||
        bad "stress: --file, CR LF line ends" "status $status, '$(sed -n 2p <<<"$out")'"
    fresh
    printf ' 2 05 1\r\n0  0\r\n0\t0\r\n0 0 \t\r\n1 1\r\n9 9\r\n' >five.in
    run_args quibbet_stress --fast "$wrong/wrong_crlf" --file five.in --no-shrink
    [[ $status == 1 && $(od -c stress-finding/1/7.in) == "$(printf ' 2 3 1\r\n0  0\r\n0\t0\r\n0 0 \t\r\n' | od -c)" ]] && ok ||
        bad "stress: --file, cut after the third turn" "status $status, $(od -c stress-finding/1/7.in)"
fi

# The save folder: a link or a named pipe of a finding's name there is
# neither read nor followed nor replaced (the finding takes the next
# number); a second finding leaves the first one's as it is; a folder for
# tests that cannot be written is said before anything runs.
if [[ -z $windows ]]; then
    fresh
    mkdir sf elsewhere
    printf '2 3 1\n0 0\n0 0\n0 0\n' >elsewhere/7.in
    ln -s ../elsewhere sf/1
    mkfifo sf/2
    before=$(snapshot)
    run_args quibbet_stress --fast "$wrong/wrong_tie_break" --seed 7 --save sf
    [[ $status == 1 && $(sed -n 1p <<<"$out") == "found at case"* && $out == *"saved in sf/3: "* &&
        $(cat sf/3/report.txt) == "$(sed 1d <<<"$out")" && -L sf/1 && -p sf/2 &&
        $(snapshot | grep -v '\./sf/3\|^\./sf ') == "$(grep -v '^\./sf ' <<<"$before")" ]] && ok ||
        bad "stress: a link and a named pipe in the save folder" "status $status, '$(sed -n 1p <<<"$out")', $(ls sf)"
    run_args quibbet_stress --fast "$wrong/wrong_no_output" --seed 7 --save sf
    [[ $status == 1 && ! -e sf/4/actual.out && -f sf/4/7.in && -f sf/3/actual.out ]] && ok ||
        bad "stress: a second finding in one folder" "status $status, $(ls sf | tr '\n' ' ')"
    touch a_file
    run_args quibbet_stress --fast "$wrong/wrong_no_output" --seed 7 --save sf --save-tests a_file
    expect "stress: tests that cannot be written, said first" 2 \
        "quibbet_stress: --save-tests a_file: Not a directory (see quibbet_stress --help)" ""
fi

# A fault of the reference is not one of the solver under test (this
# "reference" looks for 7.in, so it fails on every file: on the trial file
# first, which is said at once).
if [[ -z $windows ]]; then
    fresh
    run_args quibbet_stress --brute "$wrong/wrong_status$exe" --fast "${path[quibbet]}" --seed 7
    expect "stress: a failing reference" 2 "quibbet_stress: on a trial file (README's worked example), the brute-force solver exits with status 1 (see quibbet_stress --help)" ""
fi

# Ctrl-C or SIGTERM mid-run: it ends by the signal, every solver it started
# ends with it, and its work folder goes.
if [[ -z $windows ]]; then
    for sig in INT TERM; do
        fresh
        mkdir tmp solvers
        # (A copy of its own, so that the solvers looked for are this run's
        # alone, whatever else runs wrong_hang beside it.)
        cp "$wrong/wrong_hang" solvers/
        TMPDIR=$PWD/tmp env --default-signal=INT "${path[quibbet_stress]}" --fast "$PWD/solvers/wrong_hang" \
            --timeout 100 --seed 7 --jobs 4 >/dev/null 2>&1 &
        pid=$!
        start=$(started $pid)
        # Once a solver runs, however long a busy machine takes to start it.
        while ! pgrep -f "^$PWD/solvers/wrong_hang" >/dev/null && same $pid "$start"; do sleep 0.01; done
        signal "$sig" $pid "$start"
        wait $pid
        status=$?
        # It ends only once every solver has ended: none may be left now.
        left=$(pgrep -f "^$PWD/solvers/wrong_hang" | wc -l)
        if [[ $status == $((128 + $(kill -l "$sig"))) && $left == 0 && -z $(ls -A tmp) ]]; then ok
        else bad "stress: SIG$sig mid-run" "status $status, $left solvers left, tmp holds '$(ls -A tmp)'"; fi
    done
fi

# Windows: Ctrl-C mid-run (wine turns SIGINT into the console's Ctrl-C
# event): it ends as a program Ctrl-C ends (STATUS_CONTROL_C_EXIT, 0x3A
# of it through wine), no solver is left, and its work folder goes.
if [[ -n $windows && -n ${QUIBBET_IN_TEMP:-} ]]; then
    fresh
    mkdir tmp solvers
    # (A copy under a name of this run's own, so that the processes looked
    # for are its alone, whatever else runs beside it.)
    hang=wrong_hang_$$
    cp "$wrong/wrong_hang$exe" "solvers/$hang.exe"
    $QUIBBET_RUNNER "$QUIBBET_IN_TEMP" "$(winepath -w tmp 2>/dev/null)" "${path[quibbet_stress]}" --fast \
        "$PWD/solvers/$hang.exe" --timeout 100 --seed 7 --jobs 2 >code 2>/dev/null &
    pid=$!
    start=$(started $pid)
    # Once a solver runs, however long a busy machine takes to start it.
    while ! pgrep -f "^[^ ]*$hang\.exe" >/dev/null && same $pid "$start"; do sleep 0.01; done
    pkill -INT -f "^[^ ]*quibbet_stress\.exe .*$hang"  # (not the program that started it)
    wait $pid
    # (wine's own process for an ended solver may outlive it a moment;
    # one that stays, a fault, fails at the entry's TIMEOUT)
    while pgrep -f "^[^ ]*$hang\.exe" >/dev/null; do sleep 0.01; done
    left=$(pgrep -f "^[^ ]*$hang\.exe" | wc -l)
    code=$(tr -d '\r' <code)
    if [[ $code == 0xC000013A && $left == 0 && -z $(ls -A tmp) ]]; then ok
    else bad "stress: Ctrl-C mid-run on Windows" "exit code '$code', $left solvers left, tmp holds '$(ls -A tmp)'"; fi
fi

# A closed reader of the report ends it by SIGPIPE, as it ends a filter,
# but only once its work folder is gone; a report that cannot be written
# is status 2.
if [[ -z $windows ]]; then
    fresh
    mkdir tmp
    TMPDIR=$PWD/tmp env --default-signal=PIPE "${path[quibbet_stress]}" --fast "$wrong/wrong_tie_break" --seed 7 |
        head -c 10 >/dev/null
    status=${PIPESTATUS[0]}
    [[ $status == 141 && -z $(ls -A tmp) ]] && ok || bad "stress: closed pipe" "status $status, tmp holds '$(ls -A tmp)'"
    TMPDIR=$PWD/tmp "${path[quibbet_stress]}" --seed 1 --cases 5 >/dev/full 2>"$work/err"
    status=$?
    [[ $status == 2 && $(cat "$work/err") == "quibbet_stress: standard output: No space left on device" ]] && ok ||
        bad "stress: report on a full device" "status $status, '$(cat "$work/err")'"
fi

# It is the signal that ends it, as the wait status says: not an exit
# with status 141, which a shell's $? shows alike.
if [[ -z $windows ]]; then
    fresh
    mkdir tmp
    ended=$(TMPDIR=$PWD/tmp perl -MPOSIX -e '
        open(my $report, "-|", @ARGV) or exit 99;
        sysread($report, my $start, 10);
        close($report);
        print(($? & 127) == SIGPIPE ? "SIGPIPE" : "signal " . ($? & 127), ", status ", $? >> 8);' \
        env --default-signal=PIPE "${path[quibbet_stress]}" --fast "$wrong/wrong_tie_break" --seed 7 2>"$work/err")
    [[ $ended == "SIGPIPE, status 0" && -z $(ls -A tmp) ]] && ok ||
        bad "stress: closed pipe, by SIGPIPE" "$ended, tmp holds '$(ls -A tmp)'"
fi

# --large: large files against quibbet as the reference, timed. A fault
# after the third turn, one only near 99999 positions and an O(n t) solver
# are each found; the first one shrinks with its turns (one past the third
# stays); quibbet itself has no finding; --file takes all turns.
if [[ -z $windows ]]; then
    fresh
    run_args quibbet_stress --large --fast "$wrong/wrong_late_turn" --seed 1
    [[ $status == 1 && $(sed -n 2p <<<"$out") == "seed 1, case 1: the count lists differ" &&
        $(head -n 1 stress-finding/1/7.in | cut -d' ' -f2) -ge 4 && $out == *"reference (expected):"* ]] && ok ||
        bad "stress: --large, a fault after turn 3" "status $status, '$(sed -n 2,3p <<<"$out")'"
    rm -r stress-finding
    # A fault from n = 1001 on is kept at 1001 positions, one turn, t = 1.
    run_args quibbet_stress --large --fast "$wrong/wrong_from_1001" --seed 1 --max-n 5000 --no-save
    [[ $status == 1 && $(sed -n 4p <<<"$out") == "1001 1 1" ]] && ok ||
        bad "stress: --large, a fault from n = 1001 at its least size" "status $status, '$(sed -n 2,4p <<<"$out")'"
    run_args quibbet_stress --large --fast "$wrong/wrong_near_max" --seed 1 --no-shrink
    [[ $status == 1 && $(sed -n 2p <<<"$out") == "seed 1, case "*": the count lists differ" &&
        $(head -n 1 stress-finding/1/7.in | cut -d' ' -f1) -ge 99990 ]] && ok ||
        bad "stress: --large, a fault near 99999 positions" "status $status, '$(sed -n 2p <<<"$out")'"
    rm -r stress-finding
    # A solver that packs a span's total and length into one 64-bit key
    # wraps past totals of 2^46: a run of more than 32768 scores near 2^31
    # - 1 in one span, which --large draws now and then (case 8 of seed 1).
    # It is kept at its least size: 32769 positions, one turn, t = n.
    run_args quibbet_stress --large --fast "$wrong/wrong_packed_key" --seed 1 --cases 8 --no-save
    [[ $status == 1 && $(sed -n 2p <<<"$out") == "seed 1, case 8: the count lists differ" &&
        $(sed -n 4p <<<"$out") == "32769 1 32769" ]] && ok ||
        bad "stress: --large, a total past 2^46" "status $status, '$(sed -n 2,4p <<<"$out")'"
    run_args quibbet_stress --large --fast "$wrong/wrong_quadratic" --seed 2 --max-n 8000 --timeout 20 --no-shrink \
        --jobs 1 --cases 1
    expect "stress: --large, an O(n t) solver" 1 "" "found at case 1: *
seed 2, case 1: the fast solver is slow: * where the reference takes *"
    rm -r stress-finding
    run_args quibbet_stress --large --seed 3 --cases 6
    expect "stress: --large, quibbet has no finding" 0 "" "quibbet_stress: no finding in 6 cases (seed 3, * s)"$'\n'
    printf '2 5 1\n0 0\n0 0\n0 0\n0 0\n1 1\n' >five
    printf '1 2 1\n1\n1\n' >two
    run_args quibbet_stress --large --file two
    expect "stress: --large --file, two turns" 0 "" $'quibbet_stress: no finding on two\n'
    run_args quibbet_stress --large --file five --fast "$wrong/wrong_late_turn"
    [[ $status == 1 && $(sed -n 2p <<<"$out") == "five: the count lists differ" ]] && ok ||
        bad "stress: --large --file, all turns" "status $status, '$(sed -n 2p <<<"$out")'"
    # A file of many turns: one past what this program holds is refused,
    # however little text it is; of one it holds, the first 40 turns are
    # run alone for the report, not every one.
    printf '0 2147483647 0\n' >endless
    run_args quibbet_stress --large --file endless
    expect "stress: --large --file, too many turns" 2 "quibbet_stress: cannot read endless: it holds 2147483647 turns of 0 positions, more than the 10000000 scores this program takes (an empty turn counts as one) (see quibbet_stress --help)" ""
    { echo "2 50 1"; for _ in $(seq 49); do echo "0 0"; done; echo "1 1"; } >fifty
    run_args quibbet_stress --large --file fifty --fast "$wrong/wrong_late_turn" --no-shrink
    [[ $status == 1 && $out == *$'\neach turn alone (the first 40 of 50 turns; the others not run alone): the same span from both solvers\n'* ]] &&
        ok || bad "stress: --large --file, the first 40 turns explained" "status $status"
    # Of more than 20 turns, the turns shown alone are those whose spans
    # differ (the 25th of 30 here, a tie), not the first ones.
    { echo "2 30 1"; for k in $(seq 30); do if ((k == 25)); then echo "0 0"; else echo "1 -1"; fi; done; } >thirty
    run_args quibbet_stress --large --file thirty --fast "$wrong/wrong_tie_break" --no-shrink --no-save
    [[ $status == 1 && $out == *$'\neach turn alone, through both solvers: the spans differ in turn 25\nturn 25 of 30 (t = 1): the spans differ  <--\n'* &&
        $out != *"turn 1 of 30"* ]] && ok ||
        bad "stress: --large --file, the turns that differ shown" "status $status: $(grep -m 3 '^turn ' <<<"$out")"
fi

# The bounds of the options are accepted; no positions at all draw right;
# --file takes 2147483647 and refuses a NUL byte for a number, and a
# failing --brute on a given file is status 2; relative solvers run from
# their folder.
fresh
run_args quibbet_stress --max-n 0 --cases 50 --seed 4
expect "stress: --max-n 0" 0 "" "quibbet_stress: no finding in 50 cases (seed 4, * s)
$(untried 0)"$'\n'
run_args quibbet_stress --jobs 1024 --cases 3 --seed 4
expect "stress: --jobs 1024" 0 "" "quibbet_stress: no finding in 3 cases (seed 4, * s)
$(untried 10)"$'\n'
if [[ -z $windows ]]; then
    run_args quibbet_stress --large --max-n 99999 --cases 1 --seed 4
    expect "stress: --max-n 99999" 0 "" "quibbet_stress: no finding in 1 cases (seed 4, * s)"$'\n'
fi
printf '2 3 1\n2147483647 -2147483648\n0 0\n0 0\n' >largest
run_args quibbet_stress --file largest
expect "stress: --file takes 2147483647 and -2147483648" 0 "" $'quibbet_stress: no finding on largest (first three turns)\n'
# (Not named "nul", which is a device on Windows.) As the solvers read it:
# a NUL byte glued to a number is what comes next.
for nul in '\0:1' '5\0:2'; do
    printf "1 3 1\n${nul%:*}\n0\n0\n" >zero_byte
    run_args quibbet_stress --file zero_byte
    expect "stress: --file refuses a NUL byte (${nul%:*})" 2 \
        "quibbet_stress: cannot read zero_byte: turn ${nul#*:}: score 1 of 1 is not a number (see quibbet_stress --help)" ""
done
if [[ -z $windows ]]; then
    run_args quibbet_stress --file largest --brute "$wrong/wrong_status"
    [[ $status == 2 && -z $out ]] && ok || bad "stress: --file with a failing --brute" "status $status"
    mkdir mine && cp "${path[quibbet]}" mine/my_solver && cp "${path[quibbet_brute]}" mine/my_brute
    (cd mine && "${path[quibbet_stress]}" --fast ./my_solver --brute ./my_brute --seed 4 --cases 20 >"$work/out" 2>&1)
    [[ $? == 0 && $(cat "$work/out") == "quibbet_stress: no finding in 20 cases (seed 4, "* ]] && ok ||
        bad "stress: relative solvers" "$(cat "$work/out")"
fi

# What every user gets wrong once: said at once with what to do, status 2,
# nothing saved (the trial file shows it before any case is drawn).
if [[ -z $windows ]]; then
    fresh
    printf '#!/no/such/python\nprint(1)\n' >interpreted && chmod +x interpreted
    printf '#!/bin/sh\nexec no-such-command-anywhere\n' >not_found && chmod +x not_found
    printf '#!/bin/sh\nprintf "0 0 1 2 2 1 "\n' >prints && chmod +x prints
    printf '#!/bin/sh\ncat >/dev/null\n' >reads_input && chmod +x reads_input
    # (as Python's input() does: an empty standard input is an error)
    printf '#!/bin/sh\nread n m t || exit 1\n' >needs_input && chmod +x needs_input
    printf '#!/bin/sh\nexit 0\n' >pg && chmod +x pg
    hint() {  # NAME STDERR OPTION...
        run_args quibbet_stress "${@:3}" --cases 3
        if [[ $status == 2 && $err == $2 && $(wc -l <<<"$err") == 1 && -z $out && ! -e stress-finding ]]; then ok
        else bad "stress: hint: $1" "status $status, '$err'"; fi
    }
    hint "no such interpreter" "quibbet_stress: cannot run the fast solver '$PWD/interpreted': No such file or directory (#!/no/such/python: no such interpreter: /no/such/python is not there) (see quibbet_stress --help)" --fast ./interpreted
    hint "a command, not a program" "quibbet_stress: cannot run the fast solver 'python3 sol.py': No such file or directory; the option takes one program with no arguments: put the command in a script (a file that starts with a #! line) and give that (see quibbet_stress --help)" --fast "python3 sol.py"
    hint "did you mean ./pg" "quibbet_stress: cannot run the fast solver 'pg': not found in PATH; did you mean ./pg? (see quibbet_stress --help)" --fast pg
    hint "a command not found" "quibbet_stress: the fast solver '$PWD/not_found' exits with status 127, as a shell does for a command it cannot run: '*no-such-command-anywhere*' (see quibbet_stress --help)" --fast ./not_found
    hint "its list on standard output" "quibbet_stress: the fast solver '$PWD/prints' printed 12 bytes on standard output and wrote no 7.out on a trial file; the solver reads 7.in and writes 7.out in its working folder (its standard input is empty) (see quibbet_stress --help)" --fast ./prints
    hint "its file on standard input" "quibbet_stress: the fast solver '$PWD/reads_input' printed nothing and wrote no 7.out on a trial file; the solver reads 7.in and writes 7.out in its working folder (its standard input is empty) (see quibbet_stress --help)" --fast ./reads_input
    hint "its file on standard input, or it fails" "quibbet_stress: the fast solver '$PWD/needs_input' exits with status 1 on a trial file, but not with the file on its standard input: it reads standard input, which is empty here; the solver reads 7.in and writes 7.out in its working folder (see quibbet_stress --help)" --fast ./needs_input
    printf '#!/bin/sh\nexit 0\n' >not_executable
    hint "a solver that may not run" "quibbet_stress: cannot run the fast solver './not_executable': Permission denied (it is not marked as a program: chmod +x $PWD/not_executable) (see quibbet_stress --help)" --fast ./not_executable
    hint "--max-n past the timeout" "quibbet_stress: --max-n 99999: the brute-force solver takes about * s on 99999 positions with t of n or more, past the 2 s timeout; it finishes up to about n = * (lower --max-n or raise --timeout) (see quibbet_stress --help)" --max-n 99999
fi

# --gen: a generator of the user's own, run as GEN SEED CASE. A finding on
# a file it printed is shrunk and replays from its seed; a generator that
# fails, runs past the timeout, prints what is no score file or another
# file each time is said as the generator's fault, with the seed and case.
if [[ -z $windows ]]; then
    fresh
    # shellcheck disable=SC2016
    printf '#!/bin/sh\necho "2 3 1"\nfor turn in 1 2 3; do echo "$(($1 %% 7)) $(($2 %% 5))"; done\n' >gen
    printf '#!/bin/sh\n[ "$2" = 2 ] && { echo "nothing"; echo "on $2" >&2; exit 3; }\nexec "${0%%_*}" "$@"\n' >gen_fails
    printf '#!/bin/sh\n[ "$2" = 2 ] && echo "1 3 x" || exec "${0%%_*}" "$@"\n' >gen_garbage
    printf '#!/bin/sh\n[ "$2" = 2 ] && while :; do :; done\nexec "${0%%_*}" "$@"\n' >gen_hangs
    # (the file of a tie the fault breaks wrongly, the header's white space
    # drawn anew each time)
    printf '#!/bin/sh\nprintf "2 3 1%%*s\\n0 0\\n0 0\\n0 0\\n" $(od -An -N2 -tu2 /dev/urandom) ""\n' >gen_random
    chmod +x gen gen_fails gen_garbage gen_hangs gen_random
    run_args quibbet_stress --gen ./gen --seed 7 --cases 30
    expect "stress: --gen, quibbet has no finding" 0 "" "quibbet_stress: no finding in 30 cases (seed 7, * s)
not tried: more than 3 turns, the solver's speed beside quibbet's; --large tries them"$'\n'
    run_args quibbet_stress --gen ./gen --fast "$wrong/wrong_tie_break" --seed 7
    or_line=$(grep '^or: ' <<<"$out" | sed 's/^or: *//')
    [[ $status == 1 && $(sed -n 2,3p <<<"$out") == "seed 7, case 5: the count lists differ
the file as generated: $PWD/gen 7 5" && $(cat stress-finding/1/original.in) == "$(./gen 7 5)" &&
        $or_line == *" --gen $PWD/gen --seed 7 --cases 5 "* ]] && ok ||
        bad "stress: --gen, a finding on a generated file" "status $status, '$(sed -n 2,3p <<<"$out")'"
    eval "$or_line" >"$work/replay" 2>&1
    [[ $? == 1 && $(sed -n 2p "$work/replay") == "seed 7, case 5: the count lists differ" ]] && ok ||
        bad "stress: --gen, the seed's replay line" "$(head -3 "$work/replay")"
    rm -r stress-finding
    gen_fault() {  # NAME STDERR OPTION...
        run_args quibbet_stress --seed 7 --cases 5 "${@:3}"
        [[ $status == 2 && $err == "$2" && -z $out && ! -e stress-finding ]] && ok ||
            bad "stress: --gen, $1" "status $status, '$err'"
    }
    gen_fault "a generator that fails" "quibbet_stress: the generator '$PWD/gen_fails' exits with status 3 on seed 7, case 2 ($PWD/gen_fails 7 2): 'on 2' (see quibbet_stress --help)" --gen ./gen_fails
    gen_fault "no score file" "quibbet_stress: the generator '$PWD/gen_garbage' prints no score file on seed 7, case 2 ($PWD/gen_garbage 7 2): header: t is not a number (see quibbet_stress --help)" --gen ./gen_garbage
    gen_fault "a generator past the timeout" "quibbet_stress: the generator '$PWD/gen_hangs' runs past the 0.3 s timeout of processor time on seed 7, case 2 ($PWD/gen_hangs 7 2) (see quibbet_stress --help)" --gen ./gen_hangs --timeout 0.3
    gen_fault "another file each time" "quibbet_stress: the generator '$PWD/gen_random' prints another file each time on seed 7, case 1: a file must come from its seed and case alone, so that a finding replays (see quibbet_stress --help)" --gen ./gen_random --fast "$wrong/wrong_tie_break"
    printf '#!/bin/sh\necho "99999 13 0"\nyes 0 | head -n 1299987 | tr "\\n" " "\n' >gen_large
    printf '#!/bin/sh\nexec yes 0\n' >gen_endless
    chmod +x gen_large gen_endless
    gen_fault "a file past the room of a run" "quibbet_stress: the generator '$PWD/gen_large' prints a file of 1299987 scores, more than the 1200000 a run has room for on seed 7, case 1 ($PWD/gen_large 7 1) (see quibbet_stress --help)" --gen ./gen_large --large --jobs 1
    gen_fault "more than a file's bytes" "quibbet_stress: the generator '$PWD/gen_endless' prints more than 19200112 bytes on seed 7, case 1 ($PWD/gen_endless 7 1) (see quibbet_stress --help)" --gen ./gen_endless --jobs 1
    gen_fault "not there" "quibbet_stress: cannot run the generator './no_gen': No such file or directory (see quibbet_stress --help)" --gen ./no_gen
fi

# --help, --version, and bad options: status 2, one line, nothing run or
# saved.
fresh
run_args quibbet_stress --help
[[ $status == 0 && $out == "Usage: quibbet_stress [OPTION]..."* && -z $err ]] && ok || bad "stress: --help" "status $status"
run_args quibbet_stress --version
expect "stress: --version" 0 "" "quibbet_stress (quibbet) ${QUIBBET_VERSION:-*}"$'\n'*
printf '1 2 1\n1\n1\n' >two
bad_list=("--cases 0" "--cases x" "--cases +3" "--bogus" "--jobs" "--timeout -1" "--max-n 100000" "--seed -1" \
    "--seed 18446744073709551616" "extra" "--fast /no/such/solver" "--file /no/such/file" "--file two" "--file /" \
    "--seconds 0" "--save=" "--reference ./x" "--slow 5" "--large --brute ./x" "--large --slow 1")
[[ -z $windows ]] && bad_list+=("--save /dev/null/x")  # a path wine takes
# Of these, the messages that say what is wrong: the system's reason for a
# file that cannot be read, and a file past what the fast solver holds
# (which quibbet would refuse: no finding against it).
printf '100000 3 0\n' >wide
run_args quibbet_stress --file wide
expect "stress: --file past 99999 positions" 2 "quibbet_stress: cannot read wide: header: n = 100000 is above the 99999 positions this program holds (see quibbet_stress --help)" ""
# A defect of a file in the words the solvers use for it.
while IFS='|' read -r bytes said; do
    printf "$bytes" >defect
    run_args quibbet_stress --file defect
    expect "stress: --file, as the solvers word it: $said" 2 "quibbet_stress: cannot read defect: $said (see quibbet_stress --help)" ""
done <<'ROWS'
2 3|header is incomplete: it ends before t
2 x 1\n|header: m is not a number
2 3 4294967296\n|header: t is not a 32-bit integer
2 -3 1\n|header: m = -3 is negative
2 3 1\n1 2\n1 two\n|turn 2: score 2 of 2 is not a number
2 3 1\n0 0\n2147483648 0\n0 0\n|turn 2: score 1 of 2 is not a 32-bit integer
2 3 1\n1 2\n1 2\n1|input ends in turn 3 of 3 after 1 of 2 scores
ROWS
if [[ -z $windows ]]; then
    run_args quibbet_stress --file /
    expect "stress: --file of a folder" 2 "quibbet_stress: cannot read /: Is a directory (see quibbet_stress --help)" ""
fi
for bad_args in "${bad_list[@]}"; do
    # shellcheck disable=SC2086
    run_args quibbet_stress $bad_args
    if [[ $status == 2 && $err == "quibbet_stress: "*" (see quibbet_stress --help)" && $(wc -l <<<"$err") == 1 &&
        -z $out && ! -e stress-finding ]]; then ok; else bad "stress: bad option '$bad_args'" "status $status, '$err'"; fi
done

finish stress
