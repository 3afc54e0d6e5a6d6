/*
 * Implements each export as a PlingLibrary member. A handle is a CSound pointer cast to
 * PlingSound, and every call turns the sound's or buffer's Result into the int32_t convention that
 * export uses. LoadWave only succeeds after Initialize has stored a device, and each handle it
 * makes stays valid until UnloadWave deletes it. Cleanup resets only the device and deletes no
 * sound. The plain setters only store a value that StartBuffer applies at each later start, while
 * the Idx and All forms change buffers at once.
 */
#include "pling/PlingLibrary.h"

#include <new>

namespace pling {
namespace {

// The three ways a result code leaves the library: as 1/0, as a buffer
// index or -1, as a frequency or 0.
std::int32_t AsFlag(Result result)
{
    // Any non-negative code counts as success, so kFalse (1) and kNoVirtualization give 1 just as
    // kOk does.
    return Succeeded(result) ? 1 : 0;
}

std::int32_t AsIndex(Result result, std::uint32_t index)
{
    // For example, a successful start of buffer 2 returns 2, and a failure returns -1, which no
    // buffer index can equal.
    return Succeeded(result) ? static_cast<std::int32_t>(index) : -1;
}

std::int32_t AsFrequency(Result result, std::uint32_t frequency)
{
    // 0 stands for failure, so a failed read cannot be told apart from a reported frequency of 0.
    return Succeeded(result) ? static_cast<std::int32_t>(frequency) : 0;
}

CSound* FromHandle(PlingSound sound)
{
    // Nothing checks that the value came from LoadWave. A 0 handle becomes nullptr, which the
    // callers test and which delete ignores.
    return reinterpret_cast<CSound*>(sound);
}

PlingSound ToHandle(CSound* sound)
{
    // From here on the handle owns the CSound, and only UnloadWave deletes it.
    return reinterpret_cast<PlingSound>(sound);
}

// One buffer of a sound, or nullptr for a 0 handle or an index of N or more.
AudioBuffer* BufferOf(PlingSound sound, std::uint32_t index)
{
    CSound* owner = FromHandle(sound);
    return owner ? owner->BufferAt(index) : nullptr;
}

// Applies a setting to every buffer; a single buffer's refusal is ignored.
template <typename Apply>
void ApplyToAll(CSound& sound, Apply apply)
{
    // BufferAt cannot return nullptr for an index below BufferCount, so the dereference needs no
    // check.
    for (std::uint32_t index = 0; index < sound.BufferCount(); ++index) {
        apply(*sound.BufferAt(index));
    }
}

}  // namespace

std::int32_t PlingLibrary::Initialize(void* window) noexcept
{
    // Cleanup runs first, so a second Initialize replaces the earlier device instead of keeping
    // it.
    Cleanup();
    try {
        // make_unique can throw bad_alloc. Catching it keeps the noexcept promise; an escaping
        // exception would call std::terminate.
        device_ = std::make_unique<CSoundDevice>(platform_);
        Result result = device_->Open(window, kCooperativePriority);
        if (Succeeded(result)) {
            // The format is set only after the cooperative level is accepted: 2 channels, 22050
            // samples per second, 16 bits. device_ keeps the device even when this step fails and
            // Initialize returns 0.
            result = device_->SetPrimaryFormat(2, 22050, 16);
        }
        return AsFlag(result);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

void PlingLibrary::Cleanup() noexcept
{
    device_.reset();
}

std::int32_t PlingLibrary::LoadWave(const wchar_t* name, std::uint32_t count,
                                    PlingSound* sound) noexcept
{
    // *sound is left untouched on every failure path.
    if (!name || !sound || !device_) {
        return 0;
    }
    std::unique_ptr<CSound> loaded;
    const Result result = device_->CreateSound(loaded, name, kSoundBufferFlags, Algorithm{}, count);
    if (Failed(result) || !loaded) {
        return 0;
    }
    *sound = ToHandle(loaded.release());
    return 1;
}

std::int32_t PlingLibrary::ReloadWave(const wchar_t* name, std::uint32_t count,
                                      PlingSound* sound) noexcept
{
    if (!sound) {
        return 0;
    }
    // The old handle is deleted and zeroed before loading, so after a failed load the caller holds
    // 0 rather than the deleted handle.
    UnloadWave(*sound);
    *sound = 0;
    return LoadWave(name, count, sound);
}

std::int32_t PlingLibrary::UnloadWave(PlingSound sound) noexcept
{
    // Deleting nullptr does nothing, so a 0 handle also returns 1.
    delete FromHandle(sound);
    return 1;
}

std::int32_t PlingLibrary::PlayWave(PlingSound sound, std::uint32_t position,
                                    std::int32_t loop) noexcept
{
    CSound* owner = FromHandle(sound);
    if (!owner) {
        // This returns -1 rather than 0, because the success value is a buffer index and 0 is a
        // valid one.
        return -1;
    }
    // For example, with 3 buffers where buffer 0 plays and buffer 1 is free, buffer 1 starts and 1
    // is returned.
    const std::uint32_t index = owner->PickBuffer(random_);
    return AsIndex(owner->StartBuffer(index, position, loop != 0), index);
}

std::int32_t PlingLibrary::PlayWaveIdx(PlingSound sound, std::uint32_t index,
                                       std::uint32_t position, std::int32_t loop) noexcept
{
    CSound* owner = FromHandle(sound);
    if (!owner) {
        return 0;
    }
    // The index wraps instead of failing: index 5 of 3 buffers plays buffer 2. CreateSound refuses
    // a count of 0, so the divisor is at least 1.
    return AsFlag(owner->StartBuffer(index % owner->BufferCount(), position, loop != 0));
}

std::int32_t PlingLibrary::StopWaveAll(PlingSound sound) noexcept
{
    CSound* owner = FromHandle(sound);
    return owner ? AsFlag(owner->StopAll()) : 0;
}

std::int32_t PlingLibrary::StopWaveIdx(PlingSound sound, std::uint32_t index) noexcept
{
    CSound* owner = FromHandle(sound);
    // Unlike PlayWaveIdx, an out-of-range index fails here rather than wrapping.
    if (!owner || index >= owner->BufferCount()) {
        return 0;
    }
    return AsFlag(owner->StopBuffer(index));
}

std::int32_t PlingLibrary::SetVol(PlingSound sound, std::int32_t volume) noexcept
{
    CSound* owner = FromHandle(sound);
    if (!owner) {
        return 0;
    }
    // The value is only stored. Playing buffers keep their volume until StartBuffer applies the
    // stored one at their next start.
    owner->StoreVolume(volume);
    return 1;
}

std::int32_t PlingLibrary::SetVolIdx(PlingSound sound, std::int32_t volume,
                                     std::uint32_t index) noexcept
{
    AudioBuffer* buffer = BufferOf(sound, index);
    // This changes one buffer now without storing the value, so the stored volume replaces it at
    // that buffer's next start.
    return buffer ? AsFlag(buffer->SetVolume(volume)) : 0;
}

std::int32_t PlingLibrary::SetVolAll(PlingSound sound, std::int32_t volume) noexcept
{
    CSound* owner = FromHandle(sound);
    if (!owner) {
        return 0;
    }
    // Buffers change first, then the value is stored. The call returns 1 even when some buffer
    // refuses.
    ApplyToAll(*owner, [volume](AudioBuffer& buffer) { buffer.SetVolume(volume); });
    owner->StoreVolume(volume);
    return 1;
}

std::int32_t PlingLibrary::SetFrq(PlingSound sound, std::int32_t frequency) noexcept
{
    CSound* owner = FromHandle(sound);
    if (!owner) {
        return 0;
    }
    owner->StoreFrequency(frequency);
    return 1;
}

std::int32_t PlingLibrary::SetFrqIdx(PlingSound sound, std::int32_t frequency,
                                     std::uint32_t index) noexcept
{
    AudioBuffer* buffer = BufferOf(sound, index);
    return buffer ? AsFlag(buffer->SetFrequency(static_cast<std::uint32_t>(frequency))) : 0;
}

std::int32_t PlingLibrary::SetFrqAll(PlingSound sound, std::int32_t frequency) noexcept
{
    CSound* owner = FromHandle(sound);
    if (!owner) {
        return 0;
    }
    ApplyToAll(*owner, [frequency](AudioBuffer& buffer) {
        buffer.SetFrequency(static_cast<std::uint32_t>(frequency));
    });
    owner->StoreFrequency(frequency);
    return 1;
}

std::int32_t PlingLibrary::SetPan(PlingSound sound, std::int32_t pan) noexcept
{
    CSound* owner = FromHandle(sound);
    if (!owner) {
        return 0;
    }
    owner->StorePan(pan);
    return 1;
}

std::int32_t PlingLibrary::SetPanIdx(PlingSound sound, std::int32_t pan,
                                     std::uint32_t index) noexcept
{
    AudioBuffer* buffer = BufferOf(sound, index);
    return buffer ? AsFlag(buffer->SetPan(pan)) : 0;
}

std::int32_t PlingLibrary::SetPanAll(PlingSound sound, std::int32_t pan) noexcept
{
    CSound* owner = FromHandle(sound);
    if (!owner) {
        return 0;
    }
    ApplyToAll(*owner, [pan](AudioBuffer& buffer) { buffer.SetPan(pan); });
    owner->StorePan(pan);
    return 1;
}

std::int32_t PlingLibrary::GetFrq(PlingSound sound) noexcept
{
    // Buffer 0 stands for the whole sound; a loaded sound always has one.
    return GetFrqIdx(sound, 0);
}

std::int32_t PlingLibrary::GetFrqIdx(PlingSound sound, std::uint32_t index) noexcept
{
    AudioBuffer* buffer = BufferOf(sound, index);
    if (!buffer) {
        return 0;
    }
    std::uint32_t frequency = 0;
    const Result result = buffer->GetFrequency(frequency);
    return AsFrequency(result, frequency);
}

std::int32_t PlingLibrary::IsPlayingAll(PlingSound sound) noexcept
{
    CSound* owner = FromHandle(sound);
    // Returns 0 for a 0 handle as well as for a sound whose buffers are all stopped or unreadable.
    return owner && owner->AnyPlaying() ? 1 : 0;
}

std::int32_t PlingLibrary::IsPlayingIdx(PlingSound sound, std::uint32_t index) noexcept
{
    AudioBuffer* buffer = BufferOf(sound, index);
    if (!buffer) {
        return 0;
    }
    std::uint32_t status = 0;
    // A failed status read counts as not playing.
    return Succeeded(buffer->GetStatus(status)) && (status & kStatusPlaying) ? 1 : 0;
}

}  // namespace pling
