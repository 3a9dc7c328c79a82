#!/usr/bin/env bash
# The standalone program's window as the window system sees it: its title and
# class, its start size, and the size hints that keep it at least 600 x 384
# and at the meter's 25 : 16 ratio when a user resizes it. With a second
# argument, a steady tone is patched through the meter and the window is
# saved there as a PNG (the screenshot in docs/ is made this way).
# Usage: standalone-window.sh STANDALONE [SCREENSHOT.png]
set -uo pipefail

standalone=${1:?usage: standalone-window.sh STANDALONE [SCREENSHOT.png]}
screenshot=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../standalone/test-servers.sh
source "$here/../standalone/test-servers.sh"

begin_run tarnvu-display-window

passed=0
failed=0
check() {
  local what=$1 expected=$2 actual=$3
  if [ "$expected" = "$actual" ]; then
    echo "ok: $what"
    passed=$((passed + 1))
  else
    echo "FAILED: $what: expected '$expected', got '$actual'"
    failed=$((failed + 1))
  fi
}

start_xvfb "$work"
start_jackd "$work"
"$standalone" >"$work/standalone.log" 2>&1 &
STANDALONE_PID=$!
wait_for_port "TARN VU:audio_in_1" "$STANDALONE_PID" || fail "the standalone program registered no ports"

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^TARN VU$' | head -n1)
[ -n "$window" ] || fail "no window titled TARN VU appeared"

hints=$(xprop -id "$window" WM_NORMAL_HINTS)
check "window title (the JACK client name)" "TARN VU" "$(xdotool getwindowname "$window")"
check "window class" 'WM_CLASS(STRING) = "Quillmere-TARN VU", "Quillmere-TARN VU"' "$(xprop -id "$window" WM_CLASS)"
check "start size" "1000x640" "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
check "minimum size" "600 by 384" "$(sed -n 's/.*minimum size: //p' <<<"$hints")"
check "aspect kept (lowest ratio)" "600/384" "$(sed -n 's/.*minimum aspect ratio: //p' <<<"$hints")"
check "aspect kept (highest ratio)" "600/384" "$(sed -n 's/.*maximum aspect ratio: //p' <<<"$hints")"
check "no maximum size" "" "$(sed -n 's/.*maximum size: //p' <<<"$hints")"

if [ -n "$screenshot" ]; then
  # jack_simple_client plays a steady sine on both of its outputs.
  jack_simple_client >"$work/tone.log" 2>&1 &
  TONE_PID=$!
  wait_for_port "jack_simple_client:output1" "$TONE_PID" || fail "the tone client did not start"
  jack_connect jack_simple_client:output1 "TARN VU:audio_in_1"
  jack_connect jack_simple_client:output2 "TARN VU:audio_in_2"
  # The needle settles within about 300 ms; give it ample time before the shot.
  sleep 3
  import -window "$window" "$screenshot" || fail "could not capture the window"
  echo "saved $screenshot"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
