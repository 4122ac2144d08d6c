#pragma once

// Searches for cut lines that win a level, using the game's own cutting and
// scoring: random lines through the level, moved until the shares are as
// equal as they can be made, then moved onto whole units (random_search.h).
// A cut is given as a player draws it: two whole board units in the
// options' area, each outside every part. hint_search.h finds cuts that
// look like a person's, and falls back on this search.

#include "levels/level.h"
#include "solver/board_cut.h"

#include <cstdint>
#include <string>
#include <vector>

/// The most lines left the searches take on: what each try keeps grows with
/// the count, and no person draws more.
constexpr int MOST_LINES_SEARCHED = 64;

struct SolveOptions {
    /// Go on until a score of 6 rather than stopping at the first win.
    bool perfect = false;
    /// The time the search may take for one level; a time beyond the
    /// clock's reach is the longest it can count.
    double seconds = 10.0;
    /// Seeds the search, so that a run can be repeated.
    std::uint64_t seed = 1;
    /// Where the ends of the cuts may lie.
    CutArea area = WINDOW_CUT_AREA;
};

struct Solution {
    /// The best score found; a win is 1 or more.
    std::int32_t score = 0;
    /// The cuts that reach it, in the order to draw them.
    std::vector<BoardCut> cuts;
    /// The level after those cuts, measured.
    Level result = Level::fresh();
    /// Why no cuts can win the level, when that is certain (impossibility.h).
    std::string impossible;
    /// Why the level was not searched at all, when it was not.
    std::string unsearched;

    bool won() const { return score >= 1; }
};

/// Why the searches leave the level alone, for more lines than they take;
/// empty when they search it.
std::string unsearched_reason(const Level& level);

/// A seed from the level's numbers alone: its counts and the bits of every
/// vertex, hashed the same way on every machine, so that a level gives the
/// same search wherever its file lies and however its path is spelled.
std::uint64_t level_seed(const Level& level);

/// Searches the level for winning cuts within the options' time.
Solution solve_level(const Level& level, const SolveOptions& options);

/// Draws the cuts on the level as the game does, stopping when the lines are
/// used up, and returns the score of the finished level, or 0 when lines are
/// left. The game's exceptions pass on.
std::int32_t replay(Level& level, const std::vector<BoardCut>& cuts);
