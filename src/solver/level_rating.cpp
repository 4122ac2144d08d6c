#include "solver/level_rating.h"

#include "geometry/polygone.h"
#include "levels/level_pack.h"
#include "solver/board_cut.h"
#include "solver/hint_search.h"
#include "solver/human_cut.h"
#include "solver/impossibility.h"
#include "solver/level_solver.h"
#include "solver/search_stop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

namespace {

/// The score of the cuts drawn in order, or 0 when one of them spends no
/// line or the game refuses it; nothing when the stop comes between two
/// cuts, which on a level of many vertices take a while each.
std::optional<std::int32_t> score_of(Level level, const std::vector<const BoardCut*>& cuts, const SearchStop& stop)
{
    try {
        for (const BoardCut* cut : cuts) {
            if (stop.due())
                return std::nullopt;
            if (level.cut(cut->segment()) != Level::CutOutcome::DIVIDED)
                return 0;
        }
        return level.compute_score();
    } catch (const Polygone::Bad_Polygone&) {
    } catch (const Segment::Segment_Null&) {
    }
    return 0;
}

} // namespace

Rating rate_level(const Level& level, std::chrono::steady_clock::time_point deadline)
{
    Rating rating;
    rating.difficulty = 100;
    if (impossibility(level) != Impossibility::NONE || !unsearched_reason(level).empty())
        return rating;
    const auto start = std::chrono::steady_clock::now();
    SearchStop natural_stop;
    natural_stop.deadline = deadline <= start ? deadline : start + (deadline - start) / 2;
    SearchStop search_stop;
    search_stop.deadline = deadline;

    HumanCutMaker maker(level, WINDOW_CUT_AREA, CutTier::TWO_POINTS);
    rating.cuts_cut_short = !maker.make(natural_stop);
    const std::vector<HumanCut> candidates = maker.take();
    rating.cuts = candidates.size();
    const std::size_t lines = std::size_t(level.lines_left());
    // The cuts made so far are not the first of the whole list: their sets
    // would come in another order. The hint search still has its half.
    rating.sets_cut_short = rating.cuts_cut_short;
    if (!rating.cuts_cut_short && candidates.size() < lines)
        return rating;

    // The sets in the order a person who tries the simplest cuts first
    // meets them: every set of the first k cuts before any that needs cut
    // k + 1 (colexicographic order), cuts drawn simplest first.
    std::vector<std::size_t> set(lines);
    for (std::size_t i = 0; i < lines; ++i)
        set[i] = i;
    std::vector<const BoardCut*> cuts(lines);
    while (!rating.sets_cut_short && rating.sets < MOST_SETS_RATED) {
        for (std::size_t i = 0; i < lines; ++i)
            cuts[i] = &candidates[set[i]].cut;
        const std::optional<std::int32_t> played = score_of(level, cuts, natural_stop);
        if (!played) {
            rating.sets_cut_short = true;
            break;
        }
        const std::int32_t score = *played;
        ++rating.sets;
        rating.wins += score > 0;
        if (score >= MAX_SCORE) {
            ++rating.perfects;
            if (rating.first_perfect == 0)
                rating.first_perfect = rating.sets;
        }
        // The next set in colexicographic order.
        std::size_t i = 0;
        while (i + 1 < lines && set[i] + 1 == set[i + 1])
            ++i;
        if (set[i] + 1 >= (i + 1 < lines ? set[i + 1] : candidates.size()))
            break;
        ++set[i];
        for (std::size_t j = 0; j < i; ++j)
            set[j] = j;
    }

    // One thread and a budget the search never needs: its tries, counted
    // rather than timed, are the same on every machine.
    HintOptions options;
    options.threads = 1;
    options.budget = std::chrono::milliseconds(60000);
    const Hint hint = find_hint(level, options, search_stop.deadline);
    rating.search_perfect = hint.found() && hint.human && hint.score >= MAX_SCORE;
    rating.search_cut_short = !rating.search_perfect && !hint.human_over;
    rating.search_tries = rating.search_perfect     ? hint.human_tries
                          : rating.search_cut_short ? hint.human_tries_made
                                                    : options.human_tries;

    const double first = rating.first_perfect > 0 ? double(rating.first_perfect) : double(MOST_SETS_RATED + 1);
    const double natural = std::log10(first) / std::log10(double(MOST_SETS_RATED + 1));
    // A search cut short found nothing perfect: as if it had looked everywhere.
    const double tries = rating.search_perfect ? double(rating.search_tries) : double(options.human_tries);
    const double search = std::log10(1.0 + tries) / std::log10(1.0 + double(options.human_tries));
    const double losing = 1.0 - double(rating.wins) / double(std::max<std::size_t>(rating.sets, 1));
    rating.difficulty = int(std::lround(40 * natural + 40 * search + 20 * losing));
    return rating;
}
