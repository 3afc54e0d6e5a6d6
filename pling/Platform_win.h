// The sound library's view of Windows: DirectSound 8, files and resources,
// Sleep.
#ifndef PLING_PLATFORM_WIN_H
#define PLING_PLATFORM_WIN_H

#include "pling/AudioLayer.h"

namespace pling {

class WindowsAudioPlatform final : public AudioPlatform {
public:
    Result CreateDevice(std::unique_ptr<AudioDevice>& device) override;
    Result OpenWave(const wchar_t* name, std::unique_ptr<ByteStream>& stream) override;
    void Sleep(std::uint32_t milliseconds) override;
};

}  // namespace pling

#endif  // PLING_PLATFORM_WIN_H
