#include "skins/SkinEffect.h"

void ReleaseSkinEffect(SkinEffect& effect)
{
    effect.AeroDrawing.reset();
    if (effect.iImageNum > 0) {
        effect.Images.clear();
        effect.AeroImages.clear();
        effect.iImageNum = 0;
    }
    effect.Frames.clear();
    effect.iFrameNum = 0;
}

SkinEffect::~SkinEffect()
{
    ReleaseSkinEffect(*this);
}
