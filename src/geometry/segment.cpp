#include "geometry/segment.h"

#include <cmath>

namespace {

// Vertical, or all but: a segment whose x differ by a denormal step has a
// slope that overflows to infinity and an intercept that is infinite or not
// a number, so that any crossing, comparison or integral computed from them
// would be not a number too; the vertical rules hold for it instead. A slope
// that is not a number comes from a coordinate that is not one, and keeps
// its results.
bool steep(const Segment& s)
{
    return s.is_vertical() || std::isinf(s.slope());
}

/// Where the line of s, which has a slope, meets the vertical line at x.
Point at_x(const Segment& s, float x)
{
    return Point(x, static_cast<float>(s.slope() * x + s.intercept()));
}

} // namespace

Segment::Segment(const Point& start, const Point& end) : start_(start), end_(end)
{
    if (start.equals(end))
        throw Segment_Null();
}

bool Segment::is_vertical() const
{
    return start_.x() == end_.x();
}

double Segment::slope() const
{
    if (is_vertical())
        throw Segment_Vertical();
    return (end_.y() - start_.y()) / (end_.x() - start_.x());
}

double Segment::intercept() const
{
    return static_cast<double>(start_.y()) - static_cast<double>(start_.x()) * slope();
}

bool Segment::contains(const Point& p) const
{
    const Vector u(start_, p);
    const Vector w(p, end_);
    const Vector s(start_, end_);
    if (u.cross(s) != 0.0f)
        return false;
    const double length = s.norm();
    return length >= u.norm() && length >= w.norm();
}

int Segment::side(const Point& p) const
{
    if (is_vertical()) {
        if (p.x() < start_.x())
            return -1;
        return p.x() == start_.x() ? 0 : 1;
    }
    const float c = Vector(start_, p).cross(Vector(start_, end_));
    if (c < 0.0f)
        return -1;
    return c == 0.0f ? 0 : 1;
}

bool Segment::same_line(const Segment& other) const
{
    // A vertical and a non-vertical segment never share a line; two vertical
    // ones do when the other's ends have exactly this segment's x.
    if (is_vertical() || other.is_vertical())
        return is_vertical() && other.start_.x() == start_.x() && other.end_.x() == start_.x();
    // One all but vertical shares none either, its own two x differing.
    const double m = slope();
    const double other_m = other.slope();
    if (std::isinf(m) || std::isinf(other_m))
        return false;
    return m == other_m && intercept() == other.intercept();
}

Point Segment::intersection(const Segment& other) const
{
    const std::optional<Point> crossing = crossing_with(other);
    if (!crossing)
        throw Not_Crossing();
    return *crossing;
}

std::optional<Point> Segment::crossing_with(const Segment& other) const
{
    if (side(other.start_) * side(other.end_) != -1)
        return std::nullopt;
    const int start_side = other.side(start_);
    const int end_side = other.side(end_);
    if (start_side * end_side == 1)
        return std::nullopt;
    if (same_line(other))
        throw Meme_Droite();
    // An end on the other's line is the crossing itself. Solving the two line
    // equations could land a float step away from it, and a cut through a
    // vertex would then find two crossings there instead of one.
    if (start_side == 0)
        return start_;
    if (end_side == 0)
        return end_;

    // The two checks above rule out two vertical segments, but not two all
    // but vertical: the crossing then lies on the one that leans (this one
    // unless it is exactly vertical) at the other's x, in proportion to the
    // x steps, which denormals keep exact enough.
    const bool own_steep = steep(*this);
    const bool other_steep = steep(other);
    if (own_steep && other_steep) {
        const Segment& leaning = is_vertical() ? other : *this;
        const float x = is_vertical() ? start_.x() : other.start_.x();
        const float t = (x - leaning.start_.x()) / (leaning.end_.x() - leaning.start_.x());
        return Point(x, leaning.start_.y() + t * (leaning.end_.y() - leaning.start_.y()));
    }
    if (own_steep)
        return at_x(other, start_.x());
    if (other_steep)
        return at_x(*this, other.start_.x());

    // Cramer's rule in single precision on y = m1 x + c1 and y = m2 x + c2.
    const float m1 = static_cast<float>(slope());
    const float c1 = static_cast<float>(intercept());
    const float m2 = static_cast<float>(other.slope());
    const float c2 = static_cast<float>(other.intercept());
    const Vector a(-m1, -m2);
    const Vector b(1.0f, 1.0f);
    const Vector c(c1, c2);
    const float d = a.cross(b);
    const Point crossing(c.cross(b) / d, a.cross(c) / d);
    // A slope too steep for these products, as of an edge whose x differ by
    // a few float steps near 0, overflows them and makes the crossing
    // infinite or not a number: the steeper segment is then taken as the
    // vertical one it nearly is, as for an infinite slope. Parallel lines,
    // where d is 0, keep theirs.
    if (d == 0.0f || (std::isfinite(crossing.x()) && std::isfinite(crossing.y())))
        return crossing;
    return std::fabs(m1) >= std::fabs(m2) ? at_x(other, start_.x()) : at_x(*this, other.start_.x());
}

Segment Segment::scaled_about(const Point& center, double factor) const
{
    const float f = static_cast<float>(factor);
    return Segment(start_.scaled_about(center, f), end_.scaled_about(center, f));
}

double Segment::integral() const
{
    // All but vertical, the slope is infinite, and the difference of the
    // primitives would be not a number, and with it the area of every
    // polygon that has such an edge.
    if (steep(*this))
        return 0.0;
    return integral_between(start_, end_);
}
