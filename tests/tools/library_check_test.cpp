/*
 * Tests the judgements made on levels as part of a library: whether the board's centre lines
 * already win, whether the pieces on the result screen run into its texts, whether two levels hold
 * the same polygons, and how hard a level rates. Levels are written as text and parsed by
 * read_level. Most tests call one function on such a level, while the duplicate test also passes a
 * list of LevelCheck to check_library, which adds its warnings to them in place.
 */
#include "library_check.h"

#include "level_rating.h"

#include "support/level_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LibraryCheck, TheBoardsCentreLinesWinWhenTheLinesAllow)
{
    struct Case {
        const char* label;
        const char* level;
        bool win;
    };
    // The first square spans 200 to 400 by 100 to 300, so its middle (300, 200) is the board's,
    // and one centre line halves it. Two centre lines make four parts, which is no win when three
    // are wanted.
    const Case cases[] = {
        {"a square on the centre, one line", "1 1 2 4 200 100 400 100 400 300 200 300", true},
        {"the same square off the centre", "1 1 2 4 0 0 200 0 200 200 0 200", false},
        {"four quarters with two lines", "1 2 4 4 200 100 400 100 400 300 200 300", true},
        {"two lines, but three parts wanted", "1 2 3 4 200 100 400 100 400 300 200 300", false},
        {"three lines: the centre lines cannot spend them", "1 3 4 4 200 100 400 100 400 300 200 300", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(centre_lines_win(read_level(c.level)), c.win);
    }
}

TEST(LibraryCheck, ResultScreenPiecesThatRunIntoTheTextsAreNamed)
{
    struct Case {
        const char* label;
        const char* level;
        // Height of the level cut. In the first case the halves have their mean points at y 175
        // and 225, 25 from the centre, so each drifts 25 * 0.19 = 4.75.
        float cut_y;
        std::vector<std::string> clashes;
    };
    // A wide bar cut across: the pieces drift apart from the centre by 19
    // hundredths of their mean points' distance from it.
    const Case cases[] = {
        {"in the middle of the board", "1 1 2 4 150 150 450 150 450 250 150 250", 200, {}},
        {"along the board's foot: the lower piece reaches the verdict",
         "1 1 2 4 150 250 450 250 450 400 150 400", 320, {"the result screen's piece 2 runs into the verdict"}},
        {"at the top left: the upper piece reaches the counters and the window's edge",
         "2 1 3 4 0 0 100 0 100 100 0 100 4 500 300 600 300 600 400 500 400", 50,
         {"the result screen's piece 1 runs into the counters", "the result screen's piece 3 runs into the verdict"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Level start = read_level(c.level);
        Level won = start;
        // The cut starts and ends outside the board, so it passes right through each polygon at
        // that height. The third case cuts only the first square; the other stays whole as piece
        // 3.
        won.cut(Segment(Point(-50, c.cut_y), Point(650, c.cut_y)));
        won.compute_score();
        EXPECT_EQ(result_screen_clashes(start, won), c.clashes);
    }
}

TEST(LibraryCheck, LevelsOfTheSamePolygonsMovedTurnedOrMirroredAreFound)
{
    const char* l_shape = "1 2 3 6 100 50 300 50 300 150 200 150 200 350 100 350";
    const std::string same[] = {
        // Moved.
        "1 2 3 6 150 40 350 40 350 140 250 140 250 340 150 340",
        // Turned a quarter, and listed from another vertex.
        "1 1 2 6 300 200 100 200 100 100 400 100 400 300 300 300",
        // Mirrored left to right, the vertices the other way round.
        "1 2 3 6 400 350 400 50 200 50 200 150 300 150 300 350",
    };
    // The turned shape has other line and part counts than this one, so the key must depend on the
    // polygons alone.
    const std::string key = canonical_polygons(read_level(l_shape));
    for (const std::string& text : same) {
        SCOPED_TRACE(text);
        EXPECT_EQ(canonical_polygons(read_level(text)), key);
    }
    // A different L: its foot is longer.
    EXPECT_NE(canonical_polygons(read_level("1 2 3 6 100 50 320 50 320 150 200 150 200 350 100 350")), key);

    std::vector<LevelCheck> checks(3);
    for (std::size_t i = 0; i < checks.size(); ++i) {
        checks[i].path = "f" + std::to_string(i);
        // The turned L comes third, with a square between, so a match must be found between levels
        // that are not neighbours.
        checks[i].level = read_level(i == 1 ? "1 1 2 4 0 0 10 0 10 10 0 10" : i == 0 ? l_shape : same[1].c_str());
    }
    check_library(checks, {true, true, true});
    EXPECT_EQ(checks[2].status, LevelCheck::Status::WARNING);
    // The later level gets the warning and names the earlier one, which stays without any.
    EXPECT_EQ(checks[2].warnings, std::vector<std::string>{"the same polygons as f0, moved, turned or mirrored"});
    EXPECT_TRUE(checks[0].warnings.empty());
}

TEST(LevelRating, ObviousLevelsRateLowAndLevelsThatCannotBeWonRateHighest)
{
    const Rating easy = rate_level(read_level("1 1 2 4 100 100 300 100 300 300 100 300"));
    EXPECT_EQ(easy.first_perfect, 1u);
    EXPECT_TRUE(easy.search_perfect);
    EXPECT_LT(easy.difficulty, 30);
    // Two squares of different sizes into three: a cut through the big one
    // alone must leave a third and a third, which no natural line does first.
    const Rating harder = rate_level(read_level("2 1 3 4 0 0 200 0 200 200 0 200 4 300 0 400 0 400 100 300 100"));
    EXPECT_GT(harder.difficulty, easy.difficulty);
    // Two polygons are already more than the one part wanted, and cutting never lowers the number.
    EXPECT_EQ(rate_level(read_level("2 1 1 3 0 0 10 0 0 10 3 20 0 30 0 20 10")).difficulty, 100);
}

} // namespace
