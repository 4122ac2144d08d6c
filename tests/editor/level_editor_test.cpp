/*
 * Works the level editor as a player would and checks the draft it builds, its undo history and
 * the problems it reports. A press picks, inserts or adds a vertex, drags move it and the release
 * ends the gesture, which counts as at most one undo step. Most tests start from the same closed
 * square and count steps relative to it. The last tests leave the mouse aside and check that a
 * draft written as text reads back with the same floats.
 */
#include "editor/level_editor.h"
#include "levels/level_text.h"
#include "support/same_level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

/// Presses and releases at each point, as a player clicks them in turn.
void click_all(LevelEditor& editor, const std::vector<Point>& points)
{
    // Each press is released before the next, so no point is taken as a drag of the one before.
    for (const Point& p : points) {
        editor.press(p);
        editor.release();
    }
}

/// A square drawn and closed by a click on its first vertex.
LevelEditor with_square()
{
    LevelEditor editor;
    // The fifth click lies one unit off the first vertex in x and y, close enough to be taken as a
    // click on it. It closes the polygon and adds no fifth vertex.
    click_all(editor, {{100, 100}, {200, 100}, {200, 200}, {100, 200}, {101, 99}});
    return editor;
}

std::string problems(const LevelEditor& editor)
{
    // All texts in one string, so that a test can search it for a fragment and print it when it
    // fails.
    std::string text;
    for (const DraftProblem& problem : editor.problems())
        text += problem.text + ";";
    return text;
}

TEST(LevelEditor, APolygonDrawnAndClosedIsALevelTheGameReadsBack)
{
    LevelEditor editor = with_square();
    ASSERT_EQ(editor.draft().polygons.size(), 1u);
    EXPECT_TRUE(editor.draft().polygons[0].closed);
    EXPECT_TRUE(editor.saveable()) << problems(editor);
    const Level level = read_level_text(editor.draft().level_text());
    ASSERT_EQ(level.parts().size(), 1u);
    EXPECT_EQ(level.parts()[0].vertices().size(), 4u);
    // Nothing set the counts, so these are the ones a new draft starts with: one line and two
    // parts.
    EXPECT_EQ(level.lines_left(), 1);
    EXPECT_EQ(level.wanted_parts(), 2u);
}

TEST(LevelEditor, PointsSnapToVerticesThenEdgesThenTheGridWithinTheBoard)
{
    LevelEditor editor = with_square();
    struct Case {
        Point pressed;
        int grid;
        Point landed;
    };
    const Case cases[] = {
        {{204, 96}, 10, {200, 100}}, // a vertex within reach wins over the grid
        {{150, 104}, 10, {150, 100}}, // then the nearest point of an edge
        {{150, 150}, 10, {150, 150}},      {{153, 157}, 10, {150, 160}}, // then the grid
        {{153, 157}, 0, {153, 157}}, // whole units without one
        {{153.4f, 156.6f}, 0, {153, 157}}, {{163, 174}, 50, {150, 150}},
        {{-40, 420}, 10, {0, 400}}, // the board's bounds hold
        {{640, -3}, 0, {600, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pressed.x()) + "," + std::to_string(c.pressed.y()));
        // Ends only if the case's grid is one the key reaches: 0, 10, 20 or 50. Another number in
        // the table would loop forever.
        while (editor.grid() != c.grid)
            editor.cycle_grid();
        // Asks where the point would land without pressing there, since a press could change the
        // square the later cases snap to. The grid rounds x and y apart: with 50, 163 and 174 both
        // go to 150.
        const Point p = editor.snap(c.pressed);
        EXPECT_EQ(p.x(), c.landed.x());
        EXPECT_EQ(p.y(), c.landed.y());
    }
}

TEST(LevelEditor, TheGridKeyCyclesOffTenTwentyFifty)
{
    LevelEditor editor;
    // The grid before any key press is noted too, so four presses give five values and the last
    // shows the cycle is back at its start. 0 stands for no grid.
    std::vector<int> seen{editor.grid()};
    for (int i = 0; i < 4; ++i) {
        editor.cycle_grid();
        seen.push_back(editor.grid());
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 50, 0, 10}));
}

TEST(LevelEditor, ADragMovesAVertexAsOneStepThatUndoAndRedoTakeWhole)
{
    LevelEditor editor = with_square();
    const LevelDraft before = editor.draft();
    // Drawing the square has already made steps, so the drag is counted from here.
    const std::size_t steps = editor.history().undo_steps();
    editor.press({200, 200});
    for (int x = 210; x <= 300; x += 10)
        editor.drag({float(x), 250});
    editor.release();
    EXPECT_EQ(editor.history().undo_steps(), steps + 1);
    // Index 2 is the corner pressed at (200, 200), now where the last of the ten drags put it.
    EXPECT_TRUE(same_point(editor.draft().polygons[0].vertices[2], Point(300, 250)));
    const LevelDraft after = editor.draft();
    ASSERT_TRUE(editor.undo());
    // One undo goes back to before the press, not to the drag before the last at (290, 250).
    EXPECT_EQ(editor.draft(), before);
    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(editor.draft(), after);
    // A press that does not move is no step.
    editor.press({300, 250});
    editor.release();
    EXPECT_EQ(editor.history().undo_steps(), steps + 1);
}

TEST(LevelEditor, AMovedVertexDoesNotSnapOntoItsOwnEdges)
{
    LevelEditor editor = with_square();
    editor.cycle_grid(); // 20
    editor.press({200, 200});
    // Near its own edge from (200, 100): it goes to the grid, not onto it.
    editor.drag({203, 163});
    editor.release();
    // The nearest point of its own edge would be (200, 163), only 3 units off. The grid of 20
    // gives (200, 160), so the two outcomes can be told apart.
    EXPECT_TRUE(same_point(editor.draft().polygons[0].vertices[2], Point(200, 160)));
}

TEST(LevelEditor, APressOnAClosedEdgeInsertsAVertexThatTheSameDragMoves)
{
    LevelEditor editor = with_square();
    const std::size_t steps = editor.history().undo_steps();
    // Two units off the edge from vertex 0 to vertex 1 and far from both ends, so the new vertex
    // goes between them, at index 1.
    editor.press({150, 102});
    editor.drag({150, 60});
    editor.release();
    // A reference into the draft: it is not used after the undo below, which may replace what it
    // refers to.
    const std::vector<Point>& v = editor.draft().polygons[0].vertices;
    ASSERT_EQ(v.size(), 5u);
    EXPECT_TRUE(same_point(v[1], Point(150, 60)));
    // Inserting and moving share one step. Were they two, the single undo below would leave a
    // fifth vertex lying on the edge.
    EXPECT_EQ(editor.history().undo_steps(), steps + 1);
    editor.undo();
    EXPECT_EQ(editor.draft().polygons[0].vertices.size(), 4u);
}

TEST(LevelEditor, VerticesAndPolygonsAreDeletedAndANewPolygonStartsAway)
{
    LevelEditor editor = with_square();
    // Far from the square, so the first click begins a second polygon, which stays open at index
    // 1.
    click_all(editor, {{300, 300}, {400, 300}});
    ASSERT_EQ(editor.open_polygon(), std::optional<std::size_t>(1));
    EXPECT_FALSE(editor.close_polygon()); // two vertices
    // A press on a vertex that is already there adds none; it picks the vertex that delete_vertex
    // then takes away.
    editor.press({400, 300});
    editor.release();
    ASSERT_TRUE(editor.delete_vertex());
    EXPECT_EQ(editor.draft().polygons[1].vertices.size(), 1u);
    ASSERT_TRUE(editor.delete_polygon()); // the open one, nothing taken
    EXPECT_EQ(editor.draft().polygons.size(), 1u);
    // The deletion left no vertex picked, so there is nothing to delete.
    EXPECT_FALSE(editor.delete_vertex());
    // The square's vertex deleted leaves a triangle.
    editor.press({100, 100});
    editor.release();
    ASSERT_TRUE(editor.delete_vertex());
    EXPECT_EQ(editor.draft().polygons[0].vertices.size(), 3u);
    EXPECT_TRUE(editor.draft().polygons[0].closed);
    // Another: too few, it opens again to be drawn on.
    editor.press({200, 200});
    editor.release();
    ASSERT_TRUE(editor.delete_vertex());
    EXPECT_FALSE(editor.draft().polygons[0].closed);
}

TEST(LevelEditor, TheChecksNameWhatTheGameOrTheToolWouldSayAndMarkThePolygons)
{
    struct Case {
        const char* name;
        std::vector<std::vector<Point>> polygons;
        int lines;
        int parts;
        std::string problem;
        // Indices into the draft's polygons, counted from 0, while the problem texts count from 1.
        // Empty when the fault lies in the counts and no polygon is to blame.
        std::vector<std::size_t> marked;
    };
    // The first polygon's diagonals cross at (150, 150), the two squares share a 50 by 50 corner,
    // and the tiny triangle has an area of 0.5.
    const std::vector<Case> cases{
        {"crosses itself", {{{100, 100}, {200, 200}, {200, 100}, {100, 200}}}, 1, 2, "polygon 1 crosses itself", {0}},
        {"overlap",
         {{{100, 100}, {200, 100}, {200, 200}, {100, 200}}, {{150, 150}, {250, 150}, {250, 250}, {150, 250}}},
         1,
         2,
         "polygons 1 and 2 overlap",
         {0, 1}},
        {"tiny", {{{100, 100}, {101, 100}, {101, 101}}}, 1, 2, "polygon 1 has an area below 1", {0}},
        {"too many lines", {{{100, 100}, {200, 100}, {200, 200}}}, 3, 2, "too many lines", {}},
        {"fewer parts than polygons",
         {{{10, 10}, {50, 10}, {50, 50}}, {{100, 100}, {200, 100}, {200, 200}}},
         1,
         1,
         "wants 1 parts but has 2 polygons",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelDraft draft;
        // Filled in directly, already closed: clicks would snap, and the tiny triangle's corners
        // are too close together to be clicked apart.
        for (const std::vector<Point>& v : c.polygons)
            draft.polygons.push_back({v, true});
        draft.lines = c.lines;
        draft.parts = std::uint32_t(c.parts);
        const LevelEditor editor(draft);
        ASSERT_FALSE(editor.saveable());
        EXPECT_NE(problems(editor).find(c.problem), std::string::npos) << problems(editor);
        if (!c.marked.empty()) {
            // Looks at the first problem only, so the expected one has to lead the list.
            EXPECT_EQ(editor.problems().front().polygons, c.marked);
        }
    }
    // An open polygon is marked, and nothing is saved until it is closed.
    LevelEditor open;
    click_all(open, {{10, 10}, {90, 10}, {90, 90}});
    ASSERT_FALSE(open.saveable());
    EXPECT_EQ(open.problems().front().polygons, std::vector<std::size_t>{0});
    ASSERT_TRUE(open.close_polygon());
    EXPECT_TRUE(open.saveable()) << problems(open);
}

TEST(LevelEditor, CountsStayWithinWhatTheSearchesTakeOn)
{
    LevelEditor editor;
    // A new draft has one line and that is the least, so nothing changes and the answer is false.
    // A change that overshoots goes as far as the limit and answers true: 2 parts less 5 gives 1.
    EXPECT_FALSE(editor.change_lines(-1));
    EXPECT_TRUE(editor.change_lines(+1000));
    EXPECT_EQ(editor.draft().lines, MOST_DRAFT_LINES);
    EXPECT_TRUE(editor.change_parts(-5));
    EXPECT_EQ(editor.draft().parts, 1u);
    EXPECT_TRUE(editor.change_parts(+1));
    EXPECT_EQ(editor.draft().parts, 2u);
}

TEST(LevelEditor, AThousandStepsAreUndoneAndRedoneExactly)
{
    LevelEditor editor = with_square();
    // drafts[i] is the draft after i nudges, with the untouched square at 0. Both loops below rely
    // on this numbering.
    std::vector<LevelDraft> drafts{editor.draft()};
    // Picks the vertex that the nudges move.
    editor.press({200, 200});
    editor.release();
    for (int i = 0; i < 1000; ++i) {
        // x goes right and left in turn, so each nudge changes the draft, while y follows a
        // pattern of three: the first moves are (1, -1), (-1, 1) and (1, 1). A step lost or merged
        // would show as a wrong draft.
        ASSERT_TRUE(editor.nudge(i % 2 ? -1.0f : 1.0f, i % 3 ? 1.0f : -1.0f));
        drafts.push_back(editor.draft());
    }
    for (int i = 1000; i > 0; --i) {
        ASSERT_TRUE(editor.undo()) << i;
        ASSERT_EQ(editor.draft(), drafts[std::size_t(i - 1)]) << i;
    }
    for (int i = 1; i <= 1000; ++i) {
        ASSERT_TRUE(editor.redo());
        ASSERT_EQ(editor.draft(), drafts[std::size_t(i)]);
    }
    // A new step drops what could be redone.
    editor.undo();
    editor.change_lines(1);
    EXPECT_FALSE(editor.redo());
}

TEST(LevelEditor, ClearingIsAStepToo)
{
    LevelEditor editor = with_square();
    const LevelDraft square = editor.draft();
    ASSERT_TRUE(editor.clear());
    EXPECT_TRUE(editor.draft().polygons.empty());
    // Clearing an empty draft makes no step, so the undo that follows brings back the square.
    EXPECT_FALSE(editor.clear());
    editor.undo();
    EXPECT_EQ(editor.draft(), square);
}

TEST(LevelDraft, TheLevelTextAndTheRecoveryTextKeepEveryFloatsBits)
{
    const float odd[] = {0.1f,  1.0f / 3.0f, 399.99997f, 1e-30f, std::numeric_limits<float>::denorm_min(),
                         -0.0f, 123.456f,    7.0f};
    LevelDraft draft;
    draft.lines = 3;
    draft.parts = 4;
    DraftPolygon polygon{{}, true};
    // Pairs each value with the one two places on, giving six vertices from eight values. Vertex 3
    // is (1e-30, -0.0), which the last check relies on.
    for (std::size_t i = 0; i + 2 < std::size(odd); ++i)
        polygon.vertices.emplace_back(odd[i], odd[i + 2]);
    draft.polygons.push_back(polygon);
    draft.polygons.push_back({{{5, 6}, {7, 8}}, false});

    const std::optional<LevelDraft> back = LevelDraft::from_recovery_text(draft.recovery_text());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, draft);
    const Level level = read_level_text(draft.level_text());
    ASSERT_EQ(level.parts().size(), 1u); // the open polygon is no part of the level
    for (std::size_t k = 0; k < polygon.vertices.size(); ++k) {
        // Compared by bits because float equality takes 0.0 and -0.0 as equal and would miss a
        // lost sign.
        EXPECT_TRUE(bits_of(level.parts()[0].vertices()[k].x()) == bits_of(polygon.vertices[k].x())) << k;
        EXPECT_TRUE(bits_of(level.parts()[0].vertices()[k].y()) == bits_of(polygon.vertices[k].y())) << k;
    }
    // And through the recovery text, negative zero keeps its sign.
    EXPECT_TRUE(bits_of(back->polygons[0].vertices[3].y()) == bits_of(-0.0f));
}

TEST(LevelDraft, ARecoveryTextThatIsNotOneGivesNothing)
{
    // In turn: no text, another number in the heading, a line count below 1, three vertices with
    // three numbers where six are needed, an unknown word for a polygon, and a coordinate that is
    // not a number.
    for (const char* text :
         {"", "quandrel-draft 2\nlines 1\nparts 2\n", "quandrel-draft 1\nlines 0\nparts 2\n",
          "quandrel-draft 1\nlines 1\nparts 2\nclosed 3 1 2 3\n", "quandrel-draft 1\nlines 1\nparts 2\nbent 1 1 2\n",
          "quandrel-draft 1\nlines 1\nparts 2\nopen 1 nan 2\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(LevelDraft::from_recovery_text(text));
    }
}

} // namespace
