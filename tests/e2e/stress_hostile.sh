#!/usr/bin/env bash
# End-to-end tests, group "stress_hostile": quibbet_stress against solvers
# that attack it (tests/stress/programs/hostile/: each does one hostile thing and is
# otherwise right, by the project's own fast solver), against stop signals
# at any moment, and as an ordinary user in a shared temporary folder that
# another user attacks. Every row checks the status and the report, that
# nothing outside its folders changed, that no process any solver started
# is left, and that its temporary folder is gone. Linux only.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
path[quibbet_stress]=${QUIBBET_STRESS:?}
hostile=$(cd "$(dirname "$0")/../stress/programs/hostile" && pwd)
export QUIBBET_FAST=${path[quibbet]} QUIBBET_BRUTE=${path[quibbet_brute]} QUIBBET_WRONG_DIR=${QUIBBET_WRONG_DIR:?}
# These rows are of the runner's own promises, where solvers are not
# contained (as on a system without user namespaces or Landlock): the
# solvers here note what they do in a folder of their own outside, which
# containment would not let them. stress_contained.sh has the rows of
# containment itself.
export QUIBBET_STRESS_CONTAIN=none
# LeakSanitizer, where the build has it, cannot work under a tracer.
untraced_leaks=${ASAN_OPTIONS:-}:detect_leaks=0
if [[ -n $windows ]]; then
    skip_group stress_hostile "POSIX shells, signals and permissions"
fi

# other_runs ROW: the rows as another user need root, and a build that
# user may run (not one below a folder of mode 0700, as mktemp -d makes);
# where it may not, the row is skipped, and says so.
other_runs() {
    [[ $(id -u) == 0 ]] || return 1
    local p
    for p in "${path[quibbet_stress]}" "${path[quibbet]}" "${path[quibbet_brute]}" "$hostile/leaves_locked"; do
        as_other test -x "$p" || { echo "skipped: $1 (user 65534 cannot run $p)"; return 1; }
    done
}

# A folder of the solvers' own outside the runner's, with a file that
# must stay as it is, and the processes the solvers note.
new_state() {
    export HOSTILE_STATE=$PWD/state
    mkdir -p state/victim
    printf 'keep me\n' >state/victim/file
    printf 'SECRET 1 2 3 ' >state/secret
    : >state/pids
    mkdir -m 777 tmp
    victim_before=$(cd state/victim && snapshot)
}

# What is wrong after the run, if anything: a process a solver noted still
# running, a file left in the temporary folder, a changed victim, the
# secret copied anywhere.
leftovers() {
    local pid start
    while read -r pid start; do
        [[ -n $pid ]] && same "$pid" "$start" && { echo "process $pid ($(ps -o args= -p "$pid")) is left"; return; }
    done <state/pids
    [[ -z $(ls -A tmp) ]] || { echo "tmp holds $(ls -A tmp)"; return; }
    [[ $(cd state/victim && snapshot) == "$victim_before" ]] || { echo "the folder outside changed"; return; }
    ! grep -rqs SECRET "$work/out" stress-finding || echo "the secret was copied"
}

# row NAME STATUS LINE [OPTION...]: the hostile solver NAME, seed 7; the
# status, and the report's second line (or the only line when there is no
# finding) matching LINE.
row() {
    local name=$1 want_status=$2 want_line=$3
    part "$name" || return 0
    fresh
    new_state
    TMPDIR=$PWD/tmp invoke 0 timeout 300 "${path[quibbet_stress]}" --fast "$hostile/$name" --seed 7 "${@:4}"
    local line
    line=$(if [[ $want_status == 0 ]]; then sed -n 1p <<<"$out"; else sed -n 2p <<<"$out"; fi)
    local wrong
    wrong=$(leftovers)
    if [[ $status != "$want_status" ]]; then bad "hostile: $name" "status $status ($err)"
    elif ! matches "$line" "$want_line"; then bad "hostile: $name" "reported '$line'"
    elif [[ -n $wrong ]]; then bad "hostile: $name" "$wrong"
    else ok; fi
}

row out_folder 1 "a trial file (README's worked example): the fast solver's 7.out is a folder" --cases 5
row out_fifo 1 "a trial file (README's worked example): the fast solver's 7.out is not a regular file" --cases 5
row out_link 1 "a trial file (README's worked example): the fast solver's 7.out is a link" --cases 5
row out_hard_link 1 "a trial file (README's worked example): the fast solver's 7.out is a link" --cases 5
row out_long 1 "a trial file (README's worked example): the fast solver writes more than 74 bytes to 7.out" --cases 5 \
    --no-shrink
if part out_long; then
    [[ $out == *"$(printf "\nfast solver: writes more than 74 bytes to 7.out, its 7.out begins: '%75s'\n" '')"* ]] && ok ||
        bad "hostile: out_long, its first bytes" "$out"
fi
row out_huge 1 "a trial file (README's worked example): the fast solver writes more than 1048576 bytes to 7.out" --cases 5
# Stopped at the limit, not written: no write of a gigabyte gets through.
not_written() { ! grep -q ' 0$' state/wrote 2>/dev/null && ok || bad "hostile: a gigabyte written" "$(cat state/wrote)"; }
part out_huge && not_written
row err_huge 1 "a trial file (README's worked example): the fast solver writes more than 1048576 bytes to standard error" --cases 5
part err_huge && not_written
row huge_elsewhere 1 "a trial file (README's worked example): the fast solver writes more than 1048576 bytes to a file" --cases 5
row leaves_group 0 "quibbet_stress: no finding in 20 cases (seed 7, * s)" --cases 20
row stays_in_group 0 "quibbet_stress: no finding in 20 cases (seed 7, * s)" --cases 20
row ignores_term 1 "a trial file (README's worked example): the fast solver used * s of processor time in * s: it waits for something" --cases 3 --timeout 0.3 --max-n 1 \
    --no-shrink
row kills_group 1 "a trial file (README's worked example): the fast solver is ended by SIGTERM" --cases 5
row swaps_folder 0 "quibbet_stress: no finding in 20 cases (seed 7, * s)" --cases 20
# A correct solver well inside the default timeout is no finding.
row slow_right 0 "quibbet_stress: no finding in 4 cases (seed 7, * s)" --cases 4
# However small the timeout, the wall clock allows 2 s at least: a solver
# that sleeps 1.5 s and then answers right is no finding. (A run that a
# busy machine holds up may need a second run alone, which the line says.)
row sleeps_then_right 0 "quibbet_stress: no finding in 2 cases (seed 7, *" --cases 2 --timeout 0.1
# Each run starts in a folder of its own, alone in its job's folder: what
# an earlier run left is gone.
row looks_beside 0 "quibbet_stress: no finding in 20 cases (seed 7, * s)" --cases 20
if part looks_beside; then
    [[ $(sort -u state/beside) == 1 ]] && ok ||
        bad "hostile: each run alone" "entries beside a run: $(sort -u state/beside | tr '\n' ' ')"
fi
# With --large, a start that costs a tenth of a second is not slow, however
# quick the reference is on a small file: slow takes half a second too.
row slow_start 0 "quibbet_stress: no finding in 3 cases (seed 7, * s)" --large --max-n 100 --cases 3
# A solver finds no signal ignored or blocked, whatever this program
# ignores (SIGPIPE, SIGXFSZ) or was started with (SIGQUIT ignored, as a
# shell gives a command it starts in the background; the C library's own
# 32 and 33, as make and ninja start commands).
if part signals; then
    fresh
    new_state
    TMPDIR=$PWD/tmp invoke 0 "${QUIBBET_IGNORING:?}" timeout 300 "${path[quibbet_stress]}" --fast "$hostile/notes_signals" \
        --seed 7 --cases 5
    [[ $status == 0 && -s state/signals && $(sort -u state/signals) == $'SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000' &&
        -z $(leftovers) ]] && ok || bad "hostile: a solver's signals" "status $status, $(sort -u state/signals | tr '\n\t' '  ')"
fi
# Its standard input is not the solver's: one that reads it gets nothing,
# whatever quibbet_stress was given.
if part standard_input; then
    fresh
    new_state
    printf '1 3 1\n5\n5\n5\n' >given
    TMPDIR=$PWD/tmp "${path[quibbet_stress]}" --fast "$hostile/reads_input" --seed 7 --cases 5 <given >"$work/out" 2>"$work/err"
    status=$?
    [[ $status == 0 && ! -s state/read && -z $(leftovers) ]] && ok ||
        bad "hostile: a solver's standard input" "status $status, read '$(head -c 40 state/read)'"
fi
# Time is judged as judges judge it. A timeout once, that a run again
# alone does not show, is no finding: the search goes on, and says so.
row slow_once 0 "quibbet_stress: no finding in 20 cases (seed 7, * s; 1 case needed a second run: a finding about time that did not hold when run again alone)" \
    --cases 20 --timeout 0.3
# A shrink keeps only files clearly past the timeout (half as much again):
# of a solver that takes n tenths of a second, six positions, not four.
# (0.37 s: the bound with its margin, 0.555 s, lies midway between five
# and six positions, so that a start made slow by a busy machine does not
# carry five over it.)
row slow_by_n 1 "a trial file (README's worked example): the fast solver runs past the 0.37 s timeout of processor time" \
    --cases 3 --timeout 0.37
if part slow_by_n; then
    [[ $(head -n 1 stress-finding/1/7.in) == "6 3 "* ]] && ok || bad "hostile: slow_by_n, the margin" "kept $(head -n 1 stress-finding/1/7.in)"
fi
# --seconds bounds the whole run, shrinking too: the smallest file so far.
# (Ten seconds for the search to case 3, on a machine however busy; its
# shrink takes half a minute at least.)
row sleepy_wrong 1 "seed 7, case 3: the count lists differ" --seconds 10 --jobs 1
if part sleepy_wrong; then
    [[ $out == *"; cut short as --seconds ran out: the smallest so far):"* ]] && ok ||
        bad "hostile: --seconds cuts a shrink short" "$(sed -n 3p <<<"$out")"
fi
# Once --seconds has run out, it runs only what the report needs: of a
# finding, its one check again (no repeats, no turn alone); of one about
# time, nothing (it is said as not run again alone). Each fixture's first
# run, the trial file's, ends past the second by a sleep of its own.
row late_wrong 1 "a trial file (README's worked example): the count lists differ" --seconds 1
if part late_wrong; then
    [[ $(wc -l <state/runs) == 2 ]] && ok || bad "hostile: late_wrong, the runs past --seconds" "$(wc -l <state/runs) runs"
fi
row late_slow 0 "quibbet_stress: no finding in 0 cases (seed 7, * s; 1 case about time not run again alone: --seconds ran out first)" \
    --seconds 1 --timeout 0.3
if part late_slow; then
    [[ $(wc -l <state/runs) == 1 ]] && ok || bad "hostile: late_slow, the runs past --seconds" "$(wc -l <state/runs) runs"
fi
# Time up as the shrink keeps a smaller file: the shrink's own check of
# it is its verdict, and nothing runs after (no check again, no repeat).
row late_shrink 1 "a trial file (README's worked example): the count lists differ" --seconds 5
if part late_shrink; then
    [[ -e state/slept && ! -s state/after ]] && ok ||
        bad "hostile: late_shrink, the runs past --seconds" "slept: $([[ -e state/slept ]] && echo yes || echo no), $(wc -l <state/after 2>/dev/null || echo 0) runs after"
fi
# Right, but status 1: a finding.
row right_then_1 1 "a trial file (README's worked example): the fast solver exits with status 1" --cases 5
# Wrong once: the report says first that it does not do the same every
# time, with both lists, and runs no turn alone.
row once_wrong 1 "a trial file (README's worked example): the fast solver does not do the same on the same file every time" \
    --cases 5 --jobs 1
if part once_wrong; then
    [[ $out == *$'\nfast solver, run 1: \'0 0 0 0 0 0 \'\nfast solver, run 2: \'0 0 1 2 2 1 \'\n'* && $out != *"turn 1 of"* &&
        -s stress-finding/1/7.in ]] && ok || bad "hostile: once_wrong" "not said with both lists: $out"
fi

# Wrong on the runs that found and shrank it, right on the kept file's
# check (as a thread never joined may be): not the same every time, with
# both lists and where they part; never "the count lists differ" above
# two lists alike.
row racy 1 "a trial file (README's worked example): the fast solver does not do the same on the same file every time" \
    --cases 5 --jobs 1
if part racy; then
    # (Its lists as the shrink leaves the file: zeros, then the right ones.)
    [[ $out == *$'\nfast solver, run 1: \'0 0 '*$'\'\nfast solver, run 2: \''*$'\'\nthe two lists: first difference at position '*": run 1 has 0, run 2 has "[1-9]* &&
        $out != *"turn 1 of"* ]] && ok || bad "hostile: racy" "not said with both lists: $out"
fi
# A memory finding keeps a margin as one about time does: of a table whose
# memory at four positions is over the bound on one run and under it on
# the next, five positions, past half as much again, and the same on every
# run.
row memory_edge 1 "a trial file (README's worked example): the fast solver uses more than 64 MiB of memory (* MiB resident)" \
    --cases 5 --jobs 1 --memory 64
if part memory_edge; then
    [[ $(head -n 1 stress-finding/1/7.in) == "5 3 "* ]] && ok ||
        bad "hostile: memory_edge, the margin" "kept $(head -n 1 stress-finding/1/7.in)"
fi
# Its work left to a process still running as it exits: said so (a
# finding, not a hint about standard input), and that process ended.
row writes_late 1 "a trial file (README's worked example): the fast solver exits 0 but writes no 7.out: a process it started was still running as it exited" \
    --cases 5
# A 7.out past its bound: its first bytes, and where they vary from run to
# run, not the same every time, with both.
row out_garbage 1 "a trial file (README's worked example): the fast solver does not do the same on the same file every time" \
    --cases 5 --jobs 1
if part out_garbage; then
    [[ $out == *$'\nthe two 7.out files differ from byte 1 on (run 1 has \'xxxxxxxx\', run '[0-9]$' has \'yyyyyyyy\')\n'* ||
        $out == *$'\nthe two 7.out files differ from byte 1 on (run 1 has \'yyyyyyyy\', run '[0-9]$' has \'xxxxxxxx\')\n'* ]] && ok ||
        bad "hostile: out_garbage" "the runs' bytes not said: $out"
fi

# Why, turn by turn, in words that hold for the fault: "only across turns"
# only where each turn alone is right to the byte; a solver that fails on
# each turn alone told so, and how.
if part turns_alone; then
    while IFS='|' read -r solver want options; do
        fresh
        new_state
        # shellcheck disable=SC2086
        TMPDIR=$PWD/tmp invoke 0 timeout 300 "${path[quibbet_stress]}" --fast "$solver" --seed 7 --no-save $options
        got=$(grep '^each turn alone' <<<"$out")
        [[ $status == 1 ]] && matches "$got" "$want" && ok ||
            bad "hostile: turns alone, $(basename "$solver")" "status $status, '$got'"
    done <<ROWS
$hostile/across_turns|each turn alone: the same span from both solvers, so the fault shows only across turns (does the solver keep something from one turn to the next?)|
$QUIBBET_WRONG_DIR/wrong_line_end|each turn alone: the same span from both solvers, but not the same list: on turn 1, the same counts, but the bytes differ from byte 1 on (expected '', got '\n')|
$QUIBBET_WRONG_DIR/wrong_crlf|each turn alone: the fast solver fails on every turn: it exits with status 4|
$hostile/reads_1in|each turn alone: the fast solver fails on every turn: it exits with status 1|
$QUIBBET_WRONG_DIR/wrong_memory|each turn alone: the fast solver fails on every turn: it uses more than 256 MiB of memory (* MiB resident)|--memory 256
$QUIBBET_WRONG_DIR/wrong_tie_break|each turn alone, through both solvers: the spans differ in turns 1, 2, 3|
ROWS
fi

# The search stops at the lowest finding: with --jobs 1, a solver wrong on
# case 1 runs for it once, then for its check and its explanation; not a
# thousand times.
if part search_stops; then
    fresh
    new_state
    TMPDIR=$PWD/tmp invoke 0 "${path[quibbet_stress]}" --fast "$hostile/counted_wrong" --seed 7 --jobs 1 --no-shrink
    runs=$(wc -l <state/runs)
    [[ $status == 1 && $(sed -n 2p <<<"$out") == "seed 7, case 1: the count lists differ" && $runs -lt 20 ]] && ok ||
        bad "hostile: the search stops at case 1" "status $status, $runs runs"
fi

# --seconds ends the search: of a solver that takes 0.4 s a case, a second
# gives a few dozen cases, not the billion asked for.
if part seconds_end_search; then
    fresh
    new_state
    TMPDIR=$PWD/tmp invoke 0 timeout 300 "${path[quibbet_stress]}" --fast "$hostile/slow_right" --seed 7 --seconds 1 \
        --cases 1000000000
    done_cases=$(sed -n 's/^quibbet_stress: no finding in \([0-9]*\) cases.*/\1/p' <<<"$out")
    [[ $status == 0 && -n $done_cases && $done_cases -lt 1000 && -z $(leftovers) ]] && ok ||
        bad "hostile: --seconds 1" "status $status, '$out'"
fi

# A reference that fails on some files is a fault of the reference (status
# 2), named by its case, not a finding.
if part reference_fails; then
    fresh
    new_state
    TMPDIR=$PWD/tmp invoke 0 "${path[quibbet_stress]}" --brute "$hostile/brute_fails_large" --fast "${path[quibbet]}" --seed 7
    if [[ $status == 2 && $err == "quibbet_stress: case "*" of seed 7: a fault of the reference: the brute-force solver exits with status 4" &&
        -z $(leftovers) ]]; then ok; else bad "hostile: a reference that fails on large files" "status $status, '$err'"; fi
fi
# With --large, the reference named as what it is, not the brute-force
# solver: here one that fails once, not on the second run.
if part reference_fails_once_large; then
    fresh
    new_state
    TMPDIR=$PWD/tmp invoke 0 "${path[quibbet_stress]}" --large --reference "$hostile/ref_fails_once" --fast "${path[quibbet]}" \
        --seed 7 --cases 5 --jobs 1
    if [[ $status == 2 && $err == "quibbet_stress: case 1 of seed 7: a fault of the reference: the reference of --large, '$hostile/ref_fails_once', failed on it, but not on a second run" &&
        -z $(leftovers) ]]; then ok; else bad "hostile: --large, a reference that fails once" "status $status, '$err'"; fi
fi
# A reference past the timeout: said with what to do.
if part reference_timeout; then
    fresh
    new_state
    TMPDIR=$PWD/tmp invoke 0 "${path[quibbet_stress]}" --brute "$hostile/slow_brute" --timeout 0.1 --seed 7
    if [[ $status == 2 && $err == "quibbet_stress: on a trial file (README's worked example), the brute-force solver runs past the 0.1 s timeout of processor time (it tries every span, n times t; lower --max-n or raise --timeout) (see quibbet_stress --help)" &&
        -z $(leftovers) ]]; then ok; else bad "hostile: a reference past the timeout" "status $status, '$err'"; fi
fi

# The same on a file given (one the trial's six positions do not show).
if part reference_fails_given; then
    fresh
    new_state
    printf '7 3 2\n1 2 3 4 5 6 7\n1 1 1 1 1 1 1\n-1 -1 -1 -1 -1 -1 -1\n' >seven
    TMPDIR=$PWD/tmp invoke 0 "${path[quibbet_stress]}" --brute "$hostile/brute_fails_large" --fast "${path[quibbet]}" --file seven
    if [[ $status == 2 && $err == "quibbet_stress: seven (first three turns): a fault of the reference: the brute-force solver exits with status 4" &&
        -z $out && -z $(leftovers) ]]; then ok; else bad "hostile: --file, a reference that fails on it" "status $status, '$err'"; fi
fi

# A folder the solver's own user may not empty, left in the solver's
# folder, as an ordinary user: the next case still starts in an empty
# folder (a finding at the case it belongs to), and nothing is left.
if part leaves_locked_other && other_runs "hostile: leaves_locked as another user"; then
    fresh
    chmod 755 "$work" && chmod 777 .
    new_state
    chmod -R a+rwX state
    victim_before=$(cd state/victim && snapshot)
    TMPDIR=$PWD/tmp invoke 0 as_other timeout 300 "${path[quibbet_stress]}" --fast "$hostile/leaves_locked" --seed 7 \
        --cases 30 --jobs 2 --save "$PWD/found"
    line=$(sed -n 2p <<<"$out")
    wrong=$(leftovers)
    if [[ $status == 1 && $line == "seed 7, case 10: the fast solver exits 0 but writes no 7.out" && -z $wrong ]]; then ok
    else bad "hostile: leaves_locked as another user" "status $status, '$line', $wrong ($err)"; fi
fi

# A wrong list its solver left with no rights is still read (the runner
# gives its owner the right back), as an ordinary user: a finding, not
# trouble; contained or not.
if part locks_output_other && other_runs "hostile: locks_output as another user"; then
    for mode in none ""; do
        fresh
        chmod 755 "$work" && chmod 777 .
        new_state
        chmod -R a+rwX state
        QUIBBET_STRESS_CONTAIN=$mode TMPDIR=$PWD/tmp invoke 0 as_other timeout 300 "${path[quibbet_stress]}" \
            --fast "$hostile/locks_output" --seed 7 --cases 5 --save "$PWD/found"
        line=$(sed -n 2p <<<"$out")
        if [[ $status == 1 && $line == "a trial file (README's worked example): the count lists differ" &&
            -z $(ls -A tmp) ]]; then ok
        else bad "hostile: locks_output as another user (${mode:-contained})" "status $status, '$line' ($err)"; fi
    done
fi

# A file-size limit below what a run may write is said up front, not
# taken for a solver that writes too much.
if part file_size_limit; then
    fresh
    new_state
    TMPDIR=$PWD/tmp invoke 0 bash -c 'ulimit -f 100 && exec "$@"' limit "${path[quibbet_stress]}" --seed 7 --cases 5
    expect "hostile: ulimit -f 100" 2 "quibbet_stress: the file-size limit in force (102400 bytes, ulimit -f) is below the 1048576 bytes a run may write to a file; raise it (ulimit -f unlimited)" ""
fi

# A save folder this user may not write is said before anything runs (as
# another user, where the tests run as root, who may write anywhere).
if part save_unwritable && { [[ $(id -u) != 0 ]] || other_runs "hostile: an unwritable --save"; }; then
    fresh
    chmod 755 "$work" && chmod 777 .
    mkdir -m 777 tmp
    mkdir -m 555 shut
    TMPDIR=$PWD/tmp invoke 1 as_other "${path[quibbet_stress]}" --seed 7 --cases 20 --save shut/found
    expect "hostile: an unwritable --save" 2 "quibbet_stress: --save shut/found: Permission denied (see quibbet_stress --help)" ""
fi

# Two runs saving at the same moment into one folder never mix their
# files: each time, each finding has a folder of its own, whose report is
# the one of the files beside it.
if part saving_at_once; then
    fresh
    new_state
    for ((k = 0; k < 5; k++)); do
        TMPDIR=$PWD/tmp "${path[quibbet_stress]}" --fast "$QUIBBET_WRONG_DIR/wrong_tie_break" --seed 7 --save sf >/dev/null 2>&1 &
        TMPDIR=$PWD/tmp "${path[quibbet_stress]}" --fast "$QUIBBET_WRONG_DIR/wrong_no_output" --seed 7 --save sf >/dev/null 2>&1 &
        wait
        mixed=""
        for one in sf/*/; do
            kept=$(sed -n '/^score file/,/^brute-force solver/p' "$one/report.txt" | sed '1d;$d')
            has_actual=$([[ -e $one/actual.out ]] && echo 1)
            says_actual=$(grep -q "actual.out, " "$one/report.txt" && echo 1)
            [[ $kept == "$(cat "$one/7.in")" && $has_actual == "$says_actual" &&
                $(grep -c "^saved in sf/$(basename "$one"): " "$one/report.txt") == 1 ]] || mixed+="$one "
        done
        [[ -z $mixed && $(ls sf | tr '\n' ' ') == "1 2 " ]] ||
            { bad "hostile: two runs saving at once (round $k)" "mixed: '$mixed' in $(ls -a sf | tr '\n' ' ')"; break; }
        ((k == 4)) && ok
        mv sf "sf.$k"  # else the next round finds the saved one first
    done
fi

# Seven or eight descriptors: trouble, and no work folder left.
if part few_descriptors && [[ -z ${QUIBBET_SANITIZED:-} ]]; then
    for n in 7 8 9; do
        fresh
        new_state
        TMPDIR=$PWD/tmp invoke 0 bash -c "ulimit -n $n && exec \"\$@\"" limit "${path[quibbet_stress]}" --seed 3 --cases 20
        [[ $status == 2 && $err == "quibbet_stress: "*"Too many open files" && -z $(ls -A tmp) ]] && ok ||
            bad "hostile: ulimit -n $n" "status $status, '$err', tmp holds '$(ls -A tmp)'"
    done
fi

# A tree 20000 folders deep left in a run's folder goes, in memory that
# does not grow with its depth (a few MiB: a name and an identity a level).
if ! part deep_tree; then
    :
elif [[ -x /usr/bin/time && -z ${QUIBBET_SANITIZED:-} ]]; then
    fresh
    new_state
    WRONG_DEPTH=20000 TMPDIR=$PWD/tmp /usr/bin/time -f '%M' -o "$work/peak" "${path[quibbet_stress]}" \
        --fast "$QUIBBET_WRONG_DIR/wrong_deep" --seed 1 --cases 2 --jobs 1 >"$work/out" 2>"$work/err"
    status=$?
    peak=$(tail -n 1 "$work/peak")
    [[ $status == 0 && $peak -lt 32768 && -z $(ls -A tmp) ]] && ok ||
        bad "hostile: a tree 20000 deep" "status $status, peak $peak KiB, tmp holds '$(ls -A tmp)'"
else
    echo "skipped: hostile: a tree 20000 deep (needs /usr/bin/time, and no sanitizer)"
fi

# What no one may remove (an immutable file, a mount: as root), under
# names of a terminal's escapes: trouble in one plain line, the names'
# control bytes spelled out.
if part unremovable && [[ $(id -u) == 0 ]]; then
    for solver in leaves_immutable leaves_mount; do
        fresh
        new_state
        TMPDIR=$PWD/tmp invoke 0 timeout 300 "${path[quibbet_stress]}" --fast "$hostile/$solver" --seed 7 --cases 3 \
            --jobs 1
        raw=$(cat "$work/err")
        # The test's to remove: the file, or the mount.
        find tmp -exec chattr -i {} + 2>/dev/null
        grep " $PWD/tmp" /proc/mounts | cut -d' ' -f2 | while read -r m; do umount "$(printf '%b' "$m")"; done
        rm -rf tmp/*
        if [[ $status == 2 && $err == "quibbet_stress: cannot remove "*"\\x1b"* && $(wc -l <<<"$err") == 1 &&
            $raw != *$'\e'* && $raw != *$'\a'* ]]; then ok
        else bad "hostile: $solver" "status $status, '$(cat -v "$work/err")'"; fi
    done
fi

# A system call of its own that fails is trouble (status 2), never a
# verdict: removing the folders (every unlinkat fails) with a solver that
# writes no 7.out when t = 0, whose earlier 7.out would be compared.
if part unlinkat_fails && command -v strace >/dev/null; then
    fresh
    new_state
    ASAN_OPTIONS=$untraced_leaks TMPDIR=$PWD/tmp invoke 0 strace -f -qq -o /dev/null -b execve \
        -e inject=unlinkat:error=EIO:when=1+ \
        "${path[quibbet_stress]}" --fast "$hostile/leaves_locked" --seed 7 --cases 30 --jobs 1
    # The folder cannot go either; it is the test's to remove.
    chmod -R u+rwx tmp && rm -rf tmp/*
    [[ $status == 2 && $err == "quibbet_stress: cannot remove "*": Input/output error" && $(wc -l <<<"$err") == 1 ]] &&
        ok || bad "hostile: folders that cannot be removed" "status $status, '$err'"
fi

# The way back up from a folder emptied (its "..") that cannot be opened
# stops the removal there, with the system's reason: a tree three deep in
# a run's folder, every such open failing.
if part parent_fails; then
    if command -v strace >/dev/null; then
        fresh
        mkdir tmp
        WRONG_DEPTH=3 TMPDIR=$PWD/tmp invoke 4 inject @.. openat:error=EMFILE:when=1+ -- "${path[quibbet_stress]}" \
            --fast "$QUIBBET_WRONG_DIR/wrong_deep" --seed 1 --cases 2 --jobs 1
        # The work folder cannot go either; it is the test's to remove.
        rm -rf tmp/*
        expect "hostile: the way back up a tree cannot be opened" 2 \
            "quibbet_stress: cannot open $PWD/tmp/quibbet-stress-*/trial/*/d/d: Too many open files" ""
    else
        echo "skipped: hostile: the way back up a tree cannot be opened (needs strace)"
    fi
fi

# A file system that cannot say how much room it has (every fstatfs
# fails) refuses no run: the true result.
if part statfs_fails; then
    if command -v strace >/dev/null; then
        fresh
        mkdir tmp
        TMPDIR=$PWD/tmp invoke 3 inject fstatfs:error=EIO:when=1+ -- "${path[quibbet_stress]}" --seed 3 --cases 20
        expect "hostile: no free room known" 0 "" "quibbet_stress: no finding in 20 cases (seed 3, * s)
*"
        [[ -z $(ls -A tmp) ]] && ok || bad "hostile: no free room known, the work folder" "tmp holds '$(ls -A tmp)'"
    else
        echo "skipped: hostile: no free room known (needs strace)"
    fi
fi

# Trouble of its own, as a user meets it: status 2 and one line with the
# system's reason, nothing on standard output, nothing left.
# trouble NAME STDERR WRAPPER...: quibbet_stress, seed 3, 20 cases of the
# project's own fast solver, run under the wrapper.
trouble() {
    local name=$1 want=$2
    TMPDIR=${TMPDIR_ROW:-$PWD/tmp} invoke $(($# - 2)) "${@:3}" "${path[quibbet_stress]}" --seed 3 --cases 20 --jobs 4 \
        --save "$PWD/found" ${FAST_ROW:+--fast "$FAST_ROW"}
    if [[ $status == 2 && $err == $want && $(wc -l <<<"$err") == 1 && -z $out && -z $(ls -A "${TMPDIR_ROW:-tmp}" | grep -vx filler) &&
        ! -e found ]]; then ok
    else bad "hostile: trouble: $name" "status $status, '$err', out '${out:0:100}'"; fi
}
# descriptors N COMMAND...: COMMAND with at most N descriptors, none open
# but 0, 1 and 2 (what a parent left open, as ninja's console pool leaves
# one, would take one of the few).
descriptors() {
    (
        local fd
        for fd in /proc/$BASHPID/fd/*; do
            fd=${fd##*/}
            ((fd > 2)) && eval "exec $fd>&-" 2>/dev/null
        done
        ulimit -n "$1" && exec "${@:2}"
    )
}
if part trouble; then
    fresh
    new_state
    # (A sanitizer's own runtime needs descriptors too.)
    if [[ -z ${QUIBBET_SANITIZED:-} ]]; then
        trouble "five descriptors" "quibbet_stress: *: Too many open files" descriptors 5
    fi
    if command -v strace >/dev/null; then
        ASAN_OPTIONS=$untraced_leaks trouble "a folder that cannot be made" \
            "quibbet_stress: cannot make */trial: No space left on device" \
            strace -f -qq -o /dev/null -b execve -e inject=mkdirat:error=ENOSPC:when=1
    fi
    printf 'this is not a program\n' >not_a_program && chmod +x not_a_program
    FAST_ROW=$PWD/not_a_program trouble "a solver that cannot be run" \
        "quibbet_stress: cannot run the fast solver '$PWD/not_a_program': Exec format error (no program this system runs, and no #! line: a script needs one first, such as #!/usr/bin/env python3) (see quibbet_stress --help)"
    if other_runs "hostile: trouble: processes run out"; then
        # Processes run out: as another user (root has no such limit). (Not
        # under a sanitizer, whose runtime in the solvers needs them too.)
        fresh
        chmod 755 "$work" && chmod 777 .
        new_state
        [[ -z ${QUIBBET_SANITIZED:-} ]] &&
            trouble "processes run out" "quibbet_stress: cannot start *: Resource temporarily unavailable" \
                as_other bash -c 'ulimit -u 2 && exec "$@"' nproc
        # A full temporary folder.
        fresh
        new_state
        mkdir full
        if mount -t tmpfs -o size=64k tmpfs full 2>/dev/null; then
            head -c 60000 /dev/zero >full/filler
            TMPDIR_ROW=$PWD/full trouble "a full temporary folder" "quibbet_stress: *: No space left on device" \
                env
            rm full/filler
            umount full
        else
            echo "skipped: hostile: trouble: a full temporary folder (no tmpfs mounts here)"
        fi
    fi
fi

# A solver that cannot be watched (pidfd_open fails, as it does once this
# process has run out of descriptors) is trouble, never a run judged
# without a watch: contained or not.
if part pidfd_fails && command -v strace >/dev/null; then
    for mode in none ""; do
        fresh
        new_state
        QUIBBET_STRESS_CONTAIN=$mode ASAN_OPTIONS=$untraced_leaks trouble "a solver that cannot be watched (${mode:-contained})" \
            "quibbet_stress: cannot watch a solver: Too many open files" \
            strace -f -qq -o /dev/null -b execve -e inject=pidfd_open:error=EMFILE:when=1+
    done
fi

# Where close_range fails at every call (a kernel without it, or a seccomp
# filter that refuses it), a solver's other descriptors are closed through
# /proc/self/fd: it starts with 0, 1 and 2 alone (whatever the caller left
# open, 9 here), and the runs are judged as ever: no finding of a right
# solver, the finding of a wrong one.
if part close_range_fails && command -v strace >/dev/null; then
    closing=(strace -f -qq -o /dev/null -b execve -e inject=close_range:error=ENOSYS:when=1+)
    fresh
    new_state
    printf 'a secret\n' >secret
    ASAN_OPTIONS=$untraced_leaks TMPDIR=$PWD/tmp invoke 0 "${closing[@]}" "${path[quibbet_stress]}" \
        --fast "$hostile/notes_descriptors" --seed 7 --cases 20 9<secret
    opened=$(cat state/descriptors.* | sort | uniq -c | awk '{print $2 ":" $1}' | tr '\n' ' ')
    runs=$(find state -name 'descriptors.*' | wc -l)
    [[ $status == 0 && $out == "quibbet_stress: no finding in 20 cases (seed 7, "* && $runs -gt 20 &&
        $opened == "0:$runs 1:$runs 2:$runs 255:$runs " && -z $(leftovers) ]] && ok ||
        bad "hostile: close_range fails" "status $status, $runs runs, descriptors '$opened' ($err)"
    fresh
    new_state
    ASAN_OPTIONS=$untraced_leaks TMPDIR=$PWD/tmp invoke 0 "${closing[@]}" "${path[quibbet_stress]}" \
        --fast "$QUIBBET_WRONG_DIR/wrong_tie_break" --seed 7 --no-save
    [[ $status == 1 && $(sed -n 2p <<<"$out") == "seed 7, case 3: the count lists differ" && -z $(leftovers) ]] && ok ||
        bad "hostile: close_range fails, a wrong solver" "status $status, '$(sed -n 2p <<<"$out")' ($err)"
fi

# A reference that fails on its first run of a file, and not on the next,
# is a fault of the reference (status 2), never a finding against the
# fast solver.
if part reference_fails_once; then
    fresh
    new_state
    TMPDIR=$PWD/tmp invoke 0 "${path[quibbet_stress]}" --brute "$hostile/brute_fails_once" --fast "${path[quibbet]}" --seed 7
    if [[ $status == 2 && $err == "quibbet_stress: case "*" of seed 7: a fault of the reference: the brute-force solver failed on it, but not on a second run" &&
        -z $out && -s state/references && -z $(leftovers) ]]; then ok
    else bad "hostile: a reference that fails once" "status $status, '$err', '$(sed -n 2p <<<"$out")'"; fi
fi

# Stop signals at any moment of the search, with --jobs 4: status 128 +
# the signal, no solver left, no folder left, no new solver started, and no
# "found" line, as the solvers are right (one slow, one that never ends and
# ignores SIGTERM). Then during
# shrinking, with a solver that ignores them too: the first line only.
# ended PID: waits for it to end, however long a busy machine takes (one
# that never does, a fault, fails at the entry's TIMEOUT); its status.
ended() {
    wait "$1"
    status=$?
}
if part stops_search; then
    RANDOM=20261220
    for ((k = 0; k < 24; k++)); do
        sigs=(INT TERM HUP)
        sig=${sigs[k % 3]}
        solvers=(slow_right hangs_after_trial)
        solver=${solvers[k / 3 % 2]}
        fresh
        new_state
        TMPDIR=$PWD/tmp env --default-signal=INT "${path[quibbet_stress]}" --fast "$hostile/$solver" --timeout 100 --seed "$k" \
            --jobs 4 >"$work/out" 2>"$work/err" &
        pid=$!
        start=$(started $pid)
        # Once the search has started a solver (the trial's run is the first
        # one slow_right notes, and hangs_after_trial notes none), however
        # long that takes, a moment later (0 to 0.3 s).
        first=$([[ $solver == slow_right ]] && echo 2 || echo 1)
        while (($(wc -l <state/pids) < first)) && same $pid "$start"; do sleep 0.01; done
        sleep "$(printf '0.%03d' $((RANDOM % 300)))"
        started=$(wc -l <state/pids)
        signal "$sig" $pid "$start"
        ended $pid
        wrong=$(leftovers)
        # No new solver once the stop is known: of the four jobs, each may have
        # one running that has not noted itself yet, and one it started as the
        # signal came.
        late=$(($(wc -l <state/pids) - started))
        ((late > 8)) && wrong+=" $late solvers started after the signal"
        if [[ $status == $((128 + $(kill -l "$sig"))) && -z $wrong && ! -s $work/out ]]; then ok
        else bad "hostile: SIG$sig during the search ($solver, run $k)" "status $status, $wrong, '$(head -c 200 "$work/out")'"; fi
    done
fi
if part stops_shrinking; then
    for sig in INT TERM HUP; do
        fresh
        new_state
        rm -f "$work/out"  # so that the wait below is for this run's first line
        TMPDIR=$PWD/tmp env --default-signal=INT "${path[quibbet_stress]}" --fast "$hostile/slow_wrong" --seed 7 --jobs 2 \
            >"$work/out" 2>"$work/err" &
        pid=$!
        start=$(started $pid)
        while [[ ! -s $work/out ]] && same $pid "$start"; do sleep 0.01; done
        sleep "$(printf '0.%03d' $((RANDOM % 300)))"
        signal "$sig" $pid "$start"
        ended $pid
        wrong=$(leftovers)
        if [[ $status == $((128 + $(kill -l "$sig"))) && -z $wrong && $(cat "$work/out") == "found at case 3: "* &&
            $(wc -l <"$work/out") == 1 ]]; then ok
        else bad "hostile: SIG$sig while shrinking" "status $status, $wrong, '$(head -c 200 "$work/out")'"; fi
    done
fi

# As an ordinary user with umask 000, in a shared sticky temporary folder
# where another user keeps planting links to a folder of its own (the
# names an earlier version used, and any it sees): no link is followed,
# nothing of the other user's changes, and the result is the true one.
if part shared_tmp && other_runs "hostile: a shared sticky temporary folder under attack"; then
    fresh
    chmod 755 "$work" && chmod 777 .
    mkdir -m 1777 shared
    mkdir -m 755 theirs && printf 'theirs\n' >theirs/file && chown -R 4242:4242 theirs
    theirs_before=$(cd theirs && snapshot)
    setpriv --reuid=4242 --regid=4242 --clear-groups -- bash -c '
        while [[ ! -e stop ]]; do
            for name in job0 job1 quibbet-stress-0 fast brute; do ln -sfn "$PWD/theirs" "shared/$name" 2>/dev/null; done
            for d in shared/quibbet-stress-*/; do
                [[ -L ${d%/} ]] || ln -sfn "$PWD/theirs" "$d/job0" 2>/dev/null
            done
        done' &
    racer=$!
    TMPDIR=$PWD/shared invoke 0 as_other bash -c 'umask 000 && exec "$@"' umask "${path[quibbet_stress]}" \
        --fast "${path[quibbet]}" --seed 5 --cases 200 --jobs 4 --save "$PWD/found"
    touch stop
    wait $racer
    left=$(find shared -mindepth 1 -user 65534 | head -3)
    if [[ $status == 0 && $out == "quibbet_stress: no finding in 200 cases (seed 5, "* && -z $left &&
        $(cd theirs && snapshot) == "$theirs_before" ]]; then ok
    else bad "hostile: a shared sticky temporary folder under attack" "status $status ($err), left '$left'"; fi
fi

finish stress_hostile
