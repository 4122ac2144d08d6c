#pragma once

#include "geometry/point.h"

#include <cstddef>
#include <cstdint>

// Why reading a level file refused it, for tools that explain refusals; the
// game itself does not ask. The reader fills it in as it goes, so the polygon
// index also tells how far it got.
struct ReadTrace {
    enum class Refusal {
        NONE,
        OFF_THE_BOARD,
        FEWER_THAN_THREE_VERTICES,
        MORE_VERTICES_THAN_THE_FILE_HOLDS,
        MORE_POLYGONS_THAN_THE_FILE_HOLDS,
    };
    Refusal refusal = Refusal::NONE;
    /// The polygon being read, from 0.
    std::size_t polygon = 0;
    /// The vertex off the board, from 0, and where it was.
    std::size_t vertex = 0;
    Point point;
    /// The count refused, or the vertex count of a polygon with too few.
    std::uint64_t count = 0;
};

/// Records a count refused, or a polygon's too few vertices, when there is a trace.
inline void trace_refusal(ReadTrace* trace, ReadTrace::Refusal refusal, std::uint64_t count)
{
    if (trace) {
        trace->refusal = refusal;
        trace->count = count;
    }
}

/// Records a vertex off the board, when there is a trace.
inline void trace_off_the_board(ReadTrace* trace, std::size_t vertex, const Point& point)
{
    if (trace) {
        trace->refusal = ReadTrace::Refusal::OFF_THE_BOARD;
        trace->vertex = vertex;
        trace->point = point;
    }
}
