// The mouse watcher: on every tick of MouseCheckTimer it turns the change of
// each button into a press or release event, renews the sequence timers and
// lets the press record's probability decide whether the event launches an
// effect. The caller reads the clock and the buttons, and returns at once
// while the main window is busy or exiting.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "launch/ClickState.h"
#include "launch/PseudoRandom.h"
#include "skins/SkinEffect.h"

// Probability in 1/10000 that always passes; no random value is drawn for it.
constexpr int32_t kAlwaysProbability = 10000;

// One side of one tick. isDown is the button's state now; now is the tick
// count, read once per tick for both sides. Returns the phase to launch for
// this side, or nothing.
std::optional<SkinPhase> WatchButton(ClickState& state, const EffectRecords& effects, SkinSide side,
                                     bool isDown, uint32_t now, PseudoRandom& random);

// One whole tick: the left button, then the right. launchEffect(side, phase)
// runs for each accepted event before the next button is looked at, so the
// left launch's random draws and counter changes come first, as they must
// for a seed to replay a session.
template <typename LaunchFn>
void WatchMouseButtons(ClickState& state, const EffectRecords& effects,
                       const std::array<bool, 2>& buttonDown, uint32_t now, PseudoRandom& random,
                       LaunchFn&& launchEffect)
{
    for (const SkinSide side : {kLeftButton, kRightButton}) {
        if (const std::optional<SkinPhase> phase =
                WatchButton(state, effects, side, buttonDown[side], now, random))
            launchEffect(side, *phase);
    }
}

// The watcher driven by button events. Each press and release reaches it
// with the time the system stamped on it, in the order they happened, and
// goes through WatchButton as one side of a tick would at that time. A slow
// check of the real button state runs only while a button is believed held
// or has not been seen yet: it ends a held press whose release never came
// and gives a side that has not been seen its first state.
class ClickWatcher {
public:
    // The Disable switch: while off, no event and no check launches
    // anything, and the check does not run.
    void SetWatching(bool watching) { watching_ = watching; }
    bool Watching() const { return watching_; }

    // StopAllEffects: both sides become "not yet seen"; the next check
    // reports a button still held as a new press.
    void ForgetButtons()
    {
        state.iButtonState[kLeftButton] = state.iButtonState[kRightButton] = -1;
        state.iLastRandomPtn[kPress] = state.iLastRandomPtn[kRelease] = 0;
    }

    // Whether the slow check has work: a side believed held or not yet seen.
    bool NeedsCheck() const
    {
        return watching_ &&
               (state.iButtonState[kLeftButton] != 1 || state.iButtonState[kRightButton] != 1);
    }

    // One press or release as it happened. paused: the main window is busy
    // or exiting, and the event is dropped.
    template <typename LaunchFn>
    void OnButtonEvent(const EffectRecords& effects, SkinSide side, bool isDown, uint32_t time,
                       bool paused, PseudoRandom& random, LaunchFn&& launchEffect)
    {
        if (!watching_ || paused)
            return;
        if (const std::optional<SkinPhase> phase =
                WatchButton(state, effects, side, isDown, time, random))
            launchEffect(side, *phase);
    }

    // The slow check. isDown: the real state of each button now; pending:
    // an event of that side is on its way and will tell the rest. A side not
    // yet seen takes the real state, as at a tick; a side believed held
    // whose button is up with nothing on the way has lost its release, which
    // is made here. Returns true when a release was made up: the event
    // source missed it.
    template <typename LaunchFn>
    bool Check(const EffectRecords& effects, const std::array<bool, 2>& isDown,
               const std::array<bool, 2>& pending, uint32_t now, bool paused, PseudoRandom& random,
               LaunchFn&& launchEffect)
    {
        if (!watching_ || paused)
            return false;
        bool missed = false;
        for (const SkinSide side : {kLeftButton, kRightButton}) {
            const int32_t seen = state.iButtonState[side];
            const bool lostRelease = seen == 0 && !isDown[side] && !pending[side];
            if (seen != -1 && !lostRelease)
                continue;
            missed = missed || lostRelease;
            if (const std::optional<SkinPhase> phase =
                    WatchButton(state, effects, side, isDown[side], now, random))
                launchEffect(side, *phase);
        }
        return missed;
    }

    ClickState state;

private:
    bool watching_ = true;
};
