#pragma once

#include "editor/edit_history.h"
#include "editor/level_draft.h"
#include "geometry/point.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the author does to a draft, in board units, apart from any screen:
// the pointer's presses, drags and releases, and the editor's commands.
// Every change is one step of the history and is checked at once with the
// checks of the level reader and of the level tool, and with the counts
// the level can never win with.
//
// A press on a vertex takes it to move it (on the open polygon's first
// vertex, with three or more, it closes the polygon instead); elsewhere it
// adds a vertex to the polygon being drawn, or, with none open, inserts one
// into the edge under it or starts a new polygon. Points snap to a vertex
// within SNAP_REACH, else to an edge within it, else to the grid; the
// board's bounds hold every point.

/// How near, in board units, a press must come to a vertex or an edge to
/// take it or to snap to it.
constexpr float SNAP_REACH = 8.0f;
/// The grid's steps, off first: one key cycles through them.
constexpr int GRID_STEPS[] = {0, 10, 20, 50};

/// A vertex of the draft: its polygon and its place in it.
struct VertexRef {
    std::size_t polygon;
    std::size_t vertex;

    bool operator==(const VertexRef& other) const { return polygon == other.polygon && vertex == other.vertex; }
};

/// One thing the checks found: a sentence for the author, and the draft's
/// polygons it speaks of, to be marked.
struct DraftProblem {
    std::string text;
    std::vector<std::size_t> polygons;
};

class LevelEditor {
public:
    explicit LevelEditor(LevelDraft draft = LevelDraft());

    const LevelDraft& draft() const { return draft_; }
    /// Changes with every change of the draft, undo and redo too.
    std::uint64_t version() const { return version_; }
    const EditHistory& history() const { return history_; }

    /// The grid's step in board units; 0 for none.
    int grid() const { return grid_; }
    void cycle_grid();
    /// Where a point would land: on a vertex within reach (other than the
    /// one moved), else on an edge within reach (other than the moved
    /// vertex's own), else on the grid (whole units without one); within
    /// the board.
    Point snap(const Point& p, std::optional<VertexRef> moved = std::nullopt) const;
    /// The vertex within reach of p, the nearest; none when there is none.
    std::optional<VertexRef> vertex_at(const Point& p) const;

    void press(const Point& p);
    /// Moves the vertex taken by the press, if any; the first move of a
    /// press is a step, the rest of the drag part of it.
    void drag(const Point& p);
    void release();
    bool dragging() const { return dragging_; }

    /// The vertex taken last, and the polygon being drawn, if any.
    std::optional<VertexRef> selected() const { return selected_; }
    std::optional<std::size_t> open_polygon() const;

    // The commands; each returns false, changing nothing, when it has
    // nothing to do.
    bool close_polygon();
    /// The vertex taken; a closed polygon left with fewer than three opens,
    /// one left with none is gone.
    bool delete_vertex();
    /// The polygon of the vertex taken, or the one being drawn.
    bool delete_polygon();
    /// Moves the vertex taken by (dx, dy) board units, within the board.
    bool nudge(float dx, float dy);
    bool change_lines(int by);
    bool change_parts(int by);
    /// Everything gone, as a step: undo brings it back.
    bool clear();
    /// Another draft in place of this one, as a step.
    void replace(const LevelDraft& draft);
    bool undo();
    bool redo();

    /// What the checks found, most pressing first; empty when the level is
    /// one the game takes and might be won.
    const std::vector<DraftProblem>& problems() const { return problems_; }
    /// Whether the level may be saved: closed polygons only, at least one,
    /// and nothing found.
    bool saveable() const { return problems_.empty(); }

private:
    /// A change is about to be made: the draft as it is becomes a step.
    void step();
    /// The draft changed: checked again, and a new version.
    void changed();
    void check();

    LevelDraft draft_;
    EditHistory history_;
    std::uint64_t version_ = 0;
    int grid_ = 10;
    std::optional<VertexRef> selected_;
    bool dragging_ = false;
    /// Whether the drag under way has made its step yet.
    bool drag_stepped_ = false;
    std::vector<DraftProblem> problems_;
};
