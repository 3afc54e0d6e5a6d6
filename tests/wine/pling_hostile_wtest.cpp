// Pling.dll on hostile wave files, on Wine's DirectSound: a data chunk that
// claims far more than the file holds, and a file of many empty chunks.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

#include "pling/Pling.h"
#include "pling_test_support.h"

namespace {

using pling_test::Bytes;
using pling_test::HiddenWindow;
using pling_test::PcmFormat;
using pling_test::RiffBuilder;
using pling_test::TempWave;
using pling_test::Tone;

// The process's private committed bytes (kernel32's K32GetProcessMemoryInfo,
// looked up so that the test needs no import library).
std::uint64_t PrivateBytes()
{
    struct Counters {
        DWORD cb;
        DWORD PageFaultCount;
        SIZE_T PeakWorkingSetSize;
        SIZE_T WorkingSetSize;
        SIZE_T QuotaPeakPagedPoolUsage;
        SIZE_T QuotaPagedPoolUsage;
        SIZE_T QuotaPeakNonPagedPoolUsage;
        SIZE_T QuotaNonPagedPoolUsage;
        SIZE_T PagefileUsage;
        SIZE_T PeakPagefileUsage;
    };
    using Query = BOOL(WINAPI*)(HANDLE, Counters*, DWORD);
    const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "K32GetProcessMemoryInfo")));
    Counters counters{};
    counters.cb = sizeof counters;
    if (query == nullptr || !query(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return counters.PagefileUsage;
}

class PlingHostileWaves : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Pling_Initialize(window_.Handle()), 1); }
    void TearDown() override
    {
        for (PlingSound sound : sounds_)
            Pling_UnloadWave(sound);
        Pling_Cleanup();
    }

    HiddenWindow window_;
    PlingSound sounds_[4] = {};
};

TEST_F(PlingHostileWaves, ADataChunkClaimingMoreThanTheFileHoldsTakesOnlyWhatIsThere)
{
    // 46 bytes: the header, a 16-byte format and a data chunk that claims
    // 0x0FFFFFFE bytes but holds 2.
    const Bytes file = RiffBuilder()
                           .Chunk("fmt ", PcmFormat(1, 22050, 16))
                           .Chunk("data", Bytes{0x10, 0x20}, 0x0FFFFFFEu)
                           .Build();
    ASSERT_EQ(file.size(), 46u);
    const TempWave wave(L"claims.wav", file);

    const std::uint64_t before = PrivateBytes();
    ASSERT_NE(before, 0u);
    // Four such sounds, as a skin with it on both buttons and phases loads.
    for (PlingSound& sound : sounds_)
        ASSERT_EQ(Pling_LoadWave(wave.Path(), 8, &sound), 1);
    const std::uint64_t grown = PrivateBytes() - before;
    EXPECT_LT(grown, 16u << 20) << "grew by " << grown << " bytes";
    // The tiny sound plays and ends by itself.
    EXPECT_EQ(Pling_PlayWaveIdx(sounds_[0], 0, 0, 0), 1);

    // A short chunk keeps every sample it holds: a 0.2 s tone that claims a
    // second more still loads and plays.
    const Bytes samples = Tone(22050, 0.2, 440);
    const TempWave shortWave(
        L"short.wav",
        RiffBuilder()
            .Chunk("fmt ", PcmFormat(1, 22050, 16))
            .Chunk("data", samples, static_cast<std::uint32_t>(samples.size() + 44100))
            .Build());
    PlingSound shortSound = 0;
    ASSERT_EQ(Pling_ReloadWave(shortWave.Path(), 1, &shortSound), 1);
    EXPECT_EQ(Pling_PlayWave(shortSound, 0, 0), 0);
    Pling_UnloadWave(shortSound);
}

TEST_F(PlingHostileWaves, AWaveOfManyEmptyChunksIsRefused)
{
    // 200,000 empty chunks (1.6 MB) before the format and the data.
    RiffBuilder many;
    for (int i = 0; i < 200000; ++i)
        many.Chunk("LIST", {});
    many.Chunk("fmt ", PcmFormat(1, 22050, 16)).Chunk("data", Tone(22050, 0.1, 440));
    const TempWave wave(L"chunks.wav", many.Build());
    PlingSound sound = 0x5A5A;
    EXPECT_EQ(Pling_LoadWave(wave.Path(), 8, &sound), 0);
    EXPECT_EQ(sound, 0x5A5Au);

    // The same sound after a handful of chunks loads.
    RiffBuilder few;
    for (int i = 0; i < 16; ++i)
        few.Chunk("LIST", {});
    few.Chunk("fmt ", PcmFormat(1, 22050, 16)).Chunk("data", Tone(22050, 0.1, 440));
    const TempWave fine(L"few.wav", few.Build());
    ASSERT_EQ(Pling_LoadWave(fine.Path(), 8, &sounds_[0]), 1);
    EXPECT_EQ(Pling_GetFrq(sounds_[0]), 22050);
}

}  // namespace
