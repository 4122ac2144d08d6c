#pragma once

#include "audio/audio_output.h"

#include <array>
#include <memory>
#include <string>

struct Mix_Chunk;

// The real output: SDL_mixer 1.2 on SDL's audio device. It opens the mixer
// when made and closes it when destroyed, which must come before SDL_Quit.
// SDL must be started; its audio is started here when SDL left it out
// (sdl12-compat does so without failing SDL_Init). Where the Display had to
// start SDL without sound, it said so, and the game makes no output at all.

/// The mixer's rate, in samples per second: the rate of the game's sounds,
/// so that SDL_mixer need not convert them.
constexpr int MIXER_RATE = 22050;
/// Samples per mixing buffer: about 46 ms at MIXER_RATE, short enough for
/// a click's sound to follow the click, long enough not to stutter.
constexpr int MIXER_BUFFER_SAMPLES = 1024;
/// Sounds that may play at once; a sound asked for when all are busy is skipped.
constexpr int MIXER_CHANNELS = 8;

class MixerOutput : public AudioOutput {
public:
    /// Opens the mixer at MIXER_RATE, mono, 16 bits, when SDL's audio is
    /// started; failure() then says why it could not.
    MixerOutput();
    /// Frees the sounds and closes the mixer.
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    bool is_open() const override { return open_; }
    std::string failure() const override { return failure_; }
    std::string load(SoundEffect effect, const std::string& path) override;
    void play(SoundEffect effect) override;

private:
    struct FreeChunk {
        void operator()(Mix_Chunk* chunk) const;
    };

    bool open_ = false;
    /// Whether this output started SDL's audio, and so stops it.
    bool started_audio_ = false;
    std::string failure_;
    std::array<std::unique_ptr<Mix_Chunk, FreeChunk>, ALL_SOUND_EFFECTS.size()> chunks_;
};
