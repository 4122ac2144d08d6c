#pragma once

#include "geometry/point.h"
#include "geometry/polygone.h"

// Where a label fits inside a polygon. The game writes each piece's share on
// the piece; the mean of the vertices lies outside concave pieces or on
// their edges, so labels go where the piece is widest instead. These are
// measures for drawing, computed in double: no cut or score depends on them.

/// The distance from p to the nearest edge of the polygon, positive inside
/// (by the even-odd rule) and negative outside.
double signed_clearance(const Polygone& polygon, const Point& p);

/// The point of the polygon farthest from its edges, found within
/// precision board units, with that distance: the centre of the widest
/// circle that fits. The mean point for a polygon without an inside.
struct WidestPoint {
    Point point;
    double clearance;
};
WidestPoint widest_point(const Polygone& polygon, double precision = 0.5);

/// Whether the box of the given half width and half height, centred on
/// centre, lies inside the polygon without touching an edge.
bool box_inside(const Polygone& polygon, const Point& centre, double half_width, double half_height);

/// Where a label of that half size goes: the mean point when the box fits
/// there, else the widest point when it fits there, else the roomiest place
/// where it fits, else the widest point all the same.
Point label_place(const Polygone& polygon, double half_width, double half_height);
