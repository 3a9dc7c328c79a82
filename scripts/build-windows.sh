#!/usr/bin/env bash
# Cross-builds the Windows x86-64 deliverables (TARNVU.vst3 bundle and
# TARNVU-standalone.exe) with mingw-w64, together with the Windows-side test
# programs, into out-windows/ or the directory given as the first argument.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=$(realpath -m "${1:-out-windows}")
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)

cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
cmake --build "$dir" -j "$jobs"

cmake -S tests/windows/programs -B "$dir/test-programs" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
cmake --build "$dir/test-programs" -j "$jobs"

echo "Windows builds in $dir/bin and $dir/test-programs"
