/*
 * Cuts a polygon by a segment and returns the pieces on both sides. It first collects the points
 * where the edges cross the cut, both in an outline that follows the boundary and in a list sorted
 * by less_than. Neighbouring crossings with their middle inside the polygon become chords. A walk
 * round the outline then deals its edges, and each chord it meets, to a positive or a negative
 * list, and chain closes those lists into rings. The order within the lists matters, because chain
 * only joins edges as they come.
 */
#include "judge/literal_cut.h"

#include <cstddef>
#include <optional>

namespace {

/// A side's chain that runs out of edges: the cut counts as empty.
class Open_Chain {};

// The cut's ends must lie strictly on opposite sides of the edge, which also rules out parallel
// lines. An edge may have an end on the cut's line, so a vertex there can be found by both its
// edges.
std::optional<Point> literal_crossing(const Segment& edge, const Segment& cut)
{
    if (edge.side(cut.start()) * edge.side(cut.end()) != -1)
        return std::nullopt;
    if (cut.side(edge.start()) * cut.side(edge.end()) == 1)
        return std::nullopt;
    // A vertical line has no slope to solve with, so x is copied from it and y comes from the
    // other line. The two cannot both be vertical here: the first test has returned already.
    if (edge.is_vertical()) {
        const float x = edge.start().x();
        return Point(x, static_cast<float>(cut.slope() * x + cut.intercept()));
    }
    if (cut.is_vertical()) {
        const float x = cut.start().x();
        return Point(x, static_cast<float>(edge.slope() * x + edge.intercept()));
    }
    const float m1 = static_cast<float>(edge.slope());
    const float c1 = static_cast<float>(edge.intercept());
    const float m2 = static_cast<float>(cut.slope());
    const float c2 = static_cast<float>(cut.intercept());
    // The lines are written -m x + y = c, with a and b the columns of x and y. For y = x and y =
    // -x + 10, d is -2, and the point is (-10 / -2, -10 / -2) = (5, 5).
    const Vector a(-m1, -m2);
    const Vector b(1.0f, 1.0f);
    const Vector c(c1, c2);
    const float d = a.cross(b);
    return Point(c.cross(b) / d, a.cross(c) / d);
}

// The list's point is asked here and p itself in equals_any, which agree only as far as equals is
// symmetric.
bool any_equal_to(const std::vector<Point>& points, const Point& p)
{
    for (const Point& q : points) {
        if (q.equals(p))
            return true;
    }
    return false;
}

bool equals_any(const Point& p, const std::vector<Point>& points)
{
    for (const Point& q : points) {
        if (p.equals(q))
            return true;
    }
    return false;
}

// Here open holds the starts of the walked edges not yet in a ring; they are the edges just before
// k in left.
void chain(const std::vector<Segment>& edges, std::vector<Polygone>& pieces)
{
    std::vector<Segment> left = edges;
    std::vector<Point> open;
    std::size_t k = 0;
    while (!left.empty()) {
        if (k == left.size())
            throw Open_Chain();
        open.push_back(left[k].start());
        for (;;) {
            std::size_t j = 0;
            while (j < open.size() && !open[j].equals(left[k].end()))
                ++j;
            // The edge ends at an open start, so the last m edges form a ring. With AB, BC, CD, DB
            // the end B is found at j = 1: the ring is B, C, D, AB stays open and k returns to 1.
            if (j < open.size()) {
                const std::size_t m = open.size() - j;
                const Polygone ring(std::vector<Point>(open.begin() + std::ptrdiff_t(j), open.end()));
                left.erase(left.begin() + std::ptrdiff_t(k + 1 - m), left.begin() + std::ptrdiff_t(k + 1));
                open.resize(j);
                k = k + 1 - m;
                // A ring too small is dropped after its edges are gone, so it does not leave the
                // chain open.
                if (ring.area() >= MIN_PIECE_AREA)
                    pieces.push_back(ring);
                break;
            }
            if (++k == left.size())
                throw Open_Chain();
            open.push_back(left[k].start());
        }
    }
}

} // namespace

std::vector<Polygone> literal_cut(const std::vector<Point>& vertices, const Segment& cut)
{
    const Polygone polygon(vertices);
    if (polygon.contains(cut.start()) || polygon.contains(cut.end()))
        return {};
    std::vector<Point> outline;
    std::vector<Point> crossings;
    const std::size_t n = vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Segment edge(vertices[i], vertices[(i + 1) % n]);
        outline.push_back(vertices[i]);
        if (edge.same_line(cut))
            return {};
        const std::optional<Point> x = literal_crossing(edge, cut);
        if (!x)
            continue;
        if (!any_equal_to(crossings, *x))
            crossings.push_back(*x);
        // A crossing at a vertex is in the outline already; a second copy would make an edge of no
        // length.
        if (!any_equal_to(vertices, *x))
            outline.push_back(*x);
    }
    // Insertion, which stays in range whatever less_than says.
    for (std::size_t i = 1; i < crossings.size(); ++i) {
        for (std::size_t j = i; j > 0 && crossings[j].less_than(crossings[j - 1]); --j)
            std::swap(crossings[j], crossings[j - 1]);
    }
    if (crossings.size() < 2)
        return {};

    std::vector<Segment> chords;
    for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
        const Point& a = crossings[k];
        const Point& b = crossings[k + 1];
        // On a U cut through both arms, the middle crossing pair spans the notch; its middle is
        // outside, so no chord is made there.
        if (polygon.contains(Point((a.x() + b.x()) * 0.5f, (a.y() + b.y()) * 0.5f)))
            chords.emplace_back(a, b);
    }

    std::vector<Segment> positive;
    std::vector<Segment> negative;
    Point prev = outline.back();
    // The sign of s is the side being walked: 1 or -1 after an ordinary point, 2 or -2 after a
    // crossing, 0 while the walk has started on a crossing and no side is known.
    int s = 0;
    if (!equals_any(prev, crossings))
        s = cut.side(prev) == 1 ? 1 : -1;
    for (const Point& cur : outline) {
        if (equals_any(cur, crossings)) {
            if (s == 0)
                continue;
            std::vector<Segment>& side = s > 0 ? positive : negative;
            // The edge up to the crossing belongs to the side walked so far, and the chord leaving
            // the crossing follows it, so that the chain can turn back along the cut.
            side.emplace_back(prev, cur);
            for (const Segment& chord : chords) {
                if (chord.start().equals(cur)) {
                    side.push_back(chord);
                    break;
                }
                if (chord.end().equals(cur)) {
                    side.emplace_back(chord.end(), chord.start());
                    break;
                }
            }
            s = s > 0 ? 2 : -2;
            prev = cur;
            continue;
        }
        int d = s;
        if (d == 0)
            d = cut.side(cur) == 1 ? 1 : -1;
        // Past a crossing the side changes only if the next point is strictly across. A boundary
        // that merely touches the line keeps its side.
        if (d >= 2 || d <= -2) {
            if (d * cut.side(cur) < 0)
                d = -d;
        }
        std::vector<Segment>& side = d > 0 ? positive : negative;
        side.emplace_back(prev, cur);
        s = d > 0 ? 1 : -1;
        prev = cur;
    }

    std::vector<Polygone> pieces;
    // One open chain empties the whole cut, including pieces already closed on the other side.
    try {
        chain(positive, pieces);
        chain(negative, pieces);
    } catch (const Open_Chain&) {
        return {};
    }
    return pieces;
}
