#include "launch/MouseWatcher.h"

namespace {

constexpr int32_t kStateDown = 0;
constexpr int32_t kStateUp = 1;
constexpr int32_t kNotSeen = -1;
constexpr int32_t kShareRestartedByOtherPress = 1;

// More than timer milliseconds since the release. The difference of two
// tick counts is right across the 49.7-day wrap of the counter, where the
// sum release + timer would not be. A timer of 0 (or below) never clears.
bool ClearTimerExpired(uint32_t releaseTick, int32_t timer, uint32_t now)
{
    return timer > 0 && now - releaseTick > static_cast<uint32_t>(timer);
}

}  // namespace

std::optional<SkinPhase> WatchButton(ClickState& state, const EffectRecords& effects, SkinSide side,
                                     bool isDown, uint32_t now, PseudoRandom& random)
{
    const int32_t buttonState = isDown ? kStateDown : kStateUp;
    if (buttonState == state.iButtonState[side])
        return std::nullopt;
    // A button that is up when first seen makes no event; one that is down
    // makes a press.
    if (state.iButtonState[side] == kNotSeen && buttonState == kStateUp) {
        state.iButtonState[side] = kStateUp;
        return std::nullopt;
    }
    state.iButtonState[side] = buttonState;

    const SkinPhase phase = buttonState == kStateDown ? kPress : kRelease;
    const SkinSide other = OtherSide(side);
    const SkinEffect* rec = effects[side][kPress];

    // Sequences restart before the gate, so a swallowed event still counts.
    if (phase == kPress) {
        const SkinEffect* otherPress = effects[other][kPress];
        if (otherPress != nullptr && otherPress->iSeqPtnShareType == kShareRestartedByOtherPress)
            state.iSeqPtnCounter[other] = 0;
        if (rec != nullptr &&
            ClearTimerExpired(state.iReleaseTick[side], rec->iSeqPtnClearTimer, now)) {
            state.iSeqPtnCounter[side] = 0;
            if (state.iSeqPtnShared != 0)
                state.iSeqPtnSharedCounter = 0;
        }
    } else {
        state.iReleaseTick[side] = now;
        if (state.iSeqPtnShared != 0)
            state.iReleaseTick[other] = now;
    }

    // The press record's probability decides for the press and its release.
    if (rec != nullptr && rec->iProbability != kAlwaysProbability) {
        if (phase == kPress) {
            const int32_t r = random.Next() % 10000;
            if (r >= rec->iProbability) {
                state.iPressSkipped[side] = 1;
                return std::nullopt;
            }
            // A press that passes lets its release through, so that the
            // release ends a held or looping press effect and its sound.
            state.iPressSkipped[side] = 0;
        } else if (state.iPressSkipped[side] != 0) {
            state.iPressSkipped[side] = 0;
            return std::nullopt;
        }
    }
    return phase;
}
