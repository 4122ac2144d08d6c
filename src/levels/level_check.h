#pragma once

// Checks a level file the way the game reads it, and says what an author
// should know: why the game refuses it, or what looks wrong in a level it
// accepts.

#include "levels/level.h"
#include "levels/read_trace.h"
#include "text/translation.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

/// The warning of a level without polygons, in English: the editor passes
/// over it while a polygon is being drawn.
constexpr const char* NO_POLYGONS_WARNING = english("no polygons");

struct LevelCheck {
    enum class Status { OK, WARNING, REFUSED };

    std::string path;
    Status status = Status::OK;
    /// For a refused file: why, and where in the file reading stopped
    /// (line and column from 1; 0 when the file could not be read at all).
    std::string refusal;
    int line = 0;
    int column = 0;
    /// The polygon, from 0, that the refusal speaks of; -1 for none.
    int refused_polygon = -1;
    /// For a file the game accepts: what looks wrong, in file order.
    std::vector<std::string> warnings;
    /// The polygons, from 0, that the warnings name, in their order, each
    /// as often as a warning names it: an editor marks them.
    std::vector<std::uint32_t> flagged_polygons;
    /// For a file the game accepts: the level as the game loads it.
    Level level = Level::fresh();
};

/// Why the reader refused a level, as the tool and the editor say it,
/// polygon and vertex numbered from 1.
std::string refusal_reason(const ReadTrace& trace);

/// Checks the text of a level file.
LevelCheck check_level_text(const std::string& path, const std::string& text);

/// Reads and checks a level file with the game's own reader (LevelFile). A
/// file that cannot be opened is a level without polygons to the game, and
/// a warning here; a FIFO, a device or another special file is not read,
/// and is refused, with no line or column.
LevelCheck check_level_file(const std::string& path);

/// The one line that reports a check: "PATH: ok", "PATH: warning: ..." or
/// "PATH: refused at line L, column C: ...".
std::string describe(const LevelCheck& check);
