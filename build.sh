#!/usr/bin/env bash
# Kablam's one entry point for building, testing and running on Debian 12.
#
#   ./build.sh run     install what is missing, build, and run Kablam with its
#                      default skins in a Wine virtual desktop window
#   ./build.sh test    install what is missing, build everything and run every
#                      test: native unit tests, fuzzers, Windows-side tests and
#                      end-to-end tests under Wine; ends with "N passed, N failed"
#   ./build.sh deps    only install what is missing (needs root)
#   ./build.sh build   install what is missing, then build and stage
#
# Builds go to build/native (unit tests, sanitizers), build/win (Kablam.exe,
# Pling.dll, Windows-side tests), build/fuzz (libFuzzer) and build/stage (the
# program folder: Kablam.exe, Pling.dll, skin\, help files).
# KABLAM_BUILD_DIR moves them elsewhere; KABLAM_FUZZ_SECONDS (default 20)
# is the run time of each fuzz target; KABLAM_TESTS, a ctest -R pattern,
# makes `test` run only the tests it matches, and no fuzz target.
set -euo pipefail

root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
out=${KABLAM_BUILD_DIR:-build}
case $out in /*) ;; *) out=$root/$out ;; esac
# At most two jobs: the build machines have two cores, shared.
jobs=$(($(nproc 2>/dev/null || echo 2) < 2 ? 1 : 2))

packages=(
    cmake make g++ clang libclang-rt-14-dev googletest libgtest-dev libbenchmark-dev
    g++-mingw-w64-i686-posix mingw-w64-tools
    wine wine32:i386 wine64
    # What Wine only recommends but the program and its tests rely on: its
    # fonts (menu and about box metrics) and the X extensions behind layered
    # windows, the cursor and the screen size.
    fonts-wine fonts-liberation
    libxrender1:i386 libxcursor1:i386 libxi6:i386 libxrandr2:i386
    libxinerama1:i386 libxcomposite1:i386 libxfixes3:i386 libxxf86vm1:i386
    xvfb xdotool x11-utils x11-xserver-utils imagemagick
    # An X server with two monitors for the monitor tests (Xvfb has one).
    xserver-xorg-core xserver-xorg-video-dummy
    pulseaudio pulseaudio-utils sox
    fp-utils libchm-bin nsis zip
    python3 procps
)

say() { printf '\n== %s\n' "$*"; }

deps() {
    local missing=() package
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    say "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "Installing packages needs root: run this as root, or install them yourself." >&2
        exit 1
    fi
    # 32-bit Wine needs the i386 architecture.
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
}

build() {
    say "Native build (unit tests, AddressSanitizer and UndefinedBehaviorSanitizer)"
    cmake -S . -B "$out/native" -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake --build "$out/native" -j"$jobs"

    say "Windows build (Kablam.exe, Pling.dll, Windows-side tests)"
    cmake -S . -B "$out/win" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake >/dev/null
    cmake --build "$out/win" -j"$jobs"

    stage
}

stage() {
    local stage=$out/stage help
    say "Staging the program folder in $stage"
    rm -rf "$stage"
    mkdir -p "$stage"
    cp "$out/win/bin/Kablam.exe" "$out/win/bin/Pling.dll" "$stage/"
    python3 tools/skingen.py "$stage/skin"
    for help in "$out"/win/bin/Kablam_*.chm; do
        [ -f "$help" ] && cp "$help" "$stage/"
    done
    return 0
}

# The closing line sums every ctest run and every fuzz run. A ctest run's
# figures come from the JUnit file it writes: a test passed when it ran and
# passed; one that failed, timed out or did not run (a failed fixture) failed.
passed=0
failed=0
count_ctest() {
    local junit=$1 log=$2 counts
    if ! counts=$(python3 - "$junit" 2>/dev/null <<'PY'
import sys
import xml.etree.ElementTree as ElementTree

statuses = [case.get("status") for case in ElementTree.parse(sys.argv[1]).getroot().iter("testcase")]
print(sum(s == "run" for s in statuses), sum(s not in ("run", "disabled") for s in statuses))
PY
    ); then
        echo "ctest did not finish: see $log"
        failed=$((failed + 1))
        return
    fi
    passed=$((passed + ${counts% *}))
    failed=$((failed + ${counts#* }))
}

# run_ctest NAME DIR [ARGS...]: one ctest run, logged to $out/NAME-ctest.log
# and counted from $out/NAME-ctest.xml.
run_ctest() {
    local name=$1 dir=$2
    shift 2
    rm -f "$out/$name-ctest.xml"
    ctest --test-dir "$dir" --output-on-failure --output-junit "$out/$name-ctest.xml" "$@" 2>&1 |
        tee "$out/$name-ctest.log" || true
    count_ctest "$out/$name-ctest.xml" "$out/$name-ctest.log"
}

fuzz() {
    say "Fuzz build (clang, libFuzzer) and ${KABLAM_FUZZ_SECONDS:-20} s of every target"
    CC=clang CXX=clang++ cmake -S . -B "$out/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKABLAM_FUZZ=ON >/dev/null
    cmake --build "$out/fuzz" -j"$jobs"
    # Seeds: the shipped skins' config.ini and wave files, and small fixtures.
    python3 tools/fuzz_seeds.py "$out/fuzz/seeds"
    local target name corpus dict seeds
    for target in "$out"/fuzz/bin/*_fuzz; do
        [ -x "$target" ] || continue
        name=$(basename "$target")
        corpus=$out/fuzz/corpus/$name
        mkdir -p "$corpus"
        dict=()
        [ -f "tests/fuzz/$name.dict" ] && dict=(-dict="tests/fuzz/$name.dict")
        seeds=()
        [ -d "$out/fuzz/seeds/$name" ] && seeds=("$out/fuzz/seeds/$name")
        if "$target" -max_total_time="${KABLAM_FUZZ_SECONDS:-20}" -print_final_stats=1 "${dict[@]}" \
            -artifact_prefix="$out/fuzz/$name-" "$corpus" "${seeds[@]}" >"$out/fuzz/$name.log" 2>&1; then
            echo "$name: $(grep -E 'stat::number_of_executed_units' "$out/fuzz/$name.log" | awk '{print $2}') inputs, no finding"
            passed=$((passed + 1))
        else
            echo "$name: FAILED, see $out/fuzz/$name.log"
            tail -n 30 "$out/fuzz/$name.log"
            failed=$((failed + 1))
        fi
    done
}

# What this script started for Wine: stopped on every way out.
testenv_dir=""
lane_dirs=()
own_prefix=""
cleanup() {
    local dir
    for dir in "${lane_dirs[@]}" "$testenv_dir"; do
        [ -n "$dir" ] || continue
        "$root/tools/testenv.sh" stop "$dir" || true
        rm -rf "$dir"
    done
    lane_dirs=()
    testenv_dir=""
    if [ -n "$own_prefix" ]; then
        WINEPREFIX=$own_prefix wineserver -k 2>/dev/null || true
        own_prefix=""
    fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

run_tests() {
    local began=$SECONDS
    local ctest_args=()
    if [ -n "${KABLAM_TESTS:-}" ]; then
        ctest_args=(-R "$KABLAM_TESTS")
    fi
    say "Native unit tests"
    run_ctest native "$out/native" -j"$jobs" "${ctest_args[@]}"

    if [ -z "${KABLAM_TESTS:-}" ]; then
        fuzz
    fi

    # The Windows-side tests run in lanes, each in a test environment of
    # its own (X server, audio server, Wine prefix): nothing one lane's
    # tests do (the mouse, the screen, the sound sink, the Wine server) is
    # seen by another's. Lane N of L takes tests N, N+L, N+2L, ...
    local lanes=${KABLAM_TEST_LANES:-2} lane
    say "Starting $lanes test environment(s) (Xvfb, audio server, Wine prefix)"
    for ((lane = 1; lane <= lanes; lane++)); do
        lane_dirs+=("$(mktemp -d /tmp/kablam-testenv.XXXXXX)")
        tools/testenv.sh start "${lane_dirs[-1]}" "$out/win/bin/kablam_probe.exe" >/dev/null
    done

    say "Windows-side and end-to-end tests under Wine ($lanes lane(s), one test at a time in each)"
    local pids=()
    for ((lane = 1; lane <= lanes; lane++)); do
        rm -f "$out/win$lane-ctest.xml"
        (
            # shellcheck disable=SC1091
            . "${lane_dirs[lane - 1]}/env"
            ctest --test-dir "$out/win" --output-on-failure --output-junit "$out/win$lane-ctest.xml" \
                -I "$lane,,$lanes" "${ctest_args[@]}" >"$out/win$lane-ctest.log" 2>&1
        ) &
        pids+=($!)
    done
    for ((lane = 1; lane <= lanes; lane++)); do
        wait "${pids[lane - 1]}" || true
        echo "-- lane $lane of $lanes"
        cat "$out/win$lane-ctest.log"
        count_ctest "$out/win$lane-ctest.xml" "$out/win$lane-ctest.log"
    done
    echo "Tests took $((SECONDS - began)) s."
}

# Kablam needs a display to show its effects on, and an audio device to load
# the skin sounds. Whatever the session lacks is started privately.
prepare_session() {
    local display=${DISPLAY:-} audio=yes
    pactl info >/dev/null 2>&1 || audio=no
    if [ -n "$display" ] && [ $audio = yes ]; then
        # A desktop session: a Wine prefix of Kablam's own under the build folder.
        own_prefix=$out/wineprefix
        export WINEPREFIX=$own_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
        if [ ! -d "$WINEPREFIX" ]; then
            say "Creating the Wine prefix $WINEPREFIX"
            wineboot -i
        fi
        return
    fi
    testenv_dir=$(mktemp -d /tmp/kablam-run.XXXXXX)
    tools/testenv.sh start "$testenv_dir" "$out/win/bin/kablam_probe.exe" >/dev/null
    # shellcheck disable=SC1091
    . "$testenv_dir/env"
    if [ -n "$display" ]; then
        export DISPLAY=$display
    else
        echo "No display: started a private X server ($DISPLAY). Nothing shows on a screen;"
        echo "take a picture with: DISPLAY=$DISPLAY import -window root shot.png"
    fi
    if [ $audio = yes ]; then
        unset PULSE_SERVER
    else
        echo "No audio server: started a silent one (a null sink), so that the skin sounds load."
    fi
}

case ${1:-} in
    deps) deps ;;
    build)
        deps
        build
        ;;
    test)
        deps
        build
        run_tests
        echo
        echo "$passed passed, $failed failed"
        [ "$failed" -eq 0 ]
        ;;
    run)
        deps
        build
        prepare_session
        say "Running Kablam in a Wine virtual desktop; its tray icon is at the bottom right, Exit is in its menu. Ctrl+C stops it."
        cd "$out/stage"
        wine explorer /desktop=Kablam,1024x768 Kablam.exe
        ;;
    *)
        sed -n '2,18p' "$0"
        exit 2
        ;;
esac
