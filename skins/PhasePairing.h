// The rules that tie a button's release effect to its press effect, applied
// once both records of the button are installed.
#pragma once

#include "skins/SkinEffect.h"
#include "skins/SkinErrors.h"

// 1. An enabled release record that inherits the pattern must have as many
//    patterns as the press record (a disabled or missing press record counts
//    with the default of 1); otherwise "Pattern not match" (kind 1) is
//    reported and the result is false.
// 2. Otherwise, when both records are enabled and the press record selects
//    its patterns with type 2, the release record inherits the size factor,
//    and the pattern too when both pattern counts are equal.
// A missing release record (a button without skin) passes unchanged.
bool ApplyPhasePairing(SkinErrorReporter& reporter, const SkinEffect* press, SkinEffect* release);
