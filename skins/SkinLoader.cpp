/*
 * Reads one phase, press or release, of a skin's config.ini into a SkinEffect. LoadSkinEffect
 * builds the config path, reads and parses the file through the host, then hands everything to a
 * SkinReader. SkinReader::Read runs its steps in a fixed order and stops at the first one that
 * fails. Each failing step shows one error through the host and returns false, leaving the effect
 * partly filled. The order matters: ReadData sets the aero flag that ReadImages uses, and
 * ReadSteps records the largest image index and its step, which ReadPatterns then checks against
 * the image count.
 */
#include "skins/SkinLoader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "skins/ListSplit.h"
#include "skins/NumberSyntax.h"

namespace {

// Upper bounds for the IMAGE and FRAME Num keys; values outside 1..2048 are rejected, not clamped.
constexpr int32_t kMaxImages = 2048;
constexpr int32_t kMaxSteps = 2048;
constexpr int32_t kRangeCount = 4;
constexpr const char* kDataSection = "DATA";
// The Range value used when a RangeN key is absent: rate 100, size 100, width 0, and the width is
// then raised to 1 in ReadSizeChange.
constexpr const char* kRangeDefault = "100,100,0";

// The items of a list value as numbers, or nothing when the value is empty,
// has another number of items, or holds an item that is not a number.
template <size_t Count>
std::optional<std::array<int32_t, Count>> ReadNumberList(std::string_view text)
{
    // An empty value is rejected here, so a missing key reads as a bad value rather than as a list
    // of defaults.
    if (text.empty())
        return std::nullopt;
    const std::vector<std::string> items = SplitList(text);
    if (items.size() != Count)
        return std::nullopt;
    std::array<int32_t, Count> numbers{};
    for (size_t i = 0; i < Count; ++i) {
        const std::optional<int32_t> number = ParseNumber(items[i]);
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
    }
    return numbers;
}

int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    // Expects low <= high; every call in this file passes constants that satisfy it.
    return std::min(std::max(value, low), high);
}

// abs() of the least int32_t does not fit; the gain checks need it whole.
int64_t Magnitude(int32_t value)
{
    // For example, -2147483648 gives 2147483648, which an int32_t abs cannot hold.
    return std::llabs(static_cast<int64_t>(value));
}

// One LoadSkinEffect call: the file, the phase's section names and the
// record, with each step of the algorithm as a member.
class SkinReader {
public:
    // Initialisers run in member declaration order, which puts configPath_ before skinFolder_ and
    // suffix_ before the section names built from it. When the path has no backslash, rfind gives
    // npos, npos + 1 wraps to 0, and the folder is empty.
    SkinReader(SkinLoaderHost& host, const IniDocument& ini, std::string configPath,
               SkinPhase phase, SkinEffect& effect)
        : host_(host),
          ini_(ini),
          configPath_(std::move(configPath)),
          skinFolder_(configPath_.substr(0, configPath_.rfind('\\') + 1)),
          press_(phase == kPress),
          suffix_(press_ ? "_DOWN" : "_UP"),
          imageSection_("IMAGE" + suffix_),
          soundSection_("SOUND" + suffix_),
          frameSection_("FRAME" + suffix_),
          effect_(effect)
    {
    }

    bool Read()
    {
        // Reset first, so a disabled phase returns success with a clean record and no other key
        // read.
        ResetSkinEffect(effect_);
        effect_.iEnable = Int(kDataSection, press_ ? "Enable_Down" : "Enable_Up", 0);
        if (effect_.iEnable == 0)
            return true;

        // The && chain runs the steps in order and stops at the first false, so only the first
        // problem is reported.
        return ReadData() && ReadImages() && ReadSound() && ReadMovement() && ReadSteps() &&
               ReadEndAction() && ReadPatterns() && ReadSizeChange();
    }

private:
    int32_t Int(std::string_view section, std::string_view key, int32_t fallback) const
    {
        const std::optional<std::string> text = ini_.Find(section, key);
        // An absent key gives the fallback without any parsing.
        return text ? ParseNumberOr(*text, fallback) : fallback;
    }

    std::string Text(std::string_view section, std::string_view key,
                     std::string_view fallback) const
    {
        return ini_.ReadString(section, key, fallback);
    }

    bool Fail(SkinErrorKind kind, const std::string& detail)
    {
        // Returns false, so a step can report and fail in one return statement.
        host_.ShowSkinError(kind, detail);
        return false;
    }

    // "[FRAME_DOWN] " + what, the usual detail of a bad FRAME value.
    std::string FrameDetail(const std::string& what) const
    {
        return "[FRAME" + suffix_ + "] " + what;
    }

    bool ReadData()
    {
        effect_.iAero = Int(kDataSection, "Aero", 0);
        // The alpha set needs major version 6 or more; on older systems the flag is forced off, so
        // no Aero files are looked up or loaded.
        if (host_.WindowsMajorVersion() < 6)
            effect_.iAero = 0;
        effect_.iProbability = Int(kDataSection, "Probability", 10000);
        effect_.iPtnSelectType = Int(kDataSection, "PtnSelectType", 0);
        effect_.iSeqPtnShareType = Int(kDataSection, "SeqPtnShareType", 0);
        effect_.iSeqPtnClearTimer = Int(kDataSection, "SeqPtnClearTimer", 10000);
        effect_.iSeqPtnLoopIndex = Int(kDataSection, "SeqPtnLoopIndex", 0);  // checked with Pattern
        return true;
    }

    bool ReadImages()
    {
        const int32_t count = Int(imageSection_, "Num", 0);
        if (count < 1 || count > kMaxImages) {
            return Fail(SkinErrorKind::kInvalidConfig,
                        configPath_ + "\n[IMAGE" + suffix_ + "] Num");
        }
        effect_.iImageNum = count;
        effect_.Images.resize(static_cast<size_t>(count));
        // AeroImages is sized only for aero skins; otherwise it keeps whatever size
        // ResetSkinEffect left it.
        if (effect_.iAero != 0)
            effect_.AeroImages.resize(static_cast<size_t>(count));
        effect_.iImageScale = Clamp(Int(imageSection_, "ImageScale", 100), 1, 1000);

        for (int32_t i = 0; i < count; ++i) {
            const size_t slot = static_cast<size_t>(i);
            std::string path;
            // Image i comes from IMAGE key "i", and its alpha twin from key "Aero" followed by i.
            if (!FindImageFile(std::to_string(i), i, path))
                return false;
            effect_.Images[slot] = host_.LoadKeyedImage(path);
            if (!effect_.Images[slot])
                return Fail(SkinErrorKind::kFailedToOpen, path);

            if (effect_.iAero == 0)
                continue;
            if (!FindImageFile("Aero" + std::to_string(i), i, path))
                return false;
            effect_.AeroImages[slot] = host_.LoadAeroImage(path);
            if (!effect_.AeroImages[slot])
                return Fail(SkinErrorKind::kFailedToOpen, path);
            if (i == 0) {
                // Made once, right after alpha image 0 loads, because the surface takes that
                // image's size.
                effect_.AeroDrawing = host_.MakeAeroSurface(*effect_.AeroImages[0]);
                if (!effect_.AeroDrawing)
                    return Fail(SkinErrorKind::kFailedToOpen, path);
            }
        }
        return true;
    }

    // The file that image key names, joined to the skin folder as it
    // stands; an empty name leaves the folder itself, which is no file.
    bool FindImageFile(const std::string& key, int32_t number, std::string& path)
    {
        path = skinFolder_ + host_.FileNameFromText(Text(imageSection_, key, ""));
        // The error detail shows the image number even when the missing file came from an AeroN
        // key.
        if (host_.FileExists(path))
            return true;
        return Fail(SkinErrorKind::kFileNotFound,
                    path + "\n[IMAGE" + suffix_ + "] " + std::to_string(number));
    }

    bool ReadSound()
    {
        effect_.iPlay = Int(soundSection_, "Play", 0);
        if (effect_.iPlay == 0) {
            effect_.WavPath.clear();
            return true;
        }
        // Loop and StopWhenUp are read only for the press phase; release keeps both at 0.
        effect_.iLoop = press_ ? Int(soundSection_, "Loop", 0) : 0;
        effect_.iStopWhenUp = press_ ? Int(soundSection_, "StopWhenUp", 0) : 0;
        // Loop forces StopWhenUp on; for example, Loop=1 and StopWhenUp=0 becomes StopWhenUp=1.
        if (effect_.iLoop != 0 && effect_.iStopWhenUp == 0)
            effect_.iStopWhenUp = 1;

        const std::string name = Text(soundSection_, "WavFile", "");
        const std::string detail = "[SOUND" + suffix_ + "] WavFile";
        // Unlike the images, an empty WavFile gets its own invalid-config message before any file
        // lookup.
        if (name.empty())
            return Fail(SkinErrorKind::kInvalidConfig, detail);
        const std::string path = skinFolder_ + host_.FileNameFromText(name);
        if (!host_.FileExists(path))
            return Fail(SkinErrorKind::kFileNotFound, path + "\n" + detail);
        effect_.WavPath = path;
        return true;
    }

    bool ReadMovement()
    {
        effect_.iInitialPos = Int(frameSection_, "InitialPos", 0);
        // Only positions 0, 1 and 2 are accepted.
        if (effect_.iInitialPos < 0 || effect_.iInitialPos > 2) {
            return Fail(SkinErrorKind::kInvalidConfig, FrameDetail("InitialPos"));
        }
        effect_.iAdjustX = Int(frameSection_, "AdjustX", 0);
        effect_.iAdjustY = Int(frameSection_, "AdjustY", 0);

        effect_.iXGain = Int(frameSection_, "XGain", 0);
        effect_.iXGainVal = Int(frameSection_, "XGainVal", 100);
        // A zero gain value is rejected. The minimum is compared with the value's magnitude, so
        // XGainVal -50 allows XGainMin from 0 to 50.
        if (effect_.iXGainVal == 0)
            return Fail(SkinErrorKind::kInvalidConfig, FrameDetail("XGainVal"));
        effect_.iXGainMin = Int(frameSection_, "XGainMin", 100);
        if (effect_.iXGainMin < 0 || effect_.iXGainMin > Magnitude(effect_.iXGainVal)) {
            return Fail(SkinErrorKind::kInvalidConfig, FrameDetail("XGainMin"));
        }

        // A vertical gain value of 0 means "as drawn for X"; its minimum is
        // then meaningless and left unchecked.
        effect_.iYGain = Int(frameSection_, "YGain", 0);
        effect_.iYGainVal = Int(frameSection_, "YGainVal", 100);
        effect_.iYGainMin = Int(frameSection_, "YGainMin", 100);
        if (effect_.iYGainVal != 0 &&
            (effect_.iYGainMin < 0 || effect_.iYGainMin > Magnitude(effect_.iYGainVal))) {
            return Fail(SkinErrorKind::kInvalidConfig, FrameDetail("YGainMin"));
        }

        const int32_t steps = Int(frameSection_, "Num", 0);
        // The step count must fall in 1..2048; ReadSteps then reads keys 0 to Num-1.
        if (steps < 1 || steps > kMaxSteps)
            return Fail(SkinErrorKind::kInvalidConfig, FrameDetail("Num"));
        effect_.iFrameNum = steps;
        return true;
    }

    bool ReadSteps()
    {
        // Every step starts from a default FrameStep, so a failure part-way leaves the later steps
        // zeroed.
        effect_.Frames.assign(static_cast<size_t>(effect_.iFrameNum), FrameStep{});
        for (int32_t i = 0; i < effect_.iFrameNum; ++i) {
            const std::optional<std::array<int32_t, 5>> items =
                ReadNumberList<5>(Text(frameSection_, std::to_string(i), ""));
            if (!items)
                return Fail(SkinErrorKind::kInvalidConfig, FrameDetail(std::to_string(i)));

            FrameStep& step = effect_.Frames[static_cast<size_t>(i)];
            step.Image = (*items)[0];
            // The pattern check names the first step that uses the largest
            // image, step 0 included.
            if (i == 0 || step.Image > largestImage_) {
                largestImage_ = step.Image;
                largestImageStep_ = i;
            }
            // The image index is bounded here by the step count minus one; for example, with 4
            // steps, indices 0..3 pass. The image count itself is checked against the largest
            // index in ReadPatterns.
            if (step.Image < 0 || step.Image > effect_.iFrameNum - 1) {
                return Fail(SkinErrorKind::kInvalidConfig, FrameDetail(std::to_string(i)));
            }
            step.Alpha = Clamp((*items)[1], 0, 255);
            // Alpha is clamped to 0..255 and time to 2..5000; the moves are kept as written.
            step.Time = Clamp((*items)[2], 2, 5000);
            step.MoveX = (*items)[3];
            step.MoveY = (*items)[4];
        }
        return true;
    }

    bool ReadEndAction()
    {
        // EndAction and HideWhenUp are press-only, and release keeps both at 0. Any EndAction of 1
        // or more forces HideWhenUp on.
        effect_.iEndAction = press_ ? Int(frameSection_, "EndAction", 0) : 0;
        effect_.iLoopIndex = Int(frameSection_, "LoopIndex", 0);
        effect_.iHideWhenUp = press_ ? Int(frameSection_, "HideWhenUp", 0) : 0;
        if (press_ && effect_.iEndAction >= 1)
            effect_.iHideWhenUp = 1;

        // A loop goes back to this step; elsewhere the value is never used,
        // so a stray one does not stop a skin from loading.
        if (effect_.iEndAction == 2 &&
            (effect_.iLoopIndex < 0 || effect_.iLoopIndex >= effect_.iFrameNum)) {
            return Fail(SkinErrorKind::kInvalidConfig, FrameDetail("LoopIndex"));
        }
        return true;
    }

    bool ReadPatterns()
    {
        effect_.iInheritPattern = Int(frameSection_, "InheritPattern", 0);
        // A Pattern below 1 becomes 1, so the product and the remainder below never see 0 or a
        // negative value.
        effect_.iPattern = std::max(Int(frameSection_, "Pattern", 1), 1);

        // Each pattern needs largestImage_ + 1 images; for example, largest index 3 with Pattern 2
        // needs 8 images, so Num 6 fails. int64_t keeps the product from overflowing.
        const int64_t imagesNeeded = (static_cast<int64_t>(largestImage_) + 1) * effect_.iPattern;
        if (imagesNeeded > effect_.iImageNum) {
            const std::string largest = std::to_string(largestImage_);
            return Fail(SkinErrorKind::kInvalidConfig,
                        FrameDetail(std::to_string(largestImageStep_) + "=" + largest + ", ...") +
                            "\n\nInvalid Index " + largest);
        }
        // Images must divide evenly into patterns; for example, largest index 1, Pattern 2 and Num
        // 5 pass the check above but fail here on 5 % 2.
        if (effect_.iImageNum % effect_.iPattern != 0) {
            return Fail(SkinErrorKind::kInvalidConfig, FrameDetail("Pattern"));
        }
        // Checked against the raised Pattern; negative values pass and are lifted to 0 below.
        if (effect_.iSeqPtnLoopIndex >= effect_.iPattern) {
            return Fail(SkinErrorKind::kInvalidConfig, "[DATA] iSeqPtnLoopIndex\n\nInvalid Index");
        }
        // Sequential selection continues at this pattern; below 0 there is
        // none, so the first pattern stands in.
        effect_.iSeqPtnLoopIndex = std::max(effect_.iSeqPtnLoopIndex, 0);
        return true;
    }

    bool ReadSizeChange()
    {
        effect_.iWrapImage = Int(frameSection_, "WrapImage", 0);
        effect_.iInheritSize = Int(frameSection_, "InheritSize", 0);
        effect_.iChangeSize = Int(frameSection_, "ChangeSize", 0);
        // On release, InheritSize without ChangeSize turns ChangeSize on.
        if (!press_ && effect_.iInheritSize != 0 && effect_.iChangeSize == 0)
            effect_.iChangeSize = 1;
        effect_.iChangeSpeed = Int(frameSection_, "ChangeSpeed", 0);
        effect_.iChangeFrequency = Int(frameSection_, "ChangeFrequency", 0);

        // With no size change, only range 0 gets neutral values; ranges 1..3 are not written here.
        if (effect_.iChangeSize == 0) {
            effect_.iChangeSpeed = 0;
            effect_.iChangeFrequency = 0;
            effect_.iRangeRate[0] = 100;
            effect_.iRangeSize[0] = 100;
            effect_.iRangeWidth[0] = 1;
        } else if (effect_.iInheritSize == 0) {
            for (int32_t i = 0; i < kRangeCount; ++i) {
                const std::string key = "Range" + std::to_string(i);
                const std::optional<std::array<int32_t, 3>> items =
                    ReadNumberList<3>(Text(frameSection_, key, kRangeDefault));
                if (!items)
                    return Fail(SkinErrorKind::kInvalidConfig, FrameDetail(key));

                const int32_t rate = Clamp((*items)[0], 0, 100);
                const int32_t size = Clamp((*items)[1], 10, 200);
                // The width is at least 1, and size plus width is capped at 201; for example, size
                // 150 with width 80 becomes width 51.
                int32_t width = std::max((*items)[2], 1);
                if (static_cast<int64_t>(size) + width > 201)
                    width = 201 - size;
                effect_.iRangeRate[i] = rate;
                effect_.iRangeSize[i] = size;
                effect_.iRangeWidth[i] = width;
            }
        }

        effect_.iChaseCursor = Int(frameSection_, "ChaseCursor", 0);
        return true;
    }

    SkinLoaderHost& host_;
    const IniDocument& ini_;
    const std::string configPath_;
    const std::string skinFolder_;  // with its trailing backslash
    const bool press_;
    const std::string suffix_;
    const std::string imageSection_;
    const std::string soundSection_;
    const std::string frameSection_;
    SkinEffect& effect_;
    // Written by ReadSteps and read by ReadPatterns for its check and its message.
    int32_t largestImage_ = 0;
    int32_t largestImageStep_ = 0;
};

}  // namespace

std::string SkinConfigPath(std::string_view programFolder, std::string_view skinName)
{
    // Nothing is inserted between programFolder and "skin\\", so the folder must end with a
    // backslash.
    std::string path(programFolder);
    path += "skin\\";
    path += skinName;
    path += "\\config.ini";
    return path;
}

bool LoadSkinEffect(SkinLoaderHost& host, std::string_view programFolder, std::string_view skinName,
                    SkinPhase phase, SkinEffect* effect)
{
    if (effect == nullptr || (phase != kPress && phase != kRelease))
        return false;

    std::string configPath = SkinConfigPath(programFolder, skinName);
    std::string bytes;
    // A missing file and an unreadable one both give the same failed-to-open message.
    if (!host.FileExists(configPath) || !host.ReadFileBytes(configPath, bytes)) {
        host.ShowSkinError(SkinErrorKind::kFailedToOpen, configPath);
        return false;
    }
    const IniDocument ini =
        IniDocument::FromFileBytes(bytes, [&host](IniEncoding encoding, std::string_view body) {
            return host.NarrowUnicodeText(encoding, body);
        });

    // configPath is moved into the reader and is not used again here.
    SkinReader reader(host, ini, std::move(configPath), phase, *effect);
    return reader.Read();
}
