// The cut through its indexes gives exactly what the straightforward way
// gives: the same pieces with the same vertices in the same order, or the
// same exception, on polygons of every kind, awkward ones included.

#include "geometry/diagnostics.h"
#include "geometry/internal/direct_cut.h"
#include "geometry/polygone.h"

#include "judge/cut_check.h"
#include "judge/cut_judge.h"
#include "support/geometry_printing.h"
#include "support/random_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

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
    MixedShapes shapes(4242);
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

// The board's polygons that are simple, in exact arithmetic, cut through
// vertices, along edges and at random, held against the exact judge: every
// cut sound, or failing only where the literal rules fail too, as a cut
// exactly through a reflex vertex does.
TEST(PolygoneCutDifferential, BoardPolygonsAreSoundByTheExactJudge)
{
    BoardShapes shapes(2026);
    for (int i = 0; i < 4000; ++i) {
        const std::vector<Point> v = shapes.polygon(40);
        const Segment line = shapes.line(v);
        const Polygone polygon(v);
        if (!CutJudge(v, line).simple() || polygon.contains(line.start()) || polygon.contains(line.end()))
            continue;
        const std::string fault = cut_fault(v, line, game_cut(v, line));
        EXPECT_EQ(fault, "") << "case " << i << ": " << hex_case(v, line);
    }
}

TEST(PolygoneCutDifferential, LargePolygons)
{
    MixedShapes shapes(77);
    for (int i = 0; i < 150 && !testing::Test::HasFatalFailure(); ++i) {
        const std::vector<Point> v = shapes.polygon(1200);
        compare(v, shapes.line(v));
    }
}

// Where the board's polygons are moved so that a vertex lies within 8 units
// of its top or left edge, or both, or on it, the cut's points near there
// may be tolerantly equal without being the same float. Some polygons get
// a vertex again, a float step or two from where it was, or at -0.
constexpr float NEAR_EDGE_LEFTS[] = {0.0f, 1e-30f, 0.001f, 1.0f, 3.9999998f, 4.0f, 7.9999995f, 8.0f};

void move_near_an_edge(RandomDraws& draws, std::vector<Point>& v, Segment& line)
{
    float left = v[0].x(), top = v[0].y();
    for (const Point& p : v) {
        left = std::min(left, p.x());
        top = std::min(top, p.y());
    }
    const int way = draws.integer(0, 2);
    const float to_x = NEAR_EDGE_LEFTS[draws.integer(0, int(std::size(NEAR_EDGE_LEFTS)) - 1)];
    const float to_y = NEAR_EDGE_LEFTS[draws.integer(0, int(std::size(NEAR_EDGE_LEFTS)) - 1)];
    const float dx = way != 1 ? to_x - left : 0.0f;
    const float dy = way != 0 ? to_y - top : 0.0f;
    for (Point& p : v)
        p.translate(dx, dy);
    Point a = line.start(), b = line.end();
    a.translate(dx, dy);
    b.translate(dx, dy);
    line = Segment(a, b);
    if (draws.integer(0, 3) != 0)
        return;
    // A vertex again, near the one nearest the corner.
    std::size_t corner = 0;
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (v[i].x() + v[i].y() < v[corner].x() + v[corner].y())
            corner = i;
    }
    Point again = v[corner];
    switch (draws.integer(0, 2)) {
    case 0:
        again = Point(std::nextafter(again.x(), 1.0f), again.y());
        break;
    case 1:
        again = Point(again.x(), std::nextafter(std::nextafter(again.y(), 1.0f), 1.0f));
        break;
    default:
        again = Point(again.x() == 0.0f ? -0.0f : again.x(), again.y() == 0.0f ? -0.0f : again.y());
        break;
    }
    const std::size_t at = std::size_t(draws.integer(0, int(v.size())));
    v.insert(v.begin() + std::ptrdiff_t(at), again);
}

TEST(PolygoneCutDifferential, NearTheBoardsEdges)
{
    BoardShapes shapes(8);
    for (int i = 0; i < 20000 && !testing::Test::HasFatalFailure(); ++i) {
        std::vector<Point> v = shapes.polygon(i % 10 == 0 ? 600 : 40);
        Segment line = shapes.line(v);
        move_near_an_edge(shapes, v, line);
        compare(v, line);
    }
}

// Combs whose teeth are narrower than the containment's margins and than
// the reach within which crossings nearly coincide, down to a few float
// steps, across the board or near its edges, cut across their teeth,
// along or through them.
std::vector<Point> narrow_comb(RandomDraws& draws)
{
    const int teeth = draws.integer(2, 120);
    const double span = std::pow(10.0, draws.uniform(-4, 1.5));
    const double left = draws.coin() ? draws.uniform(0, 8) : draws.uniform(8, 500);
    const double width = span / (2 * teeth - 1);
    const float bottom = float(draws.uniform(250, 390));
    std::vector<Point> v = {{float(left), bottom}, {float(left + span), bottom}};
    for (int t = teeth - 1; t >= 0; --t) {
        const float l = float(left + 2 * t * width);
        const float r = float(left + (2 * t + 1) * width);
        v.push_back({r, 40});
        v.push_back({l, 40});
        if (t > 0) {
            v.push_back({l, 200});
            v.push_back({float(left + (2 * t - 1) * width), 200});
        }
    }
    return v;
}

TEST(PolygoneCutDifferential, NarrowTeeth)
{
    MixedShapes shapes(256);
    for (int i = 0; i < 3000 && !testing::Test::HasFatalFailure(); ++i) {
        const std::vector<Point> v = narrow_comb(shapes);
        Segment line = shapes.line(v);
        if (shapes.coin()) {
            const float y = float(shapes.uniform(60, 190));
            const float rise = float(shapes.uniform(-40, 40));
            line = Segment(Point(-60, y - rise), Point(660, y + rise));
        }
        compare(v, line);
    }
}

// Level::cut asks contains_an_end of every part, which must answer as the
// angle sum does for both ends, or throw as it does.
std::string ends_outcome(const Polygone& polygon, const Segment& line, bool fast)
{
    try {
        const bool inside =
            fast ? polygon.contains_an_end(line) : polygon.contains(line.start()) || polygon.contains(line.end());
        return inside ? "inside" : "outside";
    } catch (const Segment::Segment_Null&) {
        return "Segment_Null";
    }
}

TEST(PolygoneCutDifferential, EndsInsideAsTheAngleSumSays)
{
    MixedShapes mixed(31);
    BoardShapes board(32);
    for (int i = 0; i < 20000 && !testing::Test::HasFatalFailure(); ++i) {
        std::vector<Point> v;
        Segment line(Point(0, 0), Point(1, 1));
        switch (i % 4) {
        case 0:
            v = mixed.polygon(40);
            line = mixed.line(v);
            break;
        case 1:
            v = board.polygon(200);
            line = board.line(v);
            break;
        case 2:
            v = board.polygon(40);
            line = board.line(v);
            move_near_an_edge(board, v, line);
            break;
        default:
            v = narrow_comb(mixed);
            line = mixed.line(v);
            break;
        }
        // Ends anywhere on the board, in the polygon or out of it, on a
        // vertex or the middle of an edge, as well as the drawn line's.
        const int kind = mixed.integer(0, 3);
        if (kind > 0) {
            const Point& p = v[std::size_t(mixed.integer(0, int(v.size()) - 1))];
            const Point& q = v[std::size_t(mixed.integer(0, int(v.size()) - 1))];
            const Point middle((p.x() + q.x()) * 0.5f, (p.y() + q.y()) * 0.5f);
            const Point other = mixed.point(mixed.coin(), -100, 700, -100, 500);
            const Point end = kind == 1 ? p : kind == 2 ? middle : mixed.point(false, 0, 600, 0, 400);
            if (end.equals(other))
                continue;
            line = mixed.coin() ? Segment(end, other) : Segment(other, end);
        }
        const Polygone polygon(v);
        // Every other polygon is cut first, so that it knows whether its
        // vertices lie apart and the ends' pass leaves its edges alone.
        if (i % 8 >= 4) {
            try {
                (void)polygon.cut(Segment(Point(-60, 200), Point(660, 201)));
            } catch (const Polygone::Bad_Polygone&) {
            } catch (const Segment::Segment_Null&) {
            }
        }
        const std::string fast = ends_outcome(polygon, line, true);
        const std::string slow = ends_outcome(polygon, line, false);
        ASSERT_EQ(fast, slow) << "case " << i;
    }
}

} // namespace
