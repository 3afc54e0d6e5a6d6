#!/usr/bin/env python3
"""Listens to Pling.dll: records the test audio server's null sink while
pling_player.exe plays one scenario under Wine, then checks what was heard
(when sound starts and stops, its pitch, its level) and what the calls
returned.

    pling_listen.py SCENARIO --player pling_player.exe --wine-run tools/wine-run

Needs the environment of tools/testenv.sh (PULSE_SERVER, WINEPREFIX, ...).
Exit status 0 when every check holds; each failed check is printed.
"""

import argparse
import array
import math
import os
import signal
import subprocess
import sys
import tempfile
import time
import wave

RATE = 44100           # the recording's sample rate
WINDOW = RATE // 50    # 20 ms analysis windows
SOUND_RMS = 300        # above this a window holds sound (full scale 32767)
SILENT_RMS = 10        # at or below this a window is silent
MAX_DROPOUT = 0.25     # seconds of silence inside one sound, at most


def write_tone(path, rate, seconds, frequency, amplitude=0.5):
    """A 16-bit mono sine tone; with whole cycles it loops without a click."""
    count = int(rate * seconds)
    step = 2 * math.pi * frequency / rate
    samples = array.array("h", (int(amplitude * 32767 * math.sin(step * i)) for i in range(count)))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(samples.tobytes())


def windows_path(path):
    """Wine's Z: drive is the root of the Linux file system."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def record_while(command, raw_path):
    """Runs `command` while recording the sink's monitor; returns its output."""
    sink = os.environ.get("KABLAM_SINK", "nul")
    with open(raw_path, "wb") as raw:
        recorder = subprocess.Popen(
            ["parec", "-d", sink + ".monitor", "--format=s16le", "--rate=%d" % RATE,
             "--channels=1", "--latency-msec=20"], stdout=raw)
        try:
            # The player starts within a fraction of a second: it may only
            # begin once the recorder is really recording, which can take
            # longer than that on a loaded machine.
            deadline = time.monotonic() + 20
            while os.path.getsize(raw_path) < RATE * 2 // 10:
                if recorder.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError("parec did not start recording")
                time.sleep(0.01)
            player = subprocess.run(command, capture_output=True, text=True, timeout=120)
            time.sleep(0.5)
        finally:
            recorder.send_signal(signal.SIGINT)
            recorder.wait(timeout=10)
    return player


def read_raw(path):
    samples = array.array("h")
    with open(path, "rb") as raw:
        data = raw.read()
    samples.frombytes(data[: len(data) // 2 * 2])
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def rms(samples):
    if not samples:
        return 0.0
    return math.sqrt(sum(s * s for s in samples) / len(samples))


def window_levels(samples):
    return [rms(samples[i:i + WINDOW]) for i in range(0, len(samples) - WINDOW + 1, WINDOW)]


def bursts(levels):
    """(start, end) times in seconds of each stretch of sound."""
    found = []
    start = None
    for index, level in enumerate(levels + [0.0]):
        if level > SOUND_RMS and start is None:
            start = index
        elif level <= SOUND_RMS and start is not None:
            found.append((start * WINDOW / RATE, index * WINDOW / RATE))
            start = None
    # Under load Wine's output can drop out for a few tens of milliseconds;
    # such a gap does not split a sound. The scenarios' own silences last
    # half a second or more.
    merged = []
    for burst in found:
        if merged and burst[0] - merged[-1][1] <= MAX_DROPOUT:
            merged[-1] = (merged[-1][0], burst[1])
        else:
            merged.append(burst)
    return merged


def segment(samples, start, end):
    return samples[int(start * RATE):int(end * RATE)]


def sounding(samples, start, end):
    """Seconds of sound between start and end, dropouts left out: a loaded
    machine stretches a sound by the silences it inserts, not by playing it
    slower."""
    loud = sum(1 for level in window_levels(segment(samples, start, end)) if level > SOUND_RMS)
    return loud * WINDOW / RATE


def pitch(samples):
    """Frequency in Hz from the median period between rising zero crossings,
    so that a dropout in the recording path spoils only a few periods."""
    crossings = []
    for index in range(1, len(samples)):
        a, b = samples[index - 1], samples[index]
        if a < 0 <= b:
            crossings.append(index - 1 + a / (a - b))  # interpolated
    periods = sorted(b - a for a, b in zip(crossings, crossings[1:]))
    return RATE / periods[len(periods) // 2] if periods else 0.0


def level(samples):
    """The median RMS of the 20 ms windows: a typical level, unmoved by a
    dropout."""
    levels = sorted(window_levels(samples))
    return levels[len(levels) // 2] if levels else 0.0


def decibels(a, b):
    return 20 * math.log10(b / a) if a > 0 and b > 0 else float("-inf")


class Checks:
    def __init__(self):
        self.failures = []

    def that(self, condition, message):
        print(("ok    " if condition else "FAIL  ") + message)
        if not condition:
            self.failures.append(message)

    def within(self, value, low, high, what):
        self.that(low <= value <= high, "%s: %.3f, expected %.3f..%.3f" % (what, value, low, high))

    def near(self, value, expected, tolerance, what):
        self.that(abs(value - expected) <= tolerance,
                  "%s: %.3f, expected %.3f +- %.3f" % (what, value, expected, tolerance))


def check_results(checks, results, expected):
    for name, value in expected.items():
        checks.that(results.get(name) == value,
                    "%s returned %s, expected %s" % (name, results.get(name), value))


def check_pitch(checks, samples, found):
    # Once at 22,050 Hz (one second, 440 Hz), then at the doubled rate:
    # half as long, an octave up.
    checks.that(len(found) == 2, "two sounds heard: %s" % found)
    if len(found) != 2:
        return
    (a0, a1), (b0, b1) = found
    # A loaded machine lets Wine's mixer run late and play on for up to a
    # couple of its periods; it never plays a sound short.
    checks.within(sounding(samples, a0, a1), 0.9, 1.2, "first sound's length (s)")
    checks.within(sounding(samples, b0, b1), 0.4, 0.7, "second sound's length (s)")
    first = pitch(segment(samples, a0 + 0.1, a1 - 0.1))
    second = pitch(segment(samples, b0 + 0.1, b1 - 0.1))
    checks.near(first, 440, 4, "first sound's pitch (Hz)")
    checks.near(second, 880, 8, "second sound's pitch (Hz)")
    checks.near(second / first if first else 0, 2.0, 0.02, "pitch ratio")


def check_volume(checks, samples, found):
    # Looping from t0: full, -600, -10000, full, one second each, stopped.
    checks.that(len(found) >= 1, "sound heard")
    if not found:
        return
    t0 = found[0][0]
    full = level(segment(samples, t0 + 0.2, t0 + 0.8))
    lowered = level(segment(samples, t0 + 1.2, t0 + 1.8))
    silenced = rms(segment(samples, t0 + 2.2, t0 + 2.8))
    again = level(segment(samples, t0 + 3.2, t0 + 3.8))
    after = rms(segment(samples, t0 + 4.3, len(samples) / RATE))
    print("levels (RMS): full %.1f, -600 %.1f, -10000 %.1f, full again %.1f, stopped %.1f"
          % (full, lowered, silenced, again, after))
    checks.that(full > SOUND_RMS, "full level is heard")
    checks.near(decibels(full, lowered), -6.0, 1.0, "level change at -600 (dB)")
    checks.that(silenced <= SILENT_RMS, "-10000 is silent (RMS %.1f)" % silenced)
    checks.near(decibels(full, again), 0.0, 0.5, "back at full level (dB)")
    checks.that(after <= SILENT_RMS, "silent after StopWaveAll (RMS %.1f)" % after)
    # The tone is 0.25 s long: it sounded for three seconds at audible levels
    # only because it loops.
    heard = sum(end - start for start, end in found)
    checks.near(heard, 3.0, 0.2, "seconds of looping sound heard")


def check_stop(checks, samples, found):
    # Looping a second, stopped by index, a second of silence, looping a
    # second, stopped as a whole.
    checks.that(len(found) == 2, "two sounds heard: %s" % found)
    if len(found) != 2:
        return
    (a0, a1), (b0, b1) = found
    checks.near(a1 - a0, 1.0, 0.15, "looping until StopWaveIdx (s)")
    checks.near(b0 - a1, 1.0, 0.15, "silence after StopWaveIdx (s)")
    checks.near(b1 - b0, 1.0, 0.15, "looping until StopWaveAll (s)")
    after = rms(segment(samples, b1 + 0.1, len(samples) / RATE))
    checks.that(after <= SILENT_RMS, "silent after StopWaveAll (RMS %.1f)" % after)


SCENARIOS = {
    # name: (tone seconds, expected call results, audio check)
    "pitch": (1.0, {"Initialize": 1, "LoadWave": 1, "GetFrq.loaded": 22050, "PlayWave.first": 0,
                    "SetFrq": 1, "GetFrq.stored": 22050, "PlayWave.second": 0,
                    "GetFrq.started": 44100}, check_pitch),
    "volume": (0.25, {"Initialize": 1, "LoadWave": 1, "SetVolAll.full": 1, "PlayWave": 0,
                      "SetVolAll.minus600": 1, "SetVolAll.silent": 1, "SetVolAll.fullAgain": 1,
                      "IsPlayingAll.beforeStop": 1, "StopWaveAll": 1}, check_volume),
    "stop": (0.25, {"Initialize": 1, "LoadWave": 1, "PlayWave.first": 0, "StopWaveIdx": 1,
                    "IsPlayingAll.afterStopIdx": 0, "PlayWave.second": 0, "StopWaveAll": 1,
                    "IsPlayingAll.afterStopAll": 0}, check_stop),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--player", required=True)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--keep", help="folder to keep the recording in")
    args = parser.parse_args()
    for variable in ("PULSE_SERVER", "WINEPREFIX"):
        if not os.environ.get(variable):
            print("no %s: source the env file of tools/testenv.sh" % variable)
            return 1

    # A loaded machine can starve the audio server for a moment; such a
    # dropout is not the library's fault, so a scenario gets a second try.
    # Both tries must fail for the test to fail.
    for attempt in (1, 2):
        failures = listen(args)
        if not failures:
            return 0
        print("attempt %d: %d check(s) failed" % (attempt, len(failures)))
    return 1


def listen(args):
    """Plays and records the scenario once; returns the failed checks."""
    seconds, expected, check_audio = SCENARIOS[args.scenario]
    with tempfile.TemporaryDirectory(prefix="pling_listen_") as folder:
        tone = os.path.join(folder, "tone.wav")
        write_tone(tone, 22050, seconds, 440)
        raw = os.path.join(args.keep or folder, "pling_%s.raw" % args.scenario)
        player = record_while([args.wine_run, args.player, args.scenario, windows_path(tone)], raw)
        samples = read_raw(raw)

    print(player.stdout, end="")
    results = {}
    for line in player.stdout.splitlines():
        name, _, value = line.strip().partition("=")
        if value.lstrip("-").isdigit():
            results[name] = int(value)

    checks = Checks()
    checks.that(player.returncode == 0, "player exit status %d" % player.returncode)
    check_results(checks, results, expected)
    found = bursts(window_levels(samples))
    print("recorded %.2f s; sound at %s" % (len(samples) / RATE,
                                           ", ".join("%.2f-%.2f" % b for b in found) or "none"))
    check_audio(checks, samples, found)
    return checks.failures

if __name__ == "__main__":
    sys.exit(main())
