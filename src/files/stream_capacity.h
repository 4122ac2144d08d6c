#pragma once

#include <cstdint>
#include <istream>
#include <optional>

/// How many characters the stream still holds: 0 for a stream that has
/// failed or reached its end, nothing for one that cannot tell (a pipe, any
/// stream that cannot seek).
inline std::optional<std::uint64_t> stream_chars_left(std::istream& in)
{
    if (!in.good())
        return 0;
    const std::istream::pos_type here = in.tellg();
    if (here == std::istream::pos_type(-1))
        return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    in.seekg(here);
    if (end == std::istream::pos_type(-1) || end < here)
        return std::nullopt;
    return static_cast<std::uint64_t>(end - here);
}
