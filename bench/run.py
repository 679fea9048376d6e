#!/usr/bin/env python3
"""Times quibbet against the same pass read and written the common ways.

    run.py BUILD_DIR [--data DIR] [--runs 5] [--svg FILE]

Makes the score files if they are missing (m = 150 and m = 50, n = 99999,
t = 1000, deterministic), checks that every comparison writes quibbet's
count list, then runs every program RUNS times interleaved after a warm-up
and prints the median wall time, the ratio to quibbet, the throughput and
quibbet's peak resident memory (wait4 on that process alone, in launch).
It only reports: it never fails on a figure.
"""
import argparse
import os
import platform
import statistics
import subprocess
import sys

PROGRAMS = [
    ("quibbet", "fast/quibbet", "getc_unlocked, larger stream buffer"),
    ("fread", "bench/compare_fread", "fread into 64 KiB + hand parser"),
    ("getchar", "bench/compare_getchar", "plain locked getchar/putchar"),
    ("iostream", "bench/compare_iostream", "cin/cout, sync_with_stdio(false)"),
    ("scanf", "bench/compare_scanf", "scanf/printf"),
    ("floor", "bench/compare_floor", "touch every input byte once"),
]
TARGETS = {"fread": 0.90, "scanf": 0.25, "iostream": 0.40, "getchar": 0.60}


def run(build, program, workdir):
    """Wall seconds and peak resident KiB of one run of program in workdir."""
    done = subprocess.run([os.path.join(build, "bench/launch"), workdir, program],
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"run.py: {program} failed: {done.stderr.strip()}")
    seconds, peak = done.stdout.split()
    return float(seconds), int(peak)


def field(path, key, sep):
    """The value after sep on the first line of path that starts with key, or None."""
    try:
        with open(path) as f:
            for line in f:
                if line.startswith(key):
                    return line.split(sep, 1)[1].strip()
    except OSError:
        pass
    return None


def machine(build):
    model = field("/proc/cpuinfo", "model name", ":") or "unknown processor"
    # The C++ compiler the build was configured with, as it names itself.
    cxx = field(os.path.join(build, "CMakeCache.txt"), "CMAKE_CXX_COMPILER:", "=") or "c++"
    out = subprocess.run([cxx, "--version"], capture_output=True, text=True).stdout.splitlines()
    return f"{model}, {os.cpu_count()} cores, Linux {platform.release()}, {out[0] if out else cxx}"


def ensure_file(build, data, m):
    path = os.path.join(data, f"scores-m{m}.in")
    if not os.path.exists(path):
        print(f"making {path} ...", flush=True)
        subprocess.run([os.path.join(build, "bench/make_scores"), path + ".part", str(m)], check=True)
        os.replace(path + ".part", path)
    work = os.path.join(data, f"work-m{m}")
    os.makedirs(work, exist_ok=True)
    link = os.path.join(work, "7.in")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.path.abspath(path), link)
    return path, work


def measure(build, path, work, runs):
    size = os.path.getsize(path)
    progs = [(name, os.path.join(build, rel), how) for name, rel, how in PROGRAMS]
    out = os.path.join(work, "7.out")
    # Warm-up, and every count list equal to quibbet's.
    want = None
    for name, prog, _ in progs:
        if os.path.exists(out):
            os.remove(out)
        run(build, prog, work)
        if name == "floor":
            continue
        with open(out, "rb") as f:
            got = f.read()
        if want is None:
            want = got
        elif got != want:
            sys.exit(f"run.py: {name} wrote a different count list from quibbet's")
    times = {name: [] for name, _, _ in progs}
    peak = 0
    for _ in range(runs):
        for name, prog, _ in progs:
            seconds, rss = run(build, prog, work)
            times[name].append(seconds)
            if name == "quibbet":
                peak = max(peak, rss)
    med = {name: statistics.median(v) for name, v in times.items()}
    return size, med, peak


def table(size, med, peak, title):
    lines = [f"{title}: {size / 1e6:.0f} MB, median of the runs",
             "",
             "| program | how it reads and writes | median s | ratio to quibbet | MB/s |",
             "|---|---|---:|---:|---:|"]
    q = med["quibbet"]
    for name, _, how in PROGRAMS:
        lines.append(f"| {name} | {how} | {med[name]:.3f} | {med[name] / q:.2f} | {size / 1e6 / med[name]:.0f} |")
    lines.append("")
    lines.append(f"quibbet's peak resident memory: {peak / 1024:.1f} MiB")
    return "\n".join(lines)


def svg(size, med, path, title):
    """A horizontal bar chart of the median times."""
    rows = [(name, med[name]) for name, _, _ in PROGRAMS]
    top = max(v for _, v in rows)
    width, left, bar_h, gap = 640, 90, 22, 8
    height = 40 + len(rows) * (bar_h + gap) + 20
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
             f'font-family="sans-serif" font-size="13">',
             f'<rect width="{width}" height="{height}" fill="white"/>',
             f'<text x="10" y="22" font-size="14" font-weight="bold">{title}</text>']
    for k, (name, v) in enumerate(rows):
        y = 40 + k * (bar_h + gap)
        w = max(1, int((width - left - 120) * v / top))
        colour = "#2b7bb9" if name == "quibbet" else ("#bbbbbb" if name == "floor" else "#e08a3c")
        parts.append(f'<text x="{left - 8}" y="{y + 16}" text-anchor="end">{name}</text>')
        parts.append(f'<rect x="{left}" y="{y}" width="{w}" height="{bar_h}" fill="{colour}"/>')
        parts.append(f'<text x="{left + w + 6}" y="{y + 16}">{v:.3f} s ({size / 1e6 / v:.0f} MB/s)</text>')
    parts.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(parts) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build")
    ap.add_argument("--data", default=None, help="folder for the score files (default BUILD/bench-data)")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--svg", default=None, help="also write a bar chart of the first file's run")
    ap.add_argument("--m", default="150,50",
                    help="turn counts of the files, comma-separated (default 150,50); the targets "
                         "are judged on the first against the second")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    data = os.path.abspath(args.data or os.path.join(build, "bench-data"))
    os.makedirs(data, exist_ok=True)
    print(f"machine: {machine(build)}")
    counts = [int(x) for x in args.m.split(",")]
    results = {}
    for m in counts:
        path, work = ensure_file(build, data, m)
        results[m] = measure(build, path, work, args.runs)
        size, med, peak = results[m]
        print()
        print(table(size, med, peak, f"n = 99999, m = {m}, t = 1000"))
    size1, med1, _ = results[counts[0]]
    if args.svg:
        svg(size1, med1, args.svg, f"median wall time, {size1 / 1e6:.0f} MB score file (shorter is faster)")
        print(f"chart: {args.svg}")
    if counts != [150, 50]:
        print()
        print("targets: judged on the default files (m = 150 and m = 50) only")
        return
    big, small = counts[0], counts[-1]
    size1, med1, peak1 = results[big]
    size2, med2, peak2 = results[small]
    per1 = med1["quibbet"] / size1
    per2 = med2["quibbet"] / size2
    print()
    print(f"targets (m = {big}):")
    for name, limit in TARGETS.items():
        ratio = med1["quibbet"] / med1[name]
        print(f"  quibbet / {name}: {ratio:.2f} (target at most {limit:.2f}) {'met' if ratio <= limit else 'MISSED'}")
    print(f"  peak memory: {peak1 / 1024:.1f} MiB at m = {big}, {peak2 / 1024:.1f} MiB at m = {small} "
          f"(target at most 6 MiB, the same) {'met' if max(peak1, peak2) <= 6 * 1024 else 'MISSED'}")
    print(f"  time per byte, m = {big} over m = {small}: {per1 / per2:.2f} (target at most 1.25) "
          f"{'met' if per1 / per2 <= 1.25 else 'MISSED'}")


if __name__ == "__main__":
    main()
