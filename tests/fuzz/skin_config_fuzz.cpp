// Arbitrary bytes as a skin's config.ini, loaded for both phases in a world
// where every named file exists and decodes as a tiny image. Besides the
// sanitizers, a loaded record must satisfy what the launcher and the
// animation engine rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "skins/PhasePairing.h"
#include "skins/SkinLoader.h"
#include "tests/unit/skins_fake_host.h"

namespace {

// Require aborts the process, so libFuzzer records the input as a crash whenever a loaded record
// breaks a rule the launcher or animation engine depends on.
void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckLoaded(const SkinEffect& effect)
{
    // A disabled effect is accepted with nothing else checked; every rule below applies only to an
    // enabled one.
    if (effect.iEnable == 0)
        return;
    Require(effect.iImageNum >= 1 && effect.iImageNum <= 2048);
    // The image list must hold exactly iImageNum entries, each of them decoded, which holds here
    // because the fake host makes every named file exist.
    Require(effect.Images.size() == static_cast<size_t>(effect.iImageNum));
    for (const auto& image : effect.Images)
        Require(image != nullptr);
    if (effect.iAero != 0) {
        Require(effect.AeroImages.size() == effect.Images.size() && effect.AeroDrawing != nullptr);
    }
    Require(effect.iImageScale >= 1 && effect.iImageScale <= 1000);
    Require(effect.iFrameNum >= 1 && effect.iFrameNum <= 2048);
    Require(effect.Frames.size() == static_cast<size_t>(effect.iFrameNum));
    // iPattern splits the images into equal groups: for example, iImageNum 12 with iPattern 3
    // gives groupSize 4, so every frame's Image must lie in 0..3 and also below iFrameNum.
    Require(effect.iPattern >= 1 && effect.iImageNum % effect.iPattern == 0);
    const int32_t groupSize = effect.iImageNum / effect.iPattern;
    for (const FrameStep& step : effect.Frames) {
        Require(step.Image >= 0 && step.Image < effect.iFrameNum && step.Image < groupSize);
        Require(step.Alpha >= 0 && step.Alpha <= 255);
        Require(step.Time >= 2 && step.Time <= 5000);
    }
    // The loop index is only required to point at a frame when iEndAction is 2.
    if (effect.iEndAction == 2)
        Require(effect.iLoopIndex >= 0 && effect.iLoopIndex < effect.iFrameNum);
    Require(effect.iSeqPtnLoopIndex >= 0 && effect.iSeqPtnLoopIndex < effect.iPattern);
    Require(effect.iXGainVal != 0);
    Require(effect.iInitialPos >= 0 && effect.iInitialPos <= 2);
    for (int i = 0; i < 4; ++i) {
        if (effect.iRangeWidth[i] == 0)
            continue;  // a range that was never read
        Require(effect.iRangeRate[i] >= 0 && effect.iRangeRate[i] <= 100);
        Require(effect.iRangeSize[i] >= 10 && effect.iRangeSize[i] <= 200);
        // Size plus width may reach at most 201, so a size of 150 allows a width of up to 51.
        Require(effect.iRangeWidth[i] >= 1 && effect.iRangeSize[i] + effect.iRangeWidth[i] <= 201);
    }
    if (effect.iPlay != 0)
        Require(!effect.WavPath.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    skintest::FakeSkinHost host;
    // Any file the config names then resolves, so a failed load can only come from the config text
    // itself.
    host.everyFileExists = true;
    const std::string programFolder = "C:\\Kablam\\";
    host.files[SkinConfigPath(programFolder, "Fuzz")] =
        std::string(reinterpret_cast<const char*>(data), size);

    SkinEffect press;
    SkinEffect release;
    const bool pressLoaded = LoadSkinEffect(host, programFolder, "Fuzz", kPress, &press);
    const bool releaseLoaded = LoadSkinEffect(host, programFolder, "Fuzz", kRelease, &release);
    // Each phase that fails must leave exactly one report and a loaded phase none; for example,
    // press failing and release loading gives one report.
    Require(host.reports.size() ==
            static_cast<size_t>(!pressLoaded) + static_cast<size_t>(!releaseLoaded));
    if (pressLoaded)
        CheckLoaded(press);
    if (releaseLoaded)
        CheckLoaded(release);
    if (pressLoaded && releaseLoaded) {
        // Pairing runs only when both phases loaded, and afterwards the release phase must neither
        // end in a loop, loop, nor hide when the key comes up.
        ApplyPhasePairing(host, &press, &release);
        Require(release.iEndAction == 0 && release.iLoop == 0 && release.iHideWhenUp == 0);
    }
    return 0;
}
