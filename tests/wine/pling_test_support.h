// Helpers for the Windows-side tests of Pling.dll: tone waves written to
// temporary files, and a hidden window to own the audio device.
#ifndef TESTS_WINE_PLING_TEST_SUPPORT_H
#define TESTS_WINE_PLING_TEST_SUPPORT_H

#include <windows.h>

#include "win32/Handles_win.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace pling_test {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& bytes, std::uint32_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void Put32(Bytes& bytes, std::uint32_t value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

inline void PutText(Bytes& bytes, const char* text)
{
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(text[i]));
    }
}

inline void PutChunk(Bytes& bytes, const char* id, const Bytes& data,
                     std::uint32_t claimedSize = 0xFFFFFFFFu)
{
    PutText(bytes, id);
    const auto size = static_cast<std::uint32_t>(data.size());
    Put32(bytes, claimedSize != 0xFFFFFFFFu ? claimedSize : size);
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (data.size() % 2 != 0) {
        bytes.push_back(0);
    }
}

inline Bytes Riff(const Bytes& body)
{
    Bytes file;
    PutText(file, "RIFF");
    Put32(file, static_cast<std::uint32_t>(body.size() + 4));
    PutText(file, "WAVE");
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

inline Bytes PcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    Bytes format;
    const std::uint32_t blockAlign = channels * (bits / 8u);
    Put16(format, 1);
    Put16(format, channels);
    Put32(format, rate);
    Put32(format, rate * blockAlign);
    Put16(format, blockAlign);
    Put16(format, bits);
    return format;
}

// A WAVE_FORMAT_EXTENSIBLE record for PCM: 22 extra bytes.
inline Bytes ExtensiblePcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    Bytes format = PcmFormat(channels, rate, bits);
    format[0] = 0xFE;  // tag 0xFFFE
    format[1] = 0xFF;
    Put16(format, 22);
    Put16(format, bits);                   // valid bits per sample
    Put32(format, channels == 2 ? 3 : 4);  // front left and right, or front centre
    // KSDATAFORMAT_SUBTYPE_PCM {00000001-0000-0010-8000-00AA00389B71}
    const std::uint8_t subtype[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                      0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    format.insert(format.end(), subtype, subtype + 16);
    return format;
}

// 16-bit mono samples of a sine tone.
inline Bytes Tone(std::uint32_t rate, double seconds, double frequency, double amplitude = 0.5)
{
    const auto count = static_cast<std::size_t>(rate * seconds);
    Bytes samples;
    samples.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const double value = amplitude * std::sin(2.0 * 3.14159265358979 * frequency * i / rate);
        Put16(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32767.0)));
    }
    return samples;
}

inline Bytes ToneWave(std::uint32_t rate, double seconds, double frequency)
{
    Bytes body;
    PutChunk(body, "fmt ", PcmFormat(1, rate, 16));
    PutChunk(body, "data", Tone(rate, seconds, frequency));
    return Riff(body);
}

// A file in the temporary folder, deleted again with the object.
class TempWave {
public:
    TempWave(const std::wstring& name, const Bytes& bytes)
    {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        path_ =
            std::wstring(folder) + L"pling_" + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
        const win32::UniqueKernelHandle file(CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr,
                                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                                         nullptr));
        if (file) {
            DWORD written = 0;
            WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                      nullptr);
        }
    }
    TempWave(const TempWave&) = delete;
    TempWave& operator=(const TempWave&) = delete;
    ~TempWave() { DeleteFileW(path_.c_str()); }

    const wchar_t* Path() const { return path_.c_str(); }

private:
    std::wstring path_;
};

// A hidden top-level window, as the program's main window is.
class HiddenWindow {
public:
    HiddenWindow()
        : window_(CreateWindowExW(0, L"STATIC", L"Pling test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr))
    {
    }

    HWND Handle() const { return window_.Get(); }

private:
    win32::UniqueWindow window_;
};

}  // namespace pling_test

#endif  // TESTS_WINE_PLING_TEST_SUPPORT_H
