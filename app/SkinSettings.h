// The settings in Kablam.ini that choose each mouse button's skin: their
// keys and the skin a button has until the file names another.
#pragma once

#include "skins/SkinEffect.h"

namespace SkinSettings {

// The first of the skins that come with Kablam.
constexpr char kDefaultSkin[] = "Bomb";

// The key of each side's skin, indexed by SkinSide.
constexpr const char* kKeys[2] = {"SkinL", "SkinR"};

constexpr const char* KeyFor(int side)
{
    return kKeys[side == kRightButton ? kRightButton : kLeftButton];
}

}  // namespace SkinSettings
