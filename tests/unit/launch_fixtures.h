// Effect records for the launcher's and the engine's tests: enabled records
// with stand-in images, built the way the skin loader leaves them.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "fake_images.h"
#include "launch/ClickState.h"
#include "skins/SkinEffect.h"

namespace fixtures {

using fakes::FakeAeroImage;
using fakes::FakeImage;

class FakeSurface : public AeroSurface {};

// The key colour of image i, so that a test can tell which image sized a
// window.
inline uint32_t KeyOf(int32_t image)
{
    return 0x00100000u + static_cast<uint32_t>(image);
}

// An enabled record of imageNum images of width × height pixels in
// `patterns` patterns, playing the given steps.
inline std::unique_ptr<SkinEffect> MakeEffect(int32_t imageNum = 1, int32_t patterns = 1,
                                              std::vector<FrameStep> frames = {FrameStep{}},
                                              int32_t width = 40, int32_t height = 30)
{
    auto effect = std::make_unique<SkinEffect>();
    effect->iEnable = 1;
    effect->iImageNum = imageNum;
    for (int32_t i = 0; i < imageNum; ++i)
        effect->Images.push_back(std::make_unique<FakeImage>(width, height, KeyOf(i)));
    effect->iPattern = patterns;
    effect->iFrameNum = static_cast<int32_t>(frames.size());
    effect->Frames = std::move(frames);
    return effect;
}

// Adds the alpha image set, each alpha image of width × height pixels.
inline void AddAeroImages(SkinEffect& effect, int32_t width, int32_t height)
{
    effect.iAero = 1;
    for (int32_t i = 0; i < effect.iImageNum; ++i)
        effect.AeroImages.push_back(std::make_unique<FakeAeroImage>(width, height));
    effect.AeroDrawing = std::make_unique<FakeSurface>();
}

// The four records of both buttons, owned; View() gives the launcher's view.
struct Skins {
    std::unique_ptr<SkinEffect> records[2][2];

    EffectRecords View() const { return ViewEffectRecords(records); }
    SkinEffect& At(SkinSide side, SkinPhase phase) { return *records[side][phase]; }
};

// Both phases of one side, each a default enabled record unless given.
inline void InstallSide(Skins& skins, SkinSide side,
                        std::unique_ptr<SkinEffect> press = MakeEffect(),
                        std::unique_ptr<SkinEffect> release = MakeEffect())
{
    skins.records[side][kPress] = std::move(press);
    skins.records[side][kRelease] = std::move(release);
}

}  // namespace fixtures
