#include "solver/random_search.h"

#include "geometry/polygone.h"
#include "levels/level_pack.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>
#include <utility>

namespace {

const double PI = std::acos(-1.0);

/// A cost no real outcome reaches: a cut that the game refuses to make.
constexpr double REFUSED = 1e9;
/// Added for every line that divides nothing, or every part too many or
/// too few; equal shares cost less than 1.
constexpr double UNSPENT_LINE = 1e6;
constexpr double WRONG_COUNT = 1e3;

/// How far a cut's continuous ends lie from the middle of the level: beyond
/// the window from anywhere on the board.
constexpr double REACH = 1200.0;
/// The whole units tried for each end, nearest the line first.
constexpr std::size_t CHOICES_PER_LINE = 24;

/// The compass search ends once its offset step is below this, in board
/// units: far finer than the whole units the ends then move to.
constexpr double FINEST_OFFSET_STEP = 1e-3;
/// Or once the shares are this close: a squared deviation of 1e-10 leaves
/// every share within 1e-5 of equal, a hundredth of the tenth of a percent
/// the score rounds to.
constexpr double CLOSE_ENOUGH = 1e-10;
/// Or after so many sweeps over the lines, so that every try ends within a
/// bounded number of cuts: a search still creeping by then seldom reaches
/// equal shares, and a fresh try does better.
constexpr int MOST_SWEEPS = 100;

/// A plane vector, in board units.
struct Vec {
    double x;
    double y;
};

/// A straight line: the points base + t * (cos, sin) of the angle, base =
/// the level's anchor + offset * normal.
struct Line {
    double angle;
    double offset;
};

/// The seed of one try: the search's seed and the try's number mixed
/// (splitmix64), so that neighbouring numbers give unrelated series.
std::uint64_t try_seed(std::uint64_t seed, std::uint64_t number)
{
    std::uint64_t z = seed + (number + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Vec direction(double angle)
{
    return {std::cos(angle), std::sin(angle)};
}

/// The centre of the level's area: the mean of its parts' centroids weighted
/// by their areas, from the shoelace formula.
Vec area_centroid(const Level& level)
{
    double area = 0, x = 0, y = 0;
    for (const Polygone& part : level.parts()) {
        const std::vector<Point>& v = part.vertices();
        for (std::size_t i = 0; i < v.size(); ++i) {
            const Point& p = v[i];
            const Point& q = v[(i + 1) % v.size()];
            const double cross = double(p.x()) * q.y() - double(q.x()) * p.y();
            area += cross;
            x += (double(p.x()) + q.x()) * cross;
            y += (double(p.y()) + q.y()) * cross;
        }
    }
    if (area == 0)
        return {BOARD_WIDTH / 2.0, BOARD_HEIGHT / 2.0};
    return {x / (3 * area), y / (3 * area)};
}

// A try goes by steps, each of about one cut, so that it can stop between
// two and go on later exactly as if it had not. First a compass search
// over every line's angle and offset: each step tries both ways along
// each parameter, and the steps halve when a sweep over them all does not
// help; a sweep that helps is followed by a jump as far again the same way
// (Hooke and Jeeves' pattern move), so that the search follows a narrow
// valley across the parameters instead of creeping along it. It copes with
// the cost's plateaus (a wrong part count) and kinks (a line passing a
// vertex) where a gradient would not. A try whose lines end with a wrong
// part count ends there. Otherwise each line is moved onto whole units on
// its own, the pairs of ends that follow it most closely kept; then the
// choices are tried together, each line in turn, until the score is
// perfect or no choice helps.
enum class Stage { START, DESCEND, NEAR, FAR, PAIRS, SNAP_START, SNAP_CHECK, SNAP, FINISH, DONE };

/// A pair of ends for a line, by how far the cut strays from it over
/// the level, then by where the ends were found.
struct Pick {
    double distance;
    std::size_t near;
    std::size_t far;

    bool operator<(const Pick& other) const
    {
        return std::tie(distance, near, far) < std::tie(other.distance, other.near, other.far);
    }
};

/// A whole unit near a line, with where it lies along the line (t, from
/// the line's middle by the level) and across it (u).
struct Unit {
    int x;
    int y;
    double t;
    double u;
};

/// The level after the first count cuts of a try, kept while those stay as
/// they are: trials that move one line need not cut the ones before it
/// again. Refused when one of those cuts was.
struct Prefix {
    Level level = Level::fresh();
    /// More than any count of lines until the prefix is first made.
    std::size_t count = std::numeric_limits<std::size_t>::max();
    bool refused = false;
};

/// A try under way, and where it stands.
struct Try {
    std::uint64_t number = 0;
    Stage stage = Stage::START;
    std::vector<Line> lines;
    // The compass search: the cost of the lines, its steps, and the trial
    // next; the best lines so far and the ones before them, whose
    // difference makes the jump; whether the sweep goes round a jump's
    // lines, and the jump wanted next.
    double best = 0;
    double angle_step = 0;
    double offset_step = 0;
    std::vector<Line> base;
    double base_cost = 0;
    bool from_jump = false;
    bool jump_due = false;
    int sweeps = 0;
    std::size_t line = 0;
    int parameter = 0;
    int sign = 0;
    // The whole units near the line being moved, and the best pairs of
    // them so far (a heap), a row of pairs at a time.
    std::vector<std::vector<BoardCut>> choices;
    std::vector<Unit> near;
    std::vector<Unit> far;
    /// The near units by their place along the line, farthest first, and
    /// the far ones by their place across it.
    std::vector<std::size_t> rows;
    std::vector<std::size_t> across;
    /// The far units' places along the line, the least and the most.
    double far_low = 0;
    double far_high = 0;
    std::size_t row = 0;
    std::vector<Pick> kept;
    /// The level before the line being moved, by the compass search or
    /// among the choices.
    Prefix prefix;
    // The choices tried together.
    std::vector<std::size_t> chosen;
    int round = 0;
    std::size_t choice = 0;
    Solution solution;
};

} // namespace

class RandomSearch::Tries {
public:
    Tries(const Level& level, const CutArea& area, std::uint64_t seed)
        : level_(level), area_(area), lines_(level.lines_left()), wanted_(level.wanted_parts()), seed_(seed)
    {
        for (const Polygone& part : level.parts()) {
            for (const Point& v : part.vertices())
                vertices_.push_back({double(v.x()), double(v.y())});
        }
        const PartsBox box = level.parts_box();
        const float left = box.left, top = box.top, right = box.right, bottom = box.bottom;
        left_ = left;
        top_ = top;
        right_ = right;
        bottom_ = bottom;
        anchor_ = {(double(left) + right) / 2, (double(top) + bottom) / 2};
        centroid_ = area_centroid(level);
        radius_ = std::max(1.0, std::hypot(double(right) - left, double(bottom) - top) / 2);
        diagonal_ = std::hypot(double(area.right) - area.left + 1, double(area.bottom) - area.top + 1);
        for (const Polygone& part : level.parts()) {
            const std::vector<Point>& v = part.vertices();
            for (std::size_t i = 0; i < v.size(); ++i) {
                const Point& a = v[i];
                const Point& b = v[(i + 1) % v.size()];
                directions_.push_back(std::atan2(double(b.y()) - a.y(), double(b.x()) - a.x()));
            }
        }
    }

    std::optional<Solution> attempt(std::uint64_t number, const SearchStop& stop)
    {
        if (!try_ || try_->number != number) {
            try_.emplace();
            try_->number = number;
        }
        while (try_->stage != Stage::DONE) {
            if (stop.due() || !advance(*try_, stop))
                return std::nullopt;
        }
        Solution solution = std::move(try_->solution);
        try_.reset();
        return solution;
    }

    std::optional<std::uint64_t> unfinished() const
    {
        return try_ ? std::optional<std::uint64_t>(try_->number) : std::nullopt;
    }

private:
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

    Vec point_on(const Line& line, double t) const { return point_on(line, direction(line.angle), t); }

    /// The same, given the line's direction.
    Vec point_on(const Line& line, const Vec& d, double t) const
    {
        return {anchor_.x - d.y * line.offset + d.x * t, anchor_.y + d.x * line.offset + d.y * t};
    }

    /// Lines through the level at random: half of them along the
    /// directions of its edges, where hand-made levels hide their answers.
    std::vector<Line> random_lines()
    {
        std::vector<Line> lines;
        for (int i = 0; i < lines_; ++i) {
            double angle = uniform(0, PI);
            if (!directions_.empty() && uniform(0, 1) < 0.5) {
                const std::size_t k = std::uniform_int_distribution<std::size_t>(0, directions_.size() - 1)(random_);
                angle = directions_[k] + PI / 2 * std::uniform_int_distribution<int>(0, 1)(random_);
            }
            // Through a random point of the level's box, a random vertex, or
            // the middle of its area, where the answers of symmetric levels meet.
            const Vec d = direction(angle);
            Vec through{anchor_.x + uniform(-radius_, radius_), anchor_.y + uniform(-radius_, radius_)};
            const double pick = uniform(0, 1);
            if (pick < 0.3 && !vertices_.empty())
                through = vertices_[std::uniform_int_distribution<std::size_t>(0, vertices_.size() - 1)(random_)];
            else if (pick < 0.5)
                through = centroid_;
            const double offset = -d.y * (through.x - anchor_.x) + d.x * (through.y - anchor_.y);
            lines.push_back({angle, offset});
        }
        return lines;
    }

    /// The cost of the level after the cuts, made on the start given: 0 for
    /// equal shares with the wanted parts and every line spent. Nothing when
    /// the search is told to stop between two cuts.
    std::optional<double> cost(const Level& start, const std::vector<Segment>& cuts, const SearchStop& stop) const
    {
        Level level = start;
        try {
            for (const Segment& cut : cuts) {
                if (stop.told())
                    return std::nullopt;
                level.cut(cut);
            }
        } catch (const Polygone::Bad_Polygone&) {
            return REFUSED;
        } catch (const Segment::Segment_Null&) {
            return REFUSED;
        }
        if (level.lines_left() != 0)
            return UNSPENT_LINE * level.lines_left();
        const std::size_t count = level.parts().size();
        if (count != wanted_)
            return WRONG_COUNT * double(count > wanted_ ? count - wanted_ : wanted_ - count);
        std::vector<double> areas;
        try {
            areas = level.part_areas();
        } catch (const Segment::Segment_Null&) {
            return REFUSED;
        }
        double total = 0;
        for (const double area : areas)
            total += area;
        double deviation = 0;
        for (double area : areas) {
            const double share = area / total - 1.0 / double(count);
            deviation += share * share;
        }
        return deviation;
    }

    Segment continuous_cut(const Line& line) const
    {
        const Vec a = point_on(line, -REACH);
        const Vec b = point_on(line, REACH);
        return Segment(Point(float(a.x), float(a.y)), Point(float(b.x), float(b.y)));
    }

    /// The cut of each line, or of each choice, from the first given on.
    std::vector<Segment> segments(const std::vector<Line>& lines, std::size_t first) const
    {
        std::vector<Segment> cuts;
        cuts.reserve(lines.size() - first);
        for (std::size_t i = first; i < lines.size(); ++i)
            cuts.push_back(continuous_cut(lines[i]));
        return cuts;
    }

    /// Throws Segment::Segment_Null for a choice whose ends are one point.
    std::vector<Segment> segments(const Try& t, const std::vector<std::size_t>& picks, std::size_t first) const
    {
        std::vector<Segment> cuts;
        cuts.reserve(picks.size() - first);
        for (std::size_t i = first; i < picks.size(); ++i)
            cuts.push_back(t.choices[i][picks[i]].segment());
        return cuts;
    }

    /// Brings the try's prefix to the level before the line given, cutting
    /// from the level's start when it holds more lines than that: the lines
    /// before the one being moved stay as they are between two calls. False
    /// when the search is told to stop between two cuts, the prefix then
    /// as far as it came.
    template <typename CutOf>
    bool advance_prefix(Prefix& prefix, std::size_t line, const CutOf& cut_of, const SearchStop& stop) const
    {
        if (prefix.count > line) {
            prefix.level = level_;
            prefix.count = 0;
            prefix.refused = false;
        }
        for (; prefix.count < line; ++prefix.count) {
            if (prefix.refused)
                continue;
            if (stop.told())
                return false;
            try {
                prefix.level.cut(cut_of(prefix.count));
            } catch (const Polygone::Bad_Polygone&) {
                prefix.refused = true;
            } catch (const Segment::Segment_Null&) {
                prefix.refused = true;
            }
        }
        return true;
    }

    /// The cost of the lines, of which only the one given differs from
    /// those the try's prefix was cut with; nothing when told to stop.
    std::optional<double> cost_moving(Try& t, const std::vector<Line>& lines, std::size_t line,
                                      const SearchStop& stop) const
    {
        if (!advance_prefix(
                t.prefix, line, [&](std::size_t i) { return continuous_cut(lines[i]); }, stop))
            return std::nullopt;
        if (t.prefix.refused)
            return REFUSED;
        return cost(t.prefix.level, segments(lines, line), stop);
    }

    /// The same for the choices.
    std::optional<double> cost_moving(Try& t, const std::vector<std::size_t>& picks, std::size_t line,
                                      const SearchStop& stop) const
    {
        if (!advance_prefix(
                t.prefix, line, [&](std::size_t i) { return t.choices[i][picks[i]].segment(); }, stop))
            return std::nullopt;
        if (t.prefix.refused)
            return REFUSED;
        try {
            return cost(t.prefix.level, segments(t, picks, line), stop);
        } catch (const Segment::Segment_Null&) {
            return REFUSED;
        }
    }

    /// A unit of the area off the box of the level's parts: outside every part.
    bool end_allowed(int x, int y) const
    {
        return area_.contains(x, y) && (x < left_ || x > right_ || y < top_ || y > bottom_);
    }

    /// The whole units near the line beyond the parts' box, on one side, in
    /// the order met going out along the line. The line is walked in half
    /// units, looking at the units of a window of 5 by 5 around each point;
    /// as the windows only move on, a unit of the window last looked at has
    /// been looked at already, and a window that has not moved is skipped.
    std::vector<Unit> units_near(const Line& line, bool far_side) const
    {
        constexpr int HALF_WINDOW = 2;
        std::vector<Unit> units;
        // About three units across the line for each unit along it.
        units.reserve(std::size_t(3 * std::min(diagonal_, REACH)));
        const Vec d = direction(line.angle);
        const Vec middle = point_on(line, d, 0);
        const double sign = far_side ? 1 : -1;
        bool looked = false;
        int last_x = 0, last_y = 0;
        for (double t = 0; t < REACH; t += 0.5) {
            const Vec p = point_on(line, d, sign * t);
            const int cx = int(std::lround(p.x));
            const int cy = int(std::lround(p.y));
            if (looked && cx == last_x && cy == last_y)
                continue;
            // A window wholly off the area holds no end: it counts as looked
            // at all the same, which is true of what it holds.
            if (cx + HALF_WINDOW < area_.left || cx - HALF_WINDOW > area_.right || cy + HALF_WINDOW < area_.top ||
                cy - HALF_WINDOW > area_.bottom) {
                looked = true;
                last_x = cx;
                last_y = cy;
                continue;
            }
            for (int y = cy - HALF_WINDOW; y <= cy + HALF_WINDOW; ++y) {
                for (int x = cx - HALF_WINDOW; x <= cx + HALF_WINDOW; ++x) {
                    if (looked && std::abs(x - last_x) <= HALF_WINDOW && std::abs(y - last_y) <= HALF_WINDOW)
                        continue;
                    if (!end_allowed(x, y))
                        continue;
                    const double distance = std::fabs(-d.y * (x - p.x) + d.x * (y - p.y));
                    if (distance <= 1.5)
                        units.push_back({x, y, d.x * (x - middle.x) + d.y * (y - middle.y),
                                         -d.y * (x - middle.x) + d.x * (y - middle.y)});
                }
            }
            looked = true;
            last_x = cx;
            last_y = cy;
        }
        return units;
    }

    std::vector<BoardCut> cuts_of(const Try& t, const std::vector<std::size_t>& picks) const
    {
        std::vector<BoardCut> cuts;
        cuts.reserve(picks.size());
        for (std::size_t i = 0; i < picks.size(); ++i)
            cuts.push_back(t.choices[i][picks[i]]);
        return cuts;
    }

    /// One step of the try. False when the search is told to stop in the
    /// middle of it, with nothing of the step kept but the cuts of the
    /// prefix: taken up again, the step starts afresh.
    bool advance(Try& t, const SearchStop& stop)
    {
        switch (t.stage) {
        case Stage::START: {
            random_.seed(try_seed(seed_, t.number));
            t.lines = random_lines();
            if (t.lines.empty()) {
                t.stage = Stage::SNAP_START;
                return true;
            }
            const std::optional<double> best = cost_moving(t, t.lines, 0, stop);
            if (!best)
                return false;
            t.best = *best;
            t.base = t.lines;
            t.base_cost = t.best;
            t.angle_step = 0.25;
            t.offset_step = radius_ / 4;
            t.stage = Stage::DESCEND;
            return true;
        }
        case Stage::DESCEND:
            return descend(t, stop);
        case Stage::NEAR:
            t.near = units_near(t.lines[t.choices.size()], false);
            t.stage = Stage::FAR;
            return true;
        case Stage::FAR:
            t.far = units_near(t.lines[t.choices.size()], true);
            order_units(t);
            t.row = 0;
            t.kept.clear();
            t.kept.reserve(CHOICES_PER_LINE);
            t.stage = Stage::PAIRS;
            return true;
        case Stage::PAIRS:
            pair_row(t);
            return true;
        case Stage::SNAP_START: {
            t.prefix = Prefix();
            t.chosen.assign(t.lines.size(), 0);
            const std::optional<double> best = cost_moving(t, t.chosen, 0, stop);
            if (!best)
                return false;
            t.best = *best;
            t.round = 0;
            t.stage = Stage::SNAP_CHECK;
            return true;
        }
        case Stage::SNAP_CHECK: {
            const bool again = t.round < 3;
            std::optional<std::int32_t> score;
            if (again && !(score = scored(cuts_of(t, t.chosen), stop)))
                return false;
            if (again && *score < MAX_SCORE) {
                t.line = 0;
                t.choice = 0;
                t.stage = Stage::SNAP;
            } else {
                t.stage = Stage::FINISH;
            }
            return true;
        }
        case Stage::SNAP:
            return snap(t, stop);
        case Stage::FINISH: {
            std::vector<BoardCut> cuts = cuts_of(t, t.chosen);
            Level after = Level::fresh();
            const std::optional<std::int32_t> score = scored(cuts, stop, &after);
            if (!score)
                return false;
            t.solution.cuts = std::move(cuts);
            t.solution.score = *score;
            t.solution.result = std::move(after);
            t.stage = Stage::DONE;
            return true;
        }
        case Stage::DONE:
            break;
        }
        return true;
    }

    /// One trial of the compass search, or its jump; false when told to
    /// stop before its cost was known, with the try as it was.
    bool descend(Try& t, const SearchStop& stop) const
    {
        if (t.jump_due) {
            // As far again the same way: each line plus its move since the base.
            std::vector<Line> jumped = t.lines;
            for (std::size_t i = 0; i < t.lines.size(); ++i) {
                jumped[i].angle += t.lines[i].angle - t.base[i].angle;
                jumped[i].offset += t.lines[i].offset - t.base[i].offset;
            }
            const std::optional<double> cost = cost_moving(t, jumped, 0, stop);
            if (!cost)
                return false;
            t.base = std::move(t.lines);
            t.base_cost = t.best;
            t.lines = std::move(jumped);
            t.best = *cost;
            t.from_jump = true;
            t.jump_due = false;
            return true;
        }
        const bool sweep_begins = t.line == 0 && t.parameter == 0 && t.sign == 0;
        if (sweep_begins && (!(t.offset_step > FINEST_OFFSET_STEP && std::min(t.best, t.base_cost) > CLOSE_ENOUGH) ||
                             t.sweeps == MOST_SWEEPS)) {
            end_descent(t);
            return true;
        }
        std::vector<Line> trial = t.lines;
        double& value = t.parameter == 0 ? trial[t.line].angle : trial[t.line].offset;
        value += (t.sign == 0 ? 1 : -1) * (t.parameter == 0 ? t.angle_step : t.offset_step);
        const std::optional<double> cost = cost_moving(t, trial, t.line, stop);
        if (!cost)
            return false;
        const double trial_cost = *cost;
        if (sweep_begins)
            ++t.sweeps;
        bool next_parameter = true;
        if (trial_cost < t.best) {
            t.best = trial_cost;
            t.lines = std::move(trial);
        } else {
            next_parameter = ++t.sign == 2;
        }
        if (next_parameter) {
            t.sign = 0;
            if (++t.parameter == 2) {
                t.parameter = 0;
                ++t.line;
            }
        }
        if (t.line < t.lines.size())
            return true;
        t.line = 0;
        if (t.best < t.base_cost) {
            t.jump_due = true;
        } else if (t.from_jump) {
            // Nothing round the jump's lines beats the lines it came from.
            t.lines = t.base;
            t.best = t.base_cost;
            t.from_jump = false;
        } else {
            t.angle_step /= 2;
            t.offset_step /= 2;
        }
        // A wrong part count is a plateau that no small step leaves.
        if (t.base_cost >= WRONG_COUNT && t.offset_step < radius_ / 64)
            end_descent(t);
        return true;
    }

    /// The compass search's best lines go on to whole units, unless they
    /// cannot make the wanted parts: then snapping them cannot either.
    static void end_descent(Try& t)
    {
        if (t.base_cost < t.best) {
            t.lines = t.base;
            t.best = t.base_cost;
        }
        if (t.best >= WRONG_COUNT) {
            t.solution.score = std::numeric_limits<std::int32_t>::min() + 1;
            t.stage = Stage::DONE;
            return;
        }
        t.stage = Stage::NEAR;
    }

    /// Orders the units for the pairs: rows from the near units that lie
    /// farthest out, whose pairs follow the line best and so leave the
    /// fewest pairs to look at after them; the far units across the line,
    /// so that a row looks only at those that can still be kept.
    static void order_units(Try& t)
    {
        t.rows.resize(t.near.size());
        for (std::size_t i = 0; i < t.rows.size(); ++i)
            t.rows[i] = i;
        std::sort(t.rows.begin(), t.rows.end(), [&](std::size_t a, std::size_t b) {
            return std::make_pair(t.near[a].t, a) < std::make_pair(t.near[b].t, b);
        });
        t.across.resize(t.far.size());
        for (std::size_t i = 0; i < t.across.size(); ++i)
            t.across[i] = i;
        std::sort(t.across.begin(), t.across.end(), [&](std::size_t a, std::size_t b) {
            return std::make_pair(t.far[a].u, a) < std::make_pair(t.far[b].u, b);
        });
        t.far_low = std::numeric_limits<double>::infinity();
        t.far_high = -t.far_low;
        for (const Unit& unit : t.far) {
            t.far_low = std::min(t.far_low, unit.t);
            t.far_high = std::max(t.far_high, unit.t);
        }
    }

    /// The pairs of one near unit with the far ones, keeping the best
    /// CHOICES_PER_LINE: the cuts that follow the line most closely over
    /// the level, by the larger distance of the cut's line from the points
    /// of the line a radius either side of the level's middle. The best
    /// kept are the same whatever the order of the rows.
    void pair_row(Try& t) const
    {
        const Line& line = t.lines[t.choices.size()];
        if (t.row < t.rows.size()) {
            const Vec r1 = point_on(line, -radius_);
            const Vec r2 = point_on(line, radius_);
            const std::size_t n = t.rows[t.row];
            const Unit& a = t.near[n];
            const double ax = a.x, ay = a.y;
            std::size_t first = 0, last = t.across.size();
            double bound = std::numeric_limits<double>::infinity();
            if (t.kept.size() == CHOICES_PER_LINE) {
                // Those two points are 2 radius apart along the line, so a
                // cut at an angle s to it strays at least radius * sin s
                // from one of them: a far unit too far across the line from
                // this one makes too steep a cut to be kept. The slack
                // covers the rounding of the units' places.
                bound = t.kept.front().distance;
                const double reach = std::max(std::fabs(t.far_high - a.t), std::fabs(t.far_low - a.t));
                const double across = bound * (1 + 1e-9) * std::sqrt(reach * reach + 16) / radius_ + 1e-7;
                first = std::size_t(std::lower_bound(t.across.begin(), t.across.end(), a.u - across,
                                                     [&](std::size_t f, double u) { return t.far[f].u < u; }) -
                                    t.across.begin());
                last = std::size_t(std::upper_bound(t.across.begin(), t.across.end(), a.u + across,
                                                    [&](double u, std::size_t f) { return u < t.far[f].u; }) -
                                   t.across.begin());
            }
            const double bound2 = bound * bound * (1 + 1e-9);
            for (std::size_t k = first; k < last; ++k) {
                const std::size_t f = t.across[k];
                const double bx = t.far[f].x, by = t.far[f].y;
                const double ex = bx - ax, ey = by - ay;
                const double c1 = ex * (r1.y - ay) - ey * (r1.x - ax);
                const double c2 = ex * (r2.y - ay) - ey * (r2.x - ax);
                const double length2 = ex * ex + ey * ey;
                if (length2 == 0)
                    continue;
                // The distances squared, without a root or a division,
                // leave out at once what cannot be kept.
                if (std::max(c1 * c1, c2 * c2) > bound2 * length2)
                    continue;
                const double length = std::sqrt(length2);
                const double d1 = std::fabs(c1) / length;
                const double d2 = std::fabs(c2) / length;
                const Pick pick{std::max(d1, d2), n, f};
                if (t.kept.size() < CHOICES_PER_LINE) {
                    t.kept.push_back(pick);
                    std::push_heap(t.kept.begin(), t.kept.end());
                } else if (pick < t.kept.front()) {
                    std::pop_heap(t.kept.begin(), t.kept.end());
                    t.kept.back() = pick;
                    std::push_heap(t.kept.begin(), t.kept.end());
                }
            }
            ++t.row;
            return;
        }
        std::sort_heap(t.kept.begin(), t.kept.end());
        std::vector<BoardCut> cuts;
        cuts.reserve(t.kept.size());
        for (const Pick& pick : t.kept)
            cuts.push_back({t.near[pick.near].x, t.near[pick.near].y, t.far[pick.far].x, t.far[pick.far].y});
        if (cuts.empty()) {
            t.solution.score = std::numeric_limits<std::int32_t>::min() + 1;
            t.stage = Stage::DONE;
            return;
        }
        t.choices.push_back(std::move(cuts));
        t.stage = t.choices.size() == t.lines.size() ? Stage::SNAP_START : Stage::NEAR;
    }

    /// One choice tried in place of a line's; false when told to stop
    /// before its cost was known.
    bool snap(Try& t, const SearchStop& stop) const
    {
        if (t.line < t.lines.size()) {
            std::vector<std::size_t> trial = t.chosen;
            trial[t.line] = t.choice;
            const std::optional<double> cost = cost_moving(t, trial, t.line, stop);
            if (!cost)
                return false;
            const double trial_cost = *cost;
            if (trial_cost < t.best) {
                t.best = trial_cost;
                t.chosen = trial;
            }
            if (++t.choice == t.choices[t.line].size()) {
                t.choice = 0;
                ++t.line;
            }
        }
        if (t.line == t.lines.size()) {
            ++t.round;
            t.stage = Stage::SNAP_CHECK;
        }
        return true;
    }

    /// The game's score of the cuts drawn on the level, as replay gives it,
    /// and the level after them; nothing when told to stop between two.
    std::optional<std::int32_t> scored(const std::vector<BoardCut>& cuts, const SearchStop& stop,
                                       Level* after = nullptr) const
    {
        Level level = level_;
        try {
            std::int32_t score = 0;
            for (const BoardCut& cut : cuts) {
                if (stop.told())
                    return std::nullopt;
                level.cut(cut.segment());
                if (level.finished()) {
                    score = level.compute_score();
                    break;
                }
            }
            if (after)
                *after = level;
            return score;
        } catch (const Polygone::Bad_Polygone&) {
        } catch (const Segment::Segment_Null&) {
        }
        return std::numeric_limits<std::int32_t>::min() + 1;
    }

    Level level_;
    CutArea area_;
    int lines_;
    std::size_t wanted_;
    std::uint64_t seed_;
    std::mt19937_64 random_;
    std::optional<Try> try_;
    /// The box of the level's vertices.
    double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    Vec anchor_{0, 0};
    Vec centroid_{0, 0};
    double radius_ = 1;
    /// The diagonal of the area of the ends.
    double diagonal_ = 1;
    std::vector<Vec> vertices_;
    std::vector<double> directions_;
};

RandomSearch::RandomSearch(const Level& level, const CutArea& area, std::uint64_t seed)
    : tries_(std::make_unique<Tries>(level, area, seed))
{}

RandomSearch::~RandomSearch() = default;
RandomSearch::RandomSearch(RandomSearch&&) noexcept = default;
RandomSearch& RandomSearch::operator=(RandomSearch&&) noexcept = default;

std::optional<Solution> RandomSearch::attempt(std::uint64_t number, const SearchStop& stop)
{
    return tries_->attempt(number, stop);
}

std::optional<std::uint64_t> RandomSearch::unfinished() const
{
    return tries_->unfinished();
}
