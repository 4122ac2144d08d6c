/*
 * Checks how a cut in board coordinates relates to the window. The area a cut's ends may lie in
 * must match the window's first and last pixels and include its own edges, and a cut must turn
 * into a segment with the same ends.
 */
#include "solver/board_cut.h"

#include "levels/window_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(BoardCut, TheDefaultAreaIsTheGameWindow)
{
    // The solver cannot see the window's layout; the two must agree.
    EXPECT_EQ(WINDOW_CUT_AREA.left, board_point(0, 0).x());
    EXPECT_EQ(WINDOW_CUT_AREA.top, board_point(0, 0).y());
    // The last pixel is one less than the width: 799 of 800, which is 699 on the board.
    EXPECT_EQ(WINDOW_CUT_AREA.right, board_point(WINDOW_WIDTH - 1, WINDOW_HEIGHT - 1).x());
    EXPECT_EQ(WINDOW_CUT_AREA.bottom, board_point(WINDOW_WIDTH - 1, WINDOW_HEIGHT - 1).y());
}

TEST(BoardCut, AreaBoundsAreIncluded)
{
    struct Case {
        const char* label;
        int x, y;
        bool inside;
    };
    const Case cases[] = {
        {"top left corner", -100, -100, true}, {"bottom right corner", 699, 499, true},
        {"left of the area", -101, 0, false},  {"below the area", 0, 500, false},
        {"right of the area", 700, 0, false},  {"the middle of the board", 300, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(WINDOW_CUT_AREA.contains(c.x, c.y), c.inside);
    }
}

TEST(BoardCut, SegmentRunsBetweenTheBoardPoints)
{
    const Segment segment = BoardCut{-100, 200, 699, 201}.segment();
    EXPECT_EQ(segment.start().x(), -100.0f);
    EXPECT_EQ(segment.start().y(), 200.0f);
    EXPECT_EQ(segment.end().x(), 699.0f);
    EXPECT_EQ(segment.end().y(), 201.0f);
    // The parentheses keep the commas between the braces from splitting the macro's arguments.
    EXPECT_THROW(BoardCut({5, 5, 5, 5}).segment(), Segment::Segment_Null);
}

} // namespace
