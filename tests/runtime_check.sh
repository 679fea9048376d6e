#!/usr/bin/env bash
# The fast solver needs no library but the C library at run time: the
# shared libraries its program file names (readelf -d) are the C library
# and the dynamic loader, or none in a static build. Any other there is
# loaded at every start: the C++ runtime (libstdc++, and with it libm and
# libgcc_s) doubled its start-up, and an exception, a stream or an
# allocation by new in its code would bring it back.
#   runtime_check.sh READELF PROGRAM
set -euo pipefail
readelf=$1 program=$2
needed=$("$readelf" -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
echo "$(basename "$program") needs: $(paste -sd " " <<<"${needed:-no shared library}")"
others=$(grep -Ev '^(libc\.so\.[0-9]+|ld-linux.*\.so\.[0-9]+)$' <<<"$needed" || true)
if [[ -n $others ]]; then
    echo "FAIL: it needs more than the C library: $(paste -sd " " <<<"$others")"
    exit 1
fi
