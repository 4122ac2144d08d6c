/*
 * Prints points and segments in failed expectations, and turns geometry into nested pairs and
 * vectors of floats that compare without tolerance.
 */
#pragma once

// Readable failure messages for the geometry types, and exact views of them
// for comparisons where the game itself compares exactly.

#include "geometry/point.h"
#include "geometry/polygone.h"
#include "geometry/segment.h"

#include <ostream>
#include <utility>
#include <vector>

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// type it prints.
inline void PrintTo(const Point& p, std::ostream* out)
{
    *out << '(' << p.x() << ", " << p.y() << ')';
}

inline void PrintTo(const Segment& s, std::ostream* out)
{
    PrintTo(s.start(), out);
    *out << "->";
    PrintTo(s.end(), out);
}

using Coordinates = std::pair<float, float>;
using Edge = std::pair<Coordinates, Coordinates>;

inline Coordinates exact(const Point& p)
{
    return {p.x(), p.y()};
}

inline std::vector<Coordinates> exact(const std::vector<Point>& points)
{
    std::vector<Coordinates> result;
    for (const Point& p : points)
        result.push_back(exact(p));
    return result;
}

// Direction counts: a segment and its reverse give different edges.
inline std::vector<Edge> exact(const std::vector<Segment>& segments)
{
    std::vector<Edge> result;
    for (const Segment& s : segments)
        result.push_back({exact(s.start()), exact(s.end())});
    return result;
}

// Order counts too: the same outline listed from another vertex compares unequal.
inline std::vector<std::vector<Coordinates>> exact(const std::vector<Polygone>& polygons)
{
    std::vector<std::vector<Coordinates>> result;
    for (const Polygone& p : polygons)
        result.push_back(exact(p.vertices()));
    return result;
}
