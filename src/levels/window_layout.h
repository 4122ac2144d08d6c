#pragma once

#include "geometry/point.h"
#include "levels/board.h"

// The game's one window and where the board sits in it. Only constants and
// the conversion between the two, without SDL, so that the solver and the
// level tools can speak of cuts in the window pixels a player clicks.

/// The game's window, in pixels.
constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;
/// Board point (x, y) is drawn at window pixel (x + BOARD_OFFSET, y + BOARD_OFFSET).
constexpr int BOARD_OFFSET = 100;

/// The board point of a click at a window pixel.
inline Point board_point(int window_x, int window_y)
{
    return Point(static_cast<float>(window_x - BOARD_OFFSET), static_cast<float>(window_y - BOARD_OFFSET));
}

/// A rectangle of window pixels, both bounds included.
struct WindowArea {
    int left;
    int top;
    int right;
    int bottom;
};

/// Where the result screen writes, which the pieces drifting apart must
/// leave alone: the counters at the top left, and along the bottom the
/// verdict, the line that says why and what a click does next.
constexpr WindowArea RESULT_COUNTERS_AREA{0, 0, 320, 93};
constexpr WindowArea RESULT_VERDICT_AREA{0, 503, WINDOW_WIDTH - 1, WINDOW_HEIGHT - 1};
