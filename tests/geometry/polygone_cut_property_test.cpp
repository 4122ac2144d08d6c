// Random polygons on the board cut by random lines whose ends lie outside
// them. The reference areas of the two sides come from clipping the polygon
// by each half-plane in double precision, independently of the cutting code.

#include "geometry/polygone.h"

#include "judge/cut_check.h"
#include "judge/cut_judge.h"
#include "support/geometry_printing.h"
#include "support/random_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The area of the polygon on the side of the cut's line where the cross
// product has the given sign.
double reference_side_area(const std::vector<Point>& vertices, const Segment& cut, int sign)
{
    const double ax = cut.start().x();
    const double ay = cut.start().y();
    const double bx = double(cut.end().x()) - ax;
    const double by = double(cut.end().y()) - ay;
    const auto height = [&](double x, double y) { return sign * ((x - ax) * by - bx * (y - ay)); };

    std::vector<std::pair<double, double>> kept;
    const std::size_t n = vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double px = vertices[i].x();
        const double py = vertices[i].y();
        const double qx = vertices[(i + 1) % n].x();
        const double qy = vertices[(i + 1) % n].y();
        const double hp = height(px, py);
        const double hq = height(qx, qy);
        if (hp >= 0)
            kept.push_back({px, py});
        if ((hp > 0 && hq < 0) || (hp < 0 && hq > 0)) {
            const double t = hp / (hp - hq);
            kept.push_back({px + t * (qx - px), py + t * (qy - py)});
        }
    }
    double twice_area = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const auto& p = kept[i];
        const auto& q = kept[(i + 1) % kept.size()];
        twice_area += p.first * q.second - q.first * p.second;
    }
    return std::fabs(twice_area) / 2;
}

// The stretch of the cut, as parameters from 0 at its start to 1 at its end,
// that lies in a convex polygon whose vertices turn the positive way; empty
// when the first is not below the second.
std::pair<double, double> reference_stretch_inside(const std::vector<Point>& vertices, const Segment& cut)
{
    const double sx = cut.start().x();
    const double sy = cut.start().y();
    const double dx = double(cut.end().x()) - sx;
    const double dy = double(cut.end().y()) - sy;
    double enter = -HUGE_VAL;
    double leave = HUGE_VAL;
    const std::size_t n = vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double ax = vertices[i].x();
        const double ay = vertices[i].y();
        const double ex = double(vertices[(i + 1) % n].x()) - ax;
        const double ey = double(vertices[(i + 1) % n].y()) - ay;
        const double offset = ex * (sy - ay) - ey * (sx - ax);
        const double rate = ex * dy - ey * dx;
        if (rate > 0)
            enter = std::max(enter, -offset / rate);
        else if (rate < 0)
            leave = std::min(leave, -offset / rate);
        else if (offset < 0)
            return {0, 0};
    }
    return {enter, leave};
}

std::string describe(const std::vector<Point>& vertices, const Segment& cut)
{
    std::ostringstream out;
    out.precision(9);
    out << "polygon";
    for (const Point& p : vertices)
        out << ' ' << p.x() << ' ' << p.y();
    out << " cut " << cut.start().x() << ' ' << cut.start().y() << " -> " << cut.end().x() << ' ' << cut.end().y();
    return out.str();
}

double total_area(const std::vector<Polygone>& pieces)
{
    double sum = 0;
    for (const Polygone& piece : pieces)
        sum += piece.area();
    return sum;
}

const int CASES = 20000;
/// The grazing cuts of the sweep: some 40,000 as the cut was reviewed with,
/// in a few seconds.
const int GRAZING_CASES = 40000;

// Cuts random polygons by random lines whose ends lie outside them, checks
// what every cut must give, and hands the pieces to check. A cut may throw
// only the two exceptions that the game expects to leave it.
template <typename Check>
void for_each_random_cut(unsigned seed, bool convex, Check check)
{
    StarShapes generate(seed);
    for (int i = 0; i < CASES && !testing::Test::HasFatalFailure(); ++i) {
        const std::vector<Point> vertices = generate.star(convex);
        const Polygone polygon(vertices);
        const Segment cut = generate.line_across(vertices);
        if (polygon.contains(cut.start()) || polygon.contains(cut.end()))
            continue;
        SCOPED_TRACE(describe(vertices, cut));

        std::vector<Polygone> pieces;
        try {
            pieces = polygon.cut(cut);
        } catch (const Polygone::Bad_Polygone&) {
            continue;
        } catch (const Segment::Segment_Null&) {
            continue;
        }
        for (const Polygone& piece : pieces) {
            ASSERT_GE(piece.vertices().size(), 3u);
            ASSERT_GE(piece.area(), MIN_PIECE_AREA);
        }
        check(polygon, cut, pieces);
    }
}

TEST(PolygoneCutProperty, ConvexPolygonsSplitInTwoAndKeepTheirArea)
{
    for_each_random_cut(
        20261222, true, [](const Polygone& polygon, const Segment& cut, const std::vector<Polygone>& pieces) {
            const double area = polygon.area();
            const double above = reference_side_area(polygon.vertices(), cut, 1);
            const double below = reference_side_area(polygon.vertices(), cut, -1);
            // Both ends lie outside, so the cut runs either right across the
            // polygon or past it.
            const auto [enter, leave] = reference_stretch_inside(polygon.vertices(), cut);
            const double hair = 1e-6;
            const bool surely_across = enter + hair < leave && enter > hair && leave < 1 - hair;
            const bool maybe_across = enter - hair < leave && enter > -hair && leave < 1 + hair;

            // Away from the thresholds, the reference decides how many pieces
            // there must be; near them, either count is right.
            const double margin = 0.01;
            const int certain =
                surely_across * ((above >= MIN_PIECE_AREA + margin) + (below >= MIN_PIECE_AREA + margin));
            const int possible =
                maybe_across * ((above >= MIN_PIECE_AREA - margin) + (below >= MIN_PIECE_AREA - margin));
            if (certain == 2) {
                ASSERT_EQ(pieces.size(), 2u);
            }
            ASSERT_LE(pieces.size(), static_cast<std::size_t>(possible));
            if (pieces.size() == 2) {
                ASSERT_NEAR(total_area(pieces), area, 1e-3 * area);
            }
            if (pieces.size() == 1) {
                ASSERT_NEAR(pieces[0].area(), std::max(above, below), 1e-3 * area);
            }
        });
}

TEST(PolygoneCutProperty, SimplePolygonsGiveProperPieces)
{
    for_each_random_cut(1222, false, [](const Polygone& polygon, const Segment&, const std::vector<Polygone>& pieces) {
        // Pieces never overlap, so together they cover at most the polygon.
        ASSERT_LE(total_area(pieces), polygon.area() * (1 + 1e-3));
    });
}

// Every cut of a star-shaped polygon, convex or not, held against the
// exact judge: each piece inside the polygon and on one side of the line,
// the sides' areas covered. A cut may throw or give nothing only where the
// literal rules fail too.
TEST(PolygoneCutProperty, PiecesAreSoundByTheExactJudge)
{
    StarShapes generate(2512);
    for (int i = 0; i < CASES; ++i) {
        const std::vector<Point> vertices = generate.star(i % 2 == 0);
        const Polygone polygon(vertices);
        const Segment cut = generate.line_across(vertices);
        if (polygon.contains(cut.start()) || polygon.contains(cut.end()))
            continue;
        ASSERT_TRUE(CutJudge(vertices, cut).simple()) << describe(vertices, cut);
        EXPECT_EQ(cut_fault(vertices, cut, game_cut(vertices, cut)), "") << hex_case(vertices, cut);
    }
}

// The sweep of grazing cuts: lines through a vertex or two, along an
// edge's own line, all but parallel to an edge, a few float steps beside a
// vertex, on polygons from near the origin to beyond the board, simple or
// crossing themselves. Every cut is sound, or fails only where the
// literal rules fail too or the boundary meets itself on the line, but for
// the lists that cross themselves of KNOWN_EMPTY: there the game still
// gives no pieces where the literal rules give some, its walk finding
// chords that do not pair up about a vertex a hair beside the line.
TEST(PolygoneCutProperty, GrazingCutsAreSound)
{
    const std::vector<int> KNOWN_EMPTY = {5836, 22966, 37512};
    std::vector<int> empty;
    GrazingCuts generate(25);
    for (int i = 0; i < GRAZING_CASES; ++i) {
        const std::vector<Point> vertices = generate.polygon();
        const Segment cut = generate.line(vertices);
        const Polygone polygon(vertices);
        if (polygon.contains(cut.start()) || polygon.contains(cut.end()))
            continue;
        const std::string fault = cut_fault(vertices, cut, game_cut(vertices, cut));
        if (fault == NO_PIECES_WHERE_THE_RULES_GIVE_SOME && !judged_piece_by_piece(vertices, CutJudge(vertices, cut))) {
            empty.push_back(i);
            continue;
        }
        EXPECT_EQ(fault, "") << "case " << i << ", " << generate.kind() << ": " << hex_case(vertices, cut);
    }
    EXPECT_EQ(empty, KNOWN_EMPTY);
}

} // namespace
