// Polygone::cut alone, beside the same split done by three polygon
// libraries: Boost.Geometry, Clipper 1 and GEOS. Every case splits a
// polygon by a horizontal line into all its pieces on both sides, so that
// the libraries can clip by two half-plane rectangles. Each case first
// checks, outside the timing, that it found the pieces it must: their count
// and their total area.
//
// The libraries are timed on geometries built beforehand, in their own
// types; only the clipping and the pieces it returns are in their loop.

#include "bench_support.h"

#include "geometry/polygone.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <clipper.hpp>

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iostream>
#include <string>
#include <vector>

namespace {

const double PI = std::acos(-1.0);

/// The vertex counts measured.
const std::size_t SIZES[] = {16, 256, 4096};

/// The pieces' total area may differ from the polygon's by this share:
/// every library computes in its own precision.
constexpr double AREA_TOLERANCE = 1e-6;

/// The horizontal cut runs from this x to the other, far beyond the board.
constexpr float CUT_LEFT = -50.0f;
constexpr float CUT_RIGHT = 650.0f;

/// The half-plane rectangles reach this far beyond the board.
constexpr double FAR_AWAY = 10000.0;

/// Clipper works on integers: coordinates are scaled by 2^16.
constexpr double CLIPPER_SCALE = 65536.0;

struct Shape {
    std::string name;
    std::vector<Point> vertices;
    /// The cut's line, y = cut_y.
    float cut_y;
    /// The pieces the cut must give, on both sides together.
    std::size_t pieces;
};

// A regular polygon turned by half a step, so that the line through its
// middle crosses two edges and no vertex.
Shape regular_polygon(std::size_t n)
{
    std::vector<Point> v;
    for (std::size_t k = 0; k < n; ++k) {
        const double angle = (double(k) + 0.5) * 2 * PI / double(n);
        v.push_back(Point(float(300 + 180 * std::cos(angle)), float(200 + 180 * std::sin(angle))));
    }
    return {"polygon", v, 200.0f, 2};
}

// A comb of teeth from y = 40 down to a base at y = 250 .. 380, cut across
// the middle of its teeth: every tooth's tip becomes a piece, and the base
// with the teeth's roots another. Each tooth's top has extra vertices along
// a low arch, so that a comb of few teeth can have many vertices.
Shape comb(const std::string& name, std::size_t teeth, std::size_t per_top)
{
    constexpr double LEFT = 50, RIGHT = 550, TOP = 40, ROOT = 250, BOTTOM = 380, ARCH = 10;
    // Teeth and gaps of one width: teeth + (teeth - 1) gaps fill the comb.
    const double width = (RIGHT - LEFT) / double(2 * teeth - 1);
    std::vector<Point> v = {Point(float(LEFT), float(BOTTOM)), Point(float(RIGHT), float(BOTTOM))};
    for (std::size_t t = teeth; t-- > 0;) {
        const float left = float(LEFT + double(2 * t) * width);
        const float right = t + 1 == teeth ? float(RIGHT) : float(LEFT + double(2 * t + 1) * width);
        v.push_back(Point(right, float(TOP)));
        for (std::size_t k = 1; k <= per_top; ++k) {
            const double s = double(k) / double(per_top + 1);
            v.push_back(Point(float(right - s * (right - left)), float(TOP - ARCH * std::sin(PI * s))));
        }
        v.push_back(Point(left, float(TOP)));
        if (t > 0) {
            const float previous_right = float(LEFT + double(2 * t - 1) * width);
            v.push_back(Point(left, float(ROOT)));
            v.push_back(Point(previous_right, float(ROOT)));
        }
    }
    return {name, v, 150.0f, teeth + 1};
}

/// n / 4 teeth of four vertices each: the line crosses n / 2 edges.
Shape many_teeth(std::size_t n)
{
    return comb("comb", n / 4, 0);
}

/// Eight teeth with their tops bent over many vertices; at 16 vertices, the
/// four teeth that fit.
Shape eight_teeth(std::size_t n)
{
    const std::size_t teeth = std::min<std::size_t>(8, n / 4);
    return comb("comb8", teeth, (n - 4 * teeth) / teeth);
}

std::vector<Shape> shapes()
{
    std::vector<Shape> all;
    for (std::size_t n : SIZES) {
        all.push_back(regular_polygon(n));
        all.push_back(many_teeth(n));
        all.push_back(eight_teeth(n));
    }
    return all;
}

double shape_area(const Shape& shape)
{
    return Polygone(shape.vertices).area();
}

/// An empty string when the pieces are right, else what is wrong.
std::string check_pieces(const Shape& shape, std::size_t count, double area)
{
    const double expected = shape_area(shape);
    if (count != shape.pieces)
        return std::to_string(count) + " pieces instead of " + std::to_string(shape.pieces);
    if (std::fabs(area - expected) > AREA_TOLERANCE * expected)
        return "pieces of area " + std::to_string(area) + " instead of " + std::to_string(expected);
    return "";
}

void cut_by_game(benchmark::State& state, const Shape& shape)
{
    const Polygone polygon(shape.vertices);
    const Segment cut(Point(CUT_LEFT, shape.cut_y), Point(CUT_RIGHT, shape.cut_y));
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

namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<double>;
using BoostPolygon = bg::model::polygon<BoostPoint>;
using BoostPieces = bg::model::multi_polygon<BoostPolygon>;
using BoostBox = bg::model::box<BoostPoint>;

void cut_by_boost(benchmark::State& state, const Shape& shape)
{
    BoostPolygon polygon;
    for (const Point& p : shape.vertices)
        bg::append(polygon.outer(), BoostPoint(p.x(), p.y()));
    bg::correct(polygon);
    const BoostBox above(BoostPoint(-FAR_AWAY, -FAR_AWAY), BoostPoint(FAR_AWAY, shape.cut_y));
    const BoostBox below(BoostPoint(-FAR_AWAY, shape.cut_y), BoostPoint(FAR_AWAY, FAR_AWAY));
    const auto split = [&](BoostPieces& upper, BoostPieces& lower) {
        bg::intersection(polygon, above, upper);
        bg::intersection(polygon, below, lower);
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

ClipperLib::Path clipper_rectangle(double left, double top, double right, double bottom)
{
    return {clipper_point(left, top), clipper_point(right, top), clipper_point(right, bottom),
            clipper_point(left, bottom)};
}

void cut_by_clipper(benchmark::State& state, const Shape& shape)
{
    ClipperLib::Path polygon;
    for (const Point& p : shape.vertices)
        polygon.push_back(clipper_point(p.x(), p.y()));
    const ClipperLib::Path above = clipper_rectangle(-FAR_AWAY, -FAR_AWAY, FAR_AWAY, shape.cut_y);
    const ClipperLib::Path below = clipper_rectangle(-FAR_AWAY, shape.cut_y, FAR_AWAY, FAR_AWAY);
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

    GEOSGeometry* polygon(const std::vector<std::pair<double, double>>& ring) const
    {
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(context_, unsigned(ring.size() + 1), 2);
        for (std::size_t i = 0; i <= ring.size(); ++i) {
            const auto& p = ring[i % ring.size()];
            GEOSCoordSeq_setXY_r(context_, sequence, unsigned(i), p.first, p.second);
        }
        return GEOSGeom_createPolygon_r(context_, GEOSGeom_createLinearRing_r(context_, sequence), nullptr, 0);
    }

    GEOSGeometry* rectangle(double left, double top, double right, double bottom) const
    {
        return polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    }

    /// The polygons of a result and their total area.
    void measure(const GEOSGeometry* result, std::size_t& count, double& area) const
    {
        const int parts = GEOSGetNumGeometries_r(context_, result);
        for (int i = 0; i < parts; ++i) {
            const GEOSGeometry* part = GEOSGetGeometryN_r(context_, result, i);
            double part_area = 0;
            if (GEOSGeomTypeId_r(context_, part) == GEOS_POLYGON && GEOSArea_r(context_, part, &part_area) == 1
                && part_area > 0) {
                ++count;
                area += part_area;
            }
        }
    }

private:
    GEOSContextHandle_t context_;
};

enum class GeosWay { CLIP_BY_RECT, INTERSECTION };

void cut_by_geos(benchmark::State& state, const Shape& shape, GeosWay way)
{
    const Geos geos;
    const GEOSContextHandle_t context = geos.context();
    std::vector<std::pair<double, double>> ring;
    for (const Point& p : shape.vertices)
        ring.push_back({p.x(), p.y()});
    GEOSGeometry* polygon = geos.polygon(ring);
    GEOSGeometry* above = geos.rectangle(-FAR_AWAY, -FAR_AWAY, FAR_AWAY, shape.cut_y);
    GEOSGeometry* below = geos.rectangle(-FAR_AWAY, shape.cut_y, FAR_AWAY, FAR_AWAY);
    const auto clip = [&](bool upper) {
        if (way == GeosWay::INTERSECTION)
            return GEOSIntersection_r(context, polygon, upper ? above : below);
        return upper ? GEOSClipByRect_r(context, polygon, -FAR_AWAY, -FAR_AWAY, FAR_AWAY, shape.cut_y)
                     : GEOSClipByRect_r(context, polygon, -FAR_AWAY, shape.cut_y, FAR_AWAY, FAR_AWAY);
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

const char* const METHODS[] = {"game", "boost", "clipper", "geos_clip_by_rect", "geos_intersection"};

std::string case_name(const Shape& shape, const std::string& method)
{
    return "cut/" + shape.name + "/" + std::to_string(shape.vertices.size()) + "/" + method;
}

void register_cases(const std::vector<Shape>& all)
{
    for (const Shape& shape : all) {
        benchmark::RegisterBenchmark(case_name(shape, "game").c_str(), cut_by_game, shape);
        benchmark::RegisterBenchmark(case_name(shape, "boost").c_str(), cut_by_boost, shape);
        benchmark::RegisterBenchmark(case_name(shape, "clipper").c_str(), cut_by_clipper, shape);
        benchmark::RegisterBenchmark(case_name(shape, "geos_clip_by_rect").c_str(), cut_by_geos, shape,
                                     GeosWay::CLIP_BY_RECT);
        benchmark::RegisterBenchmark(case_name(shape, "geos_intersection").c_str(), cut_by_geos, shape,
                                     GeosWay::INTERSECTION);
    }
}

// Each library's time over the game's, and whether the game is at least as
// fast as the fastest library; then how the game's time grows from 256 to
// 4096 vertices.
void summarise(const bench::KeepingReporter& figures, const std::vector<Shape>& all)
{
    std::cout << "Times in microseconds per cut; each ratio is the library's time over the game's "
                 "(above 1: the game is faster)\n\n";
    std::cout << "| shape | n | game | boost | clipper | geos clip | geos inter | boost/game | clipper/game "
                 "| geos clip/game | geos inter/game | no slower than the fastest |\n";
    std::cout << "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const Shape& shape : all) {
        const double game = figures.get(case_name(shape, "game"));
        double fastest = -1;
        std::string row = "| " + shape.name + " | " + std::to_string(shape.vertices.size()) + " | ";
        std::string ratios;
        for (const char* method : METHODS) {
            const double time = figures.get(case_name(shape, method));
            row += bench::micros(time) + " | ";
            if (std::string(method) == "game")
                continue;
            ratios += (time > 0 && game > 0 ? bench::ratio(time / game) : "-") + " | ";
            if (time > 0 && (fastest < 0 || time < fastest))
                fastest = time;
        }
        const bool met = game > 0 && fastest > 0 && game <= fastest;
        std::cout << row << ratios << (met ? "yes" : "NO") << " |\n";
    }
    std::cout << "\nGrowth of the game's cut from 256 to 4096 vertices (target: at most 20):\n";
    for (const char* name : {"polygon", "comb", "comb8"}) {
        double at256 = -1, at4096 = -1;
        for (const Shape& shape : all) {
            if (shape.name != name)
                continue;
            if (shape.vertices.size() == 256)
                at256 = figures.get(case_name(shape, "game"));
            if (shape.vertices.size() == 4096)
                at4096 = figures.get(case_name(shape, "game"));
        }
        std::cout << "  " << name << ": " << (at256 > 0 && at4096 > 0 ? bench::ratio(at4096 / at256) : "-") << "\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<Shape> all = shapes();
    register_cases(all);
    return bench::run_all(argc, argv, [&](const bench::KeepingReporter& figures) { summarise(figures, all); });
}
