# Sourced by the test scripts that stop processes they started. A process id
# alone does not name a process for long: once the process has ended and been
# reaped, the id may be given to any other, such as another test's server. A
# process is named here by its id and its start time together.

# The start time of process PID (clock ticks after boot); nothing once it has
# ended, a zombie included.
process_start_time() {
    local stat fields
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    # The fields after the command name, which is in parentheses and may hold blanks.
    read -r -a fields <<<"${stat##*) }"
    [ "${fields[0]}" = Z ] || echo "${fields[19]}"
}

# Whether process PID is still the one that started at START.
same_process() {
    [ -n "$2" ] && [ "$(process_start_time "$1")" = "$2" ]
}
