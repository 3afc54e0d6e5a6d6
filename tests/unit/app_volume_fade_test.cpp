#include "app/VolumeFade.h"

#include "app/SettingRanges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The volumes a fade applies, one per step, as the main window applies them.
std::vector<int32_t> Fade(int32_t from, int32_t to, bool fast)
{
    std::vector<int32_t> applied;
    int32_t volume = from;
    while (volume != to) {
        volume = VolumeFade::NextVolume(volume, to, fast);
        applied.push_back(volume);
        if (applied.size() > 100000)
            break;  // a broken step rule must fail the test, not hang it
    }
    return applied;
}

struct FadeCase {
    int32_t from;
    int32_t to;
    bool fast;
    size_t steps;
};

TEST(VolumeFade, StepCountsOfTheMenuVolumes)
{
    const FadeCase cases[] = {
        {0, -10000, true, 100},                            // fade out before stopping effects
        {-10000, -3000, true, 35},                         // and back to the 20% item
        {-10000, 0, true, 50},     {0, -3000, false, 60},  // menu: 100% to 20%
        {-3000, 0, false, 30},                             // menu: 20% to 100%
        {-400, -1200, false, 16},  {-2000, -400, false, 16},
    };
    for (const auto& c : cases) {
        const auto applied = Fade(c.from, c.to, c.fast);
        EXPECT_EQ(applied.size(), c.steps)
            << c.from << " -> " << c.to << (c.fast ? " fast" : " slow");
        ASSERT_FALSE(applied.empty());
        EXPECT_EQ(applied.back(), c.to);
    }
}

TEST(VolumeFade, EveryStepHasTheFullSizeButTheLast)
{
    using Volumes = std::vector<int32_t>;
    EXPECT_EQ(Fade(0, -320, false), (Volumes{-50, -100, -150, -200, -250, -300, -320}));
    EXPECT_EQ(Fade(-420, 0, false), (Volumes{-320, -220, -120, -20, 0}));
    EXPECT_EQ(Fade(0, -250, true), (Volumes{-100, -200, -250}));
    EXPECT_EQ(Fade(-1000, -150, true), (Volumes{-800, -600, -400, -200, -150}));
}

TEST(VolumeFade, VolumesOffTheStepGridStillEndExactlyAtTheTarget)
{
    const FadeCase cases[] = {
        {-3050, -10000, true, 70},  // 69 full steps, then the 50 that is left
        {-10000, -3050, true, 35},  // 34 full steps, then 150
        {-3050, 0, false, 31},     {-3050, -3000, false, 1},
        {-500, -3000, false, 50},  {-9999, -10000, true, 1},  // values the menu never writes
    };
    for (const auto& c : cases) {
        const auto applied = Fade(c.from, c.to, c.fast);
        EXPECT_EQ(applied.size(), c.steps) << c.from << " -> " << c.to;
        ASSERT_FALSE(applied.empty());
        EXPECT_EQ(applied.back(), c.to);
        for (size_t i = 1; i < applied.size(); ++i) {
            // Monotonic: never passes the target and never turns back.
            EXPECT_EQ(applied[i] < applied[i - 1], c.to < c.from);
        }
    }
}

TEST(VolumeFade, NoStepWhenAlreadyAtTheTarget)
{
    EXPECT_EQ(VolumeFade::NextVolume(-3000, -3000, true), -3000);
    EXPECT_TRUE(Fade(-1200, -1200, false).empty());
}

// The main window's fade: both ends brought into the range first, then
// stepped until the volume is the target.
std::vector<int32_t> WindowFade(int32_t from, int32_t to, bool fast)
{
    return Fade(SettingRanges::ClampVolume(from), SettingRanges::ClampVolume(to), fast);
}

TEST(VolumeFade, AnyVolumeAndTargetEndWithinTheBoundWithoutOverflow)
{
    constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
    const int32_t values[] = {kLeast, kLeast + 1, -2000000000, -10001,     -10000,    -3000,
                              -1,     0,          1,           2000000000, kMost - 1, kMost};
    for (const int32_t from : values) {
        for (const int32_t to : values) {
            for (const bool fast : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << from << " -> " << to << (fast ? " fast" : " slow"));
                // One step straight from the raw values (as an unclamped
                // caller would) stays in the range and moves towards it.
                const int32_t step = VolumeFade::NextVolume(from, to, fast);
                EXPECT_GE(step, SettingRanges::kVolumeSilent);
                EXPECT_LE(step, SettingRanges::kVolumeFull);

                const std::vector<int32_t> applied = WindowFade(from, to, fast);
                EXPECT_LE(applied.size(), static_cast<size_t>(VolumeFade::kMaxSteps));
                if (!applied.empty()) {
                    EXPECT_EQ(applied.back(), SettingRanges::ClampVolume(to));
                }
            }
        }
    }
}

TEST(SettingRanges, ValuesOutsideTheRangeGoToTheNearerEndAndInsideStayAsRead)
{
    struct Case {
        int32_t read;
        int32_t volume;
        int32_t imageSize;
    };
    constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
    const Case cases[] = {
        {kLeast, -10000, 1},
        {-2000000000, -10000, 1},
        {-10001, -10000, 1},
        {-10000, -10000, 1},
        {-3000, -3000, 1},
        {-500, -500, 1},
        {-1, -1, 1},
        {0, 0, 1},
        {1, 0, 1},
        {16, 0, 16},
        {20, 0, 20},
        {200, 0, 200},
        {999, 0, 999},
        {1000, 0, 1000},
        {1001, 0, 1000},
        {100000, 0, 1000},
        {2000000000, 0, 1000},
        {kMost, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        EXPECT_EQ(SettingRanges::ClampVolume(c.read), c.volume);
        EXPECT_EQ(SettingRanges::ClampImageSize(c.read), c.imageSize);
    }
}

TEST(VolumeFade, HowLongTheMenuFadesPause)
{
    // The fade out before effects stop: 100 steps, half a second in all.
    EXPECT_EQ(Fade(0, -10000, true).size() * VolumeFade::StepDelayMs(true), 500u);
    // The volume menu from 100% to 20%: 60 steps, 0.6 s.
    EXPECT_EQ(Fade(0, -3000, false).size() * VolumeFade::StepDelayMs(false), 600u);
}

}  // namespace
