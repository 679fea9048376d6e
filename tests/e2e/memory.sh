#!/usr/bin/env bash
# End-to-end tests, group "memory": each program under an address-space
# limit (ulimit -v) in small steps over a range around what it needs. Every
# run must end with status 0 and the right output, or status 1 and one
# message with the earlier file kept; never an abort. Below the need of the
# dynamic loader itself, the loader's failure before the program runs is
# accepted too, with the earlier file kept: status 127, which the programs
# themselves never give, whatever the loader says (its wording differs
# with what ran out: "error while loading shared libraries", "cannot
# allocate TLS", "out of memory", ...).
# Then quibbet_stress: a job of its search that runs out of memory.
# Linux only.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

setup_quibbet() { { echo 2000 3 5; seq -1000 4999; } >7.in; printf earlier >7.out; }
setup_quibbet_brute() { { echo 2000 3 5; seq -1000 4999; } >1.in; }
setup_quibbet_gen() { printf earlier >3.in; }
declare -A written=([quibbet]=7.out [quibbet_brute]="" [quibbet_gen]=3.in)

# succeeds PROGRAM KIB: the program ends with status 0 under that limit.
succeeds() { fresh; "setup_$1"; run "$1" memory "$2"; [[ $status == 0 ]]; }

for program in quibbet quibbet_brute quibbet_gen; do
    fresh
    "setup_$program"
    run "$program"
    if [[ -n ${written[$program]} ]]; then want=$(cat "${written[$program]}"); else want=$out; fi
    # The least limit that lets it run, to 16 KiB.
    low=1024 high=262144
    succeeds "$program" $high || { bad "$program" "fails even with $high KiB"; continue; }
    while ((high - low > 16)); do
        mid=$(((low + high) / 2))
        if succeeds "$program" $mid; then high=$mid; else low=$mid; fi
    done
    echo "$program runs with $high KiB of address space"
    runs=0
    for ((kib = high - 1536; kib <= high + 512; kib += 8)); do
        fresh
        "setup_$program"
        before=$(snapshot)
        run "$program" memory $kib
        runs=$((runs + 1))
        label="$program under $kib KiB"
        if [[ $status == 0 ]]; then
            if [[ -n ${written[$program]} ]]; then got=$(cat "${written[$program]}"); else got=$out; fi
            [[ $got == "$want" ]] && ok || bad "$label" "status 0, but the output differs"
        elif [[ $status == 1 && $err == "$program: "* && $(wc -l <<<"$err") == 1 ]] ||
            [[ $status == 127 && $err != "$program: "* ]]; then
            [[ $(snapshot) == "$before" ]] && ok || bad "$label" "status $status, and the folder changed"
        else
            bad "$label" "status $status ($err)"
        fi
    done
    echo "$program: $runs limits tried"
done

# quibbet_stress: a job that runs out of memory is trouble, status 2 and
# one line, never a search that ends with "no finding". With --large,
# case 1 of seed 10 is a file of 1.2 million scores (99999 positions, 12
# turns) that the job alone draws: 1 MiB above the least address space a
# run of small files needs (--max-n 10), it has no room for it.
path[quibbet_stress]=${QUIBBET_STRESS:?}
stress=("${path[quibbet_stress]}" --large --seed 10 --cases 1 --jobs 1 --no-save)
stress_runs() { fresh; invoke 2 memory "$1" "${stress[@]}" "${@:2}"; [[ $status == 0 ]]; }
low=1024 high=262144
if stress_runs $high --max-n 10; then
    while ((high - low > 64)); do
        mid=$(((low + high) / 2))
        if stress_runs $mid --max-n 10; then high=$mid; else low=$mid; fi
    done
    echo "quibbet_stress runs small files with $high KiB of address space"
    fresh
    invoke 2 memory $((high + 1024)) "${stress[@]}"
    expect "quibbet_stress: a job out of memory, under $((high + 1024)) KiB" 2 "quibbet_stress: Cannot allocate memory" ""
else
    bad "quibbet_stress" "fails even with $high KiB: $err"
fi

finish memory
