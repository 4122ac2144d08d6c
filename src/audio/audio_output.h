#pragma once

#include "audio/sound_effect.h"

#include <string>

// Where a SoundPlayer's sounds go: SDL_mixer in the game (MixerOutput), a
// recording stand-in in the tests. An output is open from its making on, or
// never: one that could not open loads and plays nothing, and says why once.

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    /// Whether sounds can be heard through it.
    virtual bool is_open() const = 0;
    /// Why it is not open, as one line without its end of line; empty when
    /// it is open, or when the reason was already given elsewhere.
    virtual std::string failure() const = 0;
    /// Makes the WAV file at path the effect's sound, in place of any
    /// before; returns an empty string when it did, and why not otherwise.
    virtual std::string load(SoundEffect effect, const std::string& path) = 0;
    /// Starts the effect's sound over whatever plays already; nothing when
    /// it was not loaded.
    virtual void play(SoundEffect effect) = 0;
};
