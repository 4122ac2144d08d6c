#pragma once

#include "levels/level.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Why a level, as it stands, can no longer be won whatever is cut. Cuts only
// add parts, and every cut that counts adds at least one, so the parts a
// level has and the lines it has left bound the parts it can end with; and
// a part is only ever divided, so its share bounds the shares of the
// pieces it can make.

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
    /// The parts are too unequal for pieces of them to end within a win's
    /// ten points of each other, however they are divided.
    UNEQUAL_PARTS,
};

/// How far apart a win's shares may be at most, in points, as impossibility
/// judges it: ten points, the tenths the shares are rounded to, and room for
/// the slivers that cuts drop.
constexpr double WIN_WIDTH = 10.5;

/// Whether the parts, each divided into a whole number of pieces, could end
/// as the parts wanted with shares at most WIN_WIDTH points apart. Throws
/// Segment::Segment_Null for a part with a null edge.
bool shares_can_win(const Level& level);

/// How many final pieces each part may still make, low and high, when the
/// level can still end with shares within slack points of the mean;
/// nothing when it cannot. Parts never merge, so each must hold a whole
/// number of final pieces, and every line left adds at least one.
std::optional<std::vector<std::pair<int, int>>> pieces_within(const Level& level, double slack);

/// The first reason that applies, in the order of the enumeration; NONE
/// when the level might still be won.
Impossibility impossibility(const Level& level);

/// A sentence for a person ("too many lines for the parts wanted"); empty
/// for NONE.
std::string describe(Impossibility impossibility);
