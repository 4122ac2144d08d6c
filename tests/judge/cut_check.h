#pragma once

// What a sound cut is, said once for the tests' sweeps and the cut's fuzz
// target: the game's answer held against the exact judge and the literal
// rules. Pieces must be sound by the judge; a list that crosses itself is
// not judged piece by piece.
// The cut may throw, or give no pieces where the polygon's sides call for
// some, only where no sound answer is to be had from the rules: where the
// literal rules throw, leave a side's chain open, or give too few pieces
// or unsound ones too (for a list that crosses itself, pieces that do not
// cover each side as its winding counts it), or where the boundary touches
// itself on the line, within the tolerance. An edge on the line makes the cut empty by the rules
// themselves.

#include "geometry/point.h"
#include "geometry/polygone.h"
#include "geometry/segment.h"

#include <string>
#include <vector>

/// What one way of cutting gave: its pieces, or the exception that left it.
struct CutOutcome {
    enum class Kind { PIECES, BAD_POLYGONE, SEGMENT_NULL } kind = Kind::PIECES;
    std::vector<Polygone> pieces;
};

/// Polygone::cut of the list, its diagnostics written to nothing.
CutOutcome game_cut(const std::vector<Point>& polygon, const Segment& cut);
/// literal_cut of the list, the same way.
CutOutcome literal_outcome(const std::vector<Point>& polygon, const Segment& cut);

class CutJudge;

/// Whether the cut's pieces are held against the polygon one by one: a
/// simple polygon, no two of whose vertices the cut takes for one point,
/// whose boundary stays farther than the tolerance from itself on the line.
/// Otherwise the list crosses or touches itself, and only where the cut
/// throws or gives nothing is it held against the rules.
bool judged_piece_by_piece(const std::vector<Point>& polygon, const CutJudge& judge);

/// The fault of a cut that gives no pieces where the literal rules give
/// some, of a list that crosses or touches itself.
constexpr const char* NO_PIECES_WHERE_THE_RULES_GIVE_SOME = "no pieces where the literal rules give some";

/// What is wrong with the game's outcome of the cut, one fault a line;
/// empty where it is sound, or fails only where the rules fail too. The
/// cut's ends must lie outside the polygon; one within the tolerance of
/// its boundary leaves every answer sound.
std::string cut_fault(const std::vector<Point>& polygon, const Segment& cut, const CutOutcome& game);

/// The polygon and the cut as C++ initialisers of hex floats, the way the
/// unit tables write found cuts.
std::string hex_case(const std::vector<Point>& polygon, const Segment& cut);
