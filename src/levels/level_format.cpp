// The level file format: the readers of Level and Polygone, kept together
// so that every rule of the format, and every reason for a refusal, stands
// in one place. They are the rule: a file read whole is read by the fast
// tier (level_text.cpp) first, which must agree with them bit for bit on a
// string stream of the same text.

#include "levels/level.h"

#include "files/stream_capacity.h"
#include "geometry/polygone.h"
#include "levels/board.h"
#include "levels/read_trace.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

// The lists grow as their items are read, from at most this much room made
// up front: a count read from the file is never trusted to allocate more.
constexpr std::size_t RESERVED_POLYGONS = 64;
constexpr std::size_t RESERVED_VERTICES = 256;

} // namespace

std::istream& Level::read_from(std::istream& in, ReadTrace* trace)
{
    // A count that is never delivered is 0; a number the stream never
    // delivers leaves its field as it was.
    unsigned count = 0;
    unsigned lines = static_cast<unsigned>(lines_left_);
    unsigned wanted = wanted_parts_;
    in >> count >> lines >> wanted;
    lines_left_ = static_cast<std::int32_t>(lines);
    wanted_parts_ = wanted;
    parts_.clear();
    // Each polygon takes its vertex count at least, two characters or more
    // (a blank and a digit), so a count the rest cannot hold is refused
    // before reading on. A stream that cannot tell its size is read on: a
    // polygon it does not deliver has no vertices, and refuses the file.
    const std::optional<std::uint64_t> left = stream_chars_left(in);
    if (left && std::uint64_t(count) * 2 > *left) {
        trace_refusal(trace, ReadTrace::Refusal::MORE_POLYGONS_THAN_THE_FILE_HOLDS, count);
        throw Polygone::Bad_Polygone();
    }
    parts_.reserve(std::min<std::size_t>(count, RESERVED_POLYGONS));
    for (unsigned i = 0; i < count; ++i) {
        if (trace)
            trace->polygon = i;
        parts_.emplace_back(in, trace);
    }
    return in;
}

Polygone::Polygone(std::istream& in, ReadTrace* trace)
{
    read_from(in, trace);
    if (vertices_.size() < 3) {
        trace_refusal(trace, ReadTrace::Refusal::FEWER_THAN_THREE_VERTICES, vertices_.size());
        throw Bad_Polygone();
    }
}

std::istream& Polygone::read_from(std::istream& in, ReadTrace* trace)
{
    // A count the stream never delivers is 0.
    unsigned count = 0;
    in >> count;
    // Each vertex takes two more numbers of two characters at least (a blank
    // and a digit, or a number such as ".5" or "-5" right after another), so
    // a count the rest cannot hold is refused before anything is allocated.
    // Where the stream cannot tell what it holds, the count is refused when
    // the stream fails before delivering it: the (0, 0) that a failed read
    // leaves would otherwise be made in the count's number.
    const std::optional<std::uint64_t> left = stream_chars_left(in);
    const auto refuse_count = [&] {
        trace_refusal(trace, ReadTrace::Refusal::MORE_VERTICES_THAN_THE_FILE_HOLDS, count);
        throw Bad_Polygone();
    };
    if (left && std::uint64_t(count) * 4 > *left)
        refuse_count();
    // As a resize to the count would: vertices already there are read over,
    // new ones start at (0, 0).
    if (vertices_.size() > count)
        vertices_.resize(count);
    vertices_.reserve(std::min<std::size_t>(count, RESERVED_VERTICES));
    for (std::size_t i = 0; i < count; ++i) {
        if (i == vertices_.size())
            vertices_.emplace_back();
        Point& vertex = vertices_[i];
        vertex.read_from(in);
        // A NaN would pass, but formatted extraction never produces one.
        if (vertex.x() < 0 || vertex.x() > BOARD_WIDTH || vertex.y() < 0 || vertex.y() > BOARD_HEIGHT) {
            trace_off_the_board(trace, i, vertex);
            throw Bad_Polygone();
        }
        // Tested after the board, which a number too large for a float
        // leaves by failing the stream with the value it was read as.
        if (!left && in.fail())
            refuse_count();
    }
    return in;
}
