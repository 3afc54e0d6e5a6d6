/*
 * Checks ApplyPhasePairing, which compares a press effect with a release effect and records
 * problems on a FakeSkinHost. When an enabled release sets iInheritPattern, its pattern count must
 * equal the press count, and a disabled or null press counts as one. A mismatch returns false and
 * adds one kInvalidConfig "Pattern not match" report. When an enabled press has select type 2 and
 * the release is also enabled, the release gets iInheritSize 1, and iInheritPattern 1 only where
 * the two counts agree.
 */
#include <gtest/gtest.h>

#include <vector>

#include "skins/PhasePairing.h"
#include "skins_fake_host.h"

namespace {

using skintest::FakeSkinHost;
using skintest::Report;

// Only the enable flag and the pattern are set, so iInheritPattern and iPtnSelectType keep their
// default-constructed values unless a test sets them.
void Enable(SkinEffect& effect, int32_t pattern)
{
    effect.iEnable = 1;
    effect.iPattern = pattern;
}

TEST(PhasePairing, InheritedPatternMustMatchThePressCount)
{
    FakeSkinHost host;
    SkinEffect press;
    SkinEffect release;
    Enable(press, 3);
    Enable(release, 2);
    release.iInheritPattern = 1;
    // A press of 3 against an inheriting release of 2 is a mismatch, so the call fails and the
    // host holds exactly one report.
    EXPECT_FALSE(ApplyPhasePairing(host, &press, &release));
    EXPECT_EQ(host.reports,
              (std::vector<Report>{{SkinErrorKind::kInvalidConfig, "Pattern not match"}}));
}

TEST(PhasePairing, DisabledOrMissingPressCountsAsOnePattern)
{
    SkinEffect disabledPress;  // iPattern 1
    SkinEffect release;
    Enable(release, 1);
    release.iInheritPattern = 1;

    FakeSkinHost host;
    EXPECT_TRUE(ApplyPhasePairing(host, &disabledPress, &release));
    EXPECT_TRUE(ApplyPhasePairing(host, nullptr, &release));
    release.iPattern = 2;
    // The release count of 2 against the one implied by a disabled press fails, and so does the
    // null press after it; the earlier 1-to-1 calls reported nothing, which leaves two reports.
    EXPECT_FALSE(ApplyPhasePairing(host, &disabledPress, &release));
    EXPECT_FALSE(ApplyPhasePairing(host, nullptr, &release));
    EXPECT_EQ(host.reports.size(), 2u);
}

TEST(PhasePairing, MismatchIsHarmlessWhenReleaseIsDisabledOrDoesNotInherit)
{
    FakeSkinHost host;
    SkinEffect press;
    Enable(press, 3);
    SkinEffect release;
    release.iPattern = 2;
    release.iInheritPattern = 1;  // but disabled
    // The release is disabled, so its inherit flag is not checked against the press.
    EXPECT_TRUE(ApplyPhasePairing(host, &press, &release));
    Enable(release, 2);
    release.iInheritPattern = 0;
    EXPECT_TRUE(ApplyPhasePairing(host, &press, &release));
    EXPECT_TRUE(host.reports.empty());
}

TEST(PhasePairing, SelectTypeTwoMakesReleaseInheritSizeAndEqualPattern)
{
    struct Case {
        int32_t pressPattern;
        int32_t releasePattern;
        int32_t inheritPattern;
    };
    // 3 to 3 and 1 to 1 turn inheritance on, while 3 to 2 leaves it off without failing or
    // reporting.
    for (const Case& c : {Case{3, 3, 1}, Case{3, 2, 0}, Case{1, 1, 1}}) {
        FakeSkinHost host;
        SkinEffect press;
        SkinEffect release;
        Enable(press, c.pressPattern);
        press.iPtnSelectType = 2;
        Enable(release, c.releasePattern);
        EXPECT_TRUE(ApplyPhasePairing(host, &press, &release));
        EXPECT_EQ(release.iInheritSize, 1);
        EXPECT_EQ(release.iInheritPattern, c.inheritPattern)
            << c.pressPattern << " " << c.releasePattern;
    }
}

TEST(PhasePairing, SelectTypeTwoNeedsBothPhasesEnabled)
{
    FakeSkinHost host;
    SkinEffect press;
    SkinEffect release;
    press.iPtnSelectType = 2;  // press disabled
    Enable(release, 1);
    // Type 2 on a disabled press leaves the release untouched.
    EXPECT_TRUE(ApplyPhasePairing(host, &press, &release));
    EXPECT_EQ(release.iInheritSize, 0);
    EXPECT_EQ(release.iInheritPattern, 0);

    Enable(press, 1);
    press.iPtnSelectType = 1;  // sequential, but not type 2
    EXPECT_TRUE(ApplyPhasePairing(host, &press, &release));
    EXPECT_EQ(release.iInheritSize, 0);

    SkinEffect disabledRelease;
    press.iPtnSelectType = 2;
    EXPECT_TRUE(ApplyPhasePairing(host, &press, &disabledRelease));
    EXPECT_EQ(disabledRelease.iInheritSize, 0);
}

TEST(PhasePairing, ButtonWithoutSkinPasses)
{
    FakeSkinHost host;
    // A button with neither phase has nothing to compare.
    EXPECT_TRUE(ApplyPhasePairing(host, nullptr, nullptr));
    EXPECT_TRUE(host.reports.empty());
}

}  // namespace
