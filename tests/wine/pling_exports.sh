#!/usr/bin/env bash
# Checks Pling.dll's export table: exactly the 22 exports, under their plain
# (undecorated) names, and imports from no library beyond the system's
# kernel, C runtime and DirectSound.
#
#   pling_exports.sh OBJDUMP Pling.dll
set -euo pipefail
objdump=${1:?usage: pling_exports.sh OBJDUMP Pling.dll}
dll=${2:?usage: pling_exports.sh OBJDUMP Pling.dll}

expected="Pling_Cleanup
Pling_GetFrq
Pling_GetFrqIdx
Pling_Initialize
Pling_IsPlayingAll
Pling_IsPlayingIdx
Pling_LoadWave
Pling_PlayWave
Pling_PlayWaveIdx
Pling_ReloadWave
Pling_SetFrq
Pling_SetFrqAll
Pling_SetFrqIdx
Pling_SetPan
Pling_SetPanAll
Pling_SetPanIdx
Pling_SetVol
Pling_SetVolAll
Pling_SetVolIdx
Pling_StopWaveAll
Pling_StopWaveIdx
Pling_UnloadWave"

dump=$("$objdump" -p "$dll")
# The name pointer table lists one "[ n] name" line per export.
exports=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
          sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | LC_ALL=C sort)
status=0
if [ "$exports" != "$expected" ]; then
    echo "FAIL: exports differ from the 22 expected (< expected, > found):"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$exports") || true
    status=1
else
    echo "ok: exactly the 22 exports, undecorated"
fi

imports=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' |
          tr '[:upper:]' '[:lower:]' | LC_ALL=C sort)
for name in $imports; do
    case $name in
        kernel32.dll|msvcrt.dll|dsound.dll|winmm.dll|user32.dll) ;;
        *) echo "FAIL: imports $name"; status=1 ;;
    esac
done
[ $status -ne 0 ] || echo "ok: imports $(echo $imports)"
exit $status
