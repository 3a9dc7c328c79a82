#!/usr/bin/env bash
# Runs one program on a private X server (Mesa's software OpenGL) that picks
# its own free display number, so parallel runs never meet; stops it after.
# Usage: with-private-display.sh PROGRAM [ARGUMENTS...]
set -uo pipefail

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnvu-display.XXXXXX")
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!

cleanup() {
  kill -TERM "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$work/display" ]; then
  cat "$work/xvfb.log" >&2
  echo "FAIL: Xvfb did not start" >&2
  exit 1
fi

# The program may keep its screenshots in the scratch folder, which goes with the server.
DISPLAY=":$(head -n1 "$work/display")" TARNVU_SCRATCH_DIR="$work" "$@"
