// The wave format record as the audio layer takes it (a WAVEFORMATEX):
// little-endian fields, 18 bytes, then extra-size bytes of format-specific
// data.
#ifndef PLING_WAVEFORMAT_H
#define PLING_WAVEFORMAT_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pling {

constexpr std::uint16_t kFormatTagPcm = 1;

class WaveFormat {
public:
    // The 16 bytes every "fmt " chunk starts with.
    static constexpr std::size_t kBaseSize = 16;
    // Base plus the extra-size field.
    static constexpr std::size_t kRecordSize = 18;

    // A PCM record: block align and bytes per second follow from the rest.
    static WaveFormat Pcm(std::uint16_t channels, std::uint32_t samplesPerSecond,
                          std::uint16_t bitsPerSample);

    // A record of the 16 base bytes of a chunk and `extra` bytes after the
    // extra-size field, which is set to extra.size(). The caller guarantees
    // base holds kBaseSize bytes and extra fits in 16 bits.
    static WaveFormat FromChunk(const std::uint8_t* base, std::vector<std::uint8_t> extra);

    std::uint16_t Tag() const { return Word(0); }
    std::uint16_t Channels() const { return Word(2); }
    std::uint32_t SamplesPerSecond() const { return DoubleWord(4); }
    std::uint32_t AverageBytesPerSecond() const { return DoubleWord(8); }
    std::uint16_t BlockAlign() const { return Word(12); }
    std::uint16_t BitsPerSample() const { return Word(14); }
    std::uint16_t ExtraSize() const { return Word(16); }

    // The whole record, as handed to the audio layer.
    const std::uint8_t* Data() const { return bytes_.data(); }
    std::size_t Size() const { return bytes_.size(); }

private:
    explicit WaveFormat(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint16_t Word(std::size_t offset) const;
    std::uint32_t DoubleWord(std::size_t offset) const;

    std::vector<std::uint8_t> bytes_;
};

}  // namespace pling

#endif  // PLING_WAVEFORMAT_H
