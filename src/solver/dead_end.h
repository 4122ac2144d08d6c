#pragma once

#include "levels/level.h"
#include "solver/hint_search.h"

#include <chrono>

// A dead end: a level that can no longer be won, whatever is cut, told to
// the player as soon as the cut that made it is drawn, with the key that
// helps. That it is one is proven at once from the level's counts and
// shares (impossibility.h); a search that merely finds nothing proves
// nothing and says nothing. Which key helps takes a search: u when the
// level before the last cut can still be won (the hint's search finds a
// win there), else r.

enum class DeadEnd {
    /// Nothing is proven: the level may still be won.
    NONE,
    /// Proven, and the search for the key that helps is under way.
    UNDECIDED,
    /// Taking back the last cut leaves a level that can be won.
    TAKE_BACK,
    /// Only starting again helps.
    RESTART,
};

/// The search for the key that helps looks for any win, not a perfect one,
/// within the budget.
HintOptions dead_end_search(std::chrono::milliseconds budget);

/// The level as it stands, and the one before its last cut (null when no
/// cut was made): NONE, RESTART when no search is needed to tell, else
/// UNDECIDED, the search on before to decide it.
DeadEnd dead_end(const Level& now, const Level* before);

/// What the search on the level before the last cut decides.
DeadEnd decided_by(const Hint& before);

/// All of it at once, the search included: what the board will say.
DeadEnd dead_end_advice(const Level& now, const Level* before, std::chrono::milliseconds budget);
