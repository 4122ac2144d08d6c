#include "levels/level.h"

#include "geometry/stream_capacity.h"

#include <cstdint>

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
    // before reading on.
    if (std::uint64_t(count) * 2 > stream_chars_left(in)) {
        if (trace) {
            trace->refusal = ReadTrace::Refusal::MORE_POLYGONS_THAN_THE_FILE_HOLDS;
            trace->count = count;
        }
        throw Polygone::Bad_Polygone();
    }
    for (unsigned i = 0; i < count; ++i) {
        if (trace)
            trace->polygon = i;
        parts_.push_back(Polygone(in, trace));
    }
    return in;
}
