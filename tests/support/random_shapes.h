#pragma once

// Random polygons and cut lines for the cut's property and differential
// tests. Each generator draws from its own seeded std::mt19937, so that a
// seed gives the same shapes on every run and every machine with the same
// standard library.

#include "geometry/point.h"
#include "geometry/segment.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

const double PI = std::acos(-1.0);

/// The draws every generator makes.
class RandomDraws {
public:
    explicit RandomDraws(unsigned seed) : random_(seed) {}

    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool coin() { return integer(0, 1) == 1; }

    /// A point in the box, x drawn before y, rounded to whole numbers when
    /// whole is set.
    Point point(bool whole, double low_x, double high_x, double low_y, double high_y)
    {
        double x = uniform(low_x, high_x);
        double y = uniform(low_y, high_y);
        if (whole) {
            x = std::round(x);
            y = std::round(y);
        }
        return Point(float(x), float(y));
    }

private:
    std::mt19937 random_;
};

/// Simple polygons, star-shaped around a centre and convex on request, and
/// lines whose ends lie far out, for the properties every cut must have.
class StarShapes : public RandomDraws {
public:
    using RandomDraws::RandomDraws;

    // Vertices at increasing angles around a centre, so the polygon is
    // star-shaped around it and never crosses itself; with equal radii it is
    // convex. The angles are kept apart so that no polygon is a sliver whose
    // area is all rounding. Coordinates are whole numbers half of the time,
    // as in hand-made levels.
    std::vector<Point> star(bool convex)
    {
        for (;;) {
            const int n = integer(3, convex ? 12 : 16);
            const double cx = uniform(150, 450);
            const double cy = uniform(150, 250);
            const double radius = uniform(20, 150);
            const bool whole = coin();
            const double step = 2 * PI / n;
            const double start = uniform(0, 2 * PI);
            std::vector<double> angles;
            for (int i = 0; i < n; ++i)
                angles.push_back(start + step * (i + uniform(0.0, 0.6)));
            std::vector<Point> vertices;
            for (double angle : angles) {
                const double r = convex ? radius : radius * uniform(0.2, 1.0);
                double x = cx + r * std::cos(angle);
                double y = cy + r * std::sin(angle);
                if (whole) {
                    x = std::round(x);
                    y = std::round(y);
                }
                vertices.push_back(Point(static_cast<float>(x), static_cast<float>(y)));
            }
            if (convex ? is_strictly_convex(vertices) : is_star_around(vertices, cx, cy))
                return vertices;
        }
    }

    // A line between two whole window pixels as a player draws it, or one
    // through the polygon's neighbourhood or exactly through one of its
    // vertices, long enough for both ends to lie far out.
    Segment line_across(const std::vector<Point>& vertices)
    {
        const Point& vertex = vertices[integer(0, static_cast<int>(vertices.size()) - 1)];
        const int kind = integer(0, 2);
        if (kind == 0) {
            for (;;) {
                const Point a(static_cast<float>(integer(-100, 699)), static_cast<float>(integer(-100, 499)));
                const Point b(static_cast<float>(integer(-100, 699)), static_cast<float>(integer(-100, 499)));
                if (!a.equals(b))
                    return Segment(a, b);
            }
        }
        if (kind == 1) {
            // Whole-number direction and ends: exactly through the vertex.
            int dx = 0;
            int dy = 0;
            while (dx == 0 && dy == 0) {
                dx = integer(-20, 20);
                dy = integer(-20, 20);
            }
            const float k = static_cast<float>(1000 / std::max(std::abs(dx), std::abs(dy)));
            return Segment(Point(vertex.x() - k * dx, vertex.y() - k * dy),
                           Point(vertex.x() + k * dx, vertex.y() + k * dy));
        }
        const double x = vertex.x() + uniform(-100, 100);
        const double y = vertex.y() + uniform(-100, 100);
        const double angle = uniform(0, 2 * PI);
        const double length = 1000;
        return Segment(
            Point(static_cast<float>(x - length * std::cos(angle)), static_cast<float>(y - length * std::sin(angle))),
            Point(static_cast<float>(x + length * std::cos(angle)), static_cast<float>(y + length * std::sin(angle))));
    }

private:
    static double turn(const Point& a, const Point& b, const Point& c)
    {
        return (double(b.x()) - a.x()) * (double(c.y()) - b.y()) - (double(b.y()) - a.y()) * (double(c.x()) - b.x());
    }

    static bool is_strictly_convex(const std::vector<Point>& v)
    {
        const std::size_t n = v.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (turn(v[i], v[(i + 1) % n], v[(i + 2) % n]) <= 0)
                return false;
        }
        return true;
    }

    static bool is_star_around(const std::vector<Point>& v, double cx, double cy)
    {
        const Point centre(static_cast<float>(cx), static_cast<float>(cy));
        const std::size_t n = v.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (turn(centre, v[i], v[(i + 1) % n]) <= 0)
                return false;
        }
        return true;
    }
};

/// Polygons of every kind, awkward ones included, for comparing the cut with
/// the direct way.
class MixedShapes : public RandomDraws {
public:
    using RandomDraws::RandomDraws;

    /// A polygon of one of several kinds: star-shaped, a comb, points at
    /// random (crossing itself), one with repeated and collinear vertices,
    /// or a tiny one near the origin where the tolerance counts.
    std::vector<Point> polygon(int largest)
    {
        const bool whole = coin();
        switch (integer(0, 4)) {
        case 0: {
            const int n = integer(3, largest);
            std::vector<Point> v;
            const double step = 2 * PI / n;
            for (int i = 0; i < n; ++i) {
                const double angle = step * (i + uniform(0, 0.8));
                const double r = uniform(20, 180);
                double x = 300 + r * std::cos(angle), y = 200 + r * std::sin(angle);
                if (whole) {
                    x = std::round(x);
                    y = std::round(y);
                }
                v.push_back(Point(float(x), float(y)));
            }
            return v;
        }
        case 1: {
            const int teeth = integer(1, std::max(1, largest / 4));
            const double width = 500.0 / teeth;
            std::vector<Point> v = {{50, 350}, {550, 350}};
            for (int i = teeth - 1; i >= 0; --i) {
                const double left = 50 + i * width;
                const double top = whole ? std::round(uniform(40, 150)) : uniform(40, 150);
                v.insert(v.end(), {{float(left + width), 250},
                                   {float(left + width / 2), 250},
                                   {float(left + width / 2), float(top)},
                                   {float(left), float(top)}});
            }
            return v;
        }
        case 2: {
            std::vector<Point> v;
            for (int i = integer(3, std::min(largest, 12)); i > 0; --i)
                v.push_back(point(whole, 0, 600, 0, 400));
            return v;
        }
        case 3: {
            // A square with doubled vertices and points along its edges.
            std::vector<Point> v = {{100, 100}, {200, 100}, {300, 100}, {300, 100}, {300, 300}, {200, 300}, {100, 300}};
            if (coin())
                v.push_back(Point(100, 100));
            return v;
        }
        default: {
            std::vector<Point> v;
            for (int i = integer(3, 8); i > 0; --i)
                v.push_back(point(false, -1e-6, 1e-6, -1e-6, 1e-6));
            return v;
        }
        }
    }

    /// A line as a player draws it, through a vertex, or along an edge.
    Segment line(const std::vector<Point>& v)
    {
        for (;;) {
            Point a, b;
            switch (integer(0, 3)) {
            case 0:
                a = point(true, -100, 699, -100, 499);
                b = point(true, -100, 699, -100, 499);
                break;
            case 1: {
                const Point& p = v[std::size_t(integer(0, int(v.size()) - 1))];
                const float dx = float(integer(-20, 20)), dy = float(integer(-20, 20));
                a = Point(p.x() - 40 * dx, p.y() - 40 * dy);
                b = Point(p.x() + 40 * dx, p.y() + 40 * dy);
                break;
            }
            case 2: {
                const std::size_t i = std::size_t(integer(0, int(v.size()) - 1));
                const Point& p = v[i];
                const Point& q = v[(i + 1) % v.size()];
                a = Point(p.x() - 3 * (q.x() - p.x()), p.y() - 3 * (q.y() - p.y()));
                b = Point(q.x() + 3 * (q.x() - p.x()), q.y() + 3 * (q.y() - p.y()));
                break;
            }
            default: {
                const double angle = uniform(0, PI);
                const Point c = point(false, 0, 600, 0, 400);
                a = Point(float(c.x() - 900 * std::cos(angle)), float(c.y() - 900 * std::sin(angle)));
                b = Point(float(c.x() + 900 * std::cos(angle)), float(c.y() + 900 * std::sin(angle)));
                break;
            }
            }
            if (!a.equals(b))
                return Segment(a, b);
        }
    }
};

/// Polygons of many vertices on the board, away from its top and left
/// edges, where the cut runs on outline positions: regular polygons, combs
/// whose teeth bend over many vertices, polygons pinched at a vertex that
/// comes twice, bow ties whose two crossing edges meet on a line, and
/// zigzags with vertices on whole rows; each cut by lines through vertices,
/// along edges, along rows and columns of vertices, and at random.
class BoardShapes : public RandomDraws {
public:
    using RandomDraws::RandomDraws;

    std::vector<Point> polygon(int largest)
    {
        const bool whole = coin();
        const auto at = [whole](double x, double y) {
            return whole ? Point(float(std::round(x)), float(std::round(y))) : Point(float(x), float(y));
        };
        std::vector<Point> v;
        switch (integer(0, 4)) {
        case 0: {
            const int n = integer(3, largest);
            const double turn = uniform(0, 2 * PI);
            const double r = uniform(30, 180);
            for (int k = 0; k < n; ++k)
                v.push_back(at(300 + r * std::cos(turn + 2 * PI * k / n), 200 + r * std::sin(turn + 2 * PI * k / n)));
            break;
        }
        case 1: {
            const int teeth = integer(1, 8);
            const int per_top = integer(0, std::max(0, largest / teeth - 4));
            const double width = 500.0 / (2 * teeth - 1);
            v = {at(50, 380), at(550, 380)};
            for (int t = teeth - 1; t >= 0; --t) {
                const double left = 50 + 2 * t * width;
                const double right = 50 + (2 * t + 1) * width;
                v.push_back(at(right, 40));
                for (int k = 1; k <= per_top; ++k) {
                    const double f = double(k) / (per_top + 1);
                    v.push_back(at(right - f * (right - left), 40 - 10 * std::sin(PI * f)));
                }
                v.push_back(at(left, 40));
                if (t > 0) {
                    v.push_back(at(left, 250));
                    v.push_back(at(left - width, 250));
                }
            }
            break;
        }
        case 2:
            // Two triangles that share the vertex (300, 200).
            v = {at(300, 200), at(100, 100), at(100, 300), at(300, 200), at(500, 300), at(500, 100)};
            if (coin())
                v.insert(v.begin() + 2, at(60, 200));
            break;
        case 3:
            // A bow tie: its two long edges cross at (300, 200).
            v = {at(100, 100), at(500, 300), at(500, 100), at(100, 300)};
            break;
        default: {
            const int n = integer(2, std::max(2, largest / 2));
            const double step = 500.0 / n;
            for (int k = 0; k <= n; ++k)
                v.push_back(at(50 + k * step, k % 2 == 0 ? 100 : 200));
            for (int k = n; k >= 0; --k)
                v.push_back(at(50 + k * step, k % 2 == 0 ? 300 : 350));
            break;
        }
        }
        return v;
    }

    Segment line(const std::vector<Point>& v)
    {
        for (;;) {
            const Point& p = v[std::size_t(integer(0, int(v.size()) - 1))];
            const Point& q = v[std::size_t(integer(0, int(v.size()) - 1))];
            Point a, b;
            switch (integer(0, 4)) {
            case 0: {
                // Exactly through a vertex, on whole-number steps.
                const float dx = float(integer(-20, 20)), dy = float(integer(-20, 20));
                a = Point(p.x() - 40 * dx, p.y() - 40 * dy);
                b = Point(p.x() + 40 * dx, p.y() + 40 * dy);
                break;
            }
            case 1:
                // Through two vertices, along an edge when they follow.
                a = Point(p.x() - 3 * (q.x() - p.x()), p.y() - 3 * (q.y() - p.y()));
                b = Point(q.x() + 3 * (q.x() - p.x()), q.y() + 3 * (q.y() - p.y()));
                break;
            case 2:
                // Along a row or a column of vertices, either way.
                if (coin()) {
                    a = Point(-60, p.y());
                    b = Point(660, p.y());
                } else {
                    a = Point(p.x(), -60);
                    b = Point(p.x(), 460);
                }
                if (coin())
                    std::swap(a, b);
                break;
            default: {
                const double angle = uniform(0, 2 * PI);
                const double x = uniform(40, 560), y = uniform(30, 370);
                a = Point(float(x - 900 * std::cos(angle)), float(y - 900 * std::sin(angle)));
                b = Point(float(x + 900 * std::cos(angle)), float(y + 900 * std::sin(angle)));
                break;
            }
            }
            if (!a.equals(b))
                return Segment(a, b);
        }
    }
};

/// Cuts that only just touch, graze or follow a polygon, for the sweeps
/// held against the exact judge: lines through one vertex or two, along an
/// edge's own line, all but parallel to an edge, a few float steps beside a
/// vertex, on simple polygons and on lists that cross themselves, of every
/// size from near the origin, where the tolerance joins points, to beyond
/// the board.
class GrazingCuts : public RandomDraws {
public:
    using RandomDraws::RandomDraws;

    /// Star-shaped, convex or not, or points at random, which cross
    /// themselves; scaled to one of several sizes and moved about.
    std::vector<Point> polygon()
    {
        const int n = integer(3, 12);
        const bool random_points = integer(0, 3) == 0;
        const bool convex = coin();
        const double step = 2 * PI / n;
        const double start = uniform(0, 2 * PI);
        // Sizes from a hair to the largest board, and places about the origin
        // or well away from it.
        const double scales[] = {1.0 / 256, 1.0 / 16, 1, 4, 8};
        const double scale = scales[integer(0, 4)];
        const double cx = uniform(-1, 1) * 400 * scale * integer(0, 1) + 300 * scale;
        const double cy = uniform(-1, 1) * 400 * scale * integer(0, 1) + 200 * scale;
        const bool whole = scale >= 1 && coin();
        std::vector<Point> v;
        for (int i = 0; i < n; ++i) {
            double x, y;
            if (random_points) {
                x = cx + uniform(-150, 150) * scale;
                y = cy + uniform(-150, 150) * scale;
            } else {
                const double angle = start + step * (i + uniform(0.0, 0.7));
                const double r = (convex ? 120 : uniform(25, 150)) * scale;
                x = cx + r * std::cos(angle);
                y = cy + r * std::sin(angle);
            }
            if (whole) {
                x = std::round(x);
                y = std::round(y);
            }
            v.push_back(Point(float(x), float(y)));
        }
        return v;
    }

    /// A line of one of the grazing kinds, its ends far beyond the polygon.
    Segment line(const std::vector<Point>& v)
    {
        const std::size_t n = v.size();
        float extent = 0;
        for (const Point& p : v)
            extent = std::max({extent, std::fabs(p.x()), std::fabs(p.y())});
        for (;;) {
            const std::size_t i = std::size_t(integer(0, int(n) - 1));
            const std::size_t j = integer(0, 1) == 0 ? (i + 1) % n : std::size_t(integer(0, int(n) - 1));
            const Point& p = v[i];
            const Point& q = v[j];
            double ox = p.x(), oy = p.y();
            double dx, dy;
            kind_ = integer(0, 3);
            switch (kind_) {
            case 0: {
                // Through vertex p, at any angle.
                const double angle = uniform(0, PI);
                dx = std::cos(angle);
                dy = std::sin(angle);
                break;
            }
            case 1:
                // Through p and q: along an edge's own line when they follow.
                dx = double(q.x()) - p.x();
                dy = double(q.y()) - p.y();
                break;
            case 2: {
                // All but parallel to the edge from p to q, through a point
                // of it.
                const double f = uniform(0, 1);
                ox = p.x() + f * (double(q.x()) - p.x());
                oy = p.y() + f * (double(q.y()) - p.y());
                const double tilt = std::pow(10.0, -uniform(2, 8)) * (coin() ? 1 : -1);
                const double ex = double(q.x()) - p.x(), ey = double(q.y()) - p.y();
                dx = ex - tilt * ey;
                dy = ey + tilt * ex;
                break;
            }
            default: {
                // A few float steps beside vertex p.
                const double angle = uniform(0, PI);
                dx = std::cos(angle);
                dy = std::sin(angle);
                const double beside = integer(-8, 8) * std::max(1e-40, double(extent) * 0x1p-24);
                ox -= beside * dy;
                oy += beside * dx;
                break;
            }
            }
            const double length = std::hypot(dx, dy);
            if (!(length > 0))
                continue;
            // Ends at three times the polygon's extent, either way along.
            const double reach = 3 * std::max(double(extent), 1e-30) / length;
            const double sign = coin() ? 1 : -1;
            const Point a(float(ox - sign * reach * dx), float(oy - sign * reach * dy));
            const Point b(float(ox + sign * reach * dx), float(oy + sign * reach * dy));
            if (!a.equals(b))
                return Segment(a, b);
        }
    }

    /// The kind of the last line, for the traces of the sweeps.
    const char* kind() const
    {
        const char* names[] = {"through a vertex", "through two vertices", "all but parallel to an edge",
                               "a few steps beside a vertex"};
        return names[kind_];
    }

private:
    int kind_ = 0;
};
