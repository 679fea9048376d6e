#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time each.
#   run.sh BUILD_DIR [SECONDS]      (default 60 seconds a target)
# New inputs go to BUILD_DIR/fuzz-corpus/<target>, with the seed corpus
# read alongside; a failing input is saved as BUILD_DIR/fuzz-artifacts/<target>-*.
# Turn each one found into a named file under tests/fuzz/corpus/<target>/,
# where the ordinary tests replay it.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for target in read agree solvers language; do
    corpus=$build/fuzz-corpus/$target
    artifacts=$build/fuzz-artifacts
    mkdir -p "$corpus" "$artifacts"
    log=$build/fuzz-$target.log
    echo "fuzzing $target for ${seconds}s"
    if ! "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
        "$corpus" "$here/corpus/$target" >"$log" 2>&1; then
        echo "fuzz_$target FOUND A FAILURE: see $log and $artifacts"
        tail -n 30 "$log"
        status=1
    fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 || true)
    echo "  $target: $runs inputs in ${seconds}s, $cov, corpus $(ls "$corpus" | wc -l) files"
done
exit $status
