#pragma once

// What an author should know of a level that the file alone does not say:
// that the board's centre lines win it (fine in the default pack, which
// teaches, a giveaway anywhere else); that its result screen, at the last
// frame of the pieces' drift, puts a piece on the screen's texts or past
// the window's edge; that another level has the same polygons, moved,
// turned by quarter turns or mirrored. The result screen is looked at for
// the win the game's hint search finds.

#include "levels/level_check.h"

#include "levels/level.h"

#include <string>
#include <vector>

/// Whether the vertical centre line of the board, the horizontal one, or
/// both when the level has two lines, win the level as it starts.
bool centre_lines_win(const Level& level);

/// What the result screen's last frame shows wrong for the pieces of a won
/// level, which started as start: each piece that runs into the counters,
/// into the verdict's strip or out of the window, by the piece's number
/// from 1. Empty when all is well.
std::vector<std::string> result_screen_clashes(const Level& start, const Level& won);

/// The level's polygons in a form that two levels share when their
/// polygons are the same up to translation, quarter turns and mirroring.
std::string canonical_polygons(const Level& level);

/// Adds those warnings to the checks of a library's files, each file's in
/// the default pack or not; a refused file is left as it is.
void check_library(std::vector<LevelCheck>& checks, const std::vector<bool>& in_default_pack);
