/*
 * Checks what is asked of a level as part of a library: whether the board's centre lines alone win
 * it, whether its pieces run into the texts of the result screen, whether it repeats another
 * level's polygons, and how it rates. Levels are written as short texts and read by read_level.
 * Repeats are found by comparing the text of canonical_polygons, which is itself checked against a
 * slow version here that tries each turn, start and direction.
 */
#include "library_check.h"

#include "solver/level_rating.h"

#include "support/level_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(LibraryCheck, TheBoardsCentreLinesWinWhenTheLinesAllow)
{
    struct Case {
        const char* label;
        const char* level;
        bool win;
    };
    // The centre lines are x 300 and y 200. The square from (200, 100) to (400, 300) is halved by
    // one and quartered by both, which gives four parts and so loses when three are wanted. The
    // square from (0, 0) to (200, 200) only touches y 200 with its edge and stays whole. With
    // three lines one would be left over.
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
        float cut_y;
        std::vector<std::string> clashes;
    };
    // A wide bar cut across: the pieces drift apart from the centre by 19
    // hundredths of their mean points' distance from it.
    const Case cases[] = {
        {"in the middle of the board", "1 1 2 4 150 150 450 150 450 250 150 250", 200, {}},
        {"along the board's foot: the lower piece reaches the verdict",
         "1 1 2 4 150 250 450 250 450 400 150 400",
         320,
         {"the result screen's piece 2 runs into the verdict"}},
        {"at the top left: the upper piece reaches the counters and the window's edge",
         "2 1 3 4 0 0 100 0 100 100 0 100 4 500 300 600 300 600 400 500 400",
         50,
         {"the result screen's piece 1 runs into the counters", "the result screen's piece 3 runs into the verdict"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Level start = read_level(c.level);
        Level won = start;
        // The cut starts and ends 50 outside the board, so it passes right through each polygon at
        // that height. In the last case the height 50 divides the first square and leaves the
        // second, from 300 down, whole.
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
        // f0 is the L, f1 an unrelated square and f2 the L turned a quarter, so the repeat has to
        // be found past a level that differs. The later of the two gets the warning and names the
        // earlier.
        checks[i].level = read_level(i == 1 ? "1 1 2 4 0 0 10 0 10 10 0 10" : i == 0 ? l_shape : same[1].c_str());
    }
    check_library(checks, {true, true, true});
    EXPECT_EQ(checks[2].status, LevelCheck::Status::WARNING);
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
    // Two polygons but one part wanted: a cut never joins parts, so no play can win.
    EXPECT_EQ(rate_level(read_level("2 1 1 3 0 0 10 0 0 10 3 20 0 30 0 20 10")).difficulty, 100);
}

/// The canonical form as the check once made it: for each of the eight
/// turns and mirrors, every ring read from every start both ways and the
/// least kept, the rings sorted, the least text of all.
std::string canonical_by_every_walk(const Level& level)
{
    std::string best;
    // Bit 4 swaps the axes, then bits 1 and 2 mirror x and y, which together give the eight turns
    // and mirrors. With 5, (x, y) becomes (-y, x), a quarter turn.
    for (int transform = 0; transform < 8; ++transform) {
        std::vector<std::vector<std::pair<float, float>>> rings;
        float left = 0, top = 0;
        bool first = true;
        for (const Polygone& part : level.parts()) {
            std::vector<std::pair<float, float>> ring;
            for (const Point& p : part.vertices()) {
                float x = p.x(), y = p.y();
                if (transform & 4)
                    std::swap(x, y);
                if (transform & 1)
                    x = -x;
                if (transform & 2)
                    y = -y;
                ring.push_back({x, y});
                // The corner is shared by all the rings, so moving it to the origin keeps the
                // polygons' places relative to each other. The first vertex sets it, as a starting
                // 0 would be wrong for levels lying wholly to one side.
                left = first ? x : std::min(left, x);
                top = first ? y : std::min(top, y);
                first = false;
            }
            rings.push_back(ring);
        }
        for (auto& ring : rings) {
            for (auto& [x, y] : ring) {
                x -= left;
                y -= top;
            }
            const std::size_t n = ring.size();
            std::vector<std::pair<float, float>> least;
            for (std::size_t start = 0; start < n; ++start) {
                for (const int way : {1, -1}) {
                    std::vector<std::pair<float, float>> walk;
                    for (std::size_t k = 0; k < n; ++k)
                        walk.push_back(ring[way > 0 ? (start + k) % n : (start + n - k) % n]);
                    if (least.empty() || walk < least)
                        least = walk;
                }
            }
            ring = least;
        }
        // Sorting makes the order in which the file lists its polygons irrelevant.
        std::sort(rings.begin(), rings.end());
        std::string text;
        for (const auto& ring : rings) {
            text += "[";
            for (const auto& [x, y] : ring) {
                char number[64];
                // Nine significant digits tell any two different floats apart, so equal texts mean
                // equal coordinates.
                std::snprintf(number, sizeof number, "%.9g %.9g;", double(x), double(y));
                text += number;
            }
            text += "]";
        }
        // The first text is taken without comparing, because best is still empty and no text sorts
        // before an empty one.
        if (transform == 0 || text < best)
            best = text;
    }
    return best;
}

TEST(LibraryCheck, TheCanonicalFormIsTheLeastOfEveryStartAndWay)
{
    // Rings whose least vertex comes back again and again are where a
    // search that passes over starts could pass over the least.
    struct Case {
        const char* label;
        const char* level;
    };
    // In the ring of one pattern twice over, starts 0 and 4 read the same walk, so a search that
    // drops equal starts must still keep one of them.
    const Case cases[] = {
        {"a square", "1 1 2 4 0 0 10 0 10 10 0 10"},
        {"a zigzag whose low corners repeat", "1 1 2 8 0 0 5 9 10 0 15 9 20 0 25 9 30 0 15 20"},
        {"a ring that comes back to its corner", "1 1 2 6 0 0 4 0 0 0 4 4 0 0 0 4"},
        {"the same vertex every other step", "1 1 2 6 0 0 3 1 0 0 3 2 0 0 3 3"},
        {"a ring of one pattern twice over", "1 1 2 8 0 0 2 1 4 0 2 3 0 0 2 1 4 0 2 3"},
        {"an L run the other way, with a triangle beside it",
         "2 1 3 6 100 350 200 350 200 150 320 150 320 50 100 50 3 400 300 450 380 420 390"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Level level = read_level(c.level);
        EXPECT_EQ(canonical_polygons(level), canonical_by_every_walk(level));
    }
}

} // namespace
