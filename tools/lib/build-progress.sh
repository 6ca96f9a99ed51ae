# Sourced by the scripts that build. build_quietly WHAT DIR [ARGUMENTS...]
# runs cmake --build DIR with the build's own progress shown in few lines:
# one line rewritten in place on a terminal, else a line every tenth of the
# way. The compiler's messages, on standard error, all reach the terminal.
build_quietly() {
    local what=$1 dir=$2
    shift 2
    # The build's own status, whatever the caller's pipefail says.
    cmake --build "$dir" -j"$(nproc)" "$@" | show_build_progress "$what"
    local status=${PIPESTATUS[0]} outcome=done
    [ "$status" -eq 0 ] || outcome=FAILED
    if [ -t 1 ]; then
        printf '\r\033[K%s: %s\n' "$what" "$outcome"
    else
        echo "$what: $outcome"
    fi
    return "$status"
}

show_build_progress() {
    local what=$1 line percent shown=-10
    while IFS= read -r line; do
        if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
            percent=${BASH_REMATCH[1]}
        elif [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
            percent=$((100 * BASH_REMATCH[1] / BASH_REMATCH[2]))
        else
            continue
        fi
        if [ -t 1 ]; then
            [ "$percent" -eq "$shown" ] || printf '\r\033[K%s: %s%%' "$what" "$percent"
            shown=$percent
        elif [ "$percent" -ge $((shown + 10)) ]; then
            echo "$what: $percent%"
            shown=$percent
        fi
    done
}
