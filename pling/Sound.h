// CSound: one loaded wave held in N static playback buffers that share one
// copy of the samples, with the volume, frequency and pan applied at every
// start.
#ifndef PLING_SOUND_H
#define PLING_SOUND_H

#include <cstdint>
#include <memory>
#include <vector>

#include "pling/AudioLayer.h"
#include "pling/CrtRandom.h"
#include "pling/Result.h"
#include "pling/WaveReader.h"

namespace pling {

class CSound {
public:
    // A lost buffer is retried every kSettleMilliseconds; after this many
    // waits (about half a second) the start gives up instead of hanging.
    static constexpr int kMaxRestoreWaits = 50;

    // Takes the buffers (buffer 0 and its duplicates, at least one) and the
    // open reader they were made from, and fills buffer 0 from it; the
    // duplicates see the same memory.
    CSound(std::vector<std::unique_ptr<AudioBuffer>> buffers, std::uint32_t bufferBytes,
           std::unique_ptr<CWaveReader> reader, std::uint32_t creationFlags, Clock& clock);
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;
    // Releases the buffers first (which stops them), then closes the reader.
    ~CSound();

    std::uint32_t BufferCount() const { return static_cast<std::uint32_t>(buffers_.size()); }
    // nullptr for an index of N or more.
    AudioBuffer* BufferAt(std::uint32_t index) const;

    // The lowest-index buffer that is not playing; when all play, the next
    // value of `random` modulo N.
    std::uint32_t PickBuffer(CrtRandom& random);
    Result StartBuffer(std::uint32_t index, std::uint32_t position, bool loop);
    // Mutes the buffer, lets it fall silent, stops it and gives it the
    // stored volume back.
    Result StopBuffer(std::uint32_t index);
    // Stops every buffer; the OR of the results (negative when any failed).
    Result StopAll();
    bool AnyPlaying() const;

    // Restores a buffer whose memory the audio layer took away. kFalse when
    // it was not lost; kOk with *restored set when it was restored; the
    // audio layer's failure (kBufferLost once the waits run out) otherwise.
    Result RecoverBuffer(AudioBuffer& buffer, bool* restored);
    // Fills the whole buffer from the start of the wave data, silence after
    // whatever the wave could give.
    Result LoadBufferData(AudioBuffer& buffer);

    std::int32_t Volume() const { return volume_; }
    std::int32_t Frequency() const { return frequency_; }
    std::int32_t Pan() const { return pan_; }
    void StoreVolume(std::int32_t volume) { volume_ = volume; }
    void StoreFrequency(std::int32_t frequency) { frequency_ = frequency; }
    void StorePan(std::int32_t pan) { pan_ = pan; }

private:
    std::uint8_t SilenceByte() const;

    // Declared before the buffers so that it outlives them.
    std::unique_ptr<CWaveReader> reader_;
    std::vector<std::unique_ptr<AudioBuffer>> buffers_;
    std::uint32_t bufferBytes_;
    std::uint32_t creationFlags_;
    Clock& clock_;
    std::int32_t volume_ = 0;
    std::int32_t frequency_ = kFrequencyNotSet;
    std::int32_t pan_ = 0;
};

}  // namespace pling

#endif  // PLING_SOUND_H
