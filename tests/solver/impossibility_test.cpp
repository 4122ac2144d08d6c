#include "solver/impossibility.h"

#include "support/level_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One polygon, its vertex count before its x y pairs; the cases put the counts of polygons, lines
// and wanted parts in front.
const char SQUARE[] = "4 100 100 300 100 300 300 100 300";

TEST(Impossibility, NamesTheFirstReasonThatApplies)
{
    struct Case {
        const char* label;
        std::string level;
        Impossibility expected;
    };
    const std::string square = SQUARE;
    const Case cases[] = {
        {"no polygons", "0 1 1", Impossibility::NO_POLYGONS},
        {"no lines, parts as wanted", "1 0 1 " + square, Impossibility::NO_LINES},
        {"no lines, parts missing", "1 0 2 " + square, Impossibility::NO_LINES_LEFT},
        {"a negative line count", "1 -1 2 " + square, Impossibility::NO_LINES_LEFT},
        {"more parts than wanted", "2 1 1 " + square + " " + square, Impossibility::TOO_MANY_PARTS},
        {"more lines than parts to add", "1 2 2 " + square, Impossibility::TOO_MANY_LINES},
        {"a line for each part to add", "1 2 3 " + square, Impossibility::NONE},
        {"fewer lines than parts to add", "1 2 4 " + square, Impossibility::NONE},
        // Thirds wanted: the tiny square's share is more than ten points
        // short of any third; halves of the large one are too large.
        {"a part far too small for any share", "2 1 3 " + square + " 4 400 100 410 100 410 110 400 110",
         Impossibility::UNEQUAL_PARTS},
        // Quarters: 35 and 65 can end as 17.5 twice and 32.5 twice at best.
        {"parts that no split brings within ten points", "2 1 4 4 0 0 35 0 35 100 0 100 4 35 0 100 0 100 100 35 100",
         Impossibility::UNEQUAL_PARTS},
        {"parts that a split brings within ten points", "2 1 4 4 0 0 45 0 45 100 0 100 4 45 0 100 0 100 100 45 100",
         Impossibility::NONE},
        // 40.2 and 59.8 halved, 10.3 points apart: within what rounding to
        // tenths and dropped slivers may leave, so nothing is certain.
        {"shares at the edge of a win", "2 1 3 4 0 0 40.2 0 40.2 100 0 100 4 40.2 0 100 0 100 100 40.2 100",
         Impossibility::NONE},
        {"shares just past the edge of a win", "2 1 3 4 0 0 41 0 41 100 0 100 4 41 0 100 0 100 100 41 100",
         Impossibility::UNEQUAL_PARTS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Impossibility found = impossibility(read_level(c.level));
        EXPECT_EQ(found, c.expected);
        // Only a possible level goes without a reason.
        EXPECT_EQ(describe(found).empty(), c.expected == Impossibility::NONE);
    }
}

TEST(Impossibility, FollowsTheLevelAsItIsCut)
{
    Level level = read_level("1 1 3 " + std::string(SQUARE));
    EXPECT_EQ(impossibility(level), Impossibility::NONE);
    // One line was all there was, and it made 2 parts of the 3 wanted.
    level.cut(Segment(Point(-100, 200), Point(699, 200)));
    EXPECT_EQ(impossibility(level), Impossibility::NO_LINES_LEFT);
}

} // namespace
