#include "levels/level_writer.h"

#include "levels/number_reader.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <ios>
#include <limits>
#include <locale>
#include <sstream>

namespace {

bool same_bits(float a, float b)
{
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

/// Whole numbers up to this are written digit for digit; every float of the
/// board is well within it.
constexpr float LARGEST_WRITTEN_WHOLE = 1e9f;

} // namespace

std::string level_number_text(float value)
{
    if (std::floor(value) == value && std::fabs(value) < LARGEST_WRITTEN_WHOLE) {
        // "-0" reads back as negative zero, which the board takes.
        const std::string digits = std::to_string(static_cast<std::int64_t>(value));
        return std::signbit(value) && value == 0 ? "-" + digits : digits;
    }
    // The reader is the judge of what reads back: a float's nine significant
    // digits always do, and fewer mostly do.
    std::string text;
    for (int digits = 1; digits <= std::numeric_limits<float>::max_digits10; ++digits) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << std::setprecision(digits) << value;
        text = out.str();
        NumberReader reader(text);
        float read = 0.0f;
        reader.read(read);
        if (!reader.fail() && same_bits(read, value))
            break;
    }
    return text;
}

std::string level_file_text(std::int32_t lines, std::uint32_t wanted_parts,
                            const std::vector<std::vector<Point>>& polygons)
{
    // The line count as the reader takes it back: read as unsigned, kept in
    // 32 bits.
    std::string text = std::to_string(polygons.size()) + " " + std::to_string(static_cast<std::uint32_t>(lines)) + " " +
                       std::to_string(wanted_parts) + "\n";
    for (const std::vector<Point>& vertices : polygons) {
        text += std::to_string(vertices.size());
        for (const Point& vertex : vertices)
            text += "  " + level_number_text(vertex.x()) + " " + level_number_text(vertex.y());
        text += "\n";
    }
    return text;
}

std::string level_file_text(const Level& level)
{
    std::vector<std::vector<Point>> polygons;
    polygons.reserve(level.parts().size());
    for (const Polygone& part : level.parts())
        polygons.push_back(part.vertices());
    return level_file_text(level.lines_left(), level.wanted_parts(), polygons);
}
