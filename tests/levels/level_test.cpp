/*
 * Checks how a Level reacts to cuts and how its parts are measured, scored and centred, on shapes
 * simple enough to work out by hand. The cutting tests build a level, call cut() and look at the
 * parts, the lines left or the returned outcome. The measuring tests call measure_parts() or
 * compute_score() first and only then read the shares, which stay empty until that point. S and T
 * are shared constants, copied into each level that uses them, so no cut carries over to another
 * test.
 */
#include "levels/level.h"

#include "support/geometry_printing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using Ring = std::vector<Coordinates>;

// The order of the vertices matters: the expected rings below follow the same direction round the
// shape.
Polygone rectangle(float left, float top, float right, float bottom)
{
    return Polygone({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

const Polygone S = rectangle(0, 0, 100, 100);
// Leaves a gap from x = 100 to x = 200 beside S, so one horizontal cut can cross either square,
// both, or end between them.
const Polygone T = rectangle(200, 0, 300, 100);

TEST(Level, StartsEmpty)
{
    const Level level(1, 0);
    EXPECT_TRUE(level.parts().empty());
    EXPECT_EQ(level.wanted_parts(), 1u);
    EXPECT_EQ(level.lines_left(), 0);
    EXPECT_TRUE(level.part_percents().empty());
}

TEST(Level, CutDividesEveryPartItCrosses)
{
    struct Case {
        const char* label;
        Point start;
        Point end;
        std::vector<Ring> parts;
        int lines_left;
    };
    const Ring s = exact(S.vertices());
    const Ring t = exact(T.vertices());
    // Both halves start at a point where the cut meets the outline and follow the square's own
    // direction: s_top from (0, 50) round to (100, 50), s_bottom from there back to (0, 50).
    const Ring s_top = {{0, 50}, {0, 0}, {100, 0}, {100, 50}};
    const Ring s_bottom = {{100, 50}, {100, 100}, {0, 100}, {0, 50}};
    // A cut has to pass right through each part it meets. One end inside a part or on its boundary
    // cancels the whole cut, so S stays whole even where the line does cross it. Dividing two
    // parts at once still costs a single line, 2 down to 1.
    const Case cases[] = {
        {"divides S only", {-10, 50}, {150, 50}, {s_top, s_bottom, t}, 1},
        {"divides both for one line",
         {-10, 50},
         {350, 50},
         {s_top, s_bottom, {{200, 50}, {200, 0}, {300, 0}, {300, 50}}, {{300, 50}, {300, 100}, {200, 100}, {200, 50}}},
         1},
        {"meets nothing", {-10, 150}, {350, 150}, {s, t}, 2},
        {"ends inside T: S is not cut either", {-10, 50}, {250, 50}, {s, t}, 2},
        {"ends on T's boundary", {-10, 50}, {200, 50}, {s, t}, 2},
        {"starts inside S", {50, 50}, {350, 50}, {s, t}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Built anew for each case, because cut() changes the level.
        Level level(4, 2, {S, T});
        level.cut(Segment(c.start, c.end));
        EXPECT_EQ(exact(level.parts()), c.parts);
        EXPECT_EQ(level.lines_left(), c.lines_left);
    }
}

TEST(Level, CutSaysWhatItDid)
{
    struct Case {
        const char* label;
        Segment cut;
        Level::CutOutcome outcome;
    };
    // The last cut follows the first square's diagonal and stops exactly on its corner (100, 100):
    // touching the boundary counts as ending inside.
    const Case cases[] = {
        {"across the first square", Segment({-10, 50}, {150, 50}), Level::CutOutcome::DIVIDED},
        {"across both", Segment({-10, 50}, {350, 50}), Level::CutOutcome::DIVIDED},
        {"between them", Segment({150, -10}, {150, 150}), Level::CutOutcome::DIVIDED_NOTHING},
        {"from inside the second", Segment({250, 50}, {350, 50}), Level::CutOutcome::END_INSIDE},
        {"to a corner of the first", Segment({-10, -10}, {100, 100}), Level::CutOutcome::END_INSIDE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Level level(3, 2, {S, T});
        EXPECT_EQ(level.cut(c.cut), c.outcome);
        // Only a cut that divides something uses up a line; the other outcomes leave both.
        EXPECT_EQ(level.lines_left(), c.outcome == Level::CutOutcome::DIVIDED ? 1 : 2);
    }
}

TEST(Level, OnePieceBackLeavesThePartAndTheLine)
{
    Level level(2, 1, {S});
    // The corner of area 0.5 is dropped: the part keeps its own vertices.
    level.cut(Segment(Point(98, 101), Point(101, 98)));
    EXPECT_EQ(exact(level.parts()), std::vector<Ring>{exact(S.vertices())});
    EXPECT_EQ(level.lines_left(), 1);

    // This cut lies on x + y = 198 and takes off a corner with sides of 2, so of area 2, enough to
    // stay as a part. The one before lay on x + y = 199, with sides of 1.
    level.cut(Segment(Point(97, 101), Point(101, 97)));
    EXPECT_EQ(level.parts().size(), 2u);
    EXPECT_EQ(level.lines_left(), 0);

    // Nothing stops cutting on; the caller judges the level.
    level.cut(Segment(Point(-10, 50), Point(110, 50)));
    EXPECT_EQ(level.parts().size(), 3u);
    EXPECT_EQ(level.lines_left(), -1);
}

TEST(Level, LinesLeftStopAtTheSmallestCount)
{
    // A line count of 2^31 in a level file wraps to the smallest one; a cut
    // that divides a part must not take it lower.
    const std::int32_t smallest = std::numeric_limits<std::int32_t>::min();
    // Taking one from this value would overflow a signed integer, which C++ leaves undefined.
    Level level(2, smallest, {S});
    level.cut(Segment(Point(-10, 50), Point(110, 50)));
    EXPECT_EQ(level.parts().size(), 2u);
    EXPECT_EQ(level.lines_left(), smallest);
}

TEST(Level, CutWithoutPartsChangesNothing)
{
    Level level(1, 3);
    level.cut(Segment(Point(-10, 50), Point(110, 50)));
    EXPECT_TRUE(level.parts().empty());
    EXPECT_EQ(level.lines_left(), 3);
}

TEST(Level, AFailedCutLeavesTheLevelAsItWas)
{
    // The second part repeats its first vertex: testing it throws.
    const Polygone closed({{200, 0}, {300, 0}, {300, 100}, {200, 100}, {200, 0}});
    // S comes first, so a cut that changed the parts as it went along would already have split it
    // when the second part throws.
    Level level(3, 2, {S, closed});
    EXPECT_THROW(level.cut(Segment(Point(-10, 50), Point(350, 50))), Segment::Segment_Null);
    EXPECT_EQ(level.parts().size(), 2u);
    EXPECT_EQ(exact(level.parts()[0].vertices()), exact(S.vertices()));
    EXPECT_EQ(level.lines_left(), 2);
}

TEST(Level, ScoreForShares)
{
    struct Case {
        float largest;
        float smallest;
        int score;
    };
    // The scores fit 6 less half the gap between the shares, with the fraction dropped: 40 and 30
    // give 6 - 5 = 1, while 50.1 and 49.9 give 5.9 and so 5. Full marks need equal shares.
    const Case cases[] = {
        {33.3f, 33.3f, 6},  {51.0f, 49.0f, 5}, // exactly 2
        {33.4f, 31.4f, 4}, // 2.0000019 in single precision
        {50.1f, 49.9f, 5},  {35.1f, 31.1f, 4},  {40.0f, 30.0f, 1},   {41.0f, 29.0f, 0},
        {45.0f, 31.0f, -1}, {50.0f, 34.0f, -2}, {66.7f, 33.3f, -10}, // 6 - 16.7 truncates towards zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.largest << " and " << c.smallest);
        EXPECT_EQ(score_for_shares(c.largest, c.smallest), c.score);
    }
}

TEST(Level, MeasurePartsMarksTheEarlierOfEqualParts)
{
    struct Case {
        const char* label;
        std::vector<Polygone> parts;
        std::vector<float> percents;
        unsigned smallest;
        unsigned largest;
    };
    // Shares are percentages rounded to one decimal, so three equal parts add up to 99.9. The
    // marks are indexes into the parts: for 50, 25 and 25 the smallest is 1, not 2.
    const Case cases[] = {
        {"three equal parts",
         {rectangle(0, 0, 10, 10), rectangle(20, 0, 30, 10), rectangle(40, 0, 50, 10)},
         {33.3f, 33.3f, 33.3f},
         0,
         0},
        {"areas 1 and 2", {rectangle(0, 0, 1, 1), rectangle(10, 0, 12, 1)}, {33.3f, 66.7f}, 0, 1},
        {"two equal smallest",
         {rectangle(0, 0, 20, 10), rectangle(30, 0, 40, 10), rectangle(50, 0, 60, 10)},
         {50.0f, 25.0f, 25.0f},
         1,
         0},
        {"two equal largest",
         {rectangle(0, 0, 10, 10), rectangle(30, 0, 50, 10), rectangle(60, 0, 80, 10)},
         {20.0f, 40.0f, 40.0f},
         0,
         1},
        // 247 / 2000 comes to 123.5 thousandths, rounded away from zero;
        // 1753 / 2000 to 876.4999..., rounded down.
        {"halves round away from zero", {rectangle(0, 0, 247, 1), rectangle(0, 10, 1753, 11)}, {12.4f, 87.6f}, 0, 1},
        {"below a half rounds down", {rectangle(0, 0, 247, 1), rectangle(0, 10, 1754, 11)}, {12.3f, 87.7f}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Level level(1, 0, c.parts);
        // Has to run before the three reads below, which return what it stored.
        level.measure_parts();
        EXPECT_EQ(level.part_percents(), c.percents);
        EXPECT_EQ(level.smallest_part(), c.smallest);
        EXPECT_EQ(level.largest_part(), c.largest);
    }
}

TEST(Level, ComputeScoreNeedsTheWantedPartsAndNoLineLeft)
{
    const std::vector<Polygone> thirds = {rectangle(0, 0, 10, 10), rectangle(20, 0, 30, 10), rectangle(40, 0, 50, 10)};
    struct Case {
        const char* label;
        Level level;
        int score;
    };
    // A score is given only with exactly the wanted number of parts and exactly no line left;
    // anything else is 0. A finished level can still go below zero: 66.7 and 33.3 give 6 - 16.7 =
    // -10.7, cut to -10.
    const Case cases[] = {
        {"three equal parts", Level(3, 0, thirds), 6},
        {"a line left", Level(3, 1, thirds), 0},
        {"a line too many", Level(3, -1, thirds), 0},
        {"one part too many", Level(2, 0, thirds), 0},
        {"one part too few", Level(4, 0, thirds), 0},
        {"no parts", Level(0, 0), 0},
        {"areas 1 and 2", Level(2, 0, {rectangle(0, 0, 1, 1), rectangle(10, 0, 12, 1)}), -10},
        {"parts without area", Level(1, 0, {Polygone({{0, 0}, {5, 0}, {10, 0}})}), 0},
    };
    // Each case is copied because compute_score() stores its measures in the level, while the
    // table is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.level.compute_score(), c.score);
        // The shares are measured whatever the verdict, for the result screen.
        EXPECT_EQ(c.level.part_percents().size(), c.level.parts().size());
    }
}

TEST(Level, CenterIsTheMeanOfThePartsMeans)
{
    EXPECT_EQ(exact(Level(1, 0, {rectangle(0, 0, 10, 10)}).center()), Coordinates(5, 5));
    // The two parts have the means (5, 5) and (15, 5), which average to (10, 5).
    EXPECT_EQ(exact(Level(1, 0, {rectangle(0, 0, 10, 10), rectangle(10, 0, 20, 10)}).center()), Coordinates(10, 5));
    // Without parts, the middle of the board.
    EXPECT_EQ(exact(Level(1, 0).center()), Coordinates(300, 200));
}

} // namespace
