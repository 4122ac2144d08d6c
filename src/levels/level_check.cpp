#include "levels/level_check.h"

#include "geometry/polygone.h"
#include "levels/level.h"
#include "levels/level_file.h"
#include "levels/read_trace.h"

#include "text/translation.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <locale>
#include <set>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace {

/// Line and column, from 1, of a byte offset in the text.
void locate(const std::string& text, std::size_t offset, int& line, int& column)
{
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

std::string at(const std::string& text, std::size_t offset)
{
    int line, column;
    locate(text, offset, line, column);
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string number(float value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

} // namespace

std::string refusal_reason(const ReadTrace& trace)
{
    // The editor shows these, in the language in use; the tool, in English.
    const std::size_t polygon = trace.polygon + 1;
    switch (trace.refusal) {
    case ReadTrace::Refusal::OFF_THE_BOARD:
        return format_text(tr("polygon %1, vertex %2 (%3, %4) is off the board"), polygon, trace.vertex + 1,
                           number(trace.point.x()), number(trace.point.y()));
    case ReadTrace::Refusal::FEWER_THAN_THREE_VERTICES:
        return format_text(trn("polygon %1 has %2 vertices, fewer than three",
                               "polygon %1 has %2 vertices, fewer than three", trace.count),
                           polygon, trace.count);
    case ReadTrace::Refusal::MORE_VERTICES_THAN_THE_FILE_HOLDS:
        return format_text(trn("polygon %1 counts %2 vertices, more than the file holds",
                               "polygon %1 counts %2 vertices, more than the file holds", trace.count),
                           polygon, trace.count);
    case ReadTrace::Refusal::MORE_POLYGONS_THAN_THE_FILE_HOLDS:
        return format_text(trn("the level counts %1 polygons, more than the file holds",
                               "the level counts %1 polygons, more than the file holds", trace.count),
                           trace.count);
    case ReadTrace::Refusal::NONE:
        break;
    }
    return tr("refused");
}

namespace {

// Exact enough for the board's coordinates: the sign of the turn from a to
// b to c.
int turn(const Point& a, const Point& b, const Point& c)
{
    const double value =
        (double(b.x()) - a.x()) * (double(c.y()) - a.y()) - (double(b.y()) - a.y()) * (double(c.x()) - a.x());
    return (value > 0) - (value < 0);
}

bool within(const Point& p, const Point& a, const Point& b)
{
    return std::min(a.x(), b.x()) <= p.x() && p.x() <= std::max(a.x(), b.x()) && std::min(a.y(), b.y()) <= p.y() &&
           p.y() <= std::max(a.y(), b.y());
}

/// Whether two closed segments share a point.
bool touch(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const int abc = turn(a, b, c), abd = turn(a, b, d), cda = turn(c, d, a), cdb = turn(c, d, b);
    if (abc * abd < 0 && cda * cdb < 0)
        return true;
    return (abc == 0 && within(c, a, b)) || (abd == 0 && within(d, a, b)) || (cda == 0 && within(a, c, d)) ||
           (cdb == 0 && within(b, c, d));
}

/// Whether two segments cross at one point inside both.
bool cross_properly(const Point& a, const Point& b, const Point& c, const Point& d)
{
    return turn(a, b, c) * turn(a, b, d) < 0 && turn(c, d, a) * turn(c, d, b) < 0;
}

/// Whether edges i and j of a polygon of n vertices cross, touch or fold
/// back along each other: a polygon with such a pair crosses itself.
bool edges_cross(const std::vector<Point>& v, std::size_t i, std::size_t j)
{
    const std::size_t n = v.size();
    if (i > j)
        std::swap(i, j);
    const Point& a = v[i];
    const Point& b = v[(i + 1) % n];
    const Point& c = v[j];
    const Point& d = v[(j + 1) % n];
    const bool next = j == i + 1;
    const bool previous = i == 0 && j == n - 1;
    if (!next && !previous)
        return touch(a, b, c, d);
    // Neighbouring edges meet at their shared vertex; they cross only by
    // folding back along each other.
    const Point& shared = next ? b : a;
    const Point& one = next ? a : b;
    const Point& other = next ? d : c;
    return turn(one, shared, other) == 0 && (double(one.x()) - shared.x()) * (double(other.x()) - shared.x()) +
                                                    (double(one.y()) - shared.y()) * (double(other.y()) - shared.y()) >
                                                0;
}

/// A box around points, bounds included.
struct Box {
    double left, top, right, bottom;

    bool meets(const Box& other) const
    {
        return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
    }
};

Box box_of(const Point& a, const Point& b)
{
    return {std::min<double>(a.x(), b.x()), std::min<double>(a.y(), b.y()), std::max<double>(a.x(), b.x()),
            std::max<double>(a.y(), b.y())};
}

Box box_of(const std::vector<Point>& v)
{
    Box box{v[0].x(), v[0].y(), v[0].x(), v[0].y()};
    for (const Point& p : v)
        box = {std::min<double>(box.left, p.x()), std::min<double>(box.top, p.y()), std::max<double>(box.right, p.x()),
               std::max<double>(box.bottom, p.y())};
    return box;
}

// The pairs of edges whose boxes meet, among every edge of the polygons
// given, each pair once: two edges can only touch where their boxes do.
// Edges go into the cells of a grid that their boxes cover, and a pair is
// met in the cell that holds the corner of the two boxes' common part; an
// edge that would fill too many cells is tried against every edge instead.
// On levels of many small polygons this is near-linear where trying every
// pair is quadratic.
class EdgeGrid {
public:
    struct Edge {
        std::uint32_t polygon;
        std::uint32_t index;
        Box box;
    };

    EdgeGrid(const std::vector<Polygone>& parts, const std::vector<bool>& included)
    {
        double extent = 0;
        for (std::size_t p = 0; p < parts.size(); ++p) {
            if (!included[p])
                continue;
            const std::vector<Point>& v = parts[p].vertices();
            for (std::size_t i = 0; i < v.size(); ++i) {
                edges_.push_back({std::uint32_t(p), std::uint32_t(i), box_of(v[i], v[(i + 1) % v.size()])});
                const Box& box = edges_.back().box;
                extent += std::max(box.right - box.left, box.bottom - box.top);
            }
        }
        if (edges_.empty())
            return;
        // Cells about the size of an edge.
        cell_ = std::max(1e-3, 2 * extent / double(edges_.size()));
        for (std::uint32_t e = 0; e < edges_.size(); ++e) {
            const Box& box = edges_[e].box;
            const std::int64_t x0 = cell(box.left), x1 = cell(box.right), y0 = cell(box.top), y1 = cell(box.bottom);
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > MOST_CELLS) {
                large_.push_back(e);
                continue;
            }
            for (std::int64_t x = x0; x <= x1; ++x) {
                for (std::int64_t y = y0; y <= y1; ++y)
                    cells_[key(x, y)].push_back(e);
            }
        }
    }

    const Edge& edge(std::uint32_t e) const { return edges_[e]; }

    /// visit(a, b) for every pair of edges whose boxes meet, once.
    template <typename Visit>
    void each_meeting_pair(Visit visit) const
    {
        for (const auto& [where, list] : cells_) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                for (std::size_t j = i + 1; j < list.size(); ++j) {
                    const Box& a = edges_[list[i]].box;
                    const Box& b = edges_[list[j]].box;
                    if (!a.meets(b))
                        continue;
                    if (key(cell(std::max(a.left, b.left)), cell(std::max(a.top, b.top))) == where)
                        visit(list[i], list[j]);
                }
            }
        }
        std::vector<bool> is_large(edges_.size(), false);
        for (const std::uint32_t e : large_)
            is_large[e] = true;
        for (const std::uint32_t e : large_) {
            for (std::uint32_t other = 0; other < edges_.size(); ++other) {
                // A pair of two large edges is met once, from its first.
                if (other == e || (is_large[other] && other < e))
                    continue;
                if (edges_[e].box.meets(edges_[other].box))
                    visit(e, other);
            }
        }
    }

private:
    /// More cells than this for one edge, and it is tried against every edge.
    static constexpr std::int64_t MOST_CELLS = 64;

    std::int64_t cell(double v) const { return std::int64_t(std::floor(v / cell_)); }
    static std::uint64_t key(std::int64_t x, std::int64_t y)
    {
        return std::uint64_t(x) * 0x9E3779B97F4A7C15ULL ^ (std::uint64_t(y) + 0x632BE59BD9B4E019ULL);
    }

    std::vector<Edge> edges_;
    std::vector<std::uint32_t> large_;
    double cell_ = 1;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

bool on_boundary(const Polygone& polygon, const Point& p)
{
    const std::vector<Point>& v = polygon.vertices();
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (Segment(v[i], v[(i + 1) % v.size()]).contains(p))
            return true;
    }
    return false;
}

bool strictly_inside(const Polygone& polygon, const Point& p)
{
    return polygon.contains(p) && !on_boundary(polygon, p);
}

/// The edges looked at by the tests of one point against polygons, over a
/// level's whole overlap check: about a second's work. Two polygons of
/// thousands of vertices each with boxes that meet cost their product many
/// times over, which the shipped levels, of a few dozen, never come near.
constexpr std::uint64_t MOST_CONTAINMENT_WORK = 150'000'000;

/// What testing every vertex and middle of each polygon against the other
/// costs, in edges looked at, at most: each test reads the other's edges
/// three times.
std::uint64_t containment_work(const Polygone& a, const Polygone& b)
{
    const std::uint64_t m = a.vertices().size(), n = b.vertices().size();
    return 3 * ((2 * m + 1) * n + (2 * n + 1) * m);
}

/// Points of a polygon that lie in the other when the two overlap: its
/// vertices, the middles of its edges and its mean point.
bool reaches_into(const Polygone& a, const Polygone& b)
{
    const std::vector<Point>& v = a.vertices();
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Point& next = v[(i + 1) % v.size()];
        const Point middle((v[i].x() + next.x()) * 0.5f, (v[i].y() + next.y()) * 0.5f);
        if (strictly_inside(b, v[i]) || strictly_inside(b, middle))
            return true;
    }
    const Point mean = a.mean_point();
    return strictly_inside(a, mean) && strictly_inside(b, mean);
}

/// The polygon's first pair of tolerantly equal consecutive vertices, which
/// make the game's cutting and thumbnails fail, as "a and b" from 1.
std::string equal_neighbours(const std::vector<Point>& v)
{
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i].equals(v[(i + 1) % v.size()]))
            return format_text(tr("%1 and %2"), i + 1, (i + 1) % v.size() + 1);
    }
    return "";
}

void check_geometry(const Level& level, std::vector<std::string>& warnings, std::vector<std::uint32_t>& flagged)
{
    const std::vector<Polygone>& parts = level.parts();
    // Polygons with a null edge cannot be measured by the game's rules.
    std::vector<bool> measurable(parts.size(), true);
    for (std::size_t i = 0; i < parts.size(); ++i)
        measurable[i] = equal_neighbours(parts[i].vertices()).empty();

    // Every pair of edges that may touch, once: a polygon's own pairs say
    // whether it crosses itself, two polygons' whether they overlap.
    const EdgeGrid grid(parts, measurable);
    std::vector<bool> crosses(parts.size(), false);
    std::set<std::pair<std::uint32_t, std::uint32_t>> overlapping;
    grid.each_meeting_pair([&](std::uint32_t e, std::uint32_t f) {
        const EdgeGrid::Edge& a = grid.edge(e);
        const EdgeGrid::Edge& b = grid.edge(f);
        if (a.polygon == b.polygon) {
            if (!crosses[a.polygon] && edges_cross(parts[a.polygon].vertices(), a.index, b.index))
                crosses[a.polygon] = true;
            return;
        }
        const std::pair<std::uint32_t, std::uint32_t> pair = std::minmax(a.polygon, b.polygon);
        if (overlapping.count(pair))
            return;
        const std::vector<Point>& u = parts[a.polygon].vertices();
        const std::vector<Point>& v = parts[b.polygon].vertices();
        if (cross_properly(u[a.index], u[(a.index + 1) % u.size()], v[b.index], v[(b.index + 1) % v.size()]))
            overlapping.insert(pair);
    });
    // Without a crossing, one polygon may still lie in the other: only where
    // their boxes meet, found by a sweep along x.
    std::vector<std::uint32_t> order;
    std::vector<Box> boxes(parts.size());
    for (std::uint32_t i = 0; i < parts.size(); ++i) {
        if (measurable[i]) {
            boxes[i] = box_of(parts[i].vertices());
            order.push_back(i);
        }
    }
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return boxes[a].left < boxes[b].left; });
    // The work is bounded: pairs past the bound are named as not looked
    // into, so that the check answers in its time on any level.
    std::vector<std::uint32_t> active;
    std::uint64_t work = 0;
    std::set<std::pair<std::uint32_t, std::uint32_t>> unchecked;
    for (const std::uint32_t i : order) {
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [&](std::uint32_t j) { return boxes[j].right < boxes[i].left; }),
                     active.end());
        for (const std::uint32_t j : active) {
            const std::pair<std::uint32_t, std::uint32_t> pair = std::minmax(i, j);
            if (!boxes[i].meets(boxes[j]) || overlapping.count(pair))
                continue;
            const std::uint64_t cost = containment_work(parts[i], parts[j]);
            if (cost > MOST_CONTAINMENT_WORK - std::min(work, MOST_CONTAINMENT_WORK)) {
                unchecked.insert(pair);
                continue;
            }
            work += cost;
            if (reaches_into(parts[i], parts[j]) || reaches_into(parts[j], parts[i]))
                overlapping.insert(pair);
        }
        active.push_back(i);
    }

    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!measurable[i]) {
            warnings.push_back(format_text(tr("polygon %1: vertices %2 are the same point"), i + 1,
                                           equal_neighbours(parts[i].vertices())));
            flagged.push_back(std::uint32_t(i));
            continue;
        }
        const std::size_t before = warnings.size();
        if (crosses[i])
            warnings.push_back(format_text(tr("polygon %1 crosses itself"), i + 1));
        if (parts[i].area() < MIN_PIECE_AREA)
            warnings.push_back(format_text(tr("polygon %1 has an area below 1"), i + 1));
        if (warnings.size() > before)
            flagged.push_back(std::uint32_t(i));
    }
    for (const auto& [i, j] : overlapping) {
        warnings.push_back(format_text(tr("polygons %1 and %2 overlap"), i + 1, j + 1));
        flagged.insert(flagged.end(), {i, j});
    }
    for (const auto& [i, j] : unchecked)
        warnings.push_back(format_text(
            tr("polygons %1 and %2 have too many vertices for the check to tell whether one lies in the other"), i + 1,
            j + 1));
    if (parts.empty())
        warnings.push_back(tr(NO_POLYGONS_WARNING));
    if (level.finished())
        warnings.push_back(tr("no lines to draw"));
    if (level.wanted_parts() < parts.size())
        warnings.push_back(
            format_text(trn("wants %1 parts but has %2 polygons", "wants %1 parts but has %2 polygons", parts.size()),
                        level.wanted_parts(), parts.size()));
}

} // namespace

namespace {

/// When the number that ends at the offset is a whole number beyond the 32
/// bits the game reads counts in, what to say of it; empty otherwise.
std::string count_beyond_range(const std::string& text, std::size_t end)
{
    const char* blanks = " \t\n\v\f\r";
    std::size_t start = end;
    while (start > 0 && std::strchr(blanks, text[start - 1]) == nullptr)
        --start;
    const std::string number = text.substr(start, end - start);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return "";
    // Beyond 4294967295: more than ten digits once leading zeros are gone,
    // or ten that sort after it.
    const std::size_t first = std::min(number.find_first_not_of('0'), number.size());
    const std::string digits = number.substr(first);
    if (digits.size() < 10 || (digits.size() == 10 && digits <= "4294967295"))
        return "";
    // Which count it is: the first three numbers of the file are the level's.
    std::size_t index = 0;
    for (std::size_t i = text.find_first_not_of(blanks); i != std::string::npos && i < start;
         i = text.find_first_not_of(blanks, text.find_first_of(blanks, i)))
        ++index;
    const char* names[] = {"polygon count", "line count", "wanted part count"};
    const std::string name = index < 3 ? names[index] : "vertex count";
    return "the " + name + " " + number + " is beyond what the game reads (4294967295 at most)";
}

/// Checks a level read from the stream; text, when given, is all of it, and
/// places the reports.
LevelCheck check_level(const std::string& path, std::istream& in, const std::string* text)
{
    LevelCheck check;
    check.path = path;
    ReadTrace trace;
    try {
        check.level.read_from(in, &trace);
    } catch (const Polygone::Bad_Polygone&) {
        check.status = LevelCheck::Status::REFUSED;
        check.refusal = refusal_reason(trace);
        if (trace.refusal != ReadTrace::Refusal::NONE &&
            trace.refusal != ReadTrace::Refusal::MORE_POLYGONS_THAN_THE_FILE_HOLDS)
            check.refused_polygon = int(trace.polygon);
        if (text) {
            const std::streamoff stopped = in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
            locate(*text, static_cast<std::size_t>(stopped), check.line, check.column);
            // A count the game cannot read fails the reading where it ends,
            // and the refusal that follows speaks of something else.
            const std::string too_large = trace.refusal == ReadTrace::Refusal::OFF_THE_BOARD
                                              ? ""
                                              : count_beyond_range(*text, static_cast<std::size_t>(stopped));
            if (!too_large.empty())
                check.refusal = too_large;
        }
        check.level = Level::fresh();
        return check;
    }

    if (text) {
        const std::size_t stopped = static_cast<std::size_t>(in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in));
        const char* blanks = " \t\n\v\f\r";
        const std::size_t rest = text->find_first_not_of(blanks, stopped);
        // A failed read leaves the reader where it stopped: on the character
        // that cannot start a number, or at the end of the file.
        if (text->find_first_not_of(blanks) == std::string::npos)
            check.warnings.emplace_back("the file holds no numbers");
        else if (in.fail() && stopped < text->size())
            check.warnings.push_back("a malformed number at " + at(*text, stopped) + ", read as 0");
        else if (in.fail())
            check.warnings.emplace_back("the file ends before its last number, read as 0");
        else if (rest != std::string::npos)
            check.warnings.push_back("text after the last polygon at " + at(*text, rest));
    } else if (in.fail()) {
        check.warnings.emplace_back("a number is missing or malformed, read as 0");
    }
    check_geometry(check.level, check.warnings, check.flagged_polygons);
    if (!check.warnings.empty())
        check.status = LevelCheck::Status::WARNING;
    return check;
}

} // namespace

LevelCheck check_level_text(const std::string& path, const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    return check_level(path, in, &text);
}

LevelCheck check_level_file(const std::string& path)
{
    LevelFile file(path);
    // The game passes it over unread, as a level without polygons; an
    // author is told it is no level file.
    if (file.special()) {
        LevelCheck check;
        check.path = path;
        check.status = LevelCheck::Status::REFUSED;
        check.refusal = std::string(kind_name(file.kind())) + ", not a regular file: not read";
        return check;
    }
    if (file.error() != 0) {
        // The game keeps such a file as a level without polygons.
        LevelCheck check;
        check.path = path;
        check.status = LevelCheck::Status::WARNING;
        check.warnings.push_back(std::string("cannot be read: ") + std::strerror(file.error()));
        check_geometry(check.level, check.warnings, check.flagged_polygons);
        return check;
    }
    return check_level(path, file.stream(), file.whole() ? &file.text() : nullptr);
}

std::string describe(const LevelCheck& check)
{
    switch (check.status) {
    case LevelCheck::Status::OK:
        return check.path + ": ok";
    case LevelCheck::Status::REFUSED:
        if (check.line == 0)
            return check.path + ": refused: " + check.refusal;
        return check.path + ": refused at line " + std::to_string(check.line) + ", column " +
               std::to_string(check.column) + ": " + check.refusal;
    case LevelCheck::Status::WARNING:
        break;
    }
    std::string line = check.path + ": warning: ";
    for (std::size_t i = 0; i < check.warnings.size(); ++i)
        line += (i > 0 ? "; " : "") + check.warnings[i];
    return line;
}
