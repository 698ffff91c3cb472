#!/usr/bin/env bash
# Builds the old-export parser fuzzer with clang's libFuzzer and AddressSanitizer (not part of
# the CMake build, which uses GCC).
#   fuzz/build.sh                 builds build-fuzz/old_export_fuzz
#   build-fuzz/old_export_fuzz -max_total_time=300 build-fuzz/corpus tests/fixtures/fuzz/old_export
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${FUZZ_BUILD_DIR:-build-fuzz}
CXX=${CXX_FUZZ:-clang++-14}
command -v "$CXX" >/dev/null || CXX=clang++
mkdir -p "$OUT/corpus"
"$CXX" -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
    -Isrc $(pkg-config --cflags Qt6Core) \
    fuzz/old_export_fuzz.cpp src/store/old_export_parser.cpp src/platform/cp1250.cpp \
    $(pkg-config --libs Qt6Core) -o "$OUT/old_export_fuzz"
echo "built $OUT/old_export_fuzz"
