// Polygone::cut alone, beside its floor and the same split done by three
// polygon libraries: Boost.Geometry, Clipper 1 and GEOS. Every case splits
// a polygon of bench/cut_shapes.h into all its pieces on both sides of its
// line, so that the libraries can clip by the two half-planes: rectangles
// where the line is horizontal, quadrilaterals reaching far beyond the
// board where it is slanted (GEOSClipByRect takes rectangles only, and
// sits those out). Each case first checks, outside the timing, that it
// found the pieces it must: their count and their total area.
//
// The floor is what any cut must do at least: each vertex's side of the
// line, by the game's own side test, and a copy of every vertex, in one
// pass; beside it, the making of the cut's pieces alone. The libraries are
// timed on geometries built beforehand, in their own types; only the
// clipping and the pieces it returns are in their loop.

#include "bench_support.h"
#include "cut_shapes.h"

#include "geometry/polygone.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <clipper.hpp>

#include <geos_c.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using bench::CutShape;

/// The pieces' total area may differ from the polygon's by this share:
/// every library computes in its own precision.
constexpr double AREA_TOLERANCE = 1e-6;

/// The half-planes reach this far beyond the board.
constexpr double FAR_AWAY = 10000.0;

/// Clipper works on integers: coordinates are scaled by 2^16.
constexpr double CLIPPER_SCALE = 65536.0;

/// The libraries' n / 2-crossing comb of 65,536 vertices takes each of them
/// seconds a cut, and is left out: their growth shows by 4096.
bool library_runs(const CutShape& shape)
{
    return !(shape.name == "comb" && shape.size_class >= 65536);
}

using Corner = std::pair<double, double>;

/// The half-plane on one side of the shape's line, as a quadrilateral:
/// above (towards smaller y) or below.
std::array<Corner, 4> half_plane(const CutShape& shape, bool above)
{
    const double sx = shape.start.x(), sy = shape.start.y();
    const double dx = double(shape.end.x()) - sx, dy = double(shape.end.y()) - sy;
    const double length = std::hypot(dx, dy);
    const double ux = dx / length, uy = dy / length;
    // Across the line, towards smaller y for a line drawn to the right.
    const double side = above ? 1.0 : -1.0;
    const double nx = side * uy, ny = -side * ux;
    const Corner a{sx - FAR_AWAY * ux, sy - FAR_AWAY * uy};
    const Corner b{sx + FAR_AWAY * ux, sy + FAR_AWAY * uy};
    return {a, b, Corner{b.first + FAR_AWAY * nx, b.second + FAR_AWAY * ny},
            Corner{a.first + FAR_AWAY * nx, a.second + FAR_AWAY * ny}};
}

double shape_area(const CutShape& shape)
{
    return Polygone(shape.vertices).area();
}

/// An empty string when the pieces are right, else what is wrong.
std::string check_pieces(const CutShape& shape, std::size_t count, double area)
{
    const double expected = shape_area(shape);
    if (count != shape.pieces)
        return std::to_string(count) + " pieces instead of " + std::to_string(shape.pieces);
    if (std::fabs(area - expected) > AREA_TOLERANCE * expected)
        return "pieces of area " + std::to_string(area) + " instead of " + std::to_string(expected);
    return "";
}

void cut_by_game(benchmark::State& state, const CutShape& shape)
{
    const Polygone polygon(shape.vertices);
    const Segment cut(shape.start, shape.end);
    const std::vector<Polygone> pieces = polygon.cut(cut);
    double area = 0;
    for (const Polygone& piece : pieces)
        area += piece.area();
    const std::string problem = check_pieces(shape, pieces.size(), area);
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<Polygone> cut_pieces = polygon.cut(cut);
        benchmark::DoNotOptimize(cut_pieces.data());
    }
}

// The cut's pieces made again from their vertices, nothing else: each
// piece's vertices copied into a polygon of its own, in a list made with room
// for them all, then all freed. What the pieces alone cost, whatever finds
// them: against the floor, where the line makes many pieces.
void pieces_alone(benchmark::State& state, const CutShape& shape)
{
    const std::vector<Polygone> pieces = Polygone(shape.vertices).cut(Segment(shape.start, shape.end));
    std::vector<std::vector<Point>> rings;
    for (const Polygone& piece : pieces)
        rings.push_back(piece.vertices());
    for (auto _ : state) {
        std::vector<Polygone> made;
        made.reserve(rings.size());
        for (const std::vector<Point>& ring : rings)
            made.push_back(Polygone(ring));
        benchmark::DoNotOptimize(made.data());
        benchmark::ClobberMemory();
    }
}

// Each vertex's side of the line by the game's side test, Segment::side,
// and each vertex copied to the side it lies on, in one pass into fresh
// memory, as a cut deals its vertices to the pieces of both sides.
void cut_floor(benchmark::State& state, const CutShape& shape)
{
    const std::vector<Point>& vertices = shape.vertices;
    const Segment cut(shape.start, shape.end);
    for (auto _ : state) {
        std::vector<Point> positive, negative;
        positive.reserve(vertices.size());
        negative.reserve(vertices.size());
        for (const Point& p : vertices)
            (cut.side(p) > 0 ? positive : negative).push_back(p);
        benchmark::DoNotOptimize(positive.data());
        benchmark::DoNotOptimize(negative.data());
        benchmark::ClobberMemory();
    }
}

namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<double>;
using BoostPolygon = bg::model::polygon<BoostPoint>;
using BoostPieces = bg::model::multi_polygon<BoostPolygon>;
using BoostBox = bg::model::box<BoostPoint>;

BoostPolygon boost_polygon(const std::vector<Corner>& ring)
{
    BoostPolygon polygon;
    for (const Corner& c : ring)
        bg::append(polygon.outer(), BoostPoint(c.first, c.second));
    bg::correct(polygon);
    return polygon;
}

void cut_by_boost(benchmark::State& state, const CutShape& shape)
{
    std::vector<Corner> ring;
    for (const Point& p : shape.vertices)
        ring.push_back({p.x(), p.y()});
    const BoostPolygon polygon = boost_polygon(ring);
    const double y = shape.start.y();
    const BoostBox above_box(BoostPoint(-FAR_AWAY, -FAR_AWAY), BoostPoint(FAR_AWAY, y));
    const BoostBox below_box(BoostPoint(-FAR_AWAY, y), BoostPoint(FAR_AWAY, FAR_AWAY));
    const std::array<Corner, 4> above_corners = half_plane(shape, true);
    const std::array<Corner, 4> below_corners = half_plane(shape, false);
    const BoostPolygon above = boost_polygon({above_corners.begin(), above_corners.end()});
    const BoostPolygon below = boost_polygon({below_corners.begin(), below_corners.end()});
    const auto split = [&](BoostPieces& upper, BoostPieces& lower) {
        if (shape.horizontal()) {
            bg::intersection(polygon, above_box, upper);
            bg::intersection(polygon, below_box, lower);
        } else {
            bg::intersection(polygon, above, upper);
            bg::intersection(polygon, below, lower);
        }
    };

    BoostPieces upper, lower;
    split(upper, lower);
    const std::string problem = check_pieces(shape, upper.size() + lower.size(), bg::area(upper) + bg::area(lower));
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    for (auto _ : state) {
        BoostPieces up, down;
        split(up, down);
        benchmark::DoNotOptimize(up.data());
        benchmark::DoNotOptimize(down.data());
    }
}

ClipperLib::IntPoint clipper_point(double x, double y)
{
    return ClipperLib::IntPoint(ClipperLib::cInt(std::llround(x * CLIPPER_SCALE)),
                                ClipperLib::cInt(std::llround(y * CLIPPER_SCALE)));
}

ClipperLib::Path clipper_half_plane(const CutShape& shape, bool above)
{
    ClipperLib::Path path;
    for (const Corner& c : half_plane(shape, above))
        path.push_back(clipper_point(c.first, c.second));
    return path;
}

void cut_by_clipper(benchmark::State& state, const CutShape& shape)
{
    ClipperLib::Path polygon;
    for (const Point& p : shape.vertices)
        polygon.push_back(clipper_point(p.x(), p.y()));
    const ClipperLib::Path above = clipper_half_plane(shape, true);
    const ClipperLib::Path below = clipper_half_plane(shape, false);
    const auto clip = [&](const ClipperLib::Path& side, ClipperLib::Paths& pieces) {
        ClipperLib::Clipper clipper;
        clipper.AddPath(polygon, ClipperLib::ptSubject, true);
        clipper.AddPath(side, ClipperLib::ptClip, true);
        clipper.Execute(ClipperLib::ctIntersection, pieces, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    };

    ClipperLib::Paths upper, lower;
    clip(above, upper);
    clip(below, lower);
    double area = 0;
    for (const ClipperLib::Paths* side : {&upper, &lower}) {
        for (const ClipperLib::Path& piece : *side)
            area += std::fabs(ClipperLib::Area(piece)) / (CLIPPER_SCALE * CLIPPER_SCALE);
    }
    const std::string problem = check_pieces(shape, upper.size() + lower.size(), area);
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    for (auto _ : state) {
        ClipperLib::Paths up, down;
        clip(above, up);
        clip(below, down);
        benchmark::DoNotOptimize(up.data());
        benchmark::DoNotOptimize(down.data());
    }
}

void geos_message(const char*, void*) {}

/// A GEOS context for the life of the object, with its messages dropped.
class Geos {
public:
    Geos() : context_(GEOS_init_r())
    {
        GEOSContext_setNoticeMessageHandler_r(context_, geos_message, nullptr);
        GEOSContext_setErrorMessageHandler_r(context_, geos_message, nullptr);
    }
    ~Geos() { GEOS_finish_r(context_); }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    GEOSContextHandle_t context() const { return context_; }

    template <typename Corners>
    GEOSGeometry* polygon(const Corners& ring) const
    {
        const std::size_t n = ring.size();
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(context_, unsigned(n + 1), 2);
        for (std::size_t i = 0; i <= n; ++i) {
            const Corner& p = ring[i % n];
            GEOSCoordSeq_setXY_r(context_, sequence, unsigned(i), p.first, p.second);
        }
        return GEOSGeom_createPolygon_r(context_, GEOSGeom_createLinearRing_r(context_, sequence), nullptr, 0);
    }

    /// The polygons of a result and their total area.
    void measure(const GEOSGeometry* result, std::size_t& count, double& area) const
    {
        const int parts = GEOSGetNumGeometries_r(context_, result);
        for (int i = 0; i < parts; ++i) {
            const GEOSGeometry* part = GEOSGetGeometryN_r(context_, result, i);
            double part_area = 0;
            if (GEOSGeomTypeId_r(context_, part) == GEOS_POLYGON && GEOSArea_r(context_, part, &part_area) == 1 &&
                part_area > 0) {
                ++count;
                area += part_area;
            }
        }
    }

private:
    GEOSContextHandle_t context_;
};

enum class GeosWay { CLIP_BY_RECT, INTERSECTION };

void cut_by_geos(benchmark::State& state, const CutShape& shape, GeosWay way)
{
    const Geos geos;
    const GEOSContextHandle_t context = geos.context();
    std::vector<Corner> ring;
    for (const Point& p : shape.vertices)
        ring.push_back({p.x(), p.y()});
    GEOSGeometry* polygon = geos.polygon(ring);
    GEOSGeometry* above = geos.polygon(half_plane(shape, true));
    GEOSGeometry* below = geos.polygon(half_plane(shape, false));
    const double y = shape.start.y();
    const auto clip = [&](bool upper) {
        if (way == GeosWay::INTERSECTION)
            return GEOSIntersection_r(context, polygon, upper ? above : below);
        return upper ? GEOSClipByRect_r(context, polygon, -FAR_AWAY, -FAR_AWAY, FAR_AWAY, y)
                     : GEOSClipByRect_r(context, polygon, -FAR_AWAY, y, FAR_AWAY, FAR_AWAY);
    };

    GEOSGeometry* upper = clip(true);
    GEOSGeometry* lower = clip(false);
    std::size_t count = 0;
    double area = 0;
    std::string problem = "GEOS failed";
    if (upper && lower) {
        geos.measure(upper, count, area);
        geos.measure(lower, count, area);
        problem = check_pieces(shape, count, area);
    }
    for (GEOSGeometry* result : {upper, lower}) {
        if (result)
            GEOSGeom_destroy_r(context, result);
    }
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
    } else {
        for (auto _ : state) {
            GEOSGeometry* up = clip(true);
            GEOSGeometry* down = clip(false);
            benchmark::DoNotOptimize(up);
            benchmark::DoNotOptimize(down);
            GEOSGeom_destroy_r(context, up);
            GEOSGeom_destroy_r(context, down);
        }
    }
    for (GEOSGeometry* geometry : {polygon, above, below})
        GEOSGeom_destroy_r(context, geometry);
}

const char* const LIBRARIES[] = {"boost", "clipper", "geos_clip_by_rect", "geos_intersection"};

std::string case_name(const CutShape& shape, const std::string& method)
{
    return "cut/" + bench::shape_label(shape) + "/" + method;
}

void register_cases(const std::vector<CutShape>& all)
{
    for (const CutShape& shape : all) {
        benchmark::RegisterBenchmark(case_name(shape, "game").c_str(), cut_by_game, shape);
        benchmark::RegisterBenchmark(case_name(shape, "floor").c_str(), cut_floor, shape);
        benchmark::RegisterBenchmark(case_name(shape, "pieces").c_str(), pieces_alone, shape);
        if (!library_runs(shape))
            continue;
        benchmark::RegisterBenchmark(case_name(shape, "boost").c_str(), cut_by_boost, shape);
        benchmark::RegisterBenchmark(case_name(shape, "clipper").c_str(), cut_by_clipper, shape);
        if (shape.horizontal())
            benchmark::RegisterBenchmark(case_name(shape, "geos_clip_by_rect").c_str(), cut_by_geos, shape,
                                         GeosWay::CLIP_BY_RECT);
        benchmark::RegisterBenchmark(case_name(shape, "geos_intersection").c_str(), cut_by_geos, shape,
                                     GeosWay::INTERSECTION);
    }
}

/// Growth per step of 16 times the vertices, at most.
constexpr double MOST_GROWTH = 20.0;
/// The game's time over the floor's, at most, from FLOOR_FROM vertices on.
constexpr double MOST_OVER_FLOOR = 3.0;
constexpr std::size_t FLOOR_FROM = 4096;

// For every shape: the game's time, the floor's and their ratio, each
// library's time over the game's and whether the game is at least as fast
// as the fastest library; then how the game's time grows from each size to
// the next, and which targets were missed.
void summarise(const bench::KeepingReporter& figures, const std::vector<CutShape>& all)
{
    std::cout << "Times in microseconds per cut; game/floor is the game's time over the floor's, pieces/floor "
                 "the time of making the cut's pieces alone over the floor's; each other ratio "
                 "is the library's time over the game's (above 1: the game is faster); - where a case did not run\n\n";
    std::cout << "| shape | placement | n | game | floor | game/floor | pieces | pieces/floor | boost | clipper "
                 "| geos clip | geos inter | boost/game | clipper/game | geos clip/game | geos inter/game "
                 "| no slower than the fastest |\n";
    std::cout << "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    int missed = 0;
    for (const CutShape& shape : all) {
        const double game = figures.get(case_name(shape, "game"));
        const double floor = figures.get(case_name(shape, "floor"));
        const double over_floor = game > 0 && floor > 0 ? game / floor : -1;
        const double pieces = figures.get(case_name(shape, "pieces"));
        const double pieces_over_floor = pieces > 0 && floor > 0 ? pieces / floor : -1;
        double fastest = -1;
        std::string times, ratios;
        for (const char* library : LIBRARIES) {
            const double time = figures.get(case_name(shape, library));
            times += bench::micros(time) + " | ";
            ratios += (time > 0 && game > 0 ? bench::ratio(time / game) : "-") + " | ";
            if (time > 0 && (fastest < 0 || time < fastest))
                fastest = time;
        }
        const bool met = fastest < 0 || (game > 0 && game <= fastest);
        missed += !met;
        if (shape.vertices.size() >= FLOOR_FROM && !(over_floor > 0 && over_floor <= MOST_OVER_FLOOR))
            ++missed;
        std::cout << "| " << shape.name << " | " << bench::placement_name(shape.placement) << " | "
                  << shape.vertices.size() << " | " << bench::micros(game) << " | " << bench::micros(floor) << " | "
                  << (over_floor > 0 ? bench::ratio(over_floor) : "-") << " | " << bench::micros(pieces) << " | "
                  << (pieces_over_floor > 0 ? bench::ratio(pieces_over_floor) : "-") << " | " << times << ratios
                  << (fastest < 0 ? "-"
                      : met       ? "yes"
                                  : "NO")
                  << " |\n";
    }
    std::cout << "\nGrowth of the game's cut per 16 times the vertices (target: at most " << MOST_GROWTH << "):\n\n";
    std::cout << "| shape | placement |";
    for (std::size_t k = 1; k < std::size(bench::SIZES); ++k)
        std::cout << ' ' << bench::SIZES[k - 1] << " to " << bench::SIZES[k] << " |";
    std::cout << "\n|---|---|";
    for (std::size_t k = 1; k < std::size(bench::SIZES); ++k)
        std::cout << "---|";
    std::cout << "\n";
    for (const CutShape& shape : all) {
        if (shape.size_class != bench::SIZES[0])
            continue;
        std::cout << "| " << shape.name << " | " << bench::placement_name(shape.placement) << " |";
        double before = figures.get(case_name(shape, "game"));
        for (std::size_t k = 1; k < std::size(bench::SIZES); ++k) {
            CutShape larger = shape;
            larger.size_class = bench::SIZES[k];
            const double time = figures.get(case_name(larger, "game"));
            const bool known = before > 0 && time > 0;
            missed += !(known && time / before <= MOST_GROWTH);
            std::cout << ' ' << (known ? bench::ratio(time / before) : "-") << " |";
            before = time;
        }
        std::cout << "\n";
    }
    std::cout << "\nTargets missed: " << missed << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<CutShape> all = bench::cut_shapes();
    register_cases(all);
    return bench::run_all(argc, argv, [&](const bench::KeepingReporter& figures) { summarise(figures, all); });
}
