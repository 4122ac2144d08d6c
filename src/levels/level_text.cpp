#include "levels/level_text.h"

#include "geometry/polygone.h"
#include "levels/board.h"
#include "levels/number_reader.h"
#include "levels/read_trace.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The same bounded reservations as the stream reader's: a count read from
// the file is never trusted to allocate more.
constexpr std::size_t RESERVED_POLYGONS = 64;
constexpr std::size_t RESERVED_VERTICES = 256;

// Polygone::read_from on a fresh polygon, then its three-vertex check. The
// text always tells what it still holds, so the stream reader's rules for
// streams that cannot tell never apply.
Polygone read_polygon(NumberReader& in, ReadTrace* trace)
{
    std::uint32_t count = 0;
    in.read(count);
    if (std::uint64_t(count) * 4 > in.chars_left()) {
        trace_refusal(trace, ReadTrace::Refusal::MORE_VERTICES_THAN_THE_FILE_HOLDS, count);
        throw Polygone::Bad_Polygone();
    }
    std::vector<Point> vertices;
    vertices.reserve(std::min<std::size_t>(count, RESERVED_VERTICES));
    for (std::size_t i = 0; i < count; ++i) {
        // A coordinate the text does not deliver stays 0, as in a vertex
        // the stream reader adds.
        float x = 0.0f;
        float y = 0.0f;
        in.read(x);
        in.read(y);
        const Point vertex(x, y);
        if (vertex.x() < 0 || vertex.x() > BOARD_WIDTH || vertex.y() < 0 || vertex.y() > BOARD_HEIGHT) {
            trace_off_the_board(trace, i, vertex);
            throw Polygone::Bad_Polygone();
        }
        vertices.push_back(vertex);
    }
    if (vertices.size() < 3) {
        trace_refusal(trace, ReadTrace::Refusal::FEWER_THAN_THREE_VERTICES, vertices.size());
        throw Polygone::Bad_Polygone();
    }
    return Polygone(std::move(vertices));
}

} // namespace

Level read_level_text(std::string_view text, ReadTrace* trace)
{
    NumberReader in(text);
    // The fresh level's marks, which a number never delivered leaves.
    const Level fresh = Level::fresh();
    std::uint32_t count = 0;
    std::uint32_t lines = static_cast<std::uint32_t>(fresh.lines_left());
    std::uint32_t wanted = fresh.wanted_parts();
    in.read(count);
    in.read(lines);
    in.read(wanted);
    if (std::uint64_t(count) * 2 > in.chars_left()) {
        trace_refusal(trace, ReadTrace::Refusal::MORE_POLYGONS_THAN_THE_FILE_HOLDS, count);
        throw Polygone::Bad_Polygone();
    }
    std::vector<Polygone> parts;
    parts.reserve(std::min<std::size_t>(count, RESERVED_POLYGONS));
    for (std::uint32_t i = 0; i < count; ++i) {
        if (trace)
            trace->polygon = i;
        parts.push_back(read_polygon(in, trace));
    }
    return Level(wanted, static_cast<std::int32_t>(lines), std::move(parts));
}
