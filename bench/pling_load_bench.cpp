// How long Pling_LoadWave takes for a 1-second and a 10-second wave, and
// how much process memory each loaded sound adds with 8 buffers against 1:
// the duplicates share one copy of the samples, so the two should match.
//
//   tools/wine-run build/<dir>/bin/pling_load_bench.exe
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pling/Pling.h"

namespace {

constexpr std::uint32_t kRate = 22050;  // 16-bit mono: 44,100 bytes a second

// Appends the low 16 bits of value, low byte first, as RIFF expects; higher bits are dropped.
void Put16(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// Copies exactly four characters; each id passed here is four characters long.
void PutId(std::vector<std::uint8_t>& bytes, const char* id)
{
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(id[i]));
    }
}

// Writes a tone of `seconds` to a temporary file; returns its path.
std::wstring WriteTone(double seconds)
{
    // 1.0 s gives 22,050 samples, and 10.0 s gives 220,500.
    const auto count = static_cast<std::uint32_t>(kRate * seconds);
    std::vector<std::uint8_t> file;
    PutId(file, "RIFF");
    // The RIFF size counts everything after this field: "WAVE" (4 bytes), the fmt chunk (24) and
    // the data header (8) make 36, plus the sample bytes.
    Put32(file, 36 + count * 2);
    PutId(file, "WAVE");
    PutId(file, "fmt ");
    // A 16-byte fmt chunk follows: PCM (format 1), one channel, the rate, a byte rate of rate*2, a
    // block align of 2 and 16 bits per sample.
    Put32(file, 16);
    Put16(file, 1);
    Put16(file, 1);
    Put32(file, kRate);
    Put32(file, kRate * 2);
    Put16(file, 2);
    Put16(file, 16);
    PutId(file, "data");
    Put32(file, count * 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        // A 440 Hz sine at half of full scale, so the samples stay within about ±16,383.
        const double value = 0.5 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / kRate);
        // The cast through int16_t stores negative samples as two's complement in 16 bits.
        Put16(file, static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32767)));
    }

    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    // The name comes from the whole seconds, so the 1 s and 10 s files differ. CREATE_ALWAYS
    // replaces any file left from an earlier run.
    const std::wstring path = std::wstring(folder) + L"pling_bench_" +
                              std::to_wstring(static_cast<int>(seconds)) + L"s.wav";
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(out, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
    CloseHandle(out);
    return path;
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

struct Memory {
    double privateBytes;
    double workingSet;
};

// PrivateUsage does not move under Wine 8, so the working set is printed
// beside it: every sample byte of a sound is written once, so it is resident.
Memory ProcessMemory()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof counters);
    return {static_cast<double>(counters.PrivateUsage),
            static_cast<double>(counters.WorkingSetSize)};
}

void TimeLoads(const wchar_t* path, const char* label)
{
    constexpr int kRounds = 20;
    std::vector<double> times;
    // Each round loads with 8 buffers and unloads straight away, so every sample times a load into
    // the same state.
    for (int round = 0; round < kRounds; ++round) {
        PlingSound sound = 0;
        LARGE_INTEGER start;
        LARGE_INTEGER end;
        QueryPerformanceCounter(&start);
        const int loaded = Pling_LoadWave(path, 8, &sound);
        QueryPerformanceCounter(&end);
        if (!loaded) {
            std::printf("%s: load failed\n", label);
            return;
        }
        times.push_back(Milliseconds(start, end));
        Pling_UnloadWave(sound);
    }
    // With 20 sorted times, the median is taken at index 10, the upper of the middle pair; fastest
    // and slowest are the two ends.
    std::sort(times.begin(), times.end());
    std::printf("load %-10s N=8: median %.2f ms, fastest %.2f ms, slowest %.2f ms (%d loads)\n",
                label, times[times.size() / 2], times.front(), times.back(), kRounds);
}

// Loads 16 copies of the same file and divides the growth in private bytes and working set by 16,
// giving a figure per sound. The sounds are unloaded only after the second reading is taken.
void MeasureMemory(const wchar_t* path, std::uint32_t buffers)
{
    constexpr int kSounds = 16;
    std::vector<PlingSound> sounds(kSounds, 0);
    const Memory before = ProcessMemory();
    for (PlingSound& sound : sounds) {
        if (!Pling_LoadWave(path, buffers, &sound)) {
            std::printf("N=%u: load failed\n", buffers);
            return;
        }
    }
    const Memory after = ProcessMemory();
    for (PlingSound sound : sounds) {
        Pling_UnloadWave(sound);
    }
    std::printf("memory per 10 s sound (441,000 sample bytes), N=%u: private %.0f KB, "
                "working set %.0f KB (%d sounds)\n",
                buffers, (after.privateBytes - before.privateBytes) / kSounds / 1024.0,
                (after.workingSet - before.workingSet) / kSounds / 1024.0, kSounds);
}

}  // namespace

int main()
{
    // Pling_Initialize needs a window. A STATIC window serves without registering a class, and it
    // is never shown.
    HWND window = CreateWindowExW(0, L"STATIC", L"Pling bench", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!Pling_Initialize(window)) {
        std::printf("no audio device\n");
        return 1;
    }
    const std::wstring oneSecond = WriteTone(1.0);
    const std::wstring tenSeconds = WriteTone(10.0);

    TimeLoads(oneSecond.c_str(), "1 s wave");
    TimeLoads(tenSeconds.c_str(), "10 s wave");
    // Warm the heap once so that the first measurement is not the one that
    // grows it.
    MeasureMemory(tenSeconds.c_str(), 1);
    // Alternating 1 and 8 buffers twice gives two readings for each buffer count, so noise between
    // runs can be seen.
    MeasureMemory(tenSeconds.c_str(), 1);
    MeasureMemory(tenSeconds.c_str(), 8);
    MeasureMemory(tenSeconds.c_str(), 1);
    MeasureMemory(tenSeconds.c_str(), 8);

    // The sound library is closed before its window is destroyed, the reverse of the start-up
    // order.
    Pling_Cleanup();
    DeleteFileW(oneSecond.c_str());
    DeleteFileW(tenSeconds.c_str());
    DestroyWindow(window);
    return 0;
}
