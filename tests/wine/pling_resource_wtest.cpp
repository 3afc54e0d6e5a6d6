// Waves loaded from resources of the executable (pling_resource_wtest.rc)
// when no file of that name exists.
#include <gtest/gtest.h>
#include <windows.h>

#include "pling/Pling.h"
#include "pling_test_support.h"

namespace {

// Each test gets a fresh Pling, initialised with its own hidden window and cleaned up after the
// test.
class PlingResource : public ::testing::Test {
protected:
    // An ASSERT in SetUp stops the test body from running when initialisation does not return 1.
    void SetUp() override { ASSERT_EQ(Pling_Initialize(window_.Handle()), 1); }
    void TearDown() override { Pling_Cleanup(); }

    pling_test::HiddenWindow window_;
};

TEST_F(PlingResource, LoadsWaveAndWavResourcesByName)
{
    const struct {
        const wchar_t* name;
        int rate;
    } cases[] = {{L"PLING_TONE", 11025}, {L"pling_tone", 11025}, {L"PLING_WAV_TONE", 16000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name);
        PlingSound sound = 0;
        ASSERT_EQ(Pling_LoadWave(c.name, 8, &sound), 1);
        EXPECT_EQ(Pling_GetFrq(sound), c.rate);
        EXPECT_EQ(Pling_PlayWave(sound, 0, 0), 0);
        EXPECT_EQ(Pling_UnloadWave(sound), 1);
    }
}

TEST_F(PlingResource, AFileOfTheSameNameComesFirst)
{
    // A file named like the resource, in the current folder, wins.
    const pling_test::TempWave wave(L"x.wav", pling_test::ToneWave(8000, 0.1, 440));
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(folder));
    // The current folder is now the temporary folder, so the file copy named PLING_TONE (8000 per
    // second) must win over the resource of that name (11025).
    ASSERT_TRUE(CopyFileW(wave.Path(), L"PLING_TONE", FALSE));

    PlingSound sound = 0;
    EXPECT_EQ(Pling_LoadWave(L"PLING_TONE", 1, &sound), 1);
    EXPECT_EQ(Pling_GetFrq(sound), 8000);
    Pling_UnloadWave(sound);
    DeleteFileW(L"PLING_TONE");
    // Restores the folder the test started in.
    SetCurrentDirectoryW(previous);
}

TEST_F(PlingResource, NoSuchResourceFails)
{
    // Seeded with a pattern so the test can see that neither failed load writes to the
    // out-parameter.
    PlingSound sound = 0x5A5A;
    EXPECT_EQ(Pling_LoadWave(L"PLING_NONE", 8, &sound), 0);
    EXPECT_EQ(Pling_LoadWave(L"PLING_OTHER_TYPE", 8, &sound), 0);
    EXPECT_EQ(sound, 0x5A5Au);
}

}  // namespace
