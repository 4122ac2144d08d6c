#pragma once

// What the fuzz targets compare: polygons to the last bit of every vertex.

#include "geometry/polygone.h"

#include <cstdint>
#include <cstring>
#include <vector>

inline bool same_bits(float a, float b)
{
    std::uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

/// The same polygons, in the same order, with the same vertices bit for bit.
inline bool same_polygons(const std::vector<Polygone>& a, const std::vector<Polygone>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::vector<Point>& u = a[i].vertices();
        const std::vector<Point>& v = b[i].vertices();
        if (u.size() != v.size())
            return false;
        for (std::size_t j = 0; j < u.size(); ++j) {
            if (!same_bits(u[j].x(), v[j].x()) || !same_bits(u[j].y(), v[j].y()))
                return false;
        }
    }
    return true;
}
