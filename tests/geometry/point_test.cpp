/*
 * Pins down how points compare, move and scale, and how vectors measure their cross product,
 * length and signed angle. The comparisons and most angles run from tables of cases, each row
 * traced by its label so that a failure names it. Arithmetic results go through exact() and are
 * compared without tolerance, so a change in rounding fails here too.
 */
#include "geometry/point.h"

#include "support/geometry_printing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

// Shared by the equality and ordering tests: expected is the result of p.equals(q) in the first,
// of p.less_than(q) in the second.
struct PairCase {
    const char* label;
    Point p;
    Point q;
    bool expected;
};

TEST(Point, EqualsIsTolerantOnlyNearTheOrigin)
{
    // Floats just above 1 lie about 1.2e-7 apart, those just above 4 about 4.8e-7: one step stays
    // within the tolerance at 1 and exceeds it at 4.
    const PairCase cases[] = {
        {"within epsilon of the origin", {0, 0}, {1e-7f, 0}, true},
        {"exactly epsilon away, bound included", {0, 0}, {EPSILON, 0}, true},
        {"two epsilon away", {0, 0}, {2e-7f, 0}, false},
        {"tolerance in y", {3, 0}, {3, -1e-7f}, true},
        {"next float after 1", {1, 0}, {std::nextafter(1.0f, 2.0f), 0}, true},
        {"next float after 4 is another point", {4, 4}, {std::nextafter(4.0f, 5.0f), 4}, false},
        {"far from the origin any difference counts", {100, 100}, {100.00001f, 100}, false},
        {"same point far away", {600, 400}, {600, 400}, true},
        {"NaN equals nothing, not even itself", {NOT_A_NUMBER, 0}, {NOT_A_NUMBER, 0}, false},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.p.equals(c.q), c.expected);
        // Equality must not depend on which point is asked.
        EXPECT_EQ(c.q.equals(c.p), c.expected);
    }
}

TEST(Point, LessThanOrdersByXThenByTolerantY)
{
    // Only p against q is asked, so a pair's reverse needs a row of its own.
    const PairCase cases[] = {
        {"x tolerantly equal, y decides", {0, 5}, {1e-7f, 6}, true},
        {"the same pair the other way", {1e-7f, 6}, {0, 5}, false},
        {"smaller x", {1, 9}, {2, 0}, true},
        {"greater x", {2, 0}, {1, 9}, false},
        {"same x, smaller y", {50, 10}, {50, 20}, true},
        {"equal points are unordered", {50, 10}, {50, 10}, false},
        {"y within epsilon is unordered", {0, 0}, {0, 1e-7f}, false},
        {"NaN is never less", {NOT_A_NUMBER, 0}, {1, 0}, false},
        {"nothing is less than NaN", {1, 0}, {NOT_A_NUMBER, 0}, false},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.p.less_than(c.q), c.expected);
    }
}

TEST(Point, ArithmeticInPlaceAndByValue)
{
    // Each step works on the point the last one left: (1, 2) becomes (4, -2), then (5, -1).
    Point p(1, 2);
    p.translate(3, -4);
    EXPECT_EQ(exact(p), Coordinates(4, -2));
    p.add(Point(1, 1));
    EXPECT_EQ(exact(p), Coordinates(5, -1));
    p.set(10, 20);
    EXPECT_EQ(exact(p), Coordinates(10, 20));
    EXPECT_EQ(exact(p.divided_by(4)), Coordinates(2.5f, 5));
    EXPECT_EQ(exact(Point()), Coordinates(0, 0));

    // factor * (coordinate - center) + center, rounded to float at each step.
    EXPECT_EQ(exact(Point(10, 20).scaled_about(Point(10, 10), 2)), Coordinates(10, 30));
    EXPECT_EQ(exact(Point(600, 400).scaled_about(Point(), 1.0f / 3.0f)), Coordinates(200, 133.33334f));
}

TEST(Vector, Measurements)
{
    EXPECT_EQ(Vector(1, 0).cross(Vector(0, 1)), 1.0f);
    EXPECT_EQ(Vector(0, 1).cross(Vector(1, 0)), -1.0f);
    EXPECT_EQ(Vector(3, 4).norm(), 5.0);

    // The vector runs from the first point to the second: (4 - 1, 5 - 1).
    const Vector v(Point(1, 1), Point(4, 5));
    EXPECT_EQ(v.x(), 3.0f);
    EXPECT_EQ(v.y(), 4.0f);
    EXPECT_EQ(v.times(2).x(), 6.0f);
    EXPECT_EQ(v.divided_by(2).y(), 2.0f);
}

TEST(Vector, SignedAngle)
{
    struct Case {
        const char* label;
        Vector from;
        Vector to;
        double expected;
    };
    const Case cases[] = {
        {"a quarter turn counter-clockwise", {1, 0}, {0, 1}, 1.5707963267948966},
        {"a quarter turn back", {0, 1}, {1, 0}, -1.5707963267948966},
        {"opposite vectors are reported as 0, not pi", {1, 0}, {-1, 0}, 0.0},
        {"the same direction", {1, 0}, {1, 0}, 0.0},
        {"lengths do not matter", {2, 0}, {0, -5}, -1.5707963267948966},
        {"nearly parallel, cross below epsilon", {1, 0}, {1, 1e-8f}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.from.signed_angle(c.to), c.expected);
    }
    // An eighth of a turn past a right angle, 135 degrees.
    EXPECT_NEAR(Vector(1, 0).signed_angle(Vector(-1, 1)), 0.75 * std::acos(-1.0), 1e-7);
}

TEST(Vector, SignedAngleOfVectorsAHairApartIsANumber)
{
    // Seen from far away, a short edge: the single-precision dot product
    // rounds above the product of the lengths.
    const Vector a(599.853516f, 124.699997f);
    const Vector b(599.560547f, 124.699997f);
    // Guards the premise: if the float dot product no longer exceeded the product of the norms,
    // the case would prove nothing. A cosine above 1 makes std::acos return NaN.
    ASSERT_GT(double(a.x() * b.x() + a.y() * b.y()), a.norm() * b.norm());
    const double angle = a.signed_angle(b);
    EXPECT_FALSE(std::isnan(angle));
    // The true angle is about 1e-4: a cross product near 36.5 over lengths of about 612 each.
    EXPECT_NEAR(angle, 0.0, 1e-3);
}

} // namespace
