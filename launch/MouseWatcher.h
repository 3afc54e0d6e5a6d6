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
