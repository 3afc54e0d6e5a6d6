// Pling.dll through its exports, on Wine's DirectSound: loading, the
// frequency read back, play status, stops, handles of 0 and bad indexes.
// What is heard is checked by pling_listen.py.
#include <gtest/gtest.h>
#include <windows.h>

#include "pling/Pling.h"
#include "pling_test_support.h"

namespace {

using pling_test::AppendWord;
using pling_test::Bytes;
using pling_test::HiddenWindow;
using pling_test::PcmFormat;
using pling_test::RiffBuilder;
using pling_test::TempWave;
using pling_test::Tone;
using pling_test::ToneWave;

// Put into a variable before a call that should fail; finding it unchanged afterwards shows that
// the call did not write there.
constexpr PlingSound kUntouched = 0x5A5A;

// Each test gets a hidden window and an initialized device, and whatever sits in sound_ is
// released in TearDown, so tests load into sound_ when they need no cleanup of their own and
// unload any local handle themselves.
class PlingExports : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Pling_Initialize(window_.Handle()), 1); }
    void TearDown() override
    {
        // sound_ is still 0 when a test never loaded it or set it back after releasing it, and
        // AZeroHandleDoesNothing shows that unloading 0 is accepted.
        Pling_UnloadWave(sound_);
        Pling_Cleanup();
    }

    // Waits until `done` holds, for at most `milliseconds`.
    template <typename Done>
    static bool WaitFor(Done done, DWORD milliseconds)
    {
        // The unsigned subtraction below stays right across the tick count's wrap: a start of
        // 0xFFFFFFF0 and a now of 0x10 give 0x20, that is 32 ms.
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > milliseconds) {
                return false;
            }
            // The condition is checked before every timeout test, so a condition already true
            // returns at once; the 10 ms nap makes the timeout overshoot by up to one poll.
            Sleep(10);
        }
        return true;
    }

    HiddenWindow window_;
    PlingSound sound_ = 0;
};

TEST_F(PlingExports, GetFrqGivesTheFilesRateUntilAStoredFrequencyIsStarted)
{
    const TempWave wave(L"rate.wav", ToneWave(22050, 0.2, 440));
    ASSERT_EQ(Pling_LoadWave(wave.Path(), 8, &sound_), 1);
    EXPECT_EQ(Pling_GetFrq(sound_), 22050);
    EXPECT_EQ(Pling_GetFrqIdx(sound_, 7), 22050);

    // The frequency is stored on the sound but reaches only the buffer that is started next:
    // buffer 0 reports 30000 afterwards while buffer 1, never played, still reports the file's
    // 22050.
    ASSERT_EQ(Pling_SetFrq(sound_, 30000), 1);
    EXPECT_EQ(Pling_GetFrq(sound_), 22050);
    ASSERT_EQ(Pling_PlayWaveIdx(sound_, 0, 0, 0), 1);
    EXPECT_EQ(Pling_GetFrq(sound_), 30000);
    EXPECT_EQ(Pling_GetFrqIdx(sound_, 1), 22050);

    // A one-buffer sound at another rate shows that GetFrq follows each file's own format rather
    // than one rate for all.
    const TempWave other(L"rate44.wav", ToneWave(44100, 0.2, 440));
    PlingSound second = 0;
    ASSERT_EQ(Pling_LoadWave(other.Path(), 1, &second), 1);
    EXPECT_EQ(Pling_GetFrq(second), 44100);
    Pling_UnloadWave(second);
}

TEST_F(PlingExports, LoadsEveryAcceptedLayout)
{
    const Bytes samples = Tone(22050, 0.1, 440);
    const Bytes dataFirst =
        RiffBuilder().Chunk("data", samples).Chunk("fmt ", PcmFormat(1, 22050, 16)).Build();

    // A 16-byte PCM format followed by a zero word, making the 18-byte form of the format chunk.
    Bytes format18 = PcmFormat(1, 11025, 16);
    AppendWord(format18, 0);
    const Bytes pcm18 = RiffBuilder().Chunk("fmt ", format18).Chunk("data", samples).Build();

    const Bytes extensible = RiffBuilder()
                                 .Chunk("fmt ", pling_test::ExtensiblePcmFormat(2, 32000, 16))
                                 .Chunk("data", samples)
                                 .Build();

    const Bytes truncated =  // claims twice what it holds: silence after
        RiffBuilder()
            .Chunk("fmt ", PcmFormat(1, 16000, 16))
            .Chunk("data", samples, static_cast<std::uint32_t>(samples.size() * 2))
            .Build();

    // Each case has its own rate, so a GetFrq result equal to it shows that the format chunk was
    // read for that file.
    const struct {
        const wchar_t* name;
        Bytes file;
        int rate;
    } cases[] = {
        {L"datafirst.wav", dataFirst, 22050},
        {L"pcm18.wav", pcm18, 11025},
        {L"extensible.wav", extensible, 32000},
        {L"truncated.wav", truncated, 16000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name);
        const TempWave wave(c.name, c.file);
        PlingSound sound = 0;
        ASSERT_EQ(Pling_LoadWave(wave.Path(), 2, &sound), 1);
        EXPECT_EQ(Pling_GetFrq(sound), c.rate);
        // A fresh two-buffer sound starts on buffer 0, which PlayWave returns as its index.
        EXPECT_EQ(Pling_PlayWave(sound, 0, 0), 0);
        Pling_StopWaveAll(sound);
        Pling_UnloadWave(sound);
    }
}

TEST_F(PlingExports, RefusedWavesLeaveTheVariableAlone)
{
    // Byte 8 is where a RIFF file's form type begins, so overwriting it leaves a file that does
    // not identify itself as a wave.
    Bytes notWave = RiffBuilder().Build();
    notWave[8] = 'X';
    const Bytes empty =
        RiffBuilder().Chunk("fmt ", PcmFormat(1, 22050, 16)).Chunk("data", {}).Build();
    const TempWave bad(L"bad.wav", notWave);
    const TempWave emptyData(L"empty.wav", empty);

    for (const wchar_t* name : {bad.Path(), emptyData.Path(), L"Z:\\no\\such\\file.wav"}) {
        PlingSound sound = kUntouched;
        EXPECT_EQ(Pling_LoadWave(name, 8, &sound), 0);
        EXPECT_EQ(sound, kUntouched);
    }
    const TempWave good(L"good.wav", ToneWave(22050, 0.1, 440));
    PlingSound sound = kUntouched;
    // A request for zero buffers is refused even for a valid file.
    EXPECT_EQ(Pling_LoadWave(good.Path(), 0, &sound), 0);
    EXPECT_EQ(sound, kUntouched);
    EXPECT_EQ(Pling_LoadWave(nullptr, 8, &sound), 0);
    EXPECT_EQ(Pling_LoadWave(good.Path(), 8, nullptr), 0);
}

TEST_F(PlingExports, NoLoadsWithoutADevice)
{
    const TempWave good(L"good.wav", ToneWave(22050, 0.1, 440));
    Pling_Cleanup();
    PlingSound sound = kUntouched;
    EXPECT_EQ(Pling_LoadWave(good.Path(), 8, &sound), 0);
    EXPECT_EQ(sound, kUntouched);
    // The same window can be used to initialize again after Cleanup, and TearDown then cleans up
    // this second device.
    ASSERT_EQ(Pling_Initialize(window_.Handle()), 1);
    EXPECT_EQ(Pling_LoadWave(good.Path(), 8, &sound), 1);
    Pling_UnloadWave(sound);
}

TEST_F(PlingExports, ASoundCanBeReleasedAfterCleanup)
{
    const TempWave good(L"good.wav", ToneWave(22050, 0.5, 440));
    ASSERT_EQ(Pling_LoadWave(good.Path(), 8, &sound_), 1);
    // The looping buffer is still playing when Cleanup runs, so the unload below releases a sound
    // whose device is already gone.
    ASSERT_EQ(Pling_PlayWave(sound_, 0, 1), 0);
    Pling_Cleanup();
    EXPECT_EQ(Pling_UnloadWave(sound_), 1);
    // Zeroed so that TearDown does not release the same sound a second time.
    sound_ = 0;
}

TEST_F(PlingExports, ReloadWithABadFileLeavesZero)
{
    const TempWave good(L"good.wav", ToneWave(22050, 0.1, 440));
    ASSERT_EQ(Pling_ReloadWave(good.Path(), 8, &sound_), 1);
    ASSERT_NE(sound_, 0u);
    // Unlike LoadWave, a failed reload writes 0 into the variable, so the old handle is not kept;
    // every call below then meets a zero handle.
    EXPECT_EQ(Pling_ReloadWave(L"Z:\\no\\such\\file.wav", 8, &sound_), 0);
    EXPECT_EQ(sound_, 0u);
    EXPECT_EQ(Pling_SetVolAll(sound_, -600), 0);
    EXPECT_EQ(Pling_SetFrq(sound_, 22050), 0);
    EXPECT_EQ(Pling_StopWaveAll(sound_), 0);
    EXPECT_EQ(Pling_PlayWave(sound_, 0, 0), -1);
    EXPECT_EQ(Pling_ReloadWave(good.Path(), 8, nullptr), 0);
}

TEST_F(PlingExports, AOnceBufferEndsByItselfAndALoopingOneDoesNot)
{
    // At 0.15 s the tone ends long before the 2000 ms wait runs out.
    const TempWave wave(L"short.wav", ToneWave(22050, 0.15, 440));
    ASSERT_EQ(Pling_LoadWave(wave.Path(), 2, &sound_), 1);

    ASSERT_EQ(Pling_PlayWave(sound_, 0, 0), 0);
    EXPECT_EQ(Pling_IsPlayingIdx(sound_, 0), 1);
    EXPECT_TRUE(WaitFor([&] { return Pling_IsPlayingIdx(sound_, 0) == 0; }, 2000));

    ASSERT_EQ(Pling_PlayWave(sound_, 0, 1), 0) << "the finished buffer is first again";
    Sleep(600);  // four times the sound's length
    EXPECT_EQ(Pling_IsPlayingIdx(sound_, 0), 1);
    EXPECT_EQ(Pling_IsPlayingAll(sound_), 1);
    EXPECT_EQ(Pling_StopWaveAll(sound_), 1);
    EXPECT_EQ(Pling_IsPlayingAll(sound_), 0);
}

TEST_F(PlingExports, StopWaveIdxStopsOneBuffer)
{
    // A two-second tone keeps buffer 0 busy, so the second play takes buffer 1.
    const TempWave wave(L"long.wav", ToneWave(22050, 2.0, 440));
    ASSERT_EQ(Pling_LoadWave(wave.Path(), 8, &sound_), 1);
    ASSERT_EQ(Pling_PlayWave(sound_, 0, 0), 0);
    ASSERT_EQ(Pling_PlayWave(sound_, 0, 0), 1);
    EXPECT_EQ(Pling_StopWaveIdx(sound_, 0), 1);
    EXPECT_EQ(Pling_IsPlayingIdx(sound_, 0), 0);
    EXPECT_EQ(Pling_IsPlayingIdx(sound_, 1), 1);
    EXPECT_EQ(Pling_StopWaveIdx(sound_, 1), 1);
    EXPECT_EQ(Pling_IsPlayingAll(sound_), 0);
}

TEST_F(PlingExports, IndexesOfNOrMinusOneAreRefused)
{
    const TempWave wave(L"long.wav", ToneWave(22050, 2.0, 440));
    ASSERT_EQ(Pling_LoadWave(wave.Path(), 4, &sound_), 1);
    ASSERT_EQ(Pling_PlayWaveIdx(sound_, 5, 0, 0), 1);  // 5 % 4 = buffer 1
    EXPECT_EQ(Pling_IsPlayingIdx(sound_, 1), 1);

    // An index equal to the buffer count, or 0xFFFFFFFF, is refused by every per-buffer call,
    // while PlayWaveIdx above wraps its index; buffer 1 still playing afterwards shows that none
    // of these calls reached it.
    for (const uint32_t index : {4u, static_cast<uint32_t>(-1)}) {
        EXPECT_EQ(Pling_StopWaveIdx(sound_, index), 0);
        EXPECT_EQ(Pling_IsPlayingIdx(sound_, index), 0);
        EXPECT_EQ(Pling_GetFrqIdx(sound_, index), 0);
        EXPECT_EQ(Pling_SetVolIdx(sound_, -100, index), 0);
        EXPECT_EQ(Pling_SetFrqIdx(sound_, 11025, index), 0);
        EXPECT_EQ(Pling_SetPanIdx(sound_, 100, index), 0);
    }
    EXPECT_EQ(Pling_IsPlayingIdx(sound_, 1), 1);
}

TEST_F(PlingExports, TheAudioLayersVerdictIsTheIdxResult)
{
    const TempWave wave(L"rate.wav", ToneWave(22050, 0.2, 440));
    ASSERT_EQ(Pling_LoadWave(wave.Path(), 2, &sound_), 1);
    // DirectSound's volume runs from -10000 to 0 and its pan from -10000 to 10000; values inside
    // those ranges are accepted, the ones further down are not.
    EXPECT_EQ(Pling_SetVolIdx(sound_, -600, 1), 1);
    EXPECT_EQ(Pling_SetPanIdx(sound_, -10000, 1), 1);
    EXPECT_EQ(Pling_SetFrqIdx(sound_, 11025, 1), 1);
    EXPECT_EQ(Pling_GetFrqIdx(sound_, 1), 11025);
    EXPECT_EQ(Pling_SetVolIdx(sound_, 1, 1), 0);      // above full level
    EXPECT_EQ(Pling_SetPanIdx(sound_, 10001, 1), 0);  // beyond the right
    EXPECT_EQ(Pling_SetFrqIdx(sound_, 1, 1), 0);      // below the lowest rate
    EXPECT_EQ(Pling_SetVolAll(sound_, 1), 1);         // refusals ignored
}

// No fixture and no Initialize: every export handed a zero handle fails without touching a device,
// with UnloadWave reporting 1, PlayWave -1 and the rest 0.
TEST(PlingExportsNoDevice, AZeroHandleDoesNothing)
{
    EXPECT_EQ(Pling_UnloadWave(0), 1);
    EXPECT_EQ(Pling_PlayWave(0, 0, 0), -1);
    EXPECT_EQ(Pling_PlayWaveIdx(0, 0, 0, 0), 0);
    EXPECT_EQ(Pling_StopWaveAll(0), 0);
    EXPECT_EQ(Pling_StopWaveIdx(0, 0), 0);
    EXPECT_EQ(Pling_SetVol(0, 0), 0);
    EXPECT_EQ(Pling_SetVolIdx(0, 0, 0), 0);
    EXPECT_EQ(Pling_SetVolAll(0, 0), 0);
    EXPECT_EQ(Pling_SetFrq(0, 0), 0);
    EXPECT_EQ(Pling_SetFrqIdx(0, 0, 0), 0);
    EXPECT_EQ(Pling_SetFrqAll(0, 0), 0);
    EXPECT_EQ(Pling_SetPan(0, 0), 0);
    EXPECT_EQ(Pling_SetPanIdx(0, 0, 0), 0);
    EXPECT_EQ(Pling_SetPanAll(0, 0), 0);
    EXPECT_EQ(Pling_GetFrq(0), 0);
    EXPECT_EQ(Pling_GetFrqIdx(0, 0), 0);
    EXPECT_EQ(Pling_IsPlayingAll(0), 0);
    EXPECT_EQ(Pling_IsPlayingIdx(0, 0), 0);
    // A null output pointer is refused before the path is looked at.
    EXPECT_EQ(Pling_ReloadWave(L"x", 8, nullptr), 0);
    Pling_Cleanup();  // with no device: nothing to do
}

}  // namespace
