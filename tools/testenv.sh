#!/usr/bin/env bash
# The test environment for the Windows side, and its one owner: a private X
# server (Xvfb), a private audio server with a null sink whose monitor tests
# record, a fresh Wine prefix, and a hidden window that holds Wine's default
# desktop open.
#
#   tools/testenv.sh start DIR [PROBE]   starts everything under DIR and
#                                        writes DIR/env
#   tools/testenv.sh stop DIR            stops what start started
#   tools/testenv.sh check               whether the environment named by
#                                        the current variables is running
#
# DIR/env holds the variables to export (DISPLAY, WINEPREFIX, PULSE_SERVER,
# KABLAM_SINK, KABLAM_TESTENV, ...): `. DIR/env`. Everything that runs
# Windows programs for the tests (CTest, tools/wine-run, the end-to-end
# harness) uses the environment in its variables and stops with `check`'s
# message when there is none; nothing else starts one.
#
# PROBE is the built kablam_probe.exe that holds the default desktop;
# without it, $KABLAM_PROBE, else the one under build/*/bin/.
#
# Wine runs a desktop's explorer only while some program there has a
# window. Without one each Windows program waits about ten seconds for the
# default desktop when it starts and as long again when it ends.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
usage() {
    echo "usage: testenv.sh start DIR [PROBE] | stop DIR | check" >&2
    exit 2
}
cmd=${1:-}
anchor_name=KablamTestEnv

start() {
    local probe=${1:-${KABLAM_PROBE:-}}
    if [ -z "$probe" ]; then
        probe=$(ls -t "$root"/build/*/bin/kablam_probe.exe 2>/dev/null | head -n 1 || true)
    fi
    if [ -z "$probe" ] || [ ! -f "$probe" ]; then
        echo "testenv.sh: no kablam_probe.exe${probe:+ at $probe}: build the Windows side" \
            "first (./build.sh build), or name it: testenv.sh start DIR PROBE" >&2
        exit 1
    fi
    probe=$(cd "$(dirname "$probe")" && pwd)/$(basename "$probe")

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

    # The default desktop's hold: detached, and with no descriptor of ours,
    # so that whoever waits for this script's output is not kept waiting.
    echo "$probe" >"$dir/anchor.probe"
    setsid wine "$probe" --desktop "$anchor_name" hold 604800 >"$dir/anchor.log" 2>&1 </dev/null &
    echo $! >"$dir/anchor.pid"
    for _ in $(seq 600); do grep -q holding "$dir/anchor.log" 2>/dev/null && break; sleep 0.1; done
    grep -q holding "$dir/anchor.log" || { echo "the default desktop's hold did not start" >&2; stop; exit 1; }
    echo "$dir/env"
}

stop() {
    if [ -f "$dir/anchor.pid" ]; then
        # shellcheck disable=SC1091
        (. "$dir/env" && wine "$(cat "$dir/anchor.probe")" --desktop "$anchor_name" release) \
            >/dev/null 2>&1 || true
        for _ in $(seq 100); do kill -0 "$(cat "$dir/anchor.pid")" 2>/dev/null || break; sleep 0.1; done
        kill "$(cat "$dir/anchor.pid")" 2>/dev/null || true
        rm -f "$dir/anchor.pid"
    fi
    # shellcheck disable=SC1091
    [ -f "$dir/env" ] && { . "$dir/env"; wineserver -k 2>/dev/null || true; }
    for name in pulse xvfb; do
        if [ -f "$dir/$name.pid" ]; then
            kill "$(cat "$dir/$name.pid")" 2>/dev/null || true
            rm -f "$dir/$name.pid"
        fi
    done
}

check() {
    local how="start one with: d=\$(mktemp -d); tools/testenv.sh start \$d; . \$d/env"
    local env_dir=${KABLAM_TESTENV:-}
    if [ -z "$env_dir" ]; then
        echo "no Wine test environment (KABLAM_TESTENV is not set): $how" >&2
        exit 1
    fi
    local name
    for name in xvfb pulse anchor; do
        if ! { [ -f "$env_dir/$name.pid" ] && kill -0 "$(cat "$env_dir/$name.pid")" 2>/dev/null; }; then
            echo "the Wine test environment in $env_dir is not running (no $name): $how" >&2
            exit 1
        fi
    done
    if [ "${WINEPREFIX:-}" != "$env_dir/wineprefix" ]; then
        echo "WINEPREFIX is not the test environment's: source $env_dir/env" >&2
        exit 1
    fi
}

case $cmd in
    start) dir=${2:-}; [ -n "$dir" ] || usage; start "${3:-}" ;;
    stop) dir=${2:-}; [ -n "$dir" ] || usage; stop ;;
    check) check ;;
    *) usage ;;
esac
