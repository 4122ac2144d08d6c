#pragma once

#include "geometry/point.h"
#include "levels/board.h"

// The game's one window and where the board sits in it. Only constants and
// the conversion between the two, without SDL, so that the level tools can
// speak of cuts in the window pixels a player clicks.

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
