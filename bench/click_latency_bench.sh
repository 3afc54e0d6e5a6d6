#!/usr/bin/env bash
# The click bench (`cmake --build build/win --target bench`, or by hand):
# runs click_latency_bench in a Wine virtual desktop of its own and prints
# press-to-window latency for a bare hook program and for Kablam, then the
# processor time of Kablam and of a bare program holding the same sound
# device, both idle for 30 s, read from Linux (/proc/PID/stat: user and
# system time of every thread of the Wine process). Nothing here fails on a
# slow machine; the load average is printed beside the figures.
#
#   bench/click_latency_bench.sh BIN_DIR [CLICKS]
#
# BIN_DIR holds Kablam.exe, Pling.dll, skin\ and click_latency_bench.exe.
# Without a test environment in the environment (KABLAM_TESTENV), one is
# started for the run and stopped after it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:?usage: click_latency_bench.sh BIN_DIR [CLICKS]}" && pwd)
clicks=${2:-30}
idle_seconds=30

own_env=""
stage=$(mktemp -d /tmp/kablam-bench.XXXXXX)
explorer=""
# The processes of this run: every Wine process whose command line names
# the stage folder (the desktop's explorer, the bench, Kablam, the bare
# programs). Ending the wine command alone leaves them running, and a Kablam
# left over would keep the next one from starting.
run_pids() {
    local pid
    for pid in $(pgrep -f -- "$(basename "$stage")"); do
        grep -qz "^WINEPREFIX=$WINEPREFIX\$" "/proc/$pid/environ" 2>/dev/null && echo "$pid"
    done
    return 0
}
cleanup() {
    local pids
    if [ -n "$explorer" ]; then kill "$explorer" 2>/dev/null || true; fi
    if [ -n "${WINEPREFIX:-}" ]; then
        pids=$(run_pids)
        # shellcheck disable=SC2086
        [ -z "$pids" ] || kill $pids 2>/dev/null || true
    fi
    if [ -n "$own_env" ]; then
        "$root/tools/testenv.sh" stop "$own_env" || true
        rm -rf "$own_env"
    fi
    rm -rf "$stage"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ -z "${KABLAM_TESTENV:-}" ]; then
    own_env=$(mktemp -d /tmp/kablam-bench-env.XXXXXX)
    "$root/tools/testenv.sh" start "$own_env" >/dev/null
    # shellcheck disable=SC1091
    . "$own_env/env"
fi

cp "$bin/Kablam.exe" "$bin/Pling.dll" "$bin/click_latency_bench.exe" "$stage/"
cp -r "$bin/skin" "$stage/skin"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# The Linux process of a Windows program of this run: Wine gives the process
# the program's command line, whose first word is the program in the stage
# folder. extra: a word the rest of the line must hold.
unix_pid() {
    local program=$1 extra=${2:-} pid line first
    for pid in $(pgrep -f -- "$(basename "$stage")"); do
        line=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || continue
        first=${line#\"}
        first=${first%%.exe*}.exe
        first=${first##*[\\/]}
        [ "${first,,}" = "${program,,}" ] || continue
        [ -z "$extra" ] || [[ $line == *"$extra"* ]] || continue
        grep -qz "^WINEPREFIX=$WINEPREFIX\$" "/proc/$pid/environ" 2>/dev/null || continue
        echo "$pid"
        return 0
    done
    return 1
}
# Processor time of a process, all threads, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
wine explorer "/desktop=KablamBench-$$,1024x768" "$(winpath "$stage/click_latency_bench.exe")" \
    "$(winpath "$stage/Kablam.exe")" "$clicks" --idle-sync >"$stage/out.txt" 2>&1 </dev/null &
explorer=$!

# The bench program writes idle-ready once Kablam and the sound program are
# started and settled, then waits for idle-done.
for _ in $(seq 1800); do
    [ -f "$stage/idle-ready" ] && break
    kill -0 "$explorer" 2>/dev/null || break
    sleep 0.2
done
if [ ! -f "$stage/idle-ready" ]; then
    cat "$stage/out.txt"
    echo "the bench program did not reach its idle phase" >&2
    exit 1
fi
kablam_pid=$(unix_pid Kablam.exe) || {
    cat "$stage/out.txt"
    echo "Kablam's process not found (another Kablam in this Wine prefix keeps it from starting)" >&2
    exit 1
}
sound_pid=$(unix_pid click_latency_bench.exe --bare-sound) || { echo "the sound program's process not found" >&2; exit 1; }
server_pid=""
for pid in $(pgrep -u "$(id -u)" wineserver || true); do
    grep -qz "^WINEPREFIX=$WINEPREFIX\$" "/proc/$pid/environ" 2>/dev/null && server_pid=$pid
done
hz=$(getconf CLK_TCK)
k0=$(cpu_ticks "$kablam_pid")
s0=$(cpu_ticks "$sound_pid")
w0=$([ -n "$server_pid" ] && cpu_ticks "$server_pid" || echo 0)
sleep "$idle_seconds"
k1=$(cpu_ticks "$kablam_pid")
s1=$(cpu_ticks "$sound_pid")
w1=$([ -n "$server_pid" ] && cpu_ticks "$server_pid" || echo 0)
: >"$stage/idle-done"
wait "$explorer" || true
explorer=""

cat "$stage/out.txt"
awk -v k=$((k1 - k0)) -v s=$((s1 - s0)) -v w=$((w1 - w0)) -v hz="$hz" -v t="$idle_seconds" 'BEGIN {
    km = 1000 * k / hz; sm = 1000 * s / hz; wm = 1000 * w / hz
    printf "idle %d s (Linux /proc): Kablam %.0f ms CPU (%.2f%% of a core), bare sound device %.0f ms CPU (%.2f%%), ratio %s\n",
        t, km, km / (10 * t), sm, sm / (10 * t), (s > 0 ? sprintf("%.2f", k / s) : "n/a")
    printf "  wineserver of the run, same 30 s: %.0f ms CPU (shared by both and the desktop)\n", wm
}'
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
