// The byte source a wave is read from: a file, or the bytes of a resource.
#ifndef PLING_BYTESTREAM_H
#define PLING_BYTESTREAM_H

#include <cstddef>
#include <cstdint>

namespace pling {

class ByteStream {
public:
    virtual ~ByteStream() = default;

    // Reads up to `count` bytes at the current position and moves past them.
    // Returns how many were read: fewer than asked only at the end of the
    // stream or on an error.
    virtual std::size_t Read(void* destination, std::size_t count) = 0;

    // Moves to `offset` bytes from the start. Moving past the end is allowed
    // (reads there return 0); false when the stream cannot move at all.
    virtual bool Seek(std::uint64_t offset) = 0;

    // The number of bytes in the stream: how far a read can ever reach.
    virtual std::uint64_t Size() const = 0;
};

// A stream over bytes that outlive it (a test's array, a module's resource).
class MemoryStream final : public ByteStream {
public:
    MemoryStream(const void* bytes, std::size_t size)
        : bytes_(static_cast<const std::uint8_t*>(bytes)),
          size_(size)
    {
    }

    std::size_t Read(void* destination, std::size_t count) override;
    bool Seek(std::uint64_t offset) override;
    std::uint64_t Size() const override { return size_; }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::uint64_t position_ = 0;
};

}  // namespace pling

#endif  // PLING_BYTESTREAM_H
