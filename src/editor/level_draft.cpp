/*
 * Converts a draft to and from its two texts. Level text holds the closed polygons alone and
 * passes through the level writer and reader, so level() yields what reading that text gives.
 * Recovery text holds open polygons as well and is parsed here, where a malformed piece refuses
 * the whole draft. Because a level leaves open polygons out, level_index() and draft_index()
 * translate between the two numberings.
 */
#include "editor/level_draft.h"

#include "geometry/polygone.h"
#include "levels/level_text.h"
#include "levels/level_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

namespace {

constexpr char RECOVERY_HEADER[] = "quandrel-draft 1";

} // namespace

namespace {

std::uint32_t bits(float value)
{
    // The bytes are copied because == on floats would call 0 and -0 equal, and a NaN different
    // from itself.
    std::uint32_t out = 0;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

} // namespace

bool same_point(const Point& a, const Point& b)
{
    return bits(a.x()) == bits(b.x()) && bits(a.y()) == bits(b.y());
}

bool DraftPolygon::operator==(const DraftPolygon& other) const
{
    return closed == other.closed &&
           std::equal(vertices.begin(), vertices.end(), other.vertices.begin(), other.vertices.end(), same_point);
}

Level LevelDraft::level() const
{
    return read_level_text(level_text());
}

std::string LevelDraft::level_text() const
{
    std::vector<std::vector<Point>> closed;
    for (const DraftPolygon& polygon : polygons) {
        if (polygon.closed)
            closed.push_back(polygon.vertices);
    }
    return level_file_text(lines, parts, closed);
}

LevelDraft LevelDraft::from_level(const Level& level)
{
    LevelDraft draft;
    draft.lines = level.lines_left();
    draft.parts = level.wanted_parts();
    for (const Polygone& part : level.parts())
        draft.polygons.push_back({part.vertices(), true});
    return draft;
}

int LevelDraft::level_index(std::size_t i) const
{
    if (i >= polygons.size() || !polygons[i].closed)
        return -1;
    // Counts the closed polygons before i: with closed, open, closed, draft polygon 2 is level
    // polygon 1.
    int index = 0;
    for (std::size_t j = 0; j < i; ++j)
        index += polygons[j].closed;
    return index;
}

std::size_t LevelDraft::draft_index(std::size_t level_polygon) const
{
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        // The && lets only closed polygons count level_polygon down. With closed, open, closed and
        // an argument of 1, polygon 0 lowers it to 0, polygon 1 is passed over and 2 is returned.
        // An index past the last closed polygon gives polygons.size().
        if (polygons[i].closed && level_polygon-- == 0)
            return i;
    }
    return polygons.size();
}

std::size_t LevelDraft::vertex_count() const
{
    std::size_t count = 0;
    for (const DraftPolygon& polygon : polygons)
        count += polygon.vertices.size();
    return count;
}

std::string LevelDraft::recovery_text() const
{
    std::string text =
        std::string(RECOVERY_HEADER) + "\nlines " + std::to_string(lines) + "\nparts " + std::to_string(parts) + "\n";
    for (const DraftPolygon& polygon : polygons) {
        text += polygon.closed ? "closed " : "open ";
        text += std::to_string(polygon.vertices.size());
        for (const Point& p : polygon.vertices)
            text += " " + level_number_text(p.x()) + " " + level_number_text(p.y());
        text += "\n";
    }
    return text;
}

std::optional<LevelDraft> LevelDraft::from_recovery_text(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::string header;
    if (!std::getline(in, header) || header != RECOVERY_HEADER)
        return std::nullopt;
    LevelDraft draft;
    std::string word;
    long long lines = 0, parts = 0;
    if (!(in >> word >> lines) || word != "lines" || !(in >> word >> parts) || word != "parts")
        return std::nullopt;
    // Checked while still long long, so that an outsized count is refused rather than narrowed
    // into range by the casts below.
    if (lines < 1 || lines > MOST_DRAFT_LINES || parts < 1 || parts > MOST_DRAFT_PARTS)
        return std::nullopt;
    draft.lines = std::int32_t(lines);
    draft.parts = std::uint32_t(parts);
    while (in >> word) {
        if (word != "closed" && word != "open")
            return std::nullopt;
        std::size_t count = 0;
        if (!(in >> count))
            return std::nullopt;
        DraftPolygon polygon;
        polygon.closed = word == "closed";
        // No space is reserved from count, so a count larger than the text holds ends at the first
        // missing pair.
        for (std::size_t k = 0; k < count; ++k) {
            std::string x, y;
            if (!(in >> x >> y))
                return std::nullopt;
            char* end = nullptr;
            const float px = std::strtof(x.c_str(), &end);
            // strtof stops at the first character it cannot use, so leftovers refuse the text:
            // 1.5x stops at the x.
            if (*end)
                return std::nullopt;
            const float py = std::strtof(y.c_str(), &end);
            if (*end || !std::isfinite(px) || !std::isfinite(py))
                return std::nullopt;
            polygon.vertices.emplace_back(px, py);
        }
        draft.polygons.push_back(std::move(polygon));
    }
    return draft;
}
