#!/usr/bin/env bash
# Keeps a hidden window in Wine's default desktop while the Windows-side
# tests run, as a CTest fixture.
#
#   wine_anchor.sh start PROBE STATEFILE   start holding; returns once held
#   wine_anchor.sh stop PROBE              end the hold
#
# Wine runs a desktop's explorer only while some program there has a
# window. Without it each Windows program waits about ten seconds for the
# desktop when it starts and as long again when it ends.
set -euo pipefail
: "${WINEPREFIX:?no WINEPREFIX: source the env file that tools/testenv.sh start prints}"
export WINEDEBUG=${WINEDEBUG:--all}
name=KablamAnchor

case ${1:-} in
    start)
        probe=${2:?probe path} state=${3:?state file}
        rm -f "$state"
        # Detached, and with no descriptor of ours: CTest waits for its
        # pipes to close.
        setsid wine "$probe" --desktop "$name" hold 7200 >"$state" 2>/dev/null </dev/null &
        for _ in $(seq 600); do
            grep -q holding "$state" 2>/dev/null && exit 0
            sleep 0.1
        done
        echo "the anchor did not start" >&2
        exit 1
        ;;
    stop)
        wine "${2:?probe path}" --desktop "$name" release
        ;;
    *)
        echo "usage: wine_anchor.sh start PROBE STATEFILE | stop PROBE" >&2
        exit 2
        ;;
esac
