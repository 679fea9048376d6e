#!/usr/bin/env bash
# The packages hold exactly what cmake --install puts: makes them with
# CPack from the build BUILD, unpacks each (.tar.gz, .deb, .zip, whichever
# the build makes) and compares its files, byte for byte, with a fresh
# install; the .deb with its licence and changes in Debian's forms (the
# component debian) in place of LICENSE. The .deb must pass lintian
# without an error, a warning or even an informational tag (-I: the
# hardening flags, unneeded sections), as a distribution would take it,
# and each of its programs hardening-check (but for control flow
# protection, which needs a C library built with it); where either is not
# installed, the check ends as skipped (status 77), saying so. A build
# not made with the hardening flags (a sanitized one) is checked for all
# but lintian's hardening tags and hardening-check; hardened-but-fortify
# (a clang build) for all but lintian's tag of unfortified calls.
#   package_check.sh BUILD [hardened|hardened-but-fortify]
set -euo pipefail
build=$(cd "$1" && pwd)
hardened=$([[ ${2:-} == hardened* ]] && echo 1 || true)
# The tags of lintian that are no failure here.
passed_over=" hardening-"
[[ -n $hardened ]] && passed_over=" hardening-no-fortify-functions "
[[ ${2:-} == hardened ]] && passed_over=""
# The contact and the home page the build was given (empty: none).
contact=$(sed -n 's/^QUIBBET_CONTACT:STRING=//p' "$build/CMakeCache.txt")
homepage=$(sed -n 's/^QUIBBET_HOMEPAGE:STRING=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Stripped where the packages are.
strip=$(grep -q '^set(CPACK_STRIP_FILES "ON")' "$build/CPackConfig.cmake" && echo --strip || true)
cmake --install "$build" --prefix "$work/install" $strip >/dev/null
for component in Unspecified debian; do
    cmake --install "$build" --prefix "$work/install-deb" --component "$component" $strip >/dev/null
done
cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >/dev/null
# Every file with its checksum.
listing() { (cd "$1" && find . -type f -exec md5sum {} + | sed 's|  \./|  |' | sort -k2); }
checked=0
skipped=()
for pkg in "$work"/packages/*; do
    want=$(listing "$work/install")
    case $pkg in
        *.tar.gz) mkdir "$work/tgz" && tar -xzf "$pkg" -C "$work/tgz"; got=$(listing "$work"/tgz/*) ;;
        *.zip) mkdir "$work/zip" && (cd "$work/zip" && cmake -E tar xf "$pkg"); got=$(listing "$work"/zip/*) ;;
        *.deb)
            mkdir "$work/deb" && dpkg-deb -x "$pkg" "$work/deb"
            got=$(listing "$work/deb/usr")
            want=$(listing "$work/install-deb")
            ;;
        *) continue ;;
    esac
    if [[ $got != "$want" ]]; then
        echo "FAIL $(basename "$pkg"): its files are not those of cmake --install:"
        diff <(echo "$want") <(echo "$got") || true
        exit 1
    fi
    echo "$(basename "$pkg"): $(wc -l <<<"$got") files, as installed ($(stat -c %s "$pkg") bytes)"
    checked=$((checked + 1))
    # The contact and the home page the build was given, and none where it
    # was given none: a Maintainer there must be, but no Upstream-Contact
    # or Homepage that nobody gave.
    if [[ $pkg == *.deb ]]; then
        fields="$(dpkg-deb -f "$pkg" Maintainer Homepage)"$'\n'$(grep -E '^(Upstream-Contact|Source):' \
            "$work/deb/usr/share/doc/quibbet/copyright" || true)
        want_fields=""
        [[ -z $contact ]] || want_fields+="Maintainer: $contact"$'\n'
        [[ -z $homepage ]] || want_fields+="Homepage: $homepage"$'\n'
        [[ -z $contact ]] || want_fields+="Upstream-Contact: $contact"$'\n'
        [[ -z $homepage ]] || want_fields+="Source: $homepage"$'\n'
        [[ -n $contact ]] || fields=$(grep -v '^Maintainer: ' <<<"$fields" || true)
        if [[ $(grep -v '^$' <<<"$fields" || true) != "${want_fields%$'\n'}" ]]; then
            echo "FAIL $(basename "$pkg"): its contact and home page are"$'\n'"$fields"$'\n'"where the build has"$'\n'"$want_fields"
            exit 1
        fi
    fi
    if [[ $pkg == *.deb ]] && ! command -v lintian >/dev/null; then
        skipped+=("lintian is not installed: the .deb's tags are not checked")
    elif [[ $pkg == *.deb ]]; then
        # Its status says little (0 on informational tags): its tags do.
        tags=$(lintian -I "$pkg" 2>/dev/null | grep -E '^[EWI]:' || true)
        [[ -z $passed_over ]] || tags=$(grep -vF -- "$passed_over" <<<"$tags" || true)
        if [[ -n $tags ]]; then
            echo "$tags"
            echo "FAIL $(basename "$pkg"): lintian -I reports the tags above"
            exit 1
        fi
        echo "$(basename "$pkg"): lintian -I reports nothing"
    fi
    if [[ $pkg == *.deb && -n $hardened ]] && ! command -v hardening-check >/dev/null; then
        skipped+=("hardening-check (Debian's devscripts) is not installed: the .deb's programs' hardening is not checked")
    elif [[ $pkg == *.deb && -n $hardened ]]; then
        for program in "$work"/deb/usr/bin/*; do
            if ! hardening-check --nocfprotection "$program" >"$work/hardening" 2>&1; then
                cat "$work/hardening"
                echo "FAIL $(basename "$pkg"): $(basename "$program") is not hardened"
                exit 1
            fi
        done
        echo "$(basename "$pkg"): hardening-check passes every program"
    fi
done
((checked > 0)) || { echo "FAIL: no package was made"; exit 1; }
echo "packages: $checked checked"
if ((${#skipped[@]})); then
    printf 'skipped: %s\n' "${skipped[@]}"
    exit 77
fi
