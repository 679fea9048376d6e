#!/usr/bin/env bash
# End-to-end tests, group "sweep": every system call that a program makes
# (from main on: the dynamic loader's and the runtime's start-up calls are
# not the program's) fails in turn, with each error that call can return
# (the table below), by strace's fault injection. Every run must end with
# status 0 and the right output, or with status 1, one message, and the
# folder exactly as it was (the earlier file byte for byte); never another
# status, and never a file left over.
# Then the pairs: each call failing with its first error, and from then on
# every write, fsync, close and rename failing with ENOSPC, as on a failing
# disk; the earlier file must survive every pair. (The message itself may
# then be lost: its write fails too.)
# Then Ctrl-C at every moment: SIGINT delivered as each call of the run
# starts, while the temporary file is made among them. The run must end by
# the signal (status 130) with the folder as it was or, where the new file
# had already taken its name, as a successful run leaves it; never with a
# temporary file left.
# Linux only; skipped without strace.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

if ! command -v strace >/dev/null; then
    skip_group sweep "needs strace, which is not installed"
fi

# What each program works on: its setup, the file it writes, and the folder
# it must leave on success.
setup_quibbet() { printf '5 2 2\n1 -1 1 -1 1\n-1 3 3 -1 0\n' >7.in; printf earlier >7.out; }
setup_quibbet_brute() { printf '5 3 2\n1 -1 1 -1 1\n-1 3 3 -1 0\n-5 -5 -5 -5 -5\n' >1.in; }
setup_quibbet_gen() { printf earlier >3.in; }
declare -A written=([quibbet]=7.out [quibbet_brute]="" [quibbet_gen]=3.in)
declare -A folder=([quibbet]=$'7.in\n7.out' [quibbet_brute]=1.in [quibbet_gen]=3.in)

# What each call can fail with: errors it returns (EIO where it reaches the
# disk, ENOSPC where it may need room, EINTR where a signal may cut it
# short, ENOMEM where it takes kernel memory), or strace's retval=N for a
# call that fails without an error number. A call with nothing here
# (signal actions and masks, lseek and fcntl on a file the program holds
# open) cannot fail in a run like these. "chance" marks a call that a run
# makes or not by chance, so that its numbers name no call: getrandom,
# which the C library makes only when it throws away a random draw for a
# temporary name. A call missing from the table fails the sweep, so that a
# new one is thought about.
declare -A faults=(
    [read]="EIO EINTR" [write]="EIO ENOSPC EINTR" [fsync]="EIO ENOSPC EINTR" [close]="EIO ENOSPC EINTR"
    [openat]="EIO ENOSPC EINTR ENOMEM" [newfstatat]="EIO ENOMEM" [statx]="EIO ENOMEM" [faccessat2]="EIO ENOMEM"
    [faccessat]="EIO ENOMEM" [readlink]="EIO ENOMEM" [readlinkat]="EIO ENOMEM" [fchmod]="EIO" [fchown]="EIO"
    [rename]="EIO ENOSPC ENOMEM" [renameat2]="EIO ENOSPC ENOMEM" [unlink]="EIO ENOMEM" [ftruncate]="EIO EINTR"
    [dup3]="EINTR" [ioctl]="EIO" [getrandom]=chance
    [mmap]="ENOMEM" [munmap]="ENOMEM" [mremap]="ENOMEM" [mprotect]="ENOMEM"
    # The kernel's brk never returns an error: it keeps the old break, which
    # the C library takes as a failure (as 0, below any break asked for).
    [brk]="retval=0"
    [rt_sigaction]="" [rt_sigprocmask]="" [lseek]="" [fcntl]=""
)
# fault_rule NAME K FAULT: strace's rule for the K-th call NAME failing so.
fault_rule() { if [[ $3 == retval=* ]]; then echo "$1:$3:when=$2"; else echo "$1:error=$3:when=$2"; fi; }

injected=0
pairs=0

# The calls of an undisturbed run, from main on, as "NAME K W F C R": the
# K-th call of that name in the whole run, after W writes, F fsyncs, C
# closes and R renames. calls_of PROGRAM [WRAPPER...]: the program run
# under the wrapper's words (whose own calls count too).
calls_of() {
    fresh
    "setup_$1"
    # Its streams as run gives them: a file's calls are not a device's.
    strace -f -qq -o "$work/trace" "${@:2}" "${path[$1]}" </dev/null >"$work/out" 2>"$work/err"
    awk '{ sub(/^[0-9]+ +/, ""); name = $0; sub(/\(.*/, "", name)
           if (name !~ /^[a-z_0-9]+$/) next
           k[name]++
           if (name == "rt_sigaction" && $0 ~ /SIGXFSZ/) from = 1
           if (from && name != "exit_group")
               print name, k[name], k["write"] + 0, k["fsync"] + 0, k["close"] + 0, k["rename"] + 0 }' "$work/trace"
}

# check PROGRAM LABEL WANT STRICT: the last run, against the undisturbed
# run's output WANT. STRICT: a failure must also say so in one line.
check() {
    local program=$1 label=$2 want=$3 strict=$4 got
    if [[ $status == 0 ]]; then
        if [[ -n ${written[$program]} ]]; then got=$(cat "${written[$program]}"); else got=$out; fi
        [[ $got == "$want" ]] || { bad "$label" "status 0, but the output is '$got'"; return; }
        [[ $(ls -A) == "${folder[$program]}" ]] || { bad "$label" "status 0, but the folder holds $(ls -A | tr '\n' ' ')"; return; }
    elif [[ $status == 1 ]]; then
        if [[ $strict == 1 && ( $(wc -l <<<"$err") != 1 || $err != "$program: "* ) ]]; then
            bad "$label" "status 1 with '$err'"; return
        fi
        [[ $(snapshot) == "$before" ]] || { bad "$label" "the folder changed: $(diff <(echo "$before") <(snapshot) | tr '\n' ' ')"; return; }
    else
        bad "$label" "status $status ($err)"; return
    fi
    ok
}

# disturbed PROGRAM LABEL STRICT RULE...: a fresh run under the rules,
# checked against the undisturbed output `want`.
disturbed() {
    local program=$1 label=$2 strict=$3
    fresh
    "setup_$program"
    before=$(snapshot)
    run "$program" inject "${@:4}" --
    check "$program" "$label" "$want" "$strict"
}

for program in quibbet quibbet_brute quibbet_gen; do
    calls=$(calls_of "$program")
    # A run makes five calls or more (open, read, write, close...); fewer
    # means the trace was not read.
    (($(wc -l <<<"$calls") >= 5)) || bad "$program" "only $(wc -l <<<"$calls") calls traced"
    fresh
    "setup_$program"
    run "$program"
    if [[ -n ${written[$program]} ]]; then want=$(cat "${written[$program]}"); else want=$out; fi
    while read -r name k before_write before_fsync before_close before_rename; do
        if [[ ! -v faults[$name] ]]; then
            bad "$program: $name #$k" "no errors known for $name: add it to the table of faults"
            continue
        fi
        [[ ${faults[$name]} == chance ]] && continue
        read -r -a each <<<"${faults[$name]}"
        ((${#each[@]})) || continue
        for e in "${each[@]}"; do
            disturbed "$program" "$program: $name #$k fails with $e" 1 "$(fault_rule "$name" "$k" "$e")"
            injected=$((injected + 1))
        done
        # The pair: this call with its first error, then every later write,
        # fsync, close and rename with ENOSPC (a call of the same name fails
        # so from here on). The counts are those of the undisturbed run up
        # to this call, which the disturbed run shares.
        rules=("$(fault_rule "$name" "$k+" "${each[0]}")")
        declare -A before=([write]=$before_write [fsync]=$before_fsync [close]=$before_close [rename]=$before_rename)
        for later in write fsync close rename; do
            [[ $later == "$name" ]] && continue
            rules+=("$later:error=ENOSPC:when=$((before[$later] + 1))+")
        done
        disturbed "$program" "$program: $name #$k fails with ${each[0]}, and every later write, fsync, close, rename" 0 \
            "${rules[@]}"
        pairs=$((pairs + 1))
    done <<<"$calls"
done

# The interrupted runs: SIGINT's action the default, as a terminal gives
# it (a test may run with it ignored), so env goes before the program, in
# the traced run too.
interrupts=0
for program in quibbet quibbet_brute quibbet_gen; do
    fresh
    "setup_$program"
    run "$program"
    if [[ -n ${written[$program]} ]]; then want=$(cat "${written[$program]}"); else want=$out; fi
    while read -r name k _; do
        [[ ${faults[$name]:-} == chance ]] && continue
        label="$program: SIGINT as $name #$k starts"
        fresh
        "setup_$program"
        before=$(snapshot)
        run "$program" inject "$name:signal=SIGINT:when=$k" -- env --default-signal=INT
        interrupts=$((interrupts + 1))
        if [[ $status != 130 ]]; then
            bad "$label" "status $status, expected 130 ($err)"
        elif [[ $(snapshot) == "$before" ]]; then
            ok
        elif [[ -n ${written[$program]} && $(ls -A) == "${folder[$program]}" &&
            $(cat "${written[$program]}") == "$want" ]]; then
            ok  # it came once the new file had taken its name
        else
            bad "$label" "the folder holds $(ls -A | tr '\n' ' ')"
        fi
    done < <(calls_of "$program" env --default-signal=INT)
done

echo "sweep: $injected single failures, $pairs pairs, $interrupts interruptions injected"
finish sweep
