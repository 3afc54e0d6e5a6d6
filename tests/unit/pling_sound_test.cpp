// CSound's rules (pick, start, stop, recover, fill) against fake buffers,
// driven through the library as the exports drive it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pling/CrtRandom.h"
#include "pling/PlingLibrary.h"
#include "pling_fakes.h"

namespace {

using pling_test::Bytes;
using pling_test::FakeBuffer;
using pling_test::FakePlatform;
using pling_test::PcmFormat;
using pling_test::PcmWave;
using pling_test::Ramp;
using pling_test::RiffBuilder;
using Entries = std::vector<std::string>;

constexpr std::uint32_t kAll = 0xFFFFFFFFu;  // -1 as a buffer index

// Each test starts with one sound of eight buffers over 1000 ramp bytes. The journal is cleared
// after the load, so tests see only their own calls. samples_ is declared first so that it is
// built before SetUp uses it.
class PlingSoundRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_.files[L"tone.wav"] = PcmWave(samples_);
        ASSERT_EQ(library_.Initialize(nullptr), 1);
        ASSERT_EQ(library_.LoadWave(L"tone.wav", 8, &sound_), 1);
        platform_.audio.journal.Clear();
    }

    void TearDown() override { library_.UnloadWave(sound_); }

    // The fake numbers buffers in the order they were created across the platform. With one sound
    // loaded, index i is that sound's buffer i.
    FakeBuffer& Buffer(std::size_t index) { return platform_.Buffer(index); }
    Entries& Journal() { return platform_.audio.journal.entries; }

    // Marks buffers as playing, as if started and not yet finished.
    void SetPlaying(std::initializer_list<std::size_t> indices)
    {
        // Changes only the fake's state, so nothing is written to the journal.
        for (std::size_t index : indices) {
            Buffer(index).playing = true;
        }
    }

    const Bytes samples_ = Ramp(1000);
    FakePlatform platform_;
    pling::PlingLibrary library_{platform_};
    ::PlingSound sound_ = 0;
};

TEST_F(PlingSoundRules, PicksTheLowestBufferThatIsNotPlaying)
{
    // PlayWave returns the index it started; with nothing playing it takes buffers 0, 1 and 2 in
    // turn.
    EXPECT_EQ(library_.PlayWave(sound_, 0, 0), 0);
    EXPECT_EQ(library_.PlayWave(sound_, 0, 0), 1);
    EXPECT_EQ(library_.PlayWave(sound_, 0, 0), 2);
    Buffer(1).playing = false;  // finished by itself
    EXPECT_EQ(library_.PlayWave(sound_, 0, 0), 1);
    Buffer(0).playing = false;
    EXPECT_EQ(library_.PlayWave(sound_, 0, 0), 0);
    // Once buffers 0 to 2 are playing again, the lowest free buffer is 3.
    EXPECT_EQ(library_.PlayWave(sound_, 0, 0), 3);
}

TEST_F(PlingSoundRules, AStatusThatCannotBeReadCountsAsFree)
{
    SetPlaying({0, 1, 2});
    // One failed status read makes buffer 1 count as free even though it is playing, so it is
    // picked.
    Buffer(1).failStatusReads = 1;
    EXPECT_EQ(library_.PlayWave(sound_, 0, 0), 1);
    // A buffer that keeps failing is picked, and its start fails.
    Buffer(3).failStatusReads = 100;
    // Buffers 0 to 2 are playing, so buffer 3 is the lowest candidate. Its start needs the status
    // that keeps failing, so PlayWave returns -1.
    EXPECT_EQ(library_.PlayWave(sound_, 0, 0), -1);
}

TEST_F(PlingSoundRules, WhenAllPlayThePickFollowsTheRuntimeGenerator)
{
    // The first eight starts take buffers 0 to 7 in order, after which every buffer is playing.
    for (int expected = 0; expected < 8; ++expected) {
        ASSERT_EQ(library_.PlayWave(sound_, 0, 0), expected);
    }
    // The C runtime's rand() from its unseeded state gives 41, 18467, 6334,
    // 26500, 19169; modulo 8 that is 1, 3, 6, 4, 1.
    const std::vector<int> expected = {1, 3, 6, 4, 1};
    std::vector<int> picked;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        picked.push_back(library_.PlayWave(sound_, 0, 0));
    }
    EXPECT_EQ(picked, expected);
}

// Ten values from an unseeded CrtRandom; the test above takes the first five modulo 8.
TEST(PlingCrtRandom, MatchesTheRuntimeSequence)
{
    pling::CrtRandom random;
    const std::vector<std::uint32_t> expected = {41,    18467, 6334,  26500, 19169,
                                                 15724, 11478, 29358, 26962, 24464};
    std::vector<std::uint32_t> got;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        got.push_back(random.Next());
    }
    EXPECT_EQ(got, expected);
}

TEST_F(PlingSoundRules, StartingAnIdleBufferAppliesTheStoredSettingsThenWaitsAndPlays)
{
    ASSERT_EQ(library_.SetVol(sound_, -600), 1);
    ASSERT_EQ(library_.SetFrq(sound_, 44100), 1);
    ASSERT_EQ(library_.SetPan(sound_, 300), 1);
    // Setting a value while nothing plays only stores it, so the journal stays empty.
    EXPECT_TRUE(Journal().empty()) << "stored only";

    ASSERT_EQ(library_.PlayWaveIdx(sound_, 2, 64, 1), 1);
    // An idle start applies frequency, pan and volume, waits 10 ms, sets the position, then plays
    // with the loop flag 1.
    EXPECT_EQ(Journal(), (Entries{"b2.SetFrequency 44100", "b2.SetPan 300", "b2.SetVolume -600",
                                  "sleep 10", "b2.SetCurrentPosition 64", "b2.Play 0 1"}));
    EXPECT_TRUE(Buffer(2).looping);
    EXPECT_EQ(Buffer(2).frequency, 44100u);
}

TEST_F(PlingSoundRules, AFrequencyOfMinusOneIsNotApplied)
{
    library_.SetFrq(sound_, 44100);
    // Storing -1 removes the stored frequency. The start issues no SetFrequency, so the buffer
    // keeps the file's 22050.
    library_.SetFrq(sound_, -1);
    ASSERT_EQ(library_.PlayWaveIdx(sound_, 0, 0, 0), 1);
    for (const std::string& entry : Journal()) {
        EXPECT_EQ(entry.find("SetFrequency"), std::string::npos) << entry;
    }
    EXPECT_EQ(library_.GetFrq(sound_), 22050);
}

TEST_F(PlingSoundRules, RestartingAPlayingBufferMovesItWithoutANewPlayAndKeepsItsLoop)
{
    ASSERT_EQ(library_.PlayWaveIdx(sound_, 0, 0, 1), 1);
    library_.SetVol(sound_, -200);
    Buffer(0).position = 700;
    Journal().clear();

    ASSERT_EQ(library_.PlayWaveIdx(sound_, 0, 100, 0), 1);
    // For a buffer that is still playing, the start applies pan 0, mutes it, waits, moves the
    // position and restores the stored -200. No frequency is stored, and no new Play is issued.
    EXPECT_EQ(Journal(), (Entries{"b0.SetPan 0", "b0.SetVolume -10000", "sleep 10",
                                  "b0.SetCurrentPosition 100", "b0.SetVolume -200"}));
    EXPECT_TRUE(Buffer(0).playing);
    EXPECT_TRUE(Buffer(0).looping) << "a single-play request does not end the loop";
}

TEST_F(PlingSoundRules, ABufferThatEndsDuringTheWaitIsPlayedAfresh)
{
    ASSERT_EQ(library_.PlayWaveIdx(sound_, 0, 0, 0), 1);
    Journal().clear();
    // The buffer stops during the 10 ms wait, so the status check after the wait finds it idle.
    platform_.onSleep = [this] { Buffer(0).playing = false; };

    ASSERT_EQ(library_.PlayWaveIdx(sound_, 0, 100, 1), 1);
    // Because the buffer ended during the wait, the start ends with a fresh Play that uses the new
    // loop flag 1.
    EXPECT_EQ(Journal(), (Entries{"b0.SetPan 0", "b0.SetVolume -10000", "sleep 10",
                                  "b0.SetCurrentPosition 100", "b0.SetVolume 0", "b0.Play 0 1"}));
    EXPECT_TRUE(Buffer(0).looping);
}

TEST_F(PlingSoundRules, PlayWaveIdxTakesTheIndexModuloN)
{
    // 9 % 8 = 1, so buffer 1 starts.
    ASSERT_EQ(library_.PlayWaveIdx(sound_, 9, 0, 0), 1);
    EXPECT_TRUE(Buffer(1).playing);
    ASSERT_EQ(library_.PlayWaveIdx(sound_, kAll, 0, 0), 1);  // 4294967295 % 8 = 7
    EXPECT_TRUE(Buffer(7).playing);
}

TEST_F(PlingSoundRules, AFailedPlayIsReported)
{
    // PlayWave picks buffer 0 and reports its refused Play as -1; PlayWaveIdx reports the same
    // refusal as 0.
    Buffer(0).playResult = pling::kFail;
    EXPECT_EQ(library_.PlayWave(sound_, 0, 0), -1);
    EXPECT_EQ(library_.PlayWaveIdx(sound_, 0, 0, 0), 0);
}

TEST_F(PlingSoundRules, StopWaveIdxMutesWaitsStopsAndRestoresTheVolume)
{
    library_.SetVol(sound_, -300);
    ASSERT_EQ(library_.PlayWave(sound_, 0, 1), 0);
    Journal().clear();

    EXPECT_EQ(library_.StopWaveIdx(sound_, 0), 1);
    // The stop order is: mute, wait 10 ms, stop, then put back the stored volume so a later start
    // is not silent.
    EXPECT_EQ(Journal(),
              (Entries{"b0.SetVolume -10000", "sleep 10", "b0.Stop", "b0.SetVolume -300"}));
    EXPECT_FALSE(Buffer(0).playing);
}

TEST_F(PlingSoundRules, AFailedStopStillGetsItsVolumeBack)
{
    library_.SetVol(sound_, -300);
    library_.PlayWave(sound_, 0, 1);
    Buffer(0).stopResult = pling::kFail;
    Journal().clear();

    EXPECT_EQ(library_.StopWaveIdx(sound_, 0), 0);
    // Even when Stop is refused, the stored volume is still the last call.
    EXPECT_EQ(Journal().back(), "b0.SetVolume -300");
}

TEST_F(PlingSoundRules, StopWaveAllStopsEveryBufferWithoutWaiting)
{
    SetPlaying({0, 3, 7});
    // Three buffers were playing, yet there are eight journal entries for eight buffers and no
    // sleep.
    EXPECT_EQ(library_.StopWaveAll(sound_), 1);
    EXPECT_EQ(platform_.sleeps, 0);
    EXPECT_EQ(library_.IsPlayingAll(sound_), 0);
    EXPECT_EQ(Journal().size(), 8u);

    Buffer(5).stopResult = pling::kFail;
    // A refusal from a single buffer makes the whole call return 0.
    EXPECT_EQ(library_.StopWaveAll(sound_), 0);
}

TEST_F(PlingSoundRules, ALostBufferIsRestoredAndRefilledBeforeItStarts)
{
    Buffer(3).lost = true;
    // What the audio layer hands back after a loss is not the sound.
    std::fill(Buffer(3).memory->begin(), Buffer(3).memory->end(), 0x55);

    ASSERT_EQ(library_.PlayWaveIdx(sound_, 3, 0, 0), 1);
    // A lost buffer is restored first, then all 1000 bytes are locked, refilled from the file and
    // unlocked.
    const Entries expectedStart = {"b3.Restore", "b3.Lock 0 1000", "b3.Unlock 1000"};
    EXPECT_EQ(Entries(Journal().begin(), Journal().begin() + 3), expectedStart);
    EXPECT_EQ(Journal().back(), "b3.Play 0 0");
    EXPECT_EQ(*Buffer(3).memory, samples_);
}

TEST_F(PlingSoundRules, RestoreIsRetriedEveryTenMilliseconds)
{
    Buffer(0).lost = true;
    // Three losses and then a success: four Restore calls with a 10 ms wait after each lost one.
    Buffer(0).restoreResults = {pling::kBufferLost, pling::kBufferLost, pling::kBufferLost};

    ASSERT_EQ(library_.PlayWaveIdx(sound_, 0, 0, 0), 1);
    const Entries expected = {"b0.Restore", "sleep 10", "b0.Restore", "sleep 10",
                              "b0.Restore", "sleep 10", "b0.Restore", "b0.Lock 0 1000"};
    EXPECT_EQ(Entries(Journal().begin(), Journal().begin() + 8), expected);
}

TEST_F(PlingSoundRules, RecoveryGivesUpAfterHalfASecond)
{
    Buffer(0).lost = true;
    Buffer(0).restoreResults.assign(1000, pling::kBufferLost);

    EXPECT_EQ(library_.PlayWaveIdx(sound_, 0, 0, 0), 0);
    // Half a second of ten-millisecond waits.
    EXPECT_EQ(platform_.sleeps, 50);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "sleep 10"), 50);
    EXPECT_FALSE(platform_.audio.journal.Contains("b0.Play 0 0"));
    // The next start tries again.
    Buffer(0).restoreResults.clear();
    EXPECT_EQ(library_.PlayWaveIdx(sound_, 0, 0, 0), 1);
}

TEST_F(PlingSoundRules, ARestoreRefusedForAnotherReasonFailsTheStart)
{
    Buffer(0).lost = true;
    // An error other than kBufferLost ends recovery at once, before any refill is attempted.
    Buffer(0).restoreResults = {pling::kInvalidArg};
    EXPECT_EQ(library_.PlayWaveIdx(sound_, 0, 0, 0), 0);
    EXPECT_FALSE(platform_.audio.journal.Contains("b0.Lock 0 1000"));
}

TEST_F(PlingSoundRules, DuplicatesShareBufferZerosMemory)
{
    for (std::size_t index = 1; index < 8; ++index) {
        // Every duplicate points at buffer 0's memory, so a single refill after a loss serves all
        // eight.
        EXPECT_EQ(Buffer(index).memory, Buffer(0).memory);
    }
    EXPECT_EQ(*Buffer(0).memory, samples_);
}

TEST_F(PlingSoundRules, IsPlayingReportsBuffersAndTheWholeSound)
{
    EXPECT_EQ(library_.IsPlayingAll(sound_), 0);
    SetPlaying({6});
    EXPECT_EQ(library_.IsPlayingAll(sound_), 1);
    EXPECT_EQ(library_.IsPlayingIdx(sound_, 6), 1);
    EXPECT_EQ(library_.IsPlayingIdx(sound_, 5), 0);
    Buffer(6).failStatusReads = 100;
    // A status that cannot be read counts as not playing, for the buffer and for the whole sound.
    EXPECT_EQ(library_.IsPlayingIdx(sound_, 6), 0);
    EXPECT_EQ(library_.IsPlayingAll(sound_), 0);
}

// Fills after a short read: the samples that arrived, then silence.
struct FillCase {
    std::string name;
    std::uint16_t bits;
    // The byte that fills the buffer after the samples run out: 0x80 is the midpoint of unsigned
    // 8-bit PCM, and 0x00 is zero for signed 16-bit PCM.
    std::uint8_t silence;
};

TEST(PlingSoundFill, AShortDataChunkLoadsWhatArrivedAndSilenceOnlyUpToTheSmallestSound)
{
    for (const FillCase& c : {FillCase{"8-bit", 8, 0x80}, FillCase{"16-bit", 16, 0x00}}) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        const Bytes samples = Ramp(300);
        // 300 bytes of a claimed 1000: the buffer holds just those.
        platform.files[L"short.wav"] = RiffBuilder()
                                           .Chunk("fmt ", PcmFormat(1, 22050, c.bits))
                                           .Chunk("data", samples, 1000)
                                           .Build();
        // None of a claimed 1000: the smallest sound, all silence.
        platform.files[L"none.wav"] = RiffBuilder()
                                          .Chunk("fmt ", PcmFormat(1, 22050, c.bits))
                                          .Chunk("data", {}, 1000)
                                          .Build();
        pling::PlingLibrary library(platform);
        ASSERT_EQ(library.Initialize(nullptr), 1);
        ::PlingSound sound = 0;
        ASSERT_EQ(library.LoadWave(L"short.wav", 1, &sound), 1);
        // The buffer is exactly the 300 bytes that arrived, with no silence added up to the
        // claimed 1000.
        EXPECT_EQ(*platform.Buffer(0).memory, samples);
        ::PlingSound empty = 0;
        ASSERT_EQ(library.LoadWave(L"none.wav", 1, &empty), 1);
        // Buffer 1 belongs to the second sound. Nothing arrived, so it is the 4-byte smallest
        // sound, filled with silence.
        EXPECT_EQ(*platform.Buffer(1).memory, Bytes(4, c.silence));
        library.UnloadWave(sound);
        library.UnloadWave(empty);
    }
}

}  // namespace
