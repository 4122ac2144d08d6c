#include "geometry/segment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// a + b is exactly sum + error: both doubles, error the rounding of the sum.
void two_sum(double a, double b, double& sum, double& error)
{
    sum = a + b;
    const double b_part = sum - a;
    const double a_part = sum - b_part;
    error = (a - a_part) + (b - b_part);
}

// a * b is exactly product + error, as long as nothing underflows: products
// of differences of floats stay far above the smallest doubles.
void two_product(double a, double b, double& product, double& error)
{
    product = a * b;
    error = std::fma(a, b, -product);
}

// The sign of the sum of the terms, exactly. Each term is added to a list
// of parts that do not overlap, smallest first, carrying its roundings down
// as parts of their own; the largest part then has the sign of the sum.
int exact_sign_of_sum(const double* terms, int count)
{
    double parts[2 * 16];
    int size = 0;
    for (int t = 0; t < count; ++t) {
        double carry = terms[t];
        int kept = 0;
        for (int i = 0; i < size; ++i) {
            double sum, error;
            two_sum(carry, parts[i], sum, error);
            if (error != 0.0)
                parts[kept++] = error;
            carry = sum;
        }
        if (carry != 0.0)
            parts[kept++] = carry;
        size = kept;
    }
    if (size == 0)
        return 0;
    return parts[size - 1] > 0.0 ? 1 : -1;
}

// (ax - bx)(cy - dy) - (ex - fx)(gy - hy) for floats, exactly: each
// difference is two doubles, each product of those four exact pairs.
int exact_sign_of_cross(float ax, float bx, float cy, float dy, float ex, float fx, float gy, float hy)
{
    double u[2], v[2], w[2], z[2];
    two_sum(ax, -double(bx), u[0], u[1]);
    two_sum(cy, -double(dy), v[0], v[1]);
    two_sum(ex, -double(fx), w[0], w[1]);
    two_sum(gy, -double(hy), z[0], z[1]);
    double terms[16];
    int count = 0;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            two_product(u[i], v[j], terms[count], terms[count + 1]);
            two_product(-w[i], z[j], terms[count + 2], terms[count + 3]);
            count += 4;
        }
    }
    return exact_sign_of_sum(terms, count);
}

// The step from a finite float of v's magnitude to the next, from its
// bits: nextafter's, without the call, for the many crossings of a cut.
double float_step(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const std::uint32_t exponent = (bits >> 23) & 0xFF;
    // The step of exponent e is 2^(e - 150), the smallest denormal's below.
    const std::uint32_t step_bits = exponent > 23 ? (exponent - 23) << 23 : exponent > 1 ? 1u << (exponent - 1) : 1u;
    float step;
    std::memcpy(&step, &step_bits, sizeof step);
    return step;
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

// The cross product again in double, where each product of two float
// differences is rounded three times and the difference once more: a value
// beyond 4 ulp of the larger product keeps its sign whatever the rounding.
// Only the points the double cannot place are worked out exactly.
int Segment::exact_side(const Point& p) const
{
    if (is_vertical())
        return side(p);
    const double first = (double(p.x()) - start_.x()) * (double(end_.y()) - start_.y());
    const double second = (double(end_.x()) - start_.x()) * (double(p.y()) - start_.y());
    const double c = first - second;
    const double rounding = 1e-15 * (std::fabs(first) + std::fabs(second));
    if (c > rounding)
        return 1;
    if (c < -rounding)
        return -1;
    return exact_sign_of_cross(p.x(), start_.x(), end_.y(), start_.y(), end_.x(), start_.x(), p.y(), start_.y());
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

Point Segment::crossing_along(const Segment& other) const
{
    const double ex = double(end_.x()) - start_.x(), ey = double(end_.y()) - start_.y();
    const double ox = double(other.end_.x()) - other.start_.x(), oy = double(other.end_.y()) - other.start_.y();
    double t = ((double(other.start_.x()) - start_.x()) * oy - (double(other.start_.y()) - start_.y()) * ox) /
               (ex * oy - ey * ox);
    // The ends lie on both sides of the other line, exactly: the crossing is
    // on this segment, and only rounding could put it beyond an end.
    t = std::max(0.0, std::min(1.0, t));
    return Point(static_cast<float>(start_.x() + t * ex), static_cast<float>(start_.y() + t * ey));
}

// The sides that decide whether the segments cross are exact: a float side
// rounded the wrong way would find a crossing on an edge whose ends both lie
// on one side, and put it off the edge, on the line beyond its end.
std::optional<Point> Segment::crossing_with(const Segment& other) const
{
    if (exact_side(other.start_) * exact_side(other.end_) != -1)
        return std::nullopt;
    const int start_side = other.exact_side(start_);
    const int end_side = other.exact_side(end_);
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
    // The ends lie on both sides of the other line, so the crossing lies on
    // this segment. The float slopes and intercepts place it well, but for
    // lines at a small angle, or one all but vertical, whose rounding can
    // move it far along them and off both, beyond the tolerance of the
    // pieces, or past an end of this segment, which would put it on the far
    // side of the next edge's crossing: it is then the one found along this
    // segment from its ends.
    const Point solved = solved_crossing(other);
    const Point along = crossing_along(other);
    return within_box(solved) && near_enough(solved, along) ? solved : along;
}

bool Segment::within_box(const Point& p) const
{
    return p.x() >= std::min(start_.x(), end_.x()) && p.x() <= std::max(start_.x(), end_.x()) &&
           p.y() >= std::min(start_.y(), end_.y()) && p.y() <= std::max(start_.y(), end_.y());
}

bool Segment::near_enough(const Point& solved, const Point& along) const
{
    const float largest =
        std::max({std::fabs(start_.x()), std::fabs(start_.y()), std::fabs(end_.x()), std::fabs(end_.y())});
    const double reach = CROSSING_STEPS * float_step(largest);
    return std::fabs(double(solved.x()) - along.x()) <= reach && std::fabs(double(solved.y()) - along.y()) <= reach;
}

Point Segment::solved_crossing(const Segment& other) const
{
    // The two checks of crossing_with rule out two vertical segments, but
    // not two all but vertical: the crossing then lies on the one that leans
    // (this one unless it is exactly vertical) at the other's x, in
    // proportion to the x steps, which denormals keep exact enough.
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
    // Lines all but parallel: the rounding of the float slopes moves their
    // crossing far along them, off both segments, and the pieces then cover
    // more or less than the polygon. The ends lie on both sides of each
    // line, so the crossing lies on both segments: it is found along this
    // one from its own ends, in double.
    if (std::fabs(double(d)) <= NEAR_PARALLEL * std::fabs(1.0 + double(m1) * double(m2)))
        return crossing_along(other);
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
