#pragma once

#include "levels/level.h"

#include <vector>

// The mirror axes of a level: the lines that map its set of vertices, the
// vertices of all its parts together, onto itself. Such a line passes
// through the mean of the set, so only four are looked for: the vertical,
// the horizontal and the two diagonal lines through it. A person sees them,
// and cuts along them first.

/// Hand-made levels put their vertices on whole units, and the vertices a
/// cut makes lie a float step away from their mirror images: a vertex
/// within half a unit of another's image is that image.
constexpr double SYMMETRY_TOLERANCE = 0.5;

struct MirrorAxis {
    enum class Direction {
        VERTICAL,
        HORIZONTAL,
        /// Down to the right at 45 degrees, y growing with x.
        DIAGONAL,
        /// Up to the right at 45 degrees.
        ANTIDIAGONAL,
    };
    Direction direction;
    /// A point of the axis: the mean of the vertices, in board units.
    double x;
    double y;
};

/// The axes the level's vertices are symmetric about, in the order of
/// Direction; none for a level without vertices.
std::vector<MirrorAxis> mirror_axes(const Level& level);
