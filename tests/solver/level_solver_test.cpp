#include "solver/level_solver.h"

#include "levels/level_pack.h"
#include "solver/hint_search.h"

#include "support/level_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

SolveOptions perfect()
{
    SolveOptions options;
    options.perfect = true;
    options.seconds = 30;
    return options;
}

bool outside_every_part(const Level& level, int x, int y)
{
    for (const Polygone& part : level.parts()) {
        if (part.contains(Point(float(x), float(y))))
            return false;
    }
    return WINDOW_CUT_AREA.contains(x, y);
}

TEST(LevelSolver, SolvesKnownLevelsPerfectly)
{
    struct Case {
        const char* label;
        const char* level;
    };
    const Case cases[] = {
        {"a square wanting 2", "1 1 2 4 100 100 300 100 300 300 100 300"},
        {"a square wanting 4 with 2 lines", "1 2 4 4 100 100 300 100 300 300 100 300"},
        {"two separate squares with one line",
         "2 1 4 4 50 100 250 100 250 300 50 300 4 350 100 550 100 550 300 350 300"},
        {"an L in three with two lines", "1 2 3 6 100 50 300 50 300 150 200 150 200 350 100 350"},
        {"a triangle in six with three lines", "1 3 6 3 100 350 500 350 300 30"},
        // Units near each line on either side meet round so small a level.
        {"a square of three units in four", "1 2 4 4 300 200 303 200 303 203 300 203"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Level level = read_level(c.level);
        const Solution solution = solve_level(level, perfect());
        ASSERT_EQ(solution.score, MAX_SCORE);
        ASSERT_EQ(solution.cuts.size(), std::size_t(level.lines_left()));
        // Played as a player would: every end a unit of the window outside
        // every part, and the same score.
        Level played = level;
        for (const BoardCut& cut : solution.cuts) {
            EXPECT_TRUE(outside_every_part(played, cut.x0, cut.y0));
            EXPECT_TRUE(outside_every_part(played, cut.x1, cut.y1));
            replay(played, {cut});
        }
        Level again = level;
        EXPECT_EQ(replay(again, solution.cuts), MAX_SCORE);
        EXPECT_EQ(again.parts().size(), level.wanted_parts());
    }
}

TEST(LevelSolver, ReportsLevelsThatCannotBeWon)
{
    // Cuts only add parts: three polygons can never become two.
    const Level three = read_level("3 1 2 3 0 0 50 0 0 50 3 100 0 150 0 100 50 3 200 0 250 0 200 50");
    const Solution solution = solve_level(three, perfect());
    EXPECT_FALSE(solution.won());
    EXPECT_FALSE(solution.impossible.empty());
    EXPECT_TRUE(solution.cuts.empty());

    EXPECT_FALSE(solve_level(read_level("0 1 1"), perfect()).impossible.empty());
    EXPECT_FALSE(solve_level(read_level("1 0 1 3 0 0 50 0 0 50"), perfect()).impossible.empty());
}

TEST(LevelSolver, GivesUpWhenTheTimeIsUp)
{
    // One line cannot make three parts of a square, though neither the
    // counts nor the shares say so.
    SolveOptions options = perfect();
    options.seconds = 0.5;
    const Level level = read_level("1 1 3 4 50 50 250 50 250 250 50 250");
    const Solution solution = solve_level(level, options);
    EXPECT_LT(solution.score, MAX_SCORE);
    EXPECT_TRUE(solution.impossible.empty());
}

TEST(LevelSolver, TheSeedComesFromTheLevelsNumbersAlone)
{
    const char SQUARE[] = "1 1 2 4 100 100 300 100 300 300 100 300";
    // FNV-1a of the counts and the vertices' bits, low byte first: the same
    // number on every machine.
    EXPECT_EQ(level_seed(read_level(SQUARE)), 0xF327849771CE55EBull);
    EXPECT_EQ(level_seed(read_level(SQUARE)),
              level_seed(read_level("1\n1 2\n4\n100 100   300 100\n300 300 100 300\n")));
    struct Case {
        const char* label;
        const char* level;
    };
    const Case others[] = {
        {"another line count", "1 2 2 4 100 100 300 100 300 300 100 300"},
        {"another wanted count", "1 1 3 4 100 100 300 100 300 300 100 300"},
        {"a vertex moved by a tenth", "1 1 2 4 100 100 300 100 300 300.1 100 300"},
        {"the vertices in another order", "1 1 2 4 300 100 300 300 100 300 100 100"},
    };
    for (const Case& c : others) {
        SCOPED_TRACE(c.label);
        EXPECT_NE(level_seed(read_level(c.level)), level_seed(read_level(SQUARE)));
    }
}

TEST(LevelSolver, ReplayStopsWhenTheLinesAreUsedUp)
{
    const Level square = read_level("1 1 2 4 100 100 300 100 300 300 100 300");
    Level level = square;
    // The second cut comes after the level is over and is never drawn.
    EXPECT_EQ(replay(level, {{-100, 200, 699, 200}, {300, -100, 300, 499}}), MAX_SCORE);
    EXPECT_EQ(level.parts().size(), 2u);
    Level unfinished = read_level("1 2 3 4 100 100 300 100 300 300 100 300");
    EXPECT_EQ(replay(unfinished, {{-100, 200, 699, 200}}), 0);
}

} // namespace

namespace {

TEST(LevelSolver, LevelsOfMoreLinesThanTheSearchesTakeAreLeftAtOnce)
{
    // A square with a hundred million lines and parts enough for them: not
    // impossible, but more than any search keeps in memory.
    const Level level = read_level("1 100000000 100000001 4 100 100 300 100 300 300 100 300");
    SolveOptions options;
    options.seconds = 1000;
    const Solution solution = solve_level(level, options);
    EXPECT_EQ(solution.unsearched, "100000000 lines, more than the search takes (64)");
    EXPECT_FALSE(solution.won());
    HintSearch search(level);
    EXPECT_TRUE(search.finished());
    EXPECT_EQ(search.result().status, Hint::Status::NOT_FOUND);
    // At the bound, the search goes ahead.
    EXPECT_EQ(unsearched_reason(read_level("1 64 65 4 100 100 300 100 300 300 100 300")), "");
}

TEST(LevelSolver, TimesBeyondTheClocksReachAreTheLongestItCounts)
{
    // Such times once wrapped round into the past: no try was made at all.
    const Level square = read_level("1 1 2 4 100 100 300 100 300 300 100 300");
    for (const double seconds : {1e10, 1e300, std::numeric_limits<double>::max()}) {
        SCOPED_TRACE(std::to_string(seconds));
        SolveOptions options;
        options.seconds = seconds;
        EXPECT_TRUE(solve_level(square, options).won());
    }
}

} // namespace
