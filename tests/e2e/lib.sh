# The end-to-end tests' library, sourced by each group script: the built
# programs as processes, each case in a fresh temporary folder.
#
# The programs' paths come from QUIBBET_FAST, QUIBBET_BRUTE and QUIBBET_GEN
# (CMake passes each target's file). QUIBBET_RUNNER, when set, prefixes
# every program (e.g. valgrind, wine). QUIBBET_PLATFORM=windows skips the
# cases that need what only Linux has (devices, named pipes, permissions,
# resource limits, signals, links, system call tracing), each by name, and
# expects text-mode line ends (CR LF) in the generator's file.
# QUIBBET_GEN_LIST, when set, is the fast solver's count list for the
# generator's file on this platform.
set -u
windows=$([[ ${QUIBBET_PLATFORM:-} == windows ]] && echo 1)
declare -A path=([quibbet]="${QUIBBET_FAST:?}" [quibbet_brute]="${QUIBBET_BRUTE:?}" [quibbet_gen]="${QUIBBET_GEN:?}")
for p in "${!path[@]}"; do [[ ${path[$p]} == /* ]] || path[$p]=$PWD/${path[$p]}; done  # the cases run elsewhere
failures=0
passes=0
work=$(mktemp -d)
trap 'cd /; chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT

fresh() {  # a new empty case folder, made current
    cd "$work" || exit 2
    [[ -d $work/case ]] && chmod -R u+rwx "$work/case"
    rm -rf "$work/case"
    mkdir "$work/case"
    cd "$work/case" || exit 2
}

# run PROGRAM [WRAPPER...]: runs it here with no arguments; sets status,
# out (its standard output) and err. WRAPPER's words, when given, go before
# it. run_args PROGRAM [ARG...]: the same with arguments and no wrapper.
run() { local program=$1; shift; invoke $# "$@" "${path[$program]}"; }
run_args() { local program=$1; shift; invoke 0 "${path[$program]}" "$@"; }
invoke() {  # N WRAPPER... COMMAND...: the first N words are the wrapper
    local wrap=("${@:2:$1}")
    shift $(($1 + 1))
    # shellcheck disable=SC2086
    "${wrap[@]}" ${QUIBBET_RUNNER:-} "$@" >"$work/out" 2>"$work/err" </dev/null
    status=$?
    out=$(cat "$work/out"; printf x)
    out=${out%x}
    [[ -n $windows ]] && out=${out//$'\r'/}  # a Windows program ends its lines with CR LF
    # (Less quibbet_stress's line on what of containment this system
    # lacks, which its own rows check in $work/err.)
    # (and, under wine, the host loader's own words at wine's exit, now
    # and then: no program's)
    err=$(tr -d '\r' <"$work/err" | grep -v '^quibbet_stress: solvers are not fully contained here' |
        { if [[ -n $windows ]]; then grep -v '^Inconsistency detected by ld.so: '; else cat; fi; })
}

ok() { passes=$((passes + 1)); }
bad() { failures=$((failures + 1)); printf 'FAIL %s: %s\n' "$1" "$2"; }

# matches TEXT WANT: TEXT is WANT, where a '*' in WANT stands for any text
# (the system's reason where platforms word it differently, a long list).
matches() {
    if [[ $2 == *'*'* ]]; then
        # shellcheck disable=SC2053
        [[ $1 == $2 ]]
    else
        [[ $1 == "$2" ]]
    fi
}

# expect NAME STATUS STDERR STDOUT: checks the last run.
expect() {
    local name=$1 want_status=$2 want_err=$3 want_out=$4
    if [[ $status != "$want_status" ]]; then bad "$name" "status $status, expected $want_status ($err)"; return 1; fi
    matches "$err" "$want_err" || { bad "$name" "stderr '$err', expected '$want_err'"; return 1; }
    matches "$out" "$want_out" || { bad "$name" "stdout '${out:0:200}', expected '$want_out'"; return 1; }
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

# Everything in the case folder: names, kinds, modes, owners, sizes, link
# targets and the bytes of every regular file.
snapshot() {
    find . -printf '%p %y %m %U:%G %s %l\n' | sort
    find . -type f -exec md5sum {} + | sort
}

# Wrappers: each runs the rest of its words as a command.
# A file-size limit in bytes. The programs ignore SIGXFSZ themselves; under
# wine the signal reaches wine, so there the shell ignores it for it.
fsize() {
    if [[ -n $windows ]]; then (trap '' XFSZ && exec prlimit --fsize="$1" -- "${@:2}")
    else prlimit --fsize="$1" -- "${@:2}"; fi
}
stack() { (ulimit -s "$1" && exec "${@:2}"); }  # a stack limit in KiB
memory() { (ulimit -v "$1" && exec "${@:2}"); }  # an address-space limit in KiB
mask() { (umask "$1" && exec "${@:2}"); }
to_full() { "$@" >/dev/full; }
# A reader that takes three bytes and goes; SIGPIPE as the caller gives it.
closed_pipe() { env --default-signal=PIPE "$@" | head -c 3 >/dev/null; return "${PIPESTATUS[0]}"; }
closed_pipe_ignored() { env --ignore-signal=PIPE "$@" | head -c 3 >/dev/null; return "${PIPESTATUS[0]}"; }
# Another user than root, where the tests run as root (who ignores
# permissions); as is otherwise.
other_user=()
[[ $(id -u) == 0 ]] && other_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
as_other() { "${other_user[@]}" "$@"; }
# A process is named by its id and its start time (clock ticks after
# boot, field 22 of /proc/PID/stat): an id alone is taken again by a later
# process once its own has ended, and is reaped (pid_max may be 32768).
# started PID: that start time; nothing, status 1, where no such process is.
started() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }  # (its name, in parentheses, may hold spaces)
    read -r -a stat <<<"$stat"
    echo "${stat[19]}"
}
# same PID START: the process PID is still the one that started at START.
same() { [[ -n $2 && $(started "$1") == "$2" ]]; }
# signal SIG PID START: SIG to that process, unless it has ended.
signal() { same "$2" "$3" && kill -"$1" "$2" 2>/dev/null; }
# has_open PID FILE: whether the process PID has FILE (a full path) open.
has_open() {
    local fd
    for fd in /proc/"$1"/fd/*; do [[ $(readlink "$fd" 2>/dev/null) == "$2" ]] && return 0; done
    return 1
}
# Ctrl-C once the program has 7.in open, a named pipe whose writer holds it
# open with part of a file, so that it then waits there (a background job
# would otherwise ignore SIGINT): however slow its start, and only to the
# program itself.
interrupted() {
    env --default-signal=INT "$@" &
    local pid=$! start
    start=$(started "$pid")
    while same "$pid" "$start" && ! has_open "$pid" "$PWD/7.in"; do sleep 0.02; done
    signal INT "$pid" "$start"
    wait "$pid"
}
# What goes between strace and the program: LeakSanitizer, where the build
# has it, cannot work under a tracer. (CMake sets QUIBBET_SANITIZED for
# sanitized builds; elsewhere nothing goes between, so that the calls
# traced are the program's alone.)
traced_env=()
[[ -n ${QUIBBET_SANITIZED:-} ]] && traced_env=(env "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0")
# System calls failed on purpose: inject RULE... -- COMMAND. Each RULE is
# strace's SYSCALL:error=E:when=K, or @PATH: only the calls on PATH count.
inject() {
    local rules=()
    while [[ $1 != -- ]]; do
        if [[ $1 == @* ]]; then rules+=(-P "${1#@}"); else rules+=(-e "inject=$1"); fi
        shift
    done
    local status
    # strace's word on the path it resolved is not the program's.
    strace -f -qq -o /dev/null "${rules[@]}" "${traced_env[@]}" "${@:2}" 2>"$work/inject-err"
    status=$?
    grep -v '^strace: Requested path' "$work/inject-err" >&2
    return $status
}
# signal_while_writing SIGNAL DISPOSITION COMMAND: SIGNAL sent to the
# program while it syncs its output, so that its temporary file exists
# then: the program is stopped (SIGSTOP) as its first fsync returns, and
# the signal goes to it once its tracer says it has stopped, however long
# its start took (valgrind, a busy machine); then it goes on. DISPOSITION
# is env's option for the program's start (--default-signal=INT,QUIT: as
# from a terminal).
signal_while_writing() {
    local sig=$1 disposition=$2 line program=""
    shift 2
    rm -f "$work/stops"
    mkfifo "$work/stops"
    strace -f -qq -o "$work/stops" -e trace=fsync -e inject=fsync:signal=STOP:when=1 \
        env "$disposition" "${traced_env[@]:1}" "$@" &
    local tracer=$!
    # The tracer's lines until it ends; a program that ends before its
    # first fsync (a fault) is never stopped, and the row fails on its status.
    while read -r line; do
        if [[ -z $program && $line == *" --- stopped by SIGSTOP ---" ]]; then
            program=${line%% *}  # stopped: it stays until it is sent on
            kill -"$sig" "$program"
            kill -CONT "$program"
        fi
    done <"$work/stops"
    wait "$tracer" 2>/dev/null  # not the shell's own word on how it ended
}
sig_while_writing() { signal_while_writing "$1" --default-signal=INT,QUIT "${@:2}"; }
# SIGINT while writing, ignored at the start as a background job has it.
int_ignored_while_writing() { signal_while_writing INT --ignore-signal=INT "$@"; }

# fast_case NAME INPUT WANT_7OUT, brute_case NAME INPUT WANT_STDOUT: each
# solver on INPUT, which must succeed with that list.
fast_case() {
    fresh
    printf '%b' "$2" >7.in
    run quibbet
    expect "$1" 0 "" ""
    file_is "$1" 7.out "$3"
}
brute_case() {
    fresh
    printf '%b' "$2" >1.in
    run quibbet_brute
    expect "$1" 0 "" "$3"
}

# part NAME: whether the part NAME of a group (a row, or a block of
# checks) runs: every part does, or with QUIBBET_PART set, that one alone
# (ctest has an entry for each part of a group cut into parts).
part() { [[ -z ${QUIBBET_PART:-} || $QUIBBET_PART == "$1" ]]; }

# in_shard K: whether a group's case K (counted from 0) is this entry's:
# with QUIBBET_SHARD=I/N, every Nth from the Ith (I from 0 to N-1), so that
# N entries share the work of a slow group (under valgrind) and none of
# them does more than its part; every case without it.
in_shard() {
    [[ -z ${QUIBBET_SHARD:-} ]] && return 0
    (($1 % ${QUIBBET_SHARD#*/} == ${QUIBBET_SHARD%/*}))
}

# skip_group NAME WHY: the whole group cannot run here: it says so, and
# ends with status 77 (ctest counts it skipped), never as passed.
skip_group() {
    echo "skipped: $1 ($2)"
    exit 77
}

# A test group's last line: its counts; the status says whether all passed,
# or (77) that the part asked for checked nothing here: it was skipped.
finish() {
    cd / || exit 2
    printf '%s%s: %d passed, %d failed\n' "$1" "${QUIBBET_PART:+, $QUIBBET_PART}" "$passes" "$failures"
    [[ -n ${QUIBBET_PART:-} && $passes == 0 && $failures == 0 ]] && return 77
    [[ $failures == 0 ]]
}
