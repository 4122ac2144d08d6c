/*
 * Checks where polygons and levels put their pixels, and what moving and scaling do to their
 * vertices. The drawing tests compare pixel sets: one worked out by hand or made with draw_line,
 * the other left on the screen by draw and read back with drawn(). Both share one screen, so it
 * has to be painted white between two drawings that are to be compared. The geometry tests need no
 * screen and compare coordinates without a tolerance, so their expected values are the exact
 * floats.
 */
#include "display/level_drawing.h"

#include "support/geometry_printing.h"
#include "support/headless.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace {

using Ring = std::vector<Coordinates>;

/// A line as draw_line takes it, from (x0, y0) to (x1, y1).
struct WindowLine {
    int x0, y0, x1, y1;
};

// Polygons and levels on a white screen, compared with the lines they are
// made of.
class LevelDrawing : public DrawingTest {
protected:
    /// The pixels the lines make on a white screen, each drawn the way given.
    static Pixels pixels_of(const std::vector<WindowLine>& lines)
    {
        // Whatever an earlier drawing left on the screen would otherwise count as pixels of these
        // lines.
        display().fill(WHITE);
        for (const WindowLine& l : lines)
            display().draw_line(screen(), l.x0, l.y0, l.x1, l.y1, BLACK);
        // Read before the second fill, which hands the screen back white so that the caller can
        // draw its polygon at once.
        const Pixels pixels = drawn();
        display().fill(WHITE);
        return pixels;
    }
};

/// A polygon of one vertex: only the level reader makes one.
Polygone single_vertex()
{
    Polygone polygon;
    // The vertex count comes first, then the x and y of the one vertex, (5, 5).
    std::istringstream in("1 5 5");
    polygon.read_from(in);
    return polygon;
}

TEST_F(LevelDrawing, TriangleMakesItsThreeEdgesButNotItsFirstVertex)
{
    Pixels expected;
    // k starts at 1 because a line leaves out the pixel it starts from but holds the one it ends
    // on. Each edge gives ten pixels; (100, 110) ends two of them, so 29 different pixels remain.
    // (100, 100) only ever starts a line and stays white.
    for (int k = 1; k <= 10; ++k) {
        expected.insert({100 + k, 100}); // (100, 100) to (110, 100)
        expected.insert({110 - k, 100 + k}); // (110, 100) to (100, 110)
        expected.insert({100, 100 + k}); // closing edge, (100, 100) to (100, 110)
    }
    draw(display(), Polygone({{0, 0}, {10, 0}, {0, 10}}), 100, 100, RED);
    const Pixels outline = drawn();
    EXPECT_EQ(outline, expected);
    EXPECT_EQ(outline.count({100, 100}), 0u);
    for (const Pixel& p : outline)
        EXPECT_TRUE(is(colour_at(p.first, p.second), RED));
}

// The offset is added to a coordinate and the sum cut to an integer: 10.9 + 100 gives 110, and
// -0.5 + 0 gives 0, where rounding down would give -1.
TEST_F(LevelDrawing, EdgesJoinTheTruncatedWindowPositionsOfTheVertices)
{
    struct Case {
        const char* label;
        Polygone polygon;
        int dx, dy;
        // In window pixels, the closing edge last and written from the first vertex to the last.
        // The direction matters, as it decides which end stays unpainted.
        std::vector<WindowLine> lines;
    };
    const Case cases[] = {
        {"fractions truncated",
         Polygone({{0.9f, 0.5f}, {10.9f, 0}, {0, 10.99f}}),
         100,
         100,
         {{100, 100, 110, 100}, {110, 100, 100, 110}, {100, 100, 100, 110}}},
        // -0.5 + 100 is 99.5: the offset is added before truncating.
        {"offset added first",
         Polygone({{-0.5f, 0}, {10, -0.5f}, {0, 10}}),
         100,
         100,
         {{99, 100, 110, 99}, {110, 99, 100, 110}, {99, 100, 100, 110}}},
        {"toward zero, not down",
         Polygone({{10, 10}, {-0.5f, 10}, {10, -0.5f}}),
         0,
         0,
         {{10, 10, 0, 10}, {0, 10, 10, 0}, {10, 10, 10, 0}}},
        // 0.99999994 + 100 rounds to 101 in single precision.
        {"added in floats",
         Polygone({{0.99999994f, 0}, {10, 0}, {0, 10}}),
         100,
         100,
         {{101, 100, 110, 100}, {110, 100, 100, 110}, {101, 100, 100, 110}}},
        {"dx and dy apart",
         Polygone({{0, 0}, {30, 0}, {30, 20}, {0, 20}}),
         200,
         50,
         {{200, 50, 230, 50}, {230, 50, 230, 70}, {230, 70, 200, 70}, {200, 50, 200, 70}}},
        {"negative offset",
         Polygone({{150, 150}, {160, 150}, {150, 170}}),
         -100,
         -100,
         {{50, 50, 60, 50}, {60, 50, 50, 70}, {50, 50, 50, 70}}},
        {"slanted closing edge",
         Polygone({{0, 1}, {4, 5}, {4, 0}}),
         100,
         100,
         {{100, 101, 104, 105}, {104, 105, 104, 100}, {100, 101, 104, 100}}},
        {"one vertex", single_vertex(), 100, 100, {}},
        {"no vertex", Polygone(), 100, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Has to come before draw, since pixels_of wipes the screen. For the cases without lines
        // the set is empty: fewer than two vertices must paint nothing.
        const Pixels expected = pixels_of(c.lines);
        draw(display(), c.polygon, c.dx, c.dy, BLACK);
        EXPECT_EQ(drawn(), expected);
        display().fill(WHITE);
    }
}

TEST_F(LevelDrawing, ClosingEdgeRunsFromTheFirstVertexToTheLast)
{
    // Drawn from (100, 101) to (104, 100) it holds (102, 101); the other way
    // it would hold (102, 100) and the first vertex (100, 101) instead.
    draw(display(), Polygone({{0, 1}, {4, 5}, {4, 0}}), 100, 100, BLACK);
    const Pixels outline = drawn();
    // At x = 102 the closing edge lies halfway between two rows, at y = 100.5, and keeps the row
    // it started on. That makes this pixel tell the direction; the first edge crosses the same
    // column further down, at (102, 103).
    EXPECT_EQ(outline.count({102, 101}), 1u);
    EXPECT_EQ(outline.count({102, 100}), 0u);
    EXPECT_EQ(outline.count({100, 101}), 0u);
}

TEST_F(LevelDrawing, LevelDrawsEveryPartInBlack)
{
    const Polygone square({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const Polygone triangle({{200, 50}, {300, 20}, {250, 150}});
    draw(display(), square, 100, 100, RED);
    draw(display(), triangle, 100, 100, RED);
    // The set holds positions without colours, so the red outlines can be compared with the black
    // level below.
    const Pixels parts = drawn();

    // Without this the red outlines would still be there, and a level that painted nothing would
    // pass the comparison of positions.
    display().fill(WHITE);
    draw(display(), Level(2, 1, {square, triangle}), 100, 100);
    const Pixels level = drawn();
    EXPECT_EQ(level, parts);
    for (const Pixel& p : level)
        EXPECT_TRUE(is(colour_at(p.first, p.second), BLACK));
}

TEST(PolygoneTranslate, MovesEveryVertexByWholePixels)
{
    Polygone polygon({{1.5f, 2}, {10, 2}, {3, 7.25f}});
    polygon.translate(100, -50);
    // Sums such as 7.25 - 50 = -42.75 have exact float values, so no tolerance is needed.
    EXPECT_EQ(exact(polygon.vertices()), (Ring{{101.5f, -48}, {110, -48}, {103, -42.75f}}));
}

// Each result is centre + (old - centre) * factor, taken for x and y apart: 100 halved about 300
// gives 200, and mirrored about 300 gives 500. The vertices must keep their order, as the rings
// are compared element by element.
TEST(PolygoneScaledAbout, ScalesEveryVertexAboutTheCentreInOrder)
{
    struct Case {
        const char* label;
        Polygone polygon;
        Point center;
        double factor;
        Ring vertices;
    };
    const Case cases[] = {
        // The factor becomes a float first: 400 times the double third
        // would round to 133.33333 instead.
        {"a third about the origin",
         Polygone({{0, 0}, {600, 0}, {600, 400}}),
         {0, 0},
         1.0 / 3,
         {{0, 0}, {200, 0}, {200, 133.33334f}}},
        {"a half about the board's middle",
         Polygone({{100, 100}, {500, 100}, {300, 300}}),
         {300, 200},
         0.5,
         {{200, 150}, {400, 150}, {300, 250}}},
        {"doubled",
         Polygone({{10, 20}, {30, 20}, {30, 40}, {10, 40}}),
         {20, 30},
         2.0,
         {{0, 10}, {40, 10}, {40, 50}, {0, 50}}},
        {"mirrored",
         Polygone({{100, 100}, {200, 100}, {100, 300}}),
         {300, 200},
         -1.0,
         {{500, 300}, {400, 300}, {500, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(exact(c.polygon.scaled_about(c.center, c.factor).vertices()), c.vertices);
    }
}

TEST(LevelScaledAbout, IsAThumbnailOfThePartsWantingOnePartWithNoLines)
{
    Level level(3, 2, {Polygone({{0, 0}, {600, 0}, {600, 400}}), Polygone({{300, 0}, {450, 0}, {300, 150}})});
    // Fills the percentages of the source, so that finding none in the thumbnail shows they were
    // not carried over.
    level.measure_parts();
    ASSERT_FALSE(level.part_percents().empty());

    const Level thumbnail = level.scaled_about({0, 0}, 1.0 / 3);
    EXPECT_EQ(thumbnail.wanted_parts(), 1u);
    EXPECT_EQ(thumbnail.lines_left(), 0);
    EXPECT_TRUE(thumbnail.part_percents().empty());
    EXPECT_EQ(exact(thumbnail.parts()),
              (std::vector<Ring>{{{0, 0}, {200, 0}, {200, 133.33334f}}, {{100, 0}, {150, 0}, {100, 50}}}));
    // The source is left as it was.
    EXPECT_EQ(level.wanted_parts(), 3u);
    EXPECT_EQ(exact(level.parts()[0].vertices()), (Ring{{0, 0}, {600, 0}, {600, 400}}));
}

TEST(ScaledAbout, ANullEdgeBeforeOrAfterScalingThrows)
{
    struct Case {
        const char* label;
        Polygone polygon;
        double factor;
    };
    // The polygons are built here, outside the checks for a throw, so a null edge must be accepted
    // at construction and refused only by scaling. The last case has edges of 10 that shrink to
    // 1e-8.
    const Case cases[] = {
        {"two equal neighbours", Polygone({{0, 0}, {0, 0}, {10, 10}}), 1.0 / 3},
        {"the last vertex equal to the first", Polygone({{5, 5}, {10, 0}, {5, 5}}), 1.0 / 3},
        {"neighbours equal within the tolerance", Polygone({{0, 0}, {1e-8f, 0}, {10, 10}}), 1.0},
        {"a factor of 0", Polygone({{0, 0}, {10, 0}, {0, 10}}), 0.0},
        {"images closer than the tolerance", Polygone({{0, 0}, {10, 0}, {0, 10}}), 1e-9},
    };
    // Scales without trouble in the first three cases, so there the level's throw must come from
    // its second part: a level may not stop at checking the first.
    const Polygone sound({{0, 0}, {600, 0}, {600, 400}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_THROW(c.polygon.scaled_about({0, 0}, c.factor), Segment::Segment_Null);
        EXPECT_THROW(Level(1, 1, {sound, c.polygon}).scaled_about({0, 0}, c.factor), Segment::Segment_Null);
    }
}

} // namespace
