#!/usr/bin/env bash
# End-to-end tests, group "sweep": every system call that a program makes
# (from main on: the dynamic loader's and the runtime's start-up calls are
# not the program's) fails in turn, with EIO, ENOSPC and EINTR, by strace's
# fault injection. Every run must end with status 0 and the right output,
# or with status 1, one message, and the folder exactly as it was (the
# earlier file byte for byte); never another status, and never a file left
# over.
# Then the pairs: each call failing with EIO, and from then on every write,
# fsync, close and rename failing with ENOSPC, as on a failing disk; the
# earlier file must survive every pair. (The message itself may then be
# lost: its write fails too.)
# Linux only; skipped without strace.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

if ! command -v strace >/dev/null; then
    echo "skipped: strace is not installed"
    finish sweep
    exit
fi

# What each program works on: its setup, the file it writes, and the folder
# it must leave on success.
setup_quibbet() { printf '5 2 2\n1 -1 1 -1 1\n-1 3 3 -1 0\n' >7.in; printf earlier >7.out; }
setup_quibbet_brute() { printf '5 3 2\n1 -1 1 -1 1\n-1 3 3 -1 0\n-5 -5 -5 -5 -5\n' >1.in; }
setup_quibbet_gen() { printf earlier >3.in; }
declare -A written=([quibbet]=7.out [quibbet_brute]="" [quibbet_gen]=3.in)
declare -A folder=([quibbet]=$'7.in\n7.out' [quibbet_brute]=1.in [quibbet_gen]=3.in)

injected=0
pairs=0

# The calls of an undisturbed run, from main on, as "NAME K W F C R": the
# K-th call of that name in the whole run, after W writes, F fsyncs, C
# closes and R renames. All but brk, which has no error return: the kernel
# refuses a new break by handing back the old one, and an error injected
# there reads to the C library as a break moved past the heap (memory.sh
# refuses memory as the kernel does).
calls_of() {
    fresh
    "setup_$1"
    strace -f -qq -o "$work/trace" "${path[$1]}" >/dev/null 2>&1
    awk '{ sub(/^[0-9]+ +/, ""); name = $0; sub(/\(.*/, "", name)
           if (name !~ /^[a-z_0-9]+$/ || name == "brk") next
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
    # A run makes ten calls or more; fewer means the trace was not read.
    (($(wc -l <<<"$calls") >= 10)) || bad "$program" "only $(wc -l <<<"$calls") calls traced"
    fresh
    "setup_$program"
    run "$program"
    if [[ -n ${written[$program]} ]]; then want=$(cat "${written[$program]}"); else want=$out; fi
    while read -r name k before_write before_fsync before_close before_rename; do
        for e in EIO ENOSPC EINTR; do
            disturbed "$program" "$program: $name #$k fails with $e" 1 "$name:error=$e:when=$k"
            injected=$((injected + 1))
        done
        # The pair: this call with EIO, then every later write, fsync,
        # close and rename with ENOSPC (a call of the same name fails with
        # EIO from here on). The counts are those of the undisturbed run up
        # to this call, which the disturbed run shares.
        rules=("$name:error=EIO:when=$k+")
        declare -A before=([write]=$before_write [fsync]=$before_fsync [close]=$before_close [rename]=$before_rename)
        for later in write fsync close rename; do
            [[ $later == "$name" ]] && continue
            rules+=("$later:error=ENOSPC:when=$((before[$later] + 1))+")
        done
        disturbed "$program" "$program: $name #$k fails with EIO, and every later write, fsync, close, rename" 0 "${rules[@]}"
        pairs=$((pairs + 1))
    done <<<"$calls"
done

echo "sweep: $injected single failures, $pairs pairs injected"
finish sweep
