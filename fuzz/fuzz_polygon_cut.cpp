// The bytes as a polygon on the board and a cut line drawn from outside it.
// The indexed cut must give exactly what the straightforward one gives;
// Level::cut must apply it as its contract says; a convex polygon cut in
// pieces must give exactly two that keep its area, and the pieces of any
// simple polygon must not cover more than it. Only Polygone::Bad_Polygone
// and Segment::Segment_Null may leave the cutting. The exact judge holds
// the pieces against the polygon: each on one side of the line and, for a
// simple polygon, inside it, the sides' areas covered; and the cut may
// throw or give nothing only where the literal rules fail too.
//
// The bytes, in order (an input that ends early is skipped):
//   flags: bits 0-1 how the polygons' coordinates are written, bits 2-3 how
//          the cut's are, bit 4 a second part in the level, bit 5 everything
//          scaled by 1/64 towards the board's corner, where coordinates
//          below 8 can be tolerantly equal without being the same float;
//          bit 6 every coordinate written in way 3 taken as it is, any
//          finite float within 8192 of the origin, as cuts found
//          elsewhere are written
//   the cut's start and end, each x then y, anywhere in the window
//   a vertex count byte (3 + byte % 38 vertices), then the vertices
//   with bit 4, a second vertex count byte and its vertices
// A coordinate is written in one of four ways:
//   0  whole: 2 bytes, little-endian, modulo the range
//   1  sixty-fourths: 3 bytes, modulo the range in steps of 1/64
//   2  whole and a nudge: 2 bytes as in 0, then a signed byte of float
//      steps (at most 16 either way), kept within the range
//   3  any float: 4 bytes of its bits, folded into the range

#include "geometry/diagnostics.h"
#include "geometry/internal/direct_cut.h"
#include "geometry/polygone.h"
#include "judge/cut_check.h"
#include "judge/cut_judge.h"
#include "levels/board.h"
#include "levels/level.h"

#include "fuzz_support.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int SMALLEST_COUNT = 3;
constexpr int COUNTS = 38;
/// The cut's ends may lie anywhere in the window, around the board.
constexpr float WINDOW_LOW_X = -100, WINDOW_HIGH_X = 700;
constexpr float WINDOW_LOW_Y = -100, WINDOW_HIGH_Y = 500;
constexpr int LARGEST_NUDGE = 16;
/// Floats taken as they are lie within this of the origin, as the cuts
/// found elsewhere do, near the origin and beyond the board; larger ones
/// are folded into the range as any other: no level holds them, and no
/// player draws them.
constexpr float LARGEST_TAKEN = 8192;
/// Bit 5 scales by this power of two, which keeps every float's digits.
constexpr float TOWARDS_THE_CORNER = 1.0f / 64.0f;
/// The pieces' areas may exceed the polygon's, or fall short of it for a
/// convex polygon, by this share of it, and AREA_ROUNDING for each crossing.
constexpr double AREA_TOLERANCE = 1e-3;
/// A crossing point is rounded to single precision, up to about 2e-4 off
/// its edge anywhere in the window; that moves the boundary over a sliver
/// of half the edge's length (at most 721) times that, and area() adds the
/// error of its float slopes. A thin triangle of area 3 cut in two already
/// loses a thousandth of it that way; a lost piece has area 1 or more.
constexpr double AREA_ROUNDING = 0.125;
/// Orientations closer to 0 than this, in board units squared, may be
/// rounding: a polygon is only taken as simple when every edge clears every
/// other by more.
constexpr double CLEARANCE = 1e-6;

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    /// Floats written in way 3 are taken as they are.
    void take_floats_as_they_are() { raw_floats_ = true; }

    std::optional<std::uint32_t> take(std::size_t count)
    {
        if (size_ - used_ < count)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < count; ++i)
            value |= std::uint32_t(data_[used_ + i]) << (8 * i);
        used_ += count;
        return value;
    }

    /// A coordinate in [low, high], written in the given way.
    std::optional<float> coordinate(int way, float low, float high)
    {
        const std::uint32_t span = std::uint32_t(high - low);
        switch (way) {
        case 0: {
            const auto v = take(2);
            if (!v)
                return std::nullopt;
            return low + float(*v % (span + 1));
        }
        case 1: {
            const auto v = take(3);
            if (!v)
                return std::nullopt;
            return low + float(*v % (64 * span + 1)) / 64.0f;
        }
        case 2: {
            const auto v = take(2);
            const auto nudge = take(1);
            if (!v || !nudge)
                return std::nullopt;
            float value = low + float(*v % (span + 1));
            const int steps = int(std::int8_t(*nudge)) % (LARGEST_NUDGE + 1);
            for (int i = 0; i < std::abs(steps); ++i)
                value = std::nextafter(value, steps > 0 ? high : low);
            return value;
        }
        default: {
            const auto v = take(4);
            if (!v)
                return std::nullopt;
            float value;
            const std::uint32_t bits = *v;
            std::memcpy(&value, &bits, sizeof value);
            if (!std::isfinite(value))
                return low;
            if (raw_floats_ && std::fabs(value) <= LARGEST_TAKEN)
                return value;
            value = low + std::fmod(std::fabs(value), float(span) + 1.0f);
            return value > high ? high : value;
        }
        }
    }

    std::optional<Point> point(int way, float low_x, float high_x, float low_y, float high_y)
    {
        const auto x = coordinate(way, low_x, high_x);
        const auto y = coordinate(way, low_y, high_y);
        if (!x || !y)
            return std::nullopt;
        return Point(*x, *y);
    }

    std::optional<std::vector<Point>> polygon(int way)
    {
        const auto count = take(1);
        if (!count)
            return std::nullopt;
        std::vector<Point> vertices;
        for (std::uint32_t i = 0; i < SMALLEST_COUNT + *count % COUNTS; ++i) {
            const auto p = point(way, 0, BOARD_WIDTH, 0, BOARD_HEIGHT);
            if (!p)
                return std::nullopt;
            vertices.push_back(*p);
        }
        return vertices;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t used_ = 0;
    bool raw_floats_ = false;
};

[[noreturn]] void finding(const std::string& what, const std::vector<Point>& polygon, const Segment& cut)
{
    std::ostringstream out;
    out.precision(9);
    out << "fuzz_polygon_cut: " << what << "\npolygon";
    for (const Point& p : polygon)
        out << ' ' << p.x() << ' ' << p.y();
    out << "\ncut " << cut.start().x() << ' ' << cut.start().y() << " -> " << cut.end().x() << ' ' << cut.end().y()
        << '\n';
    std::fputs(out.str().c_str(), stderr);
    std::abort();
}

/// What one way of cutting gave: its pieces or the exception that left it,
/// and the diagnostics it wrote.
struct Outcome {
    using Kind = CutOutcome::Kind;
    Kind kind = Kind::PIECES;
    std::vector<Polygone> pieces;
    std::string diagnostics;

    bool operator==(const Outcome& other) const
    {
        return kind == other.kind && same_polygons(pieces, other.pieces) && diagnostics == other.diagnostics;
    }
};

template <typename Cut>
Outcome outcome_of(Cut cut)
{
    Outcome outcome;
    std::ostringstream errors;
    {
        const ScopedDiagnostics written(errors);
        try {
            outcome.pieces = cut();
        } catch (const Polygone::Bad_Polygone&) {
            outcome.kind = Outcome::Kind::BAD_POLYGONE;
        } catch (const Segment::Segment_Null&) {
            outcome.kind = Outcome::Kind::SEGMENT_NULL;
        }
    }
    outcome.diagnostics = errors.str();
    return outcome;
}

/// Every turn the same way, strictly, and once around: convex and simple.
/// In double, from the float vertices as they are.
bool strictly_convex(const std::vector<Point>& v)
{
    const std::size_t n = v.size();
    int sign = 0;
    double turning = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = v[i];
        const Point& b = v[(i + 1) % n];
        const Point& c = v[(i + 2) % n];
        const double ux = double(b.x()) - a.x(), uy = double(b.y()) - a.y();
        const double wx = double(c.x()) - b.x(), wy = double(c.y()) - b.y();
        const double cross = ux * wy - uy * wx;
        if (cross == 0)
            return false;
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign)
            return false;
        sign = s;
        turning += std::atan2(cross, ux * wx + uy * wy);
    }
    return std::fabs(std::fabs(turning) - 2 * std::acos(-1.0)) < 1.0;
}

double orientation(const Point& a, const Point& b, const Point& c)
{
    return (double(b.x()) - a.x()) * (double(c.y()) - a.y()) - (double(b.y()) - a.y()) * (double(c.x()) - a.x());
}

/// Whether segment cd lies clearly on one side of the line ab.
bool clearly_beside(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const double oc = orientation(a, b, c);
    const double od = orientation(a, b, d);
    return (oc > CLEARANCE && od > CLEARANCE) || (oc < -CLEARANCE && od < -CLEARANCE);
}

/// No edge meets another but its neighbours, at their shared vertex only:
/// a polygon whose pieces cannot overlap. Doubtful cases count as not simple.
bool clearly_simple(const std::vector<Point>& v)
{
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = v[i];
        const Point& b = v[(i + 1) % n];
        const Point& after = v[(i + 2) % n];
        // Neighbours must not fold back along each other.
        const double turn = orientation(a, b, after);
        const double ahead = (double(b.x()) - a.x()) * (double(after.x()) - b.x()) +
                             (double(b.y()) - a.y()) * (double(after.y()) - b.y());
        if (std::fabs(turn) <= CLEARANCE && ahead <= 0)
            return false;
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;
            const Point& c = v[j];
            const Point& d = v[(j + 1) % n];
            if (!clearly_beside(a, b, c, d) && !clearly_beside(c, d, a, b))
                return false;
        }
    }
    return true;
}

// The exact judge's invariants, as judge/cut_check.h states them for the
// tests' sweeps too: sound pieces, and a throw or no pieces only where the
// literal rules fail too or no sound answer exists. But for one kind the
// game does not answer yet: a list that crosses itself, cut about a vertex
// a hair beside the line, can still give no pieces where the literal rules
// give some; the grazing sweep of polygone_cut_property_test.cpp keeps a
// table of those it finds, and here they are passed over.
void check_soundness(const std::vector<Point>& shape, const Segment& cut, const Outcome& outcome)
{
    CutOutcome game;
    game.kind = outcome.kind;
    game.pieces = outcome.pieces;
    const std::string fault = cut_fault(shape, cut, game);
    if (fault.empty() ||
        (fault == NO_PIECES_WHERE_THE_RULES_GIVE_SOME && !judged_piece_by_piece(shape, CutJudge(shape, cut))))
        return;
    finding(fault, shape, cut);
}

bool ends_in_or_on(const Polygone& polygon, const Segment& cut)
{
    return polygon.contains(cut.start()) || polygon.contains(cut.end());
}

/// What Level::cut must make of the parts: a part divided in two pieces or
/// more replaced in place by them, one line spent when any was; nothing at
/// all when an end of the line is in or on a part.
void check_level_cut(const std::vector<std::vector<Point>>& shapes, const Segment& cut,
                     const std::vector<Outcome>& outcomes)
{
    std::vector<Polygone> parts;
    for (const std::vector<Point>& shape : shapes)
        parts.push_back(Polygone(shape));
    const std::int32_t lines = 3;
    Level level(std::uint32_t(parts.size()) + 1, lines, parts);

    // The parts are asked in order; the first that holds an end, or whose
    // null edge throws, decides.
    bool refused = false;
    bool thrown = false;
    for (const Polygone& part : parts) {
        try {
            refused = ends_in_or_on(part, cut);
        } catch (const Segment::Segment_Null&) {
            thrown = true;
        }
        if (refused || thrown)
            break;
    }
    std::vector<Polygone> expected;
    bool divided = false;
    for (std::size_t i = 0; i < parts.size() && !refused && !thrown; ++i) {
        if (outcomes[i].kind != Outcome::Kind::PIECES) {
            thrown = true;
        } else if (outcomes[i].pieces.size() < 2) {
            expected.push_back(parts[i]);
        } else {
            expected.insert(expected.end(), outcomes[i].pieces.begin(), outcomes[i].pieces.end());
            divided = true;
        }
    }

    std::ostringstream quiet;
    bool threw = false;
    {
        const ScopedDiagnostics written(quiet);
        try {
            level.cut(cut);
        } catch (const Polygone::Bad_Polygone&) {
            threw = true;
        } catch (const Segment::Segment_Null&) {
            threw = true;
        }
    }

    if (refused || threw) {
        if (!same_polygons(level.parts(), parts) || level.lines_left() != lines)
            finding(threw ? "Level::cut threw and changed the level" : "Level::cut changed a level it refused",
                    shapes[0], cut);
    }
    if (threw != thrown)
        finding(threw ? "Level::cut threw where the parts' cuts did not"
                      : "Level::cut did not throw where a part's cut did",
                shapes[0], cut);
    if (!refused && !threw) {
        if (!same_polygons(level.parts(), expected))
            finding("Level::cut did not put each part's pieces in its place", shapes[0], cut);
        if (level.lines_left() != (divided ? lines - 1 : lines))
            finding("Level::cut spent the wrong number of lines", shapes[0], cut);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes bytes(data, size);
    const auto flags = bytes.take(1);
    if (!flags)
        return 0;
    const int polygon_way = int(*flags & 3);
    const int cut_way = int((*flags >> 2) & 3);
    const bool second_part = (*flags & 16) != 0;
    const bool in_the_corner = (*flags & 32) != 0;
    if ((*flags & 64) != 0)
        bytes.take_floats_as_they_are();
    const auto towards_the_corner = [in_the_corner](Point p) {
        return in_the_corner ? Point(p.x() * TOWARDS_THE_CORNER, p.y() * TOWARDS_THE_CORNER) : p;
    };

    auto start = bytes.point(cut_way, WINDOW_LOW_X, WINDOW_HIGH_X, WINDOW_LOW_Y, WINDOW_HIGH_Y);
    auto end = bytes.point(cut_way, WINDOW_LOW_X, WINDOW_HIGH_X, WINDOW_LOW_Y, WINDOW_HIGH_Y);
    std::vector<std::vector<Point>> shapes;
    for (int i = 0; i < (second_part ? 2 : 1); ++i) {
        auto shape = bytes.polygon(polygon_way);
        if (!shape)
            return 0;
        for (Point& p : *shape)
            p = towards_the_corner(p);
        shapes.push_back(std::move(*shape));
    }
    if (start)
        start = towards_the_corner(*start);
    if (end)
        end = towards_the_corner(*end);
    if (!start || !end || start->equals(*end))
        return 0;
    const Segment cut(*start, *end);

    const Polygone polygon(shapes[0]);
    // The game refuses a line that ends in or on a part before it cuts; a
    // null edge, which level files may hold, throws from both ways alike.
    try {
        if (ends_in_or_on(polygon, cut))
            return 0;
    } catch (const Segment::Segment_Null&) {
    }

    std::vector<Outcome> outcomes;
    for (const std::vector<Point>& shape : shapes)
        outcomes.push_back(outcome_of([&] { return Polygone(shape).cut(cut); }));
    const Outcome direct = outcome_of([&] { return cut_directly(polygon, cut); });
    if (!(outcomes[0] == direct))
        finding("the indexed cut and the direct one differ", shapes[0], cut);

    for (const Polygone& piece : outcomes[0].pieces) {
        if (piece.vertices().size() < 3 || !(piece.area() >= MIN_PIECE_AREA))
            finding("a piece below the smallest area", shapes[0], cut);
    }

    const std::vector<Polygone>& pieces = outcomes[0].pieces;
    // An end within the tolerance of the boundary may lie on it, where the
    // rules refuse the cut, or beside it: the areas say nothing there.
    if (pieces.size() >= 2 && !CutJudge(shapes[0], cut).end_at_boundary()) {
        const double whole = polygon.area();
        double sum = 0;
        for (const Polygone& piece : pieces)
            sum += piece.area();
        const double crossings = double(polygon.add_intersection(cut).intersections.size());
        const double slack = AREA_TOLERANCE * whole + AREA_ROUNDING * crossings;
        const std::string sums =
            "the pieces' areas add up to " + std::to_string(sum) + ", the polygon's is " + std::to_string(whole);
        if (strictly_convex(shapes[0])) {
            // A line divides a convex polygon in two; a piece dropped for
            // its size would have left one piece only.
            if (pieces.size() != 2)
                finding(std::to_string(pieces.size()) + " pieces of a convex polygon", shapes[0], cut);
            if (!(std::fabs(sum - whole) <= slack))
                finding(sums, shapes[0], cut);
        } else if (clearly_simple(shapes[0]) && !(sum <= whole + slack)) {
            // The pieces of a simple polygon never overlap; some may have
            // been dropped.
            finding(sums, shapes[0], cut);
        }
    }

    check_soundness(shapes[0], cut, outcomes[0]);
    check_level_cut(shapes, cut, outcomes);
    return 0;
}
