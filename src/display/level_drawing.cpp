#include "display/level_drawing.h"

#include <cstddef>
#include <vector>

namespace {

/// A coordinate of the level moved onto the window, in the frame's pixels.
float shifted(float coordinate, int offset)
{
    return coordinate + static_cast<float>(offset);
}

} // namespace

void draw(Display& display, const Polygone& polygon, int dx, int dy, const Colour& colour)
{
    const std::vector<Point>& v = polygon.vertices();
    if (v.empty())
        return;
    const auto line = [&](const Point& from, const Point& to) {
        display.draw_segment(display.screen(), shifted(from.x(), dx), shifted(from.y(), dy), shifted(to.x(), dx),
                             shifted(to.y(), dy), colour);
    };
    for (std::size_t i = 1; i < v.size(); ++i)
        line(v[i - 1], v[i]);
    // From the first vertex to the last, not the other way: lines plot their
    // end, so the first vertex shows only where another edge passes over it.
    line(v.front(), v.back());
}

void draw(Display& display, const Level& level, int dx, int dy)
{
    for (const Polygone& part : level.parts())
        draw(display, part, dx, dy, BLACK);
}
