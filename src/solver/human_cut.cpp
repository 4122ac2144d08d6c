#include "solver/human_cut.h"

#include "solver/level_symmetry.h"
#include "solver/search_stop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

struct Vec {
    double x;
    double y;
};

Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(double k, Vec a)
{
    return {k * a.x, k * a.y};
}
double dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y;
}
double cross(Vec a, Vec b)
{
    return a.x * b.y - a.y * b.x;
}
double norm(Vec a)
{
    return std::sqrt(a.x * a.x + a.y * a.y);
}
Vec vec(const Point& p)
{
    return {p.x(), p.y()};
}

/// Two points closer than this make no line worth drawing, in units.
constexpr double MIN_LINE_BASE = 1.0;
/// The room an end needs from the parts on either side of it along its
/// line, in units: moving it onto whole units shifts it by less.
constexpr double END_ROOM = 1.5;
/// A part that a line meets over less than this, in units, is only touched.
constexpr double MIN_CROSSING = 1e-3;
/// A coordinate this close to a whole unit is one: the levels' own
/// coordinates are whole or half units, exactly.
constexpr double UNIT_EPS = 1e-6;
/// Two notable points this close are one place.
constexpr double SAME_PLACE = 1e-3;
/// The whole units looked at on each side of where an end of a line
/// without whole units on it would best go: among that many, one lies
/// within about 1 / (2 * END_SCAN) of the line.
constexpr int END_SCAN = 24;
/// Beyond this many runs of parts along a line, only the whole line and each
/// run on its own are cut across: the rest would be a crowd of short cuts.
constexpr std::size_t MAX_RUNS_COMBINED = 4;

/// The area of a polygon, and its area centroid, by the shoelace formula.
struct Centroid {
    Vec at;
    double area;
};

Centroid centroid_of(const std::vector<Point>& v)
{
    double twice = 0, x = 0, y = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Vec p = vec(v[i]);
        const Vec q = vec(v[(i + 1) % v.size()]);
        const double c = cross(p, q);
        twice += c;
        x += (p.x + q.x) * c;
        y += (p.y + q.y) * c;
    }
    if (twice == 0)
        return {{0, 0}, 0};
    return {{x / (3 * twice), y / (3 * twice)}, std::fabs(twice) / 2};
}

/// The area of the polygon where x <= c (vertical) or y <= c: the polygon
/// clipped by the half-plane edge by edge, which leaves a ring whose
/// shoelace area is the area on that side, for any simple polygon.
double area_below(const std::vector<Point>& v, bool vertical, double c)
{
    const auto coordinate = [vertical](Vec p) { return vertical ? p.x : p.y; };
    std::vector<Vec> ring;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Vec p = vec(v[i]);
        const Vec q = vec(v[(i + 1) % v.size()]);
        const bool p_in = coordinate(p) <= c;
        const bool q_in = coordinate(q) <= c;
        if (p_in)
            ring.push_back(p);
        if (p_in != q_in) {
            const double t = (c - coordinate(p)) / (coordinate(q) - coordinate(p));
            ring.push_back(p + t * (q - p));
        }
    }
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i)
        twice += cross(ring[i], ring[(i + 1) % ring.size()]);
    return std::fabs(twice) / 2;
}

/// The areas below the whole places of a line, for one set of polygons,
/// and the places about where they reach a target. A level that wants many
/// parts asks for many targets over the same few hundred places: each place
/// is measured once, and its area is the same however often it is asked.
class AreasBelow {
public:
    AreasBelow(std::vector<const std::vector<Point>*> polygons, bool vertical)
        : polygons_(std::move(polygons)), vertical_(vertical)
    {
        for (const std::vector<Point>* polygon : polygons_) {
            for (const Point& p : *polygon) {
                low_ = std::min(low_, double(vertical ? p.x() : p.y()));
                high_ = std::max(high_, double(vertical ? p.x() : p.y()));
            }
        }
        first_ = std::floor(low_);
        const double places = std::ceil(high_) - first_ + 1;
        if (places >= 1 && places <= MOST_PLACES_KEPT) {
            areas_.resize(std::size_t(places));
            known_.resize(std::size_t(places), false);
        }
    }

    /// The last whole place whose area is at or below the target and the
    /// first above it. The area grows with the place, so halving the range
    /// of whole places finds them.
    std::pair<double, double> places_at(double target)
    {
        double below = std::floor(low_), above = std::ceil(high_);
        while (above - below > 1) {
            const double middle = std::floor((below + above) / 2);
            (area_at(middle) <= target ? below : above) = middle;
        }
        return {below, above};
    }

private:
    /// Wider than any board: a wider range is measured anew at every ask.
    static constexpr double MOST_PLACES_KEPT = 1 << 16;

    /// The places asked for lie in the range from first_ on.
    double area_at(double place)
    {
        const bool kept = !known_.empty();
        const std::size_t i = kept ? std::size_t(place - first_) : 0;
        if (kept && known_[i])
            return areas_[i];
        double area = 0;
        for (const std::vector<Point>* polygon : polygons_)
            area += area_below(*polygon, vertical_, place);
        if (kept) {
            areas_[i] = area;
            known_[i] = true;
        }
        return area;
    }

    std::vector<const std::vector<Point>*> polygons_;
    bool vertical_;
    double low_ = 1e300;
    double high_ = -1e300;
    double first_ = 0;
    std::vector<double> areas_;
    std::vector<bool> known_;
};

/// x * a + y * b = gcd(a, b), for the whole-unit points of a line.
long long extended_gcd(long long a, long long b, long long& x, long long& y)
{
    if (b == 0) {
        x = a >= 0 ? 1 : -1;
        y = 0;
        return std::llabs(a);
    }
    long long x1 = 0, y1 = 0;
    const long long g = extended_gcd(b, a % b, x1, y1);
    x = y1;
    y = x1 - (a / b) * y1;
    return g;
}

bool whole(double value)
{
    return std::fabs(value - std::round(value)) < UNIT_EPS;
}

/// A line a person might see: through a point along a unit direction, and
/// the notable points it was drawn through (at most two), which its cuts
/// keep close to. A line with whole units on it (lattice) runs from the
/// whole unit (ax, ay) by steps of (ux, uy), the smallest there are, and
/// through is that unit.
struct Idea {
    Vec through{0, 0};
    Vec along{1, 0};
    Vec anchors[2] = {{0, 0}, {0, 0}};
    int anchor_count = 0;
    bool lattice = false;
    long long ax = 0, ay = 0, ux = 0, uy = 0;
};

/// The line through p along the whole step (ux, uy), which must have no
/// common divisor, drawn through the anchors given.
Idea idea_along(Vec p, long long ux, long long uy, int anchor_count, Vec first = {0, 0}, Vec second = {0, 0})
{
    Idea idea;
    const double length = std::sqrt(double(ux * ux + uy * uy));
    idea.along = {double(ux) / length, double(uy) / length};
    idea.through = p;
    idea.anchors[0] = first;
    idea.anchors[1] = second;
    idea.anchor_count = anchor_count;
    // The line's points X have ux * X.y - uy * X.x = c: whole units lie on
    // it when c is whole.
    const double c = double(ux) * p.y - double(uy) * p.x;
    if (!whole(c))
        return idea;
    const long long target = std::llround(c);
    long long s = 0, t = 0;
    const long long g = extended_gcd(ux, uy, s, t);
    long long x = -t * target / g, y = s * target / g;
    // The whole unit of the line nearest p.
    const double k = std::round(dot(p - Vec{double(x), double(y)}, Vec{double(ux), double(uy)}) / (length * length));
    x += (long long)k * ux;
    y += (long long)k * uy;
    idea.lattice = true;
    idea.ax = x;
    idea.ay = y;
    idea.ux = ux;
    idea.uy = uy;
    idea.through = {double(x), double(y)};
    return idea;
}

/// The line through p along d, drawn through the anchors given: along whole
/// steps when p lies on whole or half units and d is a whole or half step.
Idea idea_towards(Vec p, Vec d, int anchor_count, Vec first, Vec second = {0, 0})
{
    if (whole(2 * p.x) && whole(2 * p.y) && whole(2 * d.x) && whole(2 * d.y)) {
        const long long ux = std::llround(2 * d.x), uy = std::llround(2 * d.y);
        long long s = 0, t = 0;
        const long long g = extended_gcd(ux, uy, s, t);
        return idea_along(p, ux / g, uy / g, anchor_count, first, second);
    }
    Idea idea;
    idea.through = p;
    idea.along = (1 / norm(d)) * d;
    idea.anchors[0] = first;
    idea.anchors[1] = second;
    idea.anchor_count = anchor_count;
    return idea;
}

/// Where the line leaves the box of the area: the range of t of through +
/// t * along inside it, none when it misses.
bool clip_to_area(const Idea& idea, const CutArea& area, double& t0, double& t1)
{
    t0 = -1e300;
    t1 = 1e300;
    const double low[2] = {double(area.left), double(area.top)};
    const double high[2] = {double(area.right), double(area.bottom)};
    const double from[2] = {idea.through.x, idea.through.y};
    const double step[2] = {idea.along.x, idea.along.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(step[axis]) < 1e-12) {
            if (from[axis] < low[axis] || from[axis] > high[axis])
                return false;
            continue;
        }
        double a = (low[axis] - from[axis]) / step[axis];
        double b = (high[axis] - from[axis]) / step[axis];
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    return t0 <= t1;
}

/// A part's stretch along a line, and whether the line divides it there:
/// not when it only touches the part, or runs along one of its edges.
struct Stretch {
    double low;
    double high;
    std::uint32_t part;
    bool divides;
};

/// Parts along a line that leave no room for an end between them: the
/// stretches first to end - 1.
struct Cluster {
    double low;
    double high;
    std::size_t first;
    std::size_t end;
};

/// Runs a cut across: the parts of clusters first to last.
struct Run {
    std::size_t first;
    std::size_t last;
};

Vec axis_direction(const MirrorAxis& axis)
{
    const double h = std::sqrt(0.5);
    switch (axis.direction) {
    case MirrorAxis::Direction::VERTICAL:
        return {0, 1};
    case MirrorAxis::Direction::HORIZONTAL:
        return {1, 0};
    case MirrorAxis::Direction::DIAGONAL:
        return {h, h};
    case MirrorAxis::Direction::ANTIDIAGONAL:
        break;
    }
    return {h, -h};
}

/// The points kept so far, by the cell of a grid they lie in, so that
/// whether a place is already kept is asked of its neighbours alone rather
/// than of every point: a level of many vertices has as many notable
/// points. Cells are SAME_PLACE_CELLS times SAME_PLACE wide, so that a
/// point within SAME_PLACE of another lies in one of the nine cells around
/// it, whatever the rounding of the division.
class PlaceGrid {
public:
    /// Whether a point kept lies within SAME_PLACE of p on both axes.
    bool holds_near(Vec p, const std::vector<Vec>& kept) const
    {
        const std::int64_t cx = cell(p.x), cy = cell(p.y);
        for (std::int64_t x = cx - 1; x <= cx + 1; ++x) {
            for (std::int64_t y = cy - 1; y <= cy + 1; ++y) {
                const auto found = cells_.find(key(x, y));
                if (found == cells_.end())
                    continue;
                for (const std::uint32_t i : found->second) {
                    const Vec& q = kept[i];
                    if (std::fabs(p.x - q.x) <= SAME_PLACE && std::fabs(p.y - q.y) <= SAME_PLACE)
                        return true;
                }
            }
        }
        return false;
    }

    void add(Vec p, std::uint32_t index) { cells_[key(cell(p.x), cell(p.y))].push_back(index); }

private:
    static constexpr double SAME_PLACE_CELLS = 4;
    /// Cells beyond this many from the origin are one, which keeps
    /// neighbours neighbours: far beyond any board.
    static constexpr double FARTHEST_CELL = 1e12;

    static std::int64_t cell(double c)
    {
        // Not a number: every such point in one cell, compared as before.
        const double at = std::floor(c / (SAME_PLACE_CELLS * SAME_PLACE));
        if (!(at == at))
            return 0;
        return std::int64_t(std::max(-FARTHEST_CELL, std::min(FARTHEST_CELL, at)));
    }
    /// Two cells that share a key share a list: only the exact comparison
    /// decides.
    static std::uint64_t key(std::int64_t x, std::int64_t y)
    {
        return std::uint64_t(x) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(y);
    }

    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

/// The fractions of an edge, from its first vertex, that a person
/// constructs: its thirds and quarters (its middle is a plain point).
constexpr double CONSTRUCTED_FRACTIONS[] = {1.0 / 3, 2.0 / 3, 0.25, 0.75};

/// The notable points of the parts chosen (all when none are), each place
/// once; the centroid of the whole level only when all are. The plain
/// points come first, then the constructed ones when asked for.
struct NotablePoints {
    std::vector<Vec> points;
    /// How many of them are plain.
    std::size_t plain = 0;
};

NotablePoints notables_of(const Level& level, const std::vector<bool>& only, Notables kind = Notables::PLAIN)
{
    const auto chosen = [&only](std::size_t i) { return only.empty() || only[i]; };
    NotablePoints notables;
    std::vector<Vec>& points = notables.points;
    PlaceGrid grid;
    const auto add = [&points, &grid](Vec p) {
        if (grid.holds_near(p, points))
            return;
        grid.add(p, std::uint32_t(points.size()));
        points.push_back(p);
    };
    const std::vector<Polygone>& parts = level.parts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (chosen(i)) {
            for (const Point& v : parts[i].vertices())
                add(vec(v));
        }
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::vector<Point>& v = parts[i].vertices();
        for (std::size_t k = 0; chosen(i) && k < v.size(); ++k)
            add(0.5 * (vec(v[k]) + vec(v[(k + 1) % v.size()])));
    }
    double area = 0;
    Vec weighted{0, 0};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Centroid c = centroid_of(parts[i].vertices());
        if (c.area > 0 && chosen(i))
            add(c.at);
        area += c.area;
        weighted = weighted + c.area * c.at;
    }
    if (area > 0 && only.empty())
        add((1 / area) * weighted);
    notables.plain = points.size();
    if (kind == Notables::CONSTRUCTED) {
        for (const double f : CONSTRUCTED_FRACTIONS) {
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const std::vector<Point>& v = parts[i].vertices();
                for (std::size_t k = 0; chosen(i) && k < v.size(); ++k) {
                    const Vec a = vec(v[k]);
                    add(a + f * (vec(v[(k + 1) % v.size()]) - a));
                }
            }
        }
    }
    return notables;
}

/// What the cuts of one level state are made from and measured against.
class Setting {
public:
    Setting(const Level& level, const CutArea& area, const std::vector<bool>& only, Notables kind)
        : level_(level), area_(area), only_(only)
    {
        for (const Polygone& part : level.parts()) {
            Box box{1e300, 1e300, -1e300, -1e300};
            for (const Point& p : part.vertices()) {
                box.left = std::min(box.left, double(p.x()));
                box.top = std::min(box.top, double(p.y()));
                box.right = std::max(box.right, double(p.x()));
                box.bottom = std::max(box.bottom, double(p.y()));
            }
            boxes_.push_back(box);
            all_.left = std::min(all_.left, box.left);
            all_.top = std::min(all_.top, box.top);
            all_.right = std::max(all_.right, box.right);
            all_.bottom = std::max(all_.bottom, box.bottom);
        }
        extent_ = std::max(1.0, norm({all_.right - all_.left, all_.bottom - all_.top}) / 2);
        notables_ = notables_of(level, {}, kind);
        axes_ = mirror_axes(level);
    }

    const std::vector<MirrorAxis>& axes() const { return axes_; }
    /// The notable points of every part.
    const NotablePoints& notables() const { return notables_; }

    /// The cuts of the line across each run of the parts it meets, added to
    /// cuts. False when the stop came first, with some of them added: each
    /// run's ends cost a look at every notable point and every part near.
    bool realize(const Idea& idea, std::vector<HumanCut>& cuts, const SearchStop& stop) const
    {
        double t_first = 0, t_last = 0;
        if (!clip_to_area(idea, area_, t_first, t_last))
            return true;
        gather_clusters(idea);
        if (clusters_.empty())
            return true;
        const std::size_t m = clusters_.size();
        runs_.clear();
        runs_.push_back({0, m - 1});
        for (std::size_t length = m - 1; length >= 1; --length) {
            // Past MAX_RUNS_COMBINED only single clusters: the longer
            // lengths add nothing, and a line across many parts has many.
            if (m > MAX_RUNS_COMBINED && length > 1)
                length = 1;
            for (std::size_t i = 0; i + length <= m; ++i)
                runs_.push_back({i, i + length - 1});
        }
        for (const Run& run : runs_) {
            if (stop.due())
                return false;
            HumanCut cut;
            if (!crossed_by(run, cut.crossed))
                continue;
            // The outer ends go as far as the area lets them, as a person
            // draws a line right across; the others in the middle of their gap.
            const bool outer_start = run.first == 0, outer_end = run.last == m - 1;
            const double start_low = outer_start ? t_first : clusters_[run.first - 1].high + END_ROOM;
            const double start_high = clusters_[run.first].low - END_ROOM;
            const double end_low = clusters_[run.last].high + END_ROOM;
            const double end_high = outer_end ? t_last : clusters_[run.last + 1].low - END_ROOM;
            if (start_low > start_high || end_low > end_high)
                continue;
            const double start_at = outer_start ? start_low : (start_low + start_high) / 2;
            const double end_at = outer_end ? end_high : (end_low + end_high) / 2;
            if (!place_ends(idea, {start_low, start_high, start_at}, {end_low, end_high, end_at},
                            clusters_[run.first].low, clusters_[run.last].high, cut.cut))
                continue;
            cut.look = look(cut.cut);
            cuts.push_back(std::move(cut));
        }
        return true;
    }

    CutLook look(const BoardCut& cut) const
    {
        CutLook look;
        const int dx = cut.x1 - cut.x0, dy = cut.y1 - cut.y0;
        look.slant = dx == 0 || dy == 0 ? Slant::AXIS : std::abs(dx) == std::abs(dy) ? Slant::DIAGONAL : Slant::OTHER;
        const Vec a{double(cut.x0), double(cut.y0)};
        const Vec d = Vec{double(cut.x1), double(cut.y1)} - a;
        const double length2 = dot(d, d);
        // Within the tolerance of the line: |cross| / length <= tolerance.
        const double reach = ON_LINE_TOLERANCE * std::sqrt(length2);
        // Two plain points when the cut has them, else constructed ones too.
        int hits = 0;
        for (std::size_t i = 0; i < notables_.points.size() && hits < 2; ++i) {
            const Vec ap = notables_.points[i] - a;
            const double t = dot(ap, d);
            if (t < 0 || t > length2 || std::fabs(cross(d, ap)) > reach)
                continue;
            ++hits;
            look.constructed = i >= notables_.plain;
        }
        look.misses = 2 - hits;
        for (const MirrorAxis& axis : axes_) {
            const Vec centre{axis.x, axis.y};
            const Vec along = axis_direction(axis);
            const auto near = [&](Vec p) { return std::fabs(cross(d, p - a)) <= reach; };
            if (near(centre + extent_ * along) && near(centre - extent_ * along))
                look.mirror = true;
        }
        if (look.slant == Slant::AXIS || look.mirror)
            look.tier = CutTier::AXIS;
        else if (look.slant == Slant::DIAGONAL)
            look.tier = CutTier::DIAGONAL;
        else if (look.misses == 0)
            look.tier = CutTier::TWO_POINTS;
        else
            look.tier = CutTier::OTHER;
        return look;
    }

private:
    struct Box {
        double left, top, right, bottom;
    };

    /// Where an end may go along the line, and where it would best go.
    struct Gap {
        double low;
        double high;
        double at;
    };

    /// The parts the line meets, in clusters with room for an end between
    /// them, into stretches_ and clusters_.
    void gather_clusters(const Idea& idea) const
    {
        stretches_.clear();
        clusters_.clear();
        for (std::uint32_t i = 0; i < level_.parts().size(); ++i) {
            const Box& b = boxes_[i];
            // A part whose box lies wholly on one side is not met.
            const Vec corners[4] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
            int above = 0, below = 0;
            for (const Vec& c : corners) {
                const double side = cross(idea.along, c - idea.through);
                above += side > 0;
                below += side < 0;
            }
            if (above == 4 || below == 4)
                continue;
            const std::vector<Point>& v = level_.parts()[i].vertices();
            double low = 1e300, high = -1e300;
            Vec p = vec(v.back());
            double sp = cross(idea.along, p - idea.through);
            double tp = dot(p - idea.through, idea.along);
            // A line along one of the part's edges does not divide it
            // (Polygone::add_intersection), but leaves no room for an end.
            bool along_edge = false;
            for (const Point& next : v) {
                const Vec q = vec(next);
                const double sq = cross(idea.along, q - idea.through);
                const double tq = dot(q - idea.through, idea.along);
                along_edge = along_edge || (sp == 0 && sq == 0);
                if (sq == 0) {
                    low = std::min(low, tq);
                    high = std::max(high, tq);
                }
                if ((sp < 0 && sq > 0) || (sp > 0 && sq < 0)) {
                    const double t = tp + (tq - tp) * sp / (sp - sq);
                    low = std::min(low, t);
                    high = std::max(high, t);
                }
                p = q;
                sp = sq;
                tp = tq;
            }
            if (low <= high)
                stretches_.push_back({low, high, i, !along_edge && high - low >= MIN_CROSSING});
        }
        std::sort(stretches_.begin(), stretches_.end(),
                  [](const Stretch& a, const Stretch& b) { return a.low < b.low; });
        for (std::size_t k = 0; k < stretches_.size(); ++k) {
            const Stretch& s = stretches_[k];
            if (clusters_.empty() || s.low > clusters_.back().high + 2 * END_ROOM)
                clusters_.push_back({s.low, s.high, k, k});
            clusters_.back().high = std::max(clusters_.back().high, s.high);
            clusters_.back().end = k + 1;
        }
    }

    /// The parts the run crosses, in order of index; false when it crosses
    /// none, or one it may not cut.
    bool crossed_by(const Run& run, std::vector<std::uint32_t>& crossed) const
    {
        for (std::size_t k = clusters_[run.first].first; k < clusters_[run.last].end; ++k) {
            const Stretch& s = stretches_[k];
            if (!s.divides)
                continue;
            if (!only_.empty() && !only_[s.part])
                return false;
            crossed.push_back(s.part);
        }
        std::sort(crossed.begin(), crossed.end());
        return !crossed.empty();
    }

    /// The whole units an end may take in the gap: the whole unit of the
    /// line nearest where it would best go, or the units around that point
    /// when the line has none there.
    void end_choices(const Idea& idea, const Gap& gap, std::vector<std::pair<int, int>>& choices) const
    {
        choices.clear();
        if (idea.lattice) {
            const double step = std::sqrt(double(idea.ux * idea.ux + idea.uy * idea.uy));
            double k = std::round(gap.at / step);
            if (k * step < gap.low)
                k += 1;
            if (k * step > gap.high)
                k -= 1;
            if (k * step >= gap.low && k * step <= gap.high) {
                const long long x = idea.ax + (long long)k * idea.ux, y = idea.ay + (long long)k * idea.uy;
                if (area_.contains(int(x), int(y))) {
                    choices.emplace_back(int(x), int(y));
                    return;
                }
            }
        }
        // Along the line's steeper coordinate, whole units near the line
        // come at every step, some closer than others: the closest of the
        // steps nearest where the end would best go.
        const bool by_x = std::fabs(idea.along.x) >= std::fabs(idea.along.y);
        const double major_from = by_x ? idea.through.x : idea.through.y;
        const double major_step = by_x ? idea.along.x : idea.along.y;
        const double minor_from = by_x ? idea.through.y : idea.through.x;
        const double minor_step = by_x ? idea.along.y : idea.along.x;
        const double centre = std::round(major_from + gap.at * major_step);
        double best = 1e300;
        std::pair<int, int> chosen{0, 0};
        for (int i = 0; i < 2 * END_SCAN; ++i) {
            // 0, 1, -1, 2, -2...: nearest first, so that ties stay near.
            const double u = centre + ((i + 1) / 2) * (i % 2 ? 1 : -1);
            const double t = (u - major_from) / major_step;
            if (t < gap.low || t > gap.high)
                continue;
            const double minor = minor_from + t * minor_step;
            const double rounded = std::round(minor);
            const double off = std::fabs(minor - rounded);
            const int x = int(by_x ? u : rounded), y = int(by_x ? rounded : u);
            if (off < best && area_.contains(x, y)) {
                best = off;
                chosen = {x, y};
            }
        }
        if (best < 1e300)
            choices.push_back(chosen);
    }

    /// Whole-unit ends in the two gaps, keeping the line as close as can be
    /// to its anchors, or else to where it meets its first and last part
    /// (t_low and t_high along it); both outside every part.
    bool place_ends(const Idea& idea, const Gap& start, const Gap& end, double t_low, double t_high,
                    BoardCut& cut) const
    {
        end_choices(idea, start, starts_);
        end_choices(idea, end, ends_);
        Vec kept[2] = {idea.anchors[0], idea.anchors[1]};
        // Two at most, as an idea holds: said so that the bound is plain.
        int kept_count = std::min(idea.anchor_count, 2);
        if (kept_count == 0) {
            kept[0] = idea.through + t_low * idea.along;
            kept[1] = idea.through + t_high * idea.along;
            kept_count = 2;
        }
        double best = 1e300;
        bool found = false;
        for (const auto& [x0, y0] : starts_) {
            for (const auto& [x1, y1] : ends_) {
                const Vec a{double(x0), double(y0)};
                const Vec d = Vec{double(x1), double(y1)} - a;
                const double length = norm(d);
                if (length < MIN_LINE_BASE)
                    continue;
                double off = 0;
                for (int i = 0; i < kept_count; ++i)
                    off = std::max(off, std::fabs(cross(d, kept[i] - a)) / length);
                if (off < best) {
                    best = off;
                    cut = {x0, y0, x1, y1};
                    found = true;
                }
            }
        }
        return found && outside_parts(cut.x0, cut.y0) && outside_parts(cut.x1, cut.y1);
    }

    /// As Level::cut decides it; only the parts whose box is near are asked.
    bool outside_parts(int x, int y) const
    {
        const Point p{float(x), float(y)};
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            const Box& b = boxes_[i];
            if (x < b.left - 1 || x > b.right + 1 || y < b.top - 1 || y > b.bottom + 1)
                continue;
            try {
                if (level_.parts()[i].contains(p))
                    return false;
            } catch (const Segment::Segment_Null&) {
                return false;
            }
        }
        return true;
    }

    const Level& level_;
    CutArea area_;
    const std::vector<bool>& only_;
    std::vector<Box> boxes_;
    Box all_{1e300, 1e300, -1e300, -1e300};
    double extent_ = 1;
    NotablePoints notables_;
    std::vector<MirrorAxis> axes_;
    // Kept from one line to the next, so that they are not allocated anew.
    mutable std::vector<Stretch> stretches_;
    mutable std::vector<Cluster> clusters_;
    mutable std::vector<Run> runs_;
    mutable std::vector<std::pair<int, int>> starts_;
    mutable std::vector<std::pair<int, int>> ends_;
};

/// The whole places of the vertical (or horizontal) lines that cut off a
/// wanted share of the whole level, or of a part chosen (all when none
/// are): a j-th of the part for the pieces it should make, and the share
/// from either side. Found a target at a time, so that a level wanting
/// many parts can stop between two and go on later.
class SharePlaces {
public:
    SharePlaces(const Level& level, bool vertical, const std::vector<bool>& only) : vertical_(vertical), only_(only)
    {
        double total = 0;
        for (const Polygone& part : level.parts()) {
            all_.push_back(&part.vertices());
            areas_.push_back(centroid_of(part.vertices()).area);
            total += areas_.back();
        }
        const double wanted = std::max(1u, level.wanted_parts());
        share_ = total / wanted;
        wanted_ = std::int64_t(wanted);
        if (!(share_ > 0)) {
            stage_ = Stage::DONE;
            return;
        }
        table_.emplace(all_, vertical);
    }

    /// Places targets until all are placed or the stop is due; true once
    /// all are, with places() sorted, each once.
    bool find(const SearchStop& stop)
    {
        if (found_)
            return true;
        for (std::size_t count = 0; stage_ != Stage::DONE; ++count) {
            if (count % TARGETS_BETWEEN_LOOKS == TARGETS_BETWEEN_LOOKS - 1 && stop.due())
                return false;
            switch (stage_) {
            case Stage::WHOLE:
                if (j_ < wanted_) {
                    add(double(j_) * share_);
                    ++j_;
                } else {
                    start_part(0);
                }
                break;
            case Stage::PIECES:
                if (j_ < pieces_) {
                    add(area_ * double(j_) / double(pieces_));
                    ++j_;
                } else {
                    stage_ = Stage::SHARES;
                    j_ = 1;
                }
                break;
            case Stage::SHARES:
                if (double(j_) * share_ < area_ - 1) {
                    add(double(j_) * share_);
                    add(area_ - double(j_) * share_);
                    ++j_;
                } else {
                    start_part(part_ + 1);
                }
                break;
            case Stage::DONE:
                break;
            }
        }
        compact();
        found_ = true;
        return true;
    }

    const std::vector<double>& places() const { return places_; }

private:
    /// The targets placed between two looks at the stop: each costs a few
    /// looks into a table once its places are measured.
    static constexpr std::size_t TARGETS_BETWEEN_LOOKS = 256;
    /// The places are whole units within the level's box, so few of them
    /// differ: once the list holds this many, it is sorted and each kept
    /// once, which is what the end does.
    static constexpr std::size_t COMPACTED_FROM = 4096;

    enum class Stage { WHOLE, PIECES, SHARES, DONE };

    void add(double target)
    {
        const auto [below, above] = table_->places_at(target);
        places_.push_back(below);
        places_.push_back(above);
        if (places_.size() >= compact_at_) {
            compact();
            compact_at_ = std::max(COMPACTED_FROM, 2 * places_.size());
        }
    }

    void compact()
    {
        std::sort(places_.begin(), places_.end());
        places_.erase(std::unique(places_.begin(), places_.end()), places_.end());
    }

    /// The part's targets next, the first part chosen from the one given.
    void start_part(std::size_t part)
    {
        while (part < all_.size() && !only_.empty() && !only_[part])
            ++part;
        part_ = part;
        if (part == all_.size()) {
            stage_ = Stage::DONE;
            return;
        }
        table_.emplace(std::vector<const std::vector<Point>*>{all_[part]}, vertical_);
        area_ = areas_[part];
        pieces_ = std::int64_t(std::llround(area_ / share_));
        stage_ = Stage::PIECES;
        j_ = 1;
    }

    bool vertical_;
    const std::vector<bool>& only_;
    std::vector<const std::vector<Point>*> all_;
    std::vector<double> areas_;
    double share_ = 0;
    std::int64_t wanted_ = 0;
    Stage stage_ = Stage::WHOLE;
    std::size_t part_ = 0;
    std::int64_t j_ = 1;
    double area_ = 0;
    std::int64_t pieces_ = 0;
    std::optional<AreasBelow> table_;
    std::vector<double> places_;
    std::size_t compact_at_ = COMPACTED_FROM;
    bool found_ = false;
};

/// The lines a person might see on the level, one at a time in the order
/// they come to mind: mirror axes; horizontal and vertical lines through
/// notable points, then at the shares; diagonals through notable points;
/// lines through two notable points, and the perpendiculars through the
/// middles of edges. The lines through two points are as many as the
/// pairs of points, far too many on a level of many vertices to be held
/// at once.
class Ideas {
public:
    Ideas(const Level& level, const Setting& setting, CutTier max_tier, const std::vector<bool>& only,
          NotablePoints notables)
        : level_(level), setting_(setting), max_tier_(max_tier), only_(only), notables_(std::move(notables))
    {}

    enum class Next { IDEA, STOPPED, NONE };

    /// The next line into idea; STOPPED when the stop came first, NONE
    /// once all are given.
    Next next(Idea& idea, const SearchStop& stop)
    {
        for (std::size_t count = 0;; ++count) {
            if (count % SKIPS_BETWEEN_LOOKS == SKIPS_BETWEEN_LOOKS - 1 && stop.due())
                return Next::STOPPED;
            switch (phase_) {
            case Phase::AXES:
                if (i_ < setting_.axes().size()) {
                    const MirrorAxis& axis = setting_.axes()[i_++];
                    const Vec centre{axis.x, axis.y};
                    const Vec d = axis_direction(axis);
                    // The steps of the four axes are 0 or 1 along each coordinate.
                    const auto unit = [](double c) { return c > UNIT_EPS ? 1LL : c < -UNIT_EPS ? -1LL : 0LL; };
                    idea = idea_along(centre, unit(d.x), unit(d.y), 1, centre);
                    return Next::IDEA;
                }
                enter(Phase::THROUGH);
                break;
            case Phase::THROUGH:
                if (i_ < notables_.points.size()) {
                    const Vec& p = notables_.points[i_];
                    idea = j_ == 0 ? idea_along(p, 0, 1, 1, p) : idea_along(p, 1, 0, 1, p);
                    step_pair();
                    return Next::IDEA;
                }
                enter(Phase::SHARES);
                break;
            case Phase::SHARES:
                // The vertical places (j_ 0), then the horizontal ones.
                if (j_ == 2) {
                    enter(max_tier_ >= CutTier::DIAGONAL ? Phase::DIAGONALS : Phase::DONE);
                    break;
                }
                if (!shares_)
                    shares_.emplace(level_, j_ == 0, only_);
                if (!shares_->find(stop))
                    return Next::STOPPED;
                if (i_ < shares_->places().size()) {
                    const double place = shares_->places()[i_++];
                    idea = j_ == 0 ? idea_along({place, 0}, 0, 1, 0) : idea_along({0, place}, 1, 0, 0);
                    return Next::IDEA;
                }
                shares_.reset();
                ++j_;
                i_ = 0;
                break;
            case Phase::DIAGONALS:
                if (i_ < notables_.points.size()) {
                    const Vec& p = notables_.points[i_];
                    idea = j_ == 0 ? idea_along(p, 1, 1, 1, p) : idea_along(p, 1, -1, 1, p);
                    step_pair();
                    return Next::IDEA;
                }
                enter(max_tier_ >= CutTier::TWO_POINTS ? Phase::PAIRS : Phase::DONE);
                j_ = 1;
                break;
            case Phase::PAIRS:
                if (pair(idea))
                    return Next::IDEA;
                break;
            case Phase::FOLDS:
                if (fold(idea))
                    return Next::IDEA;
                break;
            case Phase::DONE:
                return Next::NONE;
            }
        }
    }

private:
    /// The lines passed over between two looks at the stop: a pair of
    /// points too close or in line costs a few comparisons.
    static constexpr std::size_t SKIPS_BETWEEN_LOOKS = 1024;

    enum class Phase { AXES, THROUGH, SHARES, DIAGONALS, PAIRS, FOLDS, DONE };

    void enter(Phase phase)
    {
        phase_ = phase;
        i_ = 0;
        j_ = 0;
    }

    /// Two lines through each notable point: j_ says which one is next.
    void step_pair()
    {
        if (++j_ == 2) {
            j_ = 0;
            ++i_;
        }
    }

    /// The line through notable points i_ and j_, the pair then moved on;
    /// false for a pair that makes none. The pairs of plain points come
    /// first, then those with a constructed point.
    bool pair(Idea& idea)
    {
        const std::vector<Vec>& points = notables_.points;
        const std::size_t end = constructed_ ? points.size() : notables_.plain;
        if (j_ >= end) {
            ++i_;
            j_ = std::max(i_ + 1, constructed_ ? notables_.plain : 0);
            if (i_ + 1 >= end) {
                if (constructed_ || notables_.plain >= points.size()) {
                    enter(Phase::FOLDS);
                    return false;
                }
                constructed_ = true;
                i_ = 0;
                j_ = notables_.plain;
            }
            return false;
        }
        const Vec& a = points[i_];
        const Vec& b = points[j_++];
        const Vec d = b - a;
        // Those lie on the lines above, and a line between points that
        // close is no line.
        if (std::fabs(d.x) < UNIT_EPS || std::fabs(d.y) < UNIT_EPS ||
            std::fabs(std::fabs(d.x) - std::fabs(d.y)) < UNIT_EPS || norm(d) < MIN_LINE_BASE)
            return false;
        idea = idea_towards(a, d, 2, a, b);
        return true;
    }

    /// A fold that lays an edge onto itself: the line through its middle at
    /// right angles, which halves every cut across a symmetric piece. Part
    /// i_, edge j_, then moved on; false for an edge that makes none.
    bool fold(Idea& idea)
    {
        const std::vector<Polygone>& parts = level_.parts();
        if (i_ >= parts.size()) {
            enter(Phase::DONE);
            return false;
        }
        const std::vector<Point>& v = parts[i_].vertices();
        if (!(only_.empty() || only_[i_]) || j_ >= v.size()) {
            ++i_;
            j_ = 0;
            return false;
        }
        const std::size_t k = j_++;
        const Vec a = vec(v[k]), b = vec(v[(k + 1) % v.size()]);
        const Vec d = b - a;
        if (std::fabs(d.x) < UNIT_EPS || std::fabs(d.y) < UNIT_EPS || norm(d) < MIN_LINE_BASE)
            return false;
        const Vec middle = 0.5 * (a + b);
        idea = idea_towards(middle, {-d.y, d.x}, 1, middle);
        return true;
    }

    const Level& level_;
    const Setting& setting_;
    CutTier max_tier_;
    const std::vector<bool>& only_;
    NotablePoints notables_;
    /// Whether the pairs with a constructed point are under way.
    bool constructed_ = false;
    Phase phase_ = Phase::AXES;
    std::size_t i_ = 0;
    std::size_t j_ = 0;
    std::optional<SharePlaces> shares_;
};

/// The key of a cut whichever way it runs: the ends' 16 low bits from the
/// area's corner, one cut to a key in any area narrower and lower than
/// 65536 units.
std::uint64_t cut_key(const BoardCut& c, const CutArea& area)
{
    const bool swap = std::make_pair(c.x1, c.y1) < std::make_pair(c.x0, c.y0);
    const auto bits = [&area](int x, int y) {
        return (std::uint64_t(std::uint16_t(x - area.left)) << 16) | std::uint16_t(y - area.top);
    };
    return swap ? bits(c.x1, c.y1) << 32 | bits(c.x0, c.y0) : bits(c.x0, c.y0) << 32 | bits(c.x1, c.y1);
}

} // namespace

// The cuts kept are the simplest so far, each with the place it was thought
// of: a heap whose top is the one to give up first, the latest of the least
// simple. A cut met again is dropped: where its first was kept, it still
// is, for a later one of the same look comes after it; where its first was
// given up or never kept, everything kept since comes before it. So the
// cuts kept, in order, are the first of all the cuts there are, each once.
class HumanCutMaker::Work {
public:
    Work(const Level& level, const CutArea& area, CutTier max_tier, const std::vector<bool>& only, std::size_t most,
         Notables notables)
        : level_(level), area_(area), max_tier_(max_tier), only_(only), most_(most),
          setting_(level_, area_, only_, notables),
          ideas_(level_, setting_, max_tier_, only_,
                 only_.empty() ? setting_.notables() : notables_of(level_, only_, notables))
    {}

    bool make(const SearchStop& stop)
    {
        for (std::size_t count = 0; !done_; ++count) {
            if (!pending_) {
                Idea idea;
                const Ideas::Next next = ideas_.next(idea, stop);
                if (next == Ideas::Next::STOPPED)
                    return false;
                if (next == Ideas::Next::NONE) {
                    done_ = true;
                    break;
                }
                pending_ = idea;
            }
            // A line that meets no part costs no look at the stop of its own.
            if (count % IDEAS_BETWEEN_LOOKS == IDEAS_BETWEEN_LOOKS - 1 && stop.due())
                return false;
            // A line stopped half made is made again from its start.
            made_.clear();
            if (!setting_.realize(*pending_, made_, stop))
                return false;
            pending_.reset();
            for (HumanCut& cut : made_)
                keep(std::move(cut));
        }
        return true;
    }

    bool done() const { return done_; }

    std::vector<HumanCut> take()
    {
        std::sort(kept_.begin(), kept_.end(), earlier);
        std::vector<HumanCut> cuts;
        cuts.reserve(kept_.size());
        for (Kept& kept : kept_)
            cuts.push_back(std::move(kept.cut));
        kept_.clear();
        keys_.clear();
        return cuts;
    }

private:
    static constexpr std::size_t IDEAS_BETWEEN_LOOKS = 64;

    struct Kept {
        HumanCut cut;
        std::size_t order;
    };

    /// By look, then where it was thought of: the order human_cuts gives.
    static bool earlier(const Kept& a, const Kept& b)
    {
        if (a.cut.look < b.cut.look)
            return true;
        return a.cut.look == b.cut.look && a.order < b.order;
    }

    void keep(HumanCut cut)
    {
        if (cut.look.tier > max_tier_)
            return;
        const std::uint64_t key = cut_key(cut.cut, area_);
        const std::size_t order = order_++;
        if (keys_.count(key))
            return;
        if (kept_.size() < most_) {
            keys_.insert(key);
            kept_.push_back({std::move(cut), order});
            std::push_heap(kept_.begin(), kept_.end(), earlier);
            return;
        }
        // A later cut goes in only when it looks simpler than the top.
        if (kept_.empty() || !(cut.look < kept_.front().cut.look))
            return;
        std::pop_heap(kept_.begin(), kept_.end(), earlier);
        keys_.erase(cut_key(kept_.back().cut.cut, area_));
        kept_.back() = {std::move(cut), order};
        keys_.insert(key);
        std::push_heap(kept_.begin(), kept_.end(), earlier);
    }

    Level level_;
    CutArea area_;
    CutTier max_tier_;
    std::vector<bool> only_;
    std::size_t most_;
    Setting setting_;
    Ideas ideas_;
    std::optional<Idea> pending_;
    std::vector<HumanCut> made_;
    std::vector<Kept> kept_;
    std::unordered_set<std::uint64_t> keys_;
    std::size_t order_ = 0;
    bool done_ = false;
};

bool CutLook::operator<(const CutLook& other) const
{
    if (tier != other.tier)
        return tier < other.tier;
    if (misses != other.misses)
        return misses < other.misses;
    if (constructed != other.constructed)
        return !constructed;
    if (slant != other.slant)
        return slant < other.slant;
    return mirror && !other.mirror;
}

bool CutLook::operator==(const CutLook& other) const
{
    return tier == other.tier && misses == other.misses && constructed == other.constructed && slant == other.slant &&
           mirror == other.mirror;
}

std::vector<Point> notable_points(const Level& level)
{
    std::vector<Point> result;
    for (const Vec& p : notables_of(level, {}).points)
        result.emplace_back(float(p.x), float(p.y));
    return result;
}

CutLook look_of(const BoardCut& cut, const Level& level)
{
    if (cut.x0 == cut.x1 && cut.y0 == cut.y1)
        return CutLook();
    const std::vector<bool> all;
    return Setting(level, WINDOW_CUT_AREA, all, Notables::PLAIN).look(cut);
}

HumanCutMaker::HumanCutMaker(const Level& level, const CutArea& area, CutTier max_tier, const std::vector<bool>& only,
                             std::size_t most, Notables notables)
    : work_(std::make_unique<Work>(level, area, max_tier, only, most, notables))
{}

HumanCutMaker::~HumanCutMaker() = default;
HumanCutMaker::HumanCutMaker(HumanCutMaker&&) noexcept = default;
HumanCutMaker& HumanCutMaker::operator=(HumanCutMaker&&) noexcept = default;

bool HumanCutMaker::make(const SearchStop& stop)
{
    return work_->make(stop);
}

bool HumanCutMaker::done() const
{
    return work_->done();
}

std::vector<HumanCut> HumanCutMaker::take()
{
    return work_->take();
}

std::vector<HumanCut> human_cuts(const Level& level, const CutArea& area, CutTier max_tier,
                                 const std::vector<bool>& only, std::size_t most, Notables notables)
{
    HumanCutMaker maker(level, area, max_tier, only, most, notables);
    maker.make();
    return maker.take();
}
