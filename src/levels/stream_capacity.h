#pragma once

#include <cstdint>
#include <istream>

/// How many characters the stream still holds; 0 for a stream that has
/// failed or reached its end, or that cannot tell (it cannot deliver a count
/// we could trust).
inline std::uint64_t stream_chars_left(std::istream& in)
{
    if (!in.good())
        return 0;
    const std::istream::pos_type here = in.tellg();
    if (here == std::istream::pos_type(-1))
        return 0;
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    in.seekg(here);
    if (end == std::istream::pos_type(-1) || end < here)
        return 0;
    return static_cast<std::uint64_t>(end - here);
}
