#pragma once

// How hard a level is for a person, measured the way a person searches: the
// natural cuts first (horizontal and vertical lines, lines at 45 degrees and
// lines through two notable points: vertices, middles of edges, centres of
// parts, and the level's mirror axes), simplest first, in sets of as many
// as the level has lines. A level many of whose natural sets win is easy; a
// level whose first perfect set comes late among them, or never, is hard.
//
// A level of many vertices has more natural cuts than can be tried in any
// time, each set costing as many cuts of the level as it has lines: the
// rating stops at a deadline and says which of its measures it cut short.
// The natural cuts and their sets get until half the time is gone, the
// hint search the rest.

#include "levels/level.h"

#include <chrono>
#include <cstddef>

/// The natural cut sets tried at most: the simplest ones, in order.
constexpr std::size_t MOST_SETS_RATED = 5000;

struct Rating {
    /// 0 (the first natural idea wins perfectly, and most do) to 100
    /// (nothing a person tries wins perfectly): 40 times how far among the
    /// natural sets the first perfect one lies, log10(first) / log10(MOST +
    /// 1), with MOST + 1 for none; 40 times how far the game's hint search,
    /// which thinks afresh after each cut, looks for a perfect plan,
    /// log10(1 + tries) / log10(1 + its tries at most), all of them when it
    /// finds none; and 20 times the share of the natural sets that do not
    /// win at all.
    int difficulty = 0;
    /// The natural cuts of the level as it starts, and the sets tried.
    std::size_t cuts = 0;
    std::size_t sets = 0;
    std::size_t wins = 0;
    std::size_t perfects = 0;
    /// The place of the first perfect set, from 1; 0 when none was found.
    std::size_t first_perfect = 0;
    /// The cuts the hint search tried until its perfect plan, and whether
    /// it found one.
    std::size_t search_tries = 0;
    bool search_perfect = false;
    /// Which measures the deadline cut short: the natural cuts before they
    /// were all made, the sets before the last was tried, the hint search
    /// before it was over. A measure cut short counts what it found: the
    /// cuts and sets so far, the hint search's tries so far, and the rest
    /// as found wanting.
    bool cuts_cut_short = false;
    bool sets_cut_short = false;
    bool search_cut_short = false;

    bool complete() const { return !cuts_cut_short && !sets_cut_short && !search_cut_short; }
};

/// Rates the level as it starts, by the deadline. A level that cannot be
/// won rates 100.
Rating rate_level(const Level& level,
                  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());
