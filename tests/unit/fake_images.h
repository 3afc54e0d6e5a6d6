// Stand-ins for the decoded images of a skin record: a size and, for the
// colour-keyed image, a key colour. The loader, launcher and engine tests
// and the skin fuzzer share them.
#pragma once

#include <cstdint>

#include "skins/SkinEffect.h"

namespace fakes {

class FakeImage final : public SkinImage {
public:
    FakeImage(int32_t width, int32_t height, uint32_t key = 0x00FF00FFu)
        : width_(width),
          height_(height),
          key_(key)
    {
    }
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    uint32_t KeyColour() const override { return key_; }

private:
    int32_t width_;
    int32_t height_;
    uint32_t key_;
};

class FakeAeroImage final : public AeroImage {
public:
    FakeAeroImage(int32_t width, int32_t height) : width_(width), height_(height) {}
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }

private:
    int32_t width_;
    int32_t height_;
};

}  // namespace fakes
