#pragma once

#include "geometry/segment.h"
#include "levels/board.h"
#include "levels/window_layout.h"

// A cut as a player draws it, in whole board units, and the area its ends
// may lie in. The solver speaks only of the board: the game and the tools
// turn its cuts into window pixels where they show or print them.

/// Where the ends of a cut may lie, in board units, bounds included.
struct CutArea {
    int left;
    int top;
    int right;
    int bottom;

    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

/// What a player can click: every pixel of the game's window, in board
/// units, -100..699 by -100..499.
constexpr CutArea WINDOW_CUT_AREA{-BOARD_OFFSET, -BOARD_OFFSET, WINDOW_WIDTH - 1 - BOARD_OFFSET,
                                  WINDOW_HEIGHT - 1 - BOARD_OFFSET};

/// A cut from (x0, y0) to (x1, y1), in whole board units.
struct BoardCut {
    int x0;
    int y0;
    int x1;
    int y1;

    /// The segment Level::cut takes. Throws Segment::Segment_Null when the
    /// ends are the same point.
    Segment segment() const;
    bool operator==(const BoardCut& other) const
    {
        return x0 == other.x0 && y0 == other.y0 && x1 == other.x1 && y1 == other.y1;
    }
    bool operator!=(const BoardCut& other) const { return !(*this == other); }
};
