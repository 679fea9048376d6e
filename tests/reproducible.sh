#!/usr/bin/env bash
# The packages are the same byte for byte whatever the build's folder, its
# umask, its CXXFLAGS' -g and the time: two copies of the sources (the
# files git tracks; outside a checkout, as a packager has them, all but
# build folders and debian/), each configured and built with -g in a
# folder of another name and depth, must make the same packages (.tar.gz
# and .deb, or with a TOOLCHAIN file the Windows .zip). One copy has its
# files dated as a source archive dates them (the last commit's date) and
# is built under umask 0022 with no SOURCE_DATE_EPOCH: the build takes the
# sources' date. The other has its files dated years earlier and is built
# under umask 0002 with SOURCE_DATE_EPOCH set to that date. So must the
# source archive (cmake/dist.cmake), made twice from the checkout under the
# two umasks.
#   reproducible.sh SOURCE GENERATOR [TOOLCHAIN]
set -euo pipefail
source=$(cd "$1" && pwd)
generator=$2
toolchain=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
in_git() { git -C "$source" rev-parse --git-dir >/dev/null 2>&1; }
# The sources' date: the last commit's, or outside git that of the top
# CMakeLists.txt (the build's own default, cmake/source_date.cmake).
if in_git; then
    date=$(git -C "$source" log -1 --format=%ct)
else
    date=$(stat -c %Y "$source/CMakeLists.txt")
fi
unset SOURCE_DATE_EPOCH
export CXXFLAGS="${CXXFLAGS:-} -g"

copy() {  # copy DIR: the sources into DIR
    mkdir -p "$1"
    if in_git; then
        git -C "$source" ls-files -z | (cd "$source" && tar --null -T - -cf -) | tar -xf - -C "$1"
    else
        local skip=(--exclude=./debian --exclude=./.pc) tree
        while IFS= read -r -d '' tree; do
            skip+=("--exclude=${tree%/CMakeCache.txt}")
        done < <(cd "$source" && find . -name CMakeCache.txt -print0)
        (cd "$source" && tar "${skip[@]}" -cf - .) | tar -xf - -C "$1"
    fi
}
# build UMASK SOURCES BUILD: configured, built and packed there, with a
# job a processor whatever the generator (make alone would run one).
build() {
    (
        umask "$1"
        cmake -S "$2" -B "$3" -G "$generator" -DCMAKE_BUILD_TYPE=Release -DQUIBBET_TESTS=OFF \
            ${toolchain:+-DCMAKE_TOOLCHAIN_FILE=$toolchain} >"$3.log" 2>&1 &&
            cmake --build "$3" --config Release --parallel "$(nproc)" >>"$3.log" 2>&1 &&
            (cd "$3" && cpack -C Release) >>"$3.log" 2>&1
    ) || { cat "$3.log"; echo "FAIL: the build in $3 failed"; exit 1; }
}
sums() { (cd "$1" && find . -maxdepth 1 -type f ! -name '*.sha256' -exec sha256sum {} + | sort -k2); }

copy "$work/a/src"
copy "$work/second-copy/deeper/src"
find "$work/a" -exec touch -h -d "@$date" {} +
find "$work/second-copy" -exec touch -h -d 2001-01-01 {} +
# The two side by side: each waits for the other's time no longer.
build 0022 "$work/a/src" "$work/a/b" &
first_build=$!
SOURCE_DATE_EPOCH=$date build 0002 "$work/second-copy/deeper/src" "$work/second-copy/deeper/build-elsewhere" &
second_build=$!
failed=0
wait "$first_build" || failed=1
wait "$second_build" || failed=1
((failed == 0)) || exit 1
first=$(sums "$work/a/b/packages")
second=$(sums "$work/second-copy/deeper/build-elsewhere/packages")
[[ -n $first ]] || { echo "FAIL: no package was made"; exit 1; }
if [[ $first != "$second" ]]; then
    echo "FAIL: the packages differ between the two builds:"
    diff <(echo "$first") <(echo "$second") || true
    exit 1
fi
echo "packages, the same in both builds:"
echo "$first"

if [[ -z $toolchain ]] && in_git && command -v gzip >/dev/null; then
    for mask in 0022 0002; do
        (umask "$mask" && cmake -DGIT="$(command -v git)" -DGZIP="$(command -v gzip)" -DSOURCE="$source" \
            -DPREFIX=quibbet -DOUT="$work/dist-$mask/quibbet.tar.gz" -P "$source/cmake/dist.cmake" >/dev/null 2>&1)
    done
    if ! cmp -s "$work/dist-0022/quibbet.tar.gz" "$work/dist-0002/quibbet.tar.gz"; then
        echo "FAIL: the source archive differs between umask 0022 and 0002"
        exit 1
    fi
    echo "source archive, the same under both umasks: $(sha256sum <"$work/dist-0022/quibbet.tar.gz")"
fi
