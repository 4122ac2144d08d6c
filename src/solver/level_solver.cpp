/*
 * Runs the random search on one level within a time limit and keeps the best-scoring cuts.
 * solve_level turns away levels found impossible or with too many lines, then runs numbered tries
 * until one is good enough or the search stops. level_seed hashes a level's contents into a seed,
 * and replay plays a list of cuts for its score.
 */
#include "solver/level_solver.h"

#include "levels/level_pack.h"
#include "solver/impossibility.h"
#include "solver/random_search.h"
#include "solver/search_stop.h"

#include <chrono>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

// Changes the caller's level. Cuts after the finishing one are not drawn, and an empty list gives
// 0.
std::int32_t replay(Level& level, const std::vector<BoardCut>& cuts)
{
    for (const BoardCut& cut : cuts) {
        level.cut(cut.segment());
        if (level.finished())
            return level.compute_score();
    }
    return 0;
}

namespace {

/// FNV-1a over 32-bit words taken byte by byte from the low end, so that
/// the hash does not depend on the machine's byte order.
class StableHash {
public:
    void add(std::uint32_t word)
    {
        for (int shift = 0; shift < 32; shift += 8) {
            hash_ ^= (word >> shift) & 0xFFu;
            hash_ *= 0x100000001B3ull;
        }
    }
    void add(float value)
    {
        std::uint32_t bits = 0;
        static_assert(sizeof bits == sizeof value, "a float of 32 bits");
        std::memcpy(&bits, &value, sizeof bits);
        add(bits);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

} // namespace

std::uint64_t level_seed(const Level& level)
{
    StableHash hash;
    hash.add(std::uint32_t(level.parts().size()));
    hash.add(std::uint32_t(level.lines_left()));
    hash.add(level.wanted_parts());
    for (const Polygone& part : level.parts()) {
        // The count marks where a part ends: eight vertices split 3 and 5 feed other words than
        // the same eight split 4 and 4.
        hash.add(std::uint32_t(part.vertices().size()));
        for (const Point& v : part.vertices()) {
            hash.add(v.x());
            hash.add(v.y());
        }
    }
    return hash.value();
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
    // Saturated: a time too long for the clock is the longest it counts.
    stop.deadline = deadline_after(std::chrono::duration<double>(options.seconds));
    // A try depends on the seed and its number, so the time decides how many tries are run, not
    // what they hold.
    for (std::uint64_t number = 0;; ++number) {
        std::optional<Solution> found = search.attempt(number, stop);
        if (!found)
            break;
        // Strictly more, so that of equal scores the earliest try stays.
        if (found->score > best.score)
            best = std::move(*found);
        if (best.score >= MAX_SCORE || (!options.perfect && best.won()))
            break;
    }
    // A failed try scores min() + 1, and min() is left when no try ended: both become an empty
    // solution with score 0.
    if (best.score < 0)
        best = Solution();
    return best;
}
