#include "solver/level_solver.h"

#include "levels/level_pack.h"
#include "solver/impossibility.h"
#include "solver/random_search.h"

#include <chrono>
#include <limits>
#include <optional>
#include <utility>

std::int32_t replay(Level& level, const std::vector<BoardCut>& cuts)
{
    for (const BoardCut& cut : cuts) {
        level.cut(cut.segment());
        if (level.lines_left() <= 0)
            return level.compute_score();
    }
    return 0;
}

std::string unsearched_reason(const Level& level)
{
    if (level.lines_left() <= MOST_LINES_SEARCHED)
        return "";
    return std::to_string(level.lines_left()) + " lines, more than the search takes (" +
           std::to_string(MOST_LINES_SEARCHED) + ")";
}

Solution solve_level(const Level& level, const SolveOptions& options)
{
    Solution best;
    best.impossible = describe(impossibility(level));
    if (!best.impossible.empty())
        return best;
    best.unsearched = unsearched_reason(level);
    if (!best.unsearched.empty())
        return best;
    best.score = std::numeric_limits<std::int32_t>::min();
    RandomSearch search(level, options.area, options.seed);
    SearchStop stop;
    stop.deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(options.seconds));
    for (std::uint64_t number = 0;; ++number) {
        std::optional<Solution> found = search.attempt(number, stop);
        if (!found)
            break;
        if (found->score > best.score)
            best = std::move(*found);
        if (best.score >= MAX_SCORE || (!options.perfect && best.won()))
            break;
    }
    if (best.score < 0)
        best = Solution();
    return best;
}
