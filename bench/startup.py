#!/usr/bin/env python3
"""The solvers' start-up against a plain C program's: quibbet and
quibbet_brute on a tiny score file (6 positions, 3 turns), each beside
startup_ref, a C program linked to the C library alone that does the same
file work (reads the file, writes the same count list: to 7.out by a new
file synced and renamed, as quibbet does, or on standard output, as
quibbet_brute does).

    python3 bench/startup.py BUILD [--runs 300] [--rounds 7] [--dir DIR] [--bin DIR]

BUILD is a build folder with the benchmarks (bin/ holds the solvers,
bench/ startup_ref and launch); --bin takes the solvers from another
folder instead, an earlier build's bin/ say. Every program first runs once, and its
list must equal the others'. Then, in interleaved rounds after a warm-up
round, each program runs RUNS times in a row (launch -n) and the round's
figure is the wall time of one run, start and end included: spawned,
loaded, file work, exit, reaped. Printed for each: min, median and max
over the rounds, and each solver's time over the C program's, round by
round. DIR is the work folder, by default the machine's fastest (a memory
file system: /dev/shm or $XDG_RUNTIME_DIR), where syncing costs nothing,
so the figures are start-up and not the disk. The script only reports:
a solver past the goal (1.5 times the C program's start-up) is a figure
like any other, and the status 0 all the same.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

TINY = "6 3 3\n2 -5 1 1 1 -9\n3 -1 -1 3 0 0\n1 -1 1 -1 1 -1\n"  # ties of totals and of lengths
# name, path in the build (BIN/: in the solvers' folder), arguments, the file it writes (None: its list
# is on standard output), the program it is measured against
PROGRAMS = [
    ("C, as quibbet", "bench/startup_ref", [], "7.out", None),
    ("quibbet", "BIN/quibbet", [], "7.out", "C, as quibbet"),
    ("C, as quibbet_brute", "bench/startup_ref", ["-"], None, None),
    ("quibbet_brute", "BIN/quibbet_brute", [], None, "C, as quibbet_brute"),
]
GOAL = 1.5  # a solver's start-up over the C program's, at most


def is_tmpfs(path):
    """True when path is the mount point or inside a tmpfs, by /proc/mounts."""
    if not path or not os.path.isdir(path):
        return False
    real, best, kind = os.path.realpath(path), "", ""
    with open("/proc/mounts") as f:
        for line in f:
            _, point, fstype = line.split()[:3]
            if (real == point or real.startswith(point.rstrip("/") + "/")) and len(point) > len(best):
                best, kind = point, fstype
    return kind == "tmpfs"


def fastest_folder():
    for d in ("/dev/shm", os.environ.get("XDG_RUNTIME_DIR")):
        if is_tmpfs(d):
            return d
    return tempfile.gettempdir()


def libraries(path):
    """The shared libraries a program file names, or '?' without readelf."""
    try:
        out = subprocess.run(["readelf", "-d", path], capture_output=True, text=True).stdout
    except OSError:
        return "?"
    names = [line.split("[", 1)[1].rstrip("]") for line in out.splitlines() if "(NEEDED)" in line]
    return " ".join(names) or "none (static)"


def once(path, args, writes, folder):
    """Runs a program once in its folder; its count list."""
    done = subprocess.run([path] + args, cwd=folder, capture_output=True)
    if done.returncode != 0:
        sys.exit(f"startup.py: {path} {' '.join(args)}: status {done.returncode}: {done.stderr.decode()}")
    if not writes:
        return done.stdout
    with open(os.path.join(folder, writes), "rb") as f:
        return f.read()


def per_run(launch, path, args, folder, runs):
    """Seconds of one run, the mean of RUNS runs in a row."""
    done = subprocess.run([launch, "-n", str(runs), folder, path] + args, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"startup.py: {path}: {done.stderr.strip()}")
    return float(done.stdout.split()[0])


def spread(values, scale=1.0, digits=2):
    v = [x * scale for x in values]
    return f"{statistics.median(v):.{digits}f} ({min(v):.{digits}f} to {max(v):.{digits}f})"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build")
    ap.add_argument("--runs", type=int, default=300, help="runs in a row that make one round's figure")
    ap.add_argument("--rounds", type=int, default=7, help="interleaved rounds after the warm-up")
    ap.add_argument("--dir", default=None, help="work folder (default: the fastest)")
    ap.add_argument("--bin", default=None, help="the solvers' folder (default BUILD/bin)")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    solvers = os.path.abspath(a.bin or os.path.join(build, "bin"))

    def where(rel):
        return os.path.join(solvers, rel[4:]) if rel.startswith("BIN/") else os.path.join(build, rel)
    launch = os.path.join(build, "bench", "launch")
    parent = a.dir or fastest_folder()
    work = tempfile.mkdtemp(prefix="quibbet-startup-", dir=parent)
    try:
        folders, lists = {}, {}
        for name, rel, args, writes, _ in PROGRAMS:
            folders[name] = os.path.join(work, str(len(folders)))
            os.mkdir(folders[name])
            for file in ("7.in", "1.in"):
                with open(os.path.join(folders[name], file), "w") as f:
                    f.write(TINY)
            lists[name] = once(where(rel), args, writes, folders[name])
        if len(set(lists.values())) != 1:
            sys.exit("startup.py: the count lists differ: " + repr(lists))
        times = {name: [] for name, *_ in PROGRAMS}
        for r in range(a.rounds + 1):
            for name, rel, args, *_ in PROGRAMS:
                seconds = per_run(launch, where(rel), args, folders[name], a.runs)
                if r > 0:  # the first round warms up
                    times[name].append(seconds)
        print(f"start-up on a file of 6 positions and 3 turns, in {parent} "
              f"({'tmpfs' if is_tmpfs(parent) else 'not a memory file system'}), {os.cpu_count()} processors; "
              f"{a.rounds} interleaved rounds of {a.runs} runs each; ms per run: median (min to max)")
        for name, _, _, _, against in PROGRAMS:
            line = f"  {name:20} {spread(times[name], 1000)} ms"
            if against:
                ratios = [x / y for x, y in zip(times[name], times[against])]
                # A figure beside the goal, never a verdict: the script only reports.
                line += (f", {statistics.median(ratios):.2f}x of the C program's start-up "
                         f"({min(ratios):.2f}x to {max(ratios):.2f}x by round; goal: at most {GOAL}x)")
            print(line)
        for name, rel, *_ in PROGRAMS[1::2]:
            print(f"  {name} needs: {libraries(where(rel))}")
        print(f"  startup_ref needs: {libraries(os.path.join(build, 'bench/startup_ref'))}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
