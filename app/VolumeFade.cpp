#include "app/VolumeFade.h"

#include "app/SettingRanges.h"

namespace VolumeFade {

int32_t NextVolume(int32_t volume, int32_t target, bool fast)
{
    // Within the range the distance is at most 10000: no step can overflow,
    // and a fade takes at most 10000 / 50 steps.
    volume = SettingRanges::ClampVolume(volume);
    target = SettingRanges::ClampVolume(target);
    if (target > volume) {
        const int32_t step = fast ? 200 : 100;
        return target - volume < step ? target : volume + step;
    }
    if (target < volume) {
        const int32_t step = fast ? 100 : 50;
        return volume - target < step ? target : volume - step;
    }
    return target;
}

}  // namespace VolumeFade
