#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test; the integration and
# end-to-end tests start private X servers of their own. Then the same for the
# Windows programs, cross-built and run under Wine; that part runs once, not
# again in the sanitizer build (Wine runs no sanitizer), and WINDOWS=no skips it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
source_dir=$PWD

tools/install-deps --test
build_dir=${BUILD_DIR:-build/test}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
# A test that fails in the loaded parallel run is run once more on its own,
# with both outputs shown; the run fails if it fails again.
run_tests() {
    ctest --output-on-failure -j"$(nproc)" "$@" && return 0
    echo "test.sh: running the tests that failed once more, on their own" >&2
    ctest --output-on-failure --rerun-failed
}
(cd "$build_dir" && run_tests "$@")

case " ${CMAKE_ARGS:-} " in
*" -DSANITIZE=ON "*) exit 0 ;;
esac
[ "${WINDOWS:-yes}" = no ] && exit 0

# The windows preset's build, in a folder of its own; warnings are errors
# when CMAKE_ARGS says so.
windows_dir=${WINDOWS_BUILD_DIR:-$build_dir-windows}
windows_args=()
case " ${CMAKE_ARGS:-} " in
*" -DWARNINGS_AS_ERRORS=ON "*) windows_args+=(-DWARNINGS_AS_ERRORS=ON) ;;
esac
cmake --preset windows -B "$windows_dir" "${windows_args[@]}" >/dev/null
cmake --build "$windows_dir" -j"$(nproc)"
# Under a private test display, so that no Windows program reaches the
# desktop's own; the display's tests start one each of their own.
export -f run_tests
(cd "$windows_dir" && "$source_dir/tools/test-display" run bash -c 'run_tests "$@"' run_tests "$@")
(cd "$windows_dir" && cpack -G ZIP >/dev/null)
