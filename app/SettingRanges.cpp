/*
 * Clamps volume and image-size values read from settings into their ranges.
 */
#include "app/SettingRanges.h"

#include <algorithm>

namespace SettingRanges {

int32_t ClampVolume(int32_t volume)
{
    // For example, -12000 gives -10000 and 500 gives 0.
    return std::clamp(volume, kVolumeSilent, kVolumeFull);
}

int32_t ClampImageSize(int32_t percent)
{
    return std::clamp(percent, kImageSizeLeast, kImageSizeMost);
}

}  // namespace SettingRanges
