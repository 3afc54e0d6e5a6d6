// The exports' rules: device life, loading, handles of 0, indexes out of
// range, stored and applied settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "pling/PlingLibrary.h"
#include "pling_fakes.h"

namespace {

using pling_test::AppendWord;
using pling_test::Bytes;
using pling_test::FakeDevice;
using pling_test::FakePlatform;
using pling_test::PcmFormat;
using pling_test::PcmWave;
using pling_test::Ramp;
using pling_test::RiffBuilder;

// The unsigned 32-bit form of -1, used below as an index that is out of range for every sound.
constexpr std::uint32_t kMinusOne = 0xFFFFFFFFu;
constexpr PlingSound kUntouched = 0x5A5A;  // what a caller's variable held before

// Each test gets a fresh fake platform holding three wave files and a library built over it.
// platform_ is declared before library_, so it is constructed first and outlives the library.
// loaded_ collects every handle that Load returns, so TearDown can release it.
class PlingLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 400 bytes of ramp samples at 22050 Hz; the load test expects a 400-byte buffer and a
        // frequency of 22050.
        platform_.files[L"tone.wav"] = PcmWave(Ramp(400), 22050);
        // A well-formed wave whose data chunk holds zero bytes; loading it must fail.
        platform_.files[L"empty.wav"] =
            RiffBuilder().Chunk("fmt ", PcmFormat()).Chunk("data", {}).Build();
        // Ten bytes that start like a RIFF header but stop inside the form tag, so the wave reader
        // cannot parse them.
        platform_.files[L"broken.wav"] = Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A'};
    }

    void TearDown() override
    {
        // Releases every handle recorded by Load. A handle of 0, from a failed Load, is harmless
        // because UnloadWave(0) returns 1 and does nothing.
        for (PlingSound sound : loaded_) {
            library_.UnloadWave(sound);
        }
    }

    // Loads a sound that the fixture unloads at the end (unless the test
    // did: pass it to Forget).
    PlingSound Load(const wchar_t* name = L"tone.wav", std::uint32_t count = 8)
    {
        PlingSound sound = 0;
        // EXPECT rather than ASSERT, so the handle is still recorded and returned when the load
        // fails.
        EXPECT_EQ(library_.LoadWave(name, count, &sound), 1);
        loaded_.push_back(sound);
        return sound;
    }

    void Forget(PlingSound sound)
    {
        // The handle must be in loaded_. Erasing the end iterator that find returns for a missing
        // handle is not allowed.
        loaded_.erase(std::find(loaded_.begin(), loaded_.end(), sound));
    }

    std::vector<PlingSound> loaded_;

    FakePlatform platform_;
    // Initialized from platform_, which is declared above and therefore already constructed.
    pling::PlingLibrary library_{platform_};
};

// The same, with the device already open, as most rules need it.
class InitializedPlingLibraryTest : public PlingLibraryTest {
protected:
    void SetUp() override
    {
        PlingLibraryTest::SetUp();
        // ASSERT inside SetUp ends the test before its body runs if the device cannot be opened.
        ASSERT_EQ(library_.Initialize(nullptr), 1);
    }
};

TEST_F(PlingLibraryTest, InitializeOpensThePrimaryBufferAt22kHzStereo16Bit)
{
    // Any address will do as the window; the test only checks that the same pointer reaches the
    // device.
    int window = 0;
    EXPECT_EQ(library_.Initialize(&window), 1);
    const FakeDevice& device = *platform_.lastDevice;
    EXPECT_EQ(device.cooperativeWindow, &window);
    EXPECT_EQ(device.cooperativeLevel, 2u);  // priority

    // The expected bytes are an 18-byte format record. The byte rate 88200 is 22050 × 4, and the
    // block align of 4 is 2 channels × 16 bits / 8.
    Bytes expected;
    AppendWord(expected, 1);  // PCM
    AppendWord(expected, 2);  // channels
    pling_test::AppendDoubleWord(expected, 22050);
    pling_test::AppendDoubleWord(expected, 88200);  // bytes per second
    AppendWord(expected, 4);                        // block align
    AppendWord(expected, 16);                       // bits
    AppendWord(expected, 0);                        // extra size
    EXPECT_EQ(device.primaryFormat, expected);
}

TEST_F(PlingLibraryTest, WithoutAPlaybackDeviceInitializeFailsAndLoadsFail)
{
    // Makes the fake's device creation fail, so Initialize cannot reach a playback device.
    platform_.createDeviceResult = pling::kInvalidArg;
    EXPECT_EQ(library_.Initialize(nullptr), 0);
    ASSERT_NE(library_.Device(), nullptr) << "the device object exists, without a device";
    EXPECT_FALSE(library_.Device()->HasDevice());
    // The variable starts at a nonzero sentinel, so a load that wrote 0 can be told apart from one
    // that left it alone.
    PlingSound sound = kUntouched;
    EXPECT_EQ(library_.LoadWave(L"tone.wav", 8, &sound), 0);
    EXPECT_EQ(sound, kUntouched);
}

TEST_F(PlingLibraryTest, ARefusedPrimaryFormatFailsInitializeButLoadsWork)
{
    // Only setting the primary format is refused. The device object and its cooperative level are
    // in place, so buffers can still be created.
    platform_.configureDevice = [](FakeDevice& d) { d.primaryResult = pling::kFail; };
    EXPECT_EQ(library_.Initialize(nullptr), 0);
    EXPECT_NE(Load(), 0u);
}

TEST_F(PlingLibraryTest, ARefusedCooperativeLevelSkipsThePrimaryFormat)
{
    // When the cooperative level is refused, Initialize returns before it sets the primary format,
    // so the fake records no format bytes.
    platform_.configureDevice = [](FakeDevice& d) { d.cooperativeResult = pling::kFail; };
    EXPECT_EQ(library_.Initialize(nullptr), 0);
    EXPECT_TRUE(platform_.lastDevice->primaryFormat.empty());
    EXPECT_NE(Load(), 0u);
}

TEST_F(InitializedPlingLibraryTest, ASecondInitializeReplacesTheDevice)
{
    // Kept so the test can check that a new device object was created rather than the first one
    // reused.
    FakeDevice* first = platform_.lastDevice;
    ASSERT_EQ(library_.Initialize(nullptr), 1);
    EXPECT_NE(platform_.lastDevice, first);
    // Replacing the device releases the old one exactly once, and the journal shows nothing else.
    EXPECT_EQ(platform_.audio.journal.entries, std::vector<std::string>{"device.Release"});
    library_.Cleanup();
    library_.Cleanup();  // nothing left to release
    EXPECT_FALSE(platform_.audio.deviceAlive);
    EXPECT_EQ(library_.Device(), nullptr);
}

// Every path on which LoadWave returns 0 without writing the caller's variable or leaving buffers
// alive.
TEST_F(PlingLibraryTest, LoadsThatCannotHappenLeaveTheVariableAlone)
{
    struct Case {
        std::string name;
        std::function<void(pling::PlingLibrary&)> before;
        const wchar_t* file;
        std::uint32_t count;
    };
    const std::vector<Case> cases = {
        {"before Initialize", [](pling::PlingLibrary&) {}, L"tone.wav", 8},
        {"after Cleanup",
         [](pling::PlingLibrary& l) {
             l.Initialize(nullptr);
             l.Cleanup();
         },
         L"tone.wav", 8},
        {"N = 0", [](pling::PlingLibrary& l) { l.Initialize(nullptr); }, L"tone.wav", 0},
        {"no name", [](pling::PlingLibrary& l) { l.Initialize(nullptr); }, nullptr, 8},
        {"no such wave", [](pling::PlingLibrary& l) { l.Initialize(nullptr); }, L"none.wav", 8},
        {"empty data", [](pling::PlingLibrary& l) { l.Initialize(nullptr); }, L"empty.wav", 8},
        {"not a wave", [](pling::PlingLibrary& l) { l.Initialize(nullptr); }, L"broken.wav", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own platform and library so that state from an earlier case, such as
        // an open device, cannot leak into a later one. The files are copied from the fixture.
        FakePlatform platform;
        platform.files = platform_.files;
        pling::PlingLibrary library(platform);
        c.before(library);
        PlingSound sound = kUntouched;
        EXPECT_EQ(library.LoadWave(c.file, c.count, &sound), 0);
        EXPECT_EQ(sound, kUntouched);
        // No buffer survives a refused load, whatever stage it was refused at.
        EXPECT_EQ(platform.audio.liveBuffers, 0);
    }
    // A null destination is refused even when a device is open and the file is valid.
    ASSERT_EQ(library_.Initialize(nullptr), 1);
    EXPECT_EQ(library_.LoadWave(L"tone.wav", 8, nullptr), 0);
}

TEST_F(InitializedPlingLibraryTest, LoadCreatesOneBufferAndItsDuplicatesFromTheWave)
{
    // Eight requested copies yield eight live buffers, one created from the wave and seven
    // duplicates.
    const PlingSound sound = Load(L"tone.wav", 8);
    const FakeDevice& device = *platform_.lastDevice;
    EXPECT_EQ(device.lastFlags, 0x580E2u);
    EXPECT_EQ(device.lastBytes, 400u);
    // The record handed to buffer creation is the file's 16-byte PCM format followed by a zero
    // extra size, 18 bytes in all.
    Bytes record = PcmFormat(1, 22050, 16);
    AppendWord(record, 0);
    EXPECT_EQ(device.lastFormat, record);
    EXPECT_EQ(device.lastAlgorithm, pling::Algorithm{});
    EXPECT_EQ(platform_.audio.liveBuffers, 8);
    EXPECT_EQ(library_.GetFrq(sound), 22050);
    // Index 7 is the last of the eight buffers; a duplicate reports the same frequency as the
    // first buffer.
    EXPECT_EQ(library_.GetFrqIdx(sound, 7), 22050);

    // Removed from loaded_ first so that TearDown does not unload the handle a second time.
    Forget(sound);
    EXPECT_EQ(library_.UnloadWave(sound), 1);
    EXPECT_EQ(platform_.audio.liveBuffers, 0);
}

// The buffer size comes from the wave reader's bounded data size. A 0x0FFFFFFE-byte claim with 2
// bytes present gives the smallest sound, 4 bytes. A 5000-byte claim with 300 present gives 300.
TEST_F(PlingLibraryTest, ABufferIsNeverLargerThanTheSamplesInTheFile)
{
    struct Case {
        std::string name;
        Bytes file;
        std::uint32_t bytes;
    };
    const std::vector<Case> cases = {
        // 46 bytes: a data chunk claiming 0x0FFFFFFE bytes holds 2.
        {"46-byte file",
         RiffBuilder().Chunk("fmt ", PcmFormat()).Chunk("data", Ramp(2), 0x0FFFFFFEu).Build(), 4},
        {"short data chunk",
         RiffBuilder().Chunk("fmt ", PcmFormat()).Chunk("data", Ramp(300), 5000).Build(), 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.files[L"w.wav"] = c.file;
        pling::PlingLibrary library(platform);
        ASSERT_EQ(library.Initialize(nullptr), 1);
        PlingSound sound = 0;
        ASSERT_EQ(library.LoadWave(L"w.wav", 8, &sound), 1);
        EXPECT_EQ(platform.lastDevice->lastBytes, c.bytes);
        EXPECT_EQ(library.UnloadWave(sound), 1);
    }
}

// Both the first buffer and a duplicate can be refused. Every buffer made before the refusal must
// be released, and the caller's variable must stay unchanged.
TEST_F(PlingLibraryTest, AFailedLoadLeavesNoBuffersBehind)
{
    struct Case {
        std::string name;
        std::function<void(FakeDevice&)> configure;
    };
    const std::vector<Case> cases = {
        {"buffer refused", [](FakeDevice& d) { d.createResult = pling::kFail; }},
        {"fifth duplicate refused", [](FakeDevice& d) { d.duplicatesLeft = 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.files = platform_.files;
        platform.configureDevice = c.configure;
        pling::PlingLibrary library(platform);
        ASSERT_EQ(library.Initialize(nullptr), 1);
        PlingSound sound = kUntouched;
        EXPECT_EQ(library.LoadWave(L"tone.wav", 8, &sound), 0);
        EXPECT_EQ(sound, kUntouched);
        EXPECT_EQ(platform.audio.liveBuffers, 0);
    }
}

// An allocation that fails inside a load is a failed load, never an
// exception out of the library.
class ThrowingDevice final : public pling::AudioDevice {
public:
    // Both device setup calls succeed, so Initialize returns 1 and only the load meets the
    // throwing calls.
    pling::Result SetCooperativeLevel(void*, std::uint32_t) override { return pling::kOk; }
    pling::Result SetPrimaryFormat(const pling::WaveFormat&) override { return pling::kOk; }
    pling::Result CreateBuffer(const pling::BufferDescription&,
                               std::unique_ptr<pling::AudioBuffer>&) override
    {
        // Thrown from buffer creation; the test below requires LoadWave to turn it into a return
        // of 0.
        throw std::bad_alloc();
    }
    pling::Result DuplicateBuffer(pling::AudioBuffer&,
                                  std::unique_ptr<pling::AudioBuffer>&) override
    {
        throw std::bad_alloc();
    }
};

// OpenWave ignores the name it is given and serves a stream over the same 10-byte PCM wave each
// time. That lets a load get as far as buffer creation, where the device throws.
class ThrowingPlatform final : public pling::AudioPlatform {
public:
    pling::Result CreateDevice(std::unique_ptr<pling::AudioDevice>& device) override
    {
        device = std::make_unique<ThrowingDevice>();
        return pling::kOk;
    }
    pling::Result OpenWave(const wchar_t*, std::unique_ptr<pling::ByteStream>& stream) override
    {
        stream = std::make_unique<pling::MemoryStream>(wave_.data(), wave_.size());
        return pling::kOk;
    }
    void Sleep(std::uint32_t) override {}

private:
    Bytes wave_ = PcmWave(Ramp(10));
};

TEST(PlingLibraryMemory, OutOfMemoryIsAFailedLoad)
{
    ThrowingPlatform platform;
    pling::PlingLibrary library(platform);
    ASSERT_EQ(library.Initialize(nullptr), 1);
    PlingSound sound = kUntouched;
    // The name only has to be non-null; the platform serves the same wave for every name.
    EXPECT_EQ(library.LoadWave(L"any", 8, &sound), 0);
    EXPECT_EQ(sound, kUntouched);
}

TEST_F(PlingLibraryTest, NoVirtualizationStillLoads)
{
    // A creation result other than kOk that the library still treats as a created buffer.
    platform_.configureDevice = [](FakeDevice& d) { d.createResult = pling::kNoVirtualization; };
    ASSERT_EQ(library_.Initialize(nullptr), 1);
    EXPECT_NE(Load(), 0u);
}

TEST_F(InitializedPlingLibraryTest, ReloadReplacesTheSoundAndLeavesZeroWhenTheNewOneFails)
{
    PlingSound slot = 0;
    // Reloading into a slot that holds 0 behaves like a plain load.
    ASSERT_EQ(library_.ReloadWave(L"tone.wav", 8, &slot), 1);
    EXPECT_NE(slot, 0u);
    EXPECT_EQ(platform_.audio.liveBuffers, 8);

    // Reloading the same slot with two copies releases the old eight buffers and leaves two.
    ASSERT_EQ(library_.ReloadWave(L"tone.wav", 2, &slot), 1);
    EXPECT_EQ(platform_.audio.liveBuffers, 2) << "the old sound was released";

    // When the new wave cannot be loaded, the old sound is still released and the slot is set to
    // 0.
    EXPECT_EQ(library_.ReloadWave(L"none.wav", 8, &slot), 0);
    EXPECT_EQ(slot, 0u);
    EXPECT_EQ(platform_.audio.liveBuffers, 0);
    // The slot now answers as a 0 handle.
    EXPECT_EQ(library_.SetFrq(slot, 22050), 0);
    // PlayWave reports failure as -1, unlike the other exports, which use 0.
    EXPECT_EQ(library_.PlayWave(slot, 0, 0), -1);

    // A null slot is refused.
    EXPECT_EQ(library_.ReloadWave(L"tone.wav", 8, nullptr), 0);
    EXPECT_EQ(library_.ReloadWave(L"tone.wav", 1, &slot), 1);
    // Unloaded here because the handle was never recorded in loaded_.
    library_.UnloadWave(slot);
}

TEST_F(InitializedPlingLibraryTest, AZeroHandleDoesNothingAndGivesTheFailureValue)
{
    // Every call runs while the vector is built, before any result is checked.
    const std::vector<std::pair<std::string, std::int32_t>> results = {
        {"UnloadWave", library_.UnloadWave(0)},
        {"PlayWave", library_.PlayWave(0, 0, 0)},
        {"PlayWaveIdx", library_.PlayWaveIdx(0, 0, 0, 0)},
        {"StopWaveAll", library_.StopWaveAll(0)},
        {"StopWaveIdx", library_.StopWaveIdx(0, 0)},
        {"SetVol", library_.SetVol(0, 0)},
        {"SetVolIdx", library_.SetVolIdx(0, 0, 0)},
        {"SetVolAll", library_.SetVolAll(0, 0)},
        {"SetFrq", library_.SetFrq(0, 22050)},
        {"SetFrqIdx", library_.SetFrqIdx(0, 22050, 0)},
        {"SetFrqAll", library_.SetFrqAll(0, 22050)},
        {"SetPan", library_.SetPan(0, 0)},
        {"SetPanIdx", library_.SetPanIdx(0, 0, 0)},
        {"SetPanAll", library_.SetPanAll(0, 0)},
        {"GetFrq", library_.GetFrq(0)},
        {"GetFrqIdx", library_.GetFrqIdx(0, 0)},
        {"IsPlayingAll", library_.IsPlayingAll(0)},
        {"IsPlayingIdx", library_.IsPlayingIdx(0, 0)},
    };
    for (const auto& [name, result] : results) {
        // A zero handle makes UnloadWave succeed with 1, PlayWave fail with -1, and every other
        // export return 0.
        const std::int32_t expected = name == "UnloadWave" ? 1 : name == "PlayWave" ? -1 : 0;
        EXPECT_EQ(result, expected) << name;
    }
}

TEST_F(InitializedPlingLibraryTest, IndexesOfNOrMinusOneAreRefusedAndTouchNothing)
{
    // With four buffers, index 4 equals N and kMinusOne is far beyond it, so both are out of
    // range.
    const PlingSound sound = Load(L"tone.wav", 4);
    // Starts buffer 2 looping, giving a stop request something it could wrongly stop.
    library_.PlayWaveIdx(sound, 2, 0, 1);
    // The journal and the sleep count are captured after the start, so any later entry or sleep
    // could only come from the refused calls.
    platform_.audio.journal.Clear();
    const int sleeps = platform_.sleeps;

    for (std::uint32_t index : {4u, kMinusOne}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(library_.StopWaveIdx(sound, index), 0);
        EXPECT_EQ(library_.IsPlayingIdx(sound, index), 0);
        EXPECT_EQ(library_.GetFrqIdx(sound, index), 0);
        EXPECT_EQ(library_.SetVolIdx(sound, -100, index), 0);
        EXPECT_EQ(library_.SetFrqIdx(sound, 11025, index), 0);
        EXPECT_EQ(library_.SetPanIdx(sound, 100, index), 0);
    }
    EXPECT_TRUE(platform_.audio.journal.entries.empty());
    EXPECT_EQ(platform_.sleeps, sleeps);
    // Buffer 2 still plays, which shows that the refused StopWaveIdx reached no buffer.
    EXPECT_EQ(library_.IsPlayingIdx(sound, 2), 1);
}

TEST_F(InitializedPlingLibraryTest, IdxSettersApplyToOneBufferWithoutStoring)
{
    const PlingSound sound = Load(L"tone.wav", 3);
    EXPECT_EQ(library_.SetVolIdx(sound, -700, 1), 1);
    EXPECT_EQ(library_.SetPanIdx(sound, -2000, 1), 1);
    EXPECT_EQ(library_.SetFrqIdx(sound, 11025, 1), 1);
    EXPECT_EQ(platform_.Buffer(1).volume, -700);
    EXPECT_EQ(platform_.Buffer(1).pan, -2000);
    EXPECT_EQ(library_.GetFrqIdx(sound, 1), 11025);
    // Buffer 0 keeps the file's frequency and its volume of 0; only buffer 1 changed.
    EXPECT_EQ(library_.GetFrqIdx(sound, 0), 22050);
    EXPECT_EQ(platform_.Buffer(0).volume, 0);

    // The audio layer's refusal is the result.
    EXPECT_EQ(library_.SetVolIdx(sound, 1, 1), 0);
    // These values are refused by the fake audio layer, and each export passes that refusal on as
    // 0.
    EXPECT_EQ(library_.SetPanIdx(sound, 10001, 1), 0);
    EXPECT_EQ(library_.SetFrqIdx(sound, 5, 1), 0);

    // Nothing was stored: a start applies the stored values (none set for
    // the frequency).
    platform_.audio.journal.Clear();
    // Starting idle buffer 1 applies the stored volume and pan, both still 0, which overwrites the
    // -700 and -2000. No frequency is stored, so buffer 1 keeps 11025.
    library_.PlayWaveIdx(sound, 1, 0, 0);
    EXPECT_TRUE(platform_.audio.journal.Contains("b1.SetVolume 0"));
    EXPECT_TRUE(platform_.audio.journal.Contains("b1.SetPan 0"));
    EXPECT_EQ(library_.GetFrqIdx(sound, 1), 11025);
}

TEST_F(InitializedPlingLibraryTest, AllSettersApplyToEveryBufferAndStore)
{
    const PlingSound sound = Load(L"tone.wav", 3);
    EXPECT_EQ(library_.SetVolAll(sound, -600), 1);
    EXPECT_EQ(library_.SetPanAll(sound, 500), 1);
    EXPECT_EQ(library_.SetFrqAll(sound, 44100), 1);
    // Each of the three buffers received all three values.
    for (std::size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(platform_.Buffer(index).volume, -600);
        EXPECT_EQ(platform_.Buffer(index).pan, 500);
        EXPECT_EQ(platform_.Buffer(index).frequency, 44100u);
    }
    // Refusals of single buffers are ignored; the value is still stored.
    EXPECT_EQ(library_.SetVolAll(sound, 5), 1);
    platform_.audio.journal.Clear();
    library_.PlayWaveIdx(sound, 0, 0, 0);
    // The value 5 that the buffers refused was stored all the same, so the next start applies it
    // again.
    EXPECT_TRUE(platform_.audio.journal.Contains("b0.SetVolume 5"));
    EXPECT_TRUE(platform_.audio.journal.Contains("b0.SetPan 500"));
    EXPECT_TRUE(platform_.audio.journal.Contains("b0.SetFrequency 44100"));
}

TEST_F(InitializedPlingLibraryTest, SetVolLeavesPlayingBuffersAtTheirLevel)
{
    const PlingSound sound = Load();
    // PlayWave returns the index it started; buffer 0 is now playing.
    ASSERT_EQ(library_.PlayWave(sound, 0, 1), 0);
    ASSERT_EQ(library_.SetVol(sound, -1500), 1);
    // The stored volume does not reach a buffer that is already playing.
    EXPECT_EQ(platform_.Buffer(0).volume, 0);
    // Buffer 0 is still playing, so the pick is buffer 1, and its start applies the stored -1500.
    ASSERT_EQ(library_.PlayWave(sound, 0, 0), 1);
    EXPECT_EQ(platform_.Buffer(1).volume, -1500);
}

TEST_F(InitializedPlingLibraryTest, GetFrqShowsAStoredFrequencyOnlyAfterAStart)
{
    const PlingSound sound = Load();
    // SetFrq only stores the value, so GetFrq still reads 22050 from buffer 0.
    ASSERT_EQ(library_.SetFrq(sound, 30000), 1);
    EXPECT_EQ(library_.GetFrq(sound), 22050);
    ASSERT_EQ(library_.PlayWaveIdx(sound, 0, 0, 0), 1);
    // The start applied the stored 30000 to buffer 0, which is where GetFrq reads.
    EXPECT_EQ(library_.GetFrq(sound), 30000);
}

TEST_F(InitializedPlingLibraryTest, SoundsCanBeReleasedAfterCleanup)
{
    const PlingSound sound = Load();
    // Cleanup releases the device but leaves all eight buffers of the loaded sound alive.
    library_.Cleanup();
    EXPECT_FALSE(platform_.audio.deviceAlive);
    EXPECT_EQ(platform_.audio.liveBuffers, 8) << "Cleanup releases only the device";
    PlingSound other = kUntouched;
    // With no device, a new load is refused and the sentinel stays in place.
    EXPECT_EQ(library_.LoadWave(L"tone.wav", 8, &other), 0);
    Forget(sound);
    EXPECT_EQ(library_.UnloadWave(sound), 1);
    EXPECT_EQ(platform_.audio.liveBuffers, 0);
}

}  // namespace
