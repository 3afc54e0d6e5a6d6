/*
 * Checks the effect engine's pure helpers against tables of inputs and expected results: how a
 * window's script advances and ends, how long a step lasts, and how a move is scaled, truncated,
 * clamped to the int32_t range and wrapped within a monitor. It also covers the cursor chase, the
 * centre, the image index and the glass colour matrix. Playing pairs an effect with a window that
 * points at it, and most tests call AdvanceStep and then CurrentStep, in the order a tick does.
 */
#include "effect/EffectEngine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

// These are the ends of the int32_t range, used to probe results that would overflow; the tests
// expect such results to saturate or be rejected.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

FrameStep Step(int32_t moveX = 0, int32_t moveY = 0)
{
    FrameStep step;
    step.MoveX = moveX;
    step.MoveY = moveY;
    return step;
}

// A window playing an effect of `steps` steps, as the launcher leaves it.
struct Playing {
    // The frame count, the frames held and the window's step count all equal steps, which must not
    // be negative because it becomes a vector size. The window points at this object's own effect,
    // so a copied Playing would still point at the original's effect.
    explicit Playing(int32_t steps, SkinPhase phase = kPress)
    {
        effect.iEnable = 1;
        effect.iFrameNum = steps;
        effect.Frames.assign(static_cast<size_t>(steps), Step());
        window.pEffect = &effect;
        window.iStepNum = steps;
        window.iPhase = phase;
    }

    SkinEffect effect;
    BombWindowState window;
};

struct AdvanceCase {
    const char* name;
    int32_t steps;
    SkinPhase phase;
    int32_t endAction;
    int32_t loopIndex;
    int32_t step;      // before the tick
    int32_t expected;  // iStep after it
    bool finished;
};

class AdvanceStepTest : public ::testing::TestWithParam<AdvanceCase> {};

// Each row runs one tick from its step and checks three things: the finished flag, the new step
// while the effect still plays, and that CurrentStep is null exactly when the tick finished the
// effect.
TEST_P(AdvanceStepTest, NextStepAndEndAction)
{
    const AdvanceCase& c = GetParam();
    Playing playing(c.steps, c.phase);
    playing.effect.iEndAction = c.endAction;
    playing.effect.iLoopIndex = c.loopIndex;
    playing.window.iStep = c.step;
    EXPECT_EQ(AdvanceStep(playing.window), c.finished);
    if (!c.finished) {
        EXPECT_EQ(playing.window.iStep, c.expected);
    }
    EXPECT_EQ(CurrentStep(playing.window) != nullptr, !c.finished);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Engine, AdvanceStepTest,
    ::testing::Values(
        AdvanceCase{"MiddleStep", 3, kPress, 0, 0, 0, 1, false},
        AdvanceCase{"LastStepEnds", 3, kPress, 0, 0, 2, 3, true},
        AdvanceCase{"OneStepReleaseEndsAtFirstTick", 1, kRelease, 0, 0, 0, 1, true},
        AdvanceCase{"OneStepHoldKeepsStepZero", 1, kPress, kEndActionHold, 0, 0, 0, false},
        AdvanceCase{"OneStepLoopToZero", 1, kPress, kEndActionLoop, 0, 0, 0, false},
        AdvanceCase{"HoldKeepsTheLastStep", 4, kPress, kEndActionHold, 0, 3, 3, false},
        AdvanceCase{"LoopGoesOnFromTheLoopIndex", 4, kPress, kEndActionLoop, 1, 3, 1, false},
        AdvanceCase{"LoopToTheLastStepIsAHold", 4, kPress, kEndActionLoop, 3, 3, 3, false},
        AdvanceCase{"LoopIndexPastTheScriptIsClamped", 4, kPress, kEndActionLoop, 99, 3, 3,
                    false},
        AdvanceCase{"NegativeLoopIndexIsClamped", 4, kPress, kEndActionLoop, -5, 3, 0, false},
        AdvanceCase{"OtherEndActionsEnd", 2, kPress, 3, 0, 1, 2, true},
        AdvanceCase{"NegativeEndActionEnds", 2, kPress, -1, 0, 1, 2, true},
        AdvanceCase{"ReleaseIgnoresHold", 2, kRelease, kEndActionHold, 0, 1, 2, true},
        AdvanceCase{"ReleaseIgnoresLoop", 2, kRelease, kEndActionLoop, 0, 1, 2, true},
        AdvanceCase{"StepBeyondTheScriptEnds", 2, kRelease, 0, 0, 50, 3, true}),
    [](const ::testing::TestParamInfo<AdvanceCase>& testCase) { return testCase.param.name; });
// clang-format on

TEST(AdvanceStepTest, NeverStepsPastTheFramesItHolds)
{
    // The window asks for 10 steps but the effect holds only 2 frames. With a hold, five ticks
    // keep stopping at index 1, the last frame, so CurrentStep never reads past Frames.
    Playing playing(2);
    playing.window.iStepNum = 10;  // more than the effect holds
    playing.effect.iEndAction = kEndActionHold;
    for (int tick = 0; tick < 5; ++tick) {
        EXPECT_FALSE(AdvanceStep(playing.window));
        ASSERT_NE(CurrentStep(playing.window), nullptr);
    }
    EXPECT_EQ(playing.window.iStep, 1);

    // A default window has no effect, so it counts as finished at once and has no current step.
    BombWindowState empty;
    EXPECT_TRUE(AdvanceStep(empty)) << "no effect: finished";
    EXPECT_EQ(CurrentStep(empty), nullptr);
}

// Only the first row keeps its window: it has an effect, is not finished, is not asked to stop and
// is visible. Dropping any one of these ends the window.
TEST(ShouldEndWindowTest, AnyReasonEndsTheWindow)
{
    Playing playing(1);
    BombWindowState noEffect;
    struct Case {
        const BombWindowState* window;
        bool finished, stop, visible, ends;
    };
    const std::vector<Case> cases = {
        {&playing.window, false, false, true, false}, {&noEffect, false, false, true, true},
        {&playing.window, true, false, true, true},   {&playing.window, false, true, true, true},
        {&playing.window, false, false, false, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(ShouldEndWindow(*c.window, c.finished, c.stop, c.visible), c.ends) << i;
    }
}

// With one step and a loop to index 0, every tick returns to step 0, so its move of (5, -2) at
// 100% gain is added three times: 100 + 3 x 5 = 115 and 100 + 3 x -2 = 94.
TEST(EngineTicksTest, LoopToStepZeroReappliesItsMoveEveryTick)
{
    Playing playing(1);
    playing.effect.Frames[0] = Step(5, -2);
    playing.effect.iEndAction = kEndActionLoop;
    playing.window.iGainX = 100;
    playing.window.iGainY = 100;
    int32_t left = 100;
    int32_t top = 100;
    for (int tick = 0; tick < 3; ++tick) {
        ASSERT_FALSE(AdvanceStep(playing.window));
        const FrameStep* step = CurrentStep(playing.window);
        ASSERT_NE(step, nullptr);
        // The arguments are the position, the step's move, the gain in percent, the client size
        // along the axis, the low and high edges of the wrap area, and whether to wrap.
        left = MoveAlongAxis(left, step->MoveX, playing.window.iGainX, 40, 0, 1024, false).position;
        top = MoveAlongAxis(top, step->MoveY, playing.window.iGainY, 30, 0, 768, false).position;
    }
    EXPECT_EQ(left, 115);
    EXPECT_EQ(top, 94);
}

// With iChangeSpeed set, the time becomes time x 100 / sizeRate, truncated: 40 at 50 is 80, and 33
// at 200 is 16. A result of 0 is raised to 1, a sizeRate of 0 keeps the time, and kMax at 10
// saturates.
TEST(StepIntervalTest, TimeScalesWithTheFactorOnlyWhenTheEffectChangesSpeed)
{
    struct Case {
        int32_t changeSpeed, time, sizeRate, expected;
    };
    const std::vector<Case>
        cases =
            {
                {1, 40, 100, 40},    {1, 40, 50, 80},  {1, 40, 200, 20}, {1, 2, 200, 1},
                {1, 2, 10, 20},      {1, 33, 200, 16}, {0, 40, 200, 40}, {0, 40, 50, 40},
                {1, 2, 201, 1},  // would be 0: a timer needs at least 1 ms
                {1, 40, 0, 40},  // no factor to divide by
                {1, kMax, 10, kMax},
            };
    for (const Case& c : cases) {
        SkinEffect effect;
        effect.iChangeSpeed = c.changeSpeed;
        FrameStep step;
        step.Time = c.time;
        EXPECT_EQ(StepInterval(effect, step, c.sizeRate), c.expected)
            << c.changeSpeed << " " << c.time << " / " << c.sizeRate;
    }
}

// A move adds move x gain / 100, truncated toward zero: 3 at 50% is 1.5, so 1, and 3 at 150% is
// 4.5, so 4. A negative gain reverses the move, and sums beyond int32_t, kMax x kMax included,
// stop at kMax or kMin.
TEST(MoveAlongAxisTest, MovesTruncateTowardZero)
{
    struct Case {
        int32_t position, move, gain, expected;
    };
    const std::vector<Case> cases = {
        {0, 3, 50, 1},         {0, -3, 50, -1},        {10, 7, 100, 17},      {10, 7, -100, 3},
        {0, 1, 150, 1},        {0, 3, 150, 4},         {0, -3, 150, -4},      {0, 5, 0, 0},
        {kMax, 10, 100, kMax}, {kMin, -10, 100, kMin}, {0, kMax, kMax, kMax},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MoveAlongAxis(c.position, c.move, c.gain, 10, 0, 1024, false).position,
                  c.expected)
            << c.position << " + " << c.move << " x " << c.gain << "%";
    }
}

// The margin is 20 pixels past an edge. Moving right, 1044 is exactly 1024 + 20 and stays, while
// 1045 wraps to 0 - 100, which puts the window's right edge on the screen's left edge. Moving
// left, -120 stays and -121 wraps to 1024.
TEST(MoveAlongAxisTest, WrapsOnlyWhenMoreThanTheMarginOffScreen)
{
    // Client 100 wide on a 1024-pixel screen.
    struct Case {
        int32_t position, move;
        bool wrap;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {1040, 4, true, 1044},  // exactly width + 20: stays
        {1040, 5, true, -100},  // past it: right edge on the left screen edge
        {1040, 5, false, 1045},  {-115, -5, true, -120},  // exactly -client - 20: stays
        {-115, -6, true, 1024},                           // past it: at the right screen edge
        {-115, -6, false, -121},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MoveAlongAxis(c.position, c.move, 100, 100, 0, 1024, c.wrap).position, c.expected)
            << c.position << " + " << c.move << (c.wrap ? " wrapping" : "");
    }
}

// The centre uses the moved but unwrapped position: 1045 plus 101 / 2 = 50, even though the
// position itself wraps to -101. In the second call, -3 at 50% is -1, so the centre is 9 + 31 / 2
// = 24.
TEST(MoveAlongAxisTest, CentreIsTakenBeforeTheWrap)
{
    const AxisMove wrapped = MoveAlongAxis(1040, 5, 100, 101, 0, 1024, true);
    EXPECT_EQ(wrapped.position, -101);
    EXPECT_EQ(wrapped.centre, 1045 + 50);
    EXPECT_EQ(MoveAlongAxis(10, -3, 50, 31, 0, 768, true).centre, 9 + 15);
}

// Monitor layouts of the virtual screen: the primary at the origin, others
// left of or above it (negative coordinates), of mixed sizes.
struct MonitorWrapCase {
    const char* layout;
    ScreenRect monitor;  // where the window started
    int32_t position;    // its Left (or Top) before the step
    int32_t move;
    bool horizontal;
    int32_t expected;
};

class MonitorWrapTest : public ::testing::TestWithParam<MonitorWrapCase> {};

// Horizontal rows use the monitor's left and right edges with a client width of 100; vertical rows
// use its top and bottom with a height of 80. Off the high edge, a window reappears at the low
// edge minus the client size; off the low edge, it reappears at the high edge.
TEST_P(MonitorWrapTest, WrapsWithinTheMonitorItStartedOn)
{
    // A client 100 x 80: wraps once more than 20 pixels beyond an edge.
    const MonitorWrapCase& c = GetParam();
    const AxisMove move =
        c.horizontal
            ? MoveAlongAxis(c.position, c.move, 100, 100, c.monitor.left, c.monitor.right, true)
            : MoveAlongAxis(c.position, c.move, 100, 80, c.monitor.top, c.monitor.bottom, true);
    EXPECT_EQ(move.position, c.expected);
    EXPECT_EQ(move.centre, c.position + c.move + (c.horizontal ? 50 : 40)) << "before the wrap";
}

// Rectangles are given as left, top, right, bottom. On the left monitor, 15 + 6 = 21 is more than
// 20 past its right edge at 0, so the window wraps to -1280 - 100 = -1380 on that monitor, not
// onto the primary; 15 + 5 = 20 stays.
constexpr ScreenRect kPrimary{0, 0, 1920, 1080};
constexpr ScreenRect kLeftSmaller{-1280, 200, 0, 1224};     // 1280 x 1024, left of the primary
constexpr ScreenRect kAboveLarger{-320, -1440, 2240, 0};    // 2560 x 1440, above it
constexpr ScreenRect kRightTaller{1920, -500, 3000, 1420};  // 1080 x 1920 portrait, right

INSTANTIATE_TEST_SUITE_P(
    Layouts, MonitorWrapTest,
    ::testing::Values(
        // A single monitor at the origin: what a wrap always did.
        MonitorWrapCase{"primary, off the right", kPrimary, 1935, 6, true, -100},
        MonitorWrapCase{"primary, off the left", kPrimary, -115, -6, true, 1920},
        MonitorWrapCase{"primary, just inside the margin", kPrimary, 1935, 5, true, 1940},
        // Left of the primary: off its right edge is onto the primary, and
        // it must come back at its own left edge, not the primary's.
        MonitorWrapCase{"left, off its right", kLeftSmaller, 15, 6, true, -1380},
        MonitorWrapCase{"left, onto the margin", kLeftSmaller, 15, 5, true, 20},
        MonitorWrapCase{"left, off its left", kLeftSmaller, -1395, -6, true, 0},
        MonitorWrapCase{"left, off its bottom", kLeftSmaller, 1240, 5, false, 200 - 80},
        MonitorWrapCase{"left, off its top", kLeftSmaller, 105, -6, false, 1224},
        MonitorWrapCase{"left, below the primary's bottom stays", kLeftSmaller, 1100, 100, false,
                        1200},
        // Above the primary: negative tops, a wider span than the primary.
        MonitorWrapCase{"above, off its bottom", kAboveLarger, 15, 6, false, -1440 - 80},
        MonitorWrapCase{"above, off its top", kAboveLarger, -1535, -6, false, 0},
        MonitorWrapCase{"above, past the primary's right stays", kAboveLarger, 2000, 200, true,
                        2200},
        MonitorWrapCase{"above, off its right", kAboveLarger, 2255, 6, true, -320 - 100},
        MonitorWrapCase{"above, off its left", kAboveLarger, -435, -6, true, 2240},
        // Right of the primary, taller and starting above it.
        MonitorWrapCase{"right, off its left onto the primary", kRightTaller, 1805, -6, true, 3000},
        MonitorWrapCase{"right, off its bottom", kRightTaller, 1435, 6, false, -500 - 80},
        MonitorWrapCase{"right, off its top", kRightTaller, -595, -6, false, 1420}),
    [](const ::testing::TestParamInfo<MonitorWrapCase>& param) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes an underscore, as in primary__off_the_right.
        std::string name = param.param.layout;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// WrapArea returns the window's rcWrapArea, except that a default window and one whose rectangle
// has zero width both fall back to the primary screen, which spans from the origin to the given
// width and height.
TEST(WrapAreaTest, TheStartMonitorElseThePrimaryScreen)
{
    BombWindowState window;
    EXPECT_EQ(WrapArea(window, 1024, 768), (ScreenRect{0, 0, 1024, 768}))
        << "a window without a monitor wraps on the primary screen";
    window.rcWrapArea = kLeftSmaller;
    EXPECT_EQ(WrapArea(window, 1024, 768), kLeftSmaller);
    window.rcWrapArea = ScreenRect{-100, 0, -100, 768};
    EXPECT_EQ(WrapArea(window, 1024, 768), (ScreenRect{0, 0, 1024, 768})) << "an empty rectangle";
}

// Only a press window whose iReportCentre is exactly 1 reports its centre; a value of 2 does not
// count.
TEST(ReportsCentreTest, OnlyPressWindowsAskedToReport)
{
    BombWindowState window;
    const std::vector<std::tuple<int32_t, int32_t, bool>> cases = {
        {kPress, 1, true}, {kPress, 0, false}, {kRelease, 1, false}, {kPress, 2, false}};
    for (const auto& [phase, report, expected] : cases) {
        window.iPhase = phase;
        window.iReportCentre = report;
        EXPECT_EQ(ReportsCentre(window), expected) << phase << " " << report;
    }
}

// The window shifts by the cursor's movement since the stored point, here (60 - 50, 45 - 50) =
// (+10, -5), and the new point is stored, so a second call with the same cursor moves nothing.
TEST(ChaseCursorTest, FollowsTheCursorMovementSinceTheLastTick)
{
    BombWindowState window;
    window.iChaseX = 50;
    window.iChaseY = 50;
    EXPECT_EQ(ChaseCursor(window, {100, 100}, {60, 45}), (ScreenPoint{110, 95}));
    EXPECT_EQ(window.iChaseX, 60);
    EXPECT_EQ(window.iChaseY, 45);
    EXPECT_EQ(ChaseCursor(window, {110, 95}, {60, 45}), (ScreenPoint{110, 95}))
        << "a still cursor leaves the window where its script put it";
}

// The centre is the corner plus half of each size, truncated: 41 / 2 = 20 gives 120, and 30 / 2 =
// 15 gives 215. Near kMax the sum saturates.
TEST(WindowCentreTest, HalfTheClientFromTheCornerWithoutOverflow)
{
    EXPECT_EQ(WindowCentre({100, 200}, 41, 30), (ScreenPoint{120, 215}));
    EXPECT_EQ(WindowCentre({-50, -10}, 40, 20), (ScreenPoint{-30, 0}));
    EXPECT_EQ(WindowCentre({kMax - 5, kMax}, 40, 40), (ScreenPoint{kMax, kMax}));
}

// The first two arguments add up to the index, which must be at least 0 and below the count: 9 +
// 20 = 29 fits 30 images, but 10 + 20 = 30 does not. An empty list and an overflowing sum give no
// index.
TEST(FrameImageIndexTest, NeverPastTheImages)
{
    EXPECT_EQ(FrameImageIndex(2, 10, 30), 12u);
    EXPECT_EQ(FrameImageIndex(0, 0, 1), 0u);
    EXPECT_EQ(FrameImageIndex(9, 20, 30), 29u);
    EXPECT_EQ(FrameImageIndex(10, 20, 30), std::nullopt);
    EXPECT_EQ(FrameImageIndex(-1, 0, 30), std::nullopt);
    EXPECT_EQ(FrameImageIndex(0, 0, 0), std::nullopt);
    EXPECT_EQ(FrameImageIndex(kMax, kMax, 30), std::nullopt);
}

// The matrix is the 5 x 5 identity except entry [3][3], which holds alpha / 255. The exact float
// comparison expects that value computed as alpha x (1 / 255).
TEST(GlassColourMatrixTest, IdentityWithTheStepAlphaOnTheAlphaChannel)
{
    for (const int32_t alpha : {0, 128, 255}) {
        const ColourMatrix matrix = GlassColourMatrix(alpha);
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 5; ++column) {
                const float expected = row == 3 && column == 3
                                           ? static_cast<float>(alpha) * (1.0f / 255.0f)
                                           : (row == column ? 1.0f : 0.0f);
                EXPECT_EQ(matrix.m[row][column], expected) << row << "," << column;
            }
        }
    }
    EXPECT_EQ(GlassAlphaScale(255), 1.0f) << "full opacity draws the image unchanged";
    EXPECT_EQ(GlassAlphaScale(0), 0.0f);
    EXPECT_NEAR(GlassAlphaScale(128), 0.502f, 0.001f);
}

// Only identical widths and heights copy unscaled; a swapped 30 x 40 matches neither dimension.
TEST(IsUnscaledCopyTest, OnlyAnExactFitIsCopiedAsIs)
{
    EXPECT_TRUE(IsUnscaledCopy(40, 30, 40, 30));
    EXPECT_FALSE(IsUnscaledCopy(40, 30, 80, 60));
    EXPECT_FALSE(IsUnscaledCopy(40, 30, 40, 31));
    EXPECT_FALSE(IsUnscaledCopy(40, 30, 30, 40));
}

}  // namespace
