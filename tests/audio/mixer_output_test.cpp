#include "audio/mixer_output.h"
#include "audio/sound_player.h"

#include "support/temp_folder.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

// SDL_mixer itself, on SDL's dummy audio driver as in the headless tests,
// and on drivers that cannot open: the output and the player over it open,
// load the sounds the build made, play them and close, or stay silent and
// say why in one line.

namespace {

/// SDL started fresh for each test, with the audio driver the test names;
/// stopped after it, as the Display stops it.
class MixerOutputTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override
    {
        SDL_Quit();
        unsetenv("SDL_DISKAUDIOFILE");
    }

    static void start_sdl(Uint32 flags = SDL_INIT_AUDIO | SDL_INIT_VIDEO) { ASSERT_EQ(SDL_Init(flags), 0); }

    /// Whether the mixer is open, with the format the game's sounds have.
    static bool mixer_open_as_the_sounds_are()
    {
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        return Mix_QuerySpec(&rate, &format, &channels) != 0 && rate == MIXER_RATE && format == AUDIO_S16SYS &&
               channels == 1;
    }
    static bool mixer_open() { return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0; }

    static std::string built_sound(SoundEffect effect)
    {
        return std::string(QUANDREL_TEST_SOUNDS) + "/" + sound_name(effect) + SOUND_FILE_SUFFIX;
    }
};

using MixerOutputOnDummy = MixerOutputTest;

TEST_F(MixerOutputOnDummy, OpensLoadsEveryBuiltSoundPlaysAndCloses)
{
    start_sdl();
    {
        MixerOutput output;
        ASSERT_TRUE(output.is_open()) << output.failure();
        EXPECT_EQ(output.failure(), "");
        EXPECT_TRUE(mixer_open_as_the_sounds_are());
        EXPECT_EQ(Mix_AllocateChannels(-1), MIXER_CHANNELS);
        for (const SoundEffect effect : ALL_SOUND_EFFECTS) {
            SCOPED_TRACE(sound_name(effect));
            EXPECT_EQ(output.load(effect, built_sound(effect)), "");
        }
        // The longest sound still plays when asked about at once.
        output.play(SoundEffect::PERFECT);
        EXPECT_GE(Mix_Playing(-1), 1);
    }
    EXPECT_FALSE(mixer_open());
}

TEST_F(MixerOutputOnDummy, AFileItCannotReadIsRefusedWithTheMixersReason)
{
    TempFolder folder;
    write_file(folder / "not.wav", "RIFF, and then nothing of a wave");
    write_file(folder / "empty.wav", "");
    write_file(folder / "short.wav", "RIF");
    write_file(folder / "header.wav", std::string("RIFF\4\0\0\0WAVE", 12));
    struct Case {
        const char* label;
        std::string path;
    };
    const Case cases[] = {
        {"a missing file", folder / "missing.wav"},
        {"a file that is no WAV", folder / "not.wav"},
        {"a folder", folder.path()},
        {"an empty file", folder / "empty.wav"},
        {"a file shorter than its tag", folder / "short.wav"},
        {"a RIFF header alone", folder / "header.wav"},
    };
    start_sdl();
    MixerOutput output;
    ASSERT_TRUE(output.is_open()) << output.failure();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_NE(output.load(SoundEffect::CUT, c.path), "");
        output.play(SoundEffect::CUT);
        EXPECT_EQ(Mix_Playing(-1), 0);
    }
}

TEST_F(MixerOutputOnDummy, APlayerOnTheBuiltSoundsPlaysWhileOnAndSaysNothing)
{
    start_sdl();
    std::ostringstream diagnostics;
    SoundPlayer player(QUANDREL_TEST_SOUNDS, diagnostics);
    EXPECT_EQ(diagnostics.str(), "");
    EXPECT_TRUE(player.audible());
    player.play(SoundEffect::WON);
    EXPECT_GE(Mix_Playing(-1), 1);
    Mix_HaltChannel(-1);
    player.set_enabled(false);
    player.play(SoundEffect::WON);
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Closed before SDL stops, as the game must close it.
    player.close();
    EXPECT_FALSE(mixer_open());
    EXPECT_FALSE(player.audible());
}

TEST_F(MixerOutputOnDummy, APlayerWithoutItsFilesIsSilentAndSaysSoOnce)
{
    TempFolder empty;
    start_sdl();
    std::ostringstream diagnostics;
    SoundPlayer player(empty.path(), diagnostics);
    for (const SoundEffect effect : ALL_SOUND_EFFECTS)
        player.play(effect);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_FALSE(player.audible());
    const std::string told = diagnostics.str();
    EXPECT_EQ(told.find("Sounds not loaded from " + empty.path() + ": cut.wav, "), 0u) << told;
    EXPECT_EQ(told.find('\n'), told.size() - 1) << told;
}

// A machine without an audio device: SDL 1.2 starts its audio all the
// same, and only opening the device fails.
TEST_F(MixerOutputTest, WhenTheDeviceCannotOpenThePlayerIsSilentAndSaysSoInOneLine)
{
    struct Case {
        const char* label;
        const char* driver;
        const char* disk_file;
    };
    const Case cases[] = {
        {"no audio device", "no-such-driver", nullptr},
        {"a device that cannot be opened", "disk", "/no-such-folder/audio.raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        if (c.disk_file)
            setenv("SDL_DISKAUDIOFILE", c.disk_file, 1);
        // SDL 1.2 starts its audio without a device and fails to open it;
        // sdl12-compat fails to start it. Either way, one line says why.
        start_sdl(SDL_INIT_VIDEO);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        std::ostringstream diagnostics;
        {
            SoundPlayer player(QUANDREL_TEST_SOUNDS, diagnostics);
            for (const SoundEffect effect : ALL_SOUND_EFFECTS)
                player.play(effect);
            EXPECT_FALSE(player.audible());
            EXPECT_TRUE(player.enabled());
        }
        // SDL's own reason differs between the two builds of SDL 1.2.
        const std::string said = diagnostics.str();
        const std::string prefix = "Opening of the audio device failed... disabling sound: ";
        EXPECT_EQ(said.substr(0, prefix.size()), prefix);
        EXPECT_GT(said.size(), prefix.size() + 1);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
        EXPECT_EQ(said.back(), '\n');
        EXPECT_FALSE(mixer_open());
        SDL_Quit();
    }
}

TEST_F(MixerOutputTest, WhenSdlStartedWithoutAudioTheOutputStartsIt)
{
    // sdl12-compat can leave the audio out of SDL_Init without failing it.
    start_sdl(SDL_INIT_VIDEO);
    std::ostringstream diagnostics;
    {
        SoundPlayer player(QUANDREL_TEST_SOUNDS, diagnostics);
        EXPECT_TRUE(player.audible());
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    EXPECT_EQ(diagnostics.str(), "");
    // Stopped again with the output, as it was found.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_FALSE(mixer_open());
}

TEST_F(MixerOutputTest, BeforeSdlStartsTheOutputStaysClosedAndSaysWhy)
{
    MixerOutput output;
    EXPECT_FALSE(output.is_open());
    EXPECT_EQ(output.failure(), "Sound needs SDL started first... disabling sound");
    EXPECT_NE(output.load(SoundEffect::CUT, built_sound(SoundEffect::CUT)), "");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

} // namespace
