#!/usr/bin/env bash
# The standalone meter's window used as a person uses it: a private X server
# and a private JACK server (dummy backend), the program started under them,
# then the check drives the window and listens to the tone it patches through.
# Usage: run-standalone-ui.sh STANDALONE CHECK
set -uo pipefail

standalone=${1:?usage: run-standalone-ui.sh STANDALONE CHECK}
check=${2:?usage: run-standalone-ui.sh STANDALONE CHECK}

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnvu-ui-e2e.XXXXXX")
pids=()

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Ends the processes we started, newest first: TERM, up to 10 s, then KILL.
cleanup() {
  local status=$?
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    local pid=${pids[i]}
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  if [ "$status" -ne 0 ]; then
    for log in xvfb jackd standalone; do
      [ -s "$work/$log.log" ] && { echo "--- $log output:"; tail -n 40 "$work/$log.log"; }
    done
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

# The X server picks a free display number itself.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

export JACK_DEFAULT_SERVER="tarnvu-ui-e2e-$$-$RANDOM"
export JACK_NO_START_SERVER=1
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
jack_lsp >/dev/null 2>&1 || fail "jackd did not answer"

"$standalone" >"$work/standalone.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do jack_lsp 2>/dev/null | grep -qxF "TARN VU:audio_out_2" && break; sleep 0.1; done
jack_lsp 2>/dev/null | grep -qxF "TARN VU:audio_out_2" || fail "the standalone registered no ports"

timeout 600 "$check" "$work"
