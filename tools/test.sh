#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test headless.
# Each ctest test is one GoogleTest suite, one shard of a long one (Suite#2of4), or a few small
# suites of one program run together (Suite1+Suite2+...); tools/test.sh -R 'Allot|Zoom' picks the
# tests that run those suites; one test alone: build-test/bin/test_model --gtest_filter='Suite.Test'.
# The build's and the tests' seconds close the output.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/setup.sh"
export QT_QPA_PLATFORM=offscreen
build="$top/build-test"
# ZIN_UNITY=OFF / ZIN_PCH=OFF in the environment build every file on its own / without the
# precompiled header (the build then shows a file that misses an include).
# The sanitizers' reports need file names and lines, not the variables' descriptions: line tables
# alone (-g1) halve the objects and shorten compiling and linking. Optimised a little (-O1), the
# suites run in about half the time for the same build time; the reports keep their lines. The
# tests' own files stay at -O0: GoogleTest's assertions take three times as long to compile
# optimised, and the suites spend their time in the libraries and programs.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" \
    -DZIN_TEST_CXX_FLAGS=-O0 -DZIN_SANITIZE=ON -DZIN_BUILD_BENCH=OFF \
    -DZIN_UNITY="${ZIN_UNITY:-ON}" -DZIN_PCH="${ZIN_PCH:-ON}" >/dev/null
started=$SECONDS
cmake --build "$build"
built=$SECONDS
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
status=0
ctest --output-on-failure -j "$(nproc)" "$@" || status=$?
echo "test.sh: build $((built - started)) s, tests $((SECONDS - built)) s"
exit "$status"
