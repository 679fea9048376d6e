#!/usr/bin/env bash
# Every command block of README.md, and of each page of docs/ that README
# links to, runs as printed and prints what the page shows. The blocks run
# in README's order, as a reader types them following each link where it
# is first met: a linked page's blocks come in at that point of README, and
# all of them run in one shell, one terminal session from the first block
# to the last, that starts in the project's folder. A cd or a variable
# holds for every block after it, so a block that changes the folder leaves
# the reader there. The rules the blocks keep:
#   ```sh          commands, run in bash; each command must succeed (with
#                  status=N after sh, the block ends with status N).
#   ```text        right after a sh block (prose between is fine, in the
#                  same "## " section of the same page): what that block
#                  prints, standard output and error together; "..." stands
#                  for any text.
# Any other block fails the test, so that none goes unchecked; so does a
# page of docs/ with blocks that README does not link to. A file the reader
# needs is written by a command of a block, as the reader would write it.
# The session starts in a fresh folder laid out as the project's folder
# after `cmake --workflow --preset test`: CMakeLists.txt and
# CMakePresets.json, the built programs in build/release/bin, and the
# test solvers with a fault each in build/release/tests/wrong (WRONG_SOLVER
# is one of them); HOME is a fresh, empty folder.
# Commands that install or build the project are checked, not run, to keep
# the test command short (CI runs each build itself): apt-get install
# (each package must be one apt knows, where apt has package lists), and
# cmake, which must name presets and targets the project has (a plain
# build's folder must not be, or hold, a preset's; an install's, a build
# folder there is); the demo target and preset run the demo on the built
# programs, so that its output is compared too. Any other form of cmake
# fails the test: teach it here.
#   readme.sh README SOURCE BIN WRONG_SOLVER
set -u
readme=$1
source=$(cd "$2" && pwd)
bin=$(cd "$3" && pwd)
wrong=$(cd "$(dirname "$4")" && pwd)/${4##*/}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
bad() { failures=$((failures + 1)); printf 'FAIL %s\n' "$1"; }

# The blocks, in order: for each, its page and section, kind (sh, text,
# other), the line it starts on, its info (status=N) and its text.
pages=() sections=() kinds=() lines=() infos=() texts=()
declare -A linked=()
n=0
docs=$(dirname "$readme")/docs
# parse PAGE NAME: PAGE's blocks appended; in README, a linked page of
# docs/ where it is first linked.
parse() {
    local page=$1 name=$2 section="" in_block="" lineno=0 line lang info link rest
    while IFS= read -r line || [[ -n $line ]]; do
        lineno=$((lineno + 1))
        if [[ -n $in_block ]]; then
            if [[ $line == '```' ]]; then
                in_block=""
                n=$((n + 1))
            else
                texts[n]+="$line"$'\n'
            fi
            continue
        fi
        [[ $line == '## '* ]] && section=$line
        if [[ $line == '```'* ]]; then
            read -r lang info <<<"${line#'```'}"
            in_block=1
            pages[n]=$name sections[n]=$section lines[n]=$lineno texts[n]="" infos[n]=${info:-}
            case $lang in
                sh) kinds[n]=sh ;;
                text) if [[ -n ${info:-} ]]; then kinds[n]=file; else kinds[n]=text; fi ;;
                *) kinds[n]=other ;;
            esac
            continue
        fi
        [[ $name == README.md ]] || continue
        rest=$line
        while [[ $rest =~ \]\(docs/([A-Za-z0-9_.-]+\.md) ]]; do
            link=${BASH_REMATCH[1]}
            rest=${rest#*"](docs/$link"}
            [[ -z ${linked[$link]:-} ]] || continue
            linked[$link]=1
            if [[ -f $docs/$link ]]; then parse "$docs/$link" "docs/$link"
            else bad "README.md:$lineno: a link to docs/$link, which is not there"; fi
        done
    done <"$page"
    [[ -z $in_block ]] || { bad "$name: the block at line ${lines[n]} is not closed"; n=$((n + 1)); }
}
parse "$readme" README.md
((n > 0)) || bad "README.md: no blocks found"
for page in "$docs"/*.md; do
    [[ -f $page && -z ${linked[${page##*/}]:-} ]] || continue
    ! grep -q '^```' "$page" || bad "docs/${page##*/}: blocks, and README links to it nowhere"
done
for ((k = 0; k < n; k++)); do
    case ${kinds[k]} in
        file) bad "${pages[k]}:${lines[k]}: a file the reader is to copy by hand (\`\`\`text ${infos[k]}): write it with a command" ;;
        other) bad "${pages[k]}:${lines[k]}: a block that is neither \`\`\`sh nor \`\`\`text" ;;
    esac
done

# What runs before every session: the commands that build, checked.
prologue() {
    cat <<EOF
source_dir=$(printf '%q' "$source")
EOF
    cat <<'EOF'
real_cmake=$(command -v cmake)
in_source() { (cd "$source_dir" && "$@"); }
preset() {  # KIND NAME: NAME is a preset of that kind (--workflow, configure, --build)
    local list
    case $1 in
        --workflow) list=$(in_source "$real_cmake" --workflow --list-presets) ;;
        configure) list=$(in_source "$real_cmake" --list-presets) ;;
        --build) list=$(in_source "$real_cmake" --build --list-presets) ;;
    esac
    grep -qE "^ +\"$2\"( |$)" <<<"$list" || { echo "readme: no $1 preset '$2'" >&2; return 1; }
}
target() {  # NAME: a target the project's CMake files make
    grep -rqE "add_(custom_target|executable|library)\($1( |$)" --include=CMakeLists.txt --include='*.cmake' "$source_dir" ||
        { echo "readme: no target '$1'" >&2; return 1; }
}
demo() {  # BUILD: the demo target's work, on the built programs
    "$real_cmake" -DGEN="$built_bin/quibbet_gen" -DFAST="$built_bin/quibbet" -DBRUTE="$built_bin/quibbet_brute" \
        -DWORK="$PWD/$1/demo" -P "$source_dir/cmake/demo.cmake"
}
plain_folder() {  # DIR: a plain build's folder, neither a preset's nor above one
    local pattern name dir
    pattern=$(sed -n 's/^ *"binaryDir": *"\${sourceDir}\/\(.*\)",*$/\1/p' "$source_dir/CMakePresets.json")
    [[ -n $pattern ]] || { echo "readme: no binaryDir in CMakePresets.json" >&2; return 1; }
    for name in $(in_source "$real_cmake" --list-presets | sed -n 's/^ *"\([^"]*\)".*/\1/p'); do
        dir=${pattern//'${presetName}'/$name}
        if [[ ${1%/} == "$dir" || $dir == "${1%/}/"* || ${1%/} == . ]]; then
            echo "readme: the plain build's folder $1 is, or holds, preset $name's folder $dir" >&2
            return 1
        fi
    done
}
cmake() {
    case "$1" in
        --workflow)
            [[ $2 == --preset && $# == 3 ]] || { echo "readme: cmake $*: not a form this test knows" >&2; return 1; }
            preset --workflow "$3" || return
            if [[ $3 == demo ]]; then demo build/release; fi ;;
        --preset) preset configure "$2" ;;
        --build)
            if [[ $2 == --preset ]]; then preset --build "$3"; return; fi
            local dir=$2 t=""
            shift 2
            while (($#)); do
                case $1 in
                    --target) t=$2; shift 2 ;;
                    --parallel) [[ $2 =~ ^[1-9][0-9]*$ ]] || { echo "readme: cmake --build --parallel $2" >&2; return 1; }
                        shift 2 ;;
                    *) echo "readme: cmake --build: '$1' is not an option this test knows" >&2; return 1 ;;
                esac
            done
            [[ -z $t ]] || target "$t" || return
            [[ $t != demo ]] || demo "$dir" ;;
        --install)  # a build folder there, and where it goes
            [[ $3 == --prefix && $# == 4 && -d $2/bin ]] ||
                { echo "readme: cmake $*: not a form this test knows, or no build in $2" >&2; return 1; } ;;
        -S)
            [[ -f $2/CMakeLists.txt ]] || { echo "readme: cmake -S $2: no CMakeLists.txt there" >&2; return 1; }
            [[ $3 == -B ]] || { echo "readme: cmake $*: not a form this test knows" >&2; return 1; }
            plain_folder "$4" ;;
        *) echo "readme: cmake $*: not a form this test knows" >&2; return 1 ;;
    esac
}
apt-get() {
    [[ $1 == install ]] || { echo "readme: apt-get $1: not a form this test knows" >&2; return 1; }
    shift
    command -v apt-cache >/dev/null && [[ -n $(apt-cache pkgnames 2>/dev/null | head -n 1) ]] || return 0
    local p
    for p; do
        apt-cache show "$p" >/dev/null 2>&1 || { echo "readme: apt knows no package '$p'" >&2; return 1; }
    done
}
EOF
}

# The session: one script running every sh block in order, in a folder
# laid out as the project's after the build.
s=$work/session
mkdir -p "$s/project/build/release/tests" "$s/home"
ln -s "$source/CMakeLists.txt" "$source/CMakePresets.json" "$s/project/"
ln -s "$bin" "$s/project/build/release/bin"
ln -s "$(dirname "$wrong")" "$s/project/build/release/tests/wrong"
{ prologue; echo "built_bin=$(printf '%q' "$bin")"; echo 'cd "$(dirname "$0")/project"'; } >"$s/run.sh"
for ((k = 0; k < n; k++)); do
    [[ ${kinds[k]} == sh ]] || continue
    # Each block: its output kept, the status of every command that fails
    # (bash's ERR trap) and of its last.
    {
        echo "exec >$(printf '%q' "$work/out.$k") 2>&1"
        echo "trap 'echo \$? >>$(printf '%q' "$work/failed.$k")' ERR"
        printf '%s' "${texts[k]}"
        echo "echo \$? >$(printf '%q' "$work/status.$k")"
        echo "trap - ERR"
    } >>"$s/run.sh"
done
HOME=$s/home bash "$s/run.sh" </dev/null >/dev/null 2>&1

# pattern TEXT: TEXT as a bash pattern where "..." is any text.
pattern() {
    local t=$1 out="" part
    while [[ $t == *...* ]]; do
        part=${t%%...*}
        out+=$(printf '%q' "$part")'*'
        t=${t#*...}
    done
    out+=$(printf '%q' "$t")
    printf '%s' "$out"
}
ran=0
for ((k = 0; k < n; k++)); do
    [[ ${kinds[k]} == sh ]] || continue
    where="${pages[k]}:${lines[k]}${sections[k]:+ (${sections[k]#'## '})}"
    want_status=0
    [[ ${infos[k]} =~ ^status=([0-9]+)$ ]] && want_status=${BASH_REMATCH[1]}
    if [[ ! -f $work/status.$k ]]; then
        bad "$where: the block did not run to its end: $(cat "$work/out.$k" 2>/dev/null)"
        continue
    fi
    got_status=$(cat "$work/status.$k")
    failed=$(cat "$work/failed.$k" 2>/dev/null)
    got=$(cat "$work/out.$k"; printf x)
    got=${got%x}
    if [[ $got_status != "$want_status" ]] || { [[ $want_status == 0 ]] && [[ -n $failed ]]; } ||
        (($(wc -l <<<"$failed") > 1)); then
        bad "$where: status $got_status (commands failed: $(tr '\n' ' ' <<<"$failed")), expected $want_status: $got"
        continue
    fi
    # Its output, where the next text block of the section shows it.
    for ((j = k + 1; j < n; j++)); do
        [[ ${pages[j]} == "${pages[k]}" && ${sections[j]} == "${sections[k]}" ]] || break
        [[ ${kinds[j]} == sh ]] && break
        [[ ${kinds[j]} == text ]] || continue
        want=${texts[j]}
        # A README block ends with a line end that the output may lack.
        [[ $got == *$'\n' ]] || want=${want%$'\n'}
        # shellcheck disable=SC2053
        if ! eval "[[ \$got == $(pattern "$want") ]]"; then
            bad "$where: it printed"$'\n'"$got"$'\n'"where ${pages[j]}:${lines[j]} shows"$'\n'"${texts[j]}"
        fi
        break
    done
    ran=$((ran + 1))
done
# An output block with no command block before it in its section.
for ((j = 0; j < n; j++)); do
    [[ ${kinds[j]} == text ]] || continue
    for ((k = j - 1; k >= 0; k--)); do
        [[ ${pages[k]} == "${pages[j]}" && ${sections[k]} == "${sections[j]}" ]] || { k=-1; break; }
        [[ ${kinds[k]} == sh ]] && break
    done
    ((k >= 0)) || bad "${pages[j]}:${lines[j]}: an output block with no command block before it in its section"
done

echo "readme: $ran command blocks run, $failures failures"
((failures == 0))
