#include "solver/impossibility.h"

#include <cstdint>

Impossibility impossibility(const Level& level)
{
    const std::size_t parts = level.parts().size();
    const std::uint32_t wanted = level.wanted_parts();
    if (parts == 0)
        return Impossibility::NO_POLYGONS;
    // lines_left may be negative in a level read from a file.
    if (level.finished())
        return parts == wanted ? Impossibility::NO_LINES : Impossibility::NO_LINES_LEFT;
    if (parts > wanted)
        return Impossibility::TOO_MANY_PARTS;
    if (parts + std::uint64_t(level.lines_left()) > wanted)
        return Impossibility::TOO_MANY_LINES;
    return Impossibility::NONE;
}

std::string describe(Impossibility impossibility)
{
    switch (impossibility) {
    case Impossibility::NONE:
        break;
    case Impossibility::NO_POLYGONS:
        return "no polygons to cut";
    case Impossibility::NO_LINES_LEFT:
        return "no lines left, and not the parts wanted";
    case Impossibility::NO_LINES:
        return "no lines to draw";
    case Impossibility::TOO_MANY_PARTS:
        return "cuts only add parts, and it has more than it wants";
    case Impossibility::TOO_MANY_LINES:
        return "too many lines for the parts wanted: every cut adds a part";
    }
    return "";
}
