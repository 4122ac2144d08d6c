#pragma once

#include "geometry/point.h"

#include <optional>

// A segment between two points that are never tolerantly equal: a polygon
// edge or a cut line. Many operations treat it as the infinite straight line
// through its ends. A segment is vertical when its ends have exactly the same
// x; slope and intercept do not exist for it, and every operation that would
// need them has a rule of its own for vertical segments. A segment whose x
// differ by a denormal step is all but vertical: its slope overflows to
// infinity and its intercept is not a number, so the operations that would
// use them follow the vertical rules for it too.
class Segment {
public:
    /// The two points would be tolerantly equal.
    class Segment_Null {};
    /// A slope or an intercept was asked of a vertical segment.
    class Segment_Vertical {};
    /// intersection: the two segments do not cross.
    class Not_Crossing {};
    /// intersection: the two segments lie on one straight line.
    class Meme_Droite {};

    /// Throws Segment_Null when start equals end.
    Segment(const Point& start, const Point& end);

    const Point& start() const { return start_; }
    const Point& end() const { return end_; }

    /// Exactly start.x == end.x, with no tolerance.
    bool is_vertical() const;
    /// Computed in single precision, then widened; infinite for a segment
    /// all but vertical. Throws Segment_Vertical.
    double slope() const;
    /// Throws Segment_Vertical.
    double intercept() const;
    /// Whether p lies on the closed segment; exact, with no tolerance.
    bool contains(const Point& p) const;
    /// The side of the line p lies on: -1, 0 or +1. For a segment towards
    /// growing x, +1 is above (smaller y); for a vertical one, +1 is right.
    int side(const Point& p) const;
    /// side(), in exact arithmetic: for a point so near the line that the
    /// float products may round the cross product's sign wrong, the sign of
    /// the same cross product computed exactly.
    int exact_side(const Point& p) const;
    /// Whether both segments lie on one straight line; exact.
    bool same_line(const Segment& other) const;
    /// Where this segment (a polygon edge) is crossed by other (a cut).
    /// other's ends must lie strictly on both sides of this line; an end of
    /// this segment on other's line is a crossing there. The sides are
    /// exact_side's, and the crossing lies on this segment. Throws
    /// Not_Crossing or Meme_Droite.
    Point intersection(const Segment& other) const;
    /// The same, with no point where intersection throws Not_Crossing: for
    /// the many edges a cut misses, a throw would cost more than the test.
    std::optional<Point> crossing_with(const Segment& other) const;
    /// A crossing from the slopes may lie this many float steps of the
    /// segment's largest coordinate from the one along it: a few times the
    /// rounding of the slopes and intercepts of ordinary lines, and well
    /// within the pieces' tolerance.
    static constexpr double CROSSING_STEPS = 16;
    /// The crossing of the two lines from their slopes and intercepts, as
    /// the cut's rules solve it, or along this segment where those cannot
    /// place it at all; the two must not be parallel.
    Point solved_crossing(const Segment& other) const;
    /// Both ends scaled about center. Throws Segment_Null when they meet.
    Segment scaled_about(const Point& center, double factor) const;
    /// Signed area between the line and the x axis over the segment's x
    /// range; 0 for a vertical segment, or one all but vertical.
    double integral() const;

private:
    /// The tangent of the angle between two lines below which their float
    /// slopes cannot place the crossing: about a twentieth of a degree.
    static constexpr double NEAR_PARALLEL = 1.0 / 1024;
    /// The crossing of the two lines, from the ends, along this segment.
    Point crossing_along(const Segment& other) const;

    /// Whether the crossing from the slopes lies that close to the one
    /// along this segment; never for one that is not a number.
    bool near_enough(const Point& solved, const Point& along) const;
    /// Whether p lies in the box of this segment's ends, bounds included.
    bool within_box(const Point& p) const;

    Point start_;
    Point end_;
};

/// Segment::integral of the edge from start to end, for an edge whose slope
/// is finite: for a vertical edge, or one all but vertical, the slope is
/// infinite and the result not a number. For sums over many edges that build
/// no Segment. Inline, so that such sums can run several edges at a time.
inline double integral_between(const Point& start, const Point& end)
{
    // The slope as slope() gives it, a float quotient widened; the
    // intercept as intercept() gives it.
    const double m = (end.y() - start.y()) / (end.x() - start.x());
    const double c = static_cast<double>(start.y()) - static_cast<double>(start.x()) * m;
    const auto primitive = [m, c](double x) { return (0.5 * m) * (x * x) + c * x; };
    return primitive(end.x()) - primitive(start.x());
}
