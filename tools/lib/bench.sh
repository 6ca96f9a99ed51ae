# shellcheck shell=bash
# Sourced by the benchmarks written in shell (tools/bench-*), as tools/lib/bench.py
# serves those in Python.
#
# on_test_display [WRAPPER...] -- SCRIPT [ARGUMENT...] runs the script again
# with its arguments on a private test display of its own (tools/test-display),
# inside the wrapper commands, in place of this run; in that run it returns at once.
on_test_display() {
    [ -z "${BENCH_ON_TEST_DISPLAY:-}" ] || return 0
    local wrappers=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        wrappers+=("$1")
        shift
    done
    shift
    BENCH_ON_TEST_DISPLAY=1 exec "$(dirname "${BASH_SOURCE[0]}")/../test-display" run "${wrappers[@]}" "$@"
}

# The CPUs to pin to, as tools/lib/bench.py chooses them: sets server_cpu and
# other_cpu where they are empty.
choose_cpus() {
    local chosen
    read -r -a chosen < <(python3 "$(dirname "${BASH_SOURCE[0]}")/bench.py" choose "${server_cpu:--}" "${other_cpu:--}")
    server_cpu=${chosen[0]}
    [ "${chosen[1]}" = - ] && other_cpu="" || other_cpu=${chosen[1]}
}

# The physical core a CPU is a thread of.
core_of() {
    python3 "$(dirname "${BASH_SOURCE[0]}")/bench.py" core "$1"
}
