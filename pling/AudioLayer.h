// The audio layer under the sound library: the few operations it needs of
// DirectSound 8, of the file system and of the clock. The Windows build
// implements them over the system (*_win files); tests use fakes.
#ifndef PLING_AUDIOLAYER_H
#define PLING_AUDIOLAYER_H

#include <array>
#include <cstdint>
#include <memory>

#include "pling/ByteStream.h"
#include "pling/Result.h"
#include "pling/WaveFormat.h"

namespace pling {

// One playback buffer (an IDirectSoundBuffer). Destroying it releases it,
// which stops it.
class AudioBuffer {
public:
    virtual ~AudioBuffer() = default;

    virtual Result GetStatus(std::uint32_t& status) = 0;  // kStatus* bits
    virtual Result Restore() = 0;
    // Locks one region; `memory` and `lockedBytes` describe it on success.
    virtual Result Lock(std::uint32_t offset, std::uint32_t bytes, void*& memory,
                        std::uint32_t& lockedBytes) = 0;
    virtual Result Unlock(void* memory, std::uint32_t writtenBytes) = 0;
    virtual Result Play(std::uint32_t priority, std::uint32_t flags) = 0;
    virtual Result Stop() = 0;
    virtual Result SetCurrentPosition(std::uint32_t position) = 0;
    virtual Result SetVolume(std::int32_t volume) = 0;
    virtual Result SetPan(std::int32_t pan) = 0;
    virtual Result SetFrequency(std::uint32_t frequency) = 0;
    virtual Result GetFrequency(std::uint32_t& frequency) = 0;
};

// A 3D algorithm identifier (a GUID); all zero is the audio layer's default.
using Algorithm = std::array<std::uint8_t, 16>;

struct BufferDescription {
    std::uint32_t flags = 0;
    std::uint32_t bytes = 0;
    const WaveFormat* format = nullptr;
    Algorithm algorithm{};
};

// The playback device (an IDirectSound8). Destroying it releases it.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual Result SetCooperativeLevel(void* window, std::uint32_t level) = 0;
    // Creates the primary buffer, sets its format and releases it again.
    virtual Result SetPrimaryFormat(const WaveFormat& format) = 0;
    virtual Result CreateBuffer(const BufferDescription& description,
                                std::unique_ptr<AudioBuffer>& buffer) = 0;
    // A new buffer sharing the original's sample memory. `original` is a
    // buffer this device created.
    virtual Result DuplicateBuffer(AudioBuffer& original,
                                   std::unique_ptr<AudioBuffer>& duplicate) = 0;
};

// The library's blocking waits go through this, so tests see them.
class Clock {
public:
    virtual ~Clock() = default;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
};

// What the library gets from the system as a whole.
class AudioPlatform : public Clock {
public:
    // Creates a device on the default playback device.
    virtual Result CreateDevice(std::unique_ptr<AudioDevice>& device) = 0;
    // Opens a wave by name: a file path, or else a "WAVE" (then "WAV")
    // resource of the process's executable.
    virtual Result OpenWave(const wchar_t* name, std::unique_ptr<ByteStream>& stream) = 0;
};

}  // namespace pling

#endif  // PLING_AUDIOLAYER_H
