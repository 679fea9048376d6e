#!/usr/bin/env bash
# A distribution's build of the source archive, as a Debian packager makes
# it: the archive (the target package_source of the build BUILD), unpacked
# in a folder of its own, with the few lines of tests/debian/ as its
# debian/, built with dpkg-buildpackage -us -uc -b. debhelper configures,
# builds and runs every test (dh_auto_test, with no override) under the
# packager's flags (-g -O2 and the hardening), from make and ninja. The
# .deb must be made; its log is shown when the build fails. The archive
# must hold the files git tracks, and package_source make no other.
#   debian_build.sh BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target package_source >"$work/dist.log" 2>&1 || { cat "$work/dist.log"; exit 1; }
archive=$(ls "$build"/packages/quibbet-*.tar.gz | grep -v -- '-linux-' | head -n 1)
version=$(basename "$archive" .tar.gz)
version=${version#quibbet-}
# package_source is the source archive: the files git tracks in HEAD, and
# no archive of CPack's own (of the whole folder, build folders included).
if ls "$build"/packages | grep -E -- '-Source|\.tar\.(Z|bz2|xz)$'; then
    echo "FAIL: package_source made archives of CPack's own"
    exit 1
fi
if ! diff <(tar -tzf "$archive" | grep -v '/$' | sed "s|^quibbet-$version/||" | sort) \
    <(git -C "$here/.." ls-tree -r --name-only HEAD | sort); then
    echo "FAIL: the source archive's files (<) are not those git tracks (>)"
    exit 1
fi
cp "$archive" "$work/quibbet_$version.orig.tar.gz"
tar -xzf "$archive" -C "$work"
cp -r "$here/debian" "$work/quibbet-$version/debian"
start=$SECONDS
if ! (cd "$work/quibbet-$version" && dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1; then
    cat "$work/build.log"
    echo "FAIL: dpkg-buildpackage failed"
    exit 1
fi
grep -E '^(100% tests passed|[0-9]+% tests passed)' "$work/build.log" || true
ls "$work"/quibbet_*.deb >/dev/null
echo "dpkg-buildpackage: $(basename "$work"/quibbet_*.deb) made in $((SECONDS - start)) s"
