#pragma once

// An audio output for tests: it plays nothing and writes down what it was
// asked for into a record that the test keeps, so that the record can be
// read after the player (or the game) that owns the output is gone. Like
// SDL_mixer, it loads only files that it can read; made closed, it stands
// for a machine without an audio device.

#include "audio/audio_output.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

/// What a RecordingOutput was asked for, in order.
struct AudioRecord {
    /// The paths of every load, loaded or not.
    std::vector<std::string> loads;
    /// The effects of every play.
    std::vector<SoundEffect> plays;
};

class RecordingOutput : public AudioOutput {
public:
    /// An open output.
    explicit RecordingOutput(AudioRecord& record) : record_(record) {}
    /// A closed output that gives the failure.
    RecordingOutput(AudioRecord& record, std::string failure)
        : record_(record), open_(false), failure_(std::move(failure))
    {}

    bool is_open() const override { return open_; }
    std::string failure() const override { return failure_; }
    std::string load(SoundEffect, const std::string& path) override
    {
        record_.loads.push_back(path);
        std::error_code error;
        return std::filesystem::is_regular_file(path, error) ? "" : "Couldn't open " + path;
    }
    void play(SoundEffect effect) override { record_.plays.push_back(effect); }

private:
    AudioRecord& record_;
    bool open_ = true;
    std::string failure_;
};
