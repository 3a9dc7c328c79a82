#!/usr/bin/env bash
# The standalone program started where no JACK server answers and no audio
# device can be opened: it must say why and end with a non-zero status, never
# hang. The kit ends with status 1. Each case names the ALSA configuration the native fallback sees.
# Usage: run-without-jack.sh STANDALONE
set -uo pipefail

standalone=${1:?usage: run-without-jack.sh STANDALONE}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=test-servers.sh
source "$here/test-servers.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnvu-standalone-nojack.XXXXXX")
trap 'rm -rf "$work"' EXIT

# case name | ALSA configuration text
cases=(
  "no ALSA configuration at all|"
  "default device on a card that does not exist|pcm.!default { type hw card 31 }
ctl.!default { type hw card 31 }"
)

expected_lines=(
  "Failed to create the JACK client, reason was:"
  "Communication error with the JACK server."
)

failures=0
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  printf '%s\n' "${entry#*|}" >"$work/alsa.conf"

  # A server name that nothing runs under; no window is needed to report.
  timeout 60 env -u DISPLAY \
    JACK_DEFAULT_SERVER="tarnvu-absent-$$-$RANDOM" JACK_NO_START_SERVER=1 \
    ALSA_CONFIG_PATH="$work/alsa.conf" \
    "$standalone" >"$work/output.log" 2>&1 </dev/null
  status=$?

  problem=
  if [ "$status" -eq 124 ]; then
    problem="still running after 60 s"
  elif [ "$status" -ne 1 ]; then
    # 0 would claim success; above 128 is a crash on the way out.
    problem="ended with status $status, not 1"
  else
    for line in "${expected_lines[@]}"; do
      grep -qxF "$line" "$work/output.log" || problem="no line \"$line\""
    done
  fi

  if [ -z "$problem" ]; then
    echo "ok    $name: status $status with the JACK error"
  else
    echo "FAIL  $name: $problem"
    echo "--- output:"
    cat "$work/output.log"
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] || fail "$failures of ${#cases[@]} cases"
