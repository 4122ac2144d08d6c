#include "geometry/segment.h"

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
    return slope() == other.slope() && intercept() == other.intercept();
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

    // The two checks above rule out two vertical segments.
    if (is_vertical()) {
        const float x = start_.x();
        return Point(x, static_cast<float>(other.slope() * x + other.intercept()));
    }
    if (other.is_vertical()) {
        const float x = other.start_.x();
        return Point(x, static_cast<float>(slope() * x + intercept()));
    }

    // Cramer's rule in single precision on y = m1 x + c1 and y = m2 x + c2.
    const float m1 = static_cast<float>(slope());
    const float c1 = static_cast<float>(intercept());
    const float m2 = static_cast<float>(other.slope());
    const float c2 = static_cast<float>(other.intercept());
    const Vector a(-m1, -m2);
    const Vector b(1.0f, 1.0f);
    const Vector c(c1, c2);
    const float d = a.cross(b);
    return Point(c.cross(b) / d, a.cross(c) / d);
}

Segment Segment::scaled_about(const Point& center, double factor) const
{
    const float f = static_cast<float>(factor);
    return Segment(start_.scaled_about(center, f), end_.scaled_about(center, f));
}

double Segment::integral() const
{
    if (is_vertical())
        return 0.0;
    return integral_between(start_, end_);
}
