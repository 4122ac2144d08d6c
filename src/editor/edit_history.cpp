/*
 * Moves whole drafts between an undo and a redo stack, while one running vertex total over both
 * stacks lets record() trim the oldest undo steps.
 */
#include "editor/edit_history.h"

#include <utility>

void EditHistory::record(const LevelDraft& before)
{
    for (const LevelDraft& draft : redo_)
        vertices_ -= draft.vertex_count();
    redo_.clear();
    undo_.push_back(before);
    vertices_ += before.vertex_count();
    forget_oldest();
}

bool EditHistory::undo(LevelDraft& current)
{
    if (undo_.empty())
        return false;
    // The total covers stored drafts only, so the outgoing draft is counted in before it is moved
    // from, and the incoming one counted out: 10 stored, 5 out and 4 in give 11.
    vertices_ += current.vertex_count();
    vertices_ -= undo_.back().vertex_count();
    redo_.push_back(std::move(current));
    current = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

bool EditHistory::redo(LevelDraft& current)
{
    if (redo_.empty())
        return false;
    vertices_ += current.vertex_count();
    vertices_ -= redo_.back().vertex_count();
    undo_.push_back(std::move(current));
    current = std::move(redo_.back());
    redo_.pop_back();
    return true;
}

void EditHistory::forget_oldest()
{
    // The newest step is always kept, however large.
    while (undo_.size() > 1 && (undo_.size() > HISTORY_STEPS || vertices_ > HISTORY_VERTICES)) {
        vertices_ -= undo_.front().vertex_count();
        undo_.pop_front();
    }
}
