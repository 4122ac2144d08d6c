/*
 * Finds which of four lines through the mean of a level's vertices mirror the vertex set onto
 * itself. The vertices of all parts are pooled, sorted and thinned of repeats, then each is
 * reflected and a vertex looked for near its image. Both the thinning and the lookup rely on the
 * sorted order. Only places are compared, not edges or parts.
 */
#include "solver/level_symmetry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using Spot = std::pair<double, double>;

/// The vertices of every part, each place once.
std::vector<Spot> vertex_set(const Level& level)
{
    // A corner shared by two parts must count once, or it would pull the mean off the axis: x of
    // 0, 0 and 10 average 3.33, not 5.
    std::vector<Spot> spots;
    for (const Polygone& part : level.parts()) {
        for (const Point& v : part.vertices())
            spots.emplace_back(v.x(), v.y());
    }
    std::sort(spots.begin(), spots.end());
    std::vector<Spot> unique;
    for (const Spot& s : spots) {
        // Sorted by x: only the last few places kept can be this one.
        bool repeated = false;
        // Measured from the places kept, not from those dropped: at equal y, x of 0, 0.4 and 0.8
        // keep 0 and 0.8.
        for (auto u = unique.rbegin(); u != unique.rend() && u->first >= s.first - SYMMETRY_TOLERANCE; ++u)
            repeated = repeated || std::fabs(u->second - s.second) <= SYMMETRY_TOLERANCE;
        if (!repeated)
            unique.push_back(s);
    }
    return unique;
}

Spot mirrored(const Spot& s, MirrorAxis::Direction direction, double cx, double cy)
{
    // About (10, 10), the spot (13, 11) has dx 3 and dy 1: DIAGONAL swaps them to give (11, 13),
    // ANTIDIAGONAL also negates them to give (9, 7).
    const double dx = s.first - cx, dy = s.second - cy;
    switch (direction) {
    case MirrorAxis::Direction::VERTICAL:
        return {cx - dx, s.second};
    case MirrorAxis::Direction::HORIZONTAL:
        return {s.first, cy - dy};
    case MirrorAxis::Direction::DIAGONAL:
        return {cx + dy, cy + dx};
    case MirrorAxis::Direction::ANTIDIAGONAL:
        break;
    }
    return {cx - dy, cy - dx};
}

} // namespace

std::vector<MirrorAxis> mirror_axes(const Level& level)
{
    const std::vector<Spot> spots = vertex_set(level);
    std::vector<MirrorAxis> axes;
    if (spots.empty())
        return axes;
    double cx = 0, cy = 0;
    for (const Spot& s : spots) {
        cx += s.first;
        cy += s.second;
    }
    cx /= double(spots.size());
    cy /= double(spots.size());
    for (const MirrorAxis::Direction direction :
         {MirrorAxis::Direction::VERTICAL, MirrorAxis::Direction::HORIZONTAL, MirrorAxis::Direction::DIAGONAL,
          MirrorAxis::Direction::ANTIDIAGONAL}) {
        // The set is sorted by x: the image of a vertex is looked for among
        // the vertices within the tolerance of its x.
        const bool symmetric = std::all_of(spots.begin(), spots.end(), [&](const Spot& s) {
            const Spot image = mirrored(s, direction, cx, cy);
            // The -1e300 sorts below any board y, so the search starts at the first vertex whose x
            // is in reach, whatever its y.
            auto it = std::lower_bound(spots.begin(), spots.end(), Spot{image.first - SYMMETRY_TOLERANCE, -1e300});
            for (; it != spots.end() && it->first <= image.first + SYMMETRY_TOLERANCE; ++it) {
                if (std::fabs(it->second - image.second) <= SYMMETRY_TOLERANCE)
                    return true;
            }
            return false;
        });
        if (symmetric)
            axes.push_back({direction, cx, cy});
    }
    return axes;
}
