/*
 * Checks, measures, moves and scales a closed ring of vertices. Containment, area and scaling walk
 * the edges alike: i runs from 1 to n, and i % n joins the last vertex back to the first. These
 * three leave the ring as it is, while translate changes it in place.
 */
#include "geometry/polygone.h"

#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

Polygone::Polygone(const std::vector<Point>& vertices) : vertices_(vertices)
{
    if (vertices_.size() < 3)
        throw Bad_Polygone();
}

Polygone::Polygone(std::vector<Point>&& vertices) : vertices_(std::move(vertices))
{
    // The count is read from the member, since the parameter has already been moved from.
    if (vertices_.size() < 3)
        throw Bad_Polygone();
}

bool Polygone::contains(const Point& p) const
{
    const std::size_t n = vertices_.size();
    // The boundary counts as inside, by the exact on-segment test.
    for (std::size_t i = 1; i <= n; ++i) {
        if (Segment(vertices_[i - 1], vertices_[i % n]).contains(p))
            return true;
    }
    // 2 pi, 6.28, rounds to 6; 4 pi, 12.57, rounds to 13; outside, the signed angles cancel to
    // about 0.
    double sum = 0.0;
    for (std::size_t i = 1; i <= n; ++i) {
        const Vector from(p, vertices_[i - 1]);
        sum += from.signed_angle(Vector(p, vertices_[i % n]));
    }
    // Inside a simple polygon the sum is about 2 pi; a region wound around
    // twice (about 4 pi) counts as outside.
    return std::round(std::fabs(sum)) == 6.0;
}

double Polygone::area() const
{
    const std::size_t n = vertices_.size();
    double sum = 0.0;
    for (std::size_t i = 1; i <= n; ++i)
        sum += Segment(vertices_[i - 1], vertices_[i % n]).integral();
    // The edge integrals are signed, so their sum changes sign with the direction of the vertices.
    return std::fabs(sum);
}

void Polygone::translate(int dx, int dy)
{
    for (Point& v : vertices_)
        v.translate(static_cast<float>(dx), static_cast<float>(dy));
}

Polygone Polygone::scaled_about(const Point& center, double factor) const
{
    const std::size_t n = vertices_.size();
    Polygone scaled;
    scaled.vertices_.reserve(n);
    // Only each edge's start is kept, as its end is the next edge's start.
    for (std::size_t i = 1; i <= n; ++i)
        scaled.vertices_.push_back(Segment(vertices_[i - 1], vertices_[i % n]).scaled_about(center, factor).start());
    return scaled;
}

Point Polygone::mean_point() const
{
    Point sum;
    for (const Point& v : vertices_)
        sum.add(v);
    // Without vertices this divides 0 by 0 and gives NaN coordinates.
    return sum.divided_by(static_cast<float>(vertices_.size()));
}

static_assert(std::is_nothrow_move_constructible<Polygone>::value, "vectors of pieces must move them as they grow");
