#pragma once

// Two levels compared to the last bit of every coordinate, as a level file
// or a share code must give a level back.

#include "geometry/point.h"
#include "levels/level.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

inline std::uint32_t bits_of(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float float_of(std::uint32_t bits)
{
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/// The same counts, and every vertex with the same bits.
inline void expect_same_level(const Level& a, const Level& b)
{
    EXPECT_EQ(a.lines_left(), b.lines_left());
    EXPECT_EQ(a.wanted_parts(), b.wanted_parts());
    ASSERT_EQ(a.parts().size(), b.parts().size());
    for (std::size_t p = 0; p < a.parts().size(); ++p) {
        const std::vector<Point>& u = a.parts()[p].vertices();
        const std::vector<Point>& v = b.parts()[p].vertices();
        ASSERT_EQ(u.size(), v.size()) << "polygon " << p + 1;
        for (std::size_t i = 0; i < u.size(); ++i) {
            EXPECT_EQ(bits_of(u[i].x()), bits_of(v[i].x())) << "polygon " << p + 1 << ", vertex " << i + 1;
            EXPECT_EQ(bits_of(u[i].y()), bits_of(v[i].y())) << "polygon " << p + 1 << ", vertex " << i + 1;
        }
    }
}
