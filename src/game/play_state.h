#pragma once

#include "geometry/segment.h"
#include "levels/level.h"
#include "levels/level_pack.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// level_index when no level is current.
constexpr std::uint32_t NO_LEVEL = 0xFFFFFFFFu;

/// What cut returns while lines are left.
constexpr std::int32_t LEVEL_GOES_ON = 0;
/// What cut returns when the lines are used up without a win.
constexpr std::int32_t LEVEL_LOST = -1;

// The cursor of play: the pack being played, its current level, and a copy
// of that level as it was before the first cut. The level the player cuts is
// the one inside the pack; the copy puts it back when the player retries,
// moves on or picks a level in the menu. Any index not below the pack's
// level count means that no level is current. Each cut that spends a line
// keeps the level as it was before, so that cuts can be taken back one by
// one; starting a level afresh forgets them.
/// A pack's name as the screens show it: the game's own packs (the default
/// one, "My levels", a test play's and a shared level's) in the language in
/// use, any other by its folder's name.
std::string shown_pack_name(const LevelPack& pack);

class PlayState {
public:
    /// No level current; the saved level is empty.
    explicit PlayState(LevelPack* pack);

    LevelPack* pack() const { return pack_; }
    std::uint32_t level_index() const { return level_index_; }
    const Level& saved_level() const { return saved_level_; }
    bool has_level() const;
    /// The current level, inside the pack. Throws std::out_of_range when none is.
    Level& current_level();
    const Level& current_level() const;

    /// Puts the current level back as it started and makes the next one
    /// current; false when there was no current level or no next one.
    bool next_level();
    /// Puts the current level back as it started, then makes the level of the
    /// given pack (or, for null, of the same pack) current, afresh.
    void select_level(LevelPack* pack, std::uint32_t index);
    /// Undoes every cut of the current level. Throws std::out_of_range when
    /// no level is current.
    void restore_level();
    /// Takes back the last cut that spent a line, parts and count exactly as
    /// they were; false, changing nothing, when there is none.
    bool undo();
    /// The cuts undo can take back.
    std::size_t cuts_made() const { return history_.size(); }
    /// The current level as it was before the last cut that spent a line;
    /// null when there is none.
    const Level* previous_level() const { return history_.empty() ? nullptr : &history_.back(); }
    /// What the last cut did, DIVIDED before any.
    Level::CutOutcome last_cut() const { return last_cut_; }
    /// Whether a hint was shown since the current level was last started:
    /// a win then is a hinted one.
    bool hinted() const { return hinted_; }
    void note_hint() { hinted_ = true; }
    /// Changes whenever the current level does: a cut that spends a line,
    /// an undo, a restart, another level. A hint counted for one version is
    /// of no use for another.
    std::uint64_t version() const { return version_; }

    /// Applies a cut in board coordinates: LEVEL_GOES_ON, LEVEL_LOST, or the
    /// winning score, already recorded. The exceptions of Level::cut and
    /// Level::compute_score pass on.
    std::int32_t cut(const Segment& cut);

private:
    LevelPack* pack_;
    std::uint32_t level_index_ = NO_LEVEL;
    Level saved_level_ = Level::fresh();
    /// The current level before each cut that spent a line, oldest first.
    std::vector<Level> history_;
    Level::CutOutcome last_cut_ = Level::CutOutcome::DIVIDED;
    bool hinted_ = false;
    std::uint64_t version_ = 0;
};
