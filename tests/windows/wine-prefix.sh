#!/usr/bin/env bash
# The one wine prefix that the Windows tests of a build share.
#   wine-prefix.sh start   makes $WINEPREFIX once (reused while it exists) and
#                          starts its wine server for the tests
#   wine-prefix.sh stop    ends that wine server
# WINE64 and WINESERVER name the wine programs.
set -euo pipefail

: "${WINEPREFIX:?}" "${WINE64:?}" "${WINESERVER:?}"
ready_mark=$WINEPREFIX/.tarnvu-prefix-made
log=$WINEPREFIX.log

# Quietly, into the log: wine's service processes keep the standard streams of
# the program that started them, and would hold the caller's output open.
quietly() {
  "$@" </dev/null >>"$log" 2>&1 || { cat "$log" >&2; exit 1; }
}

case "${1:-}" in
  start)
    : >"$log"
    if [ ! -f "$ready_mark" ]; then
      rm -rf "$WINEPREFIX"
      quietly "$WINE64" wineboot --init
      quietly "$WINESERVER" --wait
      touch "$ready_mark"
    fi
    # Server and services started here, not by the first test, whose output
    # they would otherwise hold open until the last test ends. They stay up
    # between tests and go at "stop" (or ten idle minutes after a cut-off run).
    quietly "$WINESERVER" --persistent=600
    quietly "$WINE64" wineboot
    ;;
  stop)
    "$WINESERVER" --kill 2>/dev/null || true
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
