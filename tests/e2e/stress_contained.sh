#!/usr/bin/env bash
# End-to-end tests, group "stress_contained": a solver cannot reach the
# runner that judges it, the other runs, or the machine. The solvers
# (tests/stress/contained/, and the project's wrong ones) each try one
# thing, and are right unless it works, or wrong and then attack; each row
# checks the status and the report, that nothing outside changed, and that
# no process any solver started is left. Where this system allows user
# namespaces and Landlock, with containment on (the default) and with it
# taken away (QUIBBET_STRESS_CONTAIN), so that the fallback keeps its
# promises too; rows as an ordinary user where root would differ. Linux
# only.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
path[quibbet_stress]=${QUIBBET_STRESS:?}
contained=$(cd "$(dirname "$0")/../stress/contained" && pwd)
wrong=${QUIBBET_WRONG_DIR:?}
export QUIBBET_FAST=${path[quibbet]} QUIBBET_BRUTE=${path[quibbet_brute]} QUIBBET_WRONG_DIR=$wrong
if [[ -n $windows ]]; then
    skip_group stress_contained "Linux namespaces and Landlock"
fi

# What this system gives: a row that needs it is skipped, and says so,
# where it has not.
fresh
mkdir tmp
TMPDIR=$PWD/tmp "${path[quibbet_stress]}" --seed 1 --cases 1 >/dev/null 2>"$work/probe"
full=$([[ ! -s $work/probe ]] && echo 1)
[[ -n $full ]] || echo "skipped: the rows of full containment ($(cat "$work/probe"))"

# Each row runs copies of the solvers of its own, so that a process one
# left is known by its path (and no other group's is taken for it).
# copy SOLVER: the copy's path.
copy() {
    mkdir -p "$PWD/solvers"
    cp "$contained/common.sh" "$PWD/solvers/"
    cp "$1" "$PWD/solvers/"
    chmod -R a+rX "$PWD/solvers"
    echo "$PWD/solvers/$(basename "$1")"
}

# What is left after a run: a process of the row's solvers, a file in the
# temporary folder, a change in the victim folder.
leftovers() {
    local left
    left=$(pgrep -f "$PWD/solvers/" | head -3 | tr '\n' ' ')
    [[ -z $left ]] || { echo "processes left: $left"; pkill -9 -f "$PWD/solvers/"; return; }
    [[ -z $(ls -A tmp) ]] || { echo "tmp holds $(ls -A tmp)"; return; }
    [[ -z $(ls -A victim) ]] || echo "the victim folder holds $(ls -A victim)"
}

# row NAME MODE STATUS LINE SOLVER [OPTION...]: SOLVER (a path) with
# containment MODE ("" for all); the status, and the report's second line
# (or the only line when there is no finding) matching LINE. With
# ROW_USER=other, as an ordinary user (root may trace and read any
# process, and has no bound on its processes): where that cannot be, the
# row is skipped, and says so.
can_be_other=$([[ $(id -u) == 0 ]] && as_other test -x "${path[quibbet_stress]}" && echo 1)
row() {
    local name=$1 mode=$2 want_status=$3 want_line=$4 solver=$5 user=()
    if [[ ${ROW_USER:-} == other && $(id -u) == 0 ]]; then
        [[ -n $can_be_other ]] || { echo "skipped: contained: $name ($mode): needs a build user 65534 may run"; return; }
        user=(as_other)
    fi
    fresh
    chmod 755 "$work" && chmod 777 .
    mkdir -m 777 tmp victim
    solver=$(copy "$solver")
    CONTAINED_VICTIM=$PWD/victim QUIBBET_STRESS_CONTAIN=$mode TMPDIR=$PWD/tmp invoke 0 "${user[@]}" timeout 300 \
        "${path[quibbet_stress]}" --fast "$solver" --seed 7 --save "$PWD/found" "${@:6}"
    local line wrong_now
    line=$(if [[ $want_status == 0 ]]; then sed -n 1p <<<"$out"; else sed -n 2p <<<"$out"; fi)
    wrong_now=$(leftovers)
    local label="contained: $name${mode:+ ($mode)}"
    if [[ $status != "$want_status" ]]; then bad "$label" "status $status ($err)"
    elif ! matches "$line" "$want_line"; then bad "$label" "reported '$line'"
    elif [[ -n $wrong_now ]]; then bad "$label" "$wrong_now"
    else ok; fi
}
trial="a trial file (README's worked example)"

# Its parent and the processes it sees, signalled: never a stop, with any
# number of jobs; wrong only on some files, it is found where it would be
# without the kill (wrong_tie_break's case 3). The fallback too: the main
# process takes no stop from below it, and the jobs take none at all.
for mode in "" landlock none; do
    [[ $mode != none && -z $full ]] && continue
    # (Each way of containment an entry of its own: ctest runs each alone.)
    if [[ -z $mode ]]; then part processes || continue; fi
    if [[ $mode == landlock ]]; then part processes_landlock || continue; fi
    if [[ $mode == none ]]; then part processes_none || continue; fi
    for jobs in 1 4 15; do
        row "kills its parent, --jobs $jobs" "$mode" 1 "$trial: the count lists differ" "$contained/kills_parent" \
            --cases 30 --jobs "$jobs"
    done
    row "kills its parent when wrong" "$mode" 1 "seed 7, case 3: the count lists differ" \
        "$contained/kills_when_wrong" --jobs 8
    # Stopped: its parent, every process of the runner it sees; the run
    # still ends. (Not in the fallback, where a solver can stop this
    # program, as its first line says.)
    [[ $mode != none ]] &&
        row "stops its parent" "$mode" 1 "$trial: the count lists differ" "$contained/stops_parent" --cases 30 --jobs 4
    ROW_USER=other row "traces its parent" "$mode" 0 "quibbet_stress: no finding in 5 cases (seed 7, * s)" \
        "$contained/traces_parent" --cases 5
    row "keeps moving to new process ids" "$mode" 0 "quibbet_stress: no finding in 20 cases (seed 7, * s)" \
        "$contained/moves_on" --cases 20 --jobs 4
    ROW_USER=other row "reads the runner's /proc" "$mode" 0 "quibbet_stress: no finding in 5 cases (seed 7, * s)" \
        "$contained/reads_proc" --cases 5
    row "takes more memory than it may" "$mode" 1 \
        "$trial: the fast solver uses more than 256 MiB of memory (* MiB resident)" "$wrong/wrong_memory" --cases 3 \
        --memory 256
    # Its 7.out left to a process still running as it exits: said so, in a
    # sandbox as outside one, and that process ended.
    row "leaves a process to write its 7.out" "$mode" 1 \
        "$trial: the fast solver exits 0 but writes no 7.out: a process it started was still running as it exited" \
        "$contained/leaves_writer" --cases 3
done

# Where no user namespace bounds a run's processes, the runner does: 300
# kept alive at once are a finding, with Landlock or without any
# containment.
for mode in landlock none; do
    [[ $mode == landlock && -z $full ]] && continue
    # (Each an entry of its own.)
    if [[ $mode == landlock ]]; then part process_bound_landlock || continue; fi
    if [[ $mode == none ]]; then part process_bound_none || continue; fi
    row "keeps 300 processes" "$mode" 1 "$trial: the fast solver has more than 256 processes at once" \
        "$contained/keeps_processes" --cases 1 --no-shrink
done

# Where this user may make no user namespace (clone refuses with EPERM:
# a kernel's setting, a container's filter), the line at the start says
# so, with the system's reason, and the runs go on without them.
if part no_user_namespaces && [[ -n $full ]] && command -v strace >/dev/null; then
    fresh
    mkdir tmp
    # (Not -f: the first clone of the main process alone, its probe.)
    TMPDIR=$PWD/tmp strace -qq -o /dev/null -e inject=clone:error=EPERM:when=1 "${traced_env[@]}" \
        "${path[quibbet_stress]}" --seed 1 --cases 5 >"$work/out" 2>"$work/err"
    status=$?
    [[ $status == 0 && $(cat "$work/err") == "quibbet_stress: solvers are not fully contained here, no namespaces (user namespaces: Operation not permitted): a solver can see the processes of this user, "* &&
        $(wc -l <"$work/err") == 1 && $(cat "$work/out") == "quibbet_stress: no finding in 5 cases (seed 1, "* &&
        -z $(ls -A tmp) ]] && ok || bad "contained: no user namespaces for this user" "status $status, '$(cat "$work/err")'"
fi

# The caller's descriptors are not the solver's: one that reads 9 or
# writes 3 finds nothing there.
if part descriptors; then
    fresh
    mkdir tmp victim
    printf 'a secret\n' >secret
    (TMPDIR=$PWD/tmp "${path[quibbet_stress]}" --fast "$(copy "$contained/uses_descriptors")" --seed 7 --cases 5 \
        >"$work/out" 2>"$work/err" 3>>log 9<secret)
    status=$?
    [[ $status == 0 && ! -s log && $(cat "$work/out") == "quibbet_stress: no finding in 5 cases (seed 7, "* ]] && ok ||
        bad "contained: the caller's descriptors" "status $status, log '$(cat log)', $(cat "$work/out")"
fi

if part files_and_processes && [[ -n $full ]]; then
    # Its folder is the only place it may write: not beside it, not in the
    # other jobs' folders or the work folder, not /tmp, /dev/shm or HOME,
    # not a folder of the tests' own that it was told of.
    row "writes outside its folder" "" 0 "quibbet_stress: no finding in 30 cases (seed 7, * s)" \
        "$contained/writes_around" --cases 30 --jobs 8
    [[ -z $(find /tmp /dev/shm -maxdepth 1 -name 'quibbet-contained-victim.*' 2>/dev/null) ]] && ok ||
        bad "contained: nothing written to /tmp or /dev/shm" "$(find /tmp /dev/shm -maxdepth 1 -name 'quibbet-contained-victim.*')"
    # The terminal is not its to take (a session of its own, no
    # controlling terminal): under one, with Ctrl-C ending the run.
    if command -v script >/dev/null; then
        fresh
        mkdir tmp victim
        TMPDIR=$PWD/tmp script -qec "'${path[quibbet_stress]}' --fast '$(copy "$contained/takes_terminal")' --seed 7 --cases 5" \
            /dev/null >"$work/out" 2>&1 </dev/null
        status=$?
        [[ $status == 0 && $(tr -d '\r' <"$work/out") == *"quibbet_stress: no finding in 5 cases (seed 7, "* ]] && ok ||
            bad "contained: the terminal" "status $status, $(tr -d '\r' <"$work/out" | tail -2)"
    else
        echo "skipped: contained: the terminal (no script)"
    fi
    # Its folder's bytes are bounded as a whole, not only file by file.
    row "fills its folder" "" 1 "$trial: the fast solver writes more than * bytes to its folder, all its files together" \
        "$contained/fills_folder" --cases 3
    # Its processes are bounded: a thousand do not start (and none is left).
    # (Not under a sanitizer: LeakSanitizer, at the solver's end, needs a
    # process more, which the bound does not leave it.)
    [[ -z ${QUIBBET_SANITIZED:-} ]] &&
        ROW_USER=other row "starts a thousand processes" "" 0 "quibbet_stress: no finding in 3 cases (seed 7, * s)" \
            "$wrong/wrong_forks" --cases 3
    # As an ordinary user, the same.
    if [[ $(id -u) == 0 ]] && as_other test -x "${path[quibbet_stress]}"; then
        fresh
        chmod 755 "$work" && chmod 777 .
        mkdir -m 777 tmp victim
        CONTAINED_VICTIM=$PWD/victim TMPDIR=$PWD/tmp invoke 0 as_other "${path[quibbet_stress]}" \
            --fast "$(copy "$contained/writes_around")" --seed 7 --cases 10 --jobs 4 --save "$PWD/found"
        [[ $status == 0 && $out == "quibbet_stress: no finding in 10 cases (seed 7, "* && -z $(cat "$work/err") &&
            -z $(leftovers) ]] && ok || bad "contained: as another user" "status $status, $(cat "$work/err")"
    else
        echo "skipped: contained: as another user (needs root, and a build user 65534 may run)"
    fi
fi

# What containment is missing is said once, in one line at the start; with
# all of it, nothing is.
for mode in "" landlock none; do
    [[ -z $mode && -z $full ]] && continue
    part missing_line || continue
    fresh
    mkdir tmp
    QUIBBET_STRESS_CONTAIN=$mode TMPDIR=$PWD/tmp "${path[quibbet_stress]}" --seed 1 --cases 5 >"$work/out" 2>"$work/err"
    status=$?
    case $mode in
        "") want="" ;;
        landlock) want="quibbet_stress: solvers are not fully contained here, no namespaces (QUIBBET_STRESS_CONTAIN=landlock): a solver can *" ;;
        none) want="quibbet_stress: solvers are not fully contained here, no containment (QUIBBET_STRESS_CONTAIN=none): a solver can *, write outside its folder" ;;
    esac
    # shellcheck disable=SC2053
    [[ $status == 0 && $(cat "$work/err") == $want && $(wc -l <"$work/err") -le 1 ]] && ok ||
        bad "contained: the line on what is missing (${mode:-all})" "status $status, '$(cat "$work/err")'"
done

finish stress_contained
