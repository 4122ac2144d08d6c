#include "geometry/polygone.h"

#include "geometry/direct_cut.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>
#include <utility>

// The cutting steps ask three questions many times: whether a point equals
// one of a list, the lowest position of such a point, and whether a point on
// the cut's line lies in the polygon. Asked of every point or every edge,
// they make the cut grow with the square of the vertex count; here they are
// answered through an index and along the cut's line instead, with exactly
// the same answers. The straightforward way stays, for tests to compare.

namespace {

constexpr std::size_t NONE = std::numeric_limits<std::size_t>::max();

enum class Method { INDEXED, DIRECT };

// An ordered list of points that finds, for a given point, the lowest
// position of a point equal to it. Tolerant equality only ever joins points
// less than 2^-22 apart in each coordinate, and points of magnitude 8 or more
// only with themselves, so the index groups coordinates below 8 in buckets of
// 1/1024 and keys the others by their exact value; the candidates of the
// neighbouring buckets are then compared as the game compares points. Each
// slot of the hash table heads a chain of the points hashed there, latest
// first, so that dropping the latest points only moves heads back.
class PointList {
public:
    /// Room for the expected number of points saves growing the index.
    PointList(Method method, std::size_t expected) : method_(method)
    {
        points_.reserve(expected);
        if (method_ == Method::INDEXED) {
            keys_.reserve(expected);
            next_.reserve(expected);
            rehash(4 * expected);
        }
    }

    std::size_t size() const { return points_.size(); }
    std::vector<Point>::const_iterator begin() const { return points_.begin(); }
    std::vector<Point>::const_iterator end() const { return points_.end(); }

    void push(const Point& p)
    {
        points_.push_back(p);
        if (method_ == Method::DIRECT)
            return;
        const Key key{coordinate_key(p.x()), coordinate_key(p.y())};
        keys_.push_back(key);
        if (2 * points_.size() > heads_.size()) {
            // Grown past the room made: rebuild with twice as much.
            rehash(std::max<std::size_t>(16, 4 * points_.size()));
        } else {
            std::int32_t& head = heads_[slot(key)];
            next_.push_back(head);
            head = std::int32_t(points_.size() - 1);
        }
    }

    /// Keeps the first points only.
    void shorten(std::size_t size)
    {
        if (method_ == Method::INDEXED) {
            for (std::size_t i = points_.size(); i > size; --i)
                heads_[slot(keys_[i - 1])] = next_[i - 1];
            keys_.resize(size);
            next_.resize(size);
        }
        points_.resize(size);
    }

    /// The lowest position i with points[i].equals(p), or NONE.
    std::size_t lowest_equal_to(const Point& p) const
    {
        return find(p, [&](const Point& q) { return q.equals(p); });
    }

    /// Whether p.equals(points[i]) for some i.
    bool equalled_by(const Point& p) const
    {
        return find(p, [&](const Point& q) { return p.equals(q); }) != NONE;
    }

private:
    struct Key {
        std::int64_t x;
        std::int64_t y;
        bool operator==(const Key& other) const { return x == other.x && y == other.y; }
    };

    /// Below this magnitude coordinates are bucketed; from it on, equal
    /// points have equal coordinates.
    static constexpr float EXACT_FROM = 8.0f;
    static constexpr float BUCKETS_PER_UNIT = 1024.0f;
    /// Keeps the exact keys apart from the bucket numbers.
    static constexpr std::int64_t EXACT_KEYS = std::int64_t(1) << 40;

    static bool bucketed(float v) { return std::fabs(v) < EXACT_FROM; }

    static std::int64_t coordinate_key(float v)
    {
        if (bucketed(v))
            return static_cast<std::int64_t>(std::floor(v * BUCKETS_PER_UNIT));
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return EXACT_KEYS + bits;
    }

    std::size_t slot(const Key& key) const
    {
        const std::uint64_t mixed = std::uint64_t(key.x) * 0x9E3779B97F4A7C15ULL ^ std::uint64_t(key.y) * 0xC2B2AE3D27D4EB4FULL;
        return std::size_t(mixed ^ (mixed >> 29)) & (heads_.size() - 1);
    }

    void rehash(std::size_t slots)
    {
        std::size_t size = 16;
        while (size < slots)
            size *= 2;
        heads_.assign(size, -1);
        next_.resize(points_.size());
        for (std::size_t i = 0; i < points_.size(); ++i) {
            std::int32_t& head = heads_[slot(keys_[i])];
            next_[i] = head;
            head = std::int32_t(i);
        }
    }

    template <typename Equal>
    std::size_t find(const Point& p, Equal equal) const
    {
        if (method_ == Method::DIRECT) {
            for (std::size_t i = 0; i < points_.size(); ++i) {
                if (equal(points_[i]))
                    return i;
            }
            return NONE;
        }
        if (points_.empty())
            return NONE;
        const std::int64_t kx = coordinate_key(p.x());
        const std::int64_t ky = coordinate_key(p.y());
        const int spread_x = bucketed(p.x()) ? 1 : 0;
        const int spread_y = bucketed(p.y()) ? 1 : 0;
        std::size_t lowest = NONE;
        for (int ix = -spread_x; ix <= spread_x; ++ix) {
            for (int iy = -spread_y; iy <= spread_y; ++iy) {
                const Key key{kx + ix, ky + iy};
                for (std::int32_t i = heads_[slot(key)]; i >= 0; i = next_[std::size_t(i)]) {
                    if (std::size_t(i) < lowest && keys_[std::size_t(i)] == key && equal(points_[std::size_t(i)]))
                        lowest = std::size_t(i);
                }
            }
        }
        return lowest;
    }

    Method method_;
    std::vector<Point> points_;
    std::vector<Key> keys_;
    std::vector<std::int32_t> next_;
    std::vector<std::int32_t> heads_;
};

// Polygone::contains for points on one straight line, from the winding
// number along the line: it changes only where an edge crosses the line, so
// one sorted pass over the edges answers every point. Where the angle sum
// could differ from the winding number (a point near an edge, where rounding
// or the tolerance of the angle decides; coordinates too large for the
// margins below; a null edge, which makes the angle sum throw), the answer
// comes from the angle sum itself.
class LineContainment {
public:
    LineContainment(const Polygone& polygon, const Point& a, const Point& b, Method method) : polygon_(polygon)
    {
        if (method == Method::INDEXED)
            usable_ = prepare(a, b);
    }

    bool contains(const Point& p) const
    {
        if (!usable_)
            return polygon_.contains(p);
        const double t = along(p);
        if (std::fabs(across(p)) > NEAR / 4 || near_line(t))
            return polygon_.contains(p);
        const std::size_t passed = std::lower_bound(crossings_.begin(), crossings_.end(), t) - crossings_.begin();
        const int winding = passed == 0 ? 0 : winding_[passed - 1];
        // Inside a simple polygon the winding number is 1 or -1; a region
        // wound around twice counts as outside, as the angle sum says.
        return winding == 1 || winding == -1;
    }

private:
    /// Coordinates beyond this are left to the angle sum: the rounding of
    /// its vectors would eat the margin.
    static constexpr float LARGEST = 4096.0f;
    /// A point this close to an edge, in board units, is left to the angle
    /// sum. Farther away, each edge's rounded angle is within a few
    /// thousandths of a radian of the true one, and the sum lies within a
    /// small fraction of 2 pi of the winding number.
    static constexpr double NEAR = 0.05;

    static bool ordinary(const Point& p)
    {
        return std::fabs(p.x()) <= LARGEST && std::fabs(p.y()) <= LARGEST;
    }

    double along(const Point& p) const { return (double(p.x()) - ox_) * ux_ + (double(p.y()) - oy_) * uy_; }
    double across(const Point& p) const { return (double(p.y()) - oy_) * ux_ - (double(p.x()) - ox_) * uy_; }

    bool near_line(double t) const
    {
        // The first stretch that ends at or after t.
        const auto stretch = std::lower_bound(near_.begin(), near_.end(), t,
                                              [](const std::pair<double, double>& s, double v) { return s.second < v; });
        return stretch != near_.end() && stretch->first <= t;
    }

    bool prepare(const Point& a, const Point& b)
    {
        const std::vector<Point>& v = polygon_.vertices();
        const std::size_t n = v.size();
        if (n < 3 || !ordinary(a) || !ordinary(b))
            return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!ordinary(v[i]) || v[i].equals(v[(i + 1) % n]))
                return false;
        }
        ox_ = a.x();
        oy_ = a.y();
        const double dx = double(b.x()) - a.x();
        const double dy = double(b.y()) - a.y();
        const double length = std::hypot(dx, dy);
        if (!(length >= 1.0))
            return false;
        ux_ = dx / length;
        uy_ = dy / length;

        std::vector<std::pair<double, int>> crossings;
        std::vector<std::pair<double, double>> stretches;
        for (std::size_t i = 0; i < n; ++i) {
            const Point& p = v[i];
            const Point& q = v[(i + 1) % n];
            const double tp = along(p), tq = along(q);
            const double sp = across(p), sq = across(q);
            // A vertex on the line counts as above it, so that an edge that
            // only touches the line crosses it as often as its neighbour.
            const bool p_above = sp >= 0;
            const bool q_above = sq >= 0;
            if (p_above != q_above) {
                const double lambda = sp / (sp - sq);
                crossings.push_back({tp + lambda * (tq - tp), q_above ? 1 : -1});
            }
            // Where the edge comes within NEAR of the line.
            double from = 0, to = 1;
            if (sp == sq) {
                if (std::fabs(sp) > NEAR)
                    continue;
            } else {
                const double low = (-NEAR - sp) / (sq - sp);
                const double high = (NEAR - sp) / (sq - sp);
                from = std::max(0.0, std::min(low, high));
                to = std::min(1.0, std::max(low, high));
                if (from > to)
                    continue;
            }
            const double t0 = tp + from * (tq - tp);
            const double t1 = tp + to * (tq - tp);
            stretches.push_back({std::min(t0, t1) - NEAR, std::max(t0, t1) + NEAR});
        }

        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (const auto& [t, direction] : crossings) {
            crossings_.push_back(t);
            winding += direction;
            winding_.push_back(winding);
        }
        std::sort(stretches.begin(), stretches.end());
        for (const auto& stretch : stretches) {
            if (!near_.empty() && stretch.first <= near_.back().second)
                near_.back().second = std::max(near_.back().second, stretch.second);
            else
                near_.push_back(stretch);
        }
        return true;
    }

    const Polygone& polygon_;
    bool usable_ = false;
    double ox_ = 0, oy_ = 0, ux_ = 1, uy_ = 0;
    std::vector<double> crossings_;
    std::vector<int> winding_;
    std::vector<std::pair<double, double>> near_;
};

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

CutOutline find_crossings(const Polygone& polygon, const Segment& cut, const LineContainment& inside, Method method)
{
    if (inside.contains(cut.start()) || inside.contains(cut.end()))
        throw Polygone::Coupe_Vide();

    const std::vector<Point>& vertices = polygon.vertices();
    PointList corners(method, vertices.size());
    for (const Point& v : vertices)
        corners.push(v);
    PointList crossings(method, 16);
    CutOutline result;
    const std::size_t n = vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Segment edge(vertices[i], vertices[(i + 1) % n]);
        result.outline.push_back(vertices[i]);
        // One edge along the cut makes the whole cut empty, whatever was
        // crossed before. Comparing slopes and intercepts misses many such
        // edges, the intercepts being computed from different points and
        // rounded apart; the side test is exact on whole-number coordinates.
        if (edge.same_line(cut) || (cut.side(edge.start()) == 0 && cut.side(edge.end()) == 0))
            throw Polygone::Coupe_Vide();
        const std::optional<Point> found = edge.crossing_with(cut);
        if (!found)
            continue;
        const Point& crossing = *found;
        // A crossing on a vertex is reported by both of its edges: it is kept
        // once among the crossings and never inserted in the outline.
        if (crossings.lowest_equal_to(crossing) == NONE)
            crossings.push(crossing);
        if (corners.lowest_equal_to(crossing) == NONE)
            result.outline.push_back(crossing);
    }
    result.intersections.assign(crossings.begin(), crossings.end());
    sort_along_cut(result.intersections);
    if (result.intersections.size() < 2)
        throw Polygone::Coupe_Vide();
    return result;
}

// The crossings all lie on the cut's line, and so do their middles: the
// containment along that line answers for them.
std::vector<Segment> find_chords(const std::vector<Point>& intersections, const LineContainment& inside)
{
    std::vector<Segment> chords;
    for (std::size_t k = 0; k + 1 < intersections.size(); ++k) {
        const Point& a = intersections[k];
        const Point& b = intersections[k + 1];
        const Point middle((a.x() + b.x()) * 0.5f, (a.y() + b.y()) * 0.5f);
        // A middle outside means the cut runs through a notch between a and b.
        if (inside.contains(middle))
            chords.push_back(Segment(a, b));
    }
    return chords;
}

SideEdges deal_sides(const Polygone& polygon, const Segment& cut, Method method)
{
    const LineContainment inside(polygon, cut.start(), cut.end(), method);
    const CutOutline found = find_crossings(polygon, cut, inside, method);
    const std::vector<Point>& outline = found.outline;
    const std::vector<Segment> chords = find_chords(found.intersections, inside);
    PointList crossings(method, found.intersections.size());
    for (const Point& p : found.intersections)
        crossings.push(p);
    // Chord c's start stands at 2c and its end at 2c + 1, so the lowest
    // position found is the first chord, with its start tested first.
    PointList chord_ends(method, 2 * chords.size());
    for (const Segment& chord : chords) {
        chord_ends.push(chord.start());
        chord_ends.push(chord.end());
    }

    // The side mark s: its sign is the side of the current stretch, and a
    // magnitude of 2 says that the point before was a crossing, so that the
    // next point decides the side anew. 0 means not yet known: the walk
    // started on a crossing.
    SideEdges sides;
    Point prev = outline.back();
    int s = 0;
    if (!crossings.equalled_by(prev))
        s = cut.side(prev) == 1 ? 1 : -1;

    for (const Point& cur : outline) {
        if (crossings.equalled_by(cur)) {
            if (s == 0) {
                std::cerr << "two following points are intersections" << std::endl;
                continue;
            }
            std::vector<Segment>& edges = s > 0 ? sides.positive : sides.negative;
            edges.push_back(Segment(prev, cur));
            const std::size_t end = chord_ends.lowest_equal_to(cur);
            if (end != NONE) {
                const Segment& chord = chords[end / 2];
                edges.push_back(end % 2 == 0 ? chord : Segment(chord.end(), chord.start()));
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

// Chains one side's directed edges into closed rings and appends those of at
// least MIN_PIECE_AREA to pieces. The edges taken so far form a stack whose
// starts are the open chain; a ring always closes on the latest of them, so
// closing it pops the stack and the next edge of the side is taken next.
// A cut exactly through a reflex vertex can deal the edge that would close a
// chain to the other side; such a chain runs out of edges, and the whole cut
// is then taken as empty rather than losing part of the polygon's area.
void chain_rings(const std::vector<Segment>& edges, std::vector<Polygone>& pieces, Method method)
{
    PointList open(method, edges.size());
    std::size_t next = 0;
    while (next < edges.size() || open.size() > 0) {
        if (next == edges.size())
            throw Polygone::Coupe_Vide();
        const Segment& edge = edges[next++];
        open.push(edge.start());
        const std::size_t j = open.lowest_equal_to(edge.end());
        if (j == NONE)
            continue;
        const Polygone ring(std::vector<Point>(open.begin() + std::ptrdiff_t(j), open.end()));
        open.shorten(j);
        if (ring.area() >= MIN_PIECE_AREA)
            pieces.push_back(ring);
    }
}

std::vector<Polygone> cut_by(const Polygone& polygon, const Segment& cut, Method method)
{
    std::vector<Polygone> pieces;
    try {
        const SideEdges sides = deal_sides(polygon, cut, method);
        chain_rings(sides.positive, pieces, method);
        chain_rings(sides.negative, pieces, method);
    } catch (const Polygone::Coupe_Vide&) {
        return {};
    }
    return pieces;
}

} // namespace

CutOutline Polygone::add_intersection(const Segment& cut) const
{
    return find_crossings(*this, cut, LineContainment(*this, cut.start(), cut.end(), Method::INDEXED), Method::INDEXED);
}

std::vector<Segment> Polygone::inner_chords(const std::vector<Point>& intersections) const
{
    if (intersections.size() < 2)
        return {};
    return find_chords(intersections,
                       LineContainment(*this, intersections.front(), intersections.back(), Method::INDEXED));
}

SideEdges Polygone::split_sides(const Segment& cut) const
{
    return deal_sides(*this, cut, Method::INDEXED);
}

std::vector<Polygone> Polygone::cut(const Segment& cut) const
{
    return cut_by(*this, cut, Method::INDEXED);
}

std::vector<Polygone> cut_directly(const Polygone& polygon, const Segment& cut)
{
    return cut_by(polygon, cut, Method::DIRECT);
}
