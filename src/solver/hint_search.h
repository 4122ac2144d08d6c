#pragma once

#include "levels/level.h"
#include "solver/board_cut.h"
#include "solver/human_cut.h"
#include "solver/impossibility.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The search behind the game's hint: from a level as it stands, perhaps
// after some of the player's cuts, one cut to draw now and a whole plan of
// cuts that wins with the lines left, judged by Level::cut and
// Level::compute_score. It first tries the cuts a person would
// (human_cut.h), simplest first, depth first over the lines left, dropping
// every state whose parts can no longer make shares equal enough: first
// for the simplest win, so that there is a hint, then for a perfect split,
// then, when there is none, for a better win. The random search of
// solve_level comes in when those find no win, or only a lesser one while a
// perfect one is asked for; a second thread starts it at once.
//
// The search runs in slices (run_for), so that it can share a thread with
// the events of the game, or all at once in a worker thread (find_hint);
// either way it stops within its budget and when told to. The same level
// and options give the same hint whenever the search ends before its
// budget, in one slice or many, on one thread or two.

struct HintOptions {
    /// Where the ends of the cuts may lie.
    CutArea area = WINDOW_CUT_AREA;
    /// Seeds the random search.
    std::uint64_t seed = 1;
    /// 1: the calling thread alone; 2: the random search starts at once on
    /// a second thread, beside the person's search. No more are used.
    unsigned threads = 1;
    /// The time the whole search may take, over all its slices.
    std::chrono::milliseconds budget{1000};
    /// The cuts the person's search may try before it gives way to the
    /// random search: a count rather than a time, so that a level gives the
    /// same hint on any machine. About half a second's work.
    std::size_t human_tries = 40000;
    /// The random search goes on for a perfect score until the budget is
    /// spent; otherwise it stops at its first win.
    bool perfect = true;
};

struct Hint {
    enum class Status {
        /// plan holds a win.
        HINT,
        /// The level can no longer be won: impossibility says why.
        IMPOSSIBLE,
        /// Nothing found that wins, within the time or at all.
        NOT_FOUND,
    };
    Status status = Status::NOT_FOUND;
    Impossibility impossibility = Impossibility::NONE;
    /// The cuts to draw, the hint first, each outside every part of the
    /// level as the cuts before it leave it; as many as the lines left.
    std::vector<BoardCut> plan;
    /// How each cut of the plan looks on the level it is drawn on.
    std::vector<CutLook> looks;
    /// The score the plan reaches, and the level after it, measured.
    std::int32_t score = 0;
    Level result = Level::fresh();
    /// Whether the plan is the person's search's, not the random search's.
    bool human = false;
    /// For the person's search's plan: the cuts it tried until it found it,
    /// a measure of how far a person looks.
    std::size_t human_tries = 0;
    /// The cuts the person's search tried in all, and whether it was over
    /// (all its passes made, or its tries spent) or cut short by the time
    /// or a cancel.
    std::size_t human_tries_made = 0;
    bool human_over = false;

    bool found() const { return status == Status::HINT; }
    /// The cut to draw now; only for a found hint.
    const BoardCut& cut() const { return plan.front(); }
};

// One search, taken up slice after slice. One thread at a time may call it;
// with two threads in the options, each slice starts the second and joins
// it before it returns.
class HintSearch {
public:
    /// Keeps a copy of the level. A level that cannot be won is finished at
    /// once, IMPOSSIBLE.
    explicit HintSearch(const Level& level, const HintOptions& options = HintOptions());
    ~HintSearch();
    HintSearch(const HintSearch&) = delete;
    HintSearch& operator=(const HintSearch&) = delete;

    /// Searches on for about the slice (less when the budget has less
    /// left): it stops within about the time of one cut, in the middle of
    /// making a state's candidate cuts too, which it takes up again at the
    /// next slice. Sooner back when it finishes or *cancel turns true. True
    /// when the search is finished: it found what it looks for, looked
    /// everywhere, or spent its budget. A budget or slice longer than the
    /// clock can count is the longest it can.
    bool run_for(std::chrono::milliseconds slice, const std::atomic<bool>* cancel = nullptr);
    bool finished() const;
    /// The best hint so far; final once finished. NOT_FOUND until a win is
    /// found.
    const Hint& result() const;

private:
    class Work;
    std::unique_ptr<Work> work_;
};

/// The whole search at once: until it is finished, the deadline passes or
/// *cancel turns true.
Hint find_hint(const Level& level, const HintOptions& options,
               std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max(),
               const std::atomic<bool>* cancel = nullptr);
