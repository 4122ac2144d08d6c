#pragma once

// The board the polygons of a level lie on, in board coordinates: the origin
// at the top-left corner, y growing downwards. The level reader refuses any
// vertex off it.

/// Every vertex read from a level file has 0 <= x <= BOARD_WIDTH.
constexpr int BOARD_WIDTH = 600;
/// Every vertex read from a level file has 0 <= y <= BOARD_HEIGHT.
constexpr int BOARD_HEIGHT = 400;
