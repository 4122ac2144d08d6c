#pragma once

#include "geometry/point.h"

// The board the polygons of a level lie on, in board coordinates: the origin
// at the top-left corner, y growing downwards. The game's window shows it
// BOARD_OFFSET pixels right of and below the window's corner.

/// Every vertex read from a level file has 0 <= x <= BOARD_WIDTH.
constexpr int BOARD_WIDTH = 600;
/// Every vertex read from a level file has 0 <= y <= BOARD_HEIGHT.
constexpr int BOARD_HEIGHT = 400;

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
