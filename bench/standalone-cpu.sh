#!/usr/bin/env bash
# CPU use of the standalone meter under JACK on a private X server (Mesa's
# software OpenGL), first with silence (needles at rest, nothing to redraw),
# then with a metronome patched in so the needles swing and every idle tick
# repaints. Prints the share of one core taken by the program and by the X
# server that presents its frames. A measurement, not a test: nothing is judged.
# Usage: standalone-cpu.sh STANDALONE [SECONDS]
set -uo pipefail

standalone=${1:?usage: standalone-cpu.sh STANDALONE [SECONDS]}
seconds=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/standalone/test-servers.sh
source "$here/../tests/standalone/test-servers.sh"

begin_run tarnvu-bench-standalone

ticks_per_second=$(getconf CLK_TCK)

# User plus system CPU ticks a process has used so far.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Alive and not yet a zombie waiting for this script to collect it.
still_running() {
  [ -r "/proc/$1/stat" ] && [ "$(awk '{ print $3 }' "/proc/$1/stat")" != Z ]
}

# Percent of one core that each process used over the next $seconds.
measure() {
  local label=$1
  local program_before x_before program_after x_after
  program_before=$(cpu_ticks "$STANDALONE_PID")
  x_before=$(cpu_ticks "$XVFB_PID")
  sleep "$seconds"
  # A program that died meanwhile would read as 0 %: that is a failed run.
  still_running "$STANDALONE_PID" || fail "the standalone program ended during the measurement"
  program_after=$(cpu_ticks "$STANDALONE_PID")
  x_after=$(cpu_ticks "$XVFB_PID")
  awk -v label="$label" -v p=$((program_after - program_before)) -v x=$((x_after - x_before)) \
      -v hz="$ticks_per_second" -v s="$seconds" \
      'BEGIN { printf "standalone CPU, %s: %.1f %% of one core (X server presenting its frames: %.1f %%)\n",
               label, 100 * p / hz / s, 100 * x / hz / s }'
}

start_xvfb "$work"
start_jackd "$work"
"$standalone" >"$work/standalone.log" 2>&1 &
STANDALONE_PID=$!
wait_for_port "TARN VU:audio_in_1" "$STANDALONE_PID" || fail "the standalone program registered no ports"
timeout 30 xdotool search --sync --onlyvisible --name '^TARN VU$' >/dev/null || fail "no meter window appeared"
sleep 1

measure "needles at rest"

# Two beats a second: each click throws the needles up, and they fall back in between.
jack_metro --bpm 120 --frequency 880 --amplitude 0.5 --duration 150 --name tarnvu-metro >"$work/metro.log" 2>&1 &
METRO_PID=$!
wait_for_port "tarnvu-metro:120_bpm" "$METRO_PID" || fail "the metronome did not start"
jack_connect tarnvu-metro:120_bpm "TARN VU:audio_in_1" || fail "the metronome could not be connected"
jack_connect tarnvu-metro:120_bpm "TARN VU:audio_in_2" || fail "the metronome could not be connected"
sleep 1

measure "needles moving"
