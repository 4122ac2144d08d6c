#pragma once

// The cut as its rules read, step by step, with none of the game's mends:
// crossings by Cramer's rule on the float slopes, chords by their middles
// alone, every lookup the straightforward one. The tests and the cut's fuzz
// target hold the game's answers against it: where the game throws or gives
// nothing, these rules must fail there too.

#include "geometry/point.h"
#include "geometry/polygone.h"
#include "geometry/segment.h"

#include <vector>

/// The pieces the rules give, positive side first; empty where they find
/// the cut empty, or a side's chain of edges never closes. Throws
/// Polygone::Bad_Polygone and Segment::Segment_Null as the rules do.
std::vector<Polygone> literal_cut(const std::vector<Point>& polygon, const Segment& cut);
