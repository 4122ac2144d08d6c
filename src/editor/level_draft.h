#pragma once

#include "geometry/point.h"
#include "levels/level.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A level as its author makes it in the editor: polygons that may still be
// open (being drawn, with any number of vertices), the lines the player may
// draw and the parts wanted. Only the closed polygons are the level; the
// level's text is the level file that the game reads back to the same
// numbers, bit for bit.

/// The counts the editor offers: as many lines as the searches take on,
/// and as many parts as that many lines can make of a few polygons.
constexpr std::int32_t MOST_DRAFT_LINES = 64;
constexpr std::uint32_t MOST_DRAFT_PARTS = 200;

/// Whether two points have the same bits: -0 is not 0 to a level file.
bool same_point(const Point& a, const Point& b);

struct DraftPolygon {
    std::vector<Point> vertices;
    bool closed = false;

    bool operator==(const DraftPolygon& other) const;
};

struct LevelDraft {
    std::vector<DraftPolygon> polygons;
    std::int32_t lines = 1;
    std::uint32_t parts = 2;

    /// The level of the closed polygons, as the game reads its text.
    Level level() const;
    /// The closed polygons in the level file's format.
    std::string level_text() const;
    /// The draft of a level as it starts: every polygon closed.
    static LevelDraft from_level(const Level& level);
    /// The index, in the level, of the draft's closed polygon i; -1 for an
    /// open one.
    int level_index(std::size_t i) const;
    /// The draft's polygon that is the level's polygon i.
    std::size_t draft_index(std::size_t level_polygon) const;
    std::size_t vertex_count() const;

    /// The whole draft, open polygons too, as the recovery file keeps it:
    /// "quandrel-draft 1", the counts, then one line per polygon.
    std::string recovery_text() const;
    /// The draft of a recovery file's text; nothing when it is not one.
    static std::optional<LevelDraft> from_recovery_text(const std::string& text);

    bool operator==(const LevelDraft& other) const
    {
        return lines == other.lines && parts == other.parts && polygons == other.polygons;
    }
    bool operator!=(const LevelDraft& other) const { return !(*this == other); }
};
