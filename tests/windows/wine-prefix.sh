#!/usr/bin/env bash
# The one wine prefix that the Windows tests of a build share.
#   wine-prefix.sh create   makes $WINEPREFIX once (reused while it exists)
#   wine-prefix.sh stop     ends the wine server of $WINEPREFIX
# WINE64 and WINESERVER name the wine programs.
set -euo pipefail

: "${WINEPREFIX:?}" "${WINE64:?}" "${WINESERVER:?}"
ready_mark=$WINEPREFIX/.tarnvu-prefix-ready

case "${1:-}" in
  create)
    if [ ! -f "$ready_mark" ]; then
      rm -rf "$WINEPREFIX"
      "$WINE64" wineboot --init
      # No audio driver: the standalone must meet no sound device under wine,
      # also on a machine that has one.
      "$WINE64" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d "" /f
      "$WINESERVER" --wait
      touch "$ready_mark"
    fi
    ;;
  stop)
    "$WINESERVER" --kill 2>/dev/null || true
    ;;
  *)
    echo "usage: $0 create|stop" >&2
    exit 2
    ;;
esac
