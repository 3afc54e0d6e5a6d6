// Files that Windows-side tests and benchmarks write: raw bytes and 24-bit
// Windows bitmaps, encoded here so every test knows its pixels exactly.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "win32/Handles_win.h"

namespace test_files {

inline void Put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A 24-bit Windows bitmap file of pixel(x, y), rows bottom-up as bitmap
// files usually store them (so the top-left pixel is not the first one).
inline std::string EncodeBmp24(int width, int height,
                               const std::function<COLORREF(int, int)>& pixel)
{
    const uint32_t rowSize = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageSize = rowSize * static_cast<uint32_t>(height);
    std::string bytes = "BM";
    Put32(bytes, 14 + 40 + imageSize);
    Put32(bytes, 0);
    Put32(bytes, 14 + 40);
    Put32(bytes, 40);
    Put32(bytes, static_cast<uint32_t>(width));
    Put32(bytes, static_cast<uint32_t>(height));
    Put16(bytes, 1);
    Put16(bytes, 24);
    Put32(bytes, BI_RGB);
    Put32(bytes, imageSize);
    Put32(bytes, 2835);
    Put32(bytes, 2835);
    Put32(bytes, 0);
    Put32(bytes, 0);
    for (int y = height - 1; y >= 0; --y) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            const COLORREF colour = pixel(x, y);
            line += static_cast<char>(GetBValue(colour));
            line += static_cast<char>(GetGValue(colour));
            line += static_cast<char>(GetRValue(colour));
        }
        line.resize(rowSize, '\0');
        bytes += line;
    }
    return bytes;
}

// Writes bytes to path, replacing the file; false when it cannot.
inline bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    const win32::UniqueKernelHandle file(CreateFileA(
        path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return ok && written == bytes.size();
}

}  // namespace test_files
