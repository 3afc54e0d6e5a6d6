/*
 * Parses a RIFF WAVE stream with two searches over its subchunks. ParseHeader checks the 12-byte
 * RIFF header and builds the format record from the "fmt " chunk. Rewind then finds the "data"
 * chunk and caps its size by what the stream holds. Open runs both in that order, and Read
 * consumes dataLeft_, which only Rewind resets. Each FindSubchunk call moves the owned stream's
 * position, so ParseHeader reads the format bytes right after its own search.
 */
#include "pling/WaveReader.h"

#include <utility>
#include <vector>

namespace pling {
namespace {

// Packs the characters low byte first, so the value equals LittleEndian32 of the same four bytes
// as they appear in a file.
constexpr std::uint32_t FourCc(char a, char b, char c, char d)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24);
}

constexpr std::uint32_t kRiffId = FourCc('R', 'I', 'F', 'F');
constexpr std::uint32_t kWaveForm = FourCc('W', 'A', 'V', 'E');
constexpr std::uint32_t kFormatId = FourCc('f', 'm', 't', ' ');
constexpr std::uint32_t kDataId = FourCc('d', 'a', 't', 'a');

constexpr std::uint64_t kChunkHeaderSize = 8;
constexpr std::uint64_t kFormTypeSize = 4;

std::uint32_t LittleEndian32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

}  // namespace

std::uint32_t CWaveReader::BoundedDataSize(std::uint32_t claimed, std::uint64_t present)
{
    // Example: a claim of 100 with 10 bytes present gives 10, and with 2 present gives 4. A claim
    // of 3 with 2 present stays 3, since the claim is never exceeded, and a claim of 0 gives 0.
    const std::uint64_t floor = present > kMinDataSize ? present : kMinDataSize;
    return claimed < floor ? claimed : static_cast<std::uint32_t>(floor);
}

Result CWaveReader::Open(std::unique_ptr<ByteStream> stream)
{
    // This also zeroes size_, so DataSize() is 0 on every failing return below.
    Close();
    if (!stream) {
        return kInvalidArg;
    }
    stream_ = std::move(stream);

    Result result = ParseHeader();
    if (Failed(result)) {
        Close();
        return result;
    }
    result = Rewind();
    if (Failed(result)) {
        return result;
    }
    size_ = dataChunk_.size;
    return kOk;
}

Result CWaveReader::ParseHeader()
{
    format_.reset();
    if (!stream_) {
        return kNotInitialized;
    }

    std::uint8_t header[kChunkHeaderSize + kFormTypeSize];
    if (!stream_->Seek(0) || !ReadExactly(header, sizeof header) ||
        LittleEndian32(header) != kRiffId || LittleEndian32(header + 8) != kWaveForm) {
        return kFail;
    }
    // The RIFF chunk's data starts after its 8-byte header; FindSubchunk begins 4 bytes later,
    // past the form type, at offset 12.
    riffChunk_ = {kRiffId, LittleEndian32(header + 4), kChunkHeaderSize};

    Chunk formatChunk;
    if (!FindSubchunk(kFormatId, formatChunk) || formatChunk.size < WaveFormat::kBaseSize) {
        return kFail;
    }
    std::uint8_t base[WaveFormat::kBaseSize];
    // FindSubchunk left the stream at the chunk's first data byte, so these are the chunk's first
    // 16 bytes.
    if (!ReadExactly(base, sizeof base)) {
        return kFail;
    }

    std::vector<std::uint8_t> extra;
    const std::uint16_t tag = static_cast<std::uint16_t>(base[0] | (base[1] << 8));
    // PCM has no format-specific data: an extra-size field, if the chunk has
    // one, is skipped.
    if (tag != kFormatTagPcm) {
        const std::uint32_t rest = formatChunk.size - WaveFormat::kBaseSize;
        // A 16-byte chunk is a record without the extra-size field: no extra
        // bytes, rather than the next chunk's header taken for them.
        if (rest >= 2) {
            std::uint8_t extraSize[2];
            if (!ReadExactly(extraSize, sizeof extraSize)) {
                return kFail;
            }
            const std::uint32_t count = extraSize[0] | (extraSize[1] << 8);
            // Example: a 20-byte chunk leaves rest at 4, so at most 2 extra bytes may be claimed
            // after the 2-byte field.
            if (count > rest - 2) {
                return kFail;
            }
            extra.resize(count);
            if (!ReadExactly(extra.data(), extra.size())) {
                return kFail;
            }
        }
    }
    format_ = WaveFormat::FromChunk(base, std::move(extra));
    return kOk;
}

Result CWaveReader::Rewind()
{
    if (!stream_) {
        return kNotInitialized;
    }
    Chunk found;
    if (!FindSubchunk(kDataId, found)) {
        return kFail;
    }
    const std::uint64_t streamSize = stream_->Size();
    const std::uint64_t present = streamSize > found.dataOffset ? streamSize - found.dataOffset : 0;
    found.size = BoundedDataSize(found.size, present);
    dataChunk_ = found;
    dataLeft_ = found.size;
    return kOk;
}

Result CWaveReader::Read(void* destination, std::uint32_t count, std::uint32_t* read)
{
    if (!stream_) {
        return kNotInitialized;
    }
    if (!destination || !read) {
        return kInvalidArg;
    }
    // The chunk is counted down by the bytes asked for, not by those that arrived; an exhausted
    // chunk asks the stream for nothing.
    const std::uint32_t wanted = count < dataLeft_ ? count : dataLeft_;
    dataLeft_ -= wanted;
    const std::size_t arrived = stream_->Read(destination, wanted);
    *read = static_cast<std::uint32_t>(arrived);
    return arrived == wanted ? kOk : kFail;
}

void CWaveReader::Close()
{
    stream_.reset();
    size_ = 0;
    dataLeft_ = 0;
}

bool CWaveReader::FindSubchunk(std::uint32_t id, Chunk& chunk)
{
    // Every step moves at least one header forward and a read past the end
    // of the stream stops the search, so any size a chunk claims is safe;
    // the chunk count bounds the work on a file of many tiny chunks.
    std::uint64_t offset = riffChunk_.dataOffset + kFormTypeSize;
    // Offsets are 64-bit, so 1024 steps of at most 8 + 2^32 bytes each cannot overflow.
    for (std::uint32_t examined = 0; examined < kMaxChunks; ++examined) {
        std::uint8_t header[kChunkHeaderSize];
        if (!stream_->Seek(offset) || !ReadExactly(header, sizeof header)) {
            return false;
        }
        const std::uint32_t size = LittleEndian32(header + 4);
        if (LittleEndian32(header) == id) {
            chunk = {id, size, offset + kChunkHeaderSize};
            return true;
        }
        // Chunks are padded to an even length.
        offset += kChunkHeaderSize + size + (size & 1u);
    }
    return false;
}

bool CWaveReader::ReadExactly(void* destination, std::size_t count)
{
    // A short count means the stream ended or failed; ParseHeader turns either into kFail.
    return stream_->Read(destination, count) == count;
}

}  // namespace pling
