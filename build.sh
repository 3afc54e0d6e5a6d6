#!/usr/bin/env bash
# Kablam's one entry point for building, testing and running on Debian 12.
#
#   ./build.sh run     install what is missing, build, and run Kablam with its
#                      default skins in a Wine virtual desktop window
#   ./build.sh test    install what is missing, build everything and run every
#                      test: native unit tests, fuzzers, Windows-side tests and
#                      end-to-end tests under Wine
#   ./build.sh deps    only install what is missing (as root)
#   ./build.sh build   only build (native tests, the Windows programs, the stage)
#
# Builds go to build/native (tests, sanitizers), build/win (Kablam.exe,
# Pling.dll, Windows-side tests), build/fuzz (libFuzzer) and build/stage (the
# program folder: Kablam.exe, Pling.dll, skin\, help files).
set -euo pipefail

root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)

packages=(
    cmake make g++ clang libclang-rt-14-dev googletest libgtest-dev libbenchmark-dev
    g++-mingw-w64-i686-posix mingw-w64-tools
    wine wine32:i386 wine64
    xvfb xdotool x11-utils x11-xserver-utils imagemagick
    pulseaudio pulseaudio-utils sox
    fp-utils libchm-bin nsis zip
    python3 procps
)

say() { printf '\n== %s\n' "$*"; }

deps() {
    local missing=()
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
    apt-get install -y -q "${missing[@]}"
}

build() {
    say "Native build (unit tests, AddressSanitizer and UndefinedBehaviorSanitizer)"
    cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake --build build/native -j"$jobs"

    say "Windows build (Kablam.exe, Pling.dll, Windows-side tests)"
    cmake -S . -B build/win -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake >/dev/null
    cmake --build build/win -j"$jobs"

    stage
}

stage() {
    say "Staging the program folder in build/stage"
    rm -rf build/stage
    mkdir -p build/stage
    cp build/win/bin/Kablam.exe build/win/bin/Pling.dll build/stage/
    python3 tools/skingen.py build/stage/skin
    for help in build/win/bin/Kablam_*.chm; do
        [ -f "$help" ] && cp "$help" build/stage/
    done
    return 0
}

# Sums "N tests failed out of M" lines of ctest logs and fuzz results into
# the closing line.
passed=0
failed=0
count_ctest() {
    local log=$1 line total failures
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
    if [ -z "$line" ]; then
        failed=$((failed + 1)) # ctest itself did not finish
        return
    fi
    failures=$(sed -E 's/.*passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.*passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
    passed=$((passed + total - failures))
    failed=$((failed + failures))
}

fuzz() {
    say "Fuzz build (clang, libFuzzer) and a short run of every target"
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKABLAM_FUZZ=ON >/dev/null
    cmake --build build/fuzz -j"$jobs"
    local target name
    for target in build/fuzz/bin/*_fuzz; do
        [ -x "$target" ] || continue
        name=$(basename "$target")
        mkdir -p "build/fuzz/corpus/$name"
        if "$target" -max_total_time="${KABLAM_FUZZ_SECONDS:-20}" -print_final_stats=1 \
            "build/fuzz/corpus/$name" >"build/fuzz/$name.log" 2>&1; then
            echo "$name: $(grep -E 'stat::number_of_executed_units' "build/fuzz/$name.log" | awk '{print $2}') inputs, no finding"
            passed=$((passed + 1))
        else
            echo "$name: FAILED, see build/fuzz/$name.log"
            tail -n 30 "build/fuzz/$name.log"
            failed=$((failed + 1))
        fi
    done
}

testenv_dir=""
stop_testenv() {
    [ -n "$testenv_dir" ] && tools/testenv.sh stop "$testenv_dir" || true
}

run_tests() {
    say "Native unit tests"
    ctest --test-dir build/native -j"$jobs" --output-on-failure 2>&1 | tee build/native-ctest.log || true
    count_ctest build/native-ctest.log

    fuzz

    say "Starting the test environment (Xvfb, audio server, Wine prefix)"
    testenv_dir=$(mktemp -d /tmp/kablam-testenv.XXXXXX)
    trap stop_testenv EXIT
    tools/testenv.sh start "$testenv_dir" >/dev/null
    # shellcheck disable=SC1091
    . "$testenv_dir/env"

    say "Windows-side and end-to-end tests under Wine"
    ctest --test-dir build/win --output-on-failure 2>&1 | tee build/win-ctest.log || true
    count_ctest build/win-ctest.log
}

with_display_and_audio() {
    # A desktop session has both; a bare machine gets a private X server and
    # a silent audio device (Kablam needs an audio device to load skin sounds).
    if [ -z "${DISPLAY:-}" ] || ! pactl info >/dev/null 2>&1; then
        testenv_dir=$(mktemp -d /tmp/kablam-run.XXXXXX)
        trap stop_testenv EXIT
        local display=${DISPLAY:-}
        tools/testenv.sh start "$testenv_dir" >/dev/null
        # shellcheck disable=SC1091
        . "$testenv_dir/env"
        if [ -n "$display" ]; then
            export DISPLAY=$display
        else
            echo "No display: Kablam runs on the private X server $DISPLAY (use a VNC viewer or 'import -window root shot.png' to see it)."
        fi
        echo "No audio server: sounds play into a silent null sink."
    else
        export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix}
        export WINEDLLOVERRIDES="mscoree,mshtml="
        [ -d "$WINEPREFIX" ] || WINEDEBUG=-all wineboot -i
    fi
}

case ${1:-} in
    deps) deps ;;
    build) deps; build ;;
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
        with_display_and_audio
        say "Running Kablam in a Wine virtual desktop (its tray icon is at the bottom right; Exit is in its menu)"
        cd build/stage
        WINEDEBUG=-all wine explorer /desktop=Kablam,1024x768 Kablam.exe
        ;;
    *)
        sed -n '2,13p' "$0"
        exit 2
        ;;
esac
