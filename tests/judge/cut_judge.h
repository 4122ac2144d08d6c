#pragma once

// The cut judged in exact arithmetic, for the tests and the cut's fuzz
// target: rational numbers from GMP, in which every float coordinate is
// exact. The judge takes the polygon and the cut's line as they are, finds
// the exact parts of the polygon on each side of the line (clipped in
// rationals), and holds a cut's pieces against them: each piece on one side
// of the line and, for a simple polygon, inside it, turning as it does, and
// the pieces of each side covering that side's area, but for parts too
// small to be kept. A cut that stops short of some of the places where the
// line meets the boundary leaves pieces across the line: its pieces are
// held against the polygon as a whole, inside it and covering no more. Positions are allowed TOLERANCE_ULPS float steps
// of the polygon's largest coordinate, areas AREA_SLACK and AREA_ULPS of those steps times the perimeter: rounding a
// crossing to floats moves it that far at most.

#include "geometry/point.h"
#include "geometry/polygone.h"
#include "geometry/segment.h"

#include <memory>
#include <string>
#include <vector>

/// What the judge found of one cut's pieces.
struct CutVerdict {
    /// The exact areas of the polygon on each side of the line: for a list
    /// that crosses itself, the area its winding counts.
    double positive_area = 0;
    double negative_area = 0;
    /// The pieces' areas on each side, the side each lies on.
    double positive_pieces = 0;
    double negative_pieces = 0;
    /// Whether the cut reaches past every place the line meets the boundary.
    bool spans = true;
    /// Everything wrong with the pieces, one line each; empty when sound.
    std::vector<std::string> faults;

    bool sound() const { return faults.empty(); }
};

class CutJudge {
public:
    /// A position may be off by this many float steps of the polygon's
    /// largest coordinate: far more than a crossing's rounding.
    static constexpr double TOLERANCE_ULPS = 64;
    /// The areas of a side may differ by this much, and the float steps
    /// times the perimeter.
    static constexpr double AREA_SLACK = 0.05;
    static constexpr double AREA_ULPS = 8;

    /// The polygon as a vertex list, the cut as its straight line. The
    /// cut's positive side is Segment::side's.
    CutJudge(const std::vector<Point>& polygon, const Segment& cut);
    ~CutJudge();

    /// Whether the vertex list is a simple polygon, in exact arithmetic: no
    /// edge meets another but its neighbours, at their shared vertex only.
    bool simple() const;
    /// Whether the boundary meets the line only strictly between the cut's
    /// ends: only then do the pieces lie each on one side.
    bool spans() const;
    /// Whether the boundary touches, overlaps or crosses itself where it
    /// meets the line or runs beside it, within the tolerance: no piece can
    /// be made there.
    bool meets_itself_on_line() const;
    /// Whether an edge lies on the line, in exact arithmetic: the cut's
    /// rules make such a cut empty.
    bool edge_on_line() const;
    /// Whether an end of the cut lies within the tolerance of the boundary:
    /// whether it is out of the polygon at all is rounding's to say.
    bool end_at_boundary() const;
    /// Whether pieces could be the polygon's at all: every vertex within its
    /// box, give or take the tolerance, and no more area than its sides'.
    /// For lists that cross themselves, where pieces are not judged.
    bool plausible(const std::vector<Polygone>& pieces) const;
    /// The exact area on the side (+1 or -1), rounded to a double.
    double side_area(int side) const;
    /// How many parts of a simple polygon on the side are large enough that
    /// every sound cut keeps them: their area clears MIN_PIECE_AREA by the
    /// slack, however points on the line are counted.
    int kept_parts(int side) const;
    /// The distance a position may be off, in board units.
    double tolerance() const;
    /// How far a side's pieces' areas may be off.
    double area_slack() const;

    /// The pieces held against the exact parts; none are sound where the
    /// cut could not divide the polygon. For a simple polygon every
    /// check, or for a cut that does not span it what holds of the polygon
    /// as a whole; for one that crosses itself, nothing: its pieces may lie
    /// across the line, and cover parts twice.
    CutVerdict judge(const std::vector<Polygone>& pieces) const;

private:
    struct Exact;
    std::unique_ptr<const Exact> exact_;
};
