#include "solver/impossibility.h"

#include "geometry/segment.h"

#include "text/translation.h"
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

/// Room for the float arithmetic of the shares, in points.
constexpr double SHARE_EPS = 1e-9;

} // namespace

std::optional<std::vector<std::pair<int, int>>> pieces_within(const Level& level, double slack)
{
    const std::size_t parts = level.parts().size();
    const long wanted = long(level.wanted_parts());
    if (parts == 0 || long(parts) + long(std::max(0, level.lines_left())) > wanted)
        return std::nullopt;
    std::vector<double> areas;
    try {
        areas = level.part_areas();
    } catch (const Segment::Segment_Null&) {
        return std::nullopt;
    }
    double total = 0;
    for (const double area : areas)
        total += area;
    if (!(total > 0))
        return std::nullopt;
    const double share = 100.0 / double(wanted);
    std::vector<std::pair<int, int>> pieces;
    long least = 0, most = 0;
    for (const double area : areas) {
        const double percent = area / total * 100.0;
        const long low = std::max(1L, long(std::ceil(percent / (share + slack) - SHARE_EPS)));
        const long high =
            share - slack > 0 ? std::min(wanted, long(std::floor(percent / (share - slack) + SHARE_EPS))) : wanted;
        if (low > high)
            return std::nullopt;
        least += low;
        most += high;
        pieces.emplace_back(int(low), int(high));
    }
    if (least > wanted || most < wanted)
        return std::nullopt;
    return pieces;
}

namespace {

/// Whether the shares, each to end as a whole number of pieces, can all
/// land in [low, low + width]: each share p then makes from p / (low +
/// width) to p / low pieces, and the counts must meet the parts wanted.
bool pieces_fit(const std::vector<double>& shares, long wanted, double low, double width)
{
    long least = 0, most = 0;
    for (const double p : shares) {
        const long fewest = std::max(1L, long(std::ceil(p / (low + width) - SHARE_EPS)));
        const long many = low > SHARE_EPS ? std::min(wanted, long(std::floor(p / low + SHARE_EPS))) : wanted;
        if (fewest > many)
            return false;
        least += fewest;
        most += many;
    }
    return least <= wanted && wanted <= most;
}

} // namespace

bool shares_can_win(const Level& level)
{
    const long wanted = long(level.wanted_parts());
    std::vector<double> shares;
    double total = 0;
    for (const double area : level.part_areas()) {
        shares.push_back(area);
        total += area;
    }
    if (!(total > 0) || wanted <= 0)
        return false;
    for (double& share : shares)
        share = share / total * 100.0;
    // The lowest final share, low, lies within the width below the mean.
    // Whether the pieces fit changes only where some p / k meets low or
    // low + width: those places, and the middles between them, say all.
    const double mean = 100.0 / double(wanted);
    std::vector<double> places{std::max(0.0, mean - WIN_WIDTH), mean};
    for (const double p : shares) {
        for (long k = 1; k <= wanted; ++k) {
            for (const double low : {p / double(k), p / double(k) - WIN_WIDTH}) {
                if (low >= mean - WIN_WIDTH && low <= mean)
                    places.push_back(low);
            }
        }
    }
    std::sort(places.begin(), places.end());
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (pieces_fit(shares, wanted, places[i], WIN_WIDTH))
            return true;
        if (i + 1 < places.size() && pieces_fit(shares, wanted, (places[i] + places[i + 1]) / 2, WIN_WIDTH))
            return true;
    }
    return false;
}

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
    // A part with a null edge has no area to judge: the cut refuses it.
    try {
        level.part_areas();
    } catch (const Segment::Segment_Null&) {
        return Impossibility::NONE;
    }
    if (!shares_can_win(level))
        return Impossibility::UNEQUAL_PARTS;
    return Impossibility::NONE;
}

std::string describe(Impossibility impossibility)
{
    switch (impossibility) {
    case Impossibility::NONE:
        break;
    case Impossibility::NO_POLYGONS:
        return tr("no polygons to cut");
    case Impossibility::NO_LINES_LEFT:
        return tr("no lines left, and not the parts wanted");
    case Impossibility::NO_LINES:
        return tr("no lines to draw");
    case Impossibility::TOO_MANY_PARTS:
        return tr("cuts only add parts, and it has more than it wants");
    case Impossibility::TOO_MANY_LINES:
        return tr("too many lines for the parts wanted: every cut adds a part");
    case Impossibility::UNEQUAL_PARTS:
        return tr("its parts are too unequal to end within ten points of each other");
    }
    return "";
}
