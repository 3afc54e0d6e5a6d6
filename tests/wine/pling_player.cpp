// Plays one scripted scenario through Pling.dll for pling_listen.py, which
// records the audio server's output and checks what was heard. Prints each
// call's result as "name=value", one a line.
//
//   pling_player.exe pitch|volume|stop WAVE_PATH
//
// pitch:  a one-second tone once at its own rate, then once with the stored
//         frequency doubled.
// volume: a short tone looping for four seconds: one second at full level,
//         one at -600, one at -10000, one at full level, then stopped.
// stop:   the looping tone for a second, stopped with Pling_StopWaveIdx, a
//         second of silence, again for a second, stopped with
//         Pling_StopWaveAll.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "pling/Pling.h"

namespace {

void Report(const char* name, int value)
{
    std::printf("%s=%d\n", name, value);
    std::fflush(stdout);
}

int Pitch(PlingSound sound)
{
    Report("GetFrq.loaded", Pling_GetFrq(sound));
    Report("PlayWave.first", Pling_PlayWave(sound, 0, 0));
    Sleep(1500);
    Report("SetFrq", Pling_SetFrq(sound, 44100));
    Report("GetFrq.stored", Pling_GetFrq(sound));
    Report("PlayWave.second", Pling_PlayWave(sound, 0, 0));
    Report("GetFrq.started", Pling_GetFrq(sound));
    Sleep(1200);
    return 0;
}

int Volume(PlingSound sound)
{
    Report("SetVolAll.full", Pling_SetVolAll(sound, 0));
    Report("PlayWave", Pling_PlayWave(sound, 0, 1));
    Sleep(1000);
    Report("SetVolAll.minus600", Pling_SetVolAll(sound, -600));
    Sleep(1000);
    Report("SetVolAll.silent", Pling_SetVolAll(sound, -10000));
    Sleep(1000);
    Report("SetVolAll.fullAgain", Pling_SetVolAll(sound, 0));
    Sleep(1000);
    Report("IsPlayingAll.beforeStop", Pling_IsPlayingAll(sound));
    Report("StopWaveAll", Pling_StopWaveAll(sound));
    Sleep(800);
    return 0;
}

int Stop(PlingSound sound)
{
    const int index = Pling_PlayWave(sound, 0, 1);
    Report("PlayWave.first", index);
    Sleep(1000);
    Report("StopWaveIdx", Pling_StopWaveIdx(sound, static_cast<uint32_t>(index)));
    Report("IsPlayingAll.afterStopIdx", Pling_IsPlayingAll(sound));
    Sleep(1000);
    Report("PlayWave.second", Pling_PlayWave(sound, 0, 1));
    Sleep(1000);
    Report("StopWaveAll", Pling_StopWaveAll(sound));
    Report("IsPlayingAll.afterStopAll", Pling_IsPlayingAll(sound));
    Sleep(1000);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pling_player pitch|volume|stop WAVE_PATH\n");
        return 2;
    }
    const std::string scenario = argv[1];
    wchar_t path[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, argv[2], -1, path, MAX_PATH) == 0) {
        return 2;
    }

    HWND window = CreateWindowExW(0, L"STATIC", L"Pling player", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                  100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    Report("Initialize", Pling_Initialize(window));
    PlingSound sound = 0;
    Report("LoadWave", Pling_LoadWave(path, 8, &sound));
    if (sound == 0) {
        return 1;
    }

    int result = 2;
    if (scenario == "pitch") {
        result = Pitch(sound);
    } else if (scenario == "volume") {
        result = Volume(sound);
    } else if (scenario == "stop") {
        result = Stop(sound);
    }
    Pling_UnloadWave(sound);
    Pling_Cleanup();
    DestroyWindow(window);
    return result;
}
