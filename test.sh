#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test; the integration and
# end-to-end tests start private X servers of their own. Then the same for the
# Windows programs, cross-built and run under Wine, and their zip; that part
# runs once, not again in the sanitizer build (Wine runs no sanitizer), and
# WINDOWS=no skips it. Ends with one line for the whole run: how many tests
# passed and where its outputs are.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
source_dir=$PWD
source tools/lib/build-progress.sh
source tools/lib/test-runs.sh

tools/install-deps --test
build_dir=${BUILD_DIR:-build/test}
echo "test.sh: configuring $build_dir"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON ${CMAKE_ARGS:-} >/dev/null
build_quietly "test.sh: building $build_dir" "$build_dir"
export SECOND_RUNS=${SECOND_RUNS:-$build_dir/second-runs.txt}
: >"$SECOND_RUNS"

# The closing line, after the tests that needed a second run.
finish() {
    local status=$1 dir count total=0 skipped=0 counts=()
    report_second_runs
    for dir in "${test_dirs[@]}"; do
        count=$(cat "$dir/Testing/tests-run" 2>/dev/null || echo 0)
        total=$((total + count))
        skipped=$((skipped + $(cat "$dir/Testing/tests-skipped" 2>/dev/null || echo 0)))
        counts+=("$count in $dir")
    done
    local outputs="their logs in */Testing/Temporary/LastTest.log"
    local made
    for made in "$build_dir"/deb/package/*.deb "${windows_dir:-/nonexistent}"/*.msi "${windows_dir:-/nonexistent}"/*.zip; do
        [ -e "$made" ] && outputs+=", $made"
    done
    if [ "$status" -eq 0 ]; then
        echo "test.sh: all $total tests passed ($(IFS=,; echo "${counts[*]}" | sed 's/,/, /g')), $skipped skipped; $outputs"
    else
        echo "test.sh: FAILED ($(IFS=,; echo "${counts[*]}" | sed 's/,/, /g') run); $outputs" >&2
    fi
    exit "$status"
}

test_dirs=("$build_dir")
run_tests "$build_dir" "$@" || finish 1

case " ${CMAKE_ARGS:-} " in
*" -DSANITIZE=ON "*) finish 0 ;;
esac
[ "${WINDOWS:-yes}" = no ] && finish 0

# The windows preset's build, in a folder of its own; warnings are errors
# when CMAKE_ARGS says so.
windows_dir=${WINDOWS_BUILD_DIR:-$build_dir-windows}
windows_args=()
case " ${CMAKE_ARGS:-} " in
*" -DWARNINGS_AS_ERRORS=ON "*) windows_args+=(-DWARNINGS_AS_ERRORS=ON) ;;
esac
echo "test.sh: configuring $windows_dir"
cmake --preset windows -B "$windows_dir" "${windows_args[@]}" >/dev/null
build_quietly "test.sh: building $windows_dir" "$windows_dir"
# Under a private test display, so that no Windows program reaches the
# desktop's own; the display's tests start one each of their own.
test_dirs+=("$windows_dir")
tools/test-display run bash -c 'source "$0"; run_tests "$@"' "$source_dir/tools/lib/test-runs.sh" \
    "$windows_dir" "$@" || finish 1
(cd "$windows_dir" && cpack -G ZIP >/dev/null)
finish 0
