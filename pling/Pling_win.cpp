// The 22 exports of Pling.dll. Each forwards to the process's one
// PlingLibrary, whose functions are noexcept: nothing is thrown across the C
// boundary.
#include "pling/Pling.h"

#include <new>

#include "pling/Platform_win.h"
#include "pling/PlingLibrary.h"

namespace {

// platform is declared first, so it is constructed before library takes its reference.
struct LibraryState {
    pling::WindowsAudioPlatform platform;
    pling::PlingLibrary library{platform};
};

// Built on first use and never destroyed: the library does no work of its
// own when the process unloads it (Pling_Cleanup releases the device).
pling::PlingLibrary& Library()
{
    // Placement new into raw static storage registers no destructor, which a static LibraryState
    // object would.
    alignas(LibraryState) static unsigned char storage[sizeof(LibraryState)];
    // A function-local static is initialized once, and C++11 makes that thread-safe, so concurrent
    // first calls still build a single instance.
    static LibraryState* const state = new (storage) LibraryState();
    return state->library;
}

}  // namespace

extern "C" {

// Each export passes its arguments unchanged and in the same order, and returns the library's
// result as it is.
int32_t PLING_API Pling_Initialize(void* window)
{
    return Library().Initialize(window);
}

// Only the device is released; each loaded handle still needs Pling_UnloadWave.
void PLING_API Pling_Cleanup(void)
{
    Library().Cleanup();
}

int32_t PLING_API Pling_LoadWave(const wchar_t* fileName, uint32_t bufferCount, PlingSound* sound)
{
    return Library().LoadWave(fileName, bufferCount, sound);
}

int32_t PLING_API Pling_ReloadWave(const wchar_t* fileName, uint32_t bufferCount, PlingSound* sound)
{
    return Library().ReloadWave(fileName, bufferCount, sound);
}

int32_t PLING_API Pling_UnloadWave(PlingSound sound)
{
    return Library().UnloadWave(sound);
}

// Returns the index of the buffer that started, or -1, unlike the 1/0 of most exports.
int32_t PLING_API Pling_PlayWave(PlingSound sound, uint32_t position, int32_t loop)
{
    return Library().PlayWave(sound, position, loop);
}

int32_t PLING_API Pling_PlayWaveIdx(PlingSound sound, uint32_t index, uint32_t position,
                                    int32_t loop)
{
    return Library().PlayWaveIdx(sound, index, position, loop);
}

int32_t PLING_API Pling_StopWaveAll(PlingSound sound)
{
    return Library().StopWaveAll(sound);
}

int32_t PLING_API Pling_StopWaveIdx(PlingSound sound, uint32_t index)
{
    return Library().StopWaveIdx(sound, index);
}

int32_t PLING_API Pling_SetVol(PlingSound sound, int32_t volume)
{
    return Library().SetVol(sound, volume);
}

int32_t PLING_API Pling_SetVolIdx(PlingSound sound, int32_t volume, uint32_t index)
{
    return Library().SetVolIdx(sound, volume, index);
}

int32_t PLING_API Pling_SetVolAll(PlingSound sound, int32_t volume)
{
    return Library().SetVolAll(sound, volume);
}

int32_t PLING_API Pling_SetFrq(PlingSound sound, int32_t frequency)
{
    return Library().SetFrq(sound, frequency);
}

int32_t PLING_API Pling_SetFrqIdx(PlingSound sound, int32_t frequency, uint32_t index)
{
    return Library().SetFrqIdx(sound, frequency, index);
}

int32_t PLING_API Pling_SetFrqAll(PlingSound sound, int32_t frequency)
{
    return Library().SetFrqAll(sound, frequency);
}

int32_t PLING_API Pling_SetPan(PlingSound sound, int32_t pan)
{
    return Library().SetPan(sound, pan);
}

int32_t PLING_API Pling_SetPanIdx(PlingSound sound, int32_t pan, uint32_t index)
{
    return Library().SetPanIdx(sound, pan, index);
}

int32_t PLING_API Pling_SetPanAll(PlingSound sound, int32_t pan)
{
    return Library().SetPanAll(sound, pan);
}

int32_t PLING_API Pling_GetFrq(PlingSound sound)
{
    // Returns the frequency of buffer 0, or 0 when the handle is 0 or the read fails.
    return Library().GetFrq(sound);
}

int32_t PLING_API Pling_GetFrqIdx(PlingSound sound, uint32_t index)
{
    return Library().GetFrqIdx(sound, index);
}

int32_t PLING_API Pling_IsPlayingAll(PlingSound sound)
{
    return Library().IsPlayingAll(sound);
}

int32_t PLING_API Pling_IsPlayingIdx(PlingSound sound, uint32_t index)
{
    return Library().IsPlayingIdx(sound, index);
}

}  // extern "C"
