# Private servers for one test run, sourced by the standalone test scripts.
# Each run gets its own X display and its own JACK server name. JACK clients'
# sockets are named without the server, so the tests that run clients hold one
# CTest lock and never run side by side. Every wait is bounded: a server that
# does not come up fails the test instead of hanging it.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Makes the run's work folder ($work) and arranges that, however the script
# ends, every process it left running in the background ends (newest first,
# so programs go before their servers), the JACK server's leftovers go, and
# on a failure the logs in the folder are printed.
begin_run() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  trap end_run EXIT
}

end_run() {
  local status=$? pid log
  for pid in $(jobs -p | tac); do
    stop_process "$pid"
  done
  remove_jack_leftovers
  if [ "$status" -ne 0 ]; then
    for log in "$work"/*.log; do
      [ -s "$log" ] && { echo "--- $(basename "$log" .log) output:"; tail -n 80 "$log"; }
    done
  fi
  rm -rf "$work"
  exit "$status"
}

# Ends one process we started: TERM, up to 10 s to go, then KILL.
stop_process() {
  local pid=$1
  kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null
  local deadline=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

# Starts Xvfb on a display number that the server itself picks as free, and
# exports DISPLAY. Sets XVFB_PID.
start_xvfb() {
  local work=$1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if [ -s "$work/display" ]; then
      DISPLAY=":$(head -n1 "$work/display")"
      export DISPLAY
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  cat "$work/xvfb.log" >&2
  fail "Xvfb did not start"
}

# Starts jackd with the dummy backend under a unique server name and waits
# until it answers. Exports JACK_DEFAULT_SERVER for every client started
# after it; no client may start a server of its own. Sets JACKD_PID.
# JACK allows only 8 servers on a machine at once: when parallel runs hold
# them all, this waits (up to 3 minutes) for one of them to end.
start_jackd() {
  local work=$1
  JACK_DEFAULT_SERVER="tarnvu-test-$$-$RANDOM"
  JACK_NO_START_SERVER=1
  export JACK_DEFAULT_SERVER JACK_NO_START_SERVER
  local slot_deadline=$((SECONDS + 180))
  while :; do
    jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
    JACKD_PID=$!
    jackd_answers && return 0
    stop_process "$JACKD_PID"
    grep -q "Too many servers already active" "$work/jackd.log" && [ "$SECONDS" -lt "$slot_deadline" ] || break
    sleep 1
  done
  cat "$work/jackd.log" >&2
  fail "jackd (server $JACK_DEFAULT_SERVER) did not answer"
}

# Waits up to 30 s for the server just started to answer a client; fails at
# once when jackd has ended.
jackd_answers() {
  local deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do
    jack_lsp >/dev/null 2>&1 && return 0
    kill -0 "$JACKD_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Removes what a stopped server leaves in shared memory under its name: a
# client still attached when the server went away keeps its semaphore there.
remove_jack_leftovers() {
  [ -n "${JACK_DEFAULT_SERVER:-}" ] || return 0
  rm -f /dev/shm/jack_sem.*_"$JACK_DEFAULT_SERVER"_* /dev/shm/jack_"$JACK_DEFAULT_SERVER"_*
}

# Waits up to 30 s until the JACK graph lists a port, while the process that
# should register it is still alive.
wait_for_port() {
  local port=$1 owner_pid=$2
  local deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do
    jack_lsp 2>/dev/null | grep -qxF "$port" && return 0
    kill -0 "$owner_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Waits up to 20 s for a process to end by itself. Sets EXIT_STATUS to its
# exit status, or to "timeout" when it is still running.
wait_for_exit() {
  local pid=$1
  local deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      if wait "$pid"; then EXIT_STATUS=0; else EXIT_STATUS=$?; fi
      return 0
    fi
    sleep 0.1
  done
  EXIT_STATUS=timeout
}
