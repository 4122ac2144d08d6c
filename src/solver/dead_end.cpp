/*
 * Proves the current level lost by a cheap check first, and only then spends the budget searching
 * the level before the last cut.
 */
#include "solver/dead_end.h"

#include "solver/impossibility.h"
#include "solver/search_stop.h"

HintOptions dead_end_search(std::chrono::milliseconds budget)
{
    HintOptions options;
    options.budget = budget;
    options.perfect = false;
    return options;
}

DeadEnd dead_end(const Level& now, const Level* before)
{
    if (impossibility(now) == Impossibility::NONE)
        return DeadEnd::NONE;
    if (!before || impossibility(*before) != Impossibility::NONE)
        return DeadEnd::RESTART;
    return DeadEnd::UNDECIDED;
}

DeadEnd decided_by(const Hint& before)
{
    // A search that ran out of time counts as no win too, so RESTART here is no proof.
    return before.found() ? DeadEnd::TAKE_BACK : DeadEnd::RESTART;
}

DeadEnd dead_end_advice(const Level& now, const Level* before, std::chrono::milliseconds budget)
{
    const DeadEnd found = dead_end(now, before);
    if (found != DeadEnd::UNDECIDED)
        return found;
    // Here before cannot be null: dead_end gives UNDECIDED only past its null check.
    return decided_by(find_hint(*before, dead_end_search(budget), deadline_after(budget)));
}
