#!/usr/bin/env bash
# The standalone program as a user runs it: under a JACK server of its own
# (dummy backend, no realtime) with a private X server for its window.
# Usage: run-under-jack.sh SCENARIO STANDALONE [LOOPBACK_CHECK]
#   loopback      the loopback check drives it through its ports, then
#                 SIGTERM must end it cleanly
#   server-stops  the JACK server goes away under it: it must end by itself
set -uo pipefail

usage="usage: run-under-jack.sh loopback|server-stops STANDALONE [LOOPBACK_CHECK]"
scenario=${1:?$usage}
standalone=${2:?$usage}
check=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=test-servers.sh
source "$here/test-servers.sh"

begin_run tarnvu-standalone-jack

# Waits for the standalone program to end by itself; it must end with status 0.
expect_clean_end() {
  local why=$1
  wait_for_exit "$STANDALONE_PID"
  [ "$EXIT_STATUS" = timeout ] && fail "the standalone program did not end $why"
  [ "$EXIT_STATUS" -eq 0 ] || fail "the standalone program ended $why with status $EXIT_STATUS"
  echo "the standalone program ended cleanly $why"
}

# What it prints at start-up comes before its ports appear. While it
# processes it must print nothing: a write to the console from its audio
# thread can stall it.
expect_nothing_printed_since() {
  local printed
  printed=$(tail -c +"$(($1 + 1))" "$work/standalone.log" | cat -v)
  [ -z "$printed" ] ||
    fail "the standalone program printed while it processed audio, controller and program changes:
$(head -n 20 <<<"$printed")"
}

run_loopback() {
  [ -n "$check" ] || fail "$usage"
  local started_bytes
  started_bytes=$(wc -c <"$work/standalone.log")
  timeout 300 "$check"
  local check_status=$?
  [ "$check_status" -eq 124 ] && fail "the loopback check did not finish"
  [ "$check_status" -eq 0 ] || fail "the loopback check failed"

  kill -0 "$STANDALONE_PID" 2>/dev/null || fail "the standalone program ended during the run"
  expect_nothing_printed_since "$started_bytes"
  echo "the standalone program printed nothing while it processed"
  kill -TERM "$STANDALONE_PID"
  expect_clean_end "on SIGTERM"
}

run_server_stops() {
  stop_process "$JACKD_PID"
  expect_clean_end "after its JACK server stopped"
}

case $scenario in
  loopback | server-stops) ;;
  *) fail "$usage" ;;
esac

start_xvfb "$work"
start_jackd "$work"
echo "JACK server \"$JACK_DEFAULT_SERVER\", display $DISPLAY"

# Line-buffered, as on a terminal, so what it prints is in the log at once.
stdbuf -oL "$standalone" >"$work/standalone.log" 2>&1 </dev/null &
STANDALONE_PID=$!
# The kit registers the MIDI input last, after all audio ports.
wait_for_port "TARN VU:events-in" "$STANDALONE_PID" ||
  fail "the standalone program registered no ports on the JACK server"

case $scenario in
  loopback) run_loopback ;;
  server-stops) run_server_stops ;;
esac
