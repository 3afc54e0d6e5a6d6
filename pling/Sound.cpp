#include "pling/Sound.h"

#include <cstring>
#include <utility>

namespace pling {

CSound::CSound(std::vector<std::unique_ptr<AudioBuffer>> buffers, std::uint32_t bufferBytes,
               std::unique_ptr<CWaveReader> reader, std::uint32_t creationFlags, Clock& clock)
    : reader_(std::move(reader)),
      buffers_(std::move(buffers)),
      bufferBytes_(bufferBytes),
      creationFlags_(creationFlags),
      clock_(clock)
{
    // A short or failed read still leaves a playable buffer (silence after
    // the samples that arrived), so the load goes on either way.
    if (!buffers_.empty()) {
        LoadBufferData(*buffers_[0]);
    }
}

CSound::~CSound() = default;

AudioBuffer* CSound::BufferAt(std::uint32_t index) const
{
    return index < buffers_.size() ? buffers_[index].get() : nullptr;
}

std::uint32_t CSound::PickBuffer(CrtRandom& random)
{
    if (buffers_.empty()) {
        return 0;
    }
    for (std::uint32_t index = 0; index < BufferCount(); ++index) {
        std::uint32_t status = 0;
        // A buffer whose status cannot be read counts as free.
        if (Failed(buffers_[index]->GetStatus(status)) || !(status & kStatusPlaying)) {
            return index;
        }
    }
    return random.Next() % BufferCount();
}

Result CSound::StartBuffer(std::uint32_t index, std::uint32_t position, bool loop)
{
    if (buffers_.empty()) {
        return kNotInitialized;
    }
    if (index >= BufferCount()) {
        return kFail;
    }
    AudioBuffer& buffer = *buffers_[index];

    bool restored = false;
    Result result = RecoverBuffer(buffer, &restored);
    if (Failed(result)) {
        return result;
    }
    if (restored) {
        result = LoadBufferData(buffer);
        if (Failed(result)) {
            return result;
        }
    }

    if (frequency_ != kFrequencyNotSet && (creationFlags_ & kCapsCtrlFrequency)) {
        buffer.SetFrequency(static_cast<std::uint32_t>(frequency_));
    }
    if (creationFlags_ & kCapsCtrlPan) {
        buffer.SetPan(pan_);
    }

    // A status that cannot be read counts as not playing.
    std::uint32_t status = 0;
    buffer.GetStatus(status);
    if (status & kStatusPlaying) {
        // Restart without a new play: muted while it moves, so the jump is
        // not heard. It keeps the loop mode it was started with.
        buffer.SetVolume(kVolumeSilent);
        clock_.Sleep(kSettleMilliseconds);
        buffer.SetCurrentPosition(position);
        buffer.SetVolume(volume_);
        status = 0;
        buffer.GetStatus(status);
        if (status & kStatusPlaying) {
            return kOk;
        }
        // It ended during the wait: start it afresh below.
    } else {
        buffer.SetVolume(volume_);
        clock_.Sleep(kSettleMilliseconds);
        buffer.SetCurrentPosition(position);
    }
    return buffer.Play(0, loop ? kPlayLooping : 0);
}

Result CSound::StopBuffer(std::uint32_t index)
{
    AudioBuffer* buffer = BufferAt(index);
    if (!buffer) {
        return kFail;
    }
    buffer->SetVolume(kVolumeSilent);
    clock_.Sleep(kSettleMilliseconds);
    const Result result = buffer->Stop();
    buffer->SetVolume(volume_);
    return result;
}

Result CSound::StopAll()
{
    if (buffers_.empty()) {
        return kNotInitialized;
    }
    std::uint32_t combined = 0;
    for (const auto& buffer : buffers_) {
        combined |= static_cast<std::uint32_t>(buffer->Stop());
    }
    return static_cast<Result>(combined);
}

bool CSound::AnyPlaying() const
{
    std::uint32_t playing = 0;
    for (const auto& buffer : buffers_) {
        std::uint32_t status = 0;
        if (Succeeded(buffer->GetStatus(status))) {
            playing |= status & kStatusPlaying;
        }
    }
    return playing != 0;
}

Result CSound::RecoverBuffer(AudioBuffer& buffer, bool* restored)
{
    if (restored) {
        *restored = false;
    }
    std::uint32_t status = 0;
    Result result = buffer.GetStatus(status);
    if (Failed(result)) {
        return result;
    }
    if (!(status & kStatusBufferLost)) {
        return kFalse;
    }

    // The audio layer hands the memory back only once the program may use
    // the device again (for instance when another program gives up its
    // exclusive hold), so keep asking, but not forever: the caller is the
    // user-interface thread.
    result = buffer.Restore();
    for (int waits = 0; result == kBufferLost; ++waits) {
        if (waits == kMaxRestoreWaits) {
            return kBufferLost;
        }
        clock_.Sleep(kSettleMilliseconds);
        result = buffer.Restore();
    }
    if (Failed(result)) {
        return result;
    }
    if (restored) {
        *restored = true;
    }
    return kOk;
}

Result CSound::LoadBufferData(AudioBuffer& buffer)
{
    Result result = RecoverBuffer(buffer, nullptr);
    if (Failed(result)) {
        return result;
    }

    void* memory = nullptr;
    std::uint32_t lockedBytes = 0;
    result = buffer.Lock(0, bufferBytes_, memory, lockedBytes);
    if (Failed(result)) {
        return result;
    }
    if (!memory) {
        lockedBytes = 0;
    }

    std::uint32_t read = 0;
    Result readResult = kFail;
    if (reader_) {
        reader_->Rewind();
        readResult = reader_->Read(memory, lockedBytes, &read);
    }
    // Silence after the samples that arrived, also when the wave ended
    // early: the buffer never plays stale or random bytes.
    if (read < lockedBytes) {
        std::memset(static_cast<std::uint8_t*>(memory) + read, SilenceByte(), lockedBytes - read);
    }

    result = buffer.Unlock(memory, lockedBytes);
    return Failed(readResult) ? readResult : result;
}

std::uint8_t CSound::SilenceByte() const
{
    // 8-bit samples are unsigned, centred on 0x80.
    const WaveFormat* format = reader_ ? reader_->Format() : nullptr;
    return format && format->BitsPerSample() == 8 ? 0x80 : 0x00;
}

}  // namespace pling
