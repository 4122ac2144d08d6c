#include "geometry/internal/position_cut.h"

#include "geometry/internal/cut_index.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

// The common cut, done on outline positions instead of point lookups: the
// tier Polygone::cut tries first. When every coordinate is within 4096 in
// magnitude, no two vertices are tolerantly equal, and no crossing found off
// the vertices is tolerantly equal to a point of the cut without being the
// same float bits, tolerant equality between any two points of the cut is
// identity. From a magnitude of 8 on, the bounds of the tolerance round back
// to the coordinate itself, so that only points with a coordinate below 8,
// near the board's edges, need comparing as the game compares them. Each
// point of the cut then is one position of the outline, found once, and every
// lookup of the indexed steps of polygone_cut.cpp becomes an array access
// with the same answer. Anything else, and anything that would throw or
// write a diagnostic, is left to those steps: the positions give up, having
// changed and written nothing, and the steps do the whole cut again. Whether
// the vertices are apart is found once per polygon and kept in its facts.
//
// Some arithmetic of the steps is written out here again, so that the loops
// over the vertices make no call per vertex: CutSide, ring_area and the
// integral it sums must each stay bit-identical to the function it names.
// The differential tests compare every piece with the direct cut's.

namespace {

using cut_index::KnownEdges;
using cut_index::LineContainment;
using cut_index::Method;
using cut_index::NONE;
using cut_index::PointList;

/// Coordinates of a magnitude from SMALL_BELOW on are tolerantly equal only
/// to themselves; below it, two different floats can be. Up to
/// LineContainment::LARGEST, the containment along the line answers for
/// points.
constexpr float SMALL_BELOW = 8.0f;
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

// Without a branch, so that a loop over the vertices runs straight through;
// false for a NaN.
bool within_reach(const Point& p)
{
    return int(std::fabs(p.x()) <= LineContainment::LARGEST) & int(std::fabs(p.y()) <= LineContainment::LARGEST);
}

bool small(float v)
{
    return std::fabs(v) < SMALL_BELOW;
}

bool has_small(const Point& p)
{
    return small(p.x()) || small(p.y());
}

/// Points without a small coordinate are equal when their coordinates are.
/// Without a branch, for the loops that run several points at a time.
bool identical(const Point& a, const Point& b)
{
    return int(a.x() == b.x()) & int(a.y() == b.y());
}

/// The same float bits: 0 and -0 are equal, and identical, but would stand
/// apart in a piece.
bool same_bits(const Point& a, const Point& b)
{
    // Two floats and nothing between them: their bits are the point's.
    return std::memcmp(&a, &b, sizeof(Point)) == 0; // NOLINT(bugprone-suspicious-memory-comparison)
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
        points_.reserve(expected);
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

// Whether no two vertices are tolerantly equal, in either order. Two
// different floats are tolerantly equal only below SMALL_BELOW, so a pair
// of equal vertices that are not the same bits both have a small
// coordinate: those vertices, near the board's edges and few, are compared
// as the game compares them, through the index of cut_index.h. Every other
// equal pair is the same bits, which all_distinct finds.
bool all_apart(const std::vector<Point>& vertices)
{
    if (!all_distinct(vertices))
        return false;
    PointList near_edges(Method::INDEXED, 16);
    for (const Point& p : vertices) {
        if (!has_small(p))
            continue;
        if (near_edges.lowest_equal_to(p) != NONE || near_edges.equalled_by(p))
            return false;
        near_edges.push(p);
    }
    return true;
}

/// The id that stands for a point a crossing is, or why there is none.
constexpr std::int32_t NOT_ITSELF = -2;

// The points a crossing off the vertices may be: the vertices close to the
// cut's line, and the crossings found before, all tolerantly equal to none
// of the others. A crossing is the point of the same bits among them, or a
// new one; one tolerantly equal to a point without being its bits would be
// that point to some lookups of the steps and not to others, and the cut
// gives up on it. Of points with a small coordinate, only others with a
// small coordinate can be equal; among the others equality is identity.
class NearPoints {
public:
    explicit NearPoints(std::size_t expected) : exact_(expected), small_(Method::INDEXED, 16) {}

    /// The id of the point p is, NOWHERE after storing p under id, or NOT_ITSELF.
    std::int32_t find_or_add(const Point& p, std::int32_t id)
    {
        if (!has_small(p))
            return exact_.find_or_add(p, id);
        const std::size_t k = small_.lowest_equal_to(p);
        if (k != NONE)
            return same_bits(*(small_.begin() + std::ptrdiff_t(k)), p) ? small_ids_[k] : NOT_ITSELF;
        // Equal the other way only: not the same bits, which would be equal both ways.
        if (small_.equalled_by(p))
            return NOT_ITSELF;
        small_.push(p);
        small_ids_.push_back(id);
        return NOWHERE;
    }

private:
    PointTable exact_;
    PointList small_;
    std::vector<std::int32_t> small_ids_;
};

/// The side test of the cut, Segment::side, for every vertex: the same float
/// operations in the same order, written out so that the loop makes no call
/// per vertex and runs several vertices at a time; sign_of and side must stay
/// bit-identical to Segment::side. Each vertex keeps the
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
    {}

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

    /// False when a coordinate is beyond LineContainment::LARGEST, or NaN.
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
            outside |= !within_reach(p[i]);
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
    /// Whether the float sign of p may have been rounded the wrong way: each
    /// of its two products is rounded three times, their difference once,
    /// and a product below the smallest floats loses what it had.
    bool doubtful(const Point& p, float sign) const
    {
        if (vertical_)
            return false;
        const float first = (p.x() - start_.x()) * wy_;
        const float second = wx_ * (p.y() - start_.y());
        const double rounding = 0x1p-21 * (std::fabs(double(first)) + std::fabs(double(second))) + 0x1p-140;
        return std::fabs(double(sign)) <= rounding;
    }
    /// Whether the point may lie on the line.
    bool close(float sign) const { return std::fabs(sign) <= reach_; }
    /// Whether the point may be tolerantly equal to a point that may lie on
    /// the line: 2^-22 in each coordinate moves the sign by far less than
    /// the reach, and so does the rounding of the two signs.
    bool near(float sign) const { return std::fabs(sign) <= 2 * reach_; }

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
    Stretch(std::int32_t start_at, std::int32_t end_at, std::int32_t start_key_at, std::int32_t end_key_at, bool is_run)
        : start(start_at), end(end_at), start_key(start_key_at), end_key(end_key_at), run(is_run)
    {}
    std::int32_t start;
    std::int32_t end;
    std::int32_t start_key;
    std::int32_t end_key;
    bool run;
};

class PositionCut {
public:
    PositionCut(const Polygone& polygon, const Segment& cut, VertexFacts& facts)
        : vertices_(polygon.vertices()), polygon_(polygon), cut_(cut), cut_side_(cut), facts_(facts)
    {}

    /// The pieces, or nothing when the steps must do this cut.
    std::optional<std::vector<Polygone>> run()
    {
        const std::size_t n = vertices_.size();
        if (n < 3)
            return std::nullopt;
        if (!cut_side_.measure(vertices_, signs_))
            return std::nullopt;
        if (facts_.apart() == VertexFacts::Apart::UNKNOWN)
            facts_.learn_apart(all_apart(vertices_));
        if (facts_.apart() != VertexFacts::Apart::YES)
            return std::nullopt;
        near_edges_ = cut_side_.near_edges(signs_);
        make_sides_exact();
        // No two vertices are tolerantly equal, so no edge is null.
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

        // Points that are not equal, whose x are each equal only to
        // themselves: less_than orders them by x, then y, and any sort gives
        // the one order sort_along_cut gives. Where some x is small, two of
        // them may be tolerantly equal and ordered by y against their own
        // order: the crossings are then sorted by sort_along_cut itself, from
        // the order the steps find them in, which is theirs.
        int small_x = 0;
        for (const Crossing& c : found)
            small_x |= int(small(c.point.x()));
        const cut_index::Onwards way = cut_index::onwards(cut_);
        if (small_x != 0)
            cut_index::sort_along_cut(
                found, [](const Crossing& c) -> const Point& { return c.point; }, way);
        else
            // No two of them are tolerantly equal: their places decide, as
            // before_along's do.
            cut_index::sort_in_one_order(found, [&way](const Crossing& a, const Crossing& b) {
                return cut_index::placed_before(a.point, b.point, way);
            });
        // The crossings in the order the outline meets them, for the walk.
        std::vector<Meeting> walk_order;
        walk_order.reserve(found.size());
        for (std::size_t c = 0; c < found.size(); ++c)
            walk_order.push_back({walk_place(found[c].id), found[c].id, std::int32_t(c)});
        // Each point has a place of its own.
        cut_index::sort_in_one_order(walk_order, [](const Meeting& a, const Meeting& b) { return a.place < b.place; });
        // Crossings that follow each other in the outline, which only a
        // vertex a hair beside the line or two of them make, are left to
        // the steps.
        if (any_following(walk_order))
            return std::nullopt;
        // The steps count the winding about a stretch between crossings
        // that nearly coincide where its middle is in doubt; finding such
        // pairs takes a pass of its own, without a branch, which costs the
        // least.
        int ties = 0;
        for (std::size_t c = 0; c + 1 < found.size(); ++c)
            ties |= int(cut_index::nearly_coincide(found[c].point, found[c + 1].point));
        std::vector<char> doubtful;
        if (ties != 0)
            doubtful = doubtful_middles(found);
        doubtful.resize(found.size(), 0);
        // chord[c]: the chord from crossing c to crossing c + 1 exists. Its
        // middle decides where the containment along the line answers away
        // from the edges; elsewhere it is in doubt too, and the winding
        // decides, as the steps have it.
        std::vector<char> chord(found.size(), 0);
        bool any_doubtful = false;
        for (std::size_t c = 0; c + 1 < found.size(); ++c) {
            const Point& a = found[c].point;
            const Point& b = found[c + 1].point;
            const std::optional<bool> inside_middle =
                doubtful[c] ? std::nullopt
                            : inside.contains_away_from_edges(Point((a.x() + b.x()) * 0.5f, (a.y() + b.y()) * 0.5f));
            if (inside_middle) {
                chord[c] = *inside_middle ? 1 : 0;
            } else {
                doubtful[c] = 1;
                any_doubtful = true;
            }
        }
        if (any_doubtful) {
            const std::vector<char> tied = tie_chords(found);
            for (std::size_t c = 0; c + 1 < found.size(); ++c) {
                if (doubtful[c])
                    chord[c] = tied[c];
            }
        }

        if (!deal(found, chord, walk_order))
            return std::nullopt;
        std::vector<Polygone> pieces;
        // A line through a simple polygon makes one piece more than its chords.
        pieces.reserve(found.size() / 2 + 2);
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
    // The sides of the vertices near the line as Segment::exact_side gives
    // them: a float sign too small to be sure of, for a vertex a hair beside
    // the line, is set to the exact side's, the smallest float of that sign
    // where it was wrong. The others are far from the line, their signs
    // certain.
    void make_sides_exact()
    {
        const std::size_t n = vertices_.size();
        for (const std::int32_t edge : near_edges_) {
            for (const std::size_t i : {std::size_t(edge), std::size_t(edge) + 1 == n ? 0 : std::size_t(edge) + 1}) {
                const float sign = signs_[i];
                if (!cut_side_.doubtful(vertices_[i], sign))
                    continue;
                const int exact = cut_.exact_side(vertices_[i]);
                if (exact != CutSide::side(sign))
                    signs_[i] = exact == 0 ? 0.0f : float(exact) * std::numeric_limits<float>::denorm_min();
            }
        }
    }

    // add_intersection, edge by edge in the same order, on ids. An edge
    // along the cut's line empties found; false means give up.
    bool find_crossings(std::vector<Crossing>& found)
    {
        const std::size_t n = vertices_.size();
        // Whether each vertex is a crossing already; crossings off the
        // vertices are distinct from everything, or the cut gives up.
        std::vector<char>& crossed = crossed_;
        crossed.assign(n, 0);
        edge_crossing_.assign(near_edges_.size(), NOWHERE);
        // Each edge near the line crosses it once at most.
        found.reserve(near_edges_.size());
        inserted_.reserve(near_edges_.size());
        inserted_after_.reserve(near_edges_.size());
        for (std::size_t e = 0; e < near_edges_.size(); ++e) {
            const std::int32_t edge = near_edges_[e];
            const std::size_t i = std::size_t(edge);
            const std::size_t next = i + 1 == n ? 0 : i + 1;
            const int side = CutSide::side(signs_[i]);
            const int next_side = CutSide::side(signs_[next]);
            if (cut_side_.close(signs_[i]) && cut_side_.close(signs_[next])) {
                const Segment segment(vertices_[i], vertices_[next]);
                if (segment.same_line(cut_) || (side == 0 && next_side == 0)) {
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
                if (!same_bits(*crossing, vertices_[std::size_t(vertex)]))
                    return false;
            } else {
                // A vertex equal to the crossing has about the same sign, so
                // only the vertices near the line can be; a crossing found
                // far from it is left to the steps.
                if (!within_reach(*crossing) || !cut_side_.close(cut_side_.sign_of(*crossing)))
                    return false;
                if (!near_line_)
                    near_line_ = near_line_vertices();
                const std::int32_t id = std::int32_t(n + inserted_.size());
                vertex = near_line_->find_or_add(*crossing, id);
                if (vertex == NOT_ITSELF)
                    return false;
                if (vertex == NOWHERE) {
                    // Inserted in the outline right after vertex i.
                    inserted_.push_back(*crossing);
                    inserted_after_.push_back(std::int32_t(i));
                    found.push_back({*crossing, id});
                    edge_crossing_[e] = id;
                    continue;
                }
                // The same point off the vertices twice would stand twice in
                // the outline.
                if (std::size_t(vertex) >= n)
                    return false;
            }
            edge_crossing_[e] = vertex;
            if (!crossed[std::size_t(vertex)]) {
                crossed[std::size_t(vertex)] = 1;
                found.push_back({*crossing, vertex});
            }
        }
        return true;
    }

    // doubtful_middles of polygone_cut.cpp on ids, with the same answers:
    // each edge crossed is one near the line, with its crossing's id.
    std::vector<char> doubtful_middles(const std::vector<Crossing>& found) const
    {
        const std::size_t n = vertices_.size();
        std::vector<std::int32_t> rank(n + inserted_.size(), NOWHERE);
        for (std::size_t c = 0; c < found.size(); ++c)
            rank[std::size_t(found[c].id)] = std::int32_t(c);
        std::vector<char> doubtful(found.size(), 0);
        for (std::size_t e = 0; e < near_edges_.size(); ++e) {
            if (edge_crossing_[e] == NOWHERE)
                continue;
            const std::size_t i = std::size_t(near_edges_[e]);
            const std::size_t k = std::size_t(rank[std::size_t(edge_crossing_[e])]);
            for (std::size_t pair = k == 0 ? 0 : k - 1; pair <= k && pair + 1 < found.size(); ++pair) {
                const Point& a = found[pair].point;
                const Point& b = found[pair + 1].point;
                const Point middle((a.x() + b.x()) * 0.5f, (a.y() + b.y()) * 0.5f);
                if (cut_index::nearly_coincide(a, b) &&
                    cut_index::middle_in_doubt(middle, vertices_[i], vertices_[i + 1 == n ? 0 : i + 1]))
                    doubtful[pair] = 1;
            }
        }
        return doubtful;
    }

    // tie_chords of polygone_cut.cpp on ids, with the same answers: for each
    // sorted crossing, whether the stretch after it is a chord by the winding
    // of the boundary, counted from the exact sides of the crossed edges'
    // ends. A vertex counts as above the line where its side is not
    // negative. Only the edges near the line can have ends on both sides,
    // the ends of the others being far on one side, and each one's crossing
    // is the one find_crossings found for it.
    std::vector<char> tie_chords(const std::vector<Crossing>& found) const
    {
        const std::size_t n = vertices_.size();
        std::vector<std::int32_t> rank(n + inserted_.size(), NOWHERE);
        for (std::size_t c = 0; c < found.size(); ++c)
            rank[std::size_t(found[c].id)] = std::int32_t(c);
        const auto upper = [&](std::size_t i) { return CutSide::side(signs_[i]) >= 0 ? 1 : 0; };
        std::vector<int> change(found.size(), 0);
        for (std::size_t e = 0; e < near_edges_.size(); ++e) {
            const std::size_t i = std::size_t(near_edges_[e]);
            const int rise = upper(i + 1 == n ? 0 : i + 1) - upper(i);
            if (rise != 0 && edge_crossing_[e] != NOWHERE)
                change[std::size_t(rank[std::size_t(edge_crossing_[e])])] += rise;
        }
        std::vector<char> chord(found.size(), 0);
        int winding = 0;
        for (std::size_t k = 0; k < found.size(); ++k) {
            winding += change[k];
            chord[k] = winding == 1 || winding == -1;
        }
        return chord;
    }

    // Whether two crossings follow each other in the outline, where the
    // steps have no chord between them if they are next to each other along
    // the cut, and deal the edge between them by the chords at the first.
    // The outline's last point and its first are next to each other when
    // both are crossings: the one after the last vertex or the last vertex
    // itself, and vertex 0.
    bool any_following(const std::vector<Meeting>& walk_order) const
    {
        const std::int64_t last_place = 2 * std::int64_t(vertices_.size()) - 2;
        for (std::size_t e = 0; e < walk_order.size(); ++e) {
            const Meeting& here = walk_order[e];
            const Meeting& before = walk_order[e == 0 ? walk_order.size() - 1 : e - 1];
            const std::int64_t step = here.place - before.place;
            const bool following = e == 0 ? here.place == 0 && before.place >= last_place
                                          : step == 1 || (step == 2 && before.place % 2 == 0);
            if (following)
                return true;
        }
        return false;
    }

    /// The vertices near the cut's line: each starts an edge near it.
    std::optional<NearPoints> near_line_vertices() const
    {
        std::optional<NearPoints> table(std::in_place, near_edges_.size());
        for (const std::int32_t edge : near_edges_) {
            if (cut_side_.near(signs_[std::size_t(edge)]))
                table->find_or_add(vertices_[std::size_t(edge)], edge);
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
        if (!starts_on_crossing) {
            s = CutSide::side(signs_[std::size_t(prev)]) == 1 ? 1 : -1;
        } else {
            // As the steps do: the side of the outline's last point off the
            // crossings, a vertex.
            for (std::int32_t v = n - 1; v >= 0 && s == 0; --v) {
                if (!crossed_[std::size_t(v)])
                    s = CutSide::side(signs_[std::size_t(v)]) == 1 ? 2 : -2;
            }
        }
        // The place before vertex 0, as if a crossing stood there.
        std::int64_t after = -2;
        for (std::size_t e = 0; e <= walk_order.size(); ++e) {
            // The vertices from the one after the last crossing to the one
            // before the next, or to the end of the outline.
            const std::int32_t first = std::int32_t(after / 2 + 1);
            const std::int32_t end = e < walk_order.size() ? std::int32_t((walk_order[e].place + 1) / 2) : n;
            if (first < end) {
                s = cut_index::side_after_point(s, [&] { return CutSide::side(signs_[std::size_t(first)]); });
                std::vector<Stretch>& edges = s > 0 ? positive_ : negative_;
                edges.emplace_back(prev, first, prev_key, key(first), false);
                if (end - 1 > first)
                    edges.emplace_back(first, end - 1, key(first), key(end - 1), true);
                prev = end - 1;
                prev_key = key(prev);
            }
            if (e == walk_order.size())
                break;
            const Meeting& meeting = walk_order[e];
            after = meeting.place;
            const std::int32_t cur = meeting.id;
            const std::size_t c = std::size_t(meeting.rank);
            // Two crossings first: the steps write their diagnostic. A
            // crossing between two chords may be one where the boundary
            // touches the line, which the steps deal a chord to each side.
            if (s == 0 || (c > 0 && chord[c - 1] && c + 1 < found.size() && chord[c]))
                return false;
            std::vector<Stretch>& edges = s > 0 ? positive_ : negative_;
            edges.emplace_back(prev, cur, prev_key, meeting.rank, false);
            if (c > 0 && chord[c - 1])
                edges.emplace_back(cur, found[c - 1].id, meeting.rank, std::int32_t(c - 1), false);
            else if (c + 1 < found.size() && chord[c])
                edges.emplace_back(cur, found[c + 1].id, meeting.rank, std::int32_t(c + 1), false);
            s = cut_index::mark_after_crossing(s);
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
            // Fewer than three points: the steps drop the ring.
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
            const std::optional<bool> kept = large_enough(ring);
            // A null edge: the steps throw.
            if (!kept)
                return Chained::GIVE_UP;
            if (*kept)
                pieces.emplace_back(std::move(ring));
        }
        return open.empty() ? Chained::DONE : Chained::OPEN;
    }

    // Whether Polygone::area of the ring reaches MIN_PIECE_AREA, as it would
    // answer, or nothing for a null edge, where it throws. Its terms are
    // each edge's Segment::integral (integral_between, which it shares), 0
    // for a vertical edge or one all but vertical, whose float slope is
    // infinite (x that differ by a denormal step, near the board's edges);
    // area() sums them in edge order, one rounding after another. The same
    // terms summed four at a time instead differ from that sum by at most
    // twice (m - 1) 2^-53 of the sum of their magnitudes, as any two orders
    // of adding m terms do: where even eight times that cannot bring the
    // area to the other side of MIN_PIECE_AREA, the answer is area()'s.
    // Only a ring whose area comes that close is summed in edge order.
    static std::optional<bool> large_enough(const std::vector<Point>& ring)
    {
        constexpr std::size_t BLOCK = 256;
        const std::size_t m = ring.size();
        const Point* points = ring.data();
        double terms[BLOCK];
        double sums[4] = {0.0, 0.0, 0.0, 0.0};
        double magnitude = 0.0;
        int null_edge = 0;
        for (std::size_t base = 0; base < m; base += BLOCK) {
            const std::size_t count = std::min(BLOCK, m - base);
            const Point* from = points + base;
            // The terms a block at a time, in a loop the compiler can run
            // several at a time, vertical edges and all; the last edge of
            // the ring closes it, and is found on its own.
            const std::size_t straight = base + count == m ? count - 1 : count;
            for (std::size_t j = 0; j < straight; ++j) {
                terms[j] = kept_term(from[j], from[j + 1]);
                null_edge |= int(identical(from[j], from[j + 1]));
            }
            if (straight < count) {
                terms[straight] = kept_term(points[m - 1], points[0]);
                null_edge |= int(identical(points[m - 1], points[0]));
            }
            std::size_t j = 0;
            for (; j + 4 <= count; j += 4) {
                for (std::size_t k = 0; k < 4; ++k) {
                    sums[k] += terms[j + k];
                    magnitude += std::fabs(terms[j + k]);
                }
            }
            for (; j < count; ++j) {
                sums[0] += terms[j];
                magnitude += std::fabs(terms[j]);
            }
        }
        if (null_edge != 0)
            return std::nullopt;
        const double area = std::fabs((sums[0] + sums[1]) + (sums[2] + sums[3]));
        const double apart = 8.0 * double(m) * 0x1p-53 * magnitude;
        if (area - apart >= MIN_PIECE_AREA)
            return true;
        if (area + apart < MIN_PIECE_AREA)
            return false;
        return ring_area(ring) >= MIN_PIECE_AREA;
    }

    /// Segment::integral of the edge, without a branch.
    static double kept_term(const Point& start, const Point& end)
    {
        const float slope = (end.y() - start.y()) / (end.x() - start.x());
        const int steep = int(start.x() == end.x()) | int(std::fabs(slope) == HUGE_VALF);
        const double term = integral_between(start, end);
        return steep ? 0.0 : term;
    }

    // Polygone::area of the ring, term for term and in its order, and
    // bit-identical to it, for a ring without a null edge.
    static double ring_area(const std::vector<Point>& ring)
    {
        const std::size_t m = ring.size();
        double sum = 0.0;
        for (std::size_t j = 0; j < m; ++j) {
            const Point& start = ring[j];
            const Point& end = ring[j + 1 == m ? 0 : j + 1];
            if (start.x() != end.x() && !std::isinf((end.y() - start.y()) / (end.x() - start.x())))
                sum += integral_between(start, end);
        }
        return std::fabs(sum);
    }

    const std::vector<Point>& vertices_;
    const Polygone& polygon_;
    const Segment& cut_;
    const CutSide cut_side_;
    VertexFacts& facts_;
    /// Each vertex's side of the cut, as CutSide keeps it.
    std::vector<float> signs_;
    /// The vertices close to the line and the crossings off the vertices,
    /// made when the first such crossing is found.
    std::optional<NearPoints> near_line_;
    /// The crossings inserted in the outline, and for each the vertex it follows.
    std::vector<Point> inserted_;
    std::vector<std::int32_t> inserted_after_;
    /// The edges that may cross the cut's line or lie near it, in order,
    /// and the id of each one's crossing, or NOWHERE.
    std::vector<std::int32_t> near_edges_;
    std::vector<std::int32_t> edge_crossing_;
    /// Whether each vertex is a crossing.
    std::vector<char> crossed_;
    std::vector<Stretch> positive_;
    std::vector<Stretch> negative_;
    std::vector<std::int32_t> lowest_;
    /// The keys given a lowest place, in the order they were given it.
    std::vector<std::int32_t> marked_;
};

} // namespace

std::optional<std::vector<Polygone>> cut_on_positions(const Polygone& polygon, const Segment& cut, VertexFacts& facts)
{
    return PositionCut(polygon, cut, facts).run();
}
