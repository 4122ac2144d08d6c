#include "geometry/label_place.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <queue>
#include <vector>

namespace {

/// Cells looked at in the search for the widest point, at most: enough for
/// a precision of half a pixel on any piece of the board, and a bound on
/// the time a piece of many thousands of vertices may take.
constexpr int MAX_CELLS = 4096;
/// The places tried for a label, along the longer side of the piece's box.
constexpr double LABEL_GRID = 40;

double distance_to_segment(double px, double py, const Point& a, const Point& b)
{
    const double ax = a.x(), ay = a.y();
    const double dx = double(b.x()) - ax, dy = double(b.y()) - ay;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

double signed_clearance_at(const std::vector<Point>& v, double px, double py)
{
    bool inside = false;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const Point& a = v[i];
        const Point& b = v[j];
        // Even-odd: count the edges that a ray to the right crosses.
        if ((a.y() > py) != (b.y() > py)) {
            const double x = a.x() + (py - a.y()) * (double(b.x()) - a.x()) / (double(b.y()) - a.y());
            if (px < x)
                inside = !inside;
        }
        nearest = std::min(nearest, distance_to_segment(px, py, a, b));
    }
    return inside ? nearest : -nearest;
}

/// The box around the vertices.
struct Bounds {
    double left, right, top, bottom;
};

Bounds bounds_of(const std::vector<Point>& v)
{
    Bounds b{v[0].x(), v[0].x(), v[0].y(), v[0].y()};
    for (const Point& p : v) {
        b.left = std::min(b.left, double(p.x()));
        b.right = std::max(b.right, double(p.x()));
        b.top = std::min(b.top, double(p.y()));
        b.bottom = std::max(b.bottom, double(p.y()));
    }
    return b;
}

/// A square of the search: its centre, half its side, the clearance at the
/// centre and the most any point of it can have.
struct Cell {
    double x;
    double y;
    double half;
    double clearance;
    double best_possible;

    bool operator<(const Cell& other) const { return best_possible < other.best_possible; }
};

Cell make_cell(const std::vector<Point>& v, double x, double y, double half)
{
    const double clearance = signed_clearance_at(v, x, y);
    return {x, y, half, clearance, clearance + half * std::sqrt(2.0)};
}

} // namespace

double signed_clearance(const Polygone& polygon, const Point& p)
{
    if (polygon.vertices().empty())
        return -std::numeric_limits<double>::infinity();
    return signed_clearance_at(polygon.vertices(), p.x(), p.y());
}

// Branch and bound over squares: a square whose centre is d from the edges
// holds no point farther than d plus half its diagonal, so squares that
// cannot beat the best found by more than the precision are dropped, and
// the others are split in four.
WidestPoint widest_point(const Polygone& polygon, double precision)
{
    const std::vector<Point>& v = polygon.vertices();
    if (v.size() < 3)
        return {v.empty() ? Point() : polygon.mean_point(), 0.0};
    const auto [left, right, top, bottom] = bounds_of(v);
    const double side = std::min(right - left, bottom - top);
    const Point mean = polygon.mean_point();
    Cell best = make_cell(v, mean.x(), mean.y(), 0);
    if (!(side > 0))
        return {mean, std::max(0.0, best.clearance)};

    std::priority_queue<Cell> cells;
    const double half = side / 2;
    for (double x = left; x < right; x += side) {
        for (double y = top; y < bottom; y += side)
            cells.push(make_cell(v, x + half, y + half, half));
    }
    int looked_at = 0;
    while (!cells.empty() && looked_at < MAX_CELLS) {
        const Cell cell = cells.top();
        cells.pop();
        ++looked_at;
        if (cell.clearance > best.clearance)
            best = cell;
        if (cell.best_possible - best.clearance <= precision)
            continue;
        const double quarter = cell.half / 2;
        for (const double dx : {-quarter, quarter}) {
            for (const double dy : {-quarter, quarter})
                cells.push(make_cell(v, cell.x + dx, cell.y + dy, quarter));
        }
    }
    if (best.clearance <= 0)
        return {mean, 0.0};
    return {Point(float(best.x), float(best.y)), best.clearance};
}

bool box_inside(const Polygone& polygon, const Point& centre, double half_width, double half_height)
{
    const std::vector<Point>& v = polygon.vertices();
    if (v.size() < 3 || signed_clearance_at(v, centre.x(), centre.y()) <= 0)
        return false;
    const double left = centre.x() - half_width, right = centre.x() + half_width;
    const double top = centre.y() - half_height, bottom = centre.y() + half_height;
    // With its centre inside, the box is inside unless an edge enters it:
    // an edge with an end in the box, or one crossing a side of the box.
    const auto in_box = [&](const Point& p) {
        return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom;
    };
    const auto crosses = [](double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
        const auto turn = [](double px, double py, double qx, double qy, double rx, double ry) {
            const double t = (qx - px) * (ry - py) - (qy - py) * (rx - px);
            return (t > 0) - (t < 0);
        };
        return turn(ax, ay, bx, by, cx, cy) * turn(ax, ay, bx, by, dx, dy) <= 0 &&
               turn(cx, cy, dx, dy, ax, ay) * turn(cx, cy, dx, dy, bx, by) <= 0;
    };
    const double corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Point& a = v[i];
        const Point& b = v[(i + 1) % v.size()];
        if (in_box(a))
            return false;
        for (int k = 0; k < 4; ++k) {
            const double* c = corners[k];
            const double* d = corners[(k + 1) % 4];
            if (crosses(a.x(), a.y(), b.x(), b.y(), c[0], c[1], d[0], d[1]))
                return false;
        }
    }
    return true;
}

Point label_place(const Polygone& polygon, double half_width, double half_height)
{
    const std::vector<Point>& v = polygon.vertices();
    if (v.empty())
        return Point();
    const Point mean = polygon.mean_point();
    if (box_inside(polygon, mean, half_width, half_height))
        return mean;
    const WidestPoint widest = widest_point(polygon);
    if (box_inside(polygon, widest.point, half_width, half_height))
        return widest.point;
    // A label wider than the widest circle may still fit along a bar of the
    // piece: the roomiest of a grid of places that hold the whole box.
    const auto [left, right, top, bottom] = bounds_of(v);
    const double step = std::max(1.0, std::max(right - left, bottom - top) / LABEL_GRID);
    Point best = widest.point;
    double best_clearance = -std::numeric_limits<double>::infinity();
    for (double x = left + half_width; x <= right - half_width; x += step) {
        for (double y = top + half_height; y <= bottom - half_height; y += step) {
            const Point p{float(x), float(y)};
            if (!box_inside(polygon, p, half_width, half_height))
                continue;
            const double clearance = signed_clearance_at(v, x, y);
            if (clearance > best_clearance) {
                best_clearance = clearance;
                best = p;
            }
        }
    }
    return best;
}
