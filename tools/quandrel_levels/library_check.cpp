#include "library_check.h"

#include "geometry/polygone.h"
#include "levels/board.h"
#include "levels/window_layout.h"
#include "solver/board_cut.h"
#include "solver/hint_search.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <utility>

namespace {

/// The result screen's frames, and its drift: the last frame moves each
/// piece by 19/100 of its mean point's distance from the level's centre.
constexpr int RESULT_FRAMES = 20;
constexpr float DRIFT_DIVISOR = 100.0f;

/// The hint search's time for one level: several times what the slowest
/// shipped level takes, so that the win looked at is the one found on every
/// machine, and short enough that the check of a level of many vertices,
/// which finds none, answers within a few seconds.
constexpr std::chrono::milliseconds CHECK_HINT_BUDGET{3000};

/// The board's centre lines, from the window's edge to the other.
const BoardCut VERTICAL_CENTRE{BOARD_WIDTH / 2, WINDOW_CUT_AREA.top, BOARD_WIDTH / 2, WINDOW_CUT_AREA.bottom};
const BoardCut HORIZONTAL_CENTRE{WINDOW_CUT_AREA.left, BOARD_HEIGHT / 2, WINDOW_CUT_AREA.right, BOARD_HEIGHT / 2};

/// Whether the cuts, all of them spending a line, win the level.
bool wins(Level level, const std::vector<BoardCut>& cuts)
{
    // The level is taken by value, so the cuts are drawn on a copy and the caller's level stays as
    // it starts. A cut that throws counts as one that does not win.
    try {
        for (const BoardCut& cut : cuts) {
            if (level.cut(cut.segment()) != Level::CutOutcome::DIVIDED)
                return false;
        }
        return level.compute_score() > 0;
    } catch (const Polygone::Bad_Polygone&) {
    } catch (const Segment::Segment_Null&) {
    }
    return false;
}

/// Whether the segment from a to b, in window pixels, meets the area.
bool meets(double ax, double ay, double bx, double by, const WindowArea& area)
{
    // The segment clipped to the area's x range, then its y range checked.
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    // One entry for each side: left, right, top, bottom. The point at t along the segment is on
    // the inner side while p * t <= q, and t0 to t1 is the stretch still inside. With left at 10
    // and x going from 0 to 20, p is -20 and q is -10, so the segment enters at t = 0.5.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - area.left, area.right - ax, ay - area.top, area.bottom - ay};
    for (int k = 0; k < 4; ++k) {
        // Parallel to this side, the segment is within it or beyond it for its whole length, and
        // there is no t to divide for.
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        // Equal ends are let through, so a segment that only touches the area meets it.
        if (t0 > t1)
            return false;
    }
    return true;
}

/// The ring read from the start that makes it least, in linear time: two
/// candidate starts are compared along the ring, and the one that reads
/// more at their first difference is passed over together with every start
/// up to that difference, each of which the other candidate beats too.
std::vector<std::pair<float, float>> least_rotation(const std::vector<std::pair<float, float>>& ring)
{
    const std::size_t n = ring.size();
    std::size_t i = 0, j = 1, k = 0;
    while (i < n && j < n && k < n) {
        const std::pair<float, float>& a = ring[(i + k) % n];
        const std::pair<float, float>& b = ring[(j + k) % n];
        if (a == b) {
            ++k;
            continue;
        }
        (b < a ? i : j) += k + 1;
        if (i == j)
            ++j;
        k = 0;
    }
    const std::size_t start = n == 0 ? 0 : std::min(i, j);
    std::vector<std::pair<float, float>> walk;
    walk.reserve(n);
    for (std::size_t m = 0; m < n; ++m)
        walk.push_back(ring[(start + m) % n]);
    return walk;
}

std::string number(double value)
{
    char text[32];
    // Nine significant digits tell any two different floats apart, so texts built from these
    // numbers differ whenever the coordinates do.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

} // namespace

bool centre_lines_win(const Level& level)
{
    // With one line, either centre line may win alone; with two, both must divide something, the
    // vertical one drawn first.
    if (level.lines_left() == 1)
        return wins(level, {VERTICAL_CENTRE}) || wins(level, {HORIZONTAL_CENTRE});
    if (level.lines_left() == 2)
        return wins(level, {VERTICAL_CENTRE, HORIZONTAL_CENTRE});
    return false;
}

std::vector<std::string> result_screen_clashes(const Level& start, const Level& won)
{
    std::vector<std::string> clashes;
    // As the result screen computes it, in the same floats.
    const Point centre = start.center();
    const float f = static_cast<float>(RESULT_FRAMES - 1);
    for (std::size_t i = 0; i < won.parts().size(); ++i) {
        const Polygone& part = won.parts()[i];
        const Vector drift = Vector(centre, part.mean_point()).divided_by(DRIFT_DIVISOR).times(f);
        Polygone moved = part;
        // The casts drop the fraction: a mean point 50 from the centre along x drifts 50 / 100 *
        // 19 = 9.5, and the piece moves 9 pixels.
        moved.translate(static_cast<int>(drift.x()), static_cast<int>(drift.y()));
        const std::vector<Point>& v = moved.vertices();
        // Gathered over all edges, so a piece gives at most one warning of each kind.
        bool counters = false, verdict = false, outside = false;
        for (std::size_t k = 0; k < v.size(); ++k) {
            // Parts are in board coordinates and the areas in window pixels, hence the offset.
            const double ax = double(v[k].x()) + BOARD_OFFSET, ay = double(v[k].y()) + BOARD_OFFSET;
            const Point& next = v[(k + 1) % v.size()];
            const double bx = double(next.x()) + BOARD_OFFSET, by = double(next.y()) + BOARD_OFFSET;
            counters = counters || meets(ax, ay, bx, by, RESULT_COUNTERS_AREA);
            verdict = verdict || meets(ax, ay, bx, by, RESULT_VERDICT_AREA);
            // Testing each edge's first vertex covers the whole ring, and edges between vertices
            // inside the window stay inside it.
            outside = outside || ax < 0 || ay < 0 || ax > WINDOW_WIDTH - 1 || ay > WINDOW_HEIGHT - 1;
        }
        const std::string piece = "the result screen's piece " + std::to_string(i + 1);
        if (counters)
            clashes.push_back(piece + " runs into the counters");
        if (verdict)
            clashes.push_back(piece + " runs into the verdict");
        if (outside)
            clashes.push_back(piece + " runs out of the window");
    }
    return clashes;
}

std::string canonical_polygons(const Level& level)
{
    std::string best;
    // The eight turns and mirrors of the square: (x, y) to (±x, ±y) or (±y, ±x).
    for (int transform = 0; transform < 8; ++transform) {
        std::vector<std::vector<std::pair<float, float>>> polygons;
        float left = 0, top = 0;
        bool first = true;
        for (const Polygone& part : level.parts()) {
            std::vector<std::pair<float, float>> ring;
            for (const Point& p : part.vertices()) {
                float x = p.x(), y = p.y();
                if (transform & 4)
                    std::swap(x, y);
                if (transform & 1)
                    x = -x;
                if (transform & 2)
                    y = -y;
                ring.emplace_back(x, y);
                left = first ? x : std::min(left, x);
                top = first ? y : std::min(top, y);
                first = false;
            }
            polygons.push_back(std::move(ring));
        }
        for (auto& ring : polygons) {
            // Plus zero: a -0 is a 0, as every comparison takes it.
            for (auto& [x, y] : ring) {
                x = x - left + 0.0f;
                y = y - top + 0.0f;
            }
            // The ring from its least vertex, in the direction that reads least.
            const std::vector<std::pair<float, float>> forward = least_rotation(ring);
            std::reverse(ring.begin(), ring.end());
            const std::vector<std::pair<float, float>> backward = least_rotation(ring);
            ring = backward < forward ? backward : forward;
        }
        std::sort(polygons.begin(), polygons.end());
        std::string text;
        for (const auto& ring : polygons) {
            text += "[";
            for (const auto& [x, y] : ring)
                text += number(x) + " " + number(y) + ";";
            text += "]";
        }
        if (transform == 0 || text < best)
            best = text;
    }
    return best;
}

void check_library(std::vector<LevelCheck>& checks, const std::vector<bool>& in_default_pack)
{
    std::map<std::string, std::size_t> first_with;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        LevelCheck& check = checks[i];
        if (check.status == LevelCheck::Status::REFUSED || check.level.parts().empty())
            continue;
        const Level& level = check.level;
        if (!in_default_pack[i] && centre_lines_win(level))
            check.warnings.emplace_back("the board's centre lines win it, outside the default pack");
        // One thread and time to spare: the win looked at is then the same
        // on every machine, the first perfect one in the search's order.
        HintOptions options;
        options.threads = 1;
        options.budget = CHECK_HINT_BUDGET;
        const Hint hint = find_hint(level, options);
        if (hint.found()) {
            for (const std::string& clash : result_screen_clashes(level, hint.result))
                check.warnings.push_back(clash);
        }
        const std::string shape = canonical_polygons(level);
        const auto [found, added] = first_with.emplace(shape, i);
        if (!added)
            check.warnings.push_back("the same polygons as " + checks[found->second].path +
                                     ", moved, turned or mirrored");
        if (!check.warnings.empty() && check.status == LevelCheck::Status::OK)
            check.status = LevelCheck::Status::WARNING;
    }
}
