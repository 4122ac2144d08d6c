#pragma once

// Searches for cut lines that win a level, using the game's own cutting and
// scoring. A cut is given as a player draws it: two whole window pixels,
// each outside every part.

#include "levels/level.h"

#include <cstdint>
#include <string>
#include <vector>

/// A cut as clicked: from (x0, y0) to (x1, y1), in window pixels.
struct Cut {
    int x0;
    int y0;
    int x1;
    int y1;
};

struct SolveOptions {
    /// Go on until a score of 6 rather than stopping at the first win.
    bool perfect = false;
    /// The time the search may take for one level.
    double seconds = 10.0;
    /// Seeds the search, so that a run can be repeated.
    std::uint64_t seed = 1;
};

struct Solution {
    /// The best score found; a win is 1 or more.
    std::int32_t score = 0;
    /// The cuts that reach it, in the order to draw them.
    std::vector<Cut> cuts;
    /// The level after those cuts, measured.
    Level result = Level::fresh();
    /// Why no cuts can win the level, when that is certain.
    std::string impossible;

    bool won() const { return score >= 1; }
};

/// Searches the level for winning cuts within the options' time.
Solution solve_level(const Level& level, const SolveOptions& options);

/// Draws the cuts on the level as the game does, stopping when the lines are
/// used up, and returns the score of the finished level, or 0 when lines are
/// left. The game's exceptions pass on.
std::int32_t replay(Level& level, const std::vector<Cut>& cuts);
