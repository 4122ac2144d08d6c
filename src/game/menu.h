#pragma once

#include <cstddef>

// The geometry of the menu's grid of thumbnails for a pack of n levels:
// e by e cells, e the smallest side of at least 3 that holds them all, level
// i in column i mod e and row i / e.
struct MenuGrid {
    explicit MenuGrid(std::size_t levels);

    unsigned levels;
    unsigned side;
    unsigned gap;
    unsigned cell_width;
    unsigned cell_height;
    unsigned width;
    unsigned height;
    /// Where a thumbnail's board starts within its cell.
    unsigned thumbnail_base;

    /// The level whose hover zone holds (x, y), or -1. The zones start two
    /// pixels before each cell's grey rectangle and meet without gaps.
    int level_at(int x, int y) const;
    bool on_previous_button(int x, int y) const;
    bool on_next_button(int x, int y) const;
};
