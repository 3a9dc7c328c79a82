#!/usr/bin/env bash
# Builds everything (Linux and Windows deliverables, tests, benchmarks) and runs
# the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B out -DCMAKE_BUILD_TYPE=Release
cmake --build out -j "$jobs"
# The Windows deliverables, checked by the Windows tests of the suite.
bash scripts/build-windows.sh out-windows

ctest --test-dir out --output-on-failure -j "$jobs"
