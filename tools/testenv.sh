#!/usr/bin/env bash
# The test environment for the Windows side: a private X server (Xvfb), a
# private audio server with a null sink whose monitor tests record, and a
# fresh Wine prefix.
#
#   tools/testenv.sh start DIR   starts everything under DIR and writes DIR/env
#   tools/testenv.sh stop DIR    stops what start started
#
# DIR/env holds the variables to export (DISPLAY, WINEPREFIX, PULSE_SERVER,
# KABLAM_SINK, ...): `. DIR/env`.
set -euo pipefail

cmd=${1:?usage: testenv.sh start|stop DIR}
dir=${2:?usage: testenv.sh start|stop DIR}

start() {
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    # A start that fails half-way stops what it had started.
    trap 'stop' ERR

    # X server: Xvfb picks a free display number itself.
    rm -f "$dir/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" \
        >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
    [ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; stop; exit 1; }
    local display=":$(cat "$dir/display")"

    # Audio server: its own runtime folder, so it never meets another one.
    mkdir -p "$dir/pulse"
    chmod 700 "$dir/pulse"
    XDG_RUNTIME_DIR="$dir/pulse" PULSE_RUNTIME_PATH="$dir/pulse" HOME="$dir/pulse" \
        pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no \
        --load="module-null-sink sink_name=nul rate=44100" \
        --load="module-native-protocol-unix socket=$dir/pulse/native auth-anonymous=1" \
        >"$dir/pulse.log" 2>&1 &
    echo $! >"$dir/pulse.pid"
    for _ in $(seq 100); do [ -S "$dir/pulse/native" ] && break; sleep 0.1; done
    [ -S "$dir/pulse/native" ] || { echo "pulseaudio did not start" >&2; cat "$dir/pulse.log" >&2; stop; exit 1; }

    cat >"$dir/env" <<ENV
export DISPLAY=$display
export PULSE_SERVER=unix:$dir/pulse/native
export KABLAM_SINK=nul
export WINEPREFIX=$dir/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
export KABLAM_TESTENV=$dir
ENV
    # shellcheck disable=SC1091
    . "$dir/env"
    # One persistent wine server for the whole run: each program starts fast.
    # The server needs the prefix folder; wineboot then fills it.
    mkdir -p "$WINEPREFIX"
    wineserver -p
    wineboot -i >"$dir/wineboot.log" 2>&1
    echo "$dir/env"
}

stop() {
    [ -f "$dir/env" ] && { . "$dir/env"; wineserver -k 2>/dev/null || true; }
    for name in pulse xvfb; do
        if [ -f "$dir/$name.pid" ]; then
            kill "$(cat "$dir/$name.pid")" 2>/dev/null || true
            rm -f "$dir/$name.pid"
        fi
    done
}

case $cmd in
    start) start ;;
    stop) stop ;;
    *) echo "usage: testenv.sh start|stop DIR" >&2; exit 2 ;;
esac
