#!/usr/bin/env bash
# The standalone meter's window used as a person uses it: a private X server
# and a private JACK server (dummy backend), the program started under them,
# then the check drives the window and listens to the tone it patches through.
# Usage: run-standalone-ui.sh STANDALONE CHECK
set -uo pipefail

standalone=${1:?usage: run-standalone-ui.sh STANDALONE CHECK}
check=${2:?usage: run-standalone-ui.sh STANDALONE CHECK}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../standalone/test-servers.sh
source "$here/../standalone/test-servers.sh"

begin_run tarnvu-ui-e2e

start_xvfb "$work"
start_jackd "$work"
"$standalone" >"$work/standalone.log" 2>&1 &
STANDALONE_PID=$!
wait_for_port "TARN VU:audio_out_2" "$STANDALONE_PID" || fail "the standalone registered no ports"

timeout 600 "$check" "$work"
