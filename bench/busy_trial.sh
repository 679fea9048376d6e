#!/usr/bin/env bash
# quibbet_stress on a machine far busier than it has processors for: a busy
# loop on every processor and RUNS runs of quibbet_stress side by side,
# each with its default jobs, for SECONDS each, against correct solvers:
# quibbet in the default mode and with --large, a plain fscanf solver
# that tries every span (the tests' wrong_none) in the default mode, and
# the usual fread solution (the bench preset's compare_usual, where BENCH is
# given) with --large. It prints each kind's runs, cases and findings, and
# the load average seen meanwhile; every finding is a false one.
#
#   bench/busy_trial.sh BUILD [RUNS] [SECONDS] [BENCH]
#   e.g. bench/busy_trial.sh build/release 200 60 build/bench
set -u
build=$(cd "${1:?BUILD}" && pwd)
runs=${2:-200}
seconds=${3:-60}
bench=${4:+$(cd "$4" && pwd)}
bin=$build/bin
wrong=$build/tests/wrong
work=$(mktemp -d)
busy=()
trap 'kill "${busy[@]}" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    busy+=($!)
done
kinds=("default: quibbet" "default: fscanf solver" "--large: quibbet")
[[ -n $bench && -x $bench/bench/compare_usual ]] && kinds+=("--large: fread solver")
pids=()
for ((k = 0; k < runs; k++)); do
    kind=${kinds[k % ${#kinds[@]}]}
    mkdir "$work/$k"
    case $kind in
        "default: quibbet") args=() ;;
        "default: fscanf solver") args=(--fast "$wrong/wrong_none") ;;
        "--large: quibbet") args=(--large) ;;
        "--large: fread solver") args=(--large --fast "$bench/bench/compare_usual") ;;
    esac
    echo "$kind" >"$work/$k/kind"
    (cd "$work/$k" && exec "$bin/quibbet_stress" "${args[@]}" --seed "$k" --cases 1000000000 --seconds "$seconds") \
        >"$work/$k/out" 2>"$work/$k/err" &
    pids+=($!)
done
loads=()
while kill -0 "${pids[@]}" 2>/dev/null || (($(jobs -rp | wc -l) > ${#busy[@]})); do
    loads+=("$(cut -d' ' -f1 /proc/loadavg)")
    sleep 5
    alive=0
    for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive=$((alive + 1)); done
    ((alive == 0)) && break
done
for p in "${pids[@]}"; do wait "$p"; done
printf '%-24s %6s %10s %9s %8s\n' kind runs cases findings trouble
for kind in "${kinds[@]}"; do
    n=0 cases=0 findings=0 trouble=0
    for ((k = 0; k < runs; k++)); do
        [[ $(cat "$work/$k/kind") == "$kind" ]] || continue
        n=$((n + 1))
        got=$(sed -n 's/^quibbet_stress: no finding in \([0-9]*\) cases.*/\1/p' "$work/$k/out")
        if [[ -n $got ]]; then cases=$((cases + got))
        elif [[ -s $work/$k/err ]]; then trouble=$((trouble + 1)); echo "run $k: $(head -c 200 "$work/$k/err")" >&2
        else findings=$((findings + 1)); echo "run $k: $(sed -n 2p "$work/$k/out")" >&2; fi
    done
    printf '%-24s %6d %10d %9d %8d\n' "$kind" "$n" "$cases" "$findings" "$trouble"
done
sorted=$(printf '%s\n' "${loads[@]}" | sort -n)
echo "load average every 5 s: $(head -n 1 <<<"$sorted") to $(tail -n 1 <<<"$sorted") on $(nproc) processors"
