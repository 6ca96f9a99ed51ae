# Sourced by ./test.sh and .ci/run. run_tests DIR [CTEST ARGUMENTS...] runs
# the tests of build folder DIR side by side. A test that fails in that loaded
# run is run once more on its own, with both outputs shown; one that timed
# out is not, since a second wait would only double the run. The tests that
# passed only in their second run are added to the file $SECOND_RUNS, as
# "DIR: NAME", to be looked at all the same. The count of tests that passed
# is left in DIR/Testing/tests-run, and of those skipped (CTest's Skipped:
# a Python case that unittest skipped, which is not a failure) in
# DIR/Testing/tests-skipped.

run_tests() {
    local dir=$1
    shift
    local output status=0
    output=$(mktemp)
    {
        if (cd "$dir" && ctest --output-on-failure -j"${TEST_JOBS:-$(nproc)}" "$@") 2>&1; then
            echo 0 >"$output.status"
        else
            echo $? >"$output.status"
        fi
    } | tee "$output"
    status=$(cat "$output.status")
    rm -f "$output.status"
    local count skipped
    count=$(sed -nE 's/.* tests failed out of ([0-9]+)$/\1/p' "$output" | tail -n1)
    skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$output" || true)
    mkdir -p "$dir/Testing"
    echo "$((${count:-0} - ${skipped:-0}))" >"$dir/Testing/tests-run"
    echo "${skipped:-0}" >"$dir/Testing/tests-skipped"
    if [ "$status" -eq 0 ]; then
        rm -f "$output"
        return 0
    fi
    local failed=() timed_out=() name
    mapfile -t failed < <(sed -E 's/^[0-9]+://' "$dir/Testing/Temporary/LastTestsFailed.log" 2>/dev/null)
    mapfile -t timed_out < <(sed -nE 's/^.*Test +#[0-9]+: ([^ ]+) \.*\*\*\*Timeout .*$/\1/p' "$output")
    rm -f "$output"
    [ ${#failed[@]} -gt 0 ] || return "$status"
    local again=()
    for name in "${failed[@]}"; do
        case " ${timed_out[*]} " in
        *" $name "*) ;;
        *) again+=("$name") ;;
        esac
    done
    if [ ${#timed_out[@]} -gt 0 ]; then
        echo "test-runs: not run again, since they timed out: ${timed_out[*]}" >&2
    fi
    [ ${#again[@]} -gt 0 ] || return 1
    echo "test-runs: running the tests that failed once more, on their own: ${again[*]}" >&2
    local pattern
    pattern=$(printf '%s\n' "${again[@]}" | sed 's/[][\\.^$*+?(){}|]/\\&/g' | paste -sd'|')
    local still=()
    if ! (cd "$dir" && ctest --output-on-failure -R "^($pattern)\$"); then
        mapfile -t still < <(sed -E 's/^[0-9]+://' "$dir/Testing/Temporary/LastTestsFailed.log" 2>/dev/null)
        [ ${#still[@]} -gt 0 ] || still=("${again[@]}")
    fi
    for name in "${again[@]}"; do
        case " ${still[*]} " in
        *" $name "*) ;;
        *) echo "$dir: $name" >>"${SECOND_RUNS:-/dev/null}" ;;
        esac
    done
    [ ${#still[@]} -eq 0 ] && [ ${#timed_out[@]} -eq 0 ]
}

# Prints the tests that needed a second run, if any.
report_second_runs() {
    [ -s "${SECOND_RUNS:-}" ] || return 0
    echo "These tests failed in the parallel run and passed when run again on their own ($SECOND_RUNS):"
    sed 's/^/    /' "$SECOND_RUNS"
}
