// The main window's memory of the mouse buttons and of the effects they
// launched: what the mouse watcher and the effect launcher read and write
// between ticks. TKablamWindow inherits it, so these are the window's fields.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "effect/ScreenPoint.h"
#include "skins/SkinEffect.h"

struct ClickState {
    // Per side: the button state seen at the last tick: -1 not yet seen,
    // 0 down, 1 up.
    int32_t iButtonState[2] = {-1, -1};
    // Per phase, shared by both sides: the pattern chosen last at random.
    int32_t iLastRandomPtn[2] = {0, 0};
    // Per side: the last press lost its probability draw, so its release is
    // swallowed.
    int32_t iPressSkipped[2] = {1, 1};
    // Per side: what the side's last press launch chose, for a release that
    // inherits it. The size factor starts at 100 (as drawn) so that a release
    // inheriting it before any press launch never divides by zero.
    int32_t iDownPtnOffset[2] = {0, 0};
    int32_t iDownSizeRate[2] = {100, 100};
    int32_t iDownSoundIdx[2] = {0, 0};
    // Per side: the sequential pattern counter.
    int32_t iSeqPtnCounter[2] = {0, 0};
    // Per side: GetTickCount at the side's last release (wraps after 49.7 days).
    uint32_t iReleaseTick[2] = {0, 0};
    // The counter both sides use instead of their own when iSeqPtnShared is 1.
    int32_t iSeqPtnSharedCounter = 0;
    int32_t iSeqPtnShared = 0;
    // Per side: the centre of the last press effect; a moving press window
    // updates it while the side's release effect starts there.
    ScreenPoint ptDownCentre[2] = {};

    // Every sequence starts again at its first pattern: a new skin, or a
    // middle click on the tray icon.
    void RestartSequences()
    {
        iSeqPtnCounter[0] = 0;
        iSeqPtnCounter[1] = 0;
        iSeqPtnSharedCounter = 0;
    }
};

// The four installed records as the watcher and the launcher see them,
// indexed [side][phase]; null where a button has no skin.
using EffectRecords = std::array<std::array<const SkinEffect*, 2>, 2>;

constexpr SkinSide OtherSide(SkinSide side)
{
    return side == kLeftButton ? kRightButton : kLeftButton;
}

// The view of the main window's owned records.
inline EffectRecords ViewEffectRecords(const std::unique_ptr<SkinEffect> (&records)[2][2])
{
    return {{{records[kLeftButton][kPress].get(), records[kLeftButton][kRelease].get()},
             {records[kRightButton][kPress].get(), records[kRightButton][kRelease].get()}}};
}
