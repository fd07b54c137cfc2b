#!/bin/sh
# Sets up what is missing, builds Brindlewick and starts it.
# Arguments are passed to the program (try --help for the command line).
set -eu
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release

program=build/release/bin/brindlewick
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the window on a virtual display (xvfb-run)." >&2
    exec xvfb-run -a "$program"
fi
exec "$program" "$@"
