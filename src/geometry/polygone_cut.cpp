#include "geometry/polygone.h"

#include <algorithm>
#include <cstddef>
#include <iostream>

namespace {

bool equals_any(const std::vector<Point>& points, const Point& p)
{
    for (const Point& q : points) {
        if (q.equals(p))
            return true;
    }
    return false;
}

/// The lowest position in points of a point that equals p, or points.size().
std::size_t position_of(const std::vector<Point>& points, const Point& p)
{
    std::size_t i = 0;
    while (i < points.size() && !points[i].equals(p))
        ++i;
    return i;
}

// The tolerant ordering is not a strict weak order for crossings a few
// EPSILON apart near the origin, nor for a NaN crossing, and std::sort may
// then step outside the range. This stable merge sort stays inside it
// whatever the comparisons say, and orders alike on every standard library.
void sort_along_cut(std::vector<Point>& points)
{
    const std::size_t n = points.size();
    std::vector<Point> merged(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t low = 0; low < n; low += 2 * width) {
            const std::size_t middle = std::min(low + width, n);
            const std::size_t high = std::min(low + 2 * width, n);
            std::size_t left = low;
            std::size_t right = middle;
            for (std::size_t out = low; out < high; ++out) {
                const bool take_right = right < high
                    && (left == middle || points[right].less_than(points[left]));
                merged[out] = points[take_right ? right++ : left++];
            }
        }
        points.swap(merged);
    }
}

// Chains one side's directed edges into closed rings and appends those of at
// least MIN_PIECE_AREA to pieces. open[i] is always the start of edges[i].
// A cut exactly through a reflex vertex can deal the edge that would close a
// chain to the other side; such a chain runs out of edges, and the whole cut
// is then taken as empty rather than losing part of the polygon's area.
void chain_rings(std::vector<Segment> edges, std::vector<Polygone>& pieces)
{
    std::vector<Point> open;
    std::size_t k = 0;
    while (!edges.empty()) {
        if (k == edges.size())
            throw Polygone::Coupe_Vide();
        open.push_back(edges[k].start());
        const std::size_t j = position_of(open, edges[k].end());
        if (j == open.size()) {
            ++k;
            continue;
        }
        const Polygone ring(std::vector<Point>(open.begin() + j, open.end()));
        edges.erase(edges.begin() + j, edges.begin() + k + 1);
        open.resize(j);
        k = j;
        if (ring.area() >= MIN_PIECE_AREA)
            pieces.push_back(ring);
    }
}

} // namespace

CutOutline Polygone::add_intersection(const Segment& cut) const
{
    if (contains(cut.start()) || contains(cut.end()))
        throw Coupe_Vide();

    CutOutline result;
    const std::size_t n = vertices_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Segment edge(vertices_[i], vertices_[(i + 1) % n]);
        result.outline.push_back(vertices_[i]);
        // One edge along the cut makes the whole cut empty, whatever was
        // crossed before. Comparing slopes and intercepts misses many such
        // edges, the intercepts being computed from different points and
        // rounded apart; the side test is exact on whole-number coordinates.
        if (edge.same_line(cut) || (cut.side(edge.start()) == 0 && cut.side(edge.end()) == 0))
            throw Coupe_Vide();
        Point crossing;
        try {
            crossing = edge.intersection(cut);
        } catch (const Segment::Not_Crossing&) {
            continue;
        }
        // A crossing on a vertex is reported by both of its edges: it is kept
        // once among the crossings and never inserted in the outline.
        if (!equals_any(result.intersections, crossing))
            result.intersections.push_back(crossing);
        if (!equals_any(vertices_, crossing))
            result.outline.push_back(crossing);
    }
    sort_along_cut(result.intersections);
    if (result.intersections.size() < 2)
        throw Coupe_Vide();
    return result;
}

std::vector<Segment> Polygone::inner_chords(const std::vector<Point>& intersections) const
{
    std::vector<Segment> chords;
    for (std::size_t k = 0; k + 1 < intersections.size(); ++k) {
        const Point& a = intersections[k];
        const Point& b = intersections[k + 1];
        const Point middle((a.x() + b.x()) * 0.5f, (a.y() + b.y()) * 0.5f);
        // A midpoint outside means the cut runs through a notch between a and b.
        if (contains(middle))
            chords.push_back(Segment(a, b));
    }
    return chords;
}

SideEdges Polygone::split_sides(const Segment& cut) const
{
    const CutOutline found = add_intersection(cut);
    const std::vector<Point>& outline = found.outline;
    const std::vector<Point>& crossings = found.intersections;
    const std::vector<Segment> chords = inner_chords(crossings);

    // The side mark s: its sign is the side of the current stretch, and a
    // magnitude of 2 says that the point before was a crossing, so that the
    // next point decides the side anew. 0 means not yet known: the walk
    // started on a crossing.
    SideEdges sides;
    Point prev = outline.back();
    int s = 0;
    if (!equals_any(crossings, prev))
        s = cut.side(prev) == 1 ? 1 : -1;

    for (const Point& cur : outline) {
        if (equals_any(crossings, cur)) {
            if (s == 0) {
                std::cerr << "two following points are intersections" << std::endl;
                continue;
            }
            std::vector<Segment>& edges = s > 0 ? sides.positive : sides.negative;
            edges.push_back(Segment(prev, cur));
            for (const Segment& chord : chords) {
                if (chord.start().equals(cur)) {
                    edges.push_back(chord);
                    break;
                }
                if (chord.end().equals(cur)) {
                    edges.push_back(Segment(chord.end(), chord.start()));
                    break;
                }
            }
            // Doubling an already doubled mark would say nothing more, and
            // could overflow on a long run of crossings.
            s = s > 0 ? 2 : -2;
            prev = cur;
            continue;
        }
        int d = s;
        if (d == 0)
            d = cut.side(cur) == 1 ? 1 : -1;
        if (d >= 2 || d <= -2) {
            // A point exactly on the cut's line keeps the side it had.
            if (d * cut.side(cur) < 0)
                d = -d;
        }
        std::vector<Segment>& edges = d > 0 ? sides.positive : sides.negative;
        edges.push_back(Segment(prev, cur));
        s = d > 0 ? 1 : -1;
        prev = cur;
    }
    return sides;
}

std::vector<Polygone> Polygone::cut(const Segment& cut) const
{
    std::vector<Polygone> pieces;
    try {
        const SideEdges sides = split_sides(cut);
        chain_rings(sides.positive, pieces);
        chain_rings(sides.negative, pieces);
    } catch (const Coupe_Vide&) {
        return {};
    }
    return pieces;
}
