#include "geometry/diagnostics.h"
#include "geometry/internal/direct_cut.h"
#include "geometry/polygone.h"

#include "judge/cut_judge.h"
#include "judge/literal_cut.h"
#include "support/geometry_printing.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Ring = std::vector<Coordinates>;

const std::vector<Point> SQUARE = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
const std::vector<Point> U_SHAPE = {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
const std::vector<Point> NOTCHED = {{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}};
const std::vector<Point> L_SHAPE = {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}};

struct CutCase {
    const char* label;
    std::vector<Point> polygon;
    Point start;
    Point end;
    std::vector<Ring> pieces;
};

// Every piece, its vertices and their order, compared exactly.
const CutCase CUT_CASES[] = {
    {"square across",
     SQUARE,
     {-10, 50},
     {110, 50},
     {{{0, 50}, {0, 0}, {100, 0}, {100, 50}}, {{100, 50}, {100, 100}, {0, 100}, {0, 50}}}},
    {"square across, drawn the other way",
     SQUARE,
     {110, 50},
     {-10, 50},
     {{{100, 50}, {100, 100}, {0, 100}, {0, 50}}, {{0, 50}, {0, 0}, {100, 0}, {100, 50}}}},
    {"square, vertical cut downwards",
     SQUARE,
     {30, -10},
     {30, 110},
     {{{30, 0}, {100, 0}, {100, 100}, {30, 100}}, {{0, 100}, {0, 0}, {30, 0}, {30, 100}}}},
    {"square, vertical cut upwards gives the same order",
     SQUARE,
     {30, 110},
     {30, -10},
     {{{30, 0}, {100, 0}, {100, 100}, {30, 100}}, {{0, 100}, {0, 0}, {30, 0}, {30, 100}}}},
    {"square along its diagonal",
     SQUARE,
     {-10, -10},
     {110, 110},
     {{{0, 0}, {100, 0}, {100, 100}}, {{0, 100}, {0, 0}, {100, 100}}}},
    {"square through a corner and across an edge",
     SQUARE,
     {-10, -20},
     {110, 220},
     {{{0, 0}, {100, 0}, {100, 100}, {50, 100}}, {{0, 100}, {0, 0}, {50, 100}}}},
    {"a corner of area 0.5 is dropped",
     SQUARE,
     {98, 101},
     {101, 98},
     {{{0, 100}, {0, 0}, {100, 0}, {100, 99}, {99, 100}}}},
    {"a corner of area 2 is a piece",
     SQUARE,
     {97, 101},
     {101, 97},
     {{{0, 100}, {0, 0}, {100, 0}, {100, 98}, {98, 100}}, {{100, 98}, {100, 100}, {98, 100}}}},
    {"U across both arms, no chord over the notch",
     U_SHAPE,
     {-5, 20},
     {35, 20},
     {{{0, 20}, {0, 0}, {30, 0}, {30, 20}, {20, 20}, {20, 10}, {10, 10}, {10, 20}},
      {{30, 20}, {30, 30}, {20, 30}, {20, 20}},
      {{10, 20}, {10, 30}, {0, 30}, {0, 20}}}},
    {"notched polygon touched at its two upper corners",
     NOTCHED,
     {-1, 10},
     {11, 10},
     {{{0, 10}, {0, 0}, {10, 0}, {10, 10}, {5, 2}}}},
    // The chain of the positive side never closes: the chord back from the
    // reflex vertex (20, 10) went to the other side.
    {"U through its reflex vertex", U_SHAPE, {5, -5}, {35, 25}, {}},
};

// Cuts that add_intersection already finds empty.
const CutCase EMPTY_CUTS[] = {
    {"misses", SQUARE, {-10, 150}, {110, 150}, {}},
    {"touches one corner", SQUARE, {-10, 10}, {10, -10}, {}},
    {"along the line of an edge", SQUARE, {-10, 0}, {110, 0}, {}},
    {"ends inside", SQUARE, {-10, 50}, {50, 50}, {}},
    {"ends on the boundary", SQUARE, {-10, 50}, {0, 50}, {}},
    {"starts inside", SQUARE, {50, 50}, {-10, 50}, {}},
    {"crosses an edge, then runs along another", L_SHAPE, {-10, 50}, {110, 50}, {}},
    // Slopes equal, intercepts computed from different points and rounded
    // apart: only the side test sees that the edge lies on the cut.
    {"along an edge of slope 7/13", {{0, 0}, {130, 70}, {0, 100}}, {-130, -70}, {260, 140}, {}},
};

TEST(PolygoneCut, WorkedCases)
{
    std::vector<CutCase> cases(std::begin(CUT_CASES), std::end(CUT_CASES));
    cases.insert(cases.end(), std::begin(EMPTY_CUTS), std::end(EMPTY_CUTS));
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.label);
        const Polygone polygon(c.polygon);
        const std::vector<Polygone> pieces = polygon.cut(Segment(c.start, c.end));
        EXPECT_EQ(exact(pieces), c.pieces);
        for (const Polygone& piece : pieces)
            EXPECT_GE(piece.area(), MIN_PIECE_AREA);
    }
}

TEST(PolygoneCut, PiecesOfASquareKeepItsArea)
{
    struct Case {
        const char* label;
        std::vector<Point> polygon;
        Point start;
        Point end;
        std::vector<double> areas;
    };
    const Case cases[] = {
        {"square in halves", SQUARE, {-10, 50}, {110, 50}, {5000.0, 5000.0}},
        {"square, slanted", SQUARE, {-10, -20}, {110, 220}, {7500.0, 2500.0}},
        {"U across both arms", U_SHAPE, {-5, 20}, {35, 20}, {500.0, 100.0, 100.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<Polygone> pieces = Polygone(c.polygon).cut(Segment(c.start, c.end));
        ASSERT_EQ(pieces.size(), c.areas.size());
        for (std::size_t i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(pieces[i].area(), c.areas[i]);
    }
}

TEST(PolygoneCut, FoundCutsKeepTheArea)
{
    // The fuzz target's bound: a thousandth of the polygon's area, and an
    // eighth for each crossing, which rounding moves off its edge.
    constexpr double AREA_TOLERANCE = 1e-3;
    constexpr double AREA_ROUNDING = 0.125;
    struct Case {
        const char* label;
        std::vector<Point> polygon;
        Point start;
        Point end;
    };
    // Cuts that long fuzzing found.
    const Case cases[] = {
        // The x of its last edge differ by a denormal step: the edge's slope
        // overflowed, and the polygon's area was NaN.
        {"an edge all but vertical",
         {{0, 171.999985f},
          {25.9999981f, 183},
          {89.9999084f, 26},
          {0.999999821f, 172},
          {25.9999981f, 0},
          {531, 61.9999962f},
          {26.0000286f, 337},
          {2.1019477e-44f, 317.000092f}},
         {-10, 50},
         {110, 453}},
        // Its first edge's slope is finite but overflowed the crossing's
        // products to infinity, which lost the cut; an infinite crossing
        // must not count as nearly coinciding with the other either.
        {"an edge all but vertical near the origin",
         {{9.62964915e-35f, 5.4208054e-39f}, {512, 176}, {1.27708737e-40f, 305}},
         {-100, 250.001221f},
         {700, -100}},
        // The cut crosses both edges of a spike 0.00001 apart; the middle
        // between the crossings fell outside the spike, and the rings were
        // chained across it into pieces of 30.7 and 941.8.
        {"across a slit",
         {{61.9999504f, 109.000053f},
          {61.9999504f, 21},
          {0, 229.999802f},
          {61.9999504f, 20.9999752f},
          {70.0000763f, 274}},
         {-34.59375f, -1.21875f},
         {235.3125f, 182.671875f}},
        // The same, where the position cut answered first: 8,576.3 for 7,153.5.
        {"across a slit, among other crossings",
         {{113.000015f, 241.000122f},
          {61.9999504f, 20.9999752f},
          {61.9999504f, 303.000488f},
          {61.999958f, 75.0001144f},
          {118.000092f, 360.000366f},
          {112.999901f, 395},
          {159, 229.999802f}},
         {-34.59375f, 145.90625f},
         {352.890625f, 378.984375f}},
        // Its long edge and the cut all but parallel: the float slopes put
        // the crossing 0.18 along the edge and off it, and the pieces came
        // to 5,386.2 for 5,395.
        {"along an edge, all but parallel", {{448, 223}, {68, 153}, {473, 256}}, {-50, 123}, {650, 301}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Polygone polygon(c.polygon);
        const Segment cut(c.start, c.end);
        const std::vector<Polygone> pieces = polygon.cut(cut);
        EXPECT_GE(pieces.size(), 2u);
        double sum = 0;
        for (const Polygone& piece : pieces)
            sum += piece.area();
        const double whole = polygon.area();
        const double crossings = double(polygon.add_intersection(cut).intersections.size());
        EXPECT_NEAR(sum, whole, AREA_TOLERANCE * whole + AREA_ROUNDING * crossings);
        EXPECT_EQ(exact(pieces), exact(cut_directly(polygon, cut)));
    }
}

TEST(PolygoneCut, AddIntersectionInsertsCrossingsAfterTheirEdgesStart)
{
    struct Case {
        const char* label;
        Point start;
        Point end;
        Ring outline;
        Ring intersections;
    };
    const Case cases[] = {
        {"square across",
         {-10, 50},
         {110, 50},
         {{0, 0}, {100, 0}, {100, 50}, {100, 100}, {0, 100}, {0, 50}},
         {{0, 50}, {100, 50}}},
        // Crossings on corners are reported by two edges each: kept once
        // among the crossings, never inserted in the outline.
        {"square along its diagonal", {-10, -10}, {110, 110}, exact(SQUARE), {{0, 0}, {100, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const CutOutline found = Polygone(SQUARE).add_intersection(Segment(c.start, c.end));
        EXPECT_EQ(exact(found.outline), c.outline);
        EXPECT_EQ(exact(found.intersections), c.intersections);
    }
}

TEST(PolygoneCut, AddIntersectionSignalsEmptyCuts)
{
    for (const CutCase& c : EMPTY_CUTS) {
        SCOPED_TRACE(c.label);
        EXPECT_THROW(Polygone(c.polygon).add_intersection(Segment(c.start, c.end)), Polygone::Coupe_Vide);
        EXPECT_THROW(Polygone(c.polygon).split_sides(Segment(c.start, c.end)), Polygone::Coupe_Vide);
    }
}

TEST(PolygoneCut, InnerChordsSkipTheNotch)
{
    const Polygone u(U_SHAPE);
    const CutOutline found = u.add_intersection(Segment(Point(-5, 20), Point(35, 20)));
    EXPECT_EQ(exact(found.intersections), (Ring{{0, 20}, {10, 20}, {20, 20}, {30, 20}}));
    EXPECT_EQ(exact(u.inner_chords(found.intersections)),
              (std::vector<Edge>{{{0, 20}, {10, 20}}, {{20, 20}, {30, 20}}}));

    const Polygone notched(NOTCHED);
    EXPECT_TRUE(notched.inner_chords({{0, 10}, {10, 10}}).empty());
}

TEST(PolygoneCut, SplitSidesDealsStretchesAndChords)
{
    struct Case {
        const char* label;
        std::vector<Point> polygon;
        Point start;
        Point end;
        std::vector<Edge> positive;
        std::vector<Edge> negative;
    };
    const Case cases[] = {
        {"square across: the walk starts on a crossing",
         SQUARE,
         {-10, 50},
         {110, 50},
         {{{0, 50}, {0, 0}}, {{0, 0}, {100, 0}}, {{100, 0}, {100, 50}}, {{100, 50}, {0, 50}}},
         {{{100, 50}, {100, 100}}, {{100, 100}, {0, 100}}, {{0, 100}, {0, 50}}, {{0, 50}, {100, 50}}}},
        {"square along its diagonal: the walk starts on the negative side",
         SQUARE,
         {-10, -10},
         {110, 110},
         {{{0, 0}, {100, 0}}, {{100, 0}, {100, 100}}, {{100, 100}, {0, 0}}},
         {{{0, 100}, {0, 0}}, {{0, 0}, {100, 100}}, {{100, 100}, {0, 100}}}},
        {"notched: every edge on the positive side",
         NOTCHED,
         {-1, 10},
         {11, 10},
         {{{0, 10}, {0, 0}}, {{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {5, 2}}, {{5, 2}, {0, 10}}},
         {}},
        {"U through its reflex vertex",
         U_SHAPE,
         {5, -5},
         {35, 25},
         {{{10, 0}, {30, 0}}, {{30, 0}, {30, 20}}, {{30, 20}, {20, 10}}},
         {{{0, 30}, {0, 0}},
          {{0, 0}, {10, 0}},
          {{10, 0}, {20, 10}},
          {{30, 20}, {30, 30}},
          {{30, 30}, {20, 30}},
          {{20, 30}, {20, 10}},
          {{20, 10}, {10, 0}},
          {{20, 10}, {10, 10}},
          {{10, 10}, {10, 30}},
          {{10, 30}, {0, 30}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const SideEdges sides = Polygone(c.polygon).split_sides(Segment(c.start, c.end));
        EXPECT_EQ(exact(sides.positive), c.positive);
        EXPECT_EQ(exact(sides.negative), c.negative);
    }
}

// Near-degenerate cuts, each written in hex as it was found: the exact
// judge holds the pieces against the polygon, in rationals.
struct JudgedCut {
    const char* label;
    std::vector<Point> polygon;
    Point start;
    Point end;
    /// How many pieces a sound answer has.
    std::size_t pieces;
};

std::string faults_of(const CutVerdict& verdict)
{
    std::string all;
    for (const std::string& f : verdict.faults)
        all += f + "\n";
    return all;
}

bool literal_rules_fail(const JudgedCut& c)
{
    try {
        const CutVerdict verdict =
            CutJudge(c.polygon, Segment(c.start, c.end)).judge(literal_cut(c.polygon, Segment(c.start, c.end)));
        return !verdict.sound();
    } catch (const Polygone::Bad_Polygone&) {
    } catch (const Segment::Segment_Null&) {
    }
    return true;
}

// Cuts the literal rules answer soundly where the mends for crossings that
// nearly coincide and edges all but parallel to the cut once threw, lost
// the cut or made a piece outside the polygon.
const JudgedCut MENDS_REGRESSIONS[] = {
    // A crossing rounds onto the vertex a hair beside the line, and with the
    // crossing of the next edge follows it in the outline: the boundary
    // joins the two, and a chord doubling it closed a ring of two points.
    {"a corner passed a hair beside, once Bad_Polygone",
     {{0x1p+1f, 0x1p+0f}, {0x1.882014p+0f, 0x1.27e7dcp+1f}, {0x1.8p+1f, 0x1.4p+1f}},
     {0x1.f19a1p+2f, 0x1.5fc90cp+2f},
     {-0x1.b2bab2p+2f, -0x1.ef4b98p+0f},
     1},
    // Two crossings tolerantly equal one way only: their chord, reversed,
    // was null.
    {"crossings equal one way, once Segment_Null",
     {{0x1.cp+0f, 0x1.8p+1f}, {0x1p+0f, 0x1p+1f}, {0x1.2p+1f, 0x1p-1f}},
     {-0x1.e8938p-2f, -0x1.9374cp+2f},
     {0x1.259a3p+2f, 0x1.953f84p+2f},
     1},
    // The float side of the third vertex is wrong: its edges do not cross.
    {"a vertex the float side test puts across, once no pieces",
     {{201, 127}, {0x1.741bdp+8f, 0x1.4064p+8f}, {0x1.3665c4p+8f, 0x1.9da14cp+7f}, {387, 253.125f}},
     {0x1.8c8772p+9f, 0x1.120b7ep+10f},
     {-0x1.bfb8ep+6f, -0x1.1db08p+9f},
     2},
    {"a notch a hair beside the line, once a piece outside",
     {{3936, 3918}, {0x1.ef629ep+11f, 0x1.f35cd4p+11f}, {4029, 4153}, {4004, 4021.5f}, {4035, 4155}, {4033, 4015}},
     {0x1.878ce8p+11f, 0x1.a0c6fcp+11f},
     {0x1.2d886cp+12f, 0x1.2480dap+12f},
     3},
};

TEST(PolygoneCut, TheMendsRegressionsAreSound)
{
    for (const JudgedCut& c : MENDS_REGRESSIONS) {
        SCOPED_TRACE(c.label);
        const Segment cut(c.start, c.end);
        const CutJudge judge(c.polygon, cut);
        ASSERT_TRUE(judge.simple());
        std::vector<Polygone> pieces;
        ASSERT_NO_THROW(pieces = Polygone(c.polygon).cut(cut));
        EXPECT_EQ(pieces.size(), c.pieces);
        const CutVerdict verdict = judge.judge(pieces);
        EXPECT_TRUE(verdict.sound()) << faults_of(verdict);
        EXPECT_FALSE(literal_rules_fail(c));
    }
}

TEST(PolygoneCut, ASelfCrossingListKeepsItsPieces)
{
    // The rules give three pieces, of 50,425.43 and 17,435.90 on the two
    // sides together, as exact; the game once gave none.
    const std::vector<Point> list = {
        {443, 164}, {0x1.36f5cp+8f, 0x1.28d0fcp+8f}, {263, 171}, {223, 294}, {409, 53}, {501, 324}, {38, 370},
        {539, 46}};
    const Segment cut(Point(-0x1.d9f92p+8f, -0x1.41232ep+9f), Point(0x1.32adc6p+10f, 0x1.5c1b0ep+10f));
    const CutJudge judge(list, cut);
    EXPECT_FALSE(judge.simple());
    const std::vector<Polygone> pieces = Polygone(list).cut(cut);
    ASSERT_EQ(pieces.size(), 3u);
    const CutVerdict verdict = judge.judge(pieces);
    EXPECT_NEAR(verdict.positive_pieces, verdict.positive_area, judge.area_slack());
    EXPECT_NEAR(verdict.negative_pieces, verdict.negative_area, judge.area_slack());
}

// Cuts the literal rules fail that the game answers soundly: the mends for
// crossings that nearly coincide and for edges all but parallel must keep
// them.
const JudgedCut MENDS_HOLD[] = {
    {"across a slit: the middle falls outside it",
     {{61.9999504f, 109.000053f}, {61.9999504f, 21}, {0, 229.999802f}, {61.9999504f, 20.9999752f}, {70.0000763f, 274}},
     {-34.59375f, -1.21875f},
     {235.3125f, 182.671875f},
     2},
    {"along an edge all but parallel: the float slopes put the crossing off it",
     {{448, 223}, {68, 153}, {473, 256}},
     {-50, 123},
     {650, 301},
     2},
};

TEST(PolygoneCut, TheMendsHoldWhereTheRulesFail)
{
    for (const JudgedCut& c : MENDS_HOLD) {
        SCOPED_TRACE(c.label);
        const Segment cut(c.start, c.end);
        const std::vector<Polygone> pieces = Polygone(c.polygon).cut(cut);
        EXPECT_EQ(pieces.size(), c.pieces);
        const CutVerdict verdict = CutJudge(c.polygon, cut).judge(pieces);
        EXPECT_TRUE(verdict.sound()) << faults_of(verdict);
        EXPECT_TRUE(literal_rules_fail(c));
    }
}

TEST(PolygoneCut, AWalkStartingOnTwoCrossingsSaysSo)
{
    // The cut passes a hair beside the first vertex: the crossing on the
    // first edge comes out as that vertex, the one on the last edge as a
    // point a float step away, which ends the outline.
    const Polygone triangle({{274.678284f, 196.323685f}, {231.039307f, 94.8506241f}, {343.12085f, 167.877975f}});
    const Segment cut(Point(-711.321716f, 370.323669f), Point(1260.67822f, 22.3236847f));
    std::ostringstream diagnostics;
    std::vector<Polygone> pieces;
    {
        const ScopedDiagnostics written(diagnostics);
        pieces = triangle.cut(cut);
    }
    EXPECT_EQ(diagnostics.str(), "two following points are intersections\n");
    EXPECT_EQ(exact(pieces),
              (std::vector<Ring>{{{274.678375f, 196.323669f}, {231.039307f, 94.8506241f}, {343.12085f, 167.877975f}}}));
}

TEST(PolygoneCut, NullEdgesLeaveTheCut)
{
    std::vector<Point> closed = SQUARE;
    closed.push_back(SQUARE.front());
    EXPECT_THROW(Polygone(closed).cut(Segment(Point(-10, 50), Point(110, 50))), Segment::Segment_Null);
}

} // namespace
