/*
 * Checks which mirror axes are found for levels read from text, first as given and then after
 * cuts. Most tests reduce the axes to their directions and compare those as lists, so the order in
 * which axes are returned matters as well as which ones are found.
 */
#include "solver/level_symmetry.h"

#include "support/level_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Direction = MirrorAxis::Direction;

// Keeps the order mirror_axes gives, which the comparisons with expected lists rely on.
std::vector<Direction> directions(const Level& level)
{
    std::vector<Direction> found;
    for (const MirrorAxis& axis : mirror_axes(level))
        found.push_back(axis.direction);
    return found;
}

TEST(LevelSymmetry, FindsTheAxesOfTheVertexSet)
{
    struct Case {
        const char* label;
        const char* level;
        std::vector<Direction> axes;
    };
    // Directions are listed vertical, horizontal, diagonal, antidiagonal, since vectors compare
    // element by element. The zed maps onto itself under a half turn about (300, 200), which is no
    // reflection, so it expects none.
    const Case cases[] = {
        {"a square",
         "1 1 2 4 100 100 300 100 300 300 100 300",
         {Direction::VERTICAL, Direction::HORIZONTAL, Direction::DIAGONAL, Direction::ANTIDIAGONAL}},
        {"a rectangle", "1 1 2 4 60 120 540 120 540 280 60 280", {Direction::VERTICAL, Direction::HORIZONTAL}},
        {"a house", "1 1 2 5 100 300 300 300 300 150 200 50 100 150", {Direction::VERTICAL}},
        {"a kite along the diagonal", "1 1 2 4 100 100 300 160 350 350 160 300", {Direction::DIAGONAL}},
        {"an L with equal arms", "1 1 2 6 100 100 300 100 300 200 200 200 200 300 100 300", {Direction::DIAGONAL}},
        {"a scalene triangle", "1 1 2 3 40 360 560 300 200 30", {}},
        {"two triangles mirrored across the board",
         "2 1 4 3 100 100 200 150 100 200 3 500 100 400 150 500 200",
         {Direction::VERTICAL, Direction::HORIZONTAL}},
        {"a point-symmetric zed",
         "1 1 4 10 60 30 420 30 420 110 260 290 540 290 540 370 180 370 180 290 340 110 60 110",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(directions(read_level(c.level)), c.axes);
    }
}

TEST(LevelSymmetry, AxesPassThroughTheMiddleOfTheVertices)
{
    for (const MirrorAxis& axis : mirror_axes(read_level("1 1 2 4 60 120 540 120 540 280 60 280"))) {
        // Halfway between x = 60 and 540, and between y = 120 and 280.
        EXPECT_DOUBLE_EQ(axis.x, 300);
        EXPECT_DOUBLE_EQ(axis.y, 200);
    }
}

TEST(LevelSymmetry, ACutAlongAnAxisKeepsIt)
{
    // The cut's new vertices are mirror images of each other too.
    Level level = read_level("1 2 4 5 100 300 300 300 300 150 200 50 100 150");
    level.cut(Segment(Point(-100, 200), Point(699, 200)));
    // The cut meets the sides at (100, 200) and (300, 200), which swap across x = 200.
    EXPECT_EQ(directions(level), std::vector<Direction>{Direction::VERTICAL});
    // Off the axis, it is gone.
    level.cut(Segment(Point(150, -100), Point(150, 499)));
    // The new vertices at x = 150 have no partners at x = 250.
    EXPECT_TRUE(directions(level).empty());
}

TEST(LevelSymmetry, NoVerticesNoAxes)
{
    EXPECT_TRUE(mirror_axes(read_level("0 1 1")).empty());
}

} // namespace
