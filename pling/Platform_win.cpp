/*
 * Routes each platform call to its Windows implementation, device creation and wave opening to
 * helpers.
 */
#include "pling/Platform_win.h"

#include <windows.h>

#include "pling/DirectSound_win.h"
#include "pling/WaveSource_win.h"

namespace pling {

Result WindowsAudioPlatform::CreateDevice(std::unique_ptr<AudioDevice>& device)
{
    return CreateDirectSoundDevice(device);
}

Result WindowsAudioPlatform::OpenWave(const wchar_t* name, std::unique_ptr<ByteStream>& stream)
{
    return OpenWaveSource(name, stream);
}

// The global qualifier calls the Win32 Sleep, not this member.
void WindowsAudioPlatform::Sleep(std::uint32_t milliseconds)
{
    ::Sleep(milliseconds);
}

}  // namespace pling
