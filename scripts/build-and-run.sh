#!/usr/bin/env bash
# Builds everything and starts the standalone meter (JACK when a server runs,
# otherwise the default audio output device).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B out -DCMAKE_BUILD_TYPE=Release
cmake --build out -j "$(nproc)"

exec out/bin/TARNVU-standalone "$@"
