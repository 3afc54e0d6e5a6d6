// The program's one pseudo-random generator: a 32-bit linear congruential
// generator whose results are 0..32767. The mouse watcher's probability draw
// and every random choice of the launcher use it, in the order the
// algorithms state, so a given seed replays a session exactly.
#pragma once

#include <cstdint>

class PseudoRandom {
public:
    explicit PseudoRandom(uint32_t seed = 0) : state_(seed) {}

    // Seeds the generator as the main window does at start-up: the state
    // becomes the seed (the tick count), then one value is thrown away.
    void Seed(uint32_t seed)
    {
        state_ = seed;
        Next();
    }

    // One draw: 0..32767.
    int32_t Next()
    {
        state_ = state_ * 22695477u + 1u;
        return static_cast<int32_t>((state_ >> 16) & 0x7FFFu);
    }

    uint32_t State() const { return state_; }

private:
    uint32_t state_;
};
