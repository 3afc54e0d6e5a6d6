// The ranges in which the settings file's numbers mean something. A value
// read outside its range is brought to the nearer end; a value inside it is
// used as read, whether or not a menu item carries it.
#pragma once

#include <cstdint>

namespace SettingRanges {

// Volume: hundredths of a decibel of attenuation, 0 = full, -10000 = silent.
constexpr int32_t kVolumeFull = 0;
constexpr int32_t kVolumeSilent = -10000;

// ImageSize: percent. Below 1 no effect could show; above 1000 (ten times
// the largest menu item) the effect window bound takes over anyway.
constexpr int32_t kImageSizeLeast = 1;
constexpr int32_t kImageSizeMost = 1000;

int32_t ClampVolume(int32_t volume);
int32_t ClampImageSize(int32_t percent);

}  // namespace SettingRanges
