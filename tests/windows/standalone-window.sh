#!/usr/bin/env bash
# The Windows standalone under wine as a user without JACK runs it: a sound
# device (ALSA's null device behind wine's ALSA driver) and a display (a private
# Xvfb). It must take its native audio, open its 1000 x 640 window titled
# "TARN VU", draw the meter in it with OpenGL, and end with status 0 when the
# window is closed the way Windows closes windows (WM_CLOSE).
# Usage: standalone-window.sh STANDALONE.exe CLOSE-WINDOW.exe
# WINEPREFIX, WINE64 and WINESERVER come from the test environment (see
# wine-prefix.sh). The prefix must be one that no headless run uses: wine fixes
# the display of a prefix's desktop when its first program needs the desktop,
# and a headless one would leave this run without a display.
set -uo pipefail

standalone=${1:?usage: standalone-window.sh STANDALONE.exe CLOSE-WINDOW.exe}
close_window=${2:?usage: standalone-window.sh STANDALONE.exe CLOSE-WINDOW.exe}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../standalone/test-servers.sh
source "$here/../standalone/test-servers.sh"
: "${WINEPREFIX:?}" "${WINE64:?}" "${WINESERVER:?}"

for file in "$standalone" "$close_window"; do
  [ -f "$file" ] || fail "$file is missing: cross-build the Windows deliverables and test programs first with scripts/build-windows.sh"
done

title="TARN VU"
# A drawn meter has thousands of colours; an undrawn OpenGL window has one.
min_colours=1000

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnvu-windows-window.XXXXXX")
program_pid=
XVFB_PID=
cleanup() {
  [ -z "$program_pid" ] || stop_process "$program_pid"
  "$here/wine-prefix.sh" stop
  [ -z "$XVFB_PID" ] || stop_process "$XVFB_PID"
  rm -rf "$work"
}
trap cleanup EXIT

show_output() {
  echo "--- program stdout:"; cat "$work/out.log"
  echo "--- program stderr:"; cat "$work/err.log"
}

start_xvfb "$work"
"$here/wine-prefix.sh" start || fail "the wine prefix $WINEPREFIX could not be made"
printf 'pcm.!default { type null }\n' >"$work/alsa.conf"

# Only wine's ALSA driver, so the null device is what the program finds.
ALSA_CONFIG_PATH="$work/alsa.conf" WINEDLLOVERRIDES="mscoree,mshtml=;winepulse.drv,wineoss.drv=d" \
  "$WINE64" "$standalone" >"$work/out.log" 2>"$work/err.log" </dev/null &
program_pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$title\$" 2>/dev/null | head -n1)
[ -n "$window" ] || { show_output; fail "no window titled \"$title\" appeared"; }

eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 1000 ] && [ "$HEIGHT" = 640 ] || { show_output; fail "the window is ${WIDTH} x ${HEIGHT}, not 1000 x 640"; }

# The first frame follows the window's appearance; wait for it, bounded.
colours=0
deadline=$((SECONDS + 30))
while [ "$SECONDS" -lt "$deadline" ]; do
  import -window "$window" "$work/window.png" 2>/dev/null &&
    colours=$(identify -format '%k' "$work/window.png")
  [ "$colours" -ge "$min_colours" ] && break
  sleep 0.5
done
[ "$colours" -ge "$min_colours" ] || { show_output; fail "the window shows $colours colours: the meter was not drawn"; }
echo "ok    window \"$title\", 1000 x 640, drawn with $colours colours"

"$WINE64" "$close_window" "$title" </dev/null || { show_output; fail "could not close the window"; }
wait_for_exit "$program_pid"
[ "$EXIT_STATUS" = timeout ] || program_pid=
[ "$EXIT_STATUS" = 0 ] || { show_output; fail "after its window closed the program ended with status $EXIT_STATUS, not 0"; }

grep -qF "Failed to load JACK DLL" "$work/err.log" || { show_output; fail "the program did not look for the JACK library"; }
if grep -qF "Failed to create the JACK client" "$work/err.log"; then
  show_output; fail "the program found no audio device"
fi
echo "ok    native audio without JACK, closed with status 0"
