/*
 * Checks the skin loader against a fake host. The host keeps skin files in a map keyed by full
 * path, marks some paths unreadable, and records each report, each keyed and alpha image load, and
 * the number of live surfaces. The fixture's SkinConfig describes a skin that loads in both
 * phases. A test edits that config, then Load writes its text to the config path and calls
 * LoadSkinEffect on the fixture's reused record, so edits made after a Load only count at the next
 * one. Failure cases pair an arrange step with the single report expected, and the other tests
 * check clamped values, phase rules, images, the alpha set and whole records.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "skins/SkinLoader.h"
#include "skins_fake_host.h"

namespace {

using skintest::FakeAeroSurface;
using skintest::FakeSkinHost;
using skintest::ImageFile;
using skintest::Report;
using skintest::SkinConfig;

// The loader looks for a skin under the skin subfolder of the program folder, in a folder named
// after the skin; kSkinFolder spells that out for Bomb, and every file the fixture adds is keyed
// beneath it.
const std::string kProgramFolder = "C:\\Kablam\\";
const std::string kSkinFolder = "C:\\Kablam\\skin\\Bomb\\";
const std::string kConfigPath = kSkinFolder + "config.ini";

std::string Suffix(SkinPhase phase)
{
    // Any phase other than kPress gets the release suffix; the tests pass only kPress or kRelease
    // here.
    return phase == kPress ? "_DOWN" : "_UP";
}

// Every field of two records, images and surfaces by count.
void ExpectSameFields(const SkinEffect& actual, const SkinEffect& expected)
{
// Streaming the field's spelling after each comparison makes a failure name the field. Images and
// the surface are compared by count or null-ness, because the owned objects of two records are
// distinct.
#define KABLAM_EXPECT_FIELD(field) EXPECT_EQ(actual.field, expected.field) << #field
    KABLAM_EXPECT_FIELD(iEnable);
    KABLAM_EXPECT_FIELD(iAero);
    KABLAM_EXPECT_FIELD(iImageNum);
    KABLAM_EXPECT_FIELD(Images.size());
    KABLAM_EXPECT_FIELD(AeroImages.size());
    KABLAM_EXPECT_FIELD(AeroDrawing == nullptr);
    KABLAM_EXPECT_FIELD(iImageScale);
    KABLAM_EXPECT_FIELD(iInitialPos);
    KABLAM_EXPECT_FIELD(iEndAction);
    KABLAM_EXPECT_FIELD(iLoopIndex);
    KABLAM_EXPECT_FIELD(iHideWhenUp);
    KABLAM_EXPECT_FIELD(iPlay);
    KABLAM_EXPECT_FIELD(iLoop);
    KABLAM_EXPECT_FIELD(iStopWhenUp);
    KABLAM_EXPECT_FIELD(WavPath);
    KABLAM_EXPECT_FIELD(iFrameNum);
    KABLAM_EXPECT_FIELD(Frames.size());
    KABLAM_EXPECT_FIELD(iAdjustX);
    KABLAM_EXPECT_FIELD(iAdjustY);
    KABLAM_EXPECT_FIELD(iXGain);
    KABLAM_EXPECT_FIELD(iXGainVal);
    KABLAM_EXPECT_FIELD(iXGainMin);
    KABLAM_EXPECT_FIELD(iYGain);
    KABLAM_EXPECT_FIELD(iYGainVal);
    KABLAM_EXPECT_FIELD(iYGainMin);
    KABLAM_EXPECT_FIELD(iInheritPattern);
    KABLAM_EXPECT_FIELD(iPattern);
    KABLAM_EXPECT_FIELD(iWrapImage);
    KABLAM_EXPECT_FIELD(iInheritSize);
    KABLAM_EXPECT_FIELD(iChangeSize);
    KABLAM_EXPECT_FIELD(iChangeSpeed);
    KABLAM_EXPECT_FIELD(iChangeFrequency);
    // Four slots, one for each key Range0 to Range3.
    for (int i = 0; i < 4; ++i) {
        KABLAM_EXPECT_FIELD(iRangeRate[i]);
        KABLAM_EXPECT_FIELD(iRangeSize[i]);
        KABLAM_EXPECT_FIELD(iRangeWidth[i]);
    }
    KABLAM_EXPECT_FIELD(iChaseCursor);
    KABLAM_EXPECT_FIELD(iProbability);
    KABLAM_EXPECT_FIELD(iPtnSelectType);
    KABLAM_EXPECT_FIELD(iSeqPtnShareType);
    KABLAM_EXPECT_FIELD(iSeqPtnClearTimer);
    KABLAM_EXPECT_FIELD(iSeqPtnLoopIndex);
#undef KABLAM_EXPECT_FIELD
}

// A skin whose both phases load: one image, one step, no sound.
class SkinLoaderTest : public testing::Test {
protected:
    // Both phases start enabled with one image a.bmp, sound off and one step "0,255,50,0,0": image
    // 0, alpha 255, time 50 and no movement, matching the five items the Frames checks read later.
    SkinLoaderTest()
    {
        config.Set("DATA", "Name", "Bomb")
            .Set("DATA", "Enable_Down", "1")
            .Set("DATA", "Enable_Up", "1");
        // The loop variable is a std::string copy rather than a const char*, so "IMAGE" + suffix
        // concatenates instead of adding two pointers.
        for (const std::string suffix : {"_DOWN", "_UP"}) {
            config.Set("IMAGE" + suffix, "Num", "1").Set("IMAGE" + suffix, "0", "a.bmp");
            config.Set("SOUND" + suffix, "Play", "0");
            config.Set("FRAME" + suffix, "Num", "1").Set("FRAME" + suffix, "0", "0,255,50,0,0");
        }
        // A 32 by 16 image; the alpha-set test relies on the surface not taking this size.
        AddFile("a.bmp", ImageFile(32, 16));
    }

    // Keys are full paths under the skin folder, so a relative name with a subfolder lands where
    // the loader will look.
    void AddFile(const std::string& name, const std::string& content)
    {
        host.files[kSkinFolder + name] = content;
    }

    // n images named i.bmp and n steps "i,255,50,0,0" of the given images.
    void UseImagesAndSteps(SkinPhase phase, int images, const std::vector<int>& stepImages)
    {
        // Overwrites Num and keys 0 to images-1 of the image section, and Num and the keys of the
        // step section. Keys left over from a larger earlier call stay in the config.
        const std::string suffix = Suffix(phase);
        config.Set("IMAGE" + suffix, "Num", std::to_string(images));
        for (int i = 0; i < images; ++i) {
            config.Set("IMAGE" + suffix, std::to_string(i), std::to_string(i) + ".bmp");
            AddFile(std::to_string(i) + ".bmp", ImageFile(8, 8));
        }
        // The step count follows the vector's size; each step is alpha 255, time 50 with no
        // movement, and stepImages[i] names its image index.
        config.Set("FRAME" + suffix, "Num", std::to_string(stepImages.size()));
        for (size_t i = 0; i < stepImages.size(); ++i) {
            config.Set("FRAME" + suffix, std::to_string(i),
                       std::to_string(stepImages[i]) + ",255,50,0,0");
        }
    }

    bool Load(SkinPhase phase = kPress)
    {
        // The config text is rewritten on every call, so each Load sees every edit made since the
        // previous one.
        host.files[kConfigPath] = config.Text();
        // The same effect record is passed each time, which lets tests observe what a second load
        // leaves of the first.
        return LoadSkinEffect(host, kProgramFolder, "Bomb", phase, &effect);
    }

    // Loads and expects success without any report.
    void ExpectLoads(SkinPhase phase = kPress)
    {
        EXPECT_TRUE(Load(phase));
        // The streamed message is evaluated only when the expectation fails, so front() is called
        // only on a non-empty list.
        EXPECT_TRUE(host.reports.empty()) << host.reports.front();
    }

    // Owns the file map, the unreadable set, the report list and the load logs that the assertions
    // inspect after each Load.
    FakeSkinHost host;
    SkinConfig config;
    SkinEffect effect;
};

// --- Every failure: its kind and detail, and that it is reported once.

struct FailureCase {
    // Printed through the operator<< below when gtest shows a failing parameter.
    const char* name;
    SkinPhase phase;
    // Edits the config or the host; it runs once, before Load writes the config.
    std::function<void(SkinConfig&, FakeSkinHost&)> arrange;
    // The single report expected. It is compared as a whole vector, so a second report also fails
    // the case.
    Report report;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c)
{
    return out << c.name;
}

class SkinLoaderFailureTest : public SkinLoaderTest,
                              public testing::WithParamInterface<FailureCase> {};

// Each case must fail and leave exactly one report: the loader stops at the first problem instead
// of collecting several.
TEST_P(SkinLoaderFailureTest, ReportsTheFirstProblemOnce)
{
    const FailureCase& c = GetParam();
    c.arrange(config, host);
    EXPECT_FALSE(Load(c.phase));
    EXPECT_EQ(host.reports, std::vector<Report>{c.report});
}

// Invalid-config details name "[SECTION] key". For the image Num key the config path and a newline
// come first, as in the Ranges cases, while step, gain and range keys carry only the section and
// key.
const auto kInvalid = SkinErrorKind::kInvalidConfig;
// Not-found details join the skin folder, the file name as configured, a newline and "[SECTION]
// key". A missing or empty image key leaves the name empty, giving the bare skin folder, as
// ImageKeyMissing expects for [IMAGE_DOWN] 1 once Num is raised to 2. A missing WavFile key is
// reported as invalid config instead.
const auto kNotFound = SkinErrorKind::kFileNotFound;
// Failed-to-open details are the full path alone: an unreadable config, an image the host cannot
// decode, or an alpha image whose surface the host refuses.
const auto kCannotOpen = SkinErrorKind::kFailedToOpen;

// Each helper returns a closure that copies its arguments, since the std::function in a
// FailureCase outlives the helper's parameters. The Ranges cases use them to mark the gain limits:
// XGainMin 101 fails against 100, 51 fails against -50, -1 fails, YGainVal 99 fails against the
// default minimum of 100, and an XGainVal of 0 fails while XGain is 0.
auto SetKey(const std::string& section, const std::string& key, const std::string& value)
{
    return [=](SkinConfig& config, FakeSkinHost&) { config.Set(section, key, value); };
}

// A removed image Num or step Num is reported as invalid config rather than falling back to a
// default.
auto RemoveKey(const std::string& section, const std::string& key)
{
    return [=](SkinConfig& config, FakeSkinHost&) { config.Remove(section, key); };
}

// Several changes in order.
auto All(std::vector<std::function<void(SkinConfig&, FakeSkinHost&)>> steps)
{
    // Steps run in the listed order on the same config and host, so a later SetKey on the same key
    // overrides an earlier one.
    return [=](SkinConfig& config, FakeSkinHost& host) {
        for (const auto& step : steps)
            step(config, host);
    };
}

auto AddHostFile(const std::string& name, const std::string& content)
{
    // Writes straight into the host map, which also replaces a fixture file: AddHostFile("a.bmp",
    // ...) swaps the valid image for bytes the host cannot decode.
    return [=](SkinConfig&, FakeSkinHost& host) { host.files[kSkinFolder + name] = content; };
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, SkinLoaderFailureTest, testing::Values(
    FailureCase{"ConfigUnreadable", kPress,
                [](SkinConfig&, FakeSkinHost& host) { host.unreadable.insert(kConfigPath); },
                {kCannotOpen, kConfigPath}},
    FailureCase{"ImageKeyMissing", kPress,
                All({SetKey("IMAGE_DOWN", "Num", "2")}),
                {kNotFound, kSkinFolder + "\n[IMAGE_DOWN] 1"}},
    FailureCase{"ImageKeyEmpty", kRelease,
                SetKey("IMAGE_UP", "0", ""),
                {kNotFound, kSkinFolder + "\n[IMAGE_UP] 0"}},
    FailureCase{"ImageFileMissing", kPress,
                All({SetKey("IMAGE_DOWN", "Num", "2"), SetKey("IMAGE_DOWN", "1", "img\\b.bmp")}),
                {kNotFound, kSkinFolder + "img\\b.bmp\n[IMAGE_DOWN] 1"}},
    FailureCase{"ImageUndecodable", kPress,
                AddHostFile("a.bmp", "not an image"),
                {kCannotOpen, kSkinFolder + "a.bmp"}},
    FailureCase{"AeroKeyMissing", kPress,
                SetKey("DATA", "Aero", "1"),
                {kNotFound, kSkinFolder + "\n[IMAGE_DOWN] 0"}},
    FailureCase{"AeroFileMissing", kRelease,
                All({SetKey("DATA", "Aero", "1"), SetKey("IMAGE_UP", "Aero0", "glass.png")}),
                {kNotFound, kSkinFolder + "glass.png\n[IMAGE_UP] 0"}},
    FailureCase{"AeroUndecodable", kPress,
                All({SetKey("DATA", "Aero", "1"), SetKey("IMAGE_DOWN", "Aero0", "glass.png"),
                     AddHostFile("glass.png", "garbage")}),
                {kCannotOpen, kSkinFolder + "glass.png"}},
    FailureCase{"AeroSurfaceFails", kPress,
                All({SetKey("DATA", "Aero", "1"), SetKey("IMAGE_DOWN", "Aero0", "glass.png"),
                     AddHostFile("glass.png", ImageFile(8, 8)),
                     [](SkinConfig&, FakeSkinHost& host) { host.surfaceFails = true; }}),
                {kCannotOpen, kSkinFolder + "glass.png"}},
    FailureCase{"WavFileMissingKey", kPress,
                SetKey("SOUND_DOWN", "Play", "1"),
                {kInvalid, "[SOUND_DOWN] WavFile"}},
    FailureCase{"WavFileEmpty", kRelease,
                All({SetKey("SOUND_UP", "Play", "1"), SetKey("SOUND_UP", "WavFile", "")}),
                {kInvalid, "[SOUND_UP] WavFile"}},
    FailureCase{"WavFileNotThere", kPress,
                All({SetKey("SOUND_DOWN", "Play", "1"), SetKey("SOUND_DOWN", "WavFile", "snd\\boom.wav")}),
                {kNotFound, kSkinFolder + "snd\\boom.wav\n[SOUND_DOWN] WavFile"}}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ranges, SkinLoaderFailureTest, testing::Values(
    FailureCase{"ImageNumMissing", kPress, RemoveKey("IMAGE_DOWN", "Num"),
                {kInvalid, kConfigPath + "\n[IMAGE_DOWN] Num"}},
    FailureCase{"ImageNumZero", kRelease, SetKey("IMAGE_UP", "Num", "0"),
                {kInvalid, kConfigPath + "\n[IMAGE_UP] Num"}},
    FailureCase{"ImageNum2049", kPress, SetKey("IMAGE_DOWN", "Num", "2049"),
                {kInvalid, kConfigPath + "\n[IMAGE_DOWN] Num"}},
    FailureCase{"ImageNumNotANumber", kPress, SetKey("IMAGE_DOWN", "Num", "many"),
                {kInvalid, kConfigPath + "\n[IMAGE_DOWN] Num"}},
    FailureCase{"InitialPosAbove", kPress, SetKey("FRAME_DOWN", "InitialPos", "3"),
                {kInvalid, "[FRAME_DOWN] InitialPos"}},
    FailureCase{"InitialPosBelow", kRelease, SetKey("FRAME_UP", "InitialPos", "-1"),
                {kInvalid, "[FRAME_UP] InitialPos"}},
    FailureCase{"XGainValZeroWithoutXGain", kPress,
                All({SetKey("FRAME_DOWN", "XGain", "0"), SetKey("FRAME_DOWN", "XGainVal", "0")}),
                {kInvalid, "[FRAME_DOWN] XGainVal"}},
    FailureCase{"XGainMinAboveValue", kPress, SetKey("FRAME_DOWN", "XGainMin", "101"),
                {kInvalid, "[FRAME_DOWN] XGainMin"}},
    FailureCase{"XGainMinNegative", kPress, SetKey("FRAME_DOWN", "XGainMin", "-1"),
                {kInvalid, "[FRAME_DOWN] XGainMin"}},
    FailureCase{"XGainMinAboveNegativeValue", kPress,
                All({SetKey("FRAME_DOWN", "XGainVal", "-50"), SetKey("FRAME_DOWN", "XGainMin", "51")}),
                {kInvalid, "[FRAME_DOWN] XGainMin"}},
    FailureCase{"YGainMinAboveValue", kRelease,
                All({SetKey("FRAME_UP", "YGainVal", "40"), SetKey("FRAME_UP", "YGainMin", "41")}),
                {kInvalid, "[FRAME_UP] YGainMin"}},
    FailureCase{"YGainMinDefaultAboveValue", kPress, SetKey("FRAME_DOWN", "YGainVal", "99"),
                {kInvalid, "[FRAME_DOWN] YGainMin"}},
    FailureCase{"FrameNumMissing", kPress, RemoveKey("FRAME_DOWN", "Num"), {kInvalid, "[FRAME_DOWN] Num"}},
    FailureCase{"FrameNumZero", kPress, SetKey("FRAME_DOWN", "Num", "0"), {kInvalid, "[FRAME_DOWN] Num"}},
    FailureCase{"FrameNum2049", kRelease, SetKey("FRAME_UP", "Num", "2049"), {kInvalid, "[FRAME_UP] Num"}}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Steps, SkinLoaderFailureTest, testing::Values(
    FailureCase{"StepMissing", kPress, SetKey("FRAME_DOWN", "Num", "2"), {kInvalid, "[FRAME_DOWN] 1"}},
    FailureCase{"StepEmpty", kPress, SetKey("FRAME_DOWN", "0", ""), {kInvalid, "[FRAME_DOWN] 0"}},
    FailureCase{"StepFourItems", kPress, SetKey("FRAME_DOWN", "0", "0,255,50,0"), {kInvalid, "[FRAME_DOWN] 0"}},
    FailureCase{"StepSixItems", kRelease, SetKey("FRAME_UP", "0", "0,255,50,0,0,0"), {kInvalid, "[FRAME_UP] 0"}},
    FailureCase{"StepTrailingComma", kPress, SetKey("FRAME_DOWN", "0", "0,255,50,0,0,"), {kInvalid, "[FRAME_DOWN] 0"}},
    FailureCase{"StepEmptyItem", kPress, SetKey("FRAME_DOWN", "0", "0,,50,0,0"), {kInvalid, "[FRAME_DOWN] 0"}},
    FailureCase{"StepItemNotANumber", kPress, SetKey("FRAME_DOWN", "0", "0,255,fast,0,0"), {kInvalid, "[FRAME_DOWN] 0"}},
    FailureCase{"StepItemTooLarge", kPress, SetKey("FRAME_DOWN", "0", "0,255,50,2147483648,0"), {kInvalid, "[FRAME_DOWN] 0"}},
    FailureCase{"StepImageNegative", kPress, SetKey("FRAME_DOWN", "0", "-1,255,50,0,0"), {kInvalid, "[FRAME_DOWN] 0"}},
    FailureCase{"StepImageEqualsStepCount", kPress,
                All({SetKey("IMAGE_DOWN", "Num", "4"), SetKey("IMAGE_DOWN", "1", "a.bmp"),
                     SetKey("IMAGE_DOWN", "2", "a.bmp"), SetKey("IMAGE_DOWN", "3", "a.bmp"),
                     SetKey("FRAME_DOWN", "Num", "2"), SetKey("FRAME_DOWN", "1", "2,255,50,0,0")}),
                {kInvalid, "[FRAME_DOWN] 1"}},
    FailureCase{"LoopIndexBeyondSteps", kPress,
                All({SetKey("FRAME_DOWN", "EndAction", "2"), SetKey("FRAME_DOWN", "LoopIndex", "1")}),
                {kInvalid, "[FRAME_DOWN] LoopIndex"}},
    FailureCase{"LoopIndexNegative", kPress,
                All({SetKey("FRAME_DOWN", "EndAction", "2"), SetKey("FRAME_DOWN", "LoopIndex", "-1")}),
                {kInvalid, "[FRAME_DOWN] LoopIndex"}}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(PatternsAndRanges, SkinLoaderFailureTest, testing::Values(
    FailureCase{"PatternTooManyForImages", kPress, SetKey("FRAME_DOWN", "Pattern", "2"),
                {kInvalid, "[FRAME_DOWN] 0=0, ...\n\nInvalid Index 0"}},
    FailureCase{"PatternProductBeyond32Bits", kPress,
                All({SetKey("IMAGE_DOWN", "Num", "2"), SetKey("IMAGE_DOWN", "1", "a.bmp"),
                     SetKey("FRAME_DOWN", "Num", "2"), SetKey("FRAME_DOWN", "1", "1,255,50,0,0"),
                     SetKey("FRAME_DOWN", "Pattern", "2147483647")}),
                {kInvalid, "[FRAME_DOWN] 1=1, ...\n\nInvalid Index 1"}},
    FailureCase{"SeqPtnLoopIndexEqualsPattern", kPress, SetKey("DATA", "SeqPtnLoopIndex", "1"),
                {kInvalid, "[DATA] iSeqPtnLoopIndex\n\nInvalid Index"}},
    FailureCase{"RangeEmpty", kPress,
                All({SetKey("FRAME_DOWN", "ChangeSize", "1"), SetKey("FRAME_DOWN", "Range2", "")}),
                {kInvalid, "[FRAME_DOWN] Range2"}},
    FailureCase{"RangeTwoItems", kRelease,
                All({SetKey("FRAME_UP", "ChangeSize", "1"), SetKey("FRAME_UP", "Range1", "50,190")}),
                {kInvalid, "[FRAME_UP] Range1"}},
    FailureCase{"RangeItemNotANumber", kPress,
                All({SetKey("FRAME_DOWN", "ChangeSize", "1"), SetKey("FRAME_DOWN", "Range0", "all,100,1")}),
                {kInvalid, "[FRAME_DOWN] Range0"}},
    FailureCase{"RangeOneItem", kPress,
                All({SetKey("FRAME_DOWN", "ChangeSize", "1"), SetKey("FRAME_DOWN", "Range3", "1")}),
                {kInvalid, "[FRAME_DOWN] Range3"}}));
// clang-format on

// --- The pattern checks, in their order, on the skin the format describes:
// 12 images and 6 steps using images 0 to 3, step 3 the first to use 3.

TEST_F(SkinLoaderTest, PatternChecksRunInOrder)
{
    // Step 3 is the first to hold the largest image index, 3. With Pattern 3 the loader needs (3 +
    // 1) x 3 = 12 images, exactly the 12 given, and 12 divides by 3, so the skin loads.
    UseImagesAndSteps(kPress, 12, {0, 1, 2, 3, 1, 3});

    config.Set("FRAME_DOWN", "Pattern", "3");
    ExpectLoads();
    EXPECT_EQ(effect.iPattern, 3);

    // (3 + 1) x 5 > 12 is found before 12 % 5 != 0.
    config.Set("FRAME_DOWN", "Pattern", "5");
    EXPECT_FALSE(Load());
    // The report names step key 3 and its image 3, not step 2, even though image 2 already needs
    // (2 + 1) x 5 = 15 > 12 images; the expected report points at the largest index at its first
    // step.
    EXPECT_EQ(host.reports,
              (std::vector<Report>{{kInvalid, "[FRAME_DOWN] 3=3, ...\n\nInvalid Index 3"}}));

    // Index fine ((1 + 1) x 5 <= 12), count not a multiple.
    host.reports.clear();
    // Num becomes 3 steps on images 0, 1, 1; keys 3 to 5 from the first call remain beyond that
    // count.
    UseImagesAndSteps(kPress, 12, {0, 1, 1});
    EXPECT_FALSE(Load());
    // Here the report names the Pattern key instead of a step.
    EXPECT_EQ(host.reports, (std::vector<Report>{{kInvalid, "[FRAME_DOWN] Pattern"}}));
}

TEST_F(SkinLoaderTest, PatternBelowOneBecomesOne)
{
    // Zero, a negative value and text that is no number all load and store 1, the value a fresh
    // record holds.
    for (const char* pattern : {"0", "-3", "none"}) {
        config.Set("FRAME_DOWN", "Pattern", pattern);
        ExpectLoads();
        EXPECT_EQ(effect.iPattern, 1) << pattern;
    }
}

TEST_F(SkinLoaderTest, NegativeSeqPtnLoopIndexPassesAsZero)
{
    // SeqPtnLoopIndex must stay below the pattern count. With the default pattern 1, -2 loads and
    // is stored as 0, while 1 fails, as SeqPtnLoopIndexEqualsPattern shows.
    config.Set("DATA", "SeqPtnLoopIndex", "-2");
    ExpectLoads();
    EXPECT_EQ(effect.iSeqPtnLoopIndex, 0);

    // Four images and one step on image 0 allow Pattern 4, since (0 + 1) x 4 = 4 images and 4
    // divides by 4; index 3 is then the largest that passes.
    UseImagesAndSteps(kPress, 4, {0});
    config.Set("FRAME_DOWN", "Pattern", "4").Set("DATA", "SeqPtnLoopIndex", "3");
    ExpectLoads();
    EXPECT_EQ(effect.iSeqPtnLoopIndex, 3);
}

// --- Values that load, clamped or taken as they are.

TEST_F(SkinLoaderTest, ImageScaleIsClamped)
{
    // The scale is clamped to 1..1000 and an empty value takes 100, so 0 and -7 both become 1.
    const std::pair<const char*, int32_t> cases[] = {
        {"0", 1}, {"-7", 1}, {"5000", 1000}, {"250", 250}, {"", 100}};
    for (const auto& [text, scale] : cases) {
        config.Set("IMAGE_DOWN", "ImageScale", text);
        ExpectLoads();
        EXPECT_EQ(effect.iImageScale, scale) << text;
    }
}

TEST_F(SkinLoaderTest, StepItemsAreClampedAndSeparatedByCommasOrBlanks)
{
    // Items may be split by commas, spaces or both, with tabs around a comma. They may use a sign
    // and the $, x or 0x hex prefixes. x12C is 300, which alpha clamps to 255, and a time of 1 is
    // raised to 2.
    const char* spellings[] = {"0, 300, 1, -4, 7", "0 300 1 -4 7", " 0 ,300 , 1,\t-4 ,7",
                               "$0,x12C,0x1,-$4,+7"};
    for (const char* spelling : spellings) {
        config.Set("FRAME_DOWN", "0", spelling);
        ExpectLoads();
        ASSERT_EQ(effect.Frames.size(), 1u);
        const FrameStep& step = effect.Frames[0];
        EXPECT_EQ(step.Image, 0) << spelling;
        EXPECT_EQ(step.Alpha, 255) << spelling;
        EXPECT_EQ(step.Time, 2) << spelling;
        EXPECT_EQ(step.MoveX, -4) << spelling;
        EXPECT_EQ(step.MoveY, 7) << spelling;
    }

    // Alpha -5 is raised to 0 and time 99999 is capped at 5000, while both moves accept the full
    // int32_t range.
    config.Set("FRAME_DOWN", "0", "0,-5,99999,2147483647,-2147483648");
    ExpectLoads();
    EXPECT_EQ(effect.Frames[0].Alpha, 0);
    EXPECT_EQ(effect.Frames[0].Time, 5000);
    EXPECT_EQ(effect.Frames[0].MoveX, INT32_MAX);
    EXPECT_EQ(effect.Frames[0].MoveY, INT32_MIN);
}

TEST_F(SkinLoaderTest, RangesAreReadAndClamped)
{
    // With ChangeSize 1 each range is read as rate,size,width. In Range0, rate 150 is capped at
    // 100, size 5 is raised to 10 and width 0 is raised to 1. In Range1, width 30 becomes 11
    // beside size 190. In Range2, rate -5 becomes 0, size 250 is capped at 200 and width
    // 2147483647 becomes 1 beside size 200.
    config.Set("FRAME_DOWN", "ChangeSize", "1")
        .Set("FRAME_DOWN", "ChangeSpeed", "1")
        .Set("FRAME_DOWN", "ChangeFrequency", "1")
        .Set("FRAME_DOWN", "Range0", "150,5,0")
        .Set("FRAME_DOWN", "Range1", "50,190,30")
        .Set("FRAME_DOWN", "Range2", "-5,250,2147483647");
    // Range3 is missing: "100,100,0".
    ExpectLoads();
    // Range3 takes its default 100,100,0, and its width is raised to 1 like Range0's.
    const int32_t rate[] = {100, 50, 0, 100};
    const int32_t size[] = {10, 190, 200, 100};
    const int32_t width[] = {1, 11, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(effect.iRangeRate[i], rate[i]) << i;
        EXPECT_EQ(effect.iRangeSize[i], size[i]) << i;
        EXPECT_EQ(effect.iRangeWidth[i], width[i]) << i;
    }
    EXPECT_EQ(effect.iChangeSpeed, 1);
    EXPECT_EQ(effect.iChangeFrequency, 1);
}

TEST_F(SkinLoaderTest, WithoutChangeSizeRangesAreNotReadAndSpeedAndPitchStayFixed)
{
    // With ChangeSize 0 the broken Range0 raises no report, so the ranges are not parsed. Speed
    // and frequency are forced to 0 even though their keys say 1.
    config.Set("FRAME_DOWN", "ChangeSize", "0")
        .Set("FRAME_DOWN", "ChangeSpeed", "1")
        .Set("FRAME_DOWN", "ChangeFrequency", "1")
        .Set("FRAME_DOWN", "Range0", "broken");
    ExpectLoads();
    EXPECT_EQ(effect.iChangeSpeed, 0);
    EXPECT_EQ(effect.iChangeFrequency, 0);
    EXPECT_EQ(effect.iRangeRate[0], 100);
    EXPECT_EQ(effect.iRangeSize[0], 100);
    EXPECT_EQ(effect.iRangeWidth[0], 1);
    // Range1's width stays 0, below the minimum of 1 that a parsed range is clamped to, which
    // shows the record was left untouched.
    EXPECT_EQ(effect.iRangeWidth[1], 0);
}

TEST_F(SkinLoaderTest, InheritSizeTurnsChangeSizeOnInReleaseAndSkipsTheRanges)
{
    // In the release phase InheritSize 1 sets ChangeSize to 1 although the key says 0, keeps
    // ChangeSpeed, and still skips the ranges: the broken Range0 gives no report and every slot
    // matches a fresh record.
    config.Set("FRAME_UP", "InheritSize", "1")
        .Set("FRAME_UP", "ChangeSize", "0")
        .Set("FRAME_UP", "ChangeSpeed", "1")
        .Set("FRAME_UP", "Range0", "broken");
    ExpectLoads(kRelease);
    EXPECT_EQ(effect.iChangeSize, 1);
    EXPECT_EQ(effect.iChangeSpeed, 1);
    const SkinEffect fresh;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(effect.iRangeRate[i], fresh.iRangeRate[i]);
        EXPECT_EQ(effect.iRangeSize[i], fresh.iRangeSize[i]);
        EXPECT_EQ(effect.iRangeWidth[i], fresh.iRangeWidth[i]);
    }

    // In the press phase InheritSize does not switch ChangeSize on.
    config.Set("FRAME_DOWN", "InheritSize", "1")
        .Set("FRAME_DOWN", "ChangeSize", "0")
        .Set("FRAME_DOWN", "ChangeSpeed", "1");
    // The press load reads FRAME_DOWN, whose ChangeSize 0 stands, so ChangeSpeed is forced back to
    // 0 just as without InheritSize.
    ExpectLoads(kPress);
    EXPECT_EQ(effect.iChangeSize, 0);
    EXPECT_EQ(effect.iChangeSpeed, 0);
}

TEST_F(SkinLoaderTest, GainsTakeTheKeyDefaultsAndAcceptTheirLimits)
{
    // The fixture sets no gain keys, so all four values come from key defaults of 100.
    ExpectLoads();
    EXPECT_EQ(effect.iXGainVal, 100);
    EXPECT_EQ(effect.iXGainMin, 100);  // the key's default, not the record's
    EXPECT_EQ(effect.iYGainVal, 100);
    EXPECT_EQ(effect.iYGainMin, 100);

    // XGainMin may equal the magnitude of a negative XGainVal, and the most negative YGainVal
    // accepts even INT32_MAX as its minimum.
    config.Set("FRAME_DOWN", "XGainVal", "-50")
        .Set("FRAME_DOWN", "XGainMin", "50")
        .Set("FRAME_DOWN", "YGainVal", "-2147483648")
        .Set("FRAME_DOWN", "YGainMin", "2147483647");
    ExpectLoads();
    EXPECT_EQ(effect.iXGainMin, 50);
    EXPECT_EQ(effect.iYGainMin, INT32_MAX);

    // A vertical value of 0 leaves its minimum unchecked, and kept.
    config.Set("FRAME_DOWN", "YGainVal", "0").Set("FRAME_DOWN", "YGainMin", "-999");
    ExpectLoads();
    EXPECT_EQ(effect.iYGainVal, 0);
    EXPECT_EQ(effect.iYGainMin, -999);
}

// --- The phase rules.

TEST_F(SkinLoaderTest, ReleasePhaseNeverHoldsLoopsOrHides)
{
    AddFile("boom.wav", "RIFF");
    // Loop, hide and stop keys set in the release section are all read as 0, while the sound path
    // is still resolved and stored.
    config.Set("FRAME_UP", "EndAction", "2")
        .Set("FRAME_UP", "LoopIndex", "99")
        .Set("FRAME_UP", "HideWhenUp", "1")
        .Set("SOUND_UP", "Play", "1")
        .Set("SOUND_UP", "Loop", "1")
        .Set("SOUND_UP", "StopWhenUp", "1")
        .Set("SOUND_UP", "WavFile", "boom.wav");
    // LoopIndex 99 lies far beyond the one step yet raises no report once EndAction is forced to
    // 0, unlike LoopIndexBeyondSteps in the press phase.
    ExpectLoads(kRelease);
    EXPECT_EQ(effect.iEndAction, 0);
    EXPECT_EQ(effect.iHideWhenUp, 0);
    EXPECT_EQ(effect.iLoop, 0);
    EXPECT_EQ(effect.iStopWhenUp, 0);
    EXPECT_EQ(effect.iLoopIndex, 99);  // unused where nothing loops
    EXPECT_EQ(effect.WavPath, kSkinFolder + "boom.wav");
}

TEST_F(SkinLoaderTest, PressPhaseHidesWhenItHoldsAndStopsALoopingSound)
{
    // The sound file sits in a subfolder of the skin folder, and the stored WavPath keeps that
    // relative part.
    AddFile("snd\\hum.wav", "RIFF");
    config.Set("SOUND_DOWN", "Play", "1").Set("SOUND_DOWN", "WavFile", "snd\\hum.wav");

    struct Case {
        const char* endAction;
        const char* loop;
        int32_t hideWhenUp;
        int32_t stopWhenUp;
    };
    // HideWhenUp is never set in the config: it follows EndAction, becoming 1 for any nonzero
    // value including 7. StopWhenUp likewise follows a nonzero Loop such as 5.
    const Case cases[] = {{"0", "0", 0, 0}, {"1", "0", 1, 0}, {"2", "1", 1, 1}, {"7", "5", 1, 1}};
    for (const Case& c : cases) {
        config.Set("FRAME_DOWN", "EndAction", c.endAction).Set("SOUND_DOWN", "Loop", c.loop);
        ExpectLoads();
        EXPECT_EQ(effect.iHideWhenUp, c.hideWhenUp) << c.endAction;
        EXPECT_EQ(effect.iStopWhenUp, c.stopWhenUp) << c.loop;
        EXPECT_EQ(effect.WavPath, kSkinFolder + "snd\\hum.wav");
    }
}

TEST_F(SkinLoaderTest, LoopIndexMattersOnlyWhereTheScriptLoops)
{
    // With EndAction 1 the index 99 is neither checked nor changed.
    config.Set("FRAME_DOWN", "EndAction", "1").Set("FRAME_DOWN", "LoopIndex", "99");
    ExpectLoads();
    EXPECT_EQ(effect.iLoopIndex, 99);

    UseImagesAndSteps(kPress, 3, {0, 1, 2});
    // With EndAction 2 the index must name an existing step: 2 of 3 steps loads, while 1 with one
    // step or -1 fails, as the Steps cases show.
    config.Set("FRAME_DOWN", "EndAction", "2").Set("FRAME_DOWN", "LoopIndex", "2");
    ExpectLoads();
    EXPECT_EQ(effect.iLoopIndex, 2);
}

TEST_F(SkinLoaderTest, LongWavPathIsKeptWhole)
{
    // The sound library gets the whole path; the loader does not cut it.
    const std::string name = std::string(300, 'w') + ".wav";
    AddFile(name, "RIFF");
    config.Set("SOUND_DOWN", "Play", "1").Set("SOUND_DOWN", "WavFile", name);
    ExpectLoads();
    EXPECT_EQ(effect.WavPath, kSkinFolder + name);
    EXPECT_GT(effect.WavPath.size(), 300u);
}

TEST_F(SkinLoaderTest, NamesFromTheFileJoinAUtf8FolderAsUtf8)
{
    // The program folder and the skin's folder name are UTF-8 (Cyrillic and
    // Japanese here); the file names inside config.ini are code page text
    // (the fake's is Latin-1: 0xE9 is e acute) and join the folder converted.
    const std::string program = "C:\\\xD0\x9A\xD0\xB8\xD1\x80\\";
    const std::string skin = "\xE6\x97\xA5\xE6\x9C\xAC";
    const std::string folder = program + "skin\\" + skin + "\\";
    host.files[folder + "config.ini"] = config.Set("IMAGE_DOWN", "0", "caf\xE9.bmp")
                                            .Set("SOUND_DOWN", "Play", "1")
                                            .Set("SOUND_DOWN", "WavFile", "\xE9t\xE9.wav")
                                            .Text();
    // The expected keys carry the same names re-encoded as UTF-8, the form the loader looks up
    // after joining them to the UTF-8 folder.
    host.files[folder + "caf\xC3\xA9.bmp"] = ImageFile(8, 8);
    host.files[folder + "\xC3\xA9t\xC3\xA9.wav"] = "RIFF";
    EXPECT_TRUE(LoadSkinEffect(host, program, skin, kPress, &effect));
    EXPECT_TRUE(host.reports.empty()) << host.reports.front();
    // keyedLoads records the converted path, so the conversion happens before the lookup.
    EXPECT_EQ(host.keyedLoads, (std::vector<std::string>{folder + "caf\xC3\xA9.bmp"}));
    EXPECT_EQ(effect.WavPath, folder + "\xC3\xA9t\xC3\xA9.wav");

    // A missing file is reported with the path as it was looked for.
    host.files.erase(folder + "caf\xC3\xA9.bmp");
    // With the converted file removed, the report carries that converted path followed by the
    // image key.
    EXPECT_FALSE(LoadSkinEffect(host, program, skin, kPress, &effect));
    EXPECT_EQ(host.reports,
              (std::vector<Report>{{kNotFound, folder + "caf\xC3\xA9.bmp\n[IMAGE_DOWN] 0"}}));
}

TEST_F(SkinLoaderTest, SoundOffLeavesTheOtherSoundKeysUnread)
{
    // With Play 0 the Loop and WavFile keys are not read: gone.wav does not exist yet raises no
    // report, and Loop stays 0.
    config.Set("SOUND_DOWN", "Play", "0")
        .Set("SOUND_DOWN", "Loop", "1")
        .Set("SOUND_DOWN", "WavFile", "gone.wav");
    ExpectLoads();
    EXPECT_EQ(effect.iPlay, 0);
    EXPECT_EQ(effect.iLoop, 0);
    EXPECT_EQ(effect.WavPath, "");
}

// --- Images and the alpha set.

TEST_F(SkinLoaderTest, ImagesLoadInOrderFromTheSkinFolder)
{
    // 64 by 48 differs from a.bmp's 32 by 16, so the size check proves Images[1] came from the
    // second key.
    AddFile("fx\\b.bmp", ImageFile(64, 48));
    config.Set("IMAGE_DOWN", "Num", "2").Set("IMAGE_DOWN", "1", "fx\\b.bmp");
    ExpectLoads();
    // Images load in key order 0, 1, each from the skin folder plus its configured name.
    EXPECT_EQ(host.keyedLoads,
              (std::vector<std::string>{kSkinFolder + "a.bmp", kSkinFolder + "fx\\b.bmp"}));
    ASSERT_EQ(effect.iImageNum, 2);
    ASSERT_EQ(effect.Images.size(), 2u);
    EXPECT_EQ(effect.Images[1]->Width(), 64);
    EXPECT_EQ(effect.Images[1]->Height(), 48);
    // Without Aero the alpha list stays empty and no surface is made.
    EXPECT_TRUE(effect.AeroImages.empty());
    EXPECT_EQ(effect.AeroDrawing, nullptr);
}

TEST_F(SkinLoaderTest, AlphaSetLoadsAfterEachImageWithASurfaceTheSizeOfTheFirst)
{
    // The two alpha images differ in size from each other and from the keyed images, so the
    // surface size shows which one it follows.
    AddFile("g0.png", ImageFile(20, 10));
    AddFile("g1.png", ImageFile(300, 200));
    // Aero0 and Aero1 sit beside keys 0 and 1 in the image section, one alpha image for each keyed
    // image.
    config.Set("DATA", "Aero", "1")
        .Set("IMAGE_DOWN", "Num", "2")
        .Set("IMAGE_DOWN", "1", "a.bmp")
        .Set("IMAGE_DOWN", "Aero0", "g0.png")
        .Set("IMAGE_DOWN", "Aero1", "g1.png");
    ExpectLoads();
    EXPECT_EQ(effect.iAero, 1);
    EXPECT_EQ(host.aeroLoads,
              (std::vector<std::string>{kSkinFolder + "g0.png", kSkinFolder + "g1.png"}));
    ASSERT_EQ(effect.AeroImages.size(), 2u);
    EXPECT_EQ(effect.AeroImages[1]->Width(), 300);
    const auto* surface = dynamic_cast<const FakeAeroSurface*>(effect.AeroDrawing.get());
    ASSERT_NE(surface, nullptr);
    // 20 by 10 is g0.png's size, not a.bmp's 32 by 16 or g1.png's 300 by 200.
    EXPECT_EQ(surface->width, 20);
    EXPECT_EQ(surface->height, 10);
    // One surface exists for the whole alpha set.
    EXPECT_EQ(host.surfacesAlive, 1);
}

TEST_F(SkinLoaderTest, AlphaSetIsIgnoredBeforeWindowsVista)
{
    // Major version 5 is below Windows Vista's 6. Aero is then read as 0 and the Aero0 key is
    // never followed, so missing.png raises no report.
    host.majorVersion = 5;
    config.Set("DATA", "Aero", "1").Set("IMAGE_DOWN", "Aero0", "missing.png");
    ExpectLoads();
    EXPECT_EQ(effect.iAero, 0);
    EXPECT_TRUE(host.aeroLoads.empty());
    EXPECT_TRUE(effect.AeroImages.empty());
    EXPECT_EQ(effect.AeroDrawing, nullptr);
}

TEST_F(SkinLoaderTest, TakesUpTo2048ImagesAndSteps)
{
    // 2048 is the largest count accepted for both sections; 2049 fails in the Ranges cases.
    config.Set("IMAGE_DOWN", "Num", "2048").Set("FRAME_DOWN", "Num", "2048");
    for (int i = 0; i < 2048; ++i) {
        config.Set("IMAGE_DOWN", std::to_string(i), "a.bmp");
        // Step i uses image i, so the pattern check needs (2047 + 1) x 1 = 2048 images, exactly
        // the count given.
        config.Set("FRAME_DOWN", std::to_string(i), std::to_string(i) + ",255,50,0,0");
    }
    ExpectLoads();
    EXPECT_EQ(effect.iImageNum, 2048);
    EXPECT_EQ(effect.iFrameNum, 2048);
    EXPECT_EQ(effect.Frames[2047].Image, 2047);
    // Every key points to the same a.bmp, yet each one is loaded separately.
    EXPECT_EQ(host.keyedLoads.size(), 2048u);
}

// --- Whole records.

TEST_F(SkinLoaderTest, DisabledPhaseKeepsEveryDefault)
{
    // The bare config holds only DATA keys. With the press phase disabled, the absent image and
    // step sections are never read and the load succeeds.
    SkinConfig bare;
    bare.Set("DATA", "Enable_Down", "0").Set("DATA", "Aero", "1").Set("DATA", "Probability", "5");
    config = bare;
    ExpectLoads();
    // Aero 1 and Probability 5 are not applied: the record matches a fresh one field by field.
    ExpectSameFields(effect, SkinEffect());
    EXPECT_EQ(effect.iPattern, 1);
}

TEST_F(SkinLoaderTest, LoadingAgainLeavesNothingOfThePreviousSkin)
{
    AddFile("g0.png", ImageFile(20, 10));
    // The first load moves several fields away from their defaults and creates one alpha surface.
    config.Set("DATA", "Aero", "1")
        .Set("IMAGE_DOWN", "Aero0", "g0.png")
        .Set("FRAME_DOWN", "Pattern", "1")
        .Set("FRAME_DOWN", "ChaseCursor", "1")
        .Set("DATA", "Probability", "5");
    ExpectLoads();
    ASSERT_EQ(host.surfacesAlive, 1);

    // With the press phase disabled the second load returns a default record, so Probability and
    // ChaseCursor go back to their defaults and the earlier surface is destroyed.
    config.Set("DATA", "Enable_Down", "0");
    ExpectLoads();
    ExpectSameFields(effect, SkinEffect());
    EXPECT_EQ(host.surfacesAlive, 0);
}

TEST_F(SkinLoaderTest, ReadsAConfigWithAUtf8Mark)
{
    // A UTF-8 byte order mark before the text does not stop the DATA section from being read.
    host.files[kConfigPath] = "\xEF\xBB\xBF" + config.Text();
    EXPECT_TRUE(LoadSkinEffect(host, kProgramFolder, "Bomb", kPress, &effect));
    EXPECT_EQ(effect.iEnable, 1);
}

TEST_F(SkinLoaderTest, MissingConfigIsReportedWithItsPath)
{
    // No config exists for Nope, so the open fails and the report carries the full path the loader
    // built.
    EXPECT_FALSE(LoadSkinEffect(host, kProgramFolder, "Nope", kPress, &effect));
    EXPECT_EQ(host.reports,
              (std::vector<Report>{{kCannotOpen, "C:\\Kablam\\skin\\Nope\\config.ini"}}));
}

TEST_F(SkinLoaderTest, NoRecordOrNoPhaseFailsSilently)
{
    host.files[kConfigPath] = config.Text();
    // The config is present, so these loads fail only because of the null record or the phase
    // built from the number 2, and neither failure reports.
    EXPECT_FALSE(LoadSkinEffect(host, kProgramFolder, "Bomb", kPress, nullptr));
    EXPECT_FALSE(LoadSkinEffect(host, kProgramFolder, "Bomb", static_cast<SkinPhase>(2), &effect));
    EXPECT_TRUE(host.reports.empty());
}

TEST(SkinEffectRecord, ReleaseFreesEverythingAndCanBeRepeated)
{
    FakeSkinHost host;
    SkinEffect effect;
    // Releasing a fresh record leaves it equal to a fresh record.
    ReleaseSkinEffect(effect);
    ExpectSameFields(effect, SkinEffect());

    effect.iImageNum = 2;
    effect.Images.push_back(std::make_unique<skintest::FakeImage>(1, 1));
    effect.Images.push_back(std::make_unique<skintest::FakeImage>(1, 1));
    effect.AeroDrawing = std::make_unique<FakeAeroSurface>(1, 1, &host.surfacesAlive);
    effect.iFrameNum = 1;
    effect.Frames.resize(1);
    effect.iPattern = 3;
    // The second release finds nothing left to free and changes nothing.
    ReleaseSkinEffect(effect);
    ReleaseSkinEffect(effect);
    EXPECT_EQ(effect.iImageNum, 0);
    EXPECT_TRUE(effect.Images.empty());
    EXPECT_EQ(effect.iFrameNum, 0);
    EXPECT_TRUE(effect.Frames.empty());
    EXPECT_EQ(host.surfacesAlive, 0);
    EXPECT_EQ(effect.iPattern, 3);  // release frees; it does not reset
}

TEST(SkinErrors, TextIsThePrefixFollowedByTheDetail)
{
    // Each kind's prefix is joined to the detail by a newline.
    EXPECT_EQ(SkinErrorText(SkinErrorKind::kFailedToOpen, "C:\\x"), "Failed to open\nC:\\x");
    EXPECT_EQ(SkinErrorText(SkinErrorKind::kInvalidConfig, "[FRAME_UP] 7"),
              "Invalid config parameter\n[FRAME_UP] 7");
    EXPECT_EQ(SkinErrorText(SkinErrorKind::kFileNotFound, "p"), "File not found\np");
    EXPECT_EQ(SkinErrorText(SkinErrorKind::kFailedToLoad, "w.wav"), "Failed to load\nw.wav");
}

}  // namespace
