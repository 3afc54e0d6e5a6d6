// Result codes and audio-layer constants of the sound library. The values
// are the platform's published ones (HRESULTs, DirectSound flags), defined
// here so that the library's rules build and are tested without Windows;
// the Windows layer checks them against the system headers.
#ifndef PLING_RESULT_H
#define PLING_RESULT_H

#include <cstdint>

namespace pling {

// Negative = failure, 0 or positive = success, as an HRESULT.
using Result = std::int32_t;

constexpr Result kOk = 0;                                               // S_OK
constexpr Result kFalse = 1;                                            // S_FALSE
constexpr Result kFail = static_cast<Result>(0x80004005u);              // E_FAIL
constexpr Result kInvalidArg = static_cast<Result>(0x80070057u);        // E_INVALIDARG
constexpr Result kOutOfMemory = static_cast<Result>(0x8007000Eu);       // E_OUTOFMEMORY
constexpr Result kNotInitialized = static_cast<Result>(0x800401F0u);    // CO_E_NOTINITIALIZED
constexpr Result kBufferLost = static_cast<Result>(0x88780096u);        // DSERR_BUFFERLOST
constexpr Result kNoVirtualization = static_cast<Result>(0x0878000Au);  // DS_NO_VIRTUALIZATION

constexpr bool Succeeded(Result result)
{
    return result >= 0;
}
constexpr bool Failed(Result result)
{
    return result < 0;
}

// Buffer status bits (DSBSTATUS_*).
constexpr std::uint32_t kStatusPlaying = 0x1;
constexpr std::uint32_t kStatusBufferLost = 0x2;

// Buffer capability flags (DSBCAPS_*).
constexpr std::uint32_t kCapsPrimaryBuffer = 0x1;
constexpr std::uint32_t kCapsStatic = 0x2;
constexpr std::uint32_t kCapsCtrlFrequency = 0x20;
constexpr std::uint32_t kCapsCtrlPan = 0x40;
constexpr std::uint32_t kCapsCtrlVolume = 0x80;
// Buffers keep playing while another program has the focus.
constexpr std::uint32_t kCapsGlobalFocus = 0x8000;
constexpr std::uint32_t kCapsGetCurrentPosition2 = 0x10000;
constexpr std::uint32_t kCapsLocDefer = 0x40000;

// Every sound's buffers are created with these.
constexpr std::uint32_t kSoundBufferFlags = kCapsStatic | kCapsCtrlFrequency | kCapsCtrlPan |
                                            kCapsCtrlVolume | kCapsGlobalFocus |
                                            kCapsGetCurrentPosition2 | kCapsLocDefer;
static_assert(kSoundBufferFlags == 0x580E2, "buffer flags");

constexpr std::uint32_t kPlayLooping = 0x1;        // DSBPLAY_LOOPING
constexpr std::uint32_t kCooperativePriority = 2;  // DSSCL_PRIORITY

constexpr std::int32_t kVolumeSilent = -10000;  // DSBVOLUME_MIN
constexpr std::int32_t kFrequencyNotSet = -1;

// The pause around every start and stop, in milliseconds: long enough for a
// muted buffer to fall silent before it moves, so no click is heard.
constexpr std::uint32_t kSettleMilliseconds = 10;

}  // namespace pling

#endif  // PLING_RESULT_H
