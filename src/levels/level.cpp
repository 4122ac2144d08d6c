#include "levels/level.h"

#include "levels/board.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

Level::Level(std::uint32_t wanted_parts, std::int32_t lines_left) : wanted_parts_(wanted_parts), lines_left_(lines_left)
{}

Level::Level(std::uint32_t wanted_parts, std::int32_t lines_left, std::vector<Polygone> parts)
    : parts_(std::move(parts)), wanted_parts_(wanted_parts), lines_left_(lines_left)
{}

Level::CutOutcome Level::cut(const Segment& cut)
{
    // Every part is tested first: a line that ends in or on one part cuts
    // none of the others either.
    for (const Polygone& part : parts_) {
        if (part.contains_an_end(cut))
            return CutOutcome::END_INSIDE;
    }
    std::vector<Polygone> new_parts;
    bool cut_something = false;
    for (const Polygone& part : parts_) {
        std::vector<Polygone> pieces = part.cut(cut);
        // One piece back means the rest was too small to keep: the part
        // stays exactly as it was.
        if (pieces.size() < 2) {
            new_parts.push_back(part);
            continue;
        }
        for (Polygone& piece : pieces)
            new_parts.push_back(std::move(piece));
        cut_something = true;
    }
    // Written only now, so that an exception above leaves the level as it was.
    // A line count read from a file can wrap to the smallest one, which has
    // nowhere lower to go.
    if (cut_something && lines_left_ > std::numeric_limits<std::int32_t>::min())
        --lines_left_;
    parts_ = std::move(new_parts);
    return cut_something ? CutOutcome::DIVIDED : CutOutcome::DIVIDED_NOTHING;
}

PartsBox Level::parts_box() const
{
    PartsBox box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Polygone& part : parts_) {
        for (const Point& v : part.vertices()) {
            box.left = std::min(box.left, v.x());
            box.right = std::max(box.right, v.x());
            box.top = std::min(box.top, v.y());
            box.bottom = std::max(box.bottom, v.y());
        }
    }
    return box;
}

void Level::measure_parts()
{
    smallest_part_ = 0;
    largest_part_ = 0;
    part_percents_.clear();
    if (parts_.empty())
        return;

    const std::vector<double> areas = part_areas();
    for (const double area : areas)
        part_percents_.push_back(static_cast<float>(area));
    // The marks compare each area with the float kept for the current mark.
    double total = areas[0];
    for (std::size_t i = 1; i < areas.size(); ++i) {
        if (areas[i] > double(part_percents_[largest_part_]))
            largest_part_ = static_cast<std::uint32_t>(i);
        else if (double(part_percents_[smallest_part_]) > areas[i])
            smallest_part_ = static_cast<std::uint32_t>(i);
        total += areas[i];
    }
    for (float& percent : part_percents_)
        percent = static_cast<float>(std::round(double(percent) / total * 100.0 * 10.0) / 10.0);
}

std::vector<double> Level::part_areas() const
{
    std::vector<double> areas;
    areas.reserve(parts_.size());
    for (const Polygone& part : parts_)
        areas.push_back(part.area());
    return areas;
}

std::int32_t score_for_shares(float largest_share, float smallest_share)
{
    // Subtracted in single precision: 33.4 and 31.4 differ by a little more
    // than 2 and score 4.
    const float difference = largest_share - smallest_share;
    // Parts without any area have no shares to compare.
    if (std::isnan(difference))
        return 0;
    return static_cast<std::int32_t>(6.0 + (-0.5 * double(difference)));
}

std::int32_t Level::compute_score()
{
    measure_parts();
    if (lines_left_ != 0 || parts_.empty() || parts_.size() != wanted_parts_)
        return 0;
    return score_for_shares(part_percents_[largest_part_], part_percents_[smallest_part_]);
}

Point Level::center() const
{
    if (parts_.empty())
        return Point(BOARD_WIDTH / 2.0f, BOARD_HEIGHT / 2.0f);
    Point sum = parts_[0].mean_point();
    for (std::size_t i = 1; i < parts_.size(); ++i)
        sum.add(parts_[i].mean_point());
    return sum.divided_by(static_cast<float>(parts_.size()));
}

Level Level::scaled_about(const Point& center, double factor) const
{
    std::vector<Polygone> scaled;
    for (const Polygone& part : parts_)
        scaled.push_back(part.scaled_about(center, factor));
    return Level(1, 0, std::move(scaled));
}
