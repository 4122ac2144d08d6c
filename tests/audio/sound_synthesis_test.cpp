#include "audio/sound_synthesis.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// The synthesis the generator and the web page share: within the peak it
// promises, at rest at both ends, and the same bytes as the files the build
// wrote with make_sounds, which the web page's own synthesis must match.

namespace {

std::string built_file(SoundEffect effect)
{
    std::ifstream in(std::string(QUANDREL_TEST_SOUNDS) + "/" + sound_name(effect) + SOUND_FILE_SUFFIX,
                     std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(SoundSynthesis, EachMixStaysWithinItsPeakAndEndsAtRest)
{
    for (const SoundEffect effect : ALL_SOUND_EFFECTS) {
        SCOPED_TRACE(sound_name(effect));
        const std::vector<double> mix = synthesize_sound(effect);
        ASSERT_FALSE(mix.empty());
        for (const double value : mix)
            ASSERT_LE(value < 0 ? -value : value, SOUND_MAX_PEAK);
        EXPECT_EQ(mix.front(), 0.0);
        EXPECT_EQ(mix.back(), 0.0);
    }
}

TEST(SoundSynthesis, TheWaveIsTheFileTheBuildWrote)
{
    for (const SoundEffect effect : ALL_SOUND_EFFECTS) {
        SCOPED_TRACE(sound_name(effect));
        const std::string wave = wav_file(synthesize_sound(effect));
        EXPECT_EQ(wave.size(), 44 + 2 * synthesize_sound(effect).size());
        EXPECT_EQ(wave, built_file(effect));
    }
}

} // namespace
