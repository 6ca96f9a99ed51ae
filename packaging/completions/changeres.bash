# SPDX-License-Identifier: MIT
# Bash completion for changeres: its commands, their options, and for "set"
# the labels that the display offers, asked of the changeres being completed.

_changeres()
{
    local cur=$2 command="" word i
    COMPREPLY=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            list | current | set | displays | restore) command=${COMP_WORDS[i]}; break ;;
        esac
    done

    local -a candidates=()
    case $command in
        "")
            [ "$COMP_CWORD" -eq 1 ] && candidates=(list current set displays restore --help -h --version) ;;
    esac
    # A display's name, as "changeres displays" prints it, follows --display.
    [ "${COMP_WORDS[COMP_CWORD - 1]}" = --display ] && [ -n "$command" ] && return 0
    case $command in
        list)
            candidates=(--plain --json --display) ;;
        current)
            candidates=(--json --display) ;;
        displays)
            candidates=(--json) ;;
        set)
            local -a labels
            mapfile -t labels < <("$1" list --plain 2>/dev/null)
            candidates=(--test --display "${labels[@]}")
            # The labels hold blanks: have them quoted as they are put in,
            # and kept in the display's order.
            compopt -o filenames -o nosort 2>/dev/null ;;
        restore)
            case ${COMP_WORDS[COMP_CWORD - 1]} in
                --output | --mode | --refresh) return 0 ;;
            esac
            candidates=(--output --mode --refresh) ;;
    esac
    for word in "${candidates[@]}"; do
        [[ $word == "$cur"* ]] && COMPREPLY+=("$word")
    done
    return 0
}
complete -F _changeres changeres
