// The cut through its indexes gives exactly what the straightforward way
// gives: the same pieces with the same vertices in the same order, or the
// same exception, on polygons of every kind, awkward ones included.

#include "geometry/diagnostics.h"
#include "geometry/direct_cut.h"
#include "geometry/polygone.h"

#include "support/geometry_printing.h"
#include "support/random_shapes.h"

#include <gtest/gtest.h>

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

TEST(PolygoneCutDifferential, LargePolygons)
{
    MixedShapes shapes(77);
    for (int i = 0; i < 150 && !testing::Test::HasFatalFailure(); ++i) {
        const std::vector<Point> v = shapes.polygon(1200);
        compare(v, shapes.line(v));
    }
}

} // namespace
