#!/usr/bin/env python3
"""Cases per second of quibbet_stress against a plain shell loop doing the
same work on the same files: each file copied into a fresh folder as 7.in
and as 1.in, both solvers run, the lists compared with cmp.

    python3 bench/stress.py BUILD [--cases N] [--rounds R]

BUILD is a build folder (bin/ holds the four programs, bench/ draw_files).
The programs run in interleaved rounds after a warm-up; each figure is the
median of the rounds, with their range.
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


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--cases", type=int, default=1000)
    p.add_argument("--rounds", type=int, default=5)
    a = p.parse_args()
    bin_dir = os.path.abspath(os.path.join(a.build, "bin"))
    work = tempfile.mkdtemp(prefix="quibbet-stress-bench-")
    try:
        files = os.path.join(work, "files")
        os.mkdir(files)
        subprocess.run([os.path.join(a.build, "bench", "draw_files"), "1", str(a.cases), "10", files], check=True)
        runs = {
            "quibbet_stress (default options)": [os.path.join(bin_dir, "quibbet_stress"), "--seed", "1",
                                                 "--cases", str(a.cases)],
            "quibbet_stress --jobs 1": [os.path.join(bin_dir, "quibbet_stress"), "--seed", "1", "--cases",
                                        str(a.cases), "--jobs", "1"],
            "shell loop (for/cp/cmp)": ["bash", "-c", SHELL_LOOP],
        }
        env = dict(os.environ, FILES=files, BIN=bin_dir)
        rates = {name: [] for name in runs}
        for r in range(a.rounds + 1):
            for name, cmd in runs.items():
                start = time.perf_counter()
                done = subprocess.run(cmd, cwd=work, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                seconds = time.perf_counter() - start
                if done.returncode != 0 or "differ" in done.stdout:
                    sys.exit(f"{name}: status {done.returncode}: {done.stdout}{done.stderr}")
                if r > 0:  # the first round warms up
                    rates[name].append(a.cases / seconds)
        print(f"{a.cases} cases of at most 10 positions, {a.rounds} rounds, {os.cpu_count()} processors")
        for name, got in rates.items():
            print(f"  {name:34} {statistics.median(got):8.0f} cases/s  ({min(got):.0f} to {max(got):.0f})")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
