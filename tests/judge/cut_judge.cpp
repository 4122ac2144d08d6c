#include "judge/cut_judge.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <sstream>
#include <utility>

namespace {

using Q = mpq_class;

struct QPoint {
    Q x;
    Q y;
};

QPoint rational(const Point& p)
{
    return {Q(double(p.x())), Q(double(p.y()))};
}

/// Twice the signed area of the ring, positive for one that turns from x
/// towards y.
Q twice_area(const std::vector<QPoint>& ring)
{
    Q sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const QPoint& p = ring[i];
        const QPoint& q = ring[(i + 1) % ring.size()];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum;
}

std::vector<QPoint> rational(const std::vector<Point>& points)
{
    std::vector<QPoint> result;
    result.reserve(points.size());
    for (const Point& p : points)
        result.push_back(rational(p));
    return result;
}

double to_double(const Q& q)
{
    return q.get_d();
}

/// The sign of the turn from a to b to c, exact: the double products of
/// float differences are filtered by a bound on their rounding, and only
/// turns within it are taken again in rationals.
int orientation(const Point& a, const Point& b, const Point& c)
{
    const double t1 = (double(b.x()) - a.x()) * (double(c.y()) - a.y());
    const double t2 = (double(b.y()) - a.y()) * (double(c.x()) - a.x());
    const double det = t1 - t2;
    // Three roundings in each product, one in the difference: 4 ulp of the
    // larger term at most, with room to spare.
    const double bound = 1e-15 * (std::fabs(t1) + std::fabs(t2));
    if (det > bound)
        return 1;
    if (det < -bound)
        return -1;
    const QPoint qa = rational(a), qb = rational(b), qc = rational(c);
    return sgn(Q((qb.x - qa.x) * (qc.y - qa.y) - (qb.y - qa.y) * (qc.x - qa.x)));
}

/// Whether c, on the line of a and b, lies within their box.
bool within_box(const Point& a, const Point& b, const Point& c)
{
    return std::min(a.x(), b.x()) <= c.x() && c.x() <= std::max(a.x(), b.x()) && std::min(a.y(), b.y()) <= c.y() &&
           c.y() <= std::max(a.y(), b.y());
}

/// Whether the closed segments ab and cd share a point.
bool segments_meet(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const int o1 = orientation(a, b, c), o2 = orientation(a, b, d);
    const int o3 = orientation(c, d, a), o4 = orientation(c, d, b);
    if (o1 * o2 < 0 && o3 * o4 < 0)
        return true;
    return (o1 == 0 && within_box(a, b, c)) || (o2 == 0 && within_box(a, b, d)) || (o3 == 0 && within_box(c, d, a)) ||
           (o4 == 0 && within_box(c, d, b));
}

bool exactly_simple(const std::vector<Point>& v)
{
    const std::size_t n = v.size();
    if (n < 3)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = v[i];
        const Point& b = v[(i + 1) % n];
        const Point& c = v[(i + 2) % n];
        if (a.x() == b.x() && a.y() == b.y())
            return false;
        // Neighbours that fold back along each other overlap.
        const double ahead =
            (double(b.x()) - a.x()) * (double(c.x()) - b.x()) + (double(b.y()) - a.y()) * (double(c.y()) - b.y());
        if (orientation(a, b, c) == 0 && !(ahead > 0))
            return false;
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;
            if (segments_meet(a, b, v[j], v[(j + 1) % n]))
                return false;
        }
    }
    return true;
}

/// The float step of the largest coordinate.
double largest_step(const std::vector<Point>& v)
{
    float largest = 0;
    for (const Point& p : v)
        largest = std::max({largest, std::fabs(p.x()), std::fabs(p.y())});
    return double(std::nextafter(largest, std::numeric_limits<float>::infinity())) - double(largest);
}

double perimeter(const std::vector<Point>& v)
{
    double sum = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
        sum += std::hypot(double(v[(i + 1) % v.size()].x()) - v[i].x(), double(v[(i + 1) % v.size()].y()) - v[i].y());
    return sum;
}

/// The squared distance from p to the segment from a to b, in double.
double point_segment_distance2(const Point& p, const Point& a, const Point& b)
{
    const double ex = double(b.x()) - a.x(), ey = double(b.y()) - a.y();
    const double length2 = ex * ex + ey * ey;
    double t = length2 > 0 ? ((double(p.x()) - a.x()) * ex + (double(p.y()) - a.y()) * ey) / length2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    const double qx = a.x() + t * ex - p.x(), qy = a.y() + t * ey - p.y();
    return qx * qx + qy * qy;
}

double perimeter(const std::vector<QPoint>& ring)
{
    double sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const QPoint& p = ring[i];
        const QPoint& q = ring[(i + 1) % ring.size()];
        sum += std::hypot(to_double(Q(q.x - p.x)), to_double(Q(q.y - p.y)));
    }
    return sum;
}

std::string text(const Point& p)
{
    std::ostringstream out;
    out << '(' << std::hexfloat << p.x() << ", " << p.y() << ')';
    return out.str();
}

} // namespace

// Everything in rationals that the judgements share.
struct CutJudge::Exact {
    std::vector<Point> polygon;
    std::vector<QPoint> vertices;
    Segment cut;
    QPoint start;
    Q dx, dy;
    bool vertical;
    /// The side test's value of each vertex, and its place along the line.
    std::vector<Q> height;
    std::vector<Q> along;
    /// The height's square over the distance's: the line's length squared,
    /// 1 for a vertical cut, whose height is the difference in x.
    Q scale;
    bool simple;
    bool spans;
    Q positive_area, negative_area;
    /// The float step of the largest coordinate.
    double step;
    double tolerance;
    double slack;
    /// The parts of each side, both ways of counting points on the line,
    /// and their perimeters.
    std::vector<Q> parts[2][2];
    std::vector<double> part_perimeters[2][2];
    bool parts_found = true;

    Exact(const std::vector<Point>& v, const Segment& line)
        : polygon(v), vertices(rational(v)), cut(line), start(rational(line.start())),
          dx(Q(double(line.end().x())) - start.x), dy(Q(double(line.end().y())) - start.y), vertical(line.is_vertical())
    {
        scale = vertical ? Q(1) : Q(dx * dx + dy * dy);
        for (const QPoint& p : vertices) {
            height.push_back(height_of(p));
            along.push_back((p.x - start.x) * dx + (p.y - start.y) * dy);
        }
        simple = exactly_simple(v);
        spans = spans_the_polygon();
        step = largest_step(v);
        tolerance = CutJudge::TOLERANCE_ULPS * step;
        slack = CutJudge::AREA_SLACK + CutJudge::AREA_ULPS * step * perimeter(v);
        positive_area = clipped_area(1);
        negative_area = clipped_area(-1);
        if (simple) {
            for (int side = 0; side < 2; ++side) {
                for (int on_line_in = 0; on_line_in < 2; ++on_line_in)
                    parts_found = parts_found && trace(side == 0 ? 1 : -1, on_line_in == 1, parts[side][on_line_in],
                                                       part_perimeters[side][on_line_in]);
            }
        }
    }

    // Whether every point where the boundary meets the line lies strictly
    // between the cut's ends.
    bool spans_the_polygon() const
    {
        const Q length2 = dx * dx + dy * dy;
        const auto between = [&](const Q& t) { return sgn(t) > 0 && t < length2; };
        const std::size_t n = vertices.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const int si = sgn(height[i]), sj = sgn(height[j]);
            if (si * sj > 0)
                continue;
            if (si == 0 && sj == 0) {
                if (!between(along[i]) || !between(along[j]))
                    return false;
                continue;
            }
            const Q t = height[i] / (height[i] - height[j]);
            if (!between(Q(along[i] + t * (along[j] - along[i]))))
                return false;
        }
        return true;
    }

    // Whether two edges meet the line within the tolerance of each other,
    // but for neighbours at their shared vertex: where the boundary touches
    // or overlaps itself on the line, a piece there would have no width.
    bool meets_itself_on_line() const
    {
        const std::size_t n = vertices.size();
        std::vector<std::pair<std::size_t, Q>> met;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const int si = sgn(height[i]), sj = sgn(height[j]);
            if (si * sj > 0 || (si == 0 && sj == 0))
                continue;
            const Q t = height[i] / (height[i] - height[j]);
            met.emplace_back(i, along[i] + t * (along[j] - along[i]));
        }
        // Places along the line are distances times the cut's length.
        const Q length2 = dx * dx + dy * dy;
        const Q reach2 = Q(tolerance * tolerance) * length2;
        const auto close = [&](const Q& a, const Q& b) {
            const Q d = a - b;
            return d * d <= reach2;
        };
        for (std::size_t a = 0; a < met.size(); ++a) {
            for (std::size_t b = a + 1; b < met.size(); ++b) {
                if (!close(met[a].second, met[b].second))
                    continue;
                const std::size_t i = met[a].first, k = met[b].first;
                const bool neighbours = (i + 1) % n == k || (k + 1) % n == i;
                const std::size_t shared = (i + 1) % n == k ? k : i;
                if (neighbours && close(met[a].second, along[shared]))
                    continue;
                return true;
            }
        }
        return crosses_itself_near_line();
    }

    // Whether two edges but neighbours meet each other within the
    // tolerance of the line: an edge that runs a hair beside the line is
    // then crossed by another there, and no piece can be made between them.
    // So do two edges, neighbours or not, where an end of one lies within
    // the tolerance of the other and of the line: the boundary folds back
    // or comes back to itself there, closer than any piece could tell.
    bool crosses_itself_near_line() const
    {
        const std::size_t n = vertices.size();
        const Q reach2 = Q(tolerance * tolerance) * scale;
        const auto near = [&](const QPoint& p) {
            const Q h = height_of(p);
            return h * h <= reach2;
        };
        for (std::size_t i = 0; i < n; ++i) {
            const Point& a = polygon[i];
            const Point& b = polygon[(i + 1) % n];
            for (std::size_t k = 0; k < n; ++k) {
                if (k == i || k == (i + 1) % n || !near(vertices[k]))
                    continue;
                if (point_segment_distance2(polygon[k], a, b) <= tolerance * tolerance)
                    return true;
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t k = i + 2; k < n; ++k) {
                if (i == 0 && k == n - 1)
                    continue;
                const Point& a = polygon[i];
                const Point& b = polygon[(i + 1) % n];
                const Point& c = polygon[k];
                const Point& d = polygon[(k + 1) % n];
                if (!segments_meet(a, b, c, d))
                    continue;
                const QPoint& qa = vertices[i];
                const QPoint& qb = vertices[(i + 1) % n];
                const QPoint& qc = vertices[k];
                const QPoint& qd = vertices[(k + 1) % n];
                const Q ux = qb.x - qa.x, uy = qb.y - qa.y, wx = qd.x - qc.x, wy = qd.y - qc.y;
                const Q denominator = ux * wy - uy * wx;
                if (sgn(denominator) == 0) {
                    // Along one line: where they overlap, an end of one lies on the other.
                    for (const QPoint* p : {&qa, &qb, &qc, &qd}) {
                        if (near(*p))
                            return true;
                    }
                    continue;
                }
                const Q t = ((qc.x - qa.x) * wy - (qc.y - qa.y) * wx) / denominator;
                if (near(QPoint{qa.x + t * ux, qa.y + t * uy}))
                    return true;
            }
        }
        return false;
    }

    /// How far the area of a part with this perimeter may be off.
    double part_slack(double part_perimeter) const
    {
        return CutJudge::AREA_SLACK + CutJudge::AREA_ULPS * step * part_perimeter;
    }

    Q height_of(const QPoint& p) const
    {
        return vertical ? Q(p.x - start.x) : Q((p.x - start.x) * dy - dx * (p.y - start.y));
    }

    // The polygon clipped by the closed half-plane, vertex by vertex.
    Q clipped_area(int side) const
    {
        const std::size_t n = vertices.size();
        std::vector<QPoint> kept;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const int hi = side * sgn(height[i]);
            const int hj = side * sgn(height[j]);
            if (hi >= 0)
                kept.push_back(vertices[i]);
            if (hi * hj < 0)
                kept.push_back(crossing(i));
        }
        return abs(Q(twice_area(kept) / 2));
    }

    QPoint crossing(std::size_t i) const
    {
        const std::size_t j = (i + 1) % vertices.size();
        const Q t = height[i] / (height[i] - height[j]);
        return {vertices[i].x + t * (vertices[j].x - vertices[i].x),
                vertices[i].y + t * (vertices[j].y - vertices[i].y)};
    }

    // The parts of a simple polygon on one side, as rings traced along the
    // boundary and the chords between the crossings paired along the line.
    // Points on the line count with the side or against it: the line is
    // moved by an infinitesimal either way, which orders crossings at one
    // point by how fast they move along it. False when the crossings do
    // not pair as a simple polygon's do.
    bool trace(int side, bool on_line_in, std::vector<Q>& areas, std::vector<double>& perimeters) const
    {
        const std::size_t n = vertices.size();
        std::vector<char> in(n);
        for (std::size_t i = 0; i < n; ++i)
            in[i] = side * sgn(height[i]) > 0 || (sgn(height[i]) == 0 && on_line_in);
        struct Crossing {
            std::size_t edge;
            Q along;
            Q drift;
        };
        std::vector<Crossing> crossings;
        std::vector<std::size_t> at_edge(n, n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            if (in[i] == in[j])
                continue;
            const Q dh = height[i] - height[j];
            const Q t = height[i] / dh;
            const int moved = on_line_in ? side : -side;
            crossings.push_back({i, along[i] + t * (along[j] - along[i]), Q(moved * (along[j] - along[i]) / dh)});
        }
        if (crossings.empty()) {
            if (in[0]) {
                areas.push_back(abs(Q(twice_area(vertices) / 2)));
                perimeters.push_back(perimeter(polygon));
            }
            return true;
        }
        if (crossings.size() % 2 != 0)
            return false;
        std::vector<std::size_t> order(crossings.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            order[k] = k;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const int c = cmp(crossings[a].along, crossings[b].along);
            return c < 0 || (c == 0 && crossings[a].drift < crossings[b].drift);
        });
        std::vector<std::size_t> partner(crossings.size());
        for (std::size_t k = 0; k < order.size(); k += 2) {
            partner[order[k]] = order[k + 1];
            partner[order[k + 1]] = order[k];
        }
        for (std::size_t k = 0; k < crossings.size(); ++k)
            at_edge[crossings[k].edge] = k;
        // An entry crossing: the boundary comes onto the side there.
        const auto entry = [&](std::size_t k) { return in[(crossings[k].edge + 1) % n] != 0; };
        std::vector<char> used(crossings.size(), 0);
        for (std::size_t first = 0; first < crossings.size(); ++first) {
            if (!entry(first) || used[first])
                continue;
            std::vector<QPoint> ring;
            std::size_t k = first;
            std::size_t steps = 0;
            do {
                used[k] = 1;
                ring.push_back(crossing(crossings[k].edge));
                std::size_t i = (crossings[k].edge + 1) % n;
                while (in[i] && steps++ <= 2 * n) {
                    ring.push_back(vertices[i]);
                    if (!in[(i + 1) % n])
                        break;
                    i = (i + 1) % n;
                }
                const std::size_t exit = at_edge[i];
                if (exit == n || entry(exit) || steps > 2 * n)
                    return false;
                ring.push_back(crossing(crossings[exit].edge));
                k = partner[exit];
                if (!entry(k) || (used[k] && k != first))
                    return false;
            } while (k != first);
            areas.push_back(abs(Q(twice_area(ring) / 2)));
            perimeters.push_back(perimeter(ring));
        }
        return true;
    }

    /// The squared distance from the point to the boundary, in double.
    double boundary_distance2(double px, double py) const
    {
        double best = HUGE_VAL;
        const std::size_t n = polygon.size();
        for (std::size_t i = 0; i < n; ++i) {
            const double ax = polygon[i].x(), ay = polygon[i].y();
            const double ex = double(polygon[(i + 1) % n].x()) - ax, ey = double(polygon[(i + 1) % n].y()) - ay;
            const double length2 = ex * ex + ey * ey;
            double t = length2 > 0 ? ((px - ax) * ex + (py - ay) * ey) / length2 : 0;
            t = std::max(0.0, std::min(1.0, t));
            const double qx = ax + t * ex - px, qy = ay + t * ey - py;
            best = std::min(best, qx * qx + qy * qy);
        }
        return best;
    }

    /// The same in rationals.
    Q boundary_distance2(const QPoint& p) const
    {
        std::optional<Q> best;
        const std::size_t n = vertices.size();
        for (std::size_t i = 0; i < n; ++i) {
            const QPoint& a = vertices[i];
            const QPoint& b = vertices[(i + 1) % n];
            const Q ex = b.x - a.x, ey = b.y - a.y;
            const Q length2 = ex * ex + ey * ey;
            Q t = sgn(length2) > 0 ? Q(((p.x - a.x) * ex + (p.y - a.y) * ey) / length2) : Q(0);
            t = t < 0 ? Q(0) : t > 1 ? Q(1) : t;
            const Q qx = a.x + t * ex - p.x, qy = a.y + t * ey - p.y;
            const Q d = qx * qx + qy * qy;
            if (!best || d < *best)
                best = d;
        }
        return *best;
    }

    /// Whether the point lies within the tolerance of the boundary: in
    /// double, and again in rationals where double cannot tell.
    bool near_boundary(double px, double py, const QPoint* exact_point) const
    {
        const double d2 = boundary_distance2(px, py);
        const double t2 = tolerance * tolerance;
        if (d2 < t2 * (1 - 1e-9))
            return true;
        if (d2 > t2 * (1 + 1e-9))
            return false;
        const QPoint p = exact_point ? *exact_point : QPoint{Q(px), Q(py)};
        return boundary_distance2(p) <= Q(t2);
    }

    // Whether a point farther than the tolerance from the boundary lies
    // inside, by the crossings of a ray to growing x: rounding in double is
    // far below that distance.
    bool inside_away_from_boundary(double px, double py) const
    {
        bool inside = false;
        const std::size_t n = polygon.size();
        for (std::size_t i = 0; i < n; ++i) {
            const double ax = polygon[i].x(), ay = polygon[i].y();
            const double bx = polygon[(i + 1) % n].x(), by = polygon[(i + 1) % n].y();
            if ((ay > py) != (by > py) && px < ax + (py - ay) / (by - ay) * (bx - ax))
                inside = !inside;
        }
        return inside;
    }

    bool within(double px, double py, const QPoint* exact_point) const
    {
        return near_boundary(px, py, exact_point) || inside_away_from_boundary(px, py);
    }

    // The fractions along the piece's edge from u to w where it meets the
    // polygon's boundary; between two of them the edge lies on one side of
    // the boundary, which its middle tells.
    bool edge_within(const Point& u, const Point& w) const
    {
        std::vector<double> cuts = {0.0, 1.0};
        const std::size_t n = polygon.size();
        const double ux = u.x(), uy = u.y();
        const double ex = double(w.x()) - ux, ey = double(w.y()) - uy;
        const double length2 = ex * ex + ey * ey;
        if (!(length2 > 0))
            return true;
        for (std::size_t i = 0; i < n; ++i) {
            const Point& a = polygon[i];
            const Point& b = polygon[(i + 1) % n];
            if (!segments_meet(u, w, a, b))
                continue;
            const int oa = orientation(u, w, a), ob = orientation(u, w, b);
            const auto fraction = [&](const Point& p) {
                return ((double(p.x()) - ux) * ex + (double(p.y()) - uy) * ey) / length2;
            };
            if (oa == 0)
                cuts.push_back(fraction(a));
            if (ob == 0)
                cuts.push_back(fraction(b));
            if (oa * ob < 0) {
                // Where the lines cross, from the turns of a and b.
                const double sa = (double(a.x()) - ux) * ey - (double(a.y()) - uy) * ex;
                const double sb = (double(b.x()) - ux) * ey - (double(b.y()) - uy) * ex;
                const double s = sa / (sa - sb);
                const double cx = a.x() + s * (double(b.x()) - a.x()), cy = a.y() + s * (double(b.y()) - a.y());
                cuts.push_back(((cx - ux) * ex + (cy - uy) * ey) / length2);
            }
        }
        for (double& c : cuts)
            c = std::max(0.0, std::min(1.0, c));
        std::sort(cuts.begin(), cuts.end());
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            if (cuts[k + 1] == cuts[k])
                continue;
            const double m = (cuts[k] + cuts[k + 1]) / 2;
            if (!within(ux + m * ex, uy + m * ey, nullptr))
                return false;
        }
        return true;
    }
};

CutJudge::CutJudge(const std::vector<Point>& polygon, const Segment& cut)
    : exact_(std::make_unique<const Exact>(polygon, cut))
{}

CutJudge::~CutJudge() = default;

bool CutJudge::simple() const
{
    return exact_->simple;
}

bool CutJudge::spans() const
{
    return exact_->spans;
}

bool CutJudge::meets_itself_on_line() const
{
    return exact_->meets_itself_on_line();
}

bool CutJudge::end_at_boundary() const
{
    const Exact& e = *exact_;
    for (const Point& end : {e.cut.start(), e.cut.end()}) {
        const QPoint exact = rational(end);
        if (e.near_boundary(end.x(), end.y(), &exact))
            return true;
    }
    return false;
}

bool CutJudge::edge_on_line() const
{
    const std::vector<Q>& height = exact_->height;
    for (std::size_t i = 0; i < height.size(); ++i) {
        if (sgn(height[i]) == 0 && sgn(height[(i + 1) % height.size()]) == 0)
            return true;
    }
    return false;
}

bool CutJudge::plausible(const std::vector<Polygone>& pieces) const
{
    const Exact& e = *exact_;
    float left = e.polygon[0].x(), right = left, top = e.polygon[0].y(), bottom = top;
    for (const Point& p : e.polygon) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    Q covered = 0;
    for (const Polygone& piece : pieces) {
        for (const Point& p : piece.vertices()) {
            if (!(p.x() >= left - e.tolerance && p.x() <= right + e.tolerance && p.y() >= top - e.tolerance &&
                  p.y() <= bottom + e.tolerance))
                return false;
        }
        covered += abs(Q(twice_area(rational(piece.vertices())) / 2));
    }
    return covered <= e.positive_area + e.negative_area + e.slack;
}

double CutJudge::side_area(int side) const
{
    return to_double(side > 0 ? exact_->positive_area : exact_->negative_area);
}

int CutJudge::kept_parts(int side) const
{
    if (!exact_->simple || !exact_->spans || !exact_->parts_found)
        return 0;
    const Q kept = MIN_PIECE_AREA + exact_->slack;
    int fewest = std::numeric_limits<int>::max();
    for (const std::vector<Q>& parts : exact_->parts[side > 0 ? 0 : 1]) {
        int count = 0;
        for (const Q& area : parts)
            count += area >= kept ? 1 : 0;
        fewest = std::min(fewest, count);
    }
    return fewest;
}

double CutJudge::tolerance() const
{
    return exact_->tolerance;
}

double CutJudge::area_slack() const
{
    return exact_->slack;
}

CutVerdict CutJudge::judge(const std::vector<Polygone>& pieces) const
{
    const Exact& e = *exact_;
    CutVerdict verdict;
    verdict.positive_area = to_double(e.positive_area);
    verdict.negative_area = to_double(e.negative_area);
    const auto fault = [&](std::size_t k, const std::string& what) {
        std::ostringstream out;
        out << "piece " << k << ": " << what;
        verdict.faults.push_back(out.str());
    };
    const Q reach2 = Q(e.tolerance * e.tolerance) * e.scale;
    const int turn = sgn(twice_area(e.vertices));
    Q covered[2] = {0, 0};
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::vector<Point>& points = pieces[k].vertices();
        if (!std::all_of(points.begin(), points.end(),
                         [](const Point& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); })) {
            fault(k, "has a vertex that is not a finite number");
            continue;
        }
        const std::vector<QPoint> ring = rational(points);
        std::vector<Q> heights;
        std::size_t farthest = 0;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            heights.push_back(e.height_of(ring[i]));
            if (abs(heights[i]) > abs(heights[farthest]))
                farthest = i;
        }
        const int side = sgn(heights[farthest]) >= 0 ? 1 : -1;
        for (std::size_t i = 0; i < ring.size() && e.spans && e.simple; ++i) {
            const Q h = side * heights[i];
            if (sgn(h) < 0 && h * h > reach2)
                fault(k, text(points[i]) + " lies on the other side of the line, " +
                             std::to_string(to_double(abs(h)) / std::sqrt(to_double(e.scale))) + " beyond it");
        }
        const Q signed_twice = twice_area(ring);
        covered[side > 0 ? 0 : 1] += abs(signed_twice) / 2;
        if (!e.simple)
            continue;
        if (sgn(signed_twice) != turn)
            fault(k, "turns against the polygon");
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point& p = points[i];
            const Point& q = points[(i + 1) % points.size()];
            if (!e.within(p.x(), p.y(), &ring[i]))
                fault(k, text(p) + " lies outside the polygon");
            else if (!e.edge_within(p, q))
                fault(k, "its edge " + text(p) + " to " + text(q) + " leaves the polygon");
        }
    }
    verdict.positive_pieces = to_double(covered[0]);
    verdict.negative_pieces = to_double(covered[1]);
    verdict.spans = e.spans;
    if (!e.simple)
        return verdict;
    if (!e.spans) {
        // The pieces lie inside the polygon and turn as it does; they
        // cannot cover more than it.
        const Q whole = abs(Q(twice_area(e.vertices) / 2));
        if (covered[0] + covered[1] > whole + e.slack) {
            std::ostringstream out;
            out << "the pieces cover " << to_double(Q(covered[0] + covered[1])) << " of the polygon's "
                << to_double(whole);
            verdict.faults.push_back(out.str());
        }
        return verdict;
    }
    if (!e.parts_found) {
        verdict.faults.push_back("the exact parts of the sides could not be traced");
        return verdict;
    }
    // No pieces leave the polygon whole, as one piece would: sound where no
    // sound cut would make two, even counting parts that may be dropped.
    // A part counts where its area, give or take its own slack (that of
    // the whole polygon would count a part of no area, where the line only
    // touches a vertex), could reach the smallest piece's.
    if (pieces.empty()) {
        int possible = 0;
        for (int s = 0; s < 2; ++s) {
            int most = 0;
            for (int way = 0; way < 2; ++way) {
                const std::vector<Q>& parts = e.parts[s][way];
                int count = 0;
                for (std::size_t k = 0; k < parts.size(); ++k)
                    count += parts[k] >= MIN_PIECE_AREA - e.part_slack(e.part_perimeters[s][way][k]) ? 1 : 0;
                most = std::max(most, count);
            }
            possible += most;
        }
        if (possible <= 1)
            return verdict;
    }
    for (int s = 0; s < 2; ++s) {
        const Q& exact_area = s == 0 ? e.positive_area : e.negative_area;
        // Parts below the smallest piece's area, with the slack, may have
        // been dropped; whichever way points on the line are counted.
        Q droppable = 0;
        for (const std::vector<Q>& parts : e.parts[s]) {
            Q small = 0;
            for (const Q& area : parts)
                small += area < MIN_PIECE_AREA + e.slack ? area : Q(0);
            droppable = std::max(droppable, small);
        }
        const char* name = s == 0 ? "positive" : "negative";
        std::ostringstream out;
        out << "the " << name << " side's pieces cover " << to_double(covered[s]) << " of its exact "
            << to_double(exact_area);
        if (covered[s] > exact_area + e.slack || covered[s] < exact_area - e.slack - droppable)
            verdict.faults.push_back(out.str());
    }
    return verdict;
}
