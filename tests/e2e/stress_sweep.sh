#!/usr/bin/env bash
# End-to-end tests, group "stress_sweep": the system calls of a short run
# of quibbet_stress (its own and those of the processes it starts, up to
# their exec) fail in turn, by strace's fault injection, each with errors
# that call can return, at its 1st, 2nd, 4th, 8th and 16th call from main
# on; against quibbet and against a solver wrong on every file. Every run
# must give the true result (the undisturbed run's) or status 2 with one
# line saying what failed; none may abort, hang, or leave a file or a
# process behind. Linux only; skipped without strace.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
path[quibbet_stress]=${QUIBBET_STRESS:?}
wrong=${QUIBBET_WRONG_DIR:?}
if [[ -n $windows ]] || ! command -v strace >/dev/null; then
    skip_group stress_sweep "needs Linux and strace"
fi

# The solvers: each run gets copies of its own, so that a process it left
# behind is known by its path.
solvers() {
    mkdir "$1/solvers"
    cp "${path[quibbet]}" "$1/solvers/right"
    cp "$wrong/wrong_line_end" "$1/solvers/wrong"
}
args=(--seed 1 --cases 3 --jobs 2 --max-n 3 --timeout 20 --brute "${path[quibbet_brute]}")

# Errors each call can return.
declare -A errors=(
    [openat]="EIO ENOSPC EMFILE EACCES" [mkdirat]="ENOSPC EACCES EIO" [mkdir]="ENOSPC EACCES" [write]="EIO ENOSPC"
    [read]="EIO" [pread64]="EIO" [getdents64]="EIO" [clone]="EAGAIN ENOMEM" [clone3]="EAGAIN ENOMEM"
    [poll]="ENOMEM EINTR" [unlinkat]="EIO EBUSY" [pidfd_open]="EMFILE ENOSYS" [wait4]="EINTR" [waitid]="EINTR"
    [newfstatat]="EIO ENOMEM" [close]="EIO EINTR" [memfd_create]="EMFILE ENOMEM" [pipe2]="EMFILE ENFILE"
    [dup]="EMFILE" [dup2]="EMFILE" [fchdir]="EIO EACCES" [prlimit64]="EPERM" [execve]="ENOEXEC ENOMEM"
    [ftruncate]="EIO" [lseek]="EIO" [mmap]="ENOMEM" [fsync]="EIO" [rename]="EIO ENOSPC" [fchmod]="EPERM"
    [kill]="EPERM" [signalfd4]="EMFILE ENOMEM" [rt_sigprocmask]="EINVAL" [prctl]="EINVAL" [setpgid]="EPERM"
    [readlink]="EIO" [faccessat2]="EIO" [fcntl]="EMFILE" [getcwd]="ENOMEM" [brk]="ENOMEM" [getrandom]="EAGAIN"
    [mount]="ENOMEM EPERM" [socketpair]="EMFILE ENFILE" [sendmsg]="ENOBUFS ENOMEM" [recvmsg]="ENOMEM EINTR"
    [landlock_create_ruleset]="ENOMEM EMFILE" [landlock_add_rule]="ENOMEM" [landlock_restrict_self]="ENOMEM"
    [close_range]="EINVAL" [setsid]="EPERM" [fstatfs]="EIO" [statfs]="EIO" [renameat2]="EIO ENOSPC"
    [dup3]="EMFILE"
)

# The undisturbed run of each solver, and its calls: "NAME BEFORE COUNT",
# BEFORE of them made before main.
declare -A want_status want_line calls
solvers "$work"
for solver in right wrong; do
    fresh
    mkdir tmp
    TMPDIR=$PWD/tmp invoke 0 "${path[quibbet_stress]}" --fast "$work/solvers/$solver" "${args[@]}"
    want_status[$solver]=$status
    want_line[$solver]=$(sed -n 2p <<<"$out")
    [[ $solver == right ]] && want_line[$solver]=$(sed 's/([^)]*)//' <<<"$out")
    TMPDIR=$PWD/tmp strace -f -b execve -qq -o "$work/trace" "${path[quibbet_stress]}" --fast "$work/solvers/$solver" \
        "${args[@]}" >/dev/null 2>&1
    calls[$solver]=$(awk '{ sub(/^[0-9]+ +/, ""); name = $0; sub(/\(.*/, "", name)
        if (name !~ /^[a-z_0-9]+$/) next
        if (!from && name == "readlink" && $0 ~ /proc\/self\/exe/) from = 1
        if (from) after[name]++; else before[name]++ }
        END { for (n in after) print n, before[n] + 0, after[n] }' "$work/trace")
done
[[ ${want_status[right]} == 0 && ${want_status[wrong]} == 1 ]] ||
    bad "stress sweep: the undisturbed runs" "status ${want_status[right]} and ${want_status[wrong]}"

# one SOLVER NAME ERROR WHEN: a run with that call failing, judged; its
# verdict goes into the file $work/verdicts/N.
one() {
    local solver=$1 name=$2 e=$3 k=$4 dir status out err line left
    dir=$(mktemp -d "$work/run.XXXXXX")
    mkdir "$dir/tmp"
    solvers "$dir"
    (cd "$dir" && TMPDIR=$dir/tmp timeout 120 strace -f -b execve -qq -o /dev/null -e "inject=$name:error=$e:when=$k" \
        "${path[quibbet_stress]}" --fast "$dir/solvers/$solver" "${args[@]}" >"$dir/out" 2>"$dir/err" </dev/null)
    status=$?
    out=$(cat "$dir/out")
    err=$(grep -v '^strace: ' "$dir/err")
    line=$(if [[ $solver == right ]]; then sed 's/([^)]*)//' <<<"$out"; else sed -n 2p <<<"$out"; fi)
    left=$(pgrep -f "^$dir/solvers/" | head -3 | tr '\n' ' ')
    local label="stress sweep: $solver, $name #$k fails with $e"
    if [[ -n $left ]]; then echo "FAIL $label: processes left: $left"; pkill -9 -f "^$dir/solvers/"
    elif [[ -n $(ls -A "$dir/tmp") ]]; then echo "FAIL $label: left $(ls -A "$dir/tmp")"
    elif [[ $status == 127 && $err == *"error while loading shared libraries"* ]]; then echo ok  # never started
    elif [[ $status == "${want_status[$solver]}" && $line == "${want_line[$solver]}" ]]; then echo ok
    elif [[ $status == 2 && $err == "quibbet_stress: "* && $(wc -l <<<"$err") == 1 ]]; then echo ok
    elif [[ $status == 2 && -z $err && $name == write ]]; then echo ok  # the failing write was the message
    else echo "FAIL $label: status $status, '$line', '$err'"; fi
    chmod -R u+rwx "$dir" 2>/dev/null
    rm -rf "$dir"
}

injected=0
mkdir "$work/verdicts"
parallel=$(($(nproc) > 2 ? $(nproc) : 2))
for solver in right wrong; do
    while read -r name before count; do
        [[ -n ${errors[$name]:-} ]] || continue
        for e in ${errors[$name]}; do
            for j in 1 2 4 8 16; do
                ((j <= count)) || continue
                k=$((before + j))
                [[ $name == execve && $k == 1 ]] && continue  # strace's own start of the program
                injected=$((injected + 1))
                one "$solver" "$name" "$e" "$k" >"$work/verdicts/$injected" &
                while (($(jobs -rp | wc -l) >= parallel)); do wait -n; done
            done
        done
    done <<<"${calls[$solver]}"
done
wait
for v in "$work"/verdicts/*; do
    if [[ $(cat "$v") == ok ]]; then ok; else failures=$((failures + 1)); cat "$v"; fi
done
echo "stress sweep: $injected failures injected"
finish stress_sweep
