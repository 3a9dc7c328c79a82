#!/usr/bin/env bash
# Runs a Windows program of the Windows build under wine, in the test prefix
# (WINEPREFIX, WINE64 from the test environment), bounded in time.
#   run-under-wine.sh PROGRAM.exe ARGUMENTS...
set -euo pipefail

: "${WINEPREFIX:?}" "${WINE64:?}"
program=$1
shift
if [ ! -f "$program" ]; then
  echo "$program is missing: cross-build the Windows deliverables and test programs first" \
       "with scripts/build-windows.sh" >&2
  exit 1
fi
# Generous: a cold wine start on a loaded machine takes seconds, a hang forever.
exec timeout -k 10 300 "$WINE64" "$program" "$@"
