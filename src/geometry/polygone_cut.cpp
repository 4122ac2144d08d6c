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

/// What the caller of the containment along a line already knows of the
/// polygon: nothing, or that each vertex is within LineContainment::LARGEST,
/// that no edge is null, and which edges may cross the line or come within
/// twice LineContainment::NEAR of it (all others stay farther away on one
/// side).
struct KnownEdges {
    bool checked = false;
    const std::vector<std::int32_t>* near_line = nullptr;
};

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

/// The first place below size where below(place) is false, as
/// std::lower_bound finds it, but searched outwards from the place found the
/// time before: the middles of the chords come in order along the line, so
/// each search is short. below must be true up to a place and false after.
template <typename Below>
std::size_t first_not_below(std::size_t size, std::size_t& hint, Below below)
{
    const std::size_t h = std::min(hint, size);
    // below(i) for every i < low; not below(i) for every i >= high.
    std::size_t low = 0;
    std::size_t high = size;
    if (h < size && below(h)) {
        low = h + 1;
        for (std::size_t step = 1; h + step < size; step *= 2) {
            if (!below(h + step)) {
                high = h + step;
                break;
            }
            low = h + step + 1;
        }
    } else {
        high = h;
        for (std::size_t step = 1; step <= h; step *= 2) {
            if (below(h - step)) {
                low = h - step + 1;
                break;
            }
            high = h - step;
        }
    }
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (below(middle))
            low = middle + 1;
        else
            high = middle;
    }
    hint = low;
    return low;
}

/// Sorts the pairs as std::sort does. Pairs are compared whole, and none
/// holds a NaN, so the sorted order is one, however it is reached; those of a
/// polygon often come in order already, or in reverse.
template <typename Pair>
void sort_pairs(std::vector<Pair>& pairs)
{
    if (std::is_sorted(pairs.begin(), pairs.end()))
        return;
    if (std::is_sorted(pairs.rbegin(), pairs.rend())) {
        std::reverse(pairs.begin(), pairs.end());
        return;
    }
    std::sort(pairs.begin(), pairs.end());
}

// Polygone::contains for points on one straight line, from the winding
// number along the line: it changes only where an edge crosses the line, so
// one sorted pass over the edges answers every point. Where the angle sum
// could differ from the winding number (a point near an edge, where rounding
// or the tolerance of the angle decides; coordinates too large for the
// margins below; a null edge, which makes the angle sum throw), the answer
// comes from the angle sum itself.
class LineContainment {
public:
    LineContainment(const Polygone& polygon, const Point& a, const Point& b, Method method,
                    const KnownEdges& known = KnownEdges())
        : polygon_(polygon)
    {
        if (method == Method::INDEXED)
            usable_ = prepare(a, b, known);
    }

    /// Coordinates beyond this are left to the angle sum: the rounding of
    /// its vectors would eat the margin.
    static constexpr float LARGEST = 4096.0f;
    /// A point this close to an edge, in board units, is left to the angle
    /// sum. Farther away, each edge's rounded angle is within a few
    /// thousandths of a radian of the true one, and the sum lies within a
    /// small fraction of 2 pi of the winding number.
    static constexpr double NEAR = 0.05;

    /// Whether the answers come from the line rather than all from the angle sum.
    bool usable() const { return usable_; }

    bool contains(const Point& p) const
    {
        if (!usable_)
            return polygon_.contains(p);
        const double t = along(p);
        if (std::fabs(across(p)) > NEAR / 4 || near_line(t))
            return polygon_.contains(p);
        const std::size_t passed = first_not_below(crossings_.size(), crossing_hint_,
                                                   [&](std::size_t i) { return crossings_[i] < t; });
        const int winding = passed == 0 ? 0 : winding_[passed - 1];
        // Inside a simple polygon the winding number is 1 or -1; a region
        // wound around twice counts as outside, as the angle sum says.
        return winding == 1 || winding == -1;
    }

private:

    static bool ordinary(const Point& p)
    {
        return std::fabs(p.x()) <= LARGEST && std::fabs(p.y()) <= LARGEST;
    }

    double along(const Point& p) const { return (double(p.x()) - ox_) * ux_ + (double(p.y()) - oy_) * uy_; }
    double across(const Point& p) const { return (double(p.y()) - oy_) * ux_ - (double(p.x()) - ox_) * uy_; }

    bool near_line(double t) const
    {
        // The first stretch that ends at or after t.
        const std::size_t stretch = first_not_below(near_.size(), near_hint_,
                                                    [&](std::size_t i) { return near_[i].second < t; });
        return stretch != near_.size() && near_[stretch].first <= t;
    }

    // Most edges stay well away on one side, their ends at the distances sp
    // and sq: they neither cross the line nor come within NEAR of it. Twice
    // NEAR keeps the rounded fractions of add_edge from ever finding a
    // stretch for them.
    static bool far_from_line(double sp, double sq)
    {
        return (sp > 2 * NEAR && sq > 2 * NEAR) || (sp < -2 * NEAR && sq < -2 * NEAR);
    }

    // The crossing of the edge p q with the line, if any, and the stretch of
    // the line where the edge comes within NEAR of it, if any; sp and sq are
    // the ends' distances from the line.
    void add_edge(const Point& p, const Point& q, double sp, double sq, std::vector<std::pair<double, int>>& crossings,
                  std::vector<std::pair<double, double>>& stretches) const
    {
        const double tp = along(p), tq = along(q);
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
                return;
        } else {
            const double low = (-NEAR - sp) / (sq - sp);
            const double high = (NEAR - sp) / (sq - sp);
            from = std::max(0.0, std::min(low, high));
            to = std::min(1.0, std::max(low, high));
            if (from > to)
                return;
        }
        const double t0 = tp + from * (tq - tp);
        const double t1 = tp + to * (tq - tp);
        stretches.push_back({std::min(t0, t1) - NEAR, std::max(t0, t1) + NEAR});
    }

    bool prepare(const Point& a, const Point& b, const KnownEdges& known)
    {
        const std::vector<Point>& v = polygon_.vertices();
        const std::size_t n = v.size();
        if (n < 3 || !ordinary(a) || !ordinary(b))
            return false;
        for (std::size_t i = 0; i < n && !known.checked; ++i) {
            if (!ordinary(v[i]) || v[i].equals(v[i + 1 == n ? 0 : i + 1]))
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
        if (known.near_line) {
            for (const std::int32_t edge : *known.near_line) {
                const std::size_t i = std::size_t(edge);
                const Point& p = v[i];
                const Point& q = v[i + 1 == n ? 0 : i + 1];
                const double sp = across(p), sq = across(q);
                if (!far_from_line(sp, sq))
                    add_edge(p, q, sp, sq, crossings, stretches);
            }
        }
        // Each vertex's distance from the line, a block at a time, in a loop
        // the compiler can run several at a time; an edge's end is the next
        // edge's start.
        constexpr std::size_t BLOCK = 256;
        double distances[BLOCK + 1];
        for (std::size_t base = 0; base < n && !known.near_line; base += BLOCK) {
            const std::size_t count = std::min(BLOCK, n - base);
            for (std::size_t j = 0; j < count; ++j)
                distances[j] = across(v[base + j]);
            distances[count] = across(v[base + count == n ? 0 : base + count]);
            for (std::size_t j = 0; j < count; ++j) {
                const std::size_t i = base + j;
                const Point& p = v[i];
                const Point& q = v[i + 1 == n ? 0 : i + 1];
                const double sp = distances[j], sq = distances[j + 1];
                if (!far_from_line(sp, sq))
                    add_edge(p, q, sp, sq, crossings, stretches);
            }
        }

        sort_pairs(crossings);
        int winding = 0;
        for (const auto& [t, direction] : crossings) {
            crossings_.push_back(t);
            winding += direction;
            winding_.push_back(winding);
        }
        sort_pairs(stretches);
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
    /// Where the last searches ended.
    mutable std::size_t crossing_hint_ = 0;
    mutable std::size_t near_hint_ = 0;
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

// The common cut, done on outline positions instead of point lookups. When
// every vertex has both coordinates between 8 and 4096 in magnitude, no two
// vertices are the same point, and no two crossings found off the vertices
// are the same point either, tolerant equality between any two points of the
// cut is identity: from a magnitude of 8 on, the bounds of the tolerance
// round back to the coordinate itself. Each point of the cut then is one
// position of the outline, found once, and every lookup of the steps above
// becomes an array access with the same answer. Anything else, and anything
// that would throw or write a diagnostic, is left to those steps: the
// positions give up, having changed and written nothing, and the steps do
// the whole cut again.
namespace positions {

/// Coordinates of a magnitude from IDENTITY_FROM on are equal only to
/// themselves; up to LineContainment::LARGEST, the containment along the
/// line answers for them.
constexpr float IDENTITY_FROM = 8.0f;
/// An end of an edge on the cut's line, or of an edge that same_line puts on
/// it, is within this of the line, in board units: the float slope and the
/// rounding of the side test move it by a few thousandths at most within
/// the range above. Only edges with both ends this close are tested.
constexpr double ON_LINE = 0.01;
/// An edge whose ends are farther than this from the cut's line on one side
/// neither crosses nor touches it, nor comes within twice the NEAR of the
/// containment along the line: the float side test is off by a few
/// thousandths at most.
constexpr double FAR_FROM_LINE = 0.2;
static_assert(FAR_FROM_LINE > 2 * LineContainment::NEAR + 0.05, "the side test's rounding must stay inside");

constexpr std::int32_t NOWHERE = -1;

// Without a branch, so that a loop over the vertices runs straight through.
bool in_identity_range(float v)
{
    const float magnitude = std::fabs(v);
    return (magnitude >= IDENTITY_FROM) & (magnitude <= LineContainment::LARGEST);
}

bool in_identity_range(const Point& p)
{
    return int(in_identity_range(p.x())) & int(in_identity_range(p.y()));
}

/// Points within the identity range are equal when their coordinates are.
/// Without a branch, for the loops that run several points at a time.
bool identical(const Point& a, const Point& b)
{
    return int(a.x() == b.x()) & int(a.y() == b.y());
}

/// A hash of the bits of a point, mixed so that its low bits depend on all
/// of them: the vertices of a polygon often differ in a few bits only.
std::size_t spread(const Point& p)
{
    std::uint32_t x, y;
    const float fx = p.x(), fy = p.y();
    std::memcpy(&x, &fx, sizeof x);
    std::memcpy(&y, &fy, sizeof y);
    std::uint64_t h = std::uint64_t(x) << 32 | y;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    return std::size_t(h);
}

// Points by their bits, each with an id, to find a point identical to one
// stored before: open addressing, each slot an id + 1, or 0 when empty.
class PointTable {
public:
    explicit PointTable(std::size_t expected)
    {
        std::size_t slots = 16;
        while (slots < 2 * expected)
            slots *= 2;
        slots_.assign(slots, 0);
    }

    /// The id of the point identical to p stored before, or NOWHERE after
    /// storing p under id.
    std::int32_t find_or_add(const Point& p, std::int32_t id)
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = spread(p) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t stored = slots_[slot];
            if (stored == 0) {
                slots_[slot] = std::uint32_t(points_.size()) + 1;
                points_.push_back({p, id});
                // At most half full.
                if (2 * points_.size() > slots_.size())
                    grow();
                return NOWHERE;
            }
            const Entry& entry = points_[stored - 1];
            if (identical(entry.point, p))
                return entry.id;
        }
    }

private:
    struct Entry {
        Point point;
        std::int32_t id;
    };

    void grow()
    {
        slots_.assign(2 * slots_.size(), 0);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = 0; i < points_.size(); ++i) {
            std::size_t slot = spread(points_[i].point) & mask;
            while (slots_[slot] != 0)
                slot = (slot + 1) & mask;
            slots_[slot] = std::uint32_t(i) + 1;
        }
    }

    std::vector<Entry> points_;
    std::vector<std::uint32_t> slots_;
};

// Whether no two vertices are the same point. A first pass sets a bit per
// hash value for every vertex, and marks the bits met twice; only the
// vertices of those bits, a few, go through the exact table.
bool all_distinct(const std::vector<Point>& vertices)
{
    const std::size_t n = vertices.size();
    std::size_t bits = 1024;
    while (bits < 16 * n)
        bits *= 2;
    std::vector<std::uint64_t> seen(bits / 64, 0);
    std::vector<std::uint64_t> twice(bits / 64, 0);
    for (const Point& p : vertices) {
        const std::size_t h = spread(p) & (bits - 1);
        const std::uint64_t bit = std::uint64_t(1) << (h % 64);
        twice[h / 64] |= seen[h / 64] & bit;
        seen[h / 64] |= bit;
    }
    PointTable suspects(n / 8 + 8);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t h = spread(vertices[i]) & (bits - 1);
        if ((twice[h / 64] >> (h % 64) & 1) && suspects.find_or_add(vertices[i], std::int32_t(i)) != NOWHERE)
            return false;
    }
    return true;
}

/// The side test of the cut, Segment::side, for every vertex: the same float
/// operations in the same order, written out so that the loop makes no call
/// per vertex and runs several vertices at a time. Each vertex keeps the
/// float whose sign is its side: the cross product, or for a vertical cut
/// the difference in x, which is 0 exactly when the two x are equal.
class CutSide {
public:
    explicit CutSide(const Segment& cut)
        : start_(cut.start()), wx_(cut.end().x() - cut.start().x()), wy_(cut.end().y() - cut.start().y()),
          vertical_(cut.is_vertical()),
          // The cross product is the distance times the cut's length, give
          // or take its rounding; a little more, so that rounding the
          // bound to a float only lets more through.
          reach_(float((vertical_ ? ON_LINE : ON_LINE * Vector(cut.start(), cut.end()).norm()) * (1 + 1e-6))),
          far_(reach_ * float(FAR_FROM_LINE / ON_LINE))
    {
    }

    /// The edges whose ends are not both farther than FAR_FROM_LINE from the
    /// line on one side, in order: only those may cross the line, lie on it,
    /// or come near it for the containment along it.
    std::vector<std::int32_t> near_edges(const std::vector<float>& signs) const
    {
        const std::size_t n = signs.size();
        std::vector<std::int32_t> edges;
        const float far = far_;
        for (std::size_t i = 0; i < n; ++i) {
            const float a = signs[i];
            const float b = signs[i + 1 == n ? 0 : i + 1];
            if (!((a > far) & (b > far)) & !((a < -far) & (b < -far)))
                edges.push_back(std::int32_t(i));
        }
        return edges;
    }

    /// False when a point lies outside the identity range.
    bool measure(const std::vector<Point>& points, std::vector<float>& signs) const
    {
        const std::size_t n = points.size();
        signs.resize(n);
        const float x0 = start_.x();
        const float y0 = start_.y();
        const Point* p = points.data();
        float* sign = signs.data();
        int outside = 0;
        for (std::size_t i = 0; i < n; ++i)
            outside |= !in_identity_range(p[i]);
        if (vertical_) {
            for (std::size_t i = 0; i < n; ++i)
                sign[i] = p[i].x() - x0;
        } else {
            const float wx = wx_, wy = wy_;
            for (std::size_t i = 0; i < n; ++i)
                sign[i] = (p[i].x() - x0) * wy - wx * (p[i].y() - y0);
        }
        return outside == 0;
    }

    /// The same for one point.
    float sign_of(const Point& p) const
    {
        return vertical_ ? p.x() - start_.x() : (p.x() - start_.x()) * wy_ - wx_ * (p.y() - start_.y());
    }

    static int side(float sign) { return sign < 0.0f ? -1 : sign == 0.0f ? 0 : 1; }
    /// Whether the point may lie on the line.
    bool close(float sign) const { return std::fabs(sign) <= reach_; }

private:
    Point start_;
    float wx_;
    float wy_;
    bool vertical_;
    float reach_;
    float far_;
};

struct Crossing {
    Point point;
    std::int32_t id;
};

/// A crossing where the walk along the outline meets it.
struct Meeting {
    /// Vertex i stands at 2 i in the outline, the crossing inserted after it at 2 i + 1.
    std::int64_t place;
    std::int32_t id;
    /// Its place along the cut.
    std::int32_t rank;
};

/// Edges of one side: a single edge between two points, or a run of edges
/// along the outline from vertex start to vertex end, each vertex to the
/// next. A point that can close a ring has a key: a crossing its rank, the
/// walk's first point the crossings' count; any other NOWHERE.
struct Stretch {
    std::int32_t start;
    std::int32_t end;
    std::int32_t start_key;
    std::int32_t end_key;
    bool run;
};

class PositionCut {
public:
    PositionCut(const Polygone& polygon, const Segment& cut)
        : vertices_(polygon.vertices()), polygon_(polygon), cut_(cut), cut_side_(cut)
    {
    }

    /// The pieces, or nothing when the steps must do this cut.
    std::optional<std::vector<Polygone>> run()
    {
        const std::size_t n = vertices_.size();
        if (n < 3)
            return std::nullopt;
        if (!cut_side_.measure(vertices_, signs_))
            return std::nullopt;
        if (!all_distinct(vertices_))
            return std::nullopt;
        near_edges_ = cut_side_.near_edges(signs_);
        // No two vertices are the same point, so no edge is null.
        KnownEdges known;
        known.checked = true;
        known.near_line = &near_edges_;
        const LineContainment inside(polygon_, cut_.start(), cut_.end(), Method::INDEXED, known);
        if (!inside.usable())
            return std::nullopt;
        if (inside.contains(cut_.start()) || inside.contains(cut_.end()))
            return std::vector<Polygone>();

        std::vector<Crossing> found;
        if (!find_crossings(found))
            return std::nullopt;
        // An edge along the cut's line, or fewer than two crossings.
        if (found.size() < 2)
            return std::vector<Polygone>();

        // Distinct points within the identity range: less_than orders them
        // by x, then y, and any sort gives the one order sort_along_cut gives.
        std::sort(found.begin(), found.end(), [](const Crossing& a, const Crossing& b) {
            return a.point.x() < b.point.x() || (a.point.x() == b.point.x() && a.point.y() < b.point.y());
        });
        // chord[c]: the chord from crossing c to crossing c + 1 exists.
        std::vector<char> chord(found.size(), 0);
        for (std::size_t c = 0; c + 1 < found.size(); ++c) {
            const Point& a = found[c].point;
            const Point& b = found[c + 1].point;
            chord[c] = inside.contains(Point((a.x() + b.x()) * 0.5f, (a.y() + b.y()) * 0.5f)) ? 1 : 0;
        }
        // The crossings in the order the outline meets them, for the walk.
        std::vector<Meeting> walk_order;
        for (std::size_t c = 0; c < found.size(); ++c)
            walk_order.push_back({walk_place(found[c].id), found[c].id, std::int32_t(c)});
        std::sort(walk_order.begin(), walk_order.end(),
                  [](const Meeting& a, const Meeting& b) { return a.place < b.place; });

        if (!deal(found, chord, walk_order))
            return std::nullopt;
        std::vector<Polygone> pieces;
        for (const std::vector<Stretch>* side : {&positive_, &negative_}) {
            switch (chain(*side, found.size() + 1, pieces)) {
            case Chained::DONE:
                break;
            case Chained::OPEN:
                return std::vector<Polygone>();
            case Chained::GIVE_UP:
                return std::nullopt;
            }
        }
        return pieces;
    }

private:
    // add_intersection, edge by edge in the same order, on ids. An edge
    // along the cut's line empties found; false means give up.
    bool find_crossings(std::vector<Crossing>& found)
    {
        const std::size_t n = vertices_.size();
        // Whether each vertex is a crossing already; crossings off the
        // vertices are distinct from everything, or the cut gives up.
        std::vector<char> crossed(n, 0);
        for (const std::int32_t edge : near_edges_) {
            const std::size_t i = std::size_t(edge);
            const std::size_t next = i + 1 == n ? 0 : i + 1;
            const int side = CutSide::side(signs_[i]);
            const int next_side = CutSide::side(signs_[next]);
            if (cut_side_.close(signs_[i]) && cut_side_.close(signs_[next])) {
                const Segment edge(vertices_[i], vertices_[next]);
                if (edge.same_line(cut_) || (side == 0 && next_side == 0)) {
                    found.clear();
                    return true;
                }
            }
            if (side * next_side == 1)
                continue;
            std::optional<Point> crossing;
            try {
                crossing = Segment(vertices_[i], vertices_[next]).crossing_with(cut_);
            } catch (const Segment::Meme_Droite&) {
                return false;
            }
            if (!crossing)
                continue;
            std::int32_t vertex;
            if (side == 0 || next_side == 0) {
                // An end on the line is the crossing itself.
                vertex = std::int32_t(side == 0 ? i : next);
                if (!identical(*crossing, vertices_[std::size_t(vertex)]))
                    return false;
            } else {
                // A vertex identical to the crossing has the same sign, so
                // only the vertices close to the line can be; a crossing
                // found far from it is left to the steps.
                if (!in_identity_range(*crossing) || !cut_side_.close(cut_side_.sign_of(*crossing)))
                    return false;
                if (!near_line_)
                    near_line_ = near_line_vertices();
                const std::int32_t id = std::int32_t(n + inserted_.size());
                vertex = near_line_->find_or_add(*crossing, id);
                if (vertex == NOWHERE) {
                    // Inserted in the outline right after vertex i.
                    inserted_.push_back(*crossing);
                    inserted_after_.push_back(std::int32_t(i));
                    found.push_back({*crossing, id});
                    continue;
                }
                // The same point off the vertices twice would stand twice in
                // the outline.
                if (std::size_t(vertex) >= n)
                    return false;
            }
            if (!crossed[std::size_t(vertex)]) {
                crossed[std::size_t(vertex)] = 1;
                found.push_back({*crossing, vertex});
            }
        }
        return true;
    }

    /// The vertices close to the cut's line, by their bits.
    std::optional<PointTable> near_line_vertices() const
    {
        std::optional<PointTable> table(std::in_place, 16);
        for (std::size_t i = 0; i < vertices_.size(); ++i) {
            if (cut_side_.close(signs_[i]))
                table->find_or_add(vertices_[i], std::int32_t(i));
        }
        return table;
    }

    /// The vertices, then the crossings inserted in the outline.
    const Point& point(std::int32_t id) const
    {
        const std::size_t i = std::size_t(id);
        return i < vertices_.size() ? vertices_[i] : inserted_[i - vertices_.size()];
    }

    /// Where a point stands in the outline.
    std::int64_t walk_place(std::int32_t id) const
    {
        const std::size_t n = vertices_.size();
        if (std::size_t(id) < n)
            return 2 * std::int64_t(id);
        return 2 * std::int64_t(inserted_after_[std::size_t(id) - n]) + 1;
    }

    // split_sides on ids. Between two crossings the walk meets only vertices,
    // and after the first of them every one keeps the side: those edges go
    // as one run. A crossing's chord is the first one that ends at it: from
    // the crossing before, reversed, when it exists; otherwise the one to the
    // crossing after. False means give up.
    bool deal(const std::vector<Crossing>& found, const std::vector<char>& chord,
              const std::vector<Meeting>& walk_order)
    {
        const std::int32_t n = std::int32_t(vertices_.size());
        const std::int32_t start_key = std::int32_t(found.size());
        // Each crossing adds its edge, its chord, and the edge and run to it.
        positive_.reserve(4 * found.size() + 2);
        negative_.reserve(4 * found.size() + 2);
        // The walk starts from the outline's last point: the crossing
        // inserted after the last vertex, or that vertex.
        const Meeting& last = walk_order.back();
        const bool starts_on_crossing = last.place >= 2 * std::int64_t(n) - 2;
        const std::int32_t walk_start = starts_on_crossing ? last.id : n - 1;
        const auto key = [&](std::int32_t vertex) { return vertex == walk_start ? start_key : NOWHERE; };
        std::int32_t prev = walk_start;
        std::int32_t prev_key = starts_on_crossing ? last.rank : start_key;
        int s = 0;
        if (!starts_on_crossing)
            s = CutSide::side(signs_[std::size_t(prev)]) == 1 ? 1 : -1;
        // The place before vertex 0, as if a crossing stood there.
        std::int64_t after = -2;
        for (std::size_t e = 0; e <= walk_order.size(); ++e) {
            // The vertices from the one after the last crossing to the one
            // before the next, or to the end of the outline.
            const std::int32_t first = std::int32_t(after / 2 + 1);
            const std::int32_t end = e < walk_order.size() ? std::int32_t((walk_order[e].place + 1) / 2) : n;
            if (first < end) {
                const int side = CutSide::side(signs_[std::size_t(first)]);
                int d = s;
                if (d == 0)
                    d = side == 1 ? 1 : -1;
                if ((d >= 2 || d <= -2) && d * side < 0)
                    d = -d;
                std::vector<Stretch>& edges = d > 0 ? positive_ : negative_;
                edges.push_back({prev, first, prev_key, key(first), false});
                if (end - 1 > first)
                    edges.push_back({first, end - 1, key(first), key(end - 1), true});
                s = d > 0 ? 1 : -1;
                prev = end - 1;
                prev_key = key(prev);
            }
            if (e == walk_order.size())
                break;
            const Meeting& meeting = walk_order[e];
            after = meeting.place;
            const std::int32_t cur = meeting.id;
            const std::size_t c = std::size_t(meeting.rank);
            // Two crossings first: the steps write their diagnostic.
            if (s == 0)
                return false;
            std::vector<Stretch>& edges = s > 0 ? positive_ : negative_;
            edges.push_back({prev, cur, prev_key, meeting.rank, false});
            if (c > 0 && chord[c - 1])
                edges.push_back({cur, found[c - 1].id, meeting.rank, std::int32_t(c - 1), false});
            else if (c + 1 < found.size() && chord[c])
                edges.push_back({cur, found[c + 1].id, meeting.rank, std::int32_t(c + 1), false});
            s = s > 0 ? 2 : -2;
            prev = cur;
            prev_key = meeting.rank;
        }
        return true;
    }

    enum class Chained { DONE, OPEN, GIVE_UP };

    /// A stretch taken into the open chain, from its first place in it.
    struct Taken {
        std::size_t place;
        const Stretch* stretch;
    };

    // chain_rings on ids. Only a crossing or the walk's first point can close
    // a ring: any other vertex starts its one edge on its side right after it
    // is reached. The open chain holds the stretches taken, each standing for
    // its starts; lowest[key] is the lowest place that holds the point of the
    // key, so a ring is found without a search, and it always begins with a
    // stretch.
    Chained chain(const std::vector<Stretch>& side, std::size_t keys, std::vector<Polygone>& pieces)
    {
        lowest_.assign(keys, NOWHERE);
        marked_.clear();
        std::vector<Taken> open;
        open.reserve(side.size());
        std::size_t places = 0;
        for (const Stretch& stretch : side) {
            if (stretch.start_key != NOWHERE && lowest_[std::size_t(stretch.start_key)] == NOWHERE) {
                lowest_[std::size_t(stretch.start_key)] = std::int32_t(places);
                marked_.push_back(stretch.start_key);
            }
            open.push_back({places, &stretch});
            places += stretch.run ? std::size_t(stretch.end - stretch.start) : 1;
            if (stretch.end_key == NOWHERE || lowest_[std::size_t(stretch.end_key)] == NOWHERE)
                continue;
            const std::size_t first = std::size_t(lowest_[std::size_t(stretch.end_key)]);
            // Fewer than three points: the steps throw.
            if (places - first < 3)
                return Chained::GIVE_UP;
            while (!marked_.empty() && std::size_t(lowest_[std::size_t(marked_.back())]) >= first) {
                lowest_[std::size_t(marked_.back())] = NOWHERE;
                marked_.pop_back();
            }
            std::size_t from = open.size() - 1;
            while (open[from].place > first)
                --from;
            if (open[from].place != first)
                return Chained::GIVE_UP;
            std::vector<Point> ring;
            ring.reserve(places - first);
            for (std::size_t k = from; k < open.size(); ++k) {
                const Stretch& taken = *open[k].stretch;
                if (taken.run)
                    ring.insert(ring.end(), vertices_.begin() + taken.start, vertices_.begin() + taken.end);
                else
                    ring.push_back(point(taken.start));
            }
            open.resize(from);
            places = first;
            const std::optional<double> area = ring_area(ring);
            // A null edge: the steps throw.
            if (!area)
                return Chained::GIVE_UP;
            if (*area >= MIN_PIECE_AREA)
                pieces.push_back(Polygone(std::move(ring)));
        }
        return open.empty() ? Chained::DONE : Chained::OPEN;
    }

    /// Segment::integral of the edge from start to end, unless it is vertical.
    static double integral(const Point& start, const Point& end)
    {
        const double slope = (end.y() - start.y()) / (end.x() - start.x());
        const double intercept = static_cast<double>(start.y()) - static_cast<double>(start.x()) * slope;
        const double from = start.x();
        const double to = end.x();
        return ((0.5 * slope) * (to * to) + intercept * to) - ((0.5 * slope) * (from * from) + intercept * from);
    }

    // Polygone::area of the ring, term for term: each edge's integral with
    // its float slope and its intercept, summed in edge order, 0 for a
    // vertical edge. The terms are found a block at a time first, in a loop
    // the compiler can run several at a time, vertical edges and all; the
    // sum leaves those out. Nothing for a null edge.
    static std::optional<double> ring_area(const std::vector<Point>& ring)
    {
        constexpr std::size_t BLOCK = 256;
        const std::size_t m = ring.size();
        const Point* points = ring.data();
        double terms[BLOCK];
        double sum = 0.0;
        for (std::size_t base = 0; base < m; base += BLOCK) {
            const std::size_t count = std::min(BLOCK, m - base);
            // The last edge of the ring closes it: it is found on its own.
            const std::size_t straight = base + count == m ? count - 1 : count;
            const Point* from = points + base;
            for (std::size_t j = 0; j < straight; ++j)
                terms[j] = integral(from[j], from[j + 1]);
            if (straight < count)
                terms[straight] = integral(points[m - 1], points[0]);
            for (std::size_t j = 0; j < count; ++j) {
                const Point& start = from[j];
                const Point& end = base + j + 1 == m ? points[0] : from[j + 1];
                if (identical(start, end))
                    return std::nullopt;
                if (start.x() != end.x())
                    sum += terms[j];
            }
        }
        return std::fabs(sum);
    }

    const std::vector<Point>& vertices_;
    const Polygone& polygon_;
    const Segment& cut_;
    const CutSide cut_side_;
    /// Each vertex's side of the cut, as CutSide keeps it.
    std::vector<float> signs_;
    /// The vertices close to the line and the crossings off the vertices,
    /// made when the first such crossing is found.
    std::optional<PointTable> near_line_;
    /// The crossings inserted in the outline, and for each the vertex it follows.
    std::vector<Point> inserted_;
    std::vector<std::int32_t> inserted_after_;
    /// The edges that may cross the cut's line or lie near it, in order.
    std::vector<std::int32_t> near_edges_;
    std::vector<Stretch> positive_;
    std::vector<Stretch> negative_;
    std::vector<std::int32_t> lowest_;
    /// The keys given a lowest place, in the order they were given it.
    std::vector<std::int32_t> marked_;
};

} // namespace positions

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
    if (std::optional<std::vector<Polygone>> pieces = positions::PositionCut(*this, cut).run())
        return std::move(*pieces);
    return cut_by(*this, cut, Method::INDEXED);
}

std::vector<Polygone> cut_directly(const Polygone& polygon, const Segment& cut)
{
    return cut_by(polygon, cut, Method::DIRECT);
}
