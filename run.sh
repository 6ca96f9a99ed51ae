#!/usr/bin/env bash
# Builds Change Resolution and starts it on your display. Where there is no
# display server, starts it on a private one and saves a screenshot instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
source tools/lib/build-progress.sh

tools/install-deps
echo "run.sh: configuring build/app"
cmake -S . -B build/app -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
build_quietly "run.sh: building build/app" build/app

if { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; } || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/app/bin/change-resolution
fi

shot="$PWD/build/app/change-resolution.png"
echo "No display server to run on; starting Change Resolution on a private test display instead."
tools/test-display run tools/screenshot "$shot" build/app/bin/change-resolution
echo "A screenshot of the window is in $shot"
