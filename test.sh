#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test; the integration and
# end-to-end tests start private X servers of their own.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

tools/install-deps --test
build_dir=${BUILD_DIR:-build/test}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
cd "$build_dir"
ctest --output-on-failure -j"$(nproc)" "$@"
