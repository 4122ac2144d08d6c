// The cut through its indexes gives exactly what the straightforward way
// gives: the same pieces with the same vertices in the same order, or the
// same exception, on polygons of every kind, awkward ones included.

#include "geometry/diagnostics.h"
#include "geometry/direct_cut.h"
#include "geometry/polygone.h"

#include "support/geometry_printing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const double PI = std::acos(-1.0);

class Shapes {
public:
    explicit Shapes(unsigned seed) : random_(seed) {}

    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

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

    /// A polygon of one of several kinds: star-shaped, a comb, points at
    /// random (crossing itself), one with repeated and collinear vertices,
    /// or a tiny one near the origin where the tolerance counts.
    std::vector<Point> polygon(int largest)
    {
        const bool whole = integer(0, 1) == 1;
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
                v.insert(v.end(), {{float(left + width), 250}, {float(left + width / 2), 250},
                                   {float(left + width / 2), float(top)}, {float(left), float(top)}});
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
            if (integer(0, 1) == 1)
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

private:
    std::mt19937 random_;
};

/// Polygons of many vertices on the board, away from its top and left
/// edges, where the cut runs on outline positions: regular polygons, combs
/// whose teeth bend over many vertices, polygons pinched at a vertex that
/// comes twice, bow ties whose two crossing edges meet on a line, and
/// zigzags with vertices on whole rows; each cut by lines through vertices,
/// along edges, along rows and columns of vertices, and at random.
class BoardShapes {
public:
    explicit BoardShapes(unsigned seed) : random_(seed) {}

    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

    std::vector<Point> polygon(int largest)
    {
        const bool whole = integer(0, 1) == 1;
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
            if (integer(0, 1) == 1)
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
                if (integer(0, 1) == 1) {
                    a = Point(-60, p.y());
                    b = Point(660, p.y());
                } else {
                    a = Point(p.x(), -60);
                    b = Point(p.x(), 460);
                }
                if (integer(0, 1) == 1)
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

private:
    std::mt19937 random_;
};

/// What a cut gives: its pieces, or the exception that left it, with the
/// diagnostics it wrote.
template <typename Cut>
std::string outcome_of(Cut cut)
{
    std::ostringstream out;
    std::ostringstream errors;
    const ScopedDiagnostics written(errors);
    try {
        for (const Polygone& piece : cut()) {
            out << '[';
            for (const Point& p : piece.vertices())
                out << std::hexfloat << p.x() << ' ' << p.y() << ' ';
            out << ']';
        }
    } catch (const Polygone::Bad_Polygone&) {
        out << "Bad_Polygone";
    } catch (const Segment::Segment_Null&) {
        out << "Segment_Null";
    }
    return out.str() + " | " + errors.str();
}

void compare(const std::vector<Point>& vertices, const Segment& cut)
{
    const Polygone polygon(vertices);
    const std::string fast = outcome_of([&] { return polygon.cut(cut); });
    const std::string direct = outcome_of([&] { return cut_directly(polygon, cut); });
    if (fast != direct) {
        std::ostringstream shape;
        shape.precision(9);
        for (const Point& p : vertices)
            shape << p.x() << ' ' << p.y() << ' ';
        FAIL() << "polygon " << shape.str() << "cut " << cut.start().x() << ' ' << cut.start().y() << " -> "
               << cut.end().x() << ' ' << cut.end().y() << "\nfast:   " << fast << "\ndirect: " << direct;
    }
}

TEST(PolygoneCutDifferential, SmallPolygons)
{
    Shapes shapes(4242);
    for (int i = 0; i < 20000 && !testing::Test::HasFatalFailure(); ++i) {
        const std::vector<Point> v = shapes.polygon(24);
        compare(v, shapes.line(v));
    }
}

TEST(PolygoneCutDifferential, BoardPolygons)
{
    BoardShapes shapes(2024);
    for (int i = 0; i < 20000 && !testing::Test::HasFatalFailure(); ++i) {
        const std::vector<Point> v = shapes.polygon(i % 10 == 0 ? 600 : 40);
        compare(v, shapes.line(v));
    }
}

TEST(PolygoneCutDifferential, LargePolygons)
{
    Shapes shapes(77);
    for (int i = 0; i < 150 && !testing::Test::HasFatalFailure(); ++i) {
        const std::vector<Point> v = shapes.polygon(1200);
        compare(v, shapes.line(v));
    }
}

} // namespace
