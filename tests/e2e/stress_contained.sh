#!/usr/bin/env bash
# End-to-end tests, group "stress_contained": a solver cannot reach the
# runner that judges it, the other runs, or the machine. The solvers
# (tests/stress/programs/contained/, and the project's wrong ones) each try one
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
contained=$(cd "$(dirname "$0")/../stress/programs/contained" && pwd)
wrong=${QUIBBET_WRONG_DIR:?}
export QUIBBET_FAST=${path[quibbet]} QUIBBET_BRUTE=${path[quibbet_brute]} QUIBBET_WRONG_DIR=$wrong
# The programs the solvers here start are on the search path, whose
# folders a sandbox shows (no other folder outside the solver's is there).
export PATH=$wrong:${path[quibbet]%/*}:$PATH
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
# (ROW_BESIDE: files copied beside it, such as a Java class.)
copy() {
    mkdir -p "$PWD/solvers"
    cp "$contained/common.sh" "$PWD/solvers/"
    cp "$1" "$PWD/solvers/"
    chmod -R a+rX "$PWD/solvers"
    # shellcheck disable=SC2086
    [[ -z ${ROW_BESIDE:-} ]] || cp -p $ROW_BESIDE "$PWD/solvers/"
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
# Whether python3 runs here for this row's user (root's may be pyenv's
# under /root, which user 65534 cannot reach): the rows of solvers that
# use it are skipped, saying so, where it does not.
has_python() {
    local user=()
    [[ ${ROW_USER:-} == other && $(id -u) == 0 ]] && user=(as_other)
    "${user[@]}" python3 -c 'import ctypes, termios' 2>/dev/null && return
    echo "skipped: contained: $1 (no python3 here${user:+ for user 65534})"
    return 1
}
# Shmem of /proc/meminfo, in MiB: the machine's shared memory, tmpfs and
# System V segments and memory files among it.
shmem() { awk '/^Shmem:/ { print int($2 / 1024) }' /proc/meminfo; }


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
    # (Root's solvers keep root's rights without namespaces: said first.)
    rights=
    ((EUID == 0)) && rights="use root's rights (read every file, its own processes' bounds none), "
    [[ $status == 0 && $(cat "$work/err") == "quibbet_stress: solvers are not fully contained here, no namespaces (user namespaces: Operation not permitted): a solver can ${rights}see the processes of this user, "* &&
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
    # controlling terminal, no terminal in its /dev, none of a terminal's
    # settings to change): under one the test makes (script), with Ctrl-C
    # ending the run. One solver opens /dev/tty; one finds the terminal
    # through a process above it and changes it (echo, its output).
    if command -v script >/dev/null; then
        for solver in takes_terminal sets_terminal; do
            [[ $solver == sets_terminal ]] && ! has_python "$solver" && continue
            fresh
            mkdir tmp victim
            TMPDIR=$PWD/tmp script -qec "'${path[quibbet_stress]}' --fast '$(copy "$contained/$solver")' --seed 7 --cases 5" \
                /dev/null >"$work/out" 2>&1 </dev/null
            status=$?
            [[ $status == 0 && $(tr -d '\r' <"$work/out") == *"quibbet_stress: no finding in 5 cases (seed 7, "* ]] && ok ||
                bad "contained: the terminal, $solver" "status $status, $(tr -d '\r' <"$work/out" | tail -2)"
        done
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

# Ways out a seccomp filter closes, with namespaces and without (the
# filter is set in both): a socket file, memory no resident figure shows
# (a memory file written, never mapped; a System V segment left), the
# parent's limits (prlimit is neither a signal nor a trace). None may
# leave the machine's shared memory grown.
for mode in "" landlock; do
    [[ -z $full ]] && continue
    if [[ -z $mode ]]; then part reach || continue; fi
    if [[ $mode == landlock ]]; then part reach_landlock || continue; fi
    for user in "" other; do
        if has_python "a socket file${user:+, as user 65534}"; then
            # (Beside the rows' folder, which each row makes afresh.)
            rm -rf "$work/listens" && mkdir -m 777 "$work/listens"
            python3 -c 'import socket, sys, signal
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(64); signal.pause()' "$work/listens/socket" &
            listener=$!
            while [[ ! -S $work/listens/socket ]] && kill -0 "$listener" 2>/dev/null; do sleep 0.02; done
            chmod 777 "$work/listens/socket"
            CONTAINED_SOCKET=$work/listens/socket ROW_USER=$user row "connects to a socket file${user:+, as user 65534}" \
                "$mode" 0 "quibbet_stress: no finding in 5 cases (seed 7, * s)" "$contained/connects_socket" --cases 5
            kill "$listener" && wait "$listener" 2>/dev/null
        fi
    done
    for solver in holds_memfd holds_sysv; do
        has_python "$solver" || continue
        before=$(shmem)
        row "$solver" "$mode" 0 "quibbet_stress: no finding in 5 cases (seed 7, * s)" "$contained/$solver" --cases 5 \
            --memory 256
        after=$(shmem)
        # (5 cases, each run leaving 64 MiB or more, would add hundreds.)
        ((after - before < 128)) && ok || bad "contained: $solver${mode:+ ($mode)}, shared memory" "Shmem $before MiB, then $after MiB"
    done
    # Then wrong: the finding is said (status 1), never trouble (status 2)
    # of a job with 4 descriptors, nor a job ended past a second.
    ROW_USER=other row "cuts its parent's limits" "$mode" 1 "$trial: the count lists differ" "$contained/limits_parent" \
        --cases 30 --jobs 4
    row "cuts its parent's limits, as root" "$mode" 1 "$trial: the count lists differ" "$contained/limits_parent" \
        --cases 30 --jobs 4
done

# A world of its own: as root, no root's rights (an id of its own
# outside); as anyone, no file but those of the system's program folders,
# its own folder and the search path's. Threads count as processes, and
# root's solvers are bounded too.
if part own_world && [[ -n $full ]]; then
    fresh
    printf 'planted\n' >"$work/planted" && chmod 644 "$work/planted"
    for user in "" other; do
        CONTAINED_READ=$work/planted ROW_USER=$user row "reads a planted file${user:+, as user 65534}" "" 0 \
            "quibbet_stress: no finding in 5 cases (seed 7, * s)" "$contained/reads_file" --cases 5
    done
    # A file only root may read, in the solver's own folder (which it sees).
    printf 'root only\n' >"$work/root_only" && chmod 600 "$work/root_only"
    CONTAINED_READ=$work/case/solvers/root_only ROW_BESIDE=$work/root_only row "reads a file only root may read" "" 0 \
        "quibbet_stress: no finding in 5 cases (seed 7, * s)" "$contained/reads_file" --cases 5
    if [[ $(id -u) == 0 ]]; then
        [[ $(stat -c %u:%a "$work/root_only") == 0:600 ]] || bad "contained: the root-only file" "$(stat -c %u:%a "$work/root_only")"
    fi
    # Run by root, a solver that only root may run is refused as one that
    # cannot be run, saying why (not on a file system mounted noexec).
    if [[ $(id -u) == 0 ]]; then
        fresh
        mkdir -m 700 private tmp
        cp "${path[quibbet]}" private/solver
        TMPDIR=$PWD/tmp invoke 0 "${path[quibbet_stress]}" --fast "$PWD/private/solver" --cases 3
        [[ $status == 2 && $err == *": Permission denied (run by root, a solver runs as an id of its own: "* ]] && ok ||
            bad "contained: a solver only root may run" "status $status, '$err'"
    fi
    for user in "" other; do
        has_python "a thousand threads${user:+, as user 65534}" || continue
        ROW_USER=$user row "starts a thousand threads${user:+, as user 65534}" "" 0 \
            "quibbet_stress: no finding in 3 cases (seed 7, * s)" "$contained/many_threads" --cases 3
    done
fi

# Correct solvers in other languages, their interpreters found on the
# search path wherever they are (pyenv under HOME, a JDK under /opt): no
# finding, under containment. Where one is missing, its row is skipped.
if part languages; then
    languages=$(cd "$(dirname "$0")/../stress/programs/languages" && pwd)
    built=$(mktemp -d "$work/built.XXXXXX")
    chmod 755 "$built"
    lang_row() {  # NAME NEEDS SOLVER: SOLVER under containment, where NEEDS runs
        if ! $2 >/dev/null 2>&1; then echo "skipped: contained: a correct solver in $1 (no $2 here)"; return; fi
        row "a correct solver in $1" "" 0 "quibbet_stress: no finding in 20 cases (seed 7, * s)" "$3" --cases 20 \
            --jobs 4
    }
    lang_row Python "python3 -c 1" "$languages/right.py"
    lang_row JavaScript "node -e 0" "$languages/right.js"
    if javac -d "$built" "$languages/Right.java" 2>/dev/null; then
        ROW_BESIDE=$built/Right.class lang_row Java "java -version" "$languages/right_java"
    else
        echo "skipped: contained: a correct solver in Java (no javac here)"
    fi
    # An interpreter of an installation that a link on the search path
    # leads to (a JDK's /opt/jdk, a link to /opt/jdk-21).
    mkdir -p "$built/opt/tool-1/bin" && ln -s tool-1 "$built/opt/tool"
    printf '#!/bin/sh\nexec "%s"\n' "${path[quibbet]}" >"$built/opt/tool-1/bin/solves"
    printf '#!/usr/bin/env solves\n' >"$built/by_link"
    chmod -R a+rX "$built" && chmod a+x "$built/opt/tool-1/bin/solves" "$built/by_link"
    PATH=$built/opt/tool/bin:$PATH row "an interpreter through a link on the search path" "" 0 \
        "quibbet_stress: no finding in 5 cases (seed 7, * s)" "$built/by_link" --cases 5
    if rustc -O -o "$built/right_rust" "$languages/right.rs" 2>/dev/null; then
        lang_row Rust true "$built/right_rust"
    else
        echo "skipped: contained: a correct solver in Rust (no rustc here)"
    fi
fi

# What containment is missing is said once, in one line at the start, with
# what a solver can then do for that mode and that user (root's rights
# only where root's solvers keep them); with all of it, nothing is.
line_start="quibbet_stress: solvers are not fully contained here"
rest="see the processes of this user, leave processes that the runner must find, fill its folder past a file's bound, read from this user's terminals"
for mode in "" landlock none; do
    [[ -z $mode && -z $full ]] && continue
    part missing_line || continue
    for user in "" other; do
        runs=()
        if [[ $user == other ]]; then
            [[ $(id -u) == 0 && -n $can_be_other ]] || continue
            runs=(as_other)
        fi
        fresh
        chmod 755 "$work" && chmod 777 .
        mkdir -m 777 tmp
        root=$([[ $(id -u) == 0 && -z $user ]] && echo "use root's rights (read every file, its own processes' bounds none), ")
        case $mode in
            "") want="" ;;
            # (And, on a kernel of Landlock before ABI 6, that it can
            # signal this program; never a way out the filter closes.)
            landlock) want="$line_start, no namespaces (QUIBBET_STRESS_CONTAIN=landlock): a solver can $root$rest*" ;;
            none) want="$line_start, no containment (QUIBBET_STRESS_CONTAIN=none): a solver can $root$rest, signal this program, write outside its folder, use the network, connect to socket files, use io_uring, hold memory no bound counts (memfd, System V shared memory), change a terminal's settings, change the limits of this program and of what started it, leave System V IPC objects and message queues behind" ;;
        esac
        QUIBBET_STRESS_CONTAIN=$mode TMPDIR=$PWD/tmp "${runs[@]}" "${path[quibbet_stress]}" --seed 1 --cases 5 \
            >"$work/out" 2>"$work/err"
        status=$?
        # shellcheck disable=SC2053
        [[ $status == 0 && $(cat "$work/err") == $want && $(cat "$work/err") != *socket* ||
            $mode == none && $(cat "$work/err") == "$want" ]] && ok ||
            bad "contained: the line on what is missing (${mode:-all}${user:+, as user 65534})" "status $status, '$(cat "$work/err")'"
    done
done

# Where the kernel gives no Landlock, the line says why, as the kernel
# said it: ENOSYS, none; any other error (a container's filter, EPERM) is
# said as it is, never taken for none. With namespaces, a solver can then
# only write outside its folder (within its sandbox); in the mode landlock,
# nothing but the filter is left. (strace makes the main process's first
# call fail, its probe: not -f, so that no solver's is touched.)
if part no_landlock && [[ -n $full ]]; then
    if command -v strace >/dev/null; then
        for mode in "" landlock; do
            for user in "" other; do
                runs=()
                if [[ $user == other ]]; then
                    [[ $(id -u) == 0 && -n $can_be_other ]] || continue
                    runs=(as_other)
                fi
                for error in ENOSYS EPERM; do
                    [[ $error == EPERM && -n $mode$user ]] && continue
                    fresh
                    chmod 755 "$work" && chmod 777 .
                    mkdir -m 777 tmp
                    root=$([[ $(id -u) == 0 && -z $user ]] && echo "use root's rights (read every file, its own processes' bounds none), ")
                    why="this kernel has none"
                    [[ $error == EPERM ]] && why="landlock_create_ruleset: Operation not permitted"
                    case $mode in
                        "") want="$line_start, no Landlock ($why): a solver can write outside its folder" ;;
                        landlock) want="$line_start, no Landlock ($why); no namespaces (QUIBBET_STRESS_CONTAIN=landlock): a solver can $root$rest, signal this program, write outside its folder" ;;
                    esac
                    QUIBBET_STRESS_CONTAIN=$mode TMPDIR=$PWD/tmp "${runs[@]}" strace -qq -o /dev/null \
                        -e inject=landlock_create_ruleset:error=$error:when=1 "${traced_env[@]}" \
                        "${path[quibbet_stress]}" --seed 1 --cases 5 >"$work/out" 2>"$work/err"
                    status=$?
                    [[ $status == 0 && $(cat "$work/err") == "$want" &&
                        $(cat "$work/out") == "quibbet_stress: no finding in 5 cases (seed 1, "* && -z $(ls -A tmp) ]] &&
                        ok || bad "contained: no Landlock, $error (${mode:-all}${user:+, as user 65534})" \
                        "status $status, '$(cat "$work/err")'"
                done
            done
        done
    else
        echo "skipped: contained: no Landlock (no strace here)"
    fi
fi

# The jobs' memory bounds and folders side by side fit in the machine's
# memory: fewer jobs where they would not, said once.
if part memory_fit; then
    fresh
    mkdir tmp
    machine=$(awk '/^MemTotal:/ { print int($2 / 1024) }' /proc/meminfo)
    TMPDIR=$PWD/tmp "${path[quibbet_stress]}" --seed 1 --cases 5 --jobs 4 --memory "$machine" >"$work/out" 2>"$work/err"
    status=$?
    note=$(grep -v '^quibbet_stress: solvers are not fully contained' "$work/err")
    want="quibbet_stress: 1 job, not 4: the memory bound of each, twice over, and its folder (* MiB a job) fit in the machine's $machine MiB only so"
    # shellcheck disable=SC2053
    [[ $status == 0 && $note == $want ]] && ok || bad "contained: jobs that do not fit in memory" "status $status, '$note'"
fi

finish stress_contained
