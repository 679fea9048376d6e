#!/usr/bin/env bash
# End-to-end tests, group "stress_busy": quibbet_stress on a machine that
# is busy with more than it has processors for, a busy loop on every one
# and many runs of it side by side. A correct solver is no finding, ever:
# runs are judged by their processor time, which a busy machine does not
# stretch, and a finding about time holds only when a run alone shows it
# again. Linux only (the load is made with POSIX shells).
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
path[quibbet_stress]=${QUIBBET_STRESS:?}
hostile=$(cd "$(dirname "$0")/../stress/programs/hostile" && pwd)
export QUIBBET_FAST=${path[quibbet]} QUIBBET_BRUTE=${path[quibbet_brute]} QUIBBET_WRONG_DIR=${QUIBBET_WRONG_DIR:?}
if [[ -n $windows ]]; then
    skip_group stress_busy "POSIX shells and processes"
fi

processors=$(nproc)
busy=()
stop_busy() { ((${#busy[@]})) && kill "${busy[@]}" 2>/dev/null; busy=(); }
trap 'stop_busy; cd /; rm -rf "$work"' EXIT
for _ in $(seq "$processors"); do
    (while :; do :; done) &
    busy+=($!)
done

# Many runs side by side, each against quibbet itself, in the default mode
# and with --large; at a lower priority still, the solver of one given the
# least of the machine. Each must say "no finding".
fresh
export HOSTILE_STATE=$PWD/state
mkdir state && : >state/pids
runs=$((2 * processors))
pids=()
for ((k = 0; k < runs; k++)); do
    mkdir "run$k"
    if ((k % 3 == 0)); then
        (cd "run$k" && exec "${path[quibbet_stress]}" --large --seed "$k" --cases 2 --jobs 2) >"run$k/out" 2>&1 &
    else
        (cd "run$k" && exec "${path[quibbet_stress]}" --seed "$k" --cases 300 --jobs 4) >"run$k/out" 2>&1 &
    fi
    pids+=($!)
done
# A solver of a fifth of a second of processor time, with a timeout of half
# a second, at the lowest priority: it takes many times that on the wall
# clock here.
mkdir niced
(cd niced && exec nice -n 19 "${path[quibbet_stress]}" --fast "$hostile/busy_right" --timeout 0.5 --seed 1 --cases 4 \
    --jobs 4) >niced/out 2>&1 &
niced=$!
findings=0
for ((k = 0; k < runs; k++)); do
    wait "${pids[k]}"
    status=$?
    if [[ $status == 0 && $(cat "run$k/out") == "quibbet_stress: no finding in "*" cases (seed $k, "* ]]; then ok
    else
        findings=$((findings + 1))
        bad "busy: run $k of $runs side by side" "status $status: $(head -c 300 "run$k/out")"
    fi
done
wait $niced
status=$?
[[ $status == 0 && $(cat niced/out) == "quibbet_stress: no finding in 4 cases (seed 1, "* ]] && ok ||
    bad "busy: a correct solver at the lowest priority" "status $status: $(head -c 300 niced/out)"
echo "busy: $runs runs of quibbet_stress beside $processors busy loops, $findings with a finding"
stop_busy

finish stress_busy
