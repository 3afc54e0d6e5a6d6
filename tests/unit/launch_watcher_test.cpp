/*
 * Checks how WatchButton and WatchMouseButtons turn each tick's up or down reading of the two
 * mouse buttons into press and release phases. The watcher keeps its memory between ticks in a
 * ClickState, and the fixture carries that state, the skins and one seeded PseudoRandom from tick
 * to tick. The tests cover first sightings and edge detection, and the order of the two sides
 * within one tick. They also cover the restart of sequence counters by share type and by clear
 * timer, including across the tick-count wrap, the shared release tick, and the probability gate
 * with its skipped-press flag.
 */
#include "launch/MouseWatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "launch_fixtures.h"

namespace {

using fixtures::MakeEffect;

// Names for the isDown argument, so that tick tables read as button positions.
constexpr bool kDown = true;
constexpr bool kUp = false;

// One side of one button, ticked as the timer would tick it.
class WatcherTest : public ::testing::Test {
protected:
    // Both sides start with a press record built from MakeEffect's defaults, and later tests rely
    // on those defaults, such as iProbability being kAlwaysProbability. A test that needs a side
    // without a skin resets its record.
    void SetUp() override
    {
        skins.records[kLeftButton][kPress] = MakeEffect();
        skins.records[kRightButton][kPress] = MakeEffect();
    }

    // These return references into skins, so a field changed through them is seen by the next Tick
    // through skins.View().
    SkinEffect& LeftPress() { return skins.At(kLeftButton, kPress); }
    SkinEffect& RightPress() { return skins.At(kRightButton, kPress); }

    // The clock defaults to 1000, so tests that ignore time see the same tick on every call.
    // Because state and random persist, each call carries on from the one before.
    std::optional<SkinPhase> Tick(SkinSide side, bool isDown, uint32_t now = 1000)
    {
        return WatchButton(state, skins.View(), side, isDown, now, random);
    }

    // A full click of the left button after it has been seen up; returns
    // whether the press and the release launched.
    std::pair<bool, bool> Click(SkinSide side = kLeftButton)
    {
        // The press is ticked before the release and both happen at the default time, so the
        // release also renews the release tick to 1000.
        const bool pressed = Tick(side, kDown).has_value();
        const bool released = Tick(side, kUp).has_value();
        return {pressed, released};
    }

    // The watcher's memory between ticks, which tests reset by assigning ClickState{}.
    ClickState state;
    fixtures::Skins skins;
    // A fixed seed, so that a second generator built with 12345, or copied from this one, predicts
    // every draw.
    PseudoRandom random{12345};
};

// A first up tick only records the button as up (1) and makes no event. A first down tick on a
// side never seen makes a press and records down (0).
TEST_F(WatcherTest, FirstSeenUpMakesNoEventFirstSeenDownMakesAPress)
{
    EXPECT_EQ(Tick(kLeftButton, kUp), std::nullopt);
    EXPECT_EQ(state.iButtonState[kLeftButton], 1);
    EXPECT_EQ(Tick(kLeftButton, kUp), std::nullopt);

    EXPECT_EQ(Tick(kRightButton, kDown), kPress);
    EXPECT_EQ(state.iButtonState[kRightButton], 0);
    EXPECT_EQ(Tick(kRightButton, kDown), std::nullopt) << "a held button makes one press";
    EXPECT_EQ(Tick(kRightButton, kUp), kRelease);
}

TEST_F(WatcherTest, EachChangeIsOneEvent)
{
    // The left side is seen up first, so the first down in the table is a change. Only changes
    // produce a phase, and repeated readings produce nothing.
    Tick(kLeftButton, kUp);
    const std::vector<std::pair<bool, std::optional<SkinPhase>>> ticks = {
        {kDown, kPress},     {kDown, std::nullopt}, {kUp, kRelease},
        {kUp, std::nullopt}, {kDown, kPress},       {kUp, kRelease},
    };
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(Tick(kLeftButton, ticks[i].first), ticks[i].second) << "tick " << i;
}

TEST_F(WatcherTest, BothButtonsInOneTickLaunchLeftFirstAndLeftLaunchComesBeforeRightIsSeen)
{
    // The left skin restarts its sequence when the right button is pressed,
    // so the right press of the same tick must see the left launch's count.
    LeftPress().iSeqPtnShareType = 1;
    std::vector<std::pair<SkinSide, SkinPhase>> launches;
    int32_t leftCounterSeenByRightLaunch = -1;
    // The callback stands in for the launch: when the left side launches it moves the left counter
    // to 7, and when the right side launches it records what it finds.
    WatchMouseButtons(state, skins.View(), {kDown, kDown}, 1000, random,
                      [&](SkinSide side, SkinPhase phase) {
                          launches.emplace_back(side, phase);
                          if (side == kLeftButton)
                              state.iSeqPtnCounter[kLeftButton] = 7;  // the launch advances it
                          else
                              leftCounterSeenByRightLaunch = state.iSeqPtnCounter[kLeftButton];
                      });
    const std::vector<std::pair<SkinSide, SkinPhase>> expected = {{kLeftButton, kPress},
                                                                  {kRightButton, kPress}};
    EXPECT_EQ(launches, expected);
    // A result of 0 rather than 7 shows the order: the left side launched first, then the right
    // press zeroed the left counter (share type 1), and only then did the right side launch.
    EXPECT_EQ(leftCounterSeenByRightLaunch, 0);

    launches.clear();
    // Releasing both sides in one tick also reports left before right.
    WatchMouseButtons(state, skins.View(), {kUp, kUp}, 1100, random,
                      [&](SkinSide side, SkinPhase phase) { launches.emplace_back(side, phase); });
    const std::vector<std::pair<SkinSide, SkinPhase>> releases = {{kLeftButton, kRelease},
                                                                  {kRightButton, kRelease}};
    EXPECT_EQ(launches, releases);
}

TEST_F(WatcherTest, PressOfTheOtherButtonRestartsASequenceOfShareTypeOne)
{
    // Only share type 1 zeroes the left counter when the right side is pressed. Types 0 and 2
    // leave it at 5.
    for (const int32_t shareType : {0, 1, 2}) {
        SCOPED_TRACE(shareType);
        state = ClickState{};
        LeftPress().iSeqPtnShareType = shareType;
        state.iSeqPtnCounter[kLeftButton] = 5;
        state.iSeqPtnCounter[kRightButton] = 5;
        Tick(kRightButton, kDown);
        EXPECT_EQ(state.iSeqPtnCounter[kLeftButton], shareType == 1 ? 0 : 5);
        EXPECT_EQ(state.iSeqPtnCounter[kRightButton], 5) << "the pressed side's own counter stays";
        // The counter is set back to 5 so that the release check does not depend on the press
        // outcome.
        state.iSeqPtnCounter[kLeftButton] = 5;
        Tick(kRightButton, kUp);
        EXPECT_EQ(state.iSeqPtnCounter[kLeftButton], 5) << "a release restarts nothing";
    }
}

// One clear-timer case: the last release time, the press skin's timer, the press time and whether
// a restart is expected.
struct ClearTimerCase {
    const char* name;
    uint32_t releaseTick;
    int32_t timer;
    uint32_t now;
    bool restarts;
};

class ClearTimerTest : public WatcherTest, public ::testing::WithParamInterface<ClearTimerCase> {};

// The pause is the press time minus the release time in unsigned 32-bit arithmetic, and the
// counter restarts only when the pause exceeds a positive timer. For example, a release at 1000
// with a timer of 10000 gives no restart at 11000 (pause 10000) and a restart at 11001.
TEST_P(ClearTimerTest, APauseLongerThanTheTimerRestartsTheSequence)
{
    const ClearTimerCase& c = GetParam();
    for (const int32_t shared : {0, 1}) {
        SCOPED_TRACE(shared);
        state = ClickState{};
        state.iSeqPtnShared = shared;
        LeftPress().iSeqPtnClearTimer = c.timer;
        // Marking the button as up makes the press below a change.
        state.iButtonState[kLeftButton] = 1;
        state.iReleaseTick[kLeftButton] = c.releaseTick;
        state.iSeqPtnCounter[kLeftButton] = 2;
        state.iSeqPtnCounter[kRightButton] = 2;
        state.iSeqPtnSharedCounter = 2;

        // Across the wrap the same arithmetic holds: 0xFFFFFF00 to 0x00002610 is 256 + 9744 =
        // 10000 (no restart), and 0xFFFF0000 to 0x00000100 is 65792 (restart).
        EXPECT_EQ(Tick(kLeftButton, kDown, c.now), kPress);
        EXPECT_EQ(state.iSeqPtnCounter[kLeftButton], c.restarts ? 0 : 2);
        // The shared counter is zeroed only when sequences are shared, and the other side's
        // counter is never touched.
        EXPECT_EQ(state.iSeqPtnSharedCounter, c.restarts && shared ? 0 : 2);
        EXPECT_EQ(state.iSeqPtnCounter[kRightButton], 2);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Watcher, ClearTimerTest,
    ::testing::Values(
        ClearTimerCase{"ShorterPause", 1000, 10000, 5000, false},
        ClearTimerCase{"PauseOfExactlyTheTimer", 1000, 10000, 11000, false},
        ClearTimerCase{"OneMillisecondLonger", 1000, 10000, 11001, true},
        ClearTimerCase{"TimerZeroNever", 1000, 0, 0xF0000000u, false},
        ClearTimerCase{"NegativeTimerNever", 1000, -1, 0xF0000000u, false},
        // The tick count wraps after 49.7 days: release + timer may wrap
        // while the pause is still short, or the pause may span the wrap.
        ClearTimerCase{"ShortPauseWhereReleasePlusTimerWraps", 0xFFFFFF00u, 10000, 0xFFFFFF10u,
                       false},
        ClearTimerCase{"ExactTimerAcrossTheWrap", 0xFFFFFF00u, 10000, 0x00002610u, false},
        ClearTimerCase{"LongerPauseAcrossTheWrap", 0xFFFFFF00u, 10000, 0x00002611u, true},
        ClearTimerCase{"LongPauseFromBeforeTheWrap", 0xFFFF0000u, 10000, 0x00000100u, true}),
    [](const ::testing::TestParamInfo<ClearTimerCase>& testCase) { return testCase.param.name; });
// clang-format on

TEST_F(WatcherTest, ClearTimerIsTheSidesOwnAndNeedsAPressRecord)
{
    // The left timer of 100 would restart a 50000 ms pause, but a right press consults only the
    // right skin's timer, which is 0.
    LeftPress().iSeqPtnClearTimer = 100;
    RightPress().iSeqPtnClearTimer = 0;
    state.iButtonState[kRightButton] = 1;
    state.iSeqPtnCounter[kRightButton] = 2;
    Tick(kRightButton, kDown, 50000);
    EXPECT_EQ(state.iSeqPtnCounter[kRightButton], 2) << "the right skin's timer is 0";

    // Without a press record there is no timer at all, so a 40000 ms pause between release and
    // press still leaves the counter at 2.
    skins.records[kRightButton][kPress].reset();
    Tick(kRightButton, kUp, 50000);
    Tick(kRightButton, kDown, 90000);
    EXPECT_EQ(state.iSeqPtnCounter[kRightButton], 2) << "no press record, no timer";
}

TEST_F(WatcherTest, ReleaseRenewsTheReleaseTickOfBothSidesWhenShared)
{
    for (const int32_t shared : {0, 1}) {
        SCOPED_TRACE(shared);
        state = ClickState{};
        state.iSeqPtnShared = shared;
        // A press leaves the release tick at its initial 0, while a release writes the current
        // time to its own side. When iSeqPtnShared is set, the release also writes it to the other
        // side.
        Tick(kRightButton, kDown, 100);
        EXPECT_EQ(state.iReleaseTick[kRightButton], 0u) << "a press keeps the release tick";
        Tick(kRightButton, kUp, 4321);
        EXPECT_EQ(state.iReleaseTick[kRightButton], 4321u);
        EXPECT_EQ(state.iReleaseTick[kLeftButton], shared ? 4321u : 0u);
    }
}

TEST_F(WatcherTest, ProbabilityAlwaysDrawsNothing)
{
    // kAlwaysProbability bypasses the gate completely, so six clicks, one of them on a side with
    // no skin, leave the generator's state unchanged.
    ASSERT_EQ(LeftPress().iProbability, kAlwaysProbability);
    const uint32_t before = random.State();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Click(), std::make_pair(true, true));
    skins.records[kLeftButton][kPress].reset();
    EXPECT_EQ(Click(), std::make_pair(true, true)) << "a side without a skin is never gated";
    EXPECT_EQ(random.State(), before);
}

TEST_F(WatcherTest, ProbabilityZeroLaunchesNothingButStillDrawsAndRestarts)
{
    // Probability 0 swallows every press, yet each press still draws once. The clear timer of 10
    // is exceeded by every pause (1000 ms before the first press, then 500 ms), so the counter is
    // reset from 3 to 0 each time.
    LeftPress().iProbability = 0;
    LeftPress().iSeqPtnClearTimer = 10;
    for (int i = 0; i < 20; ++i) {
        const uint32_t before = random.State();
        state.iSeqPtnCounter[kLeftButton] = 3;
        EXPECT_EQ(Tick(kLeftButton, kDown, 1000u * (i + 1)), std::nullopt);
        EXPECT_NE(random.State(), before) << "one value is drawn per press";
        EXPECT_EQ(state.iSeqPtnCounter[kLeftButton], 0) << "a swallowed press still restarts";
        EXPECT_EQ(Tick(kLeftButton, kUp, 1000u * (i + 1) + 500), std::nullopt);
        EXPECT_EQ(state.iReleaseTick[kLeftButton], 1000u * (i + 1) + 500)
            << "a swallowed release still renews its tick";
    }
}

TEST_F(WatcherTest, ProbabilityAboveAlwaysPassesDrawsAndLetsTheFirstReleaseThrough)
{
    // 10001 is above the always value, so the press passes but still draws one value. The skipped
    // flag starts at 1 in a new ClickState, and that is what lets the first release through.
    LeftPress().iProbability = 10001;
    ASSERT_EQ(state.iPressSkipped[kLeftButton], 1);
    const uint32_t before = random.State();
    EXPECT_EQ(Tick(kLeftButton, kDown), kPress);
    // The twin has the same seed and is advanced once, matching a single draw.
    PseudoRandom twin{12345};
    twin.Next();
    EXPECT_EQ(random.State(), twin.State()) << "exactly one value drawn";
    // The first release after start-up ends the press effect it belongs to,
    // so that a held or looping effect and its sound do not run on.
    EXPECT_EQ(Tick(kLeftButton, kUp), kRelease);
    EXPECT_EQ(random.State(), twin.State()) << "a release draws nothing";
    EXPECT_NE(before, twin.State());
}

TEST_F(WatcherTest, EachReleaseFollowsTheFateOfItsPress)
{
    LeftPress().iProbability = 5000;
    // The copied twin predicts each draw: a press launches when the draw modulo 10000 is below
    // iProbability. Its release follows the same fate without drawing again.
    PseudoRandom twin = random;
    int launched = 0;
    for (int i = 0; i < 200; ++i) {
        const bool expected = twin.Next() % 10000 < 5000;
        const auto [pressed, released] = Click();
        ASSERT_EQ(pressed, expected) << "click " << i;
        ASSERT_EQ(released, expected) << "click " << i;
        EXPECT_EQ(state.iPressSkipped[kLeftButton], 0) << "a release always clears the flag";
        launched += pressed ? 1 : 0;
    }
    // With a half chance over 200 clicks, the count is expected to fall well within 60 to 140.
    EXPECT_GT(launched, 60);
    EXPECT_LT(launched, 140);
}

TEST_F(WatcherTest, SkippedPressSetsTheFlagAndItsReleaseClearsIt)
{
    // The flag is cleared first so that the press alone is seen to set it. The release that ends
    // the skipped press makes no event and clears it again.
    LeftPress().iProbability = 0;
    state.iPressSkipped[kLeftButton] = 0;
    Tick(kLeftButton, kDown);
    EXPECT_EQ(state.iPressSkipped[kLeftButton], 1);
    EXPECT_EQ(Tick(kLeftButton, kUp), std::nullopt);
    EXPECT_EQ(state.iPressSkipped[kLeftButton], 0);
    EXPECT_EQ(state.iPressSkipped[kRightButton], 1) << "the other side keeps its own flag";
}

}  // namespace
