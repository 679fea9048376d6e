#!/usr/bin/env python3
"""Cases per second of quibbet_stress against the floor of its work and a
plain shell loop, on the same files (those of --seed 1).

    python3 bench/stress.py BUILD [--cases N] [--rounds R] [--jobs 1,8,15,P]
                                  [--floor-dir DIR]

BUILD is a build folder with the benchmarks (bin/ holds the four programs,
bench/ stress_floor and draw_files).

- floor: stress_floor, the least a runner of the same cases does (a folder,
  two inputs, both solvers by posix_spawn, both lists read and compared,
  the folder removed; a thread a job), in the machine's fastest folder
  unless --floor-dir says otherwise;
- quibbet_stress --seed 1 --cases N --jobs J, at the same job counts, and
  with its default --jobs; and again with its containment taken away
  (QUIBBET_STRESS_CONTAIN=none), so that what containment costs shows;
- the shell loop: each file copied into a fresh folder as 7.in and as 1.in,
  both solvers run, the lists compared with cmp, one case at a time.

The job counts are 1, 8, 15 and the processors by default (--jobs takes a
comma-separated list). Every command runs once in each round, the rounds
interleaved after a warm-up; a failing run or a difference ends the script.
Printed: each figure's median with its min and max over the rounds, and
quibbet_stress's rate over the floor's at each job count, round by round
(its median, min and max). The script only reports.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SHELL_LOOP = r'''
set -u
for f in "$FILES"/*.in; do
    d=$(mktemp -d) e=$(mktemp -d)
    cp "$f" "$d/7.in"
    cp "$f" "$e/1.in"
    (cd "$d" && "$BIN/quibbet")
    (cd "$e" && "$BIN/quibbet_brute" >"$e.out")
    cmp -s "$d/7.out" "$e.out" || echo "differ: $f"
    rm -rf "$d" "$e" "$e.out"
done
'''


def job_counts(text):
    counts = sorted({int(x) for x in text.split(",") if x.strip()})
    if not counts or counts[0] < 1:
        raise argparse.ArgumentTypeError("a comma-separated list of job counts, each 1 or more")
    return counts


def spread(values):
    return f"{statistics.median(values):.0f} ({min(values):.0f} to {max(values):.0f})"


def ratio_spread(values):
    return f"{statistics.median(values):.2f} ({min(values):.2f} to {max(values):.2f})"


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("build")
    p.add_argument("--cases", type=int, default=1000)
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--jobs", type=job_counts, default=job_counts(f"1,8,15,{os.cpu_count() or 1}"),
                   help="job counts, comma-separated (default 1,8,15 and the processors)")
    p.add_argument("--floor-dir", default=None, help="the floor's work folder (default: the fastest)")
    a = p.parse_args()
    build = os.path.abspath(a.build)
    bin_dir = os.path.join(build, "bin")
    stress = os.path.join(bin_dir, "quibbet_stress")
    floor = [os.path.join(build, "bench", "stress_floor"), "--cases", str(a.cases)]
    if a.floor_dir:
        floor += ["--dir", a.floor_dir]
    work = tempfile.mkdtemp(prefix="quibbet-stress-bench-")
    try:
        files = os.path.join(work, "files")
        os.mkdir(files)
        subprocess.run([os.path.join(build, "bench", "draw_files"), "1", str(a.cases), "10", files], check=True)
        runs = {}
        for j in a.jobs:
            runs[("floor", j)] = floor + ["--jobs", str(j)]
            runs[("stress", j)] = [stress, "--seed", "1", "--cases", str(a.cases), "--jobs", str(j)]
            runs[("bare", j)] = ["env", "QUIBBET_STRESS_CONTAIN=none"] + runs[("stress", j)]
        runs[("stress", "default")] = [stress, "--seed", "1", "--cases", str(a.cases)]
        runs[("shell", 1)] = ["bash", "-c", SHELL_LOOP]
        env = dict(os.environ, FILES=files, BIN=bin_dir)
        rates = {key: [] for key in runs}
        floor_line = ""
        for r in range(a.rounds + 1):
            for key, cmd in runs.items():
                start = time.perf_counter()
                done = subprocess.run(cmd, cwd=work, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                seconds = time.perf_counter() - start
                if done.returncode != 0 or "differ" in done.stdout or (key[0] == "stress" and done.stderr):
                    sys.exit(f"{' '.join(cmd[:1] + cmd[-2:])}: status {done.returncode}: {done.stdout}{done.stderr}")
                if key[0] == "floor":
                    floor_line = done.stdout.strip()
                if r > 0:  # the first round warms up
                    rates[key].append(a.cases / seconds)
        where = floor_line.split(" in ", 1)[1].split(":")[0] if " in " in floor_line else "?"
        print(f"{a.cases} cases of at most 10 positions (--seed 1), {a.rounds} interleaved rounds after a warm-up, "
              f"{os.cpu_count()} processors; the floor in {where}, quibbet_stress in its own default folder; "
              f"cases a second: median (min to max)")
        print()
        print("| jobs | floor | quibbet_stress | quibbet_stress / floor | not contained | not contained / floor |")
        print("|---:|---:|---:|---:|---:|---:|")
        for j in a.jobs:
            f, s, b = rates[("floor", j)], rates[("stress", j)], rates[("bare", j)]
            print(f"| {j} | {spread(f)} | {spread(s)} | {ratio_spread([x / y for x, y in zip(s, f)])} | {spread(b)} | "
                  f"{ratio_spread([x / y for x, y in zip(b, f)])} |")
        print(f"| default | | {spread(rates[('stress', 'default')])} | | | |")
        if 1 in a.jobs:
            # A case is two runs, one after another at one job.
            cost = [(1 / s - 1 / b) / 2 * 1e6 for s, b in zip(rates[("stress", 1)], rates[("bare", 1)])]
            print()
            print(f"containment's cost a run, at one job: {statistics.median(cost):.0f} µs "
                  f"({min(cost):.0f} to {max(cost):.0f})")
        print()
        print(f"shell loop (for/cp/cmp, one case at a time): {spread(rates[('shell', 1)])} cases/s")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
