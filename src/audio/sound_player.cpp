/*
 * Loads each effect's file through an output once, at construction, and afterwards only forwards
 * play requests. The constructor records per effect whether its load succeeded, and play and
 * audible read those flags. Closing drops the output but keeps the flags, so both also test the
 * output pointer.
 */
#include "audio/sound_player.h"

#include "audio/mixer_output.h"

#include <algorithm>

SoundPlayer::SoundPlayer(const std::string& sounds_folder, std::ostream& diagnostics)
    : SoundPlayer(std::make_unique<MixerOutput>(), sounds_folder, diagnostics)
{}

// A null output is replaced before the body runs, so the body can dereference output_ unchecked.
SoundPlayer::SoundPlayer(std::unique_ptr<AudioOutput> output, const std::string& sounds_folder,
                         std::ostream& diagnostics)
    : output_(output ? std::move(output) : std::make_unique<MixerOutput>())
{
    if (!output_->is_open()) {
        const std::string failure = output_->failure();
        if (!failure.empty())
            diagnostics << failure << std::endl;
        // Every loaded_ flag is still false here, so play does nothing although output_ is set.
        return;
    }
    // One line for every file that failed, with the first reason: a
    // missing folder fails them all for one cause.
    std::string missing;
    std::string first_reason;
    for (const SoundEffect effect : ALL_SOUND_EFFECTS) {
        const std::string file = std::string(sound_name(effect)) + SOUND_FILE_SUFFIX;
        const std::string reason = output_->load(effect, sounds_folder + "/" + file);
        loaded_[sound_index(effect)] = reason.empty();
        if (reason.empty())
            continue;
        // If only cut and won fail, this builds "cut.wav, won.wav".
        missing += (missing.empty() ? "" : ", ") + file;
        if (first_reason.empty())
            first_reason = reason;
    }
    if (!missing.empty())
        diagnostics << "Sounds not loaded from " << sounds_folder << ": " << missing << " (" << first_reason
                    << ")... playing without them" << std::endl;
}

void SoundPlayer::play(SoundEffect effect)
{
    if (enabled_ && output_ && loaded_[sound_index(effect)])
        output_->play(effect);
}

bool SoundPlayer::toggle()
{
    enabled_ = !enabled_;
    return enabled_;
}

bool SoundPlayer::audible() const
{
    return output_ && output_->is_open() && std::any_of(loaded_.begin(), loaded_.end(), [](bool b) { return b; });
}

void SoundPlayer::close()
{
    output_.reset();
}
