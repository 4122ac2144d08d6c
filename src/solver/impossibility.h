#pragma once

#include "levels/level.h"

#include <string>

// Why a level, as it stands, can no longer be won whatever is cut. Cuts only
// add parts, and every cut that counts adds at least one, so the parts a
// level has and the lines it has left bound the parts it can end with.

enum class Impossibility {
    /// Nothing certain: the level may still be won.
    NONE,
    NO_POLYGONS,
    /// No line is left, and the parts are not the parts wanted.
    NO_LINES_LEFT,
    /// No line to draw at all, with the parts wanted: nothing is left to do.
    NO_LINES,
    TOO_MANY_PARTS,
    /// Each line left would add a part, and there are fewer parts wanted.
    TOO_MANY_LINES,
};

/// The first reason that applies, in the order of the enumeration; NONE
/// when the level might still be won.
Impossibility impossibility(const Level& level);

/// A sentence for a person ("too many lines for the parts wanted"); empty
/// for NONE.
std::string describe(Impossibility impossibility);
