/*
 * Checks which reason a level gets for being unwinnable, and that the reason follows the lines and
 * parts left after a cut.
 */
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
    // From 1 polygon, 2 wanted parts leave 1 to add, too few for 2 lines, while 3 wanted leave 2
    // and pass. Without lines the reason depends on whether the parts already number what is
    // wanted.
    const Case cases[] = {
        {"no polygons", "0 1 1", Impossibility::NO_POLYGONS},
        {"no lines, parts as wanted", "1 0 1 " + square, Impossibility::NO_LINES},
        {"no lines, parts missing", "1 0 2 " + square, Impossibility::NO_LINES_LEFT},
        {"a negative line count", "1 -1 2 " + square, Impossibility::NO_LINES_LEFT},
        {"more parts than wanted", "2 1 1 " + square + " " + square, Impossibility::TOO_MANY_PARTS},
        {"more lines than parts to add", "1 2 2 " + square, Impossibility::TOO_MANY_LINES},
        {"a line for each part to add", "1 2 3 " + square, Impossibility::NONE},
        {"fewer lines than parts to add", "1 2 4 " + square, Impossibility::NONE},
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
