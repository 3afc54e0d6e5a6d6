// CWaveReader: parses a RIFF WAVE stream and streams its sample data.
#ifndef PLING_WAVEREADER_H
#define PLING_WAVEREADER_H

#include <cstdint>
#include <memory>
#include <optional>

#include "pling/ByteStream.h"
#include "pling/Result.h"
#include "pling/WaveFormat.h"

namespace pling {

// Accepts a stream that begins with a "RIFF" chunk of form "WAVE" holding a
// "fmt " chunk of at least 16 bytes and a "data" chunk, in any order, among
// at most kMaxChunks chunks in all. Chunk sizes are trusted only as far as
// the stream's bytes go: nothing is read past the end of the stream, the
// format record never takes bytes beyond its own chunk, and the data is
// never taken as larger than the bytes the stream holds after its header.
class CWaveReader {
public:
    // How many chunks a search looks at before it gives up: far more than
    // any real wave file has, few enough that a file of millions of empty
    // chunks is refused at once.
    static constexpr std::uint32_t kMaxChunks = 1024;

    // The smallest data size a wave with a data chunk that claims any bytes
    // gets, even when fewer are present: the audio layer makes no smaller
    // buffer, and the missing bytes play as silence.
    static constexpr std::uint32_t kMinDataSize = 4;

    // The data size of a chunk that claims `claimed` bytes when `present`
    // bytes follow its header in the stream: the claim, but never more than
    // what is present (raised to kMinDataSize, never above the claim).
    static std::uint32_t BoundedDataSize(std::uint32_t claimed, std::uint64_t present);

    CWaveReader() = default;
    CWaveReader(const CWaveReader&) = delete;
    CWaveReader& operator=(const CWaveReader&) = delete;
    ~CWaveReader() { Close(); }

    // Takes the stream, parses the header and finds the data. DataSize() is
    // then the data chunk's size as BoundedDataSize gives it, or 0 when any
    // step failed. A stream that
    // fails to parse is closed; one whose data cannot be found stays open
    // until Close().
    Result Open(std::unique_ptr<ByteStream> stream);

    // Reads the format record. The stream is left at an unspecified place.
    Result ParseHeader();

    // Goes back to the first byte of the data chunk.
    Result Rewind();

    // Copies the next min(count, bytes left) bytes of the data chunk to
    // `destination` and sets *read to how many arrived. Fails with kFail
    // when the stream ends before the chunk does; *read still tells how many
    // bytes were copied before that.
    Result Read(void* destination, std::uint32_t count, std::uint32_t* read);

    std::uint32_t DataSize() const { return size_; }
    const WaveFormat* Format() const { return format_ ? &*format_ : nullptr; }

    void Close();

private:
    struct Chunk {
        std::uint32_t id = 0;
        std::uint32_t size = 0;
        std::uint64_t dataOffset = 0;  // of the chunk's first data byte
    };

    // Searches the RIFF chunk's subchunks from the first one onwards and
    // leaves the stream at the found chunk's data.
    bool FindSubchunk(std::uint32_t id, Chunk& chunk);
    bool ReadExactly(void* destination, std::size_t count);

    std::unique_ptr<ByteStream> stream_;
    std::optional<WaveFormat> format_;
    Chunk riffChunk_;
    Chunk dataChunk_;
    std::uint32_t dataLeft_ = 0;  // bytes of the data chunk still to read
    std::uint32_t size_ = 0;
};

}  // namespace pling

#endif  // PLING_WAVEREADER_H
