#pragma once

#include "editor/level_draft.h"

#include <cstddef>
#include <deque>

// The editor's undo and redo: the draft as it was before each step, and as
// it was after each step undone. A step is whatever the author did in one
// go (a vertex placed, a drag from press to release, a count changed).
// HISTORY_STEPS steps are kept; past that, or once the drafts kept hold
// HISTORY_VERTICES vertices in all, the oldest are forgotten, so that a
// level of a hundred thousand vertices cannot fill the memory.

constexpr std::size_t HISTORY_STEPS = 1024;
constexpr std::size_t HISTORY_VERTICES = 16'000'000;

class EditHistory {
public:
    /// A step was made from this draft: the redo steps are gone.
    void record(const LevelDraft& before);
    /// The draft before the last step, the current one kept for redo;
    /// false, changing nothing, when there is none.
    bool undo(LevelDraft& current);
    /// The step undone last made again; false when there is none.
    bool redo(LevelDraft& current);
    std::size_t undo_steps() const { return undo_.size(); }
    std::size_t redo_steps() const { return redo_.size(); }

private:
    void forget_oldest();

    std::deque<LevelDraft> undo_;
    std::deque<LevelDraft> redo_;
    std::size_t vertices_ = 0;
};
