/*
 * Frees and restores effect records: ReleaseSkinEffect drops the owned platform objects and the
 * frame script, ResetSkinEffect adds a field-by-field return to the defaults, and the destructor
 * runs the same release so teardown keeps one order.
 */
#include "skins/SkinEffect.h"

#include <algorithm>
#include <iterator>

void ReleaseSkinEffect(SkinEffect& effect)
{
    effect.AeroDrawing.reset();
    effect.Images.clear();
    effect.AeroImages.clear();
    // Each count is zeroed with its vector so that no count names entries that are gone.
    effect.iImageNum = 0;
    effect.Frames.clear();
    effect.iFrameNum = 0;
}

void ResetSkinEffect(SkinEffect& effect)
{
    ReleaseSkinEffect(effect);

    // A function-local static built once supplies the defaults, so a changed initializer in
    // SkinEffect changes the reset with no edit here; the record's copy assignment is deleted,
    // which is why fields are copied one by one.
    static const SkinEffect kDefaults;
    effect.iEnable = kDefaults.iEnable;
    effect.iAero = kDefaults.iAero;
    effect.iImageScale = kDefaults.iImageScale;
    effect.iInitialPos = kDefaults.iInitialPos;
    effect.iEndAction = kDefaults.iEndAction;
    effect.iLoopIndex = kDefaults.iLoopIndex;
    effect.iHideWhenUp = kDefaults.iHideWhenUp;
    effect.iPlay = kDefaults.iPlay;
    effect.iLoop = kDefaults.iLoop;
    effect.iStopWhenUp = kDefaults.iStopWhenUp;
    effect.WavPath = kDefaults.WavPath;
    effect.iAdjustX = kDefaults.iAdjustX;
    effect.iAdjustY = kDefaults.iAdjustY;
    effect.iXGain = kDefaults.iXGain;
    effect.iXGainVal = kDefaults.iXGainVal;
    effect.iXGainMin = kDefaults.iXGainMin;
    effect.iYGain = kDefaults.iYGain;
    effect.iYGainVal = kDefaults.iYGainVal;
    effect.iYGainMin = kDefaults.iYGainMin;
    effect.iInheritPattern = kDefaults.iInheritPattern;
    effect.iPattern = kDefaults.iPattern;
    effect.iWrapImage = kDefaults.iWrapImage;
    effect.iInheritSize = kDefaults.iInheritSize;
    effect.iChangeSize = kDefaults.iChangeSize;
    effect.iChangeSpeed = kDefaults.iChangeSpeed;
    effect.iChangeFrequency = kDefaults.iChangeFrequency;
    // The range fields are C arrays, which cannot be assigned, so std::copy moves all four
    // elements.
    std::copy(std::begin(kDefaults.iRangeRate), std::end(kDefaults.iRangeRate), effect.iRangeRate);
    std::copy(std::begin(kDefaults.iRangeSize), std::end(kDefaults.iRangeSize), effect.iRangeSize);
    std::copy(std::begin(kDefaults.iRangeWidth), std::end(kDefaults.iRangeWidth),
              effect.iRangeWidth);
    effect.iChaseCursor = kDefaults.iChaseCursor;
    effect.iProbability = kDefaults.iProbability;
    effect.iPtnSelectType = kDefaults.iPtnSelectType;
    effect.iSeqPtnShareType = kDefaults.iSeqPtnShareType;
    effect.iSeqPtnClearTimer = kDefaults.iSeqPtnClearTimer;
    effect.iSeqPtnLoopIndex = kDefaults.iSeqPtnLoopIndex;
}

SkinEffect::~SkinEffect()
{
    ReleaseSkinEffect(*this);
}
