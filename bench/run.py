#!/usr/bin/env python3
"""Times quibbet against the usual fread solution and the common ways of I/O.

    run.py BUILD_DIR [--data DIR] [--runs 7] [--files SPEC] [--baseline PROGRAM]
                     [--svg FILE]

Makes the score files if they are missing (n = 99999, t = 1000,
deterministic), checks that every program writes quibbet's count list, then
runs the programs RUNS times interleaved after a warm-up: in each round every
program once, in turn. For each program it prints the median wall time and
the ratio of quibbet's time to its time: the median of the rounds' ratios and
their range (min-max), so the spread is part of the figure. Peak resident
memory comes from wait4 on each process alone (launch).

SPEC is a comma-separated list of SHAPE:M (uniform, ties, monotone; M turns).
The default is uniform:150,uniform:50,ties:150,monotone:150; every program
runs on the first file, quibbet against the usual fread solution and the
fread comparison on the others. The targets are judged on the default files
only. --baseline adds an earlier build of quibbet ("before") to every file.
The script only reports: it never fails on a figure.
"""
import argparse
import os
import platform
import statistics
import subprocess
import sys

# name, path in the build, how it reads and writes, on every file or the first only
PROGRAMS = [
    ("quibbet", "bin/quibbet", "getc_unlocked, larger stream buffer", True),
    ("usual", "bench/compare_usual", "the usual fread solution (own parser, deque, difference array)", True),
    ("fread", "bench/compare_fread", "shared pass; fread into 64 KiB + hand parser", True),
    ("getchar", "bench/compare_getchar", "shared pass; plain locked getchar/putchar", False),
    ("iostream", "bench/compare_iostream", "shared pass; cin/cout, sync_with_stdio(false)", False),
    ("scanf", "bench/compare_scanf", "shared pass; scanf/printf", False),
    ("floor", "bench/compare_floor", "touch every input byte once", False),
]
DEFAULT_FILES = "uniform:150,uniform:50,ties:150,monotone:150"
# quibbet's time over the other's, at most (on the first default file)
TARGETS = {"usual": 0.80, "fread": 0.95, "scanf": 0.25, "iostream": 0.40, "getchar": 0.60}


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


def ensure_file(build, data, shape, m):
    path = os.path.join(data, f"scores-{shape}-m{m}.in")
    if not os.path.exists(path):
        print(f"making {path} ...", flush=True)
        subprocess.run([os.path.join(build, "bench/make_scores"), path + ".part", str(m), "99999", "1000", "1",
                        shape], check=True)
        os.replace(path + ".part", path)
    return path


def workdir(data, name, path):
    """A folder of its own for one program, its 7.in a link to the file."""
    work = os.path.join(data, "work", name)
    os.makedirs(work, exist_ok=True)
    link = os.path.join(work, "7.in")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.path.abspath(path), link)
    return work


def measure(build, data, path, progs, runs):
    """Per program: the wall times of the rounds and the largest peak."""
    works = {name: workdir(data, name, path) for name, _ in progs}
    # Warm-up, and every count list equal to quibbet's.
    want = None
    for name, prog in progs:
        out = os.path.join(works[name], "7.out")
        if os.path.exists(out):
            os.remove(out)
        run(build, prog, works[name])
        if name == "floor":
            continue
        with open(out, "rb") as f:
            got = f.read()
        if want is None:
            want = got
        elif got != want:
            sys.exit(f"run.py: {name} wrote a different count list from quibbet's on {path}")
    times = {name: [] for name, _ in progs}
    peak = {name: 0 for name, _ in progs}
    for _ in range(runs):
        for name, prog in progs:
            seconds, rss = run(build, prog, works[name])
            times[name].append(seconds)
            peak[name] = max(peak[name], rss)
    return times, peak


def ratios(times, name):
    """quibbet's time over name's, round by round."""
    return [q / o for q, o in zip(times["quibbet"], times[name])]


def table(title, size, times, peak, how):
    lines = [f"{title}: {size / 1e6:.0f} MB, {len(times['quibbet'])} interleaved rounds",
             "",
             "| program | how it reads and writes | median s | quibbet / it, median (range) | MB/s |",
             "|---|---|---:|---:|---:|"]
    for name in times:
        med = statistics.median(times[name])
        r = ratios(times, name)
        lines.append(f"| {name} | {how[name]} | {med:.3f} | {statistics.median(r):.2f} ({min(r):.2f}-{max(r):.2f}) "
                     f"| {size / 1e6 / med:.0f} |")
    lines.append("")
    lines.append(f"quibbet's peak resident memory: {peak['quibbet'] / 1024:.1f} MiB")
    return "\n".join(lines)


def svg(size, med, path, title):
    """A horizontal bar chart of the median times."""
    rows = list(med.items())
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


def verdict(ok):
    return "met" if ok else "MISSED"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build")
    ap.add_argument("--data", default=None, help="folder for the score files (default BUILD/bench-data)")
    ap.add_argument("--runs", type=int, default=7, help="interleaved rounds (default 7)")
    ap.add_argument("--files", default=DEFAULT_FILES, help=f"SHAPE:M list (default {DEFAULT_FILES})")
    ap.add_argument("--baseline", default=None, help="an earlier build of quibbet, timed as 'before'")
    ap.add_argument("--svg", default=None, help="also write a bar chart of the first file's run")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    data = os.path.abspath(args.data or os.path.join(build, "bench-data"))
    os.makedirs(data, exist_ok=True)
    print(f"machine: {machine(build)}")
    files = [(s.split(":")[0], int(s.split(":")[1])) for s in args.files.split(",")]
    how = {name: text for name, _, text, _ in PROGRAMS}
    how["before"] = "quibbet, the earlier build given"
    results = []
    for k, (shape, m) in enumerate(files):
        path = ensure_file(build, data, shape, m)
        progs = [(name, os.path.join(build, rel)) for name, rel, _, every in PROGRAMS if every or k == 0]
        if args.baseline:
            progs.append(("before", os.path.abspath(args.baseline)))
        times, peak = measure(build, data, path, progs, args.runs)
        size = os.path.getsize(path)
        results.append((shape, m, size, times, peak))
        print()
        print(table(f"{shape}, n = 99999, m = {m}, t = 1000", size, times, peak, how))
    shape, m, size, times, _ = results[0]
    if args.svg:
        med = {name: statistics.median(v) for name, v in times.items()}
        svg(size, med, args.svg, f"median wall time, {size / 1e6:.0f} MB score file (shorter is faster)")
        print(f"chart: {args.svg}")
    print()
    if args.files != DEFAULT_FILES:
        print("targets: judged on the default files only")
        return
    print(f"targets (median of the rounds' ratios; range in brackets):")
    for name, limit in TARGETS.items():
        r = ratios(times, name)
        med = statistics.median(r)
        print(f"  {shape} m = {m}: quibbet / {name} {med:.2f} ({min(r):.2f}-{max(r):.2f}), "
              f"at most {limit:.2f}: {verdict(med <= limit)}")
    for shape_k, m_k, _, times_k, _ in results[1:]:
        r = ratios(times_k, "usual")
        med = statistics.median(r)
        print(f"  {shape_k} m = {m_k}: quibbet / usual {med:.2f} ({min(r):.2f}-{max(r):.2f}), "
              f"below 1.00: {verdict(med < 1.0)}")
    if args.baseline:
        for shape_k, m_k, _, times_k, _ in results:
            r = ratios(times_k, "before")
            med = statistics.median(r)
            print(f"  {shape_k} m = {m_k}: quibbet / before {med:.2f} ({min(r):.2f}-{max(r):.2f}), "
                  f"at most 1.03: {verdict(med <= 1.03)}")
    big, small = results[0], results[1]
    peak1, peak2 = big[4]["quibbet"], small[4]["quibbet"]
    print(f"  peak memory: {peak1 / 1024:.1f} MiB at m = {big[1]}, {peak2 / 1024:.1f} MiB at m = {small[1]} "
          f"(at most 6 MiB, the same): {verdict(max(peak1, peak2) <= 6 * 1024 and abs(peak1 - peak2) <= 256)}")
    per1 = statistics.median(big[3]["quibbet"]) / big[2]
    per2 = statistics.median(small[3]["quibbet"]) / small[2]
    print(f"  time per byte, m = {big[1]} over m = {small[1]}: {per1 / per2:.2f} (at most 1.25): "
          f"{verdict(per1 / per2 <= 1.25)}")


if __name__ == "__main__":
    main()
