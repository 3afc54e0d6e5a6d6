#include "app/VolumeFade.h"

#include <gtest/gtest.h>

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
        {-500, -3000, false, 50},  {7, -10000, true, 101},  // values outside the menu's range too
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

TEST(VolumeFade, HowLongTheMenuFadesPause)
{
    // The fade out before effects stop: 100 steps, half a second in all.
    EXPECT_EQ(Fade(0, -10000, true).size() * VolumeFade::StepDelayMs(true), 500u);
    // The volume menu from 100% to 20%: 60 steps, 0.6 s.
    EXPECT_EQ(Fade(0, -3000, false).size() * VolumeFade::StepDelayMs(false), 600u);
}

}  // namespace
