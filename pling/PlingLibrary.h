// PlingLibrary: the state and rules behind the 22 exports of Pling.h, one
// member function per export with the same arguments and results. The
// Windows exports forward to one process-wide instance.
#ifndef PLING_PLINGLIBRARY_H
#define PLING_PLINGLIBRARY_H

#include <cstdint>
#include <memory>

#include "pling/AudioLayer.h"
#include "pling/CrtRandom.h"
#include "pling/Pling.h"
#include "pling/SoundDevice.h"

namespace pling {

class PlingLibrary {
public:
    explicit PlingLibrary(AudioPlatform& platform) noexcept : platform_(platform) {}
    PlingLibrary(const PlingLibrary&) = delete;
    PlingLibrary& operator=(const PlingLibrary&) = delete;

    std::int32_t Initialize(void* window) noexcept;
    void Cleanup() noexcept;
    std::int32_t LoadWave(const wchar_t* name, std::uint32_t count, PlingSound* sound) noexcept;
    std::int32_t ReloadWave(const wchar_t* name, std::uint32_t count, PlingSound* sound) noexcept;
    std::int32_t UnloadWave(PlingSound sound) noexcept;

    std::int32_t PlayWave(PlingSound sound, std::uint32_t position, std::int32_t loop) noexcept;
    std::int32_t PlayWaveIdx(PlingSound sound, std::uint32_t index, std::uint32_t position,
                             std::int32_t loop) noexcept;
    std::int32_t StopWaveAll(PlingSound sound) noexcept;
    std::int32_t StopWaveIdx(PlingSound sound, std::uint32_t index) noexcept;

    std::int32_t SetVol(PlingSound sound, std::int32_t volume) noexcept;
    std::int32_t SetVolIdx(PlingSound sound, std::int32_t volume, std::uint32_t index) noexcept;
    std::int32_t SetVolAll(PlingSound sound, std::int32_t volume) noexcept;
    std::int32_t SetFrq(PlingSound sound, std::int32_t frequency) noexcept;
    std::int32_t SetFrqIdx(PlingSound sound, std::int32_t frequency, std::uint32_t index) noexcept;
    std::int32_t SetFrqAll(PlingSound sound, std::int32_t frequency) noexcept;
    std::int32_t SetPan(PlingSound sound, std::int32_t pan) noexcept;
    std::int32_t SetPanIdx(PlingSound sound, std::int32_t pan, std::uint32_t index) noexcept;
    std::int32_t SetPanAll(PlingSound sound, std::int32_t pan) noexcept;

    std::int32_t GetFrq(PlingSound sound) noexcept;
    std::int32_t GetFrqIdx(PlingSound sound, std::uint32_t index) noexcept;
    std::int32_t IsPlayingAll(PlingSound sound) noexcept;
    std::int32_t IsPlayingIdx(PlingSound sound, std::uint32_t index) noexcept;

    // The device, or nullptr before Initialize and after Cleanup.
    const CSoundDevice* Device() const noexcept { return device_.get(); }

private:
    AudioPlatform& platform_;
    std::unique_ptr<CSoundDevice> device_;
    // One generator for the whole library, as the C runtime has one per
    // process.
    CrtRandom random_;
};

}  // namespace pling

#endif  // PLING_PLINGLIBRARY_H
