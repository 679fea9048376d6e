#!/usr/bin/env python3
# A correct solver in Python: every span of every turn, by the task's rules
# (the greatest total, then the longer, then the one ending first; none
# where every total is negative).
with open("7.in") as f:
    words = f.read().split()
n, m, t = int(words[0]), int(words[1]), int(words[2])
scores = [int(w) for w in words[3:3 + n * m]]
counts = [0] * n
for turn in range(m):
    row = scores[turn * n:(turn + 1) * n]
    prefix = [0]
    for s in row:
        prefix.append(prefix[-1] + s)
    best = None
    for end in range(n):
        for length in range(1, min(t, end + 1) + 1):
            total = prefix[end + 1] - prefix[end + 1 - length]
            key = (total, length, -end)
            if total >= 0 and (best is None or key > best):
                best = key
    if best is not None:
        total, length, end = best[0], best[1], -best[2]
        for k in range(end - length + 1, end + 1):
            counts[k] += 1
with open("7.out", "w") as f:
    f.write("".join(f"{c} " for c in counts))
