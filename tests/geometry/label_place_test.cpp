#include "geometry/label_place.h"

#include "support/geometry_printing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// An L whose mean point, (40, 40), lies in its notch: outside.
const Polygone ELL({{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 100}, {0, 100}});
// A U of bars 20 wide: its mean point, (50, 45), lies in its gap.
const Polygone YOU({{0, 0}, {20, 0}, {20, 80}, {80, 80}, {80, 0}, {100, 0}, {100, 100}, {0, 100}});

TEST(WidestPoint, FindsTheCentreOfTheWidestCircle)
{
    struct Case {
        const char* label;
        Polygone polygon;
        double clearance;
    };
    const Case cases[] = {
        {"a square", Polygone({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), 50},
        {"a long bar", Polygone({{10, 10}, {410, 10}, {410, 30}, {10, 30}}), 10},
        // Legs of 30 and 40: the circle inside has a radius of 10.
        {"a right triangle", Polygone({{0, 0}, {40, 0}, {0, 30}}), 10},
        // In the corner, touching both outer edges and the inner vertex:
        // r = 20 sqrt 2 / (1 + sqrt 2).
        {"an L, with a bar 20 wide", ELL, 11.716},
        {"a U of bars 20 wide", YOU, 11.716},
        {"the square the other way round", Polygone({{0, 100}, {100, 100}, {100, 0}, {0, 0}}), 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const WidestPoint widest = widest_point(c.polygon);
        EXPECT_NEAR(widest.clearance, c.clearance, 0.5);
        EXPECT_NEAR(signed_clearance(c.polygon, widest.point), widest.clearance, 1e-3);
    }
}

TEST(LabelPlace, KeepsTheMeanPointWhereTheLabelFitsAndMovesItElsewhere)
{
    struct Case {
        const char* label;
        Polygone polygon;
        double half_width, half_height;
        bool at_mean;
    };
    // A T whose mean point, (50, 34), lies in its stem, too narrow for the
    // label; its bar holds it.
    const Polygone tee({{0, 0}, {100, 0}, {100, 30}, {60, 30}, {60, 100}, {40, 100}, {40, 30}, {0, 30}});
    const Case cases[] = {
        {"a square with room", Polygone({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), 20, 10, true},
        {"a T, its mean point in the stem", tee, 25, 10, false},
        {"an L, its mean point in the notch", ELL, 5, 5, false},
        {"a U, its mean point in the gap", YOU, 5, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Point place = label_place(c.polygon, c.half_width, c.half_height);
        EXPECT_EQ(exact(place) == exact(c.polygon.mean_point()), c.at_mean);
        // Wherever it goes, the whole label is inside.
        EXPECT_TRUE(box_inside(c.polygon, place, c.half_width, c.half_height));
    }
}

TEST(LabelPlace, PutsALabelTooWideForTheWidestCircleAlongABar)
{
    // The L's widest circle, in its corner, is 23 across: a label 60 wide
    // fits only along the L's long bar, 20 high and 100 long.
    const Point place = label_place(ELL, 30, 8);
    EXPECT_TRUE(box_inside(ELL, place, 30, 8));
    // The same label on a piece too small for it stays at the widest point.
    const Polygone small({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    EXPECT_EQ(exact(label_place(small, 30, 8)), exact(widest_point(small).point));
}

TEST(BoxInside, RefusesABoxThatAnEdgeEntersOrThatStandsOutside)
{
    struct Case {
        const char* label;
        Point centre;
        double half_width, half_height;
        bool inside;
    };
    const Case cases[] = {
        {"in the L's upright", {10, 60}, 5, 5, true},      {"across the L's inner corner", {22, 22}, 5, 5, false},
        {"in the notch", {60, 60}, 5, 5, false},           {"wider than the upright", {10, 60}, 15, 5, false},
        {"touching the outer edge", {5, 60}, 5, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(box_inside(ELL, c.centre, c.half_width, c.half_height), c.inside);
    }
}

} // namespace
