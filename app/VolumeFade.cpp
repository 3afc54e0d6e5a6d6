#include "app/VolumeFade.h"

namespace VolumeFade {

int32_t NextVolume(int32_t volume, int32_t target, bool fast)
{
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
