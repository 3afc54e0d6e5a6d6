// The watcher driven by button events: timed sequences of presses,
// releases, checks of the real button state and the main window's switches,
// each with the launches it must make.
#include "launch/MouseWatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "launch_fixtures.h"

namespace {

using fixtures::MakeEffect;
using Launch = std::pair<SkinSide, SkinPhase>;

// These are short names for the two sides, used throughout the tables.
constexpr SkinSide L = kLeftButton;
constexpr SkinSide R = kRightButton;

// Each Step is one scripted action. Events read side, down and time; checks read time, real and
// pending; the other kinds read only kind. Launches and missed are what that action must produce.
struct Step {
    enum Kind {
        kEvent,    // a press or release from the hook
        kCheck,    // the slow check with the real state and what is on its way
        kDisable,  // Disable checked: StopAllEffects, then the watcher stops
        kEnable,   // Disable unchecked: StopAllEffects, then the watcher runs
        kStopAll,  // StopAllEffects alone (a skin switch)
        kBusy,     // iBusy set (skin switch) or cleared
        kIdle,
    };
    Kind kind;
    SkinSide side = L;
    bool down = false;
    uint32_t time = 0;
    // The buttons' actual state, indexed by side, as the slow check finds it.
    std::array<bool, 2> real = {false, false};
    // A pending release keeps the check from making one up, as ReleaseOnItsWayIsLeftToTheEvent
    // shows.
    std::array<bool, 2> pending = {false, false};
    std::vector<Launch> launches = {};
    bool missed = false;  // the check made up a release the hook never sent
};

// Event steps leave real and pending all false and expect no made-up release.
Step Press(SkinSide side, uint32_t time, std::vector<Launch> launches)
{
    return {Step::kEvent, side, true, time, {}, {}, std::move(launches)};
}

Step Release(SkinSide side, uint32_t time, std::vector<Launch> launches)
{
    return {Step::kEvent, side, false, time, {}, {}, std::move(launches)};
}

Step Check(uint32_t time, std::array<bool, 2> real, std::vector<Launch> launches,
           std::array<bool, 2> pending = {false, false}, bool missed = false)
{
    return {Step::kCheck, L, false, time, real, pending, std::move(launches), missed};
}

// Only the kind is set, so the step expects no launches.
Step Do(Step::Kind kind)
{
    return {kind};
}

struct Sequence {
    std::string name;
    std::vector<Step> steps;
    // Whether NeedsCheck must still be true after the last step, as it is while a button is held.
    bool checkNeededAtEnd;
};

class ClickEventsTest : public ::testing::TestWithParam<Sequence> {};

// Every step gets a fresh launch list, so each row is compared with what that step alone made. The
// fixed seed makes any probability draws repeat from run to run.
TEST_P(ClickEventsTest, EachStepLaunchesWhatItMust)
{
    fixtures::Skins skins;
    fixtures::InstallSide(skins, L);
    fixtures::InstallSide(skins, R);
    ClickWatcher watcher;
    PseudoRandom random{99};
    // This flag is passed to every event and check; kBusy and kIdle steps set and clear it.
    bool busy = false;
    const std::vector<Step>& steps = GetParam().steps;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        std::vector<Launch> launches;
        // The callback records side and phase in call order, so buttons in one burst must launch
        // in the order their events came.
        auto launch = [&](SkinSide side, SkinPhase phase) { launches.emplace_back(side, phase); };
        bool missed = false;
        switch (step.kind) {
        case Step::kEvent:
            watcher.OnButtonEvent(skins.View(), step.side, step.down, step.time, busy, random,
                                  launch);
            break;
        case Step::kCheck:
            missed = watcher.Check(skins.View(), step.real, step.pending, step.time, busy, random,
                                   launch);
            break;
        case Step::kDisable:
        // Both switches forget the buttons first, as StopAllEffects does, and only then turn
        // watching on or off.
        case Step::kEnable:
            watcher.ForgetButtons();
            watcher.SetWatching(step.kind == Step::kEnable);
            break;
        case Step::kStopAll:
            watcher.ForgetButtons();
            break;
        case Step::kBusy:
            busy = true;
            break;
        case Step::kIdle:
            busy = false;
            break;
        }
        EXPECT_EQ(launches, step.launches) << "step " << i;
        EXPECT_EQ(missed, step.missed) << "step " << i;
    }
    // This is checked once, after all steps; a button still held keeps the check needed, and a
    // disabled watcher needs none.
    EXPECT_EQ(watcher.NeedsCheck(), GetParam().checkNeededAtEnd);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Watcher, ClickEventsTest,
    ::testing::Values(
        // Both buttons are seen up once, at start-up; then every event counts.
        Sequence{"PressAndReleaseOneMillisecondApart",
                 {Check(990, {false, false}, {}),
                  Press(L, 1000, {{L, kPress}}), Release(L, 1001, {{L, kRelease}}),
                  Press(L, 1401, {{L, kPress}}), Release(L, 1401, {{L, kRelease}})},
                 false},
        Sequence{"BothButtonsInOneBurstInTheirOrder",
                 {Check(990, {false, false}, {}),
                  Press(R, 1000, {{R, kPress}}), Press(L, 1000, {{L, kPress}}),
                  Release(L, 1001, {{L, kRelease}}), Release(R, 1001, {{R, kRelease}})},
                 false},
        // A repeated event (a press after a press) is no change.
        Sequence{"RepeatedEventIsNoChange",
                 {Check(990, {false, false}, {}),
                  Press(L, 1000, {{L, kPress}}), Press(L, 1005, {}),
                  Release(L, 1010, {{L, kRelease}}), Release(L, 1011, {})},
                 false},
        Sequence{"ButtonDownAtStartIsOnePress",
                 {Check(990, {true, false}, {{L, kPress}}), Press(L, 995, {}),
                  Release(L, 1000, {{L, kRelease}})},
                 false},
        Sequence{"ReleaseThatNeverComesIsEndedByTheCheck",
                 {Check(990, {false, false}, {}),
                  Press(L, 1000, {{L, kPress}}),
                  Check(1100, {true, false}, {}),
                  Check(1200, {false, false}, {{L, kRelease}}, {false, false}, true),
                  Release(L, 1300, {})},
                 false},
        Sequence{"ReleaseOnItsWayIsLeftToTheEvent",
                 {Check(990, {false, false}, {}),
                  Press(R, 1000, {{R, kPress}}),
                  Check(1100, {false, false}, {}, {false, true}),
                  Release(R, 1090, {{R, kRelease}})},
                 false},
        Sequence{"HeldButtonKeepsTheCheckRunning",
                 {Check(990, {false, false}, {}),
                  Press(L, 1000, {{L, kPress}}), Check(1100, {true, false}, {})},
                 true},
        Sequence{"DisableBetweenPressAndRelease",
                 {Check(990, {false, false}, {}),
                  Press(L, 1000, {{L, kPress}}), Do(Step::kDisable),
                  Release(L, 1500, {}), Check(1600, {false, false}, {}),
                  Press(L, 2000, {}), Release(L, 2100, {}),
                  Do(Step::kEnable), Check(3000, {false, false}, {}),
                  Press(L, 3100, {{L, kPress}}), Release(L, 3200, {{L, kRelease}})},
                 false},
        Sequence{"DisabledWatcherNeedsNoCheck",
                 {Press(L, 1000, {{L, kPress}}), Do(Step::kDisable)},
                 false},
        // A skin switch: busy, StopAllEffects, the skins load, not busy.
        Sequence{"ButtonHeldThroughStopAllEffectsMakesOnePressAfterwards",
                 {Check(990, {false, false}, {}),
                  Press(L, 1000, {{L, kPress}}), Do(Step::kBusy), Do(Step::kStopAll),
                  Check(1100, {true, false}, {}), Press(R, 1150, {}), Release(R, 1160, {}),
                  Do(Step::kIdle),
                  Check(1200, {true, false}, {{L, kPress}}),
                  Check(1300, {true, false}, {}),
                  Release(L, 1400, {{L, kRelease}})},
                 false},
        Sequence{"ReleaseDuringTheSwitchMakesNoEventAfterwards",
                 {Check(990, {false, false}, {}),
                  Press(L, 1000, {{L, kPress}}), Do(Step::kBusy), Do(Step::kStopAll),
                  Release(L, 1100, {}), Do(Step::kIdle),
                  Check(1200, {false, false}, {})},
                 false},
        Sequence{"EventsWhileBusyAreDropped",
                 {Check(990, {false, false}, {}), Do(Step::kBusy),
                  Press(L, 1000, {}), Release(L, 1001, {}), Do(Step::kIdle),
                  Press(L, 1100, {{L, kPress}})},
                 true}),
    [](const ::testing::TestParamInfo<Sequence>& testCase) { return testCase.param.name; });
// clang-format on

class ClickEventRulesTest : public ::testing::Test {
protected:
    // The first check at time 0 sees both buttons up, the start most sequences above make, so
    // every event after it counts.
    void SetUp() override
    {
        fixtures::InstallSide(skins, L);
        fixtures::InstallSide(skins, R);
        // Both buttons seen up.
        watcher.Check(skins.View(), {false, false}, {false, false}, 0, false, random, Ignore);
    }

    // Discards launches for calls whose output the test does not inspect.
    static void Ignore(SkinSide, SkinPhase) {}

    // Sends one hook event while not busy and returns the launches it made.
    std::vector<Launch> Event(SkinSide side, bool down, uint32_t time)
    {
        std::vector<Launch> launches;
        watcher.OnButtonEvent(skins.View(), side, down, time, false, random,
                              [&](SkinSide s, SkinPhase p) { launches.emplace_back(s, p); });
        return launches;
    }

    fixtures::Skins skins;
    ClickWatcher watcher;
    PseudoRandom random{4321};
};

// The timer is 10000 ms. From the release at 0xFFFFFF00, 0x100 ms pass to the wrap and then 0x2610
// more, 0x2710 = 10000 in all, which does not exceed the timer, so the counter of 3 survives. A
// press one millisecond later restarts it at 0.
TEST_F(ClickEventRulesTest, ClearTimerUsesTheEventTimesAcrossTheWrap)
{
    SkinEffect& press = skins.At(L, kPress);
    press.iSeqPtnClearTimer = 10000;
    // state exposes the watcher's per-side counters and ticks, indexed by side.
    ClickState& state = watcher.state;
    // Released just before the counter wraps, pressed again after it.
    const std::vector<std::pair<uint32_t, bool>> pauses = {
        {0x00002610u, false},  // exactly the timer: no restart
        {0x00002611u, true},   // one millisecond more
    };
    for (const auto& [pressTime, restarts] : pauses) {
        SCOPED_TRACE(pressTime);
        Event(L, true, 0xFFFFFE00u);
        Event(L, false, 0xFFFFFF00u);
        EXPECT_EQ(state.iReleaseTick[L], 0xFFFFFF00u) << "the release's own time";
        // A nonzero counter makes a restart visible as a drop to 0.
        state.iSeqPtnCounter[L] = 3;
        Event(L, true, pressTime);
        EXPECT_EQ(state.iSeqPtnCounter[L], restarts ? 0 : 3);
        // Releasing leaves the button up for the next round.
        Event(L, false, pressTime + 1);
    }
}

// With iSeqPtnShared set, R's release renews both sides' ticks, using the release's own time of 5
// after the wrap. L is then pressed, and the check at 0x300 sees it up with nothing pending, so
// the release it makes up carries 0x300.
TEST_F(ClickEventRulesTest, ReleaseTimeIsTheEventsNotTheCheckTimes)
{
    watcher.state.iSeqPtnShared = 1;
    Event(R, true, 0xFFFFFFF0u);
    Event(R, false, 0x00000005u);
    EXPECT_EQ(watcher.state.iReleaseTick[R], 0x00000005u);
    EXPECT_EQ(watcher.state.iReleaseTick[L], 0x00000005u) << "shared: both sides renewed";
    Event(L, true, 0x00000100u);
    // A release the check makes up takes the check's time.
    watcher.Check(skins.View(), {false, false}, {false, false}, 0x00000300u, false, random, Ignore);
    EXPECT_EQ(watcher.state.iReleaseTick[L], 0x00000300u);
}

// With iProbability 3000, a press launches when the next draw mod 10000 is below 3000, about 30%
// of clicks. The twin copy of the generator replays each draw, which shows there is one draw per
// press and none per release.
TEST_F(ClickEventRulesTest, ProbabilityGateFollowsEachEvent)
{
    skins.At(L, kPress).iProbability = 3000;
    PseudoRandom twin = random;
    int launched = 0;
    // Clicks a millisecond long, the clock wrapping in the middle.
    uint32_t time = 0xFFFFFF00u;
    // Starting 0x100 before the wrap in steps of 7, the times wrap from click 37 on, as the
    // failure messages count clicks.
    for (int i = 0; i < 100; ++i, time += 7) {
        const bool passes = twin.Next() % 10000 < 3000;
        const std::vector<Launch> expected =
            passes ? std::vector<Launch>{{L, kPress}} : std::vector<Launch>{};
        ASSERT_EQ(Event(L, true, time), expected) << "click " << i;
        // A skipped press sets iPressSkipped, and its release launches nothing and clears the flag
        // again.
        ASSERT_EQ(watcher.state.iPressSkipped[L], passes ? 0 : 1);
        const std::vector<Launch> release =
            passes ? std::vector<Launch>{{L, kRelease}} : std::vector<Launch>{};
        ASSERT_EQ(Event(L, false, time + 1), release) << "click " << i;
        EXPECT_EQ(watcher.state.iPressSkipped[L], 0);
        EXPECT_EQ(random.State(), twin.State()) << "one draw per press, none per release";
        launched += passes ? 1 : 0;
    }
    // The bounds are loose around the expected 30 launches out of 100 clicks.
    EXPECT_GT(launched, 10);
    EXPECT_LT(launched, 50);
}

// With iProbability 0, the R press is skipped. ForgetButtons sets each button state to -1, clears
// the press entry of iLastRandomPtn and keeps iPressSkipped. NeedsCheck then turns true, so the
// check can learn the real state.
TEST_F(ClickEventRulesTest, StopAllEffectsForgetsButtonsButKeepsTheSkippedFlag)
{
    skins.At(R, kPress).iProbability = 0;
    Event(R, true, 100);
    watcher.state.iLastRandomPtn[kPress] = 2;
    watcher.ForgetButtons();
    EXPECT_EQ(watcher.state.iButtonState[L], -1);
    EXPECT_EQ(watcher.state.iButtonState[R], -1);
    EXPECT_EQ(watcher.state.iLastRandomPtn[kPress], 0);
    EXPECT_EQ(watcher.state.iPressSkipped[R], 1);
    EXPECT_TRUE(watcher.NeedsCheck()) << "not yet seen: the check must look";
}

}  // namespace
