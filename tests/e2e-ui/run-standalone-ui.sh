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

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnvu-ui-e2e.XXXXXX")
STANDALONE_PID=
JACKD_PID=
XVFB_PID=

cleanup() {
  local status=$?
  [ -n "$STANDALONE_PID" ] && stop_process "$STANDALONE_PID"
  [ -n "$JACKD_PID" ] && stop_process "$JACKD_PID"
  [ -n "$XVFB_PID" ] && stop_process "$XVFB_PID"
  remove_jack_leftovers
  if [ "$status" -ne 0 ]; then
    for log in xvfb jackd standalone; do
      [ -s "$work/$log.log" ] && { echo "--- $log output:"; tail -n 40 "$work/$log.log"; }
    done
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

start_xvfb "$work"
start_jackd "$work"
"$standalone" >"$work/standalone.log" 2>&1 &
STANDALONE_PID=$!
wait_for_port "TARN VU:audio_out_2" "$STANDALONE_PID" || fail "the standalone registered no ports"

timeout 600 "$check" "$work"
