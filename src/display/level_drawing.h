#pragma once

// Puts polygons and levels on the screen as outlines a frame pixel wide. A
// vertex v drawn with the offset (dx, dy) lands, at a factor of 1, on the
// pixel (v.x + dx, v.y + dy), added in floats and truncated towards zero; at
// any other, the stroke passes through the point itself (Display::draw_segment).

#include "display/display.h"
#include "geometry/polygone.h"
#include "levels/level.h"

/// The outline of the polygon: edge i from vertex i - 1 to vertex i, then the
/// closing edge from vertex 0 to the last vertex.
void draw(Display& display, const Polygone& polygon, int dx, int dy, const Colour& colour);

/// Every part of the level in black, in order.
void draw(Display& display, const Level& level, int dx, int dy);
