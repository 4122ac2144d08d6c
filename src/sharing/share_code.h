#pragma once

// Share codes: a level with a perfect solution of it as one line of text a
// player can paste, "Q1-" and then URL-safe base64 of a packed binary.
//
// The binary, most significant bit first: an 18-bit checksum (code_bits.h)
// of everything after it; the polygon count, the line count and the wanted
// parts as counts (Elias gamma of the count + 1); each polygon; as many cuts
// as the level has lines; zeros up to the character's end. A polygon is
// its vertex count, a bit that says whether any coordinate is a raw float,
// and two 4-bit widths, for x and for y; then each vertex's x and y. A
// whole coordinate of the board is written as the change from the last
// whole one of the polygon on its axis, zigzagged (0, -1, 1, -2... as 0, 1,
// 2, 3...) into that axis's width; the first of each axis as itself, x in
// 10 bits and y in 9. Where the bit says so, each coordinate is first
// marked 0 for whole or 1 for raw, and a raw one is its 32 float bits. A cut
// is its ends as window pixels, 10 bits for each coordinate.
//
// The decoder trusts nothing: it reads within fixed limits, then through the
// game's own reader, then replays the solution.

#include "levels/level.h"
#include "solver/board_cut.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

/// What every code of this version starts with.
constexpr char SHARE_CODE_PREFIX[] = "Q1-";
/// The most polygons, vertices in all and lines a code may hold: far more
/// than a level drawn by hand has, and few enough that any code decodes and
/// replays its solution within a fraction of a second (some 0.1 s for a
/// comb of 2,048 vertices that 64 lines cut into 30,000 pieces). The lines
/// are the most the game's solver searches.
constexpr std::size_t MOST_SHARED_POLYGONS = 256;
constexpr std::size_t MOST_SHARED_VERTICES = 2048;
constexpr int MOST_SHARED_LINES = 64;

/// A level as shared: the level as read from its file (no cuts drawn) and a
/// perfect solution of it.
struct SharedLevel {
    Level level;
    std::vector<BoardCut> solution;
};

/// What a code decodes to: a level, or why not (one line for a player,
/// naming what is wrong).
struct DecodedCode {
    std::optional<SharedLevel> shared;
    std::string error;
};

/// A level that no code can hold, with why.
class Unshareable_Level : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// The code of the level and the solution. Expects a solution of as many
/// cuts as the level has lines, each end in WINDOW_CUT_AREA, and counts
/// within the limits above, else throws Unshareable_Level. The rest is coded
/// as it is: a code whose level the game would refuse, or whose solution
/// does not win it perfectly, is made, and refused by decode_share_code.
std::string encode_share_code(const Level& level, const std::vector<BoardCut>& solution);

/// The level and solution of a code, or why it holds none. White space is
/// ignored, around the code and within it (a code wrapped over lines). The
/// level is read through the game's reader and its solution replayed: it
/// must leave the wanted parts with a score of 6.
DecodedCode decode_share_code(std::string_view code);
