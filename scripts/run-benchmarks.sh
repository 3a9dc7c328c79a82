#!/usr/bin/env bash
# Builds every benchmark program (tarnvu-bench-*) in Release and runs each one;
# the engine's program closes with its cost per stereo frame and its speed-up
# over libebur128; last, the standalone program's CPU use with the needles at rest
# and moving is measured. Options are passed on to every program, for example
#   scripts/run-benchmarks.sh --benchmark_repetitions=5
# The build goes to out-benchmarks/ (override with BUILD_DIR=...).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=${BUILD_DIR:-out-benchmarks}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARNVU_BUILD_TESTS=OFF -DTARNVU_BUILD_BENCH=ON

mapfile -t programs < <(cmake --build "$build" --target help | grep -o 'tarnvu-bench-[A-Za-z0-9_-]*' | sort -u)
if [ "${#programs[@]}" -eq 0 ]; then
  echo "No benchmark programs are configured." >&2
  exit 1
fi
cmake --build "$build" -j "$(nproc)" --target "${programs[@]}"

for program in "${programs[@]}"; do
  echo
  echo "=== $program"
  "$build/bench/$program" "$@"
done

echo
echo "=== standalone CPU use"
cmake --build "$build" -j "$(nproc)" --target TARNVU-jack
bash bench/standalone-cpu.sh "$build/bin/TARNVU-standalone"
