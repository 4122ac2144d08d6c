#pragma once

#include "geometry/polygone.h"
#include "geometry/segment.h"

#include <vector>

/// Polygone::cut asked the straightforward way: every lookup compares with
/// every point, and every containment test sums the angles of every edge.
/// It gives the same pieces, slowly; tests check the fast way against it.
std::vector<Polygone> cut_directly(const Polygone& polygon, const Segment& cut);
