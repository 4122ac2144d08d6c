/*
 * Checks how a Polygone is built from a vertex list and what it then answers about containment,
 * area and mean vertex. One square, also used reversed and doubled, serves most tests, so that the
 * effect of vertex order and winding shows apart from the shape. Areas are compared with
 * EXPECT_EQ, without a tolerance, so even a last-digit rounding change in them fails.
 */
#include "geometry/polygone.h"

#include "support/geometry_printing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const std::vector<Point> SQUARE = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

std::vector<Point> reversed(std::vector<Point> points)
{
    return std::vector<Point>(points.rbegin(), points.rend());
}

// For SQUARE the second round follows (0, 10) with (0, 0), so no two neighbouring vertices are
// equal and no edge is null. The angles seen from an inner point add up to two full turns instead
// of one.
std::vector<Point> twice(const std::vector<Point>& points)
{
    std::vector<Point> result = points;
    result.insert(result.end(), points.begin(), points.end());
    return result;
}

TEST(Polygone, RefusesFewerThanThreeVertices)
{
    EXPECT_THROW(Polygone(std::vector<Point>{}), Polygone::Bad_Polygone);
    EXPECT_THROW(Polygone({{0, 0}}), Polygone::Bad_Polygone);
    EXPECT_THROW(Polygone({{0, 0}, {10, 10}}), Polygone::Bad_Polygone);
    // Three vertices are the smallest list accepted, and they must come back in the order given.
    const Polygone triangle({{0, 0}, {4, 0}, {0, 3}});
    EXPECT_EQ(exact(triangle.vertices()), exact(std::vector<Point>{{0, 0}, {4, 0}, {0, 3}}));
}

TEST(Polygone, ContainsCountsTheBoundaryAsInside)
{
    struct Case {
        const char* label;
        std::vector<Point> vertices;
        Point p;
        bool expected;
    };
    // The edges (0, 0)-(10, 10) and (10, 0)-(0, 10) cross at (5, 5), leaving a left and a right
    // triangle. (8, 5) lies in the right one, (5, 8) between the two.
    const std::vector<Point> crossed = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    const Case cases[] = {
        {"centre", SQUARE, {5, 5}, true},
        {"near an edge", SQUARE, {5, 0.5f}, true},
        {"on an edge", SQUARE, {10, 5}, true},
        {"on a vertex", SQUARE, {0, 0}, true},
        {"outside", SQUARE, {15, 5}, false},
        {"just outside an edge", SQUARE, {10.5f, 5}, false},
        // The bottom edge is seen under an angle whose cross product is below
        // EPSILON, so it adds nothing to the sum.
        {"a hair above the bottom edge", SQUARE, {5, 1e-9f}, false},
        {"centre, reversed", reversed(SQUARE), {5, 5}, true},
        {"on an edge, reversed", reversed(SQUARE), {10, 5}, true},
        {"outside, reversed", reversed(SQUARE), {15, 5}, false},
        {"a hair above the bottom edge, reversed", reversed(SQUARE), {5, 1e-9f}, false},
        {"inside one lobe of a crossed list", crossed, {8, 5}, true},
        {"between the lobes of a crossed list", crossed, {5, 8}, false},
        {"the crossing point lies on edges", crossed, {5, 5}, true},
        {"wound around twice counts as outside", twice(SQUARE), {5, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Polygone(c.vertices).contains(c.p), c.expected);
    }
    // The default constructor is not held to the three-vertex minimum: an empty polygon answers
    // false instead of throwing.
    EXPECT_FALSE(Polygone().contains(Point(0, 0)));
}

// A comb of 1024 teeth, each 0.29 wide, standing on a base.
std::vector<Point> fine_comb()
{
    std::vector<Point> v = {{0, 400}, {600, 400}};
    const double width = 600.0 / 1024;
    for (int i = 1023; i >= 0; --i) {
        const float left = float(i * width);
        const float middle = float(i * width + width / 2);
        // Runs right to left, each tooth filling left to middle from y = 50 to 300. The next tooth
        // starts at this one's left, computed by the same expression, so the edges join without a
        // sliver.
        v.insert(v.end(), {{float((i + 1) * width), 300}, {middle, 300}, {middle, 50}, {left, 50}});
    }
    return v;
}

TEST(Polygone, ContainsAmongManySmallEdges)
{
    // Far edges seen nearly end-on once made the angle sum NaN.
    const Polygone comb(fine_comb());
    // Tooth 0 spans x = 0 to 0.29296875, so this x is its middle. The gap beside it ends at
    // 0.5859375, with its middle at 0.439453125.
    EXPECT_TRUE(comb.contains(Point(0.146484375f, 175.3f)));
    EXPECT_TRUE(comb.contains(Point(300, 350)));
    EXPECT_FALSE(comb.contains(Point(0.439453125f, 175.3f)));
    EXPECT_FALSE(comb.contains(Point(300, 450)));
}

TEST(Polygone, AreaIsPositiveWhicheverWayTheVerticesRun)
{
    EXPECT_EQ(Polygone(SQUARE).area(), 100.0);
    EXPECT_EQ(Polygone(reversed(SQUARE)).area(), 100.0);
    EXPECT_EQ(Polygone({{0, 0}, {4, 0}, {0, 3}}).area(), 6.0);
    EXPECT_EQ(Polygone().area(), 0.0);
    // A side whose x differ by a denormal step counts as the vertical side
    // it nearly is, rather than making the area NaN.
    EXPECT_EQ(Polygone({{0, 0}, {10, 0}, {10, 10}, {1e-45f, 10}}).area(), 100.0);
}

TEST(Polygone, RepeatedConsecutiveVerticesMakeNullEdges)
{
    std::vector<Point> closed = SQUARE;
    closed.push_back(SQUARE.front());
    const Polygone polygon(closed);
    // Construction accepts the list; the exception comes from the closing edge, which runs from
    // (0, 0) to (0, 0).
    EXPECT_THROW(polygon.contains(Point(5, 5)), Segment::Segment_Null);
    EXPECT_THROW(polygon.area(), Segment::Segment_Null);
}

TEST(Polygone, MeanPointIsTheMeanOfTheVertices)
{
    EXPECT_EQ(exact(Polygone(SQUARE).mean_point()), Coordinates(5, 5));
    // Not the centroid: the extra vertex pulls the mean towards it.
    EXPECT_EQ(exact(Polygone({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}).mean_point()), Coordinates(4, 5));
}

} // namespace
