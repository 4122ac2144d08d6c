// Reasoned solutions: the words of each kind of point and line built into
// the line they name on a level, the file's blocks read with their lines,
// and statements that build nothing named with what is wrong.

#include "reasoned_solution.h"

#include "support/level_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// A square of 200 from (100, 100), a triangle, and a parallelogram whose
/// centre is (450, 300); two lines.
const char* const LEVEL = "3 2 4"
                          "  4 100 100  300 100  300 300  100 300"
                          "  3 400 40  580 40  400 160"
                          "  4 380 250  480 250  520 350  420 350";

/// Within this of the point named: the builder works in double from whole units.
constexpr double NEAR = 1e-9;

// Numbers the texts from 1, as if they stood one under another at the top of a file, so that a
// case can be written as bare strings.
std::vector<ReasonedStatement> statements(const std::vector<std::string>& texts)
{
    std::vector<ReasonedStatement> result;
    for (std::size_t i = 0; i < texts.size(); ++i)
        result.push_back({i + 1, texts[i]});
    return result;
}

/// Whether the line runs through both points.
bool through(const ExactLine& line, ExactPoint a, ExactPoint b)
{
    // The distance of a point from the line carried on both ways: the cross product of the line's
    // direction and the way to the point, over the direction's length. For the line (100, 100) to
    // (300, 300) and the point (100, 300) that is 200 * 200 - 200 * 0 = 40000 over 282.84, about
    // 141.42. A line whose two points coincide gives 0 / 0, a NaN, which fails the comparisons
    // below, so it counts as running through nothing.
    const auto off = [&line](ExactPoint p) {
        const double dx = line.to.x - line.from.x, dy = line.to.y - line.from.y;
        return std::fabs(dx * (p.y - line.from.y) - dy * (p.x - line.from.x)) / std::hypot(dx, dy);
    };
    return off(a) < NEAR && off(b) < NEAR;
}

TEST(ReasonedSolution, EachKindOfPointAndLineBuildsTheLineItNames)
{
    struct Case {
        const char* label;
        std::vector<std::string> texts;
        // Two points anywhere on the expected line. They need not be the ones the builder stores,
        // since through() measures against the line carried on.
        ExactPoint a;
        ExactPoint b;
        // What axis_aligned() must answer. It follows from the line's direction, not from the
        // words: the quarter case names two points, yet both lie at y = 150.
        bool axis;
    };
    // The points are worked by hand from LEVEL. Vertices and edges count from 1, edge n starts at
    // vertex n, and the last edge closes the polygon: edge 4 of the square runs from (100, 300) to
    // (100, 100), so three quarters along it is y = 150. In the named-point case m is (100, 200)
    // and the cut to (400, 40) falls 160 in 300, so at x = 300 it has fallen 320 / 3, to about
    // 93.33. Edge 2 spans only y from 100 to 300, so the crossing lies on that edge's line carried
    // on.
    const Case cases[] = {
        {"two vertices: the square's diagonal",
         {"cut through vertex 1 of polygon 1 and vertex 3 of polygon 1"},
         {100, 100},
         {300, 300},
         false},
        {"the middle of an edge, vertically",
         {"cut through middle of edge 1 of polygon 1 vertically"},
         {200, 0},
         {200, 400},
         true},
        {"a third and two thirds, from the edge's first vertex",
         {"cut through third of edge 1 of polygon 1 and two thirds of edge 2 of polygon 3"},
         {100 + 200.0 / 3, 100},
         {480 + 80.0 / 3, 250 + 200.0 / 3},
         false},
        {"a quarter and three quarters",
         {"cut through quarter of edge 2 of polygon 1 and three quarters of edge 4 of polygon 1"},
         {300, 150},
         {100, 150},
         true},
        {"the centre of a parallelogram, horizontally",
         {"cut through centre of polygon 3 horizontally"},
         {0, 300},
         {600, 300},
         true},
        {"the centre of the board and of a square",
         {"cut through centre of the board and centre of polygon 1"},
         {300, 200},
         {200, 200},
         true},
        {"two polygons symmetric together: a square and its copy half round",
         {"cut through centre of polygons 1 and 1 and vertex 2 of polygon 2"},
         {200, 200},
         {580, 40},
         false},
        {"the middle of two points",
         {"cut through middle of vertex 1 of polygon 2 and vertex 3 of polygon 1 "
          "and vertex 1 of polygon 1"},
         {350, 170},
         {100, 100},
         false},
        {"parallel to an edge",
         {"cut through vertex 1 of polygon 3 parallel to edge 2 of polygon 3"},
         {380, 250},
         {420, 350},
         false},
        {"perpendicular to the board's vertical centre line",
         {"cut through vertex 3 of polygon 2 perpendicular to the board's vertical centre line"},
         {0, 160},
         {100, 160},
         true},
        {"along the board's centre line", {"cut along the board's vertical centre line"}, {300, 0}, {300, 1}, true},
        {"along an edge, carried on", {"cut along edge 2 of polygon 2"}, {580, 40}, {400, 160}, false},
        {"a named point, and the crossing of a cut with an edge",
         {"point m = middle of edge 4 of polygon 1", "cut through m and vertex 1 of polygon 2",
          "cut through crossing of cut 1 and edge 2 of polygon 1 horizontally"},
         {0, 200 - 320.0 / 3},
         {1, 200 - 320.0 / 3},
         true},
        {"the crossing of two cuts",
         {"cut through vertex 1 of polygon 1 and vertex 3 of polygon 1",
          "cut through vertex 2 of polygon 1 and vertex 4 of polygon 1",
          "cut through crossing of cut 1 and cut 2 and vertex 1 of polygon 2"},
         {200, 200},
         {400, 40},
         false},
    };
    const Level level = read_level(LEVEL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ReasonedCuts built = build_reasoned_cuts(level, statements(c.texts));
        ASSERT_EQ(built.error, "");
        // Calling back() on an empty vector is undefined, so an empty result has to end the test
        // here.
        ASSERT_FALSE(built.lines.empty());
        // Only the last line is compared: the statements before it in a case just name a point or
        // draw a cut that it refers to.
        EXPECT_TRUE(through(built.lines.back(), c.a, c.b));
        EXPECT_EQ(built.lines.back().axis_aligned(), c.axis);
        EXPECT_EQ(built.cuts.size(), built.lines.size());
    }
}

TEST(ReasonedSolution, ACutRunsAcrossTheBoardFromTheWholeUnitsOfTheMarginNearestItsLine)
{
    struct Case {
        const char* label;
        ExactLine line;
        BoardCut cut;
    };
    // The ends are whole units with x from -100 to 699 and y from -100 to 499. Corner to corner
    // the line is y = 2x / 3, which meets whole units only where x is a multiple of 3, hence -99
    // and not -100. The last line steps by (201, -100): two steps from (100, 100) give exactly
    // (502, -100), but one step back gives (-101, 200), just outside. So (-99, 199) is taken
    // instead, where the line itself is at about 199.005.
    const Case cases[] = {
        {"vertical: from the window's edge to the other", {{300, 0}, {300, 1}}, {300, -100, 300, 499}},
        {"horizontal, on a half unit: rounded away from zero", {{0, 200.5}, {1, 200.5}}, {-100, 201, 699, 201}},
        {"corner to corner of the board: whole units on it, the farthest out",
         {{0, 0}, {600, 400}},
         {-99, -66, 699, 466}},
        {"through (100, 100) towards (301, 0): the nearest whole units of the margin",
         {{100, 100}, {301, 0}},
         {-99, 199, 502, -100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const BoardCut cut = across_area(c.line, WINDOW_CUT_AREA);
        EXPECT_EQ(cut, c.cut) << cut.x0 << "," << cut.y0 << " " << cut.x1 << "," << cut.y1;
    }
    // A line that misses the area altogether, here at y = 900 with the area ending at 499, gives
    // the all-zero cut, which callers can tell from a real one by its two equal ends.
    EXPECT_EQ(across_area({{0, 900}, {1, 900}}, WINDOW_CUT_AREA), (BoardCut{0, 0, 0, 0}));
}

TEST(ReasonedSolution, TheCutStraysFromItsLineOverTheBoardByAHundredthOfAUnitAtMost)
{
    // Odd slopes through points off the whole units: the margins hold a
    // whole unit that close to each.
    const ExactLine lines[] = {
        {{100.5, 100.25}, {333.333, 250}}, {{17, 3}, {401.5, 399}},    {{0, 171.6}, {600, 228.9}},
        {{300.25, 0}, {310, 400}},         {{44.4, 12}, {590, 387.7}},
    };
    for (const ExactLine& line : lines) {
        SCOPED_TRACE(std::to_string(line.to.x));
        const BoardCut cut = across_area(line, WINDOW_CUT_AREA);
        const double dx = cut.x1 - cut.x0, dy = cut.y1 - cut.y0, length = std::hypot(dx, dy);
        // Here the roles are swapped: the distance is that of the exact line's two points from the
        // cut's line. Along a straight line the signed distance changes evenly, so two ends within
        // 0.01 keep what lies between them within it too. An all-zero cut would divide 0 by 0, and
        // the NaN fails the check.
        for (const ExactPoint& p : {line.from, line.to})
            EXPECT_LT(std::fabs(dx * (p.y - cut.y0) - dy * (p.x - cut.x0)) / length, 0.01);
    }
}

TEST(ReasonedSolution, AStatementThatBuildsNothingIsNamedWithWhyAndItsLine)
{
    struct Case {
        const char* label;
        std::vector<std::string> texts;
        // A part of the message, looked for anywhere in it, so the words around it may change
        // without touching the case.
        const char* says;
    };
    // Numbers outside the range are refused at both ends: edge 0, and vertex 4 of a triangle. The
    // square and the parallelogram each have a centre of symmetry, but no half turn maps the pair
    // onto itself. The middle of vertex 1 and vertex 1 is that vertex again, so the cut has no
    // direction. A cut cannot refer to itself either: while the first cut is being read, cut 1
    // does not exist yet.
    const Case cases[] = {
        {"an unknown start", {"draw through vertex 1 of polygon 1"}, "starts with 'point' or 'cut'"},
        {"no such polygon", {"cut through vertex 1 of polygon 4 vertically"}, "polygon 4 does not exist"},
        {"no such vertex", {"cut through vertex 4 of polygon 2 vertically"}, "vertex 4 does not exist"},
        {"no such edge", {"cut through middle of edge 0 of polygon 2 vertically"}, "edge 0 does not exist"},
        {"a word for a number", {"cut through vertex one of polygon 2 vertically"}, "vertex number expected"},
        {"a triangle has no centre of symmetry", {"cut through centre of polygon 2 vertically"}, "not symmetric"},
        {"two shapes not symmetric together", {"cut through centre of polygons 1 and 3 vertically"}, "not symmetric"},
        {"a cut not drawn yet",
         {"cut through crossing of cut 1 and edge 1 of polygon 1 vertically"},
         "cut 1 does not exist"},
        {"parallel lines",
         {"cut through crossing of edge 1 of polygon 1 and edge 3 of polygon 1 vertically"},
         "parallel"},
        {"one point twice",
         {"cut through vertex 1 of polygon 1 and middle of vertex 1 of polygon 1 and "
          "vertex 1 of polygon 1"},
         "one point twice"},
        {"an unnamed point", {"cut through p vertically"}, "a point expected, not 'p'"},
        {"a name given twice", {"point p = vertex 1 of polygon 1", "point p = vertex 2 of polygon 1"}, "named twice"},
        {"a keyword as a name", {"point edge = vertex 1 of polygon 1"}, "a name that is not a word"},
        {"words left over", {"cut along cut 1"}, "cut 1 does not exist"},
        {"a cut unfinished", {"cut through vertex 1 of polygon 1"}, "not 'the end'"},
        {"more after the end", {"cut through vertex 1 of polygon 1 vertically now"}, "'now' after the end"},
        {"a centre line of neither kind", {"cut along the board's diagonal centre line"}, "'vertical' or 'horizontal'"},
    };
    const Level level = read_level(LEVEL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<ReasonedStatement> given = statements(c.texts);
        for (ReasonedStatement& s : given)
            s.line += 40;
        const ReasonedCuts built = build_reasoned_cuts(level, given);
        EXPECT_NE(built.error.find(c.says), std::string::npos) << built.error;
        // Searching backwards from position 0 can only match at the very start. The prefix covers
        // both 41 and 42, the second being needed for the name given twice, whose second statement
        // is the one refused.
        EXPECT_EQ(built.error.rfind("line 4", 0), 0u) << built.error;
        EXPECT_TRUE(built.cuts.empty());
    }
}

TEST(ReasonedSolution, AFileIsReadAsBlocksOfStatementsWithTheirLines)
{
    std::istringstream in("# a comment\n"
                          "\n"
                          "level 01-half\n"
                          "  cut along the board's vertical centre line\n"
                          "level Apprentice/02-mallet\n"
                          "  point m = middle of edge 1 of polygon 1\n"
                          "\t# a comment among statements\n"
                          "  cut through m vertically  \n");
    const ReasonedFile file = read_reasoned_file(in);
    EXPECT_TRUE(file.errors.empty());
    // The sizes are asserted before the indexing below, which would otherwise read past the end.
    ASSERT_EQ(file.blocks.size(), 2u);
    EXPECT_EQ(file.blocks[0].path, "01-half");
    EXPECT_EQ(file.blocks[0].line, 3u);
    ASSERT_EQ(file.blocks[0].statements.size(), 1u);
    EXPECT_EQ(file.blocks[0].statements[0].text, "cut along the board's vertical centre line");
    EXPECT_EQ(file.blocks[1].path, "Apprentice/02-mallet");
    ASSERT_EQ(file.blocks[1].statements.size(), 2u);
    EXPECT_EQ(file.blocks[1].statements[1].line, 8u);
    // The indent and the two trailing spaces are gone, so the builder sees only the words.
    EXPECT_EQ(file.blocks[1].statements[1].text, "cut through m vertically");

    // A statement needs a block to belong to. The stray one is reported with its line, and the
    // 'level' line after it adds no error of its own.
    std::istringstream early("cut along cut 1\nlevel 01-half\n");
    const ReasonedFile refused = read_reasoned_file(early);
    ASSERT_EQ(refused.errors.size(), 1u);
    EXPECT_EQ(refused.errors[0], "line 1: a statement before any 'level' line");
}

} // namespace
