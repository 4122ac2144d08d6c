#pragma once

// The polygons and lines that cut_bench and level_bench cut: a regular
// polygon, a comb whose n / 2 crossings make as many chords, and a comb of
// eight teeth whose tops bend over many vertices, each at 16, 256, 4096 and
// 65,536 vertices, each where it always stood, cut by a horizontal line;
// moved left so that its leftmost vertex lies within 8 units of the
// board's edge, cut by the same line; and moved, cut by a slanted line.

#include "geometry/point.h"
#include "geometry/segment.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace bench {

/// The vertex counts measured: each 16 times the one before.
const std::size_t SIZES[] = {16, 256, 4096, 65536};

/// Where the shapes stand and how the line crosses them.
enum class Placement { TODAY, MOVED, SLANTED };

/// The cut's ends lie this far left and right of the board's 600 units.
constexpr float CUT_LEFT = -50.0f;
constexpr float CUT_RIGHT = 650.0f;
/// The slanted line climbs this much from its start to its end.
constexpr float SLANT_RISE = 70.0f;
/// A moved shape's leftmost vertex stands at this x: below 8, where
/// tolerantly equal coordinates need not be the same float.
constexpr float MOVED_LEFT = 4.0f;

struct CutShape {
    std::string name;
    std::size_t size_class;
    Placement placement;
    std::vector<Point> vertices;
    Point start;
    Point end;
    /// The pieces the cut must give, on both sides together.
    std::size_t pieces;

    bool horizontal() const { return start.y() == end.y(); }
};

inline const char* placement_name(Placement placement)
{
    switch (placement) {
    case Placement::TODAY:
        return "today";
    case Placement::MOVED:
        return "moved";
    default:
        return "slanted";
    }
}

namespace shapes_detail {

const double PI = std::acos(-1.0);

// A regular polygon turned by half a step, so that the line through its
// middle crosses two edges and no vertex.
inline std::vector<Point> regular_polygon(std::size_t n)
{
    std::vector<Point> v;
    for (std::size_t k = 0; k < n; ++k) {
        const double angle = (double(k) + 0.5) * 2 * PI / double(n);
        v.push_back(Point(float(300 + 180 * std::cos(angle)), float(200 + 180 * std::sin(angle))));
    }
    return v;
}

// A comb of teeth from y = 40 down to a base at y = 250 .. 380: every
// tooth's tip becomes a piece, and the base with the teeth's roots another.
// Each tooth's top has extra vertices along a low arch, so that a comb of
// few teeth can have many vertices.
inline std::vector<Point> comb(std::size_t teeth, std::size_t per_top)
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
    return v;
}

/// Every vertex moved by dx, the leftmost one to MOVED_LEFT.
inline void move_left(std::vector<Point>& v)
{
    float left = v[0].x();
    for (const Point& p : v)
        left = std::min(left, p.x());
    const float dx = MOVED_LEFT - left;
    for (Point& p : v)
        p.translate(dx, 0.0f);
}

inline CutShape place(const std::string& name, std::size_t size_class, Placement placement, std::vector<Point> vertices,
                      float cut_y, std::size_t pieces)
{
    if (placement != Placement::TODAY)
        move_left(vertices);
    const float rise = placement == Placement::SLANTED ? SLANT_RISE : 0.0f;
    return {name,
            size_class,
            placement,
            std::move(vertices),
            Point(CUT_LEFT, cut_y - rise / 2),
            Point(CUT_RIGHT, cut_y + rise / 2),
            pieces};
}

} // namespace shapes_detail

/// Every shape at every size and placement, by size, then shape, then placement.
inline std::vector<CutShape> cut_shapes()
{
    using namespace shapes_detail;
    std::vector<CutShape> all;
    for (std::size_t n : SIZES) {
        for (Placement placement : {Placement::TODAY, Placement::MOVED, Placement::SLANTED}) {
            all.push_back(place("polygon", n, placement, regular_polygon(n), 200.0f, 2));
            // n / 4 teeth of four vertices each: the line crosses n / 2 edges.
            all.push_back(place("comb", n, placement, comb(n / 4, 0), 150.0f, n / 4 + 1));
            // Eight teeth; at 16 vertices, the four that fit.
            const std::size_t teeth = std::min<std::size_t>(8, n / 4);
            all.push_back(place("comb8", n, placement, comb(teeth, (n - 4 * teeth) / teeth), 150.0f, teeth + 1));
        }
    }
    return all;
}

/// "polygon/4096/moved", the part of a case's name that names its shape.
inline std::string shape_label(const CutShape& shape)
{
    return shape.name + "/" + std::to_string(shape.size_class) + "/" + placement_name(shape.placement);
}

} // namespace bench
