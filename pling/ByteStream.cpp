/*
 * Serves reads from borrowed bytes, copying at most what lies between the position and the end.
 */
#include "pling/ByteStream.h"

#include <cstring>

namespace pling {

std::size_t MemoryStream::Read(void* destination, std::size_t count)
{
    // After a seek past the end, returning here keeps the subtraction below from wrapping.
    if (position_ >= size_) {
        return 0;
    }
    const std::size_t available = size_ - static_cast<std::size_t>(position_);
    const std::size_t n = count < available ? count : available;
    if (n > 0) {
        std::memcpy(destination, bytes_ + position_, n);
    }
    position_ += n;
    return n;
}

bool MemoryStream::Seek(std::uint64_t offset)
{
    position_ = offset;
    return true;
}

}  // namespace pling
