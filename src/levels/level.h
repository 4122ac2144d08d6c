#pragma once

#include "geometry/point.h"
#include "geometry/polygone.h"
#include "geometry/segment.h"
#include "levels/read_trace.h"

#include <cstdint>
#include <istream>
#include <vector>

/// The score of a finished level whose largest and smallest parts have these
/// shares in percent: 6, less one for every two points of difference,
/// truncated towards zero; 0 when the shares are not numbers.
std::int32_t score_for_shares(float largest_share, float smallest_share);

// One puzzle: the polygons on the board, how many parts the player must end
// with and how many cut lines are left, and the measurements taken when it is
// judged. A value: the play state keeps a whole copy to start a level again.
/// Board units.
struct PartsBox {
    float left, top, right, bottom;
};

class Level {
public:
    /// What a cut line did to the level.
    enum class CutOutcome {
        /// At least one part was divided, and a line spent.
        DIVIDED,
        /// An end lay in or on a part: nothing was tried.
        END_INSIDE,
        /// The line divided no part.
        DIVIDED_NOTHING,
    };

    /// No parts, no percentages, both marks at 0.
    Level(std::uint32_t wanted_parts, std::int32_t lines_left);
    /// What the game starts from before reading a level file: no parts,
    /// wanting 1, with 0 lines.
    static Level fresh() { return Level(1, 0); }
    Level(std::uint32_t wanted_parts, std::int32_t lines_left, std::vector<Polygone> parts);

    const std::vector<Polygone>& parts() const { return parts_; }
    std::uint32_t wanted_parts() const { return wanted_parts_; }
    /// Not bounded below: cutting on past 0 goes negative, down to the
    /// smallest 32-bit count, where it stays.
    std::int32_t lines_left() const { return lines_left_; }
    /// One share of the whole area per part, in percent with one decimal, as
    /// of the last measure_parts.
    const std::vector<float>& part_percents() const { return part_percents_; }
    /// Index of the smallest part at the last measure_parts; the earlier one
    /// of equal parts.
    std::uint32_t smallest_part() const { return smallest_part_; }
    /// Index of the largest part at the last measure_parts.
    std::uint32_t largest_part() const { return largest_part_; }

    /// Applies one cut line to every part: nothing happens when either end
    /// lies in or on a part; each part divided in two pieces or more is
    /// replaced in place by them, and one line is spent when any part was.
    /// Polygone::Bad_Polygone and Segment::Segment_Null leave it, with the
    /// level unchanged.
    CutOutcome cut(const Segment& cut);
    /// The area of each part, in order. Throws Segment::Segment_Null for a
    /// part with a null edge.
    std::vector<double> part_areas() const;
    /// Recomputes part_percents, smallest_part and largest_part.
    /// Throws Segment::Segment_Null for a part with a null edge.
    void measure_parts();
    /// Whether the lines are used up, so that the level is judged: no
    /// line left, or fewer than none.
    bool finished() const { return lines_left_ <= 0; }
    /// Measures the parts, then judges: 6 for equal parts, one less for
    /// every two points of difference between the largest and the smallest
    /// share; 0 unless no line is left and there are exactly wanted_parts.
    std::int32_t compute_score();
    /// The mean of the parts' mean points; the middle of the board when there
    /// are no parts.
    Point center() const;
    /// The box around every vertex of the parts; left above right when
    /// there are none.
    PartsBox parts_box() const;
    /// A level of the scaled parts, wanting 1 part with 0 lines: a thumbnail.
    /// Throws Segment::Segment_Null like Polygone::scaled_about.
    Level scaled_about(const Point& center, double factor) const;

    /// Reads a level file: polygon count, lines, wanted parts, then the
    /// polygons, replacing the parts. Throws Polygone::Bad_Polygone for a
    /// polygon the format refuses; a trace, when given, says why.
    std::istream& read_from(std::istream& in, ReadTrace* trace = nullptr);

private:
    std::vector<Polygone> parts_;
    std::uint32_t wanted_parts_;
    std::int32_t lines_left_;
    std::vector<float> part_percents_;
    std::uint32_t smallest_part_ = 0;
    std::uint32_t largest_part_ = 0;
};
