/*
 * Implements the audio buffer and device over DirectSound 8 by passing each call to the COM
 * interface and returning its HRESULT unchanged as the library's Result. The static checks tie the
 * library's constants and record sizes to the system's, so values cross without translation.
 * Interfaces are held in ComRef, which adopts the reference each creating call hands out, and
 * every created or duplicated buffer also holds a reference to its device. A new buffer or device
 * reaches its out-parameter only when the create call succeeds; on failure the parameter is left
 * as it was.
 */
#include "pling/DirectSound_win.h"

#include <cstring>

namespace pling {
namespace {

// The library's own constants are the system's.
static_assert(kOk == S_OK && kFalse == S_FALSE && kFail == E_FAIL);
static_assert(kInvalidArg == E_INVALIDARG && kOutOfMemory == E_OUTOFMEMORY);
static_assert(kNotInitialized == CO_E_NOTINITIALIZED);
static_assert(kBufferLost == DSERR_BUFFERLOST && kNoVirtualization == DS_NO_VIRTUALIZATION);
static_assert(kStatusPlaying == DSBSTATUS_PLAYING && kStatusBufferLost == DSBSTATUS_BUFFERLOST);
static_assert(kSoundBufferFlags ==
              (DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
               DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_LOCDEFER));
static_assert(kCapsPrimaryBuffer == DSBCAPS_PRIMARYBUFFER);
static_assert(kPlayLooping == DSBPLAY_LOOPING && kCooperativePriority == DSSCL_PRIORITY);
static_assert(kVolumeSilent == DSBVOLUME_MIN);
// CreateBuffer fills guid3DAlgorithm, which exists only in this 36-byte layout of the description.
static_assert(sizeof(DSBUFFERDESC) == 36, "the DirectX 7+ description, with the 3D algorithm");
// AsWaveFormat reinterprets the record's bytes in place, which needs the two sizes to match.
static_assert(sizeof(WAVEFORMATEX) == WaveFormat::kRecordSize);
// CreateBuffer copies the algorithm bytes straight into the GUID field.
static_assert(sizeof(GUID) == sizeof(Algorithm));

// The record is laid out byte for byte as a WAVEFORMATEX.
WAVEFORMATEX* AsWaveFormat(const WaveFormat& format)
{
    // The description's format field is a non-const pointer, hence the const_cast; the record's
    // own bytes are passed, so it must outlive the call.
    return reinterpret_cast<WAVEFORMATEX*>(const_cast<std::uint8_t*>(format.Data()));
}

}  // namespace

Result DirectSoundBuffer::GetStatus(std::uint32_t& status)
{
    // status is written even when the call fails; it then holds 0 unless the system set the DWORD.
    DWORD value = 0;
    const HRESULT result = buffer_->GetStatus(&value);
    status = value;
    return result;
}

Result DirectSoundBuffer::Restore()
{
    return buffer_->Restore();
}

Result DirectSoundBuffer::Lock(std::uint32_t offset, std::uint32_t bytes, void*& memory,
                               std::uint32_t& lockedBytes)
{
    void* region = nullptr;
    DWORD regionBytes = 0;
    // Offset 0 and the whole buffer: the second region never exists.
    const HRESULT result = buffer_->Lock(offset, bytes, &region, &regionBytes, nullptr, nullptr, 0);
    // Only the first region is handed back; Unlock must get this same pointer.
    memory = region;
    lockedBytes = regionBytes;
    return result;
}

Result DirectSoundBuffer::Unlock(void* memory, std::uint32_t writtenBytes)
{
    return buffer_->Unlock(memory, writtenBytes, nullptr, 0);
}

Result DirectSoundBuffer::Play(std::uint32_t priority, std::uint32_t flags)
{
    // The first argument is reserved and must be 0.
    return buffer_->Play(0, priority, flags);
}

Result DirectSoundBuffer::Stop()
{
    return buffer_->Stop();
}

Result DirectSoundBuffer::SetCurrentPosition(std::uint32_t position)
{
    return buffer_->SetCurrentPosition(position);
}

Result DirectSoundBuffer::SetVolume(std::int32_t volume)
{
    return buffer_->SetVolume(volume);
}

Result DirectSoundBuffer::SetPan(std::int32_t pan)
{
    return buffer_->SetPan(pan);
}

Result DirectSoundBuffer::SetFrequency(std::uint32_t frequency)
{
    return buffer_->SetFrequency(frequency);
}

Result DirectSoundBuffer::GetFrequency(std::uint32_t& frequency)
{
    DWORD value = 0;
    const HRESULT result = buffer_->GetFrequency(&value);
    frequency = value;
    return result;
}

Result DirectSoundDevice::SetCooperativeLevel(void* window, std::uint32_t level)
{
    return device_->SetCooperativeLevel(static_cast<HWND>(window), level);
}

Result DirectSoundDevice::SetPrimaryFormat(const WaveFormat& format)
{
    // A primary buffer is described by its flag alone: its size and format must stay 0, and the
    // format is set afterwards.
    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = DSBCAPS_PRIMARYBUFFER;
    ComRef<IDirectSoundBuffer> primary;
    const HRESULT result = device_->CreateSoundBuffer(&description, primary.Receive(), nullptr);
    if (FAILED(result)) {
        return result;
    }
    // primary releases its reference on return, so the primary buffer lives only for this call.
    return primary->SetFormat(AsWaveFormat(format));
}

Result DirectSoundDevice::CreateBuffer(const BufferDescription& description,
                                       std::unique_ptr<AudioBuffer>& buffer)
{
    DSBUFFERDESC system{};
    system.dwSize = sizeof system;
    system.dwFlags = description.flags;
    system.dwBufferBytes = description.bytes;
    // A missing format passes through as null.
    system.lpwfxFormat = description.format ? AsWaveFormat(*description.format) : nullptr;
    std::memcpy(&system.guid3DAlgorithm, description.algorithm.data(), sizeof(GUID));

    ComRef<IDirectSoundBuffer> created;
    const HRESULT result = device_->CreateSoundBuffer(&system, created.Receive(), nullptr);
    if (FAILED(result)) {
        return result;
    }
    // device_ is copied into the buffer, adding a reference, so the buffer can outlive this device
    // object.
    buffer = std::make_unique<DirectSoundBuffer>(device_, std::move(created));
    return result;  // S_OK or DS_NO_VIRTUALIZATION
}

Result DirectSoundDevice::DuplicateBuffer(AudioBuffer& original,
                                          std::unique_ptr<AudioBuffer>& duplicate)
{
    // Every buffer of this device was made by CreateBuffer above.
    auto& source = static_cast<DirectSoundBuffer&>(original);
    ComRef<IDirectSoundBuffer> copy;
    // Get lends the interface without a new reference; copy adopts the one DuplicateSoundBuffer
    // hands out.
    const HRESULT result = device_->DuplicateSoundBuffer(source.Get(), copy.Receive());
    if (FAILED(result)) {
        return result;
    }
    duplicate = std::make_unique<DirectSoundBuffer>(device_, std::move(copy));
    return result;
}

Result CreateDirectSoundDevice(std::unique_ptr<AudioDevice>& device)
{
    ComRef<IDirectSound8> created;
    // The null first argument selects the default playback device; the last, for aggregation, must
    // be null.
    const HRESULT result = DirectSoundCreate8(nullptr, created.Receive(), nullptr);
    if (FAILED(result)) {
        return result;
    }
    // The device is moved in, so its one reference passes to the DirectSoundDevice.
    device = std::make_unique<DirectSoundDevice>(std::move(created));
    return result;
}

}  // namespace pling
