// The stepping of a volume fade: all four sounds move together from the
// current volume to a target in small steps, fast (stop all effects) or
// slow (the volume menu). Volumes are hundredths of a decibel, 0 = full.
#pragma once

#include <cstdint>

namespace VolumeFade {

// The next volume on the way to target: one step of +200 / -100 (fast) or
// +100 / -50 (slow), shortened so as never to pass the target. Returns the
// target itself when volume already equals it. Both are first brought into
// 0 .. -10000 (SettingRanges::ClampVolume), so a fade ends at the clamped
// target within kMaxSteps steps whatever it is given.
int32_t NextVolume(int32_t volume, int32_t target, bool fast);

// The most steps a fade can take: the whole range at the smallest step.
constexpr int32_t kMaxSteps = 10000 / 50;

// The pause after each step, in milliseconds.
inline uint32_t StepDelayMs(bool fast)
{
    return fast ? 5u : 10u;
}

}  // namespace VolumeFade
