#!/usr/bin/env bash
# quibbet_stress's bash completion, loaded as bash-completion loads it
# (sourced into a plain bash), completes each word as a user at the
# prompt would see it: an option from its first letters, the value of an
# option that takes one, and exactly the options --help shows, so that a
# new option is completed the day it appears in --help.
#   completion.sh QUIBBET_STRESS COMPLETION_FILE
set -u
stress=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # the cases run elsewhere
# shellcheck source=../completion/quibbet_stress.bash
source "$2" || exit 1
failures=0
bad() { failures=$((failures + 1)); printf 'FAIL %s\n' "$1"; }

[[ $(complete -p quibbet_stress 2>/dev/null) == *"-F _quibbet_stress"* ]] || bad "not registered for quibbet_stress"

# completes WORD... gives WANT...: the completions of the last WORD (the
# command line so far) are exactly WANT, in any order.
completes() {
    local words=() want=() got
    while [[ $1 != gives ]]; do words+=("$1"); shift; done
    shift
    want=("$@")
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMPREPLY=()
    _quibbet_stress
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
    [[ $got == "$(printf '%s\n' "${want[@]}" | sort)" ]] ||
        bad "'${words[*]}' completes to '$(tr '\n' ' ' <<<"$got")', expected '${want[*]}'"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir saves solvers
touch my_solver scores.txt

completes "$stress" --ma gives --max-n
completes "$stress" --seed 7 --no gives --no-save --no-shrink
completes "$stress" --save s gives saves solvers
completes "$stress" --file sc gives scores.txt
completes "$stress" --fast m gives my_solver
completes "$stress" --file = sc gives scores.txt  # --file=sc, as bash splits it
completes "$stress" --file=sc gives scores.txt
completes "$stress" --cases "" gives
# Found in PATH, as a user types it.
PATH=$(dirname "$stress"):$PATH completes quibbet_stress --max gives --max-n
# Every option --help shows, and nothing else.
mapfile -t shown < <("$stress" --help | grep -oE '^[[:space:]]+(-[a-zA-Z], )?--[a-z][a-z0-9-]*' | grep -oE -- '--[a-z0-9-]+$')
((${#shown[@]} >= 10)) || bad "--help shows only ${#shown[@]} options"
completes "$stress" -- gives "${shown[@]}"

((failures == 0)) && echo "completion: all cases pass"
((failures == 0))
