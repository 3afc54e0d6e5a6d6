// Helpers for the Windows-side tests of Pling.dll: tone waves written to
// temporary files, and a hidden window to own the audio device. The wave
// bytes are built with the unit tests' helpers (tests/unit/pling_fakes.h).
#ifndef TESTS_WINE_PLING_TEST_SUPPORT_H
#define TESTS_WINE_PLING_TEST_SUPPORT_H

#include <windows.h>

#include "tests/unit/pling_fakes.h"
#include "win32/Handles_win.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace pling_test {

// A WAVE_FORMAT_EXTENSIBLE record for PCM: 22 extra bytes.
inline Bytes ExtensiblePcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    Bytes format = PcmFormat(channels, rate, bits);
    format[0] = 0xFE;  // tag 0xFFFE
    format[1] = 0xFF;
    AppendWord(format, 22);
    AppendWord(format, bits);                         // valid bits per sample
    AppendDoubleWord(format, channels == 2 ? 3 : 4);  // front left and right, or front centre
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
        AppendWord(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32767.0)));
    }
    return samples;
}

inline Bytes ToneWave(std::uint32_t rate, double seconds, double frequency)
{
    return PcmWave(Tone(rate, seconds, frequency), rate);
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
