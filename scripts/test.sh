#!/bin/sh
# Sets up what is missing, builds Brindlewick with its tests and runs every
# test headless. With --sanitize the build uses AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."

build=build/tests
options="-DCMAKE_BUILD_TYPE=Debug"
if [ "${1:-}" = "--sanitize" ]; then
    build=build/sanitize
    options="-DCMAKE_BUILD_TYPE=Debug -DBRINDLEWICK_SANITIZE=ON"
    export ASAN_OPTIONS="abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi

scripts/setup-deps.sh
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja $options -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$build"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure --parallel 2
