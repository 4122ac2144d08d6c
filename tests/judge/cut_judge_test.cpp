// The exact judge finds what is wrong with pieces, and nothing with sound
// ones; the literal rules give the worked cases' pieces.

#include "judge/cut_judge.h"
#include "judge/literal_cut.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Shoelace area is positive for this vertex order and for the U's, so a sound piece has to list
// its vertices the same way round.
const std::vector<Point> SQUARE = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
// A 30 by 10 base with two 10 by 20 arms, 700 in area. The line y = 20 meets it at x = 0, 10, 20
// and 30 and runs over the open notch between 10 and 20.
const std::vector<Point> U_SHAPE = {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};

std::vector<Polygone> pieces_of(const std::vector<std::vector<Point>>& rings)
{
    std::vector<Polygone> pieces;
    for (const std::vector<Point>& ring : rings)
        pieces.emplace_back(ring);
    return pieces;
}

TEST(CutJudge, FindsWhatIsWrongWithPieces)
{
    struct Case {
        const char* label;
        std::vector<Point> polygon;
        Point start;
        Point end;
        std::vector<std::vector<Point>> pieces;
        bool sound;
    };
    // The wrong pieces differ in what gives them away. The reversed half still has area 5000, so
    // its turning alone condemns it; the piece over the notch has area 600 where that side of the
    // U holds 500.
    const Case cases[] = {
        {"the square in halves",
         SQUARE,
         {-10, 50},
         {110, 50},
         {{{0, 50}, {0, 0}, {100, 0}, {100, 50}}, {{100, 50}, {100, 100}, {0, 100}, {0, 50}}},
         true},
        {"a half missing", SQUARE, {-10, 50}, {110, 50}, {{{0, 50}, {0, 0}, {100, 0}, {100, 50}}}, false},
        {"a piece across the line",
         SQUARE,
         {-10, 50},
         {110, 50},
         {{{0, 60}, {0, 0}, {100, 0}, {100, 60}}, {{100, 50}, {100, 100}, {0, 100}, {0, 50}}},
         false},
        {"a piece turning the other way",
         SQUARE,
         {-10, 50},
         {110, 50},
         {{{100, 50}, {100, 0}, {0, 0}, {0, 50}}, {{100, 50}, {100, 100}, {0, 100}, {0, 50}}},
         false},
        {"a piece over the notch",
         U_SHAPE,
         {-5, 20},
         {35, 20},
         {{{0, 20}, {0, 0}, {30, 0}, {30, 20}},
          {{30, 20}, {30, 30}, {20, 30}, {20, 20}},
          {{10, 20}, {10, 30}, {0, 30}, {0, 20}}},
         false},
        // The corner of area 0.5 is too small to be a piece.
        {"a small corner dropped",
         SQUARE,
         {98, 101},
         {101, 98},
         {{{0, 100}, {0, 0}, {100, 0}, {100, 99}, {99, 100}}},
         true},
        // A cut across one arm of the U leaves the rest across the line.
        {"a cut across one arm",
         U_SHAPE,
         {-5, 20},
         {15, 20},
         {{{0, 20}, {0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 20}},
          {{10, 20}, {10, 30}, {0, 30}, {0, 20}}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const CutJudge judge(c.polygon, Segment(c.start, c.end));
        // The judge makes its full checks for simple polygons only, so a case whose polygon
        // crossed itself would pass as sound whatever its pieces.
        EXPECT_TRUE(judge.simple());
        EXPECT_EQ(judge.judge(pieces_of(c.pieces)).sound(), c.sound);
    }
}

TEST(CutJudge, MeasuresTheSidesExactly)
{
    const CutJudge across(U_SHAPE, Segment(Point(-5, 20), Point(35, 20)));
    // Below y = 20 lie the base, 300, and two arm stumps of 100; above it two arm tips of 100.
    // These are whole numbers a double holds exactly, so plain equality is right.
    EXPECT_EQ(across.side_area(1), 500.0);
    EXPECT_EQ(across.side_area(-1), 200.0);
    // The base joins the two stumps into one part, while the tips above the line are separate.
    EXPECT_EQ(across.kept_parts(1), 1);
    EXPECT_EQ(across.kept_parts(-1), 2);
    EXPECT_TRUE(across.spans());
    // The cut ends in the notch at x = 15, short of the places where its line meets the boundary
    // at x = 20 and 30.
    EXPECT_FALSE(CutJudge(U_SHAPE, Segment(Point(-5, 20), Point(15, 20))).spans());
    // A bow tie crosses itself.
    EXPECT_FALSE(CutJudge({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, Segment(Point(-1, 5), Point(11, 5))).simple());
}

TEST(LiteralCut, GivesTheWorkedCasesPieces)
{
    const std::vector<Polygone> halves = literal_cut(SQUARE, Segment(Point(-10, 50), Point(110, 50)));
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(halves[0].area(), 5000.0);
    EXPECT_EQ(literal_cut(U_SHAPE, Segment(Point(-5, 20), Point(35, 20))).size(), 3u);
    // The chain through the reflex vertex never closes.
    EXPECT_TRUE(literal_cut(U_SHAPE, Segment(Point(5, -5), Point(35, 25))).empty());
}

} // namespace
