/*
 * Pins down the geometry of a Segment: which ends it accepts, its line equation, the side a point
 * falls on, containment, crossings, scaling and integral. Most tests walk a table of labelled
 * rows, and SCOPED_TRACE puts the label into the failure message. Many rows sit at the limits of
 * float, where a segment that is not exactly vertical has a slope too large to represent. Results
 * are mostly compared for equality rather than nearness, so reordering the arithmetic may break a
 * row.
 */
#include "geometry/segment.h"

#include "support/geometry_printing.h"

#include <gtest/gtest.h>

namespace {

/// A row of a table of what an operation says of a segment and a point.
template <typename Expected>
struct PointCase {
    // Printed through SCOPED_TRACE when the row fails, so it should tell the row apart from its
    // neighbours.
    const char* label;
    Segment segment;
    Point p;
    Expected expected;
};

TEST(Segment, RefusesTolerantlyEqualEnds)
{
    // Ends that differ by 1e-7 already count as one point, so the constructor throws just as it
    // does for identical ends.
    EXPECT_THROW(Segment(Point(0, 0), Point(1e-7f, 0)), Segment::Segment_Null);
    EXPECT_THROW(Segment(Point(300, 200), Point(300, 200)), Segment::Segment_Null);
    const Segment s(Point(0, 0), Point(1, 0));
    EXPECT_EQ(exact(s.start()), Coordinates(0, 0));
    EXPECT_EQ(exact(s.end()), Coordinates(1, 0));
}

TEST(Segment, SlopeAndIntercept)
{
    struct Case {
        const char* label;
        Segment segment;
        // Both are compared without tolerance. For the offset row, (7 - 3) / (3 - 1) gives the
        // slope 2, and 3 - 2 * 1 the intercept 1; swapping the ends must not change either.
        double slope;
        double intercept;
    };
    const Case cases[] = {
        {"through the origin", {{0, 0}, {2, 4}}, 2, 0},
        {"offset", {{1, 3}, {3, 7}}, 2, 1},
        {"drawn the other way", {{3, 7}, {1, 3}}, 2, 1},
        {"horizontal", {{-10, 50}, {110, 50}}, 0, 50},
        // The slope is a float quotient widened afterwards.
        {"a third", {{0, 0}, {3, 1}}, static_cast<double>(1.0f / 3.0f), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(c.segment.is_vertical());
        EXPECT_EQ(c.segment.slope(), c.slope);
        EXPECT_EQ(c.segment.intercept(), c.intercept);
    }

    const Segment vertical(Point(0, 0), Point(0, 5));
    EXPECT_TRUE(vertical.is_vertical());
    // A vertical line has no slope or intercept, so callers must ask is_vertical() first or be
    // ready for the exception.
    EXPECT_THROW(vertical.slope(), Segment::Segment_Vertical);
    EXPECT_THROW(vertical.intercept(), Segment::Segment_Vertical);
    // Vertical means exactly the same x; a tiny lean has a (huge) slope.
    EXPECT_FALSE(Segment(Point(0, 0), Point(1e-7f, 5)).is_vertical());
}

TEST(Segment, Side)
{
    // The rows take y as growing downwards, so (5, -5) is above. For a line that is not vertical
    // the sign depends on the drawing direction: (5, 5) gives -1 against a rightward line and 1
    // against a leftward one. For a vertical line it does not: left is -1 and right is 1 both
    // ways. The whole line counts, so a point beyond the end still gives 0.
    const PointCase<int> cases[] = {
        {"below a rightward line", {{0, 0}, {10, 0}}, {5, 5}, -1},
        {"above a rightward line", {{0, 0}, {10, 0}}, {5, -5}, 1},
        {"on the line beyond the end", {{0, 0}, {10, 0}}, {20, 0}, 0},
        {"a leftward line swaps the sides", {{10, 0}, {0, 0}}, {5, 5}, 1},
        {"left of a vertical line", {{0, 0}, {0, 10}}, {-1, 5}, -1},
        {"right of a vertical line", {{0, 0}, {0, 10}}, {1, 5}, 1},
        {"on a vertical line", {{0, 0}, {0, 10}}, {0, 50}, 0},
        {"left of a vertical line drawn upwards", {{0, 10}, {0, 0}}, {-1, 5}, -1},
        {"right of a vertical line drawn upwards", {{0, 10}, {0, 0}}, {1, 5}, 1},
        {"exactly on a slanted line", {{0, 0}, {10, 10}}, {3, 3}, 0},
    };
    for (const PointCase<int>& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.segment.side(c.p), c.expected);
    }
}

TEST(Segment, ContainsIsExact)
{
    // Unlike side(), this stops at the ends, both of which belong to the segment. There is no
    // tolerance either: a point 1e-7 off the line is outside, although the constructor takes ends
    // that close for one point.
    const PointCase<bool> cases[] = {
        {"middle", {{0, 0}, {10, 0}}, {5, 0}, true},
        {"start", {{0, 0}, {10, 0}}, {0, 0}, true},
        {"end", {{0, 0}, {10, 0}}, {10, 0}, true},
        {"on the line beyond the end", {{0, 0}, {10, 0}}, {11, 0}, false},
        {"on the line before the start", {{0, 0}, {10, 0}}, {-1, 0}, false},
        {"a hair off the line", {{0, 0}, {10, 0}}, {5, 1e-7f}, false},
        {"on a diagonal", {{0, 0}, {10, 10}}, {4, 4}, true},
        {"on a vertical segment", {{3, 0}, {3, 9}}, {3, 9}, true},
        {"beside a vertical segment", {{3, 0}, {3, 9}}, {3, 10}, false},
    };
    for (const PointCase<bool>& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.segment.contains(c.p), c.expected);
    }
}

TEST(Segment, SameLine)
{
    struct Case {
        const char* label;
        Segment a;
        Segment b;
        bool expected;
    };
    // Slope and intercept settle the ordinary rows: the parallel diagonals share the slope 1 but
    // have intercepts 0 and 1. Verticals have neither, so they are told apart by x, and a vertical
    // paired with a slanted segment is tried in both orders because slope() would throw on
    // whichever one is vertical.
    const Case cases[] = {
        {"two pieces of a diagonal", {{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}, true},
        {"one drawn backwards", {{0, 0}, {1, 1}}, {{3, 3}, {2, 2}}, true},
        {"two pieces of a vertical", {{1, 0}, {1, 5}}, {{1, 7}, {1, 9}}, true},
        {"two parallel verticals", {{1, 0}, {1, 5}}, {{2, 0}, {2, 5}}, false},
        {"two parallel diagonals", {{0, 0}, {1, 1}}, {{0, 1}, {1, 2}}, false},
        {"vertical and slanted", {{1, 0}, {1, 5}}, {{1, 0}, {2, 5}}, false},
        {"slanted and vertical", {{1, 0}, {2, 5}}, {{1, 0}, {1, 5}}, false},
        // Both slopes overflow to infinity and both intercepts to minus
        // infinity: equal, though the lines are not one.
        {"two leaning by denormal steps", {{1e-44f, 0}, {2e-44f, 10}}, {{1e-44f, 20}, {2e-44f, 30}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.a.same_line(c.b), c.expected);
    }
}

TEST(Segment, Intersection)
{
    // The two segments play different roles. The cut needs its ends strictly on opposite sides of
    // the edge's line, so merely touching that line is no crossing, whereas an edge whose end lies
    // on the cut's line does cross.
    enum Outcome { CROSSING, NOT_CROSSING };
    struct Case {
        const char* label;
        Segment edge;
        Segment cut;
        Outcome outcome;
        // Rows marked NOT_CROSSING leave this as {}, and the loop never reads it for them.
        Point expected;
    };
    // As a worked row, the cut from (-100, 250) to (700, -100) has the slope -350 / 800 = -0.4375.
    // At an x of practically 0 it has dropped by 43.75, which gives the expected y of 206.25.
    const Case cases[] = {
        {"two diagonals", {{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, CROSSING, {5, 5}},
        {"a vertical edge", {{5, 0}, {5, 10}}, {{0, 0}, {10, 10}}, CROSSING, {5, 5}},
        {"a vertical cut", {{0, 0}, {10, 10}}, {{5, -1}, {5, 11}}, CROSSING, {5, 5}},
        // Its slope overflows to infinity: the crossing of a vertical edge.
        {"an edge leaning by a denormal step", {{0, 0}, {1e-44f, 10}}, {{-5, 4}, {5, 4}}, CROSSING, {0, 4}},
        {"an edge and a cut leaning by denormal steps",
         {{1e-44f, 0}, {3e-44f, 10}},
         {{2e-44f, -5}, {2e-44f, 15}},
         CROSSING,
         {2e-44f, 5}},
        // A slope of -3e36 overflows the products of Cramer's rule.
        {"an edge all but vertical near the origin",
         {{9.62964915e-35f, 0}, {1.27708737e-40f, 305}},
         {{-100, 250}, {700, -100}},
         CROSSING,
         {9.62964915e-35f, 206.25f}},
        {"the cut only touches the edge's line", {{0, 0}, {10, 0}}, {{5, 0}, {5, 5}}, NOT_CROSSING, {}},
        {"the edge's end on the cut's line", {{0, 0}, {10, 0}}, {{0, -5}, {0, 5}}, CROSSING, {0, 0}},
        // The float side test rounds its end onto the cut's line, but it
        // lies 0.009 / 2000 beside it, on the side of the other end.
        {"an end a hair beside the cut's line",
         {{358.63739f, 345.163666f}, {349.729645f, 349.135193f}},
         {{1349.72961f, 499.135193f}, {-650.270386f, 199.135193f}},
         NOT_CROSSING,
         {}},
        // Solving the two line equations would give x = 349.729614.
        {"an end exactly on the cut's line is the crossing itself",
         {{358.63739f, 345.163666f}, {349.729645f, 349.135193f}},
         {{1349.729645f, 499.135193f}, {-650.270355f, 199.135193f}},
         CROSSING,
         {349.729645f, 349.135193f}},
        {"the cut passes beyond the edge", {{0, 0}, {10, 0}}, {{20, -5}, {20, 5}}, NOT_CROSSING, {}},
        {"the cut stays on one side", {{0, 0}, {10, 0}}, {{5, 1}, {5, 5}}, NOT_CROSSING, {}},
        {"parallel", {{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}, NOT_CROSSING, {}},
        {"along one line", {{0, 0}, {10, 0}}, {{-5, 0}, {15, 0}}, NOT_CROSSING, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.outcome == NOT_CROSSING) {
            EXPECT_THROW(c.edge.intersection(c.cut), Segment::Not_Crossing);
            // Without this the call below would throw Not_Crossing again, outside any
            // EXPECT_THROW, and end the whole test.
            continue;
        }
        EXPECT_EQ(exact(c.edge.intersection(c.cut)), exact(c.expected));
    }
}

TEST(Segment, ScaledAbout)
{
    const Segment s(Point(0, 0), Point(10, 20));
    const Segment half = s.scaled_about(Point(0, 0), 0.5);
    EXPECT_EQ(exact(half.start()), Coordinates(0, 0));
    EXPECT_EQ(exact(half.end()), Coordinates(5, 10));
    // Each end moves to centre + factor * (end - centre): (0, 0) becomes 10 + 2 * (0 - 10) = -10
    // on both axes, and (10, 20) becomes (10, 30).
    const Segment doubled = s.scaled_about(Point(10, 10), 2);
    EXPECT_EQ(exact(doubled.start()), Coordinates(-10, -10));
    EXPECT_EQ(exact(doubled.end()), Coordinates(10, 30));
    // A factor of 0 brings both ends to (3, 3), and a segment without length is refused here as in
    // the constructor.
    EXPECT_THROW(s.scaled_about(Point(3, 3), 0), Segment::Segment_Null);
}

TEST(Segment, Integral)
{
    struct Case {
        const char* label;
        Segment segment;
        double expected;
    };
    // The value is the signed area between the segment and the x axis, mean y times the change in
    // x: (0 + 10) / 2 * 10 = 50 for the rising row. Running leftward turns the sign. The denormal
    // row must give exactly 0, as a vertical does, even though a double could hold the tiny
    // product.
    const Case cases[] = {
        {"flat, rightward", {{0, 10}, {10, 10}}, 100},
        {"flat, leftward", {{10, 10}, {0, 10}}, -100},
        {"rising from the origin", {{0, 0}, {10, 10}}, 50},
        {"vertical", {{3, 0}, {3, 9}}, 0},
        // Its slope overflows to infinity, and once made the integral NaN.
        {"leaning by a denormal step", {{2.1019477e-44f, 317}, {0, 172}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.segment.integral(), c.expected);
    }
}

} // namespace
