#pragma once

// The machinery behind the cut's two fast tiers, the indexed steps of
// polygone_cut.cpp and the position cut of position_cut.cpp; it is not part
// of the geometry's surface. The steps ask three questions many times:
// whether a point equals one of a list, the lowest position of such a point,
// and whether a point on the cut's line lies in the polygon. Asked of every
// point or every edge, they make the cut grow with the square of the vertex
// count; here they are answered through an index and along the cut's line
// instead, with exactly the same answers. Method::DIRECT asks them the
// straightforward way, for tests to compare.

#include "geometry/point.h"
#include "geometry/polygone.h"
#include "geometry/segment.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

// Everything here is inline and local to each file that includes it, as it
// was when the steps and the index shared one file: the compiler inlines and
// specialises local functions more freely, and as functions of a named
// namespace alone the indexed steps ran about 5% slower.
namespace cut_index {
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

    /// Whether p.equals(points[i]) or points[i].equals(p) for some i.
    bool equal_either_way(const Point& p) const { return lowest_equal_either_way(p) != NONE; }

    /// The lowest position i with p.equals(points[i]) or points[i].equals(p),
    /// or NONE: tolerant equality is one-sided near the origin, and a
    /// point the walk takes for a crossing one way is found either way.
    std::size_t lowest_equal_either_way(const Point& p) const
    {
        return find(p, [&](const Point& q) { return q.equals(p) || p.equals(q); });
    }

    /// The highest such position, or NONE.
    std::size_t highest_equal_either_way(const Point& p) const
    {
        return find(
            p, [&](const Point& q) { return q.equals(p) || p.equals(q); }, true);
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
        const std::uint64_t mixed =
            std::uint64_t(key.x) * 0x9E3779B97F4A7C15ULL ^ std::uint64_t(key.y) * 0xC2B2AE3D27D4EB4FULL;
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
    std::size_t find(const Point& p, Equal equal, bool highest = false) const
    {
        if (method_ == Method::DIRECT) {
            for (std::size_t k = 0; k < points_.size(); ++k) {
                const std::size_t i = highest ? points_.size() - 1 - k : k;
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
        std::size_t found = NONE;
        for (int ix = -spread_x; ix <= spread_x; ++ix) {
            for (int iy = -spread_y; iy <= spread_y; ++iy) {
                const Key key{kx + ix, ky + iy};
                for (std::int32_t i = heads_[slot(key)]; i >= 0; i = next_[std::size_t(i)]) {
                    const bool better = found == NONE || (highest ? std::size_t(i) > found : std::size_t(i) < found);
                    if (better && keys_[std::size_t(i)] == key && equal(points_[std::size_t(i)]))
                        found = std::size_t(i);
                }
            }
        }
        return found;
    }

    Method method_;
    std::vector<Point> points_;
    std::vector<Key> keys_;
    std::vector<std::int32_t> next_;
    std::vector<std::int32_t> heads_;
};

// The tolerant ordering is not a strict weak order for crossings a few
// EPSILON apart near the origin, nor for a NaN crossing, and std::sort may
// then step outside the range. This stable merge sort stays inside it
// whatever the comparisons say, and orders alike on every standard library.
// The crossings are point(item) of the items sorted: both tiers that sort
// crossings by less_than sort them with this, from the same order.
/// The direction crossings are sorted in: the cut's, turned towards growing
/// x, or towards growing y for a vertical cut, as less_than orders points.
struct Onwards {
    double x;
    double y;
};

inline Onwards onwards(const Segment& cut)
{
    double x = double(cut.end().x()) - cut.start().x();
    double y = double(cut.end().y()) - cut.start().y();
    if (x < 0 || (x == 0 && y < 0)) {
        x = -x;
        y = -y;
    }
    return {x, y};
}

/// Whether a comes before b along the cut: by their places along its
/// direction, which for crossings apart is the order less_than gives. For
/// crossings a few float steps apart, the place weighs the coordinate that
/// changes the more along the cut, where less_than would go by x alone, and
/// set the crossings of an all but vertical cut against their order along
/// it. Points tolerantly equal keep less_than's order, and so do places
/// that are equal, by their exact coordinates.
/// before_along for points that are not tolerantly equal.
inline bool placed_before(const Point& a, const Point& b, const Onwards& way)
{
    const double place_a = double(a.x()) * way.x + double(a.y()) * way.y;
    const double place_b = double(b.x()) * way.x + double(b.y()) * way.y;
    if (place_a != place_b)
        return place_a < place_b;
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
}

inline bool before_along(const Point& a, const Point& b, const Onwards& way)
{
    if (a.equals(b) || b.equals(a))
        return a.less_than(b);
    return placed_before(a, b, way);
}

template <typename Item, typename PointOf>
void sort_along_cut(std::vector<Item>& items, PointOf point, const Onwards& way)
{
    const std::size_t n = items.size();
    std::vector<Item> merged(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t low = 0; low < n; low += 2 * width) {
            const std::size_t middle = std::min(low + width, n);
            const std::size_t high = std::min(low + 2 * width, n);
            std::size_t left = low;
            std::size_t right = middle;
            for (std::size_t out = low; out < high; ++out) {
                const bool take_right =
                    right < high && (left == middle || before_along(point(items[right]), point(items[left]), way));
                merged[out] = items[take_right ? right++ : left++];
            }
        }
        items.swap(merged);
    }
}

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

/// Sorts items as std::sort does, for items that have one sorted order only
/// (those that compare equal are alike, and none holds a NaN), however it is
/// reached; those of a polygon or a cut often come in order already, or in
/// reverse.
template <typename Item, typename Less = std::less<>>
void sort_in_one_order(std::vector<Item>& items, Less less = Less())
{
    if (std::is_sorted(items.begin(), items.end(), less))
        return;
    if (std::is_sorted(items.rbegin(), items.rend(), less)) {
        std::reverse(items.begin(), items.end());
        return;
    }
    std::sort(items.begin(), items.end(), less);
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
        : polygon_(polygon), direct_(method == Method::DIRECT)
    {
        // Prepared in the direct way too, which asks the angle sum of every
        // point, so that both ways find the same middles near an edge.
        usable_ = prepare(a, b, known);
    }

    /// Coordinates beyond this are left to the angle sum: the rounding of
    /// its vectors would eat the margin.
    static constexpr float LARGEST = 4096.0f;
    /// A point this close to an edge, in board units, is left to the angle
    /// sum. Its vectors to the vertices are rounded by 2^-24 of 4096 at most
    /// in each coordinate, the same for both edges of a vertex, so that the
    /// exact angles between them add up to the winding number about the
    /// point of a polygon moved by less than 0.0004: eleven times that
    /// keeps the point on the same side of every edge. Farther away, the
    /// angle of an edge is rounded by a few ten-thousandths of a radian, and
    /// the cross product's cut-off at EPSILON drops at most 0.008 of it, and
    /// only for an edge a few float steps long. Small enough that the teeth
    /// of a comb of 65,536 vertices across the board, 0.015 wide, keep their
    /// middles out of it.
    static constexpr double NEAR = 1.0 / 256;

    /// Whether the answers come from the line rather than all from the angle sum.
    bool usable() const { return usable_ && !direct_; }

    /// contains(p), but nothing where the angle sum would answer for a
    /// point on the line because an edge passes within NEAR of it, or
    /// because the line cannot answer at all: a middle between two
    /// crossings may lie a rounding away from an edge there, and be taken
    /// for the wrong side of it.
    std::optional<bool> contains_away_from_edges(const Point& p) const
    {
        if (!usable_)
            return std::nullopt;
        const double t = along(p);
        if (near_line(t))
            return std::nullopt;
        if (direct_ || std::fabs(across(p)) > NEAR / 4)
            return polygon_.contains(p);
        return winding_inside(t);
    }

    bool contains(const Point& p) const
    {
        if (!usable_ || direct_)
            return polygon_.contains(p);
        const double t = along(p);
        if (std::fabs(across(p)) > NEAR / 4 || near_line(t))
            return polygon_.contains(p);
        return winding_inside(t);
    }

private:
    bool winding_inside(double t) const
    {
        const std::size_t passed =
            first_not_below(crossings_.size(), crossing_hint_, [&](std::size_t i) { return crossings_[i] < t; });
        const int winding = passed == 0 ? 0 : winding_[passed - 1];
        // Inside a simple polygon the winding number is 1 or -1; a region
        // wound around twice counts as outside, as the angle sum says.
        return winding == 1 || winding == -1;
    }

    static bool ordinary(const Point& p) { return std::fabs(p.x()) <= LARGEST && std::fabs(p.y()) <= LARGEST; }

    double along(const Point& p) const { return (double(p.x()) - ox_) * ux_ + (double(p.y()) - oy_) * uy_; }
    double across(const Point& p) const { return (double(p.y()) - oy_) * ux_ - (double(p.x()) - ox_) * uy_; }

    bool near_line(double t) const
    {
        // The first stretch that ends at or after t.
        const std::size_t stretch =
            first_not_below(near_.size(), near_hint_, [&](std::size_t i) { return near_[i].second < t; });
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
            crossings.emplace_back(tp + lambda * (tq - tp), q_above ? 1 : -1);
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
        stretches.emplace_back(std::min(t0, t1) - NEAR, std::max(t0, t1) + NEAR);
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
            crossings.reserve(known.near_line->size());
            stretches.reserve(known.near_line->size());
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

        // Pairs are compared whole.
        sort_in_one_order(crossings);
        crossings_.reserve(crossings.size());
        winding_.reserve(crossings.size());
        int winding = 0;
        for (const auto& [t, direction] : crossings) {
            crossings_.push_back(t);
            winding += direction;
            winding_.push_back(winding);
        }
        sort_in_one_order(stretches);
        near_.reserve(stretches.size());
        for (const auto& stretch : stretches) {
            if (!near_.empty() && stretch.first <= near_.back().second)
                near_.back().second = std::max(near_.back().second, stretch.second);
            else
                near_.push_back(stretch);
        }
        return true;
    }

    const Polygone& polygon_;
    bool direct_;
    bool usable_ = false;
    double ox_ = 0, oy_ = 0, ux_ = 1, uy_ = 0;
    std::vector<double> crossings_;
    std::vector<int> winding_;
    std::vector<std::pair<double, double>> near_;
    /// Where the last searches ended.
    mutable std::size_t crossing_hint_ = 0;
    mutable std::size_t near_hint_ = 0;
};

/// Crossings closer than this share of their largest coordinate, in both
/// coordinates, nearly coincide: the two edges of a slit, or of a corner the
/// cut passes a hair beside. Rounded to floats, such crossings lie some float
/// steps off their edges, and the middle between them may fall on either
/// side of either edge; whether the boundary winds about the stretch between
/// them is then told by the sides of the crossed edges' ends instead. It is
/// about a thousand float steps: wide enough for slits of a few steps between
/// edges of the board's length, and still a share of the coordinates, so
/// that a polygon far smaller than the board keeps its crossings apart.
constexpr float NEARLY_COINCIDE = 1.0f / 8192.0f;

/// Whether two crossings along the cut nearly coincide. Both tiers that find
/// chords must ask it alike: the position cut counts the winding itself.
inline bool nearly_coincide(const Point& a, const Point& b)
{
    const float largest =
        std::max(std::max(std::fabs(a.x()), std::fabs(a.y())), std::max(std::fabs(b.x()), std::fabs(b.y())));
    const float reach = NEARLY_COINCIDE * largest;
    // Without a branch, for the loops that run several crossings at a time.
    // An infinite coordinate would reach everything.
    return int(std::fabs(a.x() - b.x()) <= reach) & int(std::fabs(a.y() - b.y()) <= reach) &
           int(largest <= std::numeric_limits<float>::max());
}

/// A middle between two crossings closer than this many float steps of its
/// largest coordinate to the line of an edge crossed at either of them may
/// lie on either side of that edge: the crossings were each rounded by half
/// a step, and the middle by half a step more.
constexpr double DOUBTFUL_STEPS = 2.0;

/// Whether the middle between two crossings that nearly coincide is in
/// doubt against an edge crossed at one of them; the winding decides the
/// chord then. Both tiers that find chords must ask it alike.
inline bool middle_in_doubt(const Point& middle, const Point& from, const Point& to)
{
    const double ex = double(to.x()) - from.x();
    const double ey = double(to.y()) - from.y();
    const double cross = (double(middle.x()) - from.x()) * ey - (double(middle.y()) - from.y()) * ex;
    const float largest = std::max(std::fabs(middle.x()), std::fabs(middle.y()));
    const double step = double(std::nextafter(largest, std::numeric_limits<float>::infinity())) - double(largest);
    return std::fabs(cross) < DOUBTFUL_STEPS * step * std::hypot(ex, ey);
}

// The side mark of the walk that deals the outline to the two sides: its
// sign is the side of the current stretch, and a magnitude of 2 says that
// the point before was a crossing, so that the next point decides the side
// anew; 0 means not yet known, the walk having started on a crossing. Both
// walks, on points and on positions, follow this one rule.

/// The side of the edge that ends at a point off the crossings, which is
/// also the mark after it: +1 or -1. side() gives the point's side of the
/// cut (-1, 0 or +1) and is asked only when the mark does not decide.
template <typename Side>
int side_after_point(int mark, Side side)
{
    if (mark == 0)
        return side() == 1 ? 1 : -1;
    // A point exactly on the cut's line keeps the side it had.
    if ((mark >= 2 || mark <= -2) && mark * side() < 0)
        return mark > 0 ? -1 : 1;
    return mark > 0 ? 1 : -1;
}

/// The mark after a crossing, whose edge went to the side of mark (not 0).
/// Doubling an already doubled mark would say nothing more, and could
/// overflow on a long run of crossings.
inline int mark_after_crossing(int mark)
{
    return mark > 0 ? 2 : -2;
}

} // namespace
} // namespace cut_index
