#pragma once

#include "levels/level.h"

#include <cstdint>
#include <string>
#include <vector>

// The level file format written: what the reader (level_format.cpp) reads
// back to the same level, every coordinate to the last bit. Whole numbers
// are written as integers, the shipped files' way; any other float as the
// fewest significant digits that the game's own number reader takes back
// to the same float.

/// The float as the level format writes it: "250", "0.1", "-0", "1e-45".
/// Expects a finite value, as every coordinate read from a level file is.
std::string level_number_text(float value);

/// The level's counts on one line, then each polygon on its own line: its
/// vertex count, then x and y of each vertex. Only the counts and the
/// parts are written; what the level measured is not part of the format.
std::string level_file_text(const Level& level);
/// The same of vertex lists that need not be polygons (fewer than three
/// vertices, or off the board): what the reader is to judge.
std::string level_file_text(std::int32_t lines, std::uint32_t wanted_parts,
                            const std::vector<std::vector<Point>>& polygons);
