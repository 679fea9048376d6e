#!/usr/bin/env node
// A correct solver in JavaScript, as right.py finds the best spans.
"use strict";
const fs = require("fs");
const words = fs.readFileSync("7.in", "utf8").split(/\s+/).filter((w) => w !== "").map(Number);
const [n, m, t] = words;
const counts = new Array(n).fill(0);
for (let turn = 0; turn < m; turn++) {
    const prefix = [0];
    for (let k = 0; k < n; k++) prefix.push(prefix[k] + words[3 + turn * n + k]);
    let best = null;
    for (let end = 0; end < n; end++)
        for (let length = 1; length <= Math.min(t, end + 1); length++) {
            const total = prefix[end + 1] - prefix[end + 1 - length];
            if (total < 0) continue;
            if (best === null || total > best.total || (total === best.total && length > best.length))
                best = { total, length, end };
        }
    if (best !== null) for (let k = best.end - best.length + 1; k <= best.end; k++) counts[k]++;
}
fs.writeFileSync("7.out", counts.map((c) => c + " ").join(""));
