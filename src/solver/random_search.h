#pragma once

// The search behind solve_level, one try at a time so that a caller can
// share out its time, each try in steps that can stop and go on later: a
// try draws random lines through the level, moves them by a compass search
// until the shares are as equal as it can make them, then moves them onto
// whole units and keeps the best of the nearby choices. Its cuts end in the
// area, outside the box of the level's parts, which every part lies in.

#include "solver/level_solver.h"
#include "solver/search_stop.h"

#include <cstdint>
#include <memory>
#include <optional>

class RandomSearch {
public:
    /// Keeps a copy of the level. The seed and a try's number fix the try.
    RandomSearch(const Level& level, const CutArea& area, std::uint64_t seed);
    ~RandomSearch();
    RandomSearch(RandomSearch&&) noexcept;
    RandomSearch& operator=(RandomSearch&&) noexcept;

    /// The try of that number: its solution has the game's score of its
    /// cuts, or a score below 0 when it found none that the game takes.
    /// The same number makes the same try whichever tries came before, so
    /// that tries can be shared between threads. Nothing when the stop came
    /// first, within about the time of one cut: asked for the same number
    /// next, the try goes on from where it stopped; another number starts
    /// afresh.
    std::optional<Solution> attempt(std::uint64_t number, const SearchStop& stop = SearchStop());
    /// The number of the try left under way, if any.
    std::optional<std::uint64_t> unfinished() const;

private:
    class Tries;
    std::unique_ptr<Tries> tries_;
};
