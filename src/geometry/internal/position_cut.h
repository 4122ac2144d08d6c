#pragma once

#include "geometry/polygone.h"
#include "geometry/segment.h"

#include <optional>
#include <vector>

// The fast tier of Polygone::cut, tried before the indexed steps: the cut on
// outline positions, for polygons whose points are each equal only to
// themselves. Internal to the geometry; the rest of the game calls
// Polygone::cut.

/// Exactly the pieces Polygone::cut gives, or nullopt for every case it
/// cannot be sure of (one that would throw or write a diagnostic among
/// them), having changed and written nothing; the steps then cut. facts are
/// the polygon's own, kept for its next cuts.
std::optional<std::vector<Polygone>> cut_on_positions(const Polygone& polygon, const Segment& cut, VertexFacts& facts);
