#!/usr/bin/env bash
# Builds the chunk-stream fuzz target with clang (its own build directory, every library
# instrumented for the fuzzer and the sanitizers) and runs it for a fixed number of inputs.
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
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_CXX_FLAGS="$flags" -DZIN_FUZZ=ON -DZIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target chunk_stream_fuzz -j"${ZIN_FUZZ_JOBS:-3}"
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
"$build/bin/chunk_stream_fuzz" -runs="$runs" -seed=1 -max_len=4096 -rss_limit_mb=2048 \
    -timeout=10 "$corpus"
