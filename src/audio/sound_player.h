#pragma once

#include "audio/audio_output.h"
#include "audio/sound_effect.h"

#include <array>
#include <iostream>
#include <memory>
#include <string>

// The game's sound: the six effects read from a sounds folder when it is
// made, played on request through an output, SDL_mixer unless a test gives
// another. It can be switched off and on; off, or without an audio device
// or its sound files, it plays nothing and the game goes on silently. It
// writes at most one line, when it is made: why the device did not open, or
// which files it could not load.

class SoundPlayer {
public:
    /// A player without an output, which plays nothing: what a game holds
    /// until the Display runs and a real player is assigned.
    SoundPlayer() = default;
    /// Plays through SDL_mixer (a MixerOutput), so it comes after the
    /// Display started SDL, and is closed or destroyed before the Display
    /// shuts SDL down. The files are SOUNDS_FOLDER/NAME.wav.
    explicit SoundPlayer(const std::string& sounds_folder, std::ostream& diagnostics = std::cerr);
    /// Plays through the output, a MixerOutput when it is null; tests give
    /// a recording one.
    SoundPlayer(std::unique_ptr<AudioOutput> output, const std::string& sounds_folder,
                std::ostream& diagnostics = std::cerr);

    /// Starts the effect's sound when sound is on and the effect's file was
    /// loaded; nothing otherwise.
    void play(SoundEffect effect);
    /// Sound is on from the start.
    void set_enabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    /// Switches sound off when on and on when off; returns whether it is on now.
    bool toggle();
    /// Whether anything can be heard: the output is open, a sound loaded,
    /// and the player not closed. Says nothing of enabled().
    bool audible() const;
    /// Releases the output (SDL_mixer's audio closes); nothing plays after.
    /// For before SDL_Quit; more calls do nothing.
    void close();

private:
    std::unique_ptr<AudioOutput> output_;
    std::array<bool, ALL_SOUND_EFFECTS.size()> loaded_{};
    bool enabled_ = true;
};
