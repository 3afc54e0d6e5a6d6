/*
 * The mismatch check runs before the inherit flags are rewritten, so a failing release record is
 * reported unchanged.
 */
#include "skins/PhasePairing.h"

bool ApplyPhasePairing(SkinErrorReporter& reporter, const SkinEffect* press, SkinEffect* release)
{
    if (release == nullptr)
        return true;

    // A missing press record compares with the pattern count of a new record.
    const int32_t pressPattern = press != nullptr ? press->iPattern : SkinEffect().iPattern;
    if (release->iEnable != 0 && release->iInheritPattern != 0 &&
        release->iPattern != pressPattern) {
        reporter.ShowSkinError(SkinErrorKind::kInvalidConfig, "Pattern not match");
        return false;
    }

    if (press != nullptr && press->iEnable != 0 && release->iEnable != 0 &&
        press->iPtnSelectType == 2) {
        release->iInheritSize = 1;
        release->iInheritPattern = release->iPattern == pressPattern ? 1 : 0;
    }
    return true;
}
