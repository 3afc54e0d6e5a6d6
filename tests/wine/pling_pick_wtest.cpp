// Pling_PlayWave's choice of buffer on Wine's DirectSound, in a process of
// its own so that the library's generator starts from its unseeded state.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "pling/Pling.h"
#include "pling_test_support.h"

namespace {

TEST(PlingPick, EightPlaysTakeBuffersInOrderThenTheGeneratorChooses)
{
    pling_test::HiddenWindow window;
    ASSERT_EQ(Pling_Initialize(window.Handle()), 1);
    const pling_test::TempWave wave(L"pick.wav", pling_test::ToneWave(22050, 3.0, 440));
    PlingSound sound = 0;
    ASSERT_EQ(Pling_LoadWave(wave.Path(), 8, &sound), 1);

    std::vector<int> picked;
    for (int i = 0; i < 8; ++i) {
        picked.push_back(Pling_PlayWave(sound, 0, 0));
    }
    EXPECT_EQ(picked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Pling_IsPlayingIdx(sound, 0), 1) << "the first is still playing";

    // All eight play: the runtime generator's unseeded values 41, 18467,
    // 6334 and 26500, modulo 8.
    picked.clear();
    for (int i = 0; i < 4; ++i) {
        picked.push_back(Pling_PlayWave(sound, 0, 0));
    }
    EXPECT_EQ(picked, (std::vector<int>{1, 3, 6, 4}));

    // A stopped buffer is the first choice again.
    ASSERT_EQ(Pling_StopWaveIdx(sound, 0), 1);
    EXPECT_EQ(Pling_PlayWave(sound, 0, 0), 0);

    Pling_UnloadWave(sound);
    Pling_Cleanup();
}

}  // namespace
