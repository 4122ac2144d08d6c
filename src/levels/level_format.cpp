// The level file format: the readers of Level and Polygone, kept together
// so that every rule of the format, and every reason for a refusal, stands
// in one place.

#include "levels/level.h"

#include "geometry/polygone.h"
#include "levels/board.h"
#include "levels/read_trace.h"
#include "levels/stream_capacity.h"

#include <cstddef>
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

Polygone::Polygone(std::istream& in, ReadTrace* trace)
{
    read_from(in, trace);
    if (vertices_.size() < 3) {
        if (trace) {
            trace->refusal = ReadTrace::Refusal::FEWER_THAN_THREE_VERTICES;
            trace->count = vertices_.size();
        }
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
    if (std::uint64_t(count) * 4 > stream_chars_left(in)) {
        if (trace) {
            trace->refusal = ReadTrace::Refusal::MORE_VERTICES_THAN_THE_FILE_HOLDS;
            trace->count = count;
        }
        throw Bad_Polygone();
    }
    vertices_.resize(count);
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        Point& vertex = vertices_[i];
        vertex.read_from(in);
        // A NaN would pass, but formatted extraction never produces one.
        if (vertex.x() < 0 || vertex.x() > BOARD_WIDTH || vertex.y() < 0 || vertex.y() > BOARD_HEIGHT) {
            if (trace) {
                trace->refusal = ReadTrace::Refusal::OFF_THE_BOARD;
                trace->vertex = i;
                trace->point = vertex;
            }
            throw Bad_Polygone();
        }
    }
    return in;
}
