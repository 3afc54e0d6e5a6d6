// The C runtime's standard pseudo-random generator, reproduced exactly so
// that the library's choices are the same in every run and on every
// runtime. It starts at state 1 and is never seeded.
#ifndef PLING_CRTRANDOM_H
#define PLING_CRTRANDOM_H

#include <cstdint>

namespace pling {

class CrtRandom {
public:
    // The next value, 0 to 32767.
    std::uint32_t Next()
    {
        state_ = state_ * 214013u + 2531011u;
        return (state_ >> 16) & 0x7FFFu;
    }

private:
    std::uint32_t state_ = 1;
};

}  // namespace pling

#endif  // PLING_CRTRANDOM_H
