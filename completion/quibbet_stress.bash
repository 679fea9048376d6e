# bash completion for quibbet_stress. The options, and what value each
# takes, come from the program's own --help at the time of completion, so
# they are always those of the quibbet_stress being completed: an option
# line there is "  --NAME [VALUE]  text" (its text on the next line where
# the option is long); a VALUE of PROGRAM or FILE completes file names, DIR
# folder names, anything else nothing.
_quibbet_stress() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev="" program=${COMP_WORDS[0]} help line name
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
    help=$("$program" --help 2>/dev/null) || return 0
    local -A takes=()
    local options=()
    while read -r line; do
        [[ $line =~ ^(--[a-z][a-z0-9-]*)( ([A-Z]+))?( |$) ]] || continue
        name=${BASH_REMATCH[1]}
        options+=("$name")
        [[ -n ${BASH_REMATCH[3]} ]] && takes[$name]=${BASH_REMATCH[3]}
    done < <(grep -E '^  --' <<<"$help")
    # The value of --NAME=VALUE: one word, or three where COMP_WORDBREAKS
    # holds '=' (as it does by default).
    if [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        cur=${cur#*=}
    elif [[ $cur == = && -v takes[$prev] ]]; then
        cur=""
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == -* || ! -v takes[$prev] ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${options[*]}" -- "$cur")
        return 0
    fi
    COMPREPLY=()
    case ${takes[$prev]:-} in
        PROGRAM | FILE) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
        DIR) mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
    esac
    return 0
}
complete -o filenames -F _quibbet_stress quibbet_stress
