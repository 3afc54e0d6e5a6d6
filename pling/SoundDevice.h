// CSoundDevice: the process's playback device and the factory of sounds.
#ifndef PLING_SOUNDDEVICE_H
#define PLING_SOUNDDEVICE_H

#include <cstdint>
#include <memory>

#include "pling/AudioLayer.h"
#include "pling/Result.h"
#include "pling/Sound.h"

namespace pling {

class CSoundDevice {
public:
    explicit CSoundDevice(AudioPlatform& platform) : platform_(platform) {}
    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    // Opens the default playback device (releasing any held before) and sets
    // the cooperative level for `window`. When the device cannot be created
    // none is held; a refused level keeps the device.
    Result Open(void* window, std::uint32_t level);

    // Sets the primary buffer to PCM with these channels, rate and bits.
    Result SetPrimaryFormat(std::uint16_t channels, std::uint32_t samplesPerSecond,
                            std::uint16_t bitsPerSample);

    // Loads the wave `name` into `count` buffers: one created from the wave,
    // the others its duplicates. Sets `sound` only on success; a failure
    // leaves nothing behind. kNoVirtualization is a success.
    Result CreateSound(std::unique_ptr<CSound>& sound, const wchar_t* name,
                       std::uint32_t creationFlags, const Algorithm& algorithm,
                       std::uint32_t count);

    bool HasDevice() const { return device_ != nullptr; }

private:
    Result CreateSoundUnchecked(std::unique_ptr<CSound>& sound, const wchar_t* name,
                                std::uint32_t creationFlags, const Algorithm& algorithm,
                                std::uint32_t count);

    AudioPlatform& platform_;
    std::unique_ptr<AudioDevice> device_;
};

}  // namespace pling

#endif  // PLING_SOUNDDEVICE_H
