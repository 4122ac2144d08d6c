/*
 * Plays a pack's levels in place: cuts change the level inside the pack, while a saved copy and a
 * stack of earlier copies let it be put back. next_level and select_level keep one order: write
 * the saved copy back, clear history and hint, raise the version, move the index, save the new
 * level.
 */
#include "game/play_state.h"
#include "levels/level_library.h"
#include "text/translation.h"

PlayState::PlayState(LevelPack* pack) : pack_(pack) {}

bool PlayState::has_level() const
{
    return level_index_ < pack_->levels.size();
}

Level& PlayState::current_level()
{
    return pack_->levels.at(level_index_);
}

const Level& PlayState::current_level() const
{
    return pack_->levels.at(level_index_);
}

bool PlayState::next_level()
{
    if (!has_level())
        return false;
    // Comes before the index moves, since current_level() looks the level up by it; later, the
    // copy would overwrite the next level.
    current_level() = saved_level_;
    history_.clear();
    hinted_ = false;
    ++version_;
    ++level_index_;
    if (!has_level())
        return false;
    saved_level_ = current_level();
    return true;
}

void PlayState::select_level(LevelPack* pack, std::uint32_t index)
{
    // Still works on the old pack and index, so it precedes both assignments.
    if (has_level())
        current_level() = saved_level_;
    history_.clear();
    hinted_ = false;
    ++version_;
    if (pack)
        pack_ = pack;
    level_index_ = index;
    if (has_level())
        saved_level_ = current_level();
}

void PlayState::restore_level()
{
    current_level() = saved_level_;
    history_.clear();
    hinted_ = false;
    ++version_;
}

bool PlayState::undo()
{
    if (history_.empty() || !has_level())
        return false;
    current_level() = std::move(history_.back());
    history_.pop_back();
    ++version_;
    return true;
}

std::int32_t PlayState::cut(const Segment& cut)
{
    if (!has_level())
        return LEVEL_GOES_ON;
    Level& level = current_level();
    // Copied beforehand because Level::cut changes the level in place; the copy is kept only for a
    // DIVIDED outcome.
    Level before = level;
    last_cut_ = level.cut(cut);
    if (last_cut_ == Level::CutOutcome::DIVIDED) {
        history_.push_back(std::move(before));
        ++version_;
    }
    if (!level.finished())
        return LEVEL_GOES_ON;
    const std::int32_t score = level.compute_score();
    if (score <= 0)
        return LEVEL_LOST;
    pack_->progress.record(level_index_, score);
    return score;
}

std::string shown_pack_name(const LevelPack& pack)
{
    if (pack.name.empty())
        return tr("Default pack");
    for (const char* own : {OWN_PACK_NAME, english("Test play"), english("Shared level")}) {
        if (pack.name == own)
            return tr(own);
    }
    return pack.name;
}
