// The audio layer over DirectSound 8.
#ifndef PLING_DIRECTSOUND_WIN_H
#define PLING_DIRECTSOUND_WIN_H

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <memory>

#include "pling/AudioLayer.h"
#include "pling/ComRef_win.h"

namespace pling {

class DirectSoundBuffer final : public AudioBuffer {
public:
    DirectSoundBuffer(ComRef<IDirectSound8> device, ComRef<IDirectSoundBuffer> buffer)
        : device_(std::move(device)),
          buffer_(std::move(buffer))
    {
    }

    IDirectSoundBuffer* Get() const { return buffer_.Get(); }

    Result GetStatus(std::uint32_t& status) override;
    Result Restore() override;
    Result Lock(std::uint32_t offset, std::uint32_t bytes, void*& memory,
                std::uint32_t& lockedBytes) override;
    Result Unlock(void* memory, std::uint32_t writtenBytes) override;
    Result Play(std::uint32_t priority, std::uint32_t flags) override;
    Result Stop() override;
    Result SetCurrentPosition(std::uint32_t position) override;
    Result SetVolume(std::int32_t volume) override;
    Result SetPan(std::int32_t pan) override;
    Result SetFrequency(std::uint32_t frequency) override;
    Result GetFrequency(std::uint32_t& frequency) override;

private:
    // A buffer keeps its device alive: a sound may be released after
    // Pling_Cleanup, and a buffer must not outlive the object that made it.
    // Declared first, so released last.
    ComRef<IDirectSound8> device_;
    ComRef<IDirectSoundBuffer> buffer_;
};

class DirectSoundDevice final : public AudioDevice {
public:
    explicit DirectSoundDevice(ComRef<IDirectSound8> device) : device_(std::move(device)) {}

    Result SetCooperativeLevel(void* window, std::uint32_t level) override;
    Result SetPrimaryFormat(const WaveFormat& format) override;
    Result CreateBuffer(const BufferDescription& description,
                        std::unique_ptr<AudioBuffer>& buffer) override;
    Result DuplicateBuffer(AudioBuffer& original, std::unique_ptr<AudioBuffer>& duplicate) override;

private:
    ComRef<IDirectSound8> device_;
};

// DirectSoundCreate8 on the default playback device.
Result CreateDirectSoundDevice(std::unique_ptr<AudioDevice>& device);

}  // namespace pling

#endif  // PLING_DIRECTSOUND_WIN_H
