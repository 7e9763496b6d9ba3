#!/usr/bin/env bash
# Builds the fuzz targets with clang (their own build directory, every library instrumented for
# the fuzzer and the sanitizers) and runs each for a fixed number of inputs: the chunk stream and
# its readers, and whole score files opened through the document's reader.
# Usage: tools/fuzz.sh [runs]   (default 20000)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-20000}"
build="$top/build-fuzz"
cxx="$(command -v clang++-14 || command -v clang++ || true)"
cc="$(command -v clang-14 || command -v clang || true)"
if [ -z "$cxx" ]; then
    echo "fuzz.sh: clang is not installed (apt-get install clang-14 libclang-rt-14-dev)" >&2
    exit 1
fi
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# Optimised a little, with line tables only: a short fixed run finds as much as with -O2 and full
# debug information, and the build is shorter.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_CXX_FLAGS="$flags" -DZIN_FUZZ=ON -DZIN_BUILD_BENCH=OFF >/dev/null
started=$SECONDS
cmake --build "$build" --target chunk_stream_fuzz score_file_fuzz -j"${ZIN_FUZZ_JOBS:-3}"
built=$SECONDS
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
for target in chunk_stream_fuzz score_file_fuzz; do
    corpus="$build/fuzz-corpus/$target"
    mkdir -p "$corpus"
    "$build/bin/$target" -runs="$runs" -seed=1 -max_len=4096 -rss_limit_mb=2048 \
        -timeout=10 "$corpus"
done
echo "fuzz.sh: build $((built - started)) s, run $((SECONDS - built)) s"
