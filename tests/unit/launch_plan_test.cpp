/*
 * Unit tests for the launch planner. PlanLaunch takes the bookkeeping in ClickState, a view of the
 * four skin records, a button side and phase, the LaunchContext (cursor, monitor, density, sizes)
 * and a PseudoRandom, and returns a LaunchPlan or nothing. The helpers it is built from are also
 * tested one by one: pattern choice, size ranges, gains, screen scaling, window bounds, foreground
 * exclusion and release handling. The LaunchTest fixture shares one state and one generator across
 * all plans of a test, so pattern memory, counters and draws carry over from launch to launch.
 * Many tests advance a twin generator a counted number of times and compare states, which pins
 * exactly how many draws each step takes. A release that inherits from its press needs
 * RecordPressLaunch to be called with the press plan first.
 */
#include "launch/LaunchPlan.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

#include "launch_fixtures.h"

namespace {

using fixtures::InstallSide;
using fixtures::KeyOf;
using fixtures::MakeEffect;

// The int32_t extremes feed values the skin loader would reject, so the tests can check that each
// result still lands in a defined range.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// gtest builds a fresh fixture for each test, so every test starts from empty ClickState and a
// generator seeded with 2024; the exact values expected below depend on that seed.
class LaunchTest : public ::testing::Test {
protected:
    // Both sides get default records (one 40 × 30 image, one pattern, one default step).
    // IsLaunchable wants both records of a side present, so a test that replaces only one phase
    // still launches.
    void SetUp() override
    {
        InstallSide(skins, kLeftButton);
        InstallSide(skins, kRightButton);
        // Most expected centres and chase points below are derived from this cursor.
        context.cursor = {500, 400};
        // This is the base pitch that a size factor scales when iChangeFrequency is set: factor 50
        // gives 11025, factor 200 gives 44100.
        context.soundFrq = 22050;
    }

    // The reference points into the owned record, so tests can set fields after InstallSide. A
    // later InstallSide of the same side replaces the record and leaves older references dangling,
    // which is why the tests fetch it again after each reinstall.
    SkinEffect& Record(SkinSide side, SkinPhase phase) { return skins.At(side, phase); }

    // Each call draws from the fixture's generator and may update state (remembered pattern,
    // sequence counters), so the order of Plan calls within a test changes the results.
    std::optional<LaunchPlan> Plan(SkinSide side, SkinPhase phase)
    {
        return PlanLaunch(state, skins.View(), side, phase, context, random);
    }

    // The chosen pattern index of a launch of records with groups of `group`
    // images.
    int32_t PatternOf(SkinSide side, SkinPhase phase, int32_t group)
    {
        const std::optional<LaunchPlan> plan = Plan(side, phase);
        EXPECT_TRUE(plan.has_value());
        // The pattern index is the offset divided by the images per pattern; for 30 images in 3
        // patterns the group is 10, so offset 20 is pattern 2. When there is no plan, -1 is
        // returned after EXPECT_TRUE has already recorded the failure.
        return plan ? plan->window.iPtnOffset / group : -1;
    }

    // Shared bookkeeping across plans: the last random pattern per phase, the sequence counters,
    // and the press offset, size rate and centre that releases inherit.
    ClickState state;
    fixtures::Skins skins;
    LaunchContext context;
    PseudoRandom random{2024};
};

// With 30 images in 3 patterns each group holds 10 images, so a random offset must be 0, 10 or 20.
// Over 300 launches it must differ from the previous one and must reach all three values.
TEST_F(LaunchTest, RandomPatternNeverRepeatsAndUsesWholePatterns)
{
    InstallSide(skins, kLeftButton, MakeEffect(30, 3));
    std::set<int32_t> seen;
    int32_t previous = -1;
    for (int i = 0; i < 300; ++i) {
        const int32_t offset = Plan(kLeftButton, kPress)->window.iPtnOffset;
        ASSERT_TRUE(offset == 0 || offset == 10 || offset == 20) << offset;
        ASSERT_NE(offset, previous) << "launch " << i;
        previous = offset;
        seen.insert(offset);
    }
    EXPECT_EQ(seen.size(), 3u);
}

// The remembered random pattern is indexed by phase, not by side. A left press and a right press
// therefore share one memory, and the release keeps a second one.
TEST_F(LaunchTest, RandomPatternIsRememberedPerPhaseAcrossBothSides)
{
    InstallSide(skins, kLeftButton, MakeEffect(2, 2), MakeEffect(2, 2));
    InstallSide(skins, kRightButton, MakeEffect(2, 2), MakeEffect(2, 2));
    // With two patterns "never the one picked last" alternates, whichever
    // side launches.
    const std::vector<int32_t> expected = {1, 0, 1, 0};
    std::vector<int32_t> presses;
    for (const SkinSide side : {kLeftButton, kRightButton, kLeftButton, kRightButton}) {
        presses.push_back(PatternOf(side, kPress, 1));
        // The release's own memory runs through the same alternation as the press's, so within
        // each click it lands on the same value.
        EXPECT_EQ(PatternOf(side, kRelease, 1), presses.back()) << "each phase keeps its own";
    }
    EXPECT_EQ(presses, expected);
}

// Sequential selection (iPtnSelectType 1) steps through the patterns in order and, after the last
// one, wraps to the loop index: 0, 1, 2, then 1, 2, 1, 2, 1.
TEST_F(LaunchTest, SequenceWrapsToTheLoopIndex)
{
    InstallSide(skins, kLeftButton, MakeEffect(30, 3));
    Record(kLeftButton, kPress).iPtnSelectType = 1;
    Record(kLeftButton, kPress).iSeqPtnLoopIndex = 1;
    // The generator state is compared against a twin below, which shows the pattern step adds no
    // draws of its own.
    const uint32_t before = random.State();
    std::vector<int32_t> patterns;
    for (int i = 0; i < 8; ++i)
        patterns.push_back(PatternOf(kLeftButton, kPress, 10));
    EXPECT_EQ(patterns, (std::vector<int32_t>{0, 1, 2, 1, 2, 1, 2, 1}));
    PseudoRandom twin{2024};
    for (int i = 0; i < 8 * 2; ++i)
        twin.Next();  // only the size factor draws: n and the factor
    EXPECT_EQ(random.State(), twin.State()) << "sequential selection draws nothing";
    // Checks that draws do happen, so the equality above is not trivially met.
    EXPECT_NE(before, random.State());
}

// With iSeqPtnShared set, a single counter serves both sides, so the sequence runs 0, 1, 2, 0, 1
// whichever button is clicked.
TEST_F(LaunchTest, SharedCounterRunsAcrossBothSides)
{
    for (const SkinSide side : {kLeftButton, kRightButton}) {
        InstallSide(skins, side, MakeEffect(3, 3));
        Record(side, kPress).iPtnSelectType = 1;
    }
    state.iSeqPtnShared = 1;
    std::vector<int32_t> patterns;
    for (const SkinSide side : {kLeftButton, kRightButton, kRightButton, kLeftButton, kRightButton})
        patterns.push_back(PatternOf(side, kPress, 1));
    EXPECT_EQ(patterns, (std::vector<int32_t>{0, 1, 2, 0, 1}));
    // The per-side counters stay at 0, so the shared counter is held somewhere other than
    // iSeqPtnCounter.
    EXPECT_EQ(state.iSeqPtnCounter[kLeftButton], 0);
    EXPECT_EQ(state.iSeqPtnCounter[kRightButton], 0);
}

// Without sharing, press and release of one side advance the same side counter, so each click uses
// two consecutive patterns: 0, 1 then 2, 0 then 1, 2.
TEST_F(LaunchTest, SequentialPressAndReleaseAdvanceTheSideCounterTwicePerClick)
{
    InstallSide(skins, kLeftButton, MakeEffect(3, 3), MakeEffect(3, 3));
    Record(kLeftButton, kPress).iPtnSelectType = 1;
    Record(kLeftButton, kRelease).iPtnSelectType = 1;
    std::vector<int32_t> patterns;
    for (int click = 0; click < 3; ++click) {
        patterns.push_back(PatternOf(kLeftButton, kPress, 1));
        patterns.push_back(PatternOf(kLeftButton, kRelease, 1));
    }
    EXPECT_EQ(patterns, (std::vector<int32_t>{0, 1, 2, 0, 1, 2}));
}

// NextSequencePattern takes the counter by reference, returns the pattern to use and advances the
// counter. It is given 3 patterns here, so the last index is 2.
TEST(NextSequencePatternTest, StaysWithinThePatternsWhateverTheLoopIndex)
{
    struct Case {
        int32_t loopIndex;
        std::vector<int32_t> patterns;
    };
    // Loop index 2 is the last pattern, so once reached it repeats. Negative indexes behave like
    // 0, and an index past the end behaves like the last pattern.
    const std::vector<Case> cases = {
        {0, {0, 1, 2, 0, 1, 2, 0}},    {2, {0, 1, 2, 2, 2, 2, 2}},
        {-2, {0, 1, 2, 0, 1, 2, 0}},  // a negative index starts again at 0
        {7, {0, 1, 2, 2, 2, 2, 2}},   // an index past the end stays on the last
        {kMin, {0, 1, 2, 0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loopIndex);
        // The counter starts from 0 in each case, so each expected sequence begins 0, 1, 2.
        int32_t counter = 0;
        std::vector<int32_t> patterns;
        for (size_t i = 0; i < c.patterns.size(); ++i)
            patterns.push_back(NextSequencePattern(counter, 3, c.loopIndex));
        EXPECT_EQ(patterns, c.patterns);
    }

    // Counters that are out of range for this record (another record with
    // more patterns shares them) still give an index in range.
    for (const int32_t start : {-7, 4, kMax}) {
        // The starts cover a negative counter, one just past the 3 patterns, and the largest
        // int32_t, where advancing the counter could otherwise leave the range.
        SCOPED_TRACE(start);
        int32_t counter = start;
        for (int i = 0; i < 5; ++i) {
            const int32_t pattern = NextSequencePattern(counter, 3, 0);
            EXPECT_GE(pattern, 0);
            EXPECT_LT(pattern, 3);
        }
    }
}

// An inheriting release takes the press's pattern index (state.iDownPtnOffset divided by the press
// group) and re-bases it on its own group. For example, press 30/3 gives groups of 10, so offset
// 20 is pattern 2; release 12/3 gives groups of 4, so the offset is 8. A pattern index beyond the
// patterns, or a negative offset, falls back to offset 0.
TEST_F(LaunchTest, InheritedPatternIsThePressPatternWithinTheReleaseImages)
{
    struct Case {
        const char* name;
        int32_t pressImages;
        int32_t releaseImages;
        int32_t downOffset;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"SameGroups", 30, 30, 20, 20},
        {"SmallerReleaseGroups", 30, 12, 20, 8},
        {"LargerReleaseGroups", 30, 60, 10, 20},
        {"OffsetFromAnEarlierSkinPastTheImages", 3, 30, 2000, 0},
        {"NegativeOffset", 30, 30, -10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reinstalls both left records with its own image counts. State persists across
        // cases, but the inherited offset is set afresh below.
        InstallSide(skins, kLeftButton, MakeEffect(c.pressImages, 3),
                    MakeEffect(c.releaseImages, 3));
        Record(kLeftButton, kRelease).iInheritPattern = 1;
        state.iDownPtnOffset[kLeftButton] = c.downOffset;
        const std::optional<LaunchPlan> plan = Plan(kLeftButton, kRelease);
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->window.iPtnOffset, c.expected);
        // KeyOf gives each fake image a distinct colour, so the colour shows which image sized the
        // window: the first of the chosen pattern.
        EXPECT_EQ(plan->colour, KeyOf(c.expected)) << "sized by the pattern's first image";
    }
}

// A release whose press is disabled takes neither pattern, size nor start point from the planted
// press bookkeeping, even with all three inherit flags set.
TEST_F(LaunchTest, ReleaseInheritsNothingFromADisabledPress)
{
    // A disabled press record keeps its defaults.
    InstallSide(skins, kLeftButton, std::make_unique<SkinEffect>(), MakeEffect(3, 3));
    SkinEffect& release = Record(kLeftButton, kRelease);
    release.iInheritPattern = 1;
    release.iInheritSize = 1;
    release.iInitialPos = 1;
    // The default range 0 has width 1, so setting its size to 150 makes the drawn factor exactly
    // 150, distinct from the planted press rate of 50.
    release.iRangeSize[0] = 150;
    state.iDownPtnOffset[kLeftButton] = 2;
    state.iDownSizeRate[kLeftButton] = 50;
    state.ptDownCentre[kLeftButton] = {1, 2};
    const std::optional<LaunchPlan> plan = Plan(kLeftButton, kRelease);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->window.iSizeRate, 150) << "drawn from its own ranges";
    EXPECT_EQ(plan->centre, context.cursor);
    // With 3 images in 3 patterns, each group has one image. The first random pick of a phase is
    // never pattern 0, so its memory starts at 0.
    EXPECT_NE(state.iLastRandomPtn[kRelease], 0) << "its own random pattern";
    EXPECT_EQ(plan->window.iPtnOffset, state.iLastRandomPtn[kRelease]);
}

// FindSizeRange takes n in 1..100 and returns the first range whose cumulative rate is at least n.
// For example, with rates 30, 50, 100, n = 31 passes 30 and lands in range 1.
TEST(FindSizeRangeTest, RatesAreCumulativeThresholdsTestedInOrder)
{
    SkinEffect effect;
    // Range0 30,50,10  Range1 50,190,11  Range2 100,100,1  Range3 0,10,1
    const int32_t rates[4] = {30, 50, 100, 0};
    for (int i = 0; i < 4; ++i)
        effect.iRangeRate[i] = rates[i];
    const std::vector<std::pair<int32_t, int32_t>> cases = {{1, 0},  {30, 0}, {31, 1},
                                                            {50, 1}, {51, 2}, {100, 2}};
    for (const auto& [n, range] : cases)
        EXPECT_EQ(FindSizeRange(effect, n), range) << "n = " << n;

    // Lowering rate 2 to 60 leaves n = 61 above every rate, because range 3 has rate 0.
    effect.iRangeRate[2] = 60;
    EXPECT_EQ(FindSizeRange(effect, 61), -1) << "no range takes n";
}

// DrawSizeFactor first draws n to pick a range, then draws within it: from the range's size up to
// size plus width minus 1. The ranges here yield 50..59, 190..200 and exactly 10; n above 70
// matches no range and yields 100.
TEST(DrawSizeFactorTest, FactorsComeFromTheRangeThatTakesTheDraw)
{
    SkinEffect effect;
    const int32_t rates[4] = {30, 50, 70, 0};
    const int32_t sizes[4] = {50, 190, 10, 0};
    const int32_t widths[4] = {10, 11, 1, 0};
    for (int i = 0; i < 4; ++i) {
        effect.iRangeRate[i] = rates[i];
        effect.iRangeSize[i] = sizes[i];
        effect.iRangeWidth[i] = widths[i];
    }
    PseudoRandom random{7};
    std::set<int32_t> seen;
    int inFirst = 0;
    int inSecond = 0;
    int none = 0;
    for (int i = 0; i < 3000; ++i) {
        // A copy of the generator replays the coming first draw, which is the n that
        // DrawSizeFactor will use to pick a range.
        PseudoRandom twin = random;
        const int32_t n = twin.Next() % 100 + 1;
        const int32_t factor = DrawSizeFactor(effect, random);
        seen.insert(factor);
        if (n <= 30) {
            ASSERT_TRUE(factor >= 50 && factor <= 59) << factor;
            ++inFirst;
        } else if (n <= 50) {
            ASSERT_TRUE(factor >= 190 && factor <= 200) << factor;
            ++inSecond;
        } else if (n <= 70) {
            ASSERT_EQ(factor, 10);
        } else {
            ASSERT_EQ(factor, 100) << "all rates below n: drawn as is";
            ++none;
        }
    }
    EXPECT_TRUE(seen.count(50) && seen.count(59) && seen.count(190) && seen.count(200));
    // The ranges take 30, 20, 20 and 30 out of 100 values of n, so 3000 draws should put about 900
    // in the first range, 600 in the second and 900 in none.
    EXPECT_NEAR(inFirst, 900, 150);
    EXPECT_NEAR(inSecond, 600, 150);
    EXPECT_NEAR(none, 900, 150);
}

// Even with a single width-1 range, where the result is fixed at 100, the function still makes
// both draws (n and the factor). This keeps the draw count of a launch the same whatever the skin.
TEST(DrawSizeFactorTest, AnEffectWithoutVariationDrawsTwiceAndGets100)
{
    const SkinEffect effect;  // the single range 100, 100, 1
    PseudoRandom random{99};
    PseudoRandom twin{99};
    EXPECT_EQ(DrawSizeFactor(effect, random), 100);
    twin.Next();
    twin.Next();
    EXPECT_EQ(random.State(), twin.State());
}

// For a release with iInheritSize, ChooseSizeFactor returns the side's last press rate and draws
// nothing. A stored rate of 0, whether initial or planted, gives 100 instead.
TEST_F(LaunchTest, InheritedSizeFactorIsTheLastPressFactorAndDrawsNothing)
{
    SkinEffect& release = Record(kLeftButton, kRelease);
    release.iInheritSize = 1;
    release.iChangeSize = 1;
    const uint32_t before = random.State();
    EXPECT_EQ(ChooseSizeFactor(state, skins.View(), kLeftButton, kRelease, random), 100)
        << "before any press launch the factor is 100";
    state.iDownSizeRate[kLeftButton] = 37;
    EXPECT_EQ(ChooseSizeFactor(state, skins.View(), kLeftButton, kRelease, random), 37);
    state.iDownSizeRate[kLeftButton] = 0;
    EXPECT_EQ(ChooseSizeFactor(state, skins.View(), kLeftButton, kRelease, random), 100)
        << "never divide by zero";
    EXPECT_EQ(random.State(), before);
}

// The value and minimum are the skin's inputs. Lowest and highest bound the magnitude of the drawn
// gain, and bothSigns says whether negative and positive gains must both appear.
struct GainCase {
    int32_t value;
    int32_t minimum;
    int32_t lowest;  // of the magnitude
    int32_t highest;
    bool bothSigns;
};

// DrawGain picks a magnitude between the minimum and the value's magnitude. A negative value also
// picks a random direction; a positive value stays positive. For example, {-150, 50} gives
// magnitudes 50..150 of either sign.
TEST(DrawGainTest, GainsLieBetweenTheMinimumAndTheValue)
{
    const std::vector<GainCase> cases = {
        {-150, 50, 50, 150, true},   {150, 50, 50, 150, false}, {200, 0, 0, 200, false},
        {-100, 100, 100, 100, true}, {-1, 0, 0, 1, true},
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << "/" << c.minimum);
        PseudoRandom random{3};
        std::set<int32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const int32_t gain = DrawGain(c.value, c.minimum, random);
            const int32_t magnitude = gain < 0 ? -gain : gain;
            ASSERT_GE(magnitude, c.lowest);
            ASSERT_LE(magnitude, c.highest);
            seen.insert(gain);
        }
        EXPECT_TRUE(seen.count(c.highest) || seen.count(-c.highest)) << "the value is reached";
        EXPECT_TRUE(seen.count(c.lowest) || seen.count(-c.lowest)) << "the minimum is reached";
        // std::set keeps its elements in order, so the first element is the smallest gain seen and
        // the last is the largest.
        const bool negativeSeen = *seen.begin() < 0;
        const bool positiveSeen = *seen.rbegin() > 0;
        EXPECT_EQ(negativeSeen && positiveSeen, c.bothSigns);
    }
}

// When the minimum equals the value there is no magnitude to draw. A positive value then costs no
// draws, and a negative one costs exactly one, for the direction.
TEST(DrawGainTest, EqualMinimumAndValue)
{
    PseudoRandom random{11};
    const uint32_t before = random.State();
    EXPECT_EQ(DrawGain(100, 100, random), 100);
    EXPECT_EQ(random.State(), before) << "a fixed gain draws nothing";

    // A negative value: the parity of one draw picks the direction.
    for (int i = 0; i < 20; ++i) {
        // The twin replays the single draw that DrawGain will make, so its parity predicts the
        // direction.
        PseudoRandom twin = random;
        const bool odd = (twin.Next() & 1) != 0;
        EXPECT_EQ(DrawGain(-100, 100, random), odd ? -100 : 100);
        EXPECT_EQ(random.State(), twin.State());
    }
}

TEST(DrawGainTest, NegativeValueDrawsTheMagnitudeThenTheDirection)
{
    // Seed 5 draws 1731, 32036 (even: negative), 21622, 27059 (odd:
    // positive), ...: magnitudes 1731 % 101 + 50 = 64, 21622 % 101 + 50 = 58.
    PseudoRandom random{5};
    // The magnitudes come from a draw modulo 101, the count of integers from 50 to 150 inclusive,
    // plus 50. Each gain costs two draws: magnitude, then direction.
    const int32_t expected[] = {-64, 58, 92, -125, -63, 85, 58, -83};
    for (const int32_t gain : expected)
        EXPECT_EQ(DrawGain(-150, 50, random), gain);
    PseudoRandom twin{5};
    for (int i = 0; i < 16; ++i)
        twin.Next();
    EXPECT_EQ(random.State(), twin.State()) << "two draws a gain";
}

// DrawGains draws only the gains whose flags are set. With both flags off, both gains are 100 and
// nothing is drawn.
TEST(DrawGainsTest, VerticalGain)
{
    SkinEffect effect;
    PseudoRandom random{8};
    const uint32_t before = random.State();
    MovementGains gains = DrawGains(effect, random);
    EXPECT_EQ(gains.x, 100);
    EXPECT_EQ(gains.y, 100);
    EXPECT_EQ(random.State(), before) << "no gain asked for, nothing drawn";

    // YGainVal 0 copies the horizontal gain, direction included.
    effect.iXGain = 1;
    effect.iXGainVal = -150;
    effect.iXGainMin = 50;
    effect.iYGain = 1;
    effect.iYGainVal = 0;
    std::set<int32_t> signs;
    for (int i = 0; i < 50; ++i) {
        PseudoRandom twin = random;
        gains = DrawGains(effect, random);
        EXPECT_EQ(gains.y, gains.x);
        // Replaying one DrawGain on the twin reproduces the horizontal gain and leaves the same
        // state, so the copied vertical gain costs no draw.
        EXPECT_EQ(DrawGain(-150, 50, twin), gains.x) << "only the horizontal gain draws";
        EXPECT_EQ(random.State(), twin.State());
        signs.insert(gains.x < 0 ? -1 : 1);
    }
    // Both signs turn up over 50 launches, and the vertical gain follows each one.
    EXPECT_EQ(signs.size(), 2u);

    // Otherwise the vertical gain is drawn after the horizontal one.
    effect.iYGainVal = 300;
    effect.iYGainMin = 200;
    // The twin replays the horizontal draw and then the vertical draw, which fixes their order
    // within DrawGains.
    PseudoRandom twin = random;
    gains = DrawGains(effect, random);
    EXPECT_EQ(gains.x, DrawGain(-150, 50, twin));
    EXPECT_EQ(gains.y, DrawGain(300, 200, twin));
}

// A zero value behaves like no gain and gives 100. A minimum above the value gives the value
// itself. A negative minimum gives gains from 0 to the value, and the int32_t extremes still give
// one of three bounded results.
TEST(DrawGainTest, ValuesTheLoaderRejectsStayDefined)
{
    PseudoRandom random{1};
    EXPECT_EQ(DrawGain(0, 0, random), 100);
    for (int i = 0; i < 100; ++i) {
        const int32_t gain = DrawGain(kMin, kMax, random);
        EXPECT_TRUE(gain == kMax || gain == kMin + 1 || gain == kMin) << gain;
        const int32_t swapped = DrawGain(50, 80, random);  // minimum above the value
        EXPECT_EQ(swapped, 50);
        const int32_t belowZero = DrawGain(10, -5, random);
        EXPECT_GE(belowZero, 0);
        EXPECT_LE(belowZero, 10);
    }
}

// ScaleToScreen multiplies value, image scale and image size first, then divides by the size rate
// and then by 100, each division truncating. For example, 33 × 100 × 100 = 330000, / 200 = 1650, /
// 100 = 16. The final pair of cases checks that huge products come back clamped to the int32_t
// limits.
TEST(ScaleToScreenTest, ProductsFirstThenEachDivisionTruncates)
{
    struct Case {
        int32_t value, imageScale, imageSize, sizeRate, expected;
    };
    const std::vector<Case> cases = {
        {40, 100, 100, 100, 40},     {40, 100, 100, 50, 80},  // F 50 doubles
        {40, 100, 100, 200, 20},                              // F 200 halves
        {33, 100, 100, 200, 16},     {3, 50, 50, 100, 0},     // 7500 / 100 / 100
        {7, 150, 20, 30, 7},                                  // 21000 / 30 / 100
        {-3, 100, 50, 100, -1},                               // toward zero
        {10, 100, 200, 100, 20},     {40, 100, 100, 0, 40},   // a factor below 1 counts as 100
        {kMax, 1000, 200, 10, kMax}, {kMin, 1000, kMax, 10, kMin},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleToScreen(c.value, c.imageScale, c.imageSize, c.sizeRate), c.expected)
            << c.value << " x " << c.imageScale << " x " << c.imageSize << " / " << c.sizeRate;
    }
}

// With a density, the product is scaled by dpi / 96 before the divisions: 33 × 100 × 100 × 144 /
// 96 = 495000, / 200 = 2475, / 100 = 24. A density of zero or below counts as 96.
TEST(ScaleToScreenTest, MonitorDensityScalesAfterTheProducts)
{
    struct Case {
        int32_t value, imageScale, imageSize, sizeRate, dpi, expected;
    };
    const std::vector<Case> cases = {
        {40, 100, 100, 100, 96, 40},      {40, 100, 100, 100, 120, 50},  // 125 %
        {40, 100, 100, 100, 144, 60},     {40, 100, 100, 100, 192, 80},  // 150 %, 200 %
        {33, 100, 100, 200, 144, 24},                                    // 495000 / 200 / 100
        {41, 100, 100, 100, 144, 61},                                    // 61.5 truncates
        {-3, 100, 50, 100, 144, -2},                                     // toward zero
        {7, 150, 20, 30, 144, 10},                                       // 31500 / 30 / 100
        {40, 100, 100, 100, 0, 40},                                      // no density: 96
        {40, 100, 100, 100, -144, 40},                                   //
        {kMax, 1000, 200, 10, 144, kMax}, {kMin, 1000, kMax, 10, 144, kMin},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleToScreen(c.value, c.imageScale, c.imageSize, c.sizeRate, c.dpi), c.expected)
            << c.value << " x " << c.imageScale << " x " << c.imageSize << " / " << c.sizeRate
            << " at " << c.dpi << " dpi";
    }
    // At 96 dots per inch every value is what it was without a density.
    for (const int32_t value : {-1000, -41, -1, 0, 1, 7, 41, 333, 99999, kMax, kMin}) {
        for (const int32_t rate : {1, 37, 100, 250}) {
            EXPECT_EQ(ScaleToScreen(value, 150, 77, rate, 96), ScaleToScreen(value, 150, 77, rate))
                << value << " / " << rate;
        }
    }
}

// ScaleGainForDpi gives gain × dpi / 96, truncated toward zero: -37 × 144 / 96 = -55.5, which
// becomes -55. A density of 0 leaves the gain unchanged, and the extremes are clamped.
TEST(ScaleGainForDpiTest, GainsGrowWithTheDensity)
{
    EXPECT_EQ(ScaleGainForDpi(100, 96), 100);
    EXPECT_EQ(ScaleGainForDpi(-37, 96), -37);
    EXPECT_EQ(ScaleGainForDpi(100, 144), 150);
    EXPECT_EQ(ScaleGainForDpi(-37, 144), -55);
    EXPECT_EQ(ScaleGainForDpi(100, 0), 100);
    EXPECT_EQ(ScaleGainForDpi(kMax, 192), kMax);
    EXPECT_EQ(ScaleGainForDpi(kMin, 192), kMin);
}

// The cursor on monitors of a virtual screen with monitors left of and
// above the primary (negative coordinates) and of mixed sizes: the window
// is centred on the cursor and wraps within the cursor's monitor.
TEST_F(LaunchTest, PlacementOnMonitorLayouts)
{
    // Odd 41 × 31 images make the half sizes truncate to 20 and 15, which are the offsets of
    // topLeft from the cursor below.
    InstallSide(skins, kLeftButton, MakeEffect(1, 1, {FrameStep{}}, 41, 31),
                MakeEffect(1, 1, {FrameStep{}}, 41, 31));
    struct Case {
        const char* where;
        ScreenRect monitor;
        ScreenPoint cursor;
    };
    const std::vector<Case> cases = {
        {"primary", {0, 0, 1920, 1080}, {500, 400}},
        {"left of the primary", {-1280, 200, 0, 1224}, {-640, 700}},
        {"left edge of the left monitor", {-1280, 200, 0, 1224}, {-1280, 200}},
        {"above the primary", {-320, -1440, 2240, 0}, {-300, -1}},
        {"above and left", {-2560, -1440, 0, 0}, {-2559, -1439}},
    };
    // Each case replaces the context's cursor and monitor. The plan's wrap area is the monitor as
    // given, and the chase starts at the cursor.
    for (const Case& c : cases) {
        context.cursor = c.cursor;
        context.monitor = c.monitor;
        const std::optional<LaunchPlan> plan = Plan(kLeftButton, kPress);
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->centre, c.cursor) << c.where;
        EXPECT_EQ(plan->topLeft, (ScreenPoint{c.cursor.x - 20, c.cursor.y - 15})) << c.where;
        EXPECT_EQ(plan->window.rcWrapArea, c.monitor) << c.where;
        EXPECT_EQ(plan->window.iChaseX, c.cursor.x) << c.where;
        EXPECT_EQ(plan->window.iChaseY, c.cursor.y) << c.where;
    }

    // A release at the press centre starts there, on a monitor of negative
    // coordinates, wherever the cursor is by then.
    Record(kLeftButton, kRelease).iInitialPos = 1;
    context.cursor = {-900, 300};
    context.monitor = {-1280, 200, 0, 1224};
    const std::optional<LaunchPlan> press = Plan(kLeftButton, kPress);
    ASSERT_TRUE(press.has_value());
    // RecordPressLaunch copies the press plan's centre into state, and the release then reads it
    // back.
    RecordPressLaunch(state, kLeftButton, *press);
    context.cursor = {100, 100};
    const std::optional<LaunchPlan> release = Plan(kLeftButton, kRelease);
    ASSERT_TRUE(release.has_value());
    EXPECT_EQ(release->centre, (ScreenPoint{-900, 300}));
    // The release centre (-900, 300) minus the half sizes 20 and 15 gives (-920, 285).
    EXPECT_EQ(release->topLeft, (ScreenPoint{-920, 285}));
    // StartPoint is the point before the skin's offset is added; for this release it is the press
    // centre, not the current cursor.
    EXPECT_EQ(StartPoint(state, skins.View(), kLeftButton, kRelease, context.cursor),
              (ScreenPoint{-900, 300}))
        << "the monitor is looked up where the release starts";
}

// Per-monitor density: at 144 dots per inch the window, the skin's offset
// and the moves are half as large again, so the effect keeps its physical
// size; at 96 the plan is the one without a density.
TEST_F(LaunchTest, MonitorDensityScalesSizeOffsetAndMoves)
{
    // At 144 dpi, 40 × 30 grows to 60 × 45, the offset (10, -4) grows to (15, -6), and the gains
    // 60 and the default 100 grow to 90 and 150. The half height 45 / 2 truncates to 22.
    InstallSide(skins, kLeftButton, MakeEffect(1, 1, {FrameStep{}}, 40, 30),
                MakeEffect(1, 1, {FrameStep{}}, 40, 30));
    SkinEffect& press = Record(kLeftButton, kPress);
    press.iAdjustX = 10;
    press.iAdjustY = -4;
    press.iXGain = 1;
    press.iXGainVal = 60;
    press.iXGainMin = 60;

    // Saving and restoring the generator before each plan gives the three plans identical draws,
    // so only the density differs between them.
    const PseudoRandom seed = random;
    const std::optional<LaunchPlan> plain = Plan(kLeftButton, kPress);
    random = seed;
    context.dpi = 96;
    const std::optional<LaunchPlan> at96 = Plan(kLeftButton, kPress);
    ASSERT_TRUE(plain && at96);
    EXPECT_EQ(at96->clientWidth, plain->clientWidth);
    EXPECT_EQ(at96->centre, plain->centre);
    EXPECT_EQ(at96->window.iGainX, 60);
    EXPECT_EQ(at96->window.iGainY, 100);

    random = seed;
    context.dpi = 144;
    const std::optional<LaunchPlan> at144 = Plan(kLeftButton, kPress);
    ASSERT_TRUE(at144.has_value());
    EXPECT_EQ(at144->clientWidth, 60);
    EXPECT_EQ(at144->clientHeight, 45);
    EXPECT_EQ(at144->centre, (ScreenPoint{500 + 15, 400 - 6}));
    EXPECT_EQ(at144->topLeft, (ScreenPoint{515 - 30, 394 - 22}));
    EXPECT_EQ(at144->window.iGainX, 90);
    EXPECT_EQ(at144->window.iGainY, 150);
    EXPECT_EQ(at144->window.iSizeRate, plain->window.iSizeRate) << "the same draws";
    EXPECT_EQ(at144->interval, plain->interval) << "density changes no time";
}

// The factor divides size and step time and multiplies pitch: factor 50 gives width 40 × 100 / 50
// = 80, interval 40 × 100 / 50 = 80 and pitch 22050 × 50 / 100 = 11025.
TEST_F(LaunchTest, SizeFactorScalesSizeStepTimeAndPitch)
{
    struct Case {
        int32_t factor;
        int32_t width, height, interval, frequency;
    };
    const std::vector<Case> cases = {
        {50, 80, 60, 80, 11025},
        {100, 40, 30, 40, 22050},
        {200, 20, 15, 20, 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        FrameStep step;
        step.Time = 40;
        InstallSide(skins, kLeftButton, MakeEffect(1, 1, {step}, 40, 30));
        SkinEffect& press = Record(kLeftButton, kPress);
        press.iChangeSize = 1;
        press.iChangeSpeed = 1;
        press.iChangeFrequency = 1;
        // The default range 0 has width 1, so its size becomes the drawn factor exactly.
        press.iRangeSize[0] = c.factor;
        std::optional<LaunchPlan> plan = Plan(kLeftButton, kPress);
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->window.iSizeRate, c.factor);
        EXPECT_EQ(plan->clientWidth, c.width);
        EXPECT_EQ(plan->clientHeight, c.height);
        EXPECT_EQ(plan->interval, c.interval);
        EXPECT_EQ(plan->frequency, c.frequency);

        // Size always follows the factor; time and pitch only when asked.
        press.iChangeSpeed = 0;
        press.iChangeFrequency = 0;
        plan = Plan(kLeftButton, kPress);
        EXPECT_EQ(plan->clientWidth, c.width);
        EXPECT_EQ(plan->interval, 40);
        EXPECT_EQ(plan->frequency, 22050);
    }
}

// Range 0 with size 10 and width 191 gives factors 10..200. The horizontal gain is 0..200, and the
// vertical gain has magnitude 10..90 with either sign. The pattern step keeps consecutive offsets
// apart.
TEST_F(LaunchTest, DrawsHappenInTheOrderOfTheSteps)
{
    InstallSide(skins, kLeftButton, MakeEffect(30, 3));
    SkinEffect& press = Record(kLeftButton, kPress);
    press.iRangeSize[0] = 10;
    press.iRangeWidth[0] = 191;
    press.iXGain = 1;
    press.iXGainVal = 200;
    press.iXGainMin = 0;
    press.iYGain = 1;
    press.iYGainVal = -90;
    press.iYGainMin = 10;
    // Six draws a launch from seed 2024, in this order: n (unused here), the
    // size factor (% 191 + 10), the pattern step (% 2 + 1 after the last
    // one), the horizontal gain (% 201), the vertical magnitude (% 81 + 10)
    // and its direction (odd: positive). Worked out from the generator's
    // values by hand.
    struct Step {
        int32_t factor, offset, gainX, gainY;
    };
    const Step steps[] = {
        {73, 10, 58, 89}, {185, 0, 174, -60}, {19, 20, 80, -36},
        {131, 0, 96, 70}, {180, 10, 53, 46},  {96, 20, 56, 52},
    };
    PseudoRandom twin{2024};
    for (const Step& step : steps) {
        const std::optional<LaunchPlan> plan = Plan(kLeftButton, kPress);
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->window.iSizeRate, step.factor);
        EXPECT_EQ(plan->window.iPtnOffset, step.offset);
        EXPECT_EQ(plan->window.iGainX, step.gainX);
        EXPECT_EQ(plan->window.iGainY, step.gainY);
        // Six draws per launch, checked after each plan, so no step may add or skip a draw.
        for (int i = 0; i < 6; ++i)
            twin.Next();
        EXPECT_EQ(random.State(), twin.State()) << "nothing else is drawn";
    }
}

// The release's iInitialPos 2 makes the press window report its centre (iReportCentre 1). The step
// count equals the one frame held, and the alpha comes from that frame.
TEST_F(LaunchTest, PlanFillsTheWindowFields)
{
    InstallSide(skins, kRightButton, MakeEffect(4, 2), MakeEffect());
    Record(kRightButton, kRelease).iInitialPos = 2;
    SkinEffect& press = Record(kRightButton, kPress);
    press.Frames[0].Alpha = 77;
    press.iChaseCursor = 1;
    const std::optional<LaunchPlan> plan = Plan(kRightButton, kPress);
    ASSERT_TRUE(plan.has_value());
    const BombWindowState& w = plan->window;
    EXPECT_EQ(w.pEffect, &press);
    EXPECT_EQ(w.iSide, kRightButton);
    EXPECT_EQ(w.iPhase, kPress);
    EXPECT_EQ(w.iStep, 0);
    EXPECT_EQ(w.iStepNum, 1);
    EXPECT_EQ(w.iReportCentre, 1) << "the release starts at the press window's centre";
    EXPECT_EQ(w.iAeroMode, 0);
    EXPECT_EQ(w.iChaseX, 500);
    EXPECT_EQ(w.iChaseY, 400);
    EXPECT_EQ(w.iGainX, 100);
    EXPECT_EQ(w.iGainY, 100);
    EXPECT_EQ(plan->alphaBlendValue, 77);
    EXPECT_EQ(plan->colour, KeyOf(w.iPtnOffset));
    EXPECT_TRUE(plan->chaseCursor);
}

TEST_F(LaunchTest, GlassModeNeedsCompositionAndTheAlphaImages)
{
    struct Case {
        const char* name;
        int32_t aero;
        int32_t composition;
        bool withAlphaImages;
        int32_t mode;
    };
    const std::vector<Case> cases = {
        {"Glass", 1, 1, true, 1},
        {"AnyNonZeroAero", 2, 1, true, 1},
        {"CompositionOff", 1, 0, true, 0},
        {"NoAero", 0, 1, true, 0},
        {"AlphaImagesMissing", 1, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallSide(skins, kLeftButton, MakeEffect(1, 1, {FrameStep{}}, 40, 30));
        SkinEffect& press = Record(kLeftButton, kPress);
        press.Frames[0].Alpha = 90;
        if (c.withAlphaImages)
            fixtures::AddAeroImages(press, 64, 48);
        // This overrides the iAero value set by AddAeroImages, so each case's own value decides.
        press.iAero = c.aero;
        context.iDwmComposition = c.composition;
        const std::optional<LaunchPlan> plan = Plan(kLeftButton, kPress);
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->window.iAeroMode, c.mode);
        // Glass mode sizes the window from the 64 × 48 alpha images and uses colour 0 and alpha
        // 255. Otherwise the 40 × 30 image, its key colour and the frame's alpha 90 are used.
        if (c.mode == 1) {
            EXPECT_EQ(plan->clientWidth, 64);
            EXPECT_EQ(plan->clientHeight, 48);
            EXPECT_EQ(plan->colour, 0u) << "black glass";
            EXPECT_EQ(plan->alphaBlendValue, 255) << "glass applies the alpha while drawing";
        } else {
            EXPECT_EQ(plan->clientWidth, 40);
            EXPECT_EQ(plan->clientHeight, 30);
            EXPECT_EQ(plan->colour, KeyOf(0));
            EXPECT_EQ(plan->alphaBlendValue, 90);
        }
    }
}

TEST_F(LaunchTest, StartPointOffsetAndPlacement)
{
    InstallSide(skins, kLeftButton, MakeEffect(1, 1, {FrameStep{}}, 41, 31),
                MakeEffect(1, 1, {FrameStep{}}, 41, 31));
    // Image size 200 doubles everything: 41 × 31 becomes 82 × 62, and the offset (10, -3) becomes
    // (20, -6), giving centre (520, 394) and half sizes 41 and 31.
    context.iImageSize = 200;
    SkinEffect& press = Record(kLeftButton, kPress);
    press.iAdjustX = 10;
    press.iAdjustY = -3;

    std::optional<LaunchPlan> pressPlan = Plan(kLeftButton, kPress);
    ASSERT_TRUE(pressPlan.has_value());
    EXPECT_EQ(pressPlan->centre, (ScreenPoint{520, 394})) << "the offset scales like the image";
    EXPECT_EQ(pressPlan->clientWidth, 82);
    EXPECT_EQ(pressPlan->topLeft, (ScreenPoint{520 - 41, 394 - 31}));
    RecordPressLaunch(state, kLeftButton, *pressPlan);
    EXPECT_EQ(state.ptDownCentre[kLeftButton], (ScreenPoint{520, 394}));

    // The release starts at the cursor, the press start, or the press
    // window's reported centre, with its own offset on top.
    SkinEffect& release = Record(kLeftButton, kRelease);
    release.iAdjustX = -1;
    context.cursor = {10, 20};
    // The release offset -1 also doubles to -2. From the cursor (10, 20) that gives (8, 20); from
    // the press centre (520, 394) it gives (518, 394) for both iInitialPos 1 and 2.
    const std::vector<std::pair<int32_t, ScreenPoint>> cases = {
        {0, {8, 20}}, {1, {518, 394}}, {2, {518, 394}}};
    for (const auto& [initialPos, centre] : cases) {
        release.iInitialPos = initialPos;
        const std::optional<LaunchPlan> plan = Plan(kLeftButton, kRelease);
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->centre, centre) << "InitialPos " << initialPos;
        EXPECT_EQ(plan->window.iChaseX, 10) << "the chase starts at the cursor";
    }
}

// Over ten clicks with random patterns and factors 10..200, the release must match the press's
// offset, rate and width, so RecordPressLaunch stores exactly what inheritance reads.
TEST_F(LaunchTest, PressBookkeepingIsWhatTheReleaseInherits)
{
    InstallSide(skins, kLeftButton, MakeEffect(30, 3), MakeEffect(30, 3));
    SkinEffect& press = Record(kLeftButton, kPress);
    press.iRangeSize[0] = 10;
    press.iRangeWidth[0] = 191;
    SkinEffect& release = Record(kLeftButton, kRelease);
    release.iInheritPattern = 1;
    release.iInheritSize = 1;
    release.iChangeSize = 1;
    for (int click = 0; click < 10; ++click) {
        const std::optional<LaunchPlan> down = Plan(kLeftButton, kPress);
        ASSERT_TRUE(down.has_value());
        RecordPressLaunch(state, kLeftButton, *down);
        const std::optional<LaunchPlan> up = Plan(kLeftButton, kRelease);
        ASSERT_TRUE(up.has_value());
        EXPECT_EQ(up->window.iPtnOffset, down->window.iPtnOffset);
        EXPECT_EQ(up->window.iSizeRate, down->window.iSizeRate);
        EXPECT_EQ(up->clientWidth, down->clientWidth);
    }
}

// A phase launches only if both records of its side exist and its own record is enabled, with
// frames and images. A disabled release does not stop the press.
TEST_F(LaunchTest, OnlyASideWithBothRecordsAndAnEnabledEffectLaunches)
{
    EXPECT_TRUE(IsLaunchable(skins.View(), kLeftButton, kPress));
    EXPECT_TRUE(IsLaunchable(skins.View(), kLeftButton, kRelease));

    Record(kLeftButton, kRelease).iEnable = 0;
    EXPECT_TRUE(IsLaunchable(skins.View(), kLeftButton, kPress));
    EXPECT_FALSE(IsLaunchable(skins.View(), kLeftButton, kRelease));

    skins.records[kLeftButton][kRelease].reset();
    EXPECT_FALSE(IsLaunchable(skins.View(), kLeftButton, kPress)) << "U must exist";
    skins.records[kRightButton][kPress].reset();
    EXPECT_FALSE(IsLaunchable(skins.View(), kRightButton, kRelease)) << "D must exist";

    // Records the loader would never leave: nothing to show.
    InstallSide(skins, kLeftButton, MakeEffect(1, 1, {}));
    EXPECT_FALSE(IsLaunchable(skins.View(), kLeftButton, kPress));
    InstallSide(skins, kLeftButton, MakeEffect(0));
    EXPECT_FALSE(IsLaunchable(skins.View(), kLeftButton, kPress));

    // The left press now has no images, so the plan is refused before any draw.
    const uint32_t before = random.State();
    EXPECT_EQ(Plan(kLeftButton, kPress), std::nullopt);
    EXPECT_EQ(random.State(), before) << "nothing drawn for an event that cannot launch";
}

// Every field here is one the loader would reject: extreme pattern count and loop index, a
// negative factor with width 0, swapped gain extremes, huge offset and scale, a frame count beyond
// the frames held, and a zero step time. The plan must still give a rate and interval of at least
// 1, offset 0 and one step.
TEST_F(LaunchTest, RecordsTheLoaderRejectsStillGiveASafePlan)
{
    InstallSide(skins, kLeftButton, MakeEffect(6, 3));
    SkinEffect& press = Record(kLeftButton, kPress);
    press.iPattern = kMax;
    press.iPtnSelectType = 1;
    press.iSeqPtnLoopIndex = kMin;
    press.iRangeRate[0] = 100;
    press.iRangeSize[0] = -50;
    press.iRangeWidth[0] = 0;
    press.iXGain = 1;
    press.iXGainVal = kMin;
    press.iXGainMin = kMax;
    press.iAdjustX = kMax;
    press.iImageScale = kMax;
    press.iFrameNum = 99;  // more than the one step it holds
    press.iChangeSpeed = 1;
    press.Frames[0].Time = 0;
    context.iImageSize = kMax;
    for (int i = 0; i < 20; ++i) {
        const std::optional<LaunchPlan> plan = Plan(kLeftButton, kPress);
        ASSERT_TRUE(plan.has_value());
        EXPECT_GE(plan->window.iSizeRate, 1);
        EXPECT_EQ(plan->window.iPtnOffset, 0);
        EXPECT_EQ(plan->window.iStepNum, 1);
        EXPECT_GE(plan->interval, 1);
    }

    // A pattern count that does not divide the images never leaves a
    // pattern short of images.
    InstallSide(skins, kLeftButton, MakeEffect(7, 3));
    for (int i = 0; i < 30; ++i) {
        const int32_t offset = Plan(kLeftButton, kPress)->window.iPtnOffset;
        // 7 images in 3 patterns give groups of 7 / 3 = 2, so every chosen pattern must have its
        // two images within the seven.
        EXPECT_LE(offset + 7 / 3, 7);
    }
}

// EffectWindowBound is the larger side of the virtual screen. When neither side is positive,
// kDefaultWindowBound is used.
TEST(WindowBoundTest, TheVirtualScreensLargerSideOrTheDefault)
{
    struct Case {
        int32_t width;
        int32_t height;
        int32_t bound;
    };
    const Case cases[] = {
        {1024, 768, 1024},  {768, 1024, 1024},           {3840, 1080, 3840},
        {1920, 2160, 2160}, {0, 0, kDefaultWindowBound}, {-5, 0, kDefaultWindowBound},
        {0, 600, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(EffectWindowBound(c.width, c.height), c.bound);
    }
}

// FitWithinBound shrinks both sides by the ratio that brings the larger side to the bound,
// truncating: 1025 × 10 becomes 1024 × 10 × 1024 / 1025, that is 1024 × 9. A negative side becomes
// 0, and a positive side stays at least 1.
TEST(WindowBoundTest, LargerSizesShrinkKeepingTheirShape)
{
    struct Case {
        WindowSize size;
        int32_t bound;
        WindowSize fitted;
    };
    const Case cases[] = {
        {{40, 30}, 1024, {40, 30}},          {{1024, 1024}, 1024, {1024, 1024}},
        {{1025, 10}, 1024, {1024, 9}},       {{20000, 20000}, 1024, {1024, 1024}},
        {{40000, 30000}, 1024, {1024, 768}}, {{30000, 40000}, 1000, {750, 1000}},
        {{kMax, 1}, 1024, {1024, 1}},  // never below a pixel
        {{kMax, kMax}, 4096, {4096, 4096}},  {{0, 5000}, 1024, {0, 1024}},
        {{-10, 50}, 1024, {0, 50}},          {{50, 50}, 0, {1, 1}},  // a bound below 1 counts as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.size.width << "x" << c.size.height << " within " << c.bound);
        const WindowSize fitted = FitWithinBound(c.size, c.bound);
        EXPECT_EQ(fitted.width, c.fitted.width);
        EXPECT_EQ(fitted.height, c.fitted.height);
    }
}

TEST_F(LaunchTest, SkinValuesThatMultiplyNeverMakeAWindowBeyondTheBound)
{
    // 40 x 30 images at ImageScale 1000, the largest image size and a size
    // range down to 10 %: 40 * 1000 * 1000 / 10 / 100 = 40000 pixels wide.
    InstallSide(skins, kLeftButton, MakeEffect(1, 1, {FrameStep{}}, 40, 30),
                MakeEffect(1, 1, {FrameStep{}}, 40, 30));
    SkinEffect& press = Record(kLeftButton, kPress);
    press.iImageScale = 1000;
    press.iRangeSize[0] = 10;
    press.iRangeWidth[0] = 1;
    context.iImageSize = 1000;
    // A 1024 × 768 screen gives bound 1024, so the 40000 × 30000 window fits to 1024 × 768,
    // keeping its 4:3 shape.
    context.windowBound = EffectWindowBound(1024, 768);
    const std::optional<LaunchPlan> plan = Plan(kLeftButton, kPress);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->window.iSizeRate, 10);
    EXPECT_EQ(plan->clientWidth, 1024);
    EXPECT_EQ(plan->clientHeight, 768);
    // Still centred on the cursor.
    EXPECT_EQ(plan->topLeft, (ScreenPoint{500 - 512, 400 - 384}));

    // Within the bound nothing changes: ImageScale 1000 at 100 %.
    press.iRangeSize[0] = 100;
    context.iImageSize = 100;
    const std::optional<LaunchPlan> within = Plan(kLeftButton, kPress);
    ASSERT_TRUE(within.has_value());
    // 40 × 1000 × 100 / 100 / 100 = 400 and 30 gives 300, both within the bound, so they are left
    // as they are.
    EXPECT_EQ(within->clientWidth, 400);
    EXPECT_EQ(within->clientHeight, 300);
}

// The first title is excluded when its class contains the listed name. The second title needs its
// class to match exactly, since a trailing space fails. The toolkit class gdkWindowToplevel is
// excluded whatever the title, but only on an exact match; titles are case-sensitive.
TEST(IsExcludedForegroundTest, NamedGameWindowsAndGtkTopLevels)
{
    struct Case {
        const char* title;
        const char* className;
        bool excluded;
    };
    const std::vector<Case> cases = {
        {"Diablo II", "Diablo II", true},
        {"Diablo II", "xDiablo IIx", true},  // the class only has to contain it
        {"Diablo II", "Diablo", false},
        {"diablo ii", "Diablo II", false},  // case matters
        {"Diablo III", "D3 Main Window Class", true},
        {"Diablo III", "D3 Main Window Class ", false},
        {"Diablo III", "Diablo II", false},
        {"", "gdkWindowToplevel", true},
        {"Editor", "gdkWindowToplevelX", false},
        {"", "", false},
        {"Notepad", "Notepad", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsExcludedForeground(c.title, c.className), c.excluded)
            << '"' << c.title << "\" / \"" << c.className << '"';
}

// PlanReleaseHandling acts only on a release and only when the side's press record exists and is
// enabled. The press window is hidden for end action 1 with iHideWhenUp, or for end action 2
// regardless of the flag, and the press sound stops in the cases that set iStopWhenUp.
TEST_F(LaunchTest, ReleaseHandlingEndsAHeldOrLoopingPressEffect)
{
    struct Case {
        const char* name;
        int32_t enable, endAction, hideWhenUp, loop, stopWhenUp;
        bool hide, stop;
    };
    const std::vector<Case> cases = {
        {"Plain", 1, 0, 0, 0, 0, false, false},
        {"Hold", 1, 1, 1, 0, 0, true, false},
        {"HoldWithoutHideFlag", 1, 1, 0, 0, 0, false, false},
        {"Loop", 1, 2, 1, 0, 0, true, false},
        {"LoopWithoutHideFlag", 1, 2, 0, 0, 0, true, false},
        {"LoopingSound", 1, 0, 0, 1, 1, false, true},
        {"StopWhenUp", 1, 0, 0, 0, 1, false, true},
        {"DisabledPress", 0, 2, 1, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same press record serves every case, and each case sets all five fields, so no value
        // carries over from the case before.
        SkinEffect& press = Record(kLeftButton, kPress);
        press.iEnable = c.enable;
        press.iEndAction = c.endAction;
        press.iHideWhenUp = c.hideWhenUp;
        press.iLoop = c.loop;
        press.iStopWhenUp = c.stopWhenUp;
        const ReleaseHandling release = PlanReleaseHandling(skins.View(), kLeftButton, kRelease);
        EXPECT_EQ(release.hidePressWindow, c.hide);
        EXPECT_EQ(release.stopPressSound, c.stop);
        const ReleaseHandling press0 = PlanReleaseHandling(skins.View(), kLeftButton, kPress);
        EXPECT_FALSE(press0.hidePressWindow || press0.stopPressSound) << "only on a release";
    }
    // With the press record gone, a release has nothing to hide or stop.
    skins.records[kLeftButton][kPress].reset();
    const ReleaseHandling none = PlanReleaseHandling(skins.View(), kLeftButton, kRelease);
    EXPECT_FALSE(none.hidePressWindow || none.stopPressSound);
}

}  // namespace
