/*
 * Builds and reads the byte record of a WaveFormat. Pcm fills the 18 base bytes from three
 * parameters, and FromChunk copies a chunk's 16 base bytes and appends its extra data. The private
 * readers decode fields at fixed offsets. Every multi-byte field is stored and read low byte
 * first, matching the record's little-endian layout.
 */
#include "pling/WaveFormat.h"

#include <algorithm>
#include <utility>

namespace pling {
namespace {

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value)
{
    // The truncating casts keep the low byte at offset and the next byte above it; bytes must
    // already hold offset + 2 entries.
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutDoubleWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    PutWord(bytes, offset, static_cast<std::uint16_t>(value));
    PutWord(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

WaveFormat WaveFormat::Pcm(std::uint16_t channels, std::uint32_t samplesPerSecond,
                           std::uint16_t bitsPerSample)
{
    // Example: 2 channels of 16 bits give a block align of 4, and at 44100 samples per second an
    // average of 176400 bytes per second.
    const auto blockAlign = static_cast<std::uint16_t>(channels * (bitsPerSample / 8));
    std::vector<std::uint8_t> bytes(kRecordSize, 0);
    PutWord(bytes, 0, kFormatTagPcm);
    PutWord(bytes, 2, channels);
    PutDoubleWord(bytes, 4, samplesPerSecond);
    PutDoubleWord(bytes, 8, samplesPerSecond * blockAlign);
    PutWord(bytes, 12, blockAlign);
    PutWord(bytes, 14, bitsPerSample);
    return WaveFormat(std::move(bytes));
}

WaveFormat WaveFormat::FromChunk(const std::uint8_t* base, std::vector<std::uint8_t> extra)
{
    std::vector<std::uint8_t> bytes(kRecordSize + extra.size(), 0);
    std::copy(base, base + kBaseSize, bytes.begin());
    PutWord(bytes, kBaseSize, static_cast<std::uint16_t>(extra.size()));
    std::copy(extra.begin(), extra.end(), bytes.begin() + kRecordSize);
    return WaveFormat(std::move(bytes));
}

std::uint16_t WaveFormat::Word(std::size_t offset) const
{
    return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
}

std::uint32_t WaveFormat::DoubleWord(std::size_t offset) const
{
    return Word(offset) | (static_cast<std::uint32_t>(Word(offset + 2)) << 16);
}

}  // namespace pling
