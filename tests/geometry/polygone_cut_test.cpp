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

// Grazing cuts the sweep of polygone_cut_property_test.cpp found the game
// answering unsoundly, or throwing, where the literal rules answer soundly.
const JudgedCut GRAZING_FOUND[] = {
    // A vertex a hair across the line: the crossing of its next edge rounds
    // onto it and follows the crossing of its first edge in the outline. The
    // ring that arrived leaves along its chord; the tip's edge between the
    // two is the other side's, whose ring passes there.
    {"a crossing rounds onto a reflex tip a hair across the line",
     {{0x1.458ae4p+7f, 0x1.4e57a4p+7f},
      {0x1.804372p+7f, 0x1.7a5d9ap+7f},
      {0x1.7f6c36p+7f, 0x1.9de81p+7f},
      {0x1.e8f968p+7f, 0x1.15b1eep+8f},
      {0x1.b3c0c2p+7f, 0x1.29a80ep+8f},
      {0x1.edb546p+6f, 0x1.468464p+8f},
      {0x1.041796p+7f, 0x1.d7d758p+7f},
      {0x1.5664d6p+6f, 0x1.d636f8p+7f},
      {0x1.efde1ap+6f, 0x1.8aae6cp+7f},
      {0x1.014642p+7f, 0x1.2ab42ap+7f}},
     {0x1.ad05e6p+9f, 0x1.31faecp+10f},
     {-0x1.2afa1ap+9f, -0x1.780a2ap+9f},
     3},
    // An edge from a vertex on the line to one a hair beside it, whose
    // crossing rounds onto it: no chord doubles the edge.
    {"along an edge from a vertex on the line to one a hair beside it",
     {{0x1.116fe6p+11f, -0x1.40e8ecp+10f}, {0x1.9e1e22p+11f, -0x1.422acp+9f}, {0x1.37bef8p+11f, 0x1.2ff7c2p+9f}},
     {-0x1.936616p+12f, -0x1.830a18p+12f},
     {0x1.526afep+13f, 0x1.c52b44p+11f},
     1},
    // The middle between the vertex on the line and the crossing beyond the
    // one a hair beside it lies by that edge, where the containment would
    // have been the angle sum's: the winding decides, and there is no chord.
    {"a middle a hair from an edge it runs along",
     {{0x1.4ap+10f, -0x1.6p+6f}, {0x1.bc8p+10f, -0x1.78p+6f}, {0x1.cap+9f, -0x1.9cp+8f}, {0x1.c98p+9f, 0x1.2bp+9f}},
     {0x1.c5583cp+11f, -0x1.f367fp+11f},
     {-0x1.c13078p+10f, 0x1.4473f8p+12f},
     2},
    // The walk starts on the last of two crossings that follow each other;
    // it arrives there from the side of the last point off them.
    {"a walk that starts on two crossings",
     {{0x1.d56004p+10f, 0x1.5740d4p+10f},
      {0x1.7e389cp+11f, 0x1.50399cp+9f},
      {0x1.d733bep+11f, 0x1.98ea4p+10f},
      {0x1.b8fc32p+11f, 0x1.17b61p+11f},
      {0x1.08e2e2p+11f, 0x1.1b473ep+11f}},
     {0x1.3cfbb2p+12f, 0x1.9bf69p+13f},
     {-0x1.a0c67ap+9f, -0x1.0e52fp+13f},
     1},
    // A vertex a crossing equals one way round only: the walk and the chains
    // find it either way.
    {"a crossing a vertex equals one way only",
     {{0x1.01321cp+3f, 0x1.424c2cp+4f}, {0x1.3c1ef8p+4f, 0x1.553b82p+3f}, {0x1.7998eep+1f, 0x1.091886p+4f}},
     {0x1.c7bc46p+5f, 0x1.5d4b6ep+5f},
     {-0x1.988928p+5f, -0x1.50cbap+3f},
     2},
    // Two crossings two float steps apart on a steep cut, whose x alone
    // would order them against their order along it.
    {"two crossings of a steep cut a float step apart",
     {{0x1.1270eap+4f, 0x1.a46296p+3f},
      {0x1.00b9e4p+4f, 0x1.7c8a6ap+3f},
      {0x1.1980d4p+4f, 0x1.653accp+3f},
      {0x1.eadf56p+3f, 0x1.04673cp+2f},
      {0x1.3e8b2cp+4f, 0x1.c7053p+2f},
      {0x1.3fecb2p+4f, 0x1.4fe7a8p+3f},
      {0x1.7f094ep+4f, 0x1.35416ep+3f},
      {0x1.82d93cp+4f, 0x1.bae4d8p+3f},
      {0x1.833934p+4f, 0x1.082018p+4f},
      {0x1.45569cp+4f, 0x1.128ep+4f},
      {0x1.2c569p+4f, 0x1.ea3e24p+3f},
      {0x1.f6c392p+3f, 0x1.0a95b8p+4f}},
     {-0x1.ace8f4p-3f, -0x1.d9cb74p+5f},
     {0x1.1b2dbcp+5f, 0x1.46346cp+6f},
     3},
    // A vertex on the line that the boundary touches, between two chords:
    // each side takes one of them.
    {"a touch on the line between two chords",
     {{0x1.684f36p+12f, 0x1.1e8056p+10f},
      {0x1.4fbe7p+12f, 0x1.aefe68p+10f},
      {0x1.51a9a6p+12f, 0x1.25606cp+11f},
      {0x1.259ab2p+12f, 0x1.dc650ep+10f},
      {0x1.131e1ep+12f, 0x1.8d033ap+10f},
      {0x1.06a818p+12f, 0x1.1a28ecp+10f},
      {0x1.34cc56p+12f, 0x1.478cbap+10f}},
     {0x1.d7cbacp+13f, -0x1.890a1ep+13f},
     {-0x1.101a78p+12f, 0x1.f4c9b8p+13f},
     2},
    // A zigzag whose x differ by denormals: three crossings are one point to
    // the walk, which goes there and back through each tip and deals those
    // loops, of no area, to neither side. Once Segment_Null.
    {"a zigzag of denormal x, once Segment_Null",
     {{0x1.24p+9f, 0x1.08p+5f},
      {0x1.09dffcp-127f, 0x1.dep+7f},
      {0x1.09dffcp-127f, 0x1.835p-35f},
      {0x1.d4168p-128f, 0x1.8b2p+6f},
      {0x0p+0f, 0x1.e6p-142f}},
     {-0x1.14cp+5f, -0x1.38p+0f},
     {0x1.d6ap+7f, 0x1.6d84p+7f},
     2},
};

TEST(PolygoneCut, TheMendsRegressionsAreSound)
{
    std::vector<JudgedCut> cases(std::begin(MENDS_REGRESSIONS), std::end(MENDS_REGRESSIONS));
    cases.insert(cases.end(), std::begin(GRAZING_FOUND), std::end(GRAZING_FOUND));
    for (const JudgedCut& c : cases) {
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
    // Grazing cuts of the sweep, one of each kind the rules fail.
    {"all but parallel: the slopes put the crossing 0.0044 beyond the line",
     {{0x1.3394a8p+9f, 0x1.5de872p+7f},
      {0x1.3e6f88p+9f, 0x1.488f82p+7f},
      {0x1.5a9842p+9f, 0x1.35359p+7f},
      {0x1.5ba66ap+9f, 0x1.8eed04p+7f},
      {0x1.61ffb2p+9f, 0x1.147d46p+8f},
      {0x1.3ba562p+9f, 0x1.433004p+8f},
      {0x1.030314p+9f, 0x1.d29866p+7f}},
     {-0x1.42d09cp+10f, 0x1.155c5ap+10f},
     {0x1.3b63ccp+11f, -0x1.7c252cp+9f},
     1},
    {"through a vertex, where the rules give nothing",
     {{0x1.bed60cp+3f, 0x1.24c404p+4f},
      {0x1.689632p+3f, 0x1.a7a87ep+3f},
      {0x1.649da4p+3f, 0x1.60ec52p+3f},
      {0x1.ff8154p+3f, 0x1.3903ccp+3f},
      {0x1.200464p+4f, 0x1.29454ep+3f},
      {0x1.318448p+4f, 0x1.5d8af8p+3f},
      {0x1.4d0514p+4f, 0x1.460178p+3f},
      {0x1.50f874p+4f, 0x1.79271ap+3f},
      {0x1.a1cb74p+4f, 0x1.a8df98p+3f},
      {0x1.412a82p+4f, 0x1.b12844p+3f},
      {0x1.3c233ep+4f, 0x1.53d078p+4f},
      {0x1.19d6p+4f, 0x1.0572f4p+4f}},
     {0x1.a1bf66p+6f, 0x1.7d6a72p+3f},
     {-0x1.a1b358p+5f, 0x1.d454bep+3f},
     2},
    {"through a vertex, where the rules throw Segment_Null",
     {{0x1.f88p+9f, 0x1.36p+9f},
      {0x1.3fp+10f, 0x1.4cp+9f},
      {0x1.9cp+10f, 0x1.488p+9f},
      {0x1.44cp+10f, 0x1.c38p+9f},
      {0x1.26cp+10f, 0x1.ep+9f},
      {0x1.87p+9f, 0x1.1c4p+10f}},
     {0x1.c23aa8p+11f, -0x1.ce582ep+11f},
     {-0x1.06755p+10f, 0x1.3a2c18p+12f},
     2},
    {"through a vertex, where the rules throw Bad_Polygone",
     {{0x1.8ap+8f, 0x1.14p+8f}, {0x1.95p+8f, 0x1.b4p+8f}, {0x1.49p+8f, 0x1.b5p+8f}, {0x1.e2p+7f, 0x1.23p+8f}},
     {0x1.411d24p+10f, -0x1.ccadap+8f},
     {-0x1.393a48p+9f, 0x1.4dab68p+10f},
     2},
    {"through two vertices, where the rules give an unsound piece",
     {{0x1.db32b2p+3f, 0x1.4864b6p+5f},
      {0x1.693afep+3f, 0x1.1b3628p+5f},
      {0x1.f10ffp+3f, 0x1.bde2bap+4f},
      {0x1.9a52fp+4f, 0x1.fb1444p+4f},
      {0x1.9e3abp+4f, 0x1.2786bep+5f}},
     {0x1.f5dbdp+4f, 0x1.3569fep+7f},
     {0x1.3eca1p+4f, -0x1.6d49dap+6f},
     1},
    {"through two vertices, where the rules throw Segment_Null",
     {{0x1.6dp+9f, 0x1.c1p+9f},
      {0x1.aap+9f, 0x1.d5p+8f},
      {0x1.908p+10f, 0x1.0dp+9f},
      {0x1.998p+10f, 0x1.f18p+9f},
      {0x1.2ccp+10f, 0x1.4p+10f}},
     {-0x1.f92ab8p+11f, 0x1.2d02c6p+4f},
     {0x1.67155cp+12f, 0x1.cb97eap+9f},
     1},
    {"all but parallel, where the rules throw Bad_Polygone",
     {{0x1.38cdacp+5f, -0x1.a0d66p+1f},
      {0x1.09fcfep+5f, -0x1.295eep+3f},
      {0x1.10bfd8p+5f, -0x1.c8989cp+3f},
      {0x1.369c52p+5f, -0x1.1e07eep+4f},
      {0x1.62c6dcp+5f, -0x1.11d4d8p+4f},
      {0x1.7f204cp+5f, -0x1.1680bp+3f},
      {0x1.63fa44p+5f, -0x1.0ad92ep+2f}},
     {-0x1.0cbab8p+6f, -0x1.c25354p+6f},
     {0x1.15fd64p+7f, 0x1.5e40c6p+6f},
     2},
    {"a few float steps beside a vertex, where the rules give nothing",
     {{0x1.312p+11f, 0x1.098p+11f},
      {0x1.a1cp+11f, 0x1.98cp+11f},
      {0x1.6f6p+11f, 0x1.e4cp+11f},
      {0x1.83p+10f, 0x1.b8ap+11f},
      {0x1.a4cp+10f, 0x1.31ap+11f}},
     {-0x1.3ab966p+12f, -0x1.2c28bap+12f},
     {0x1.6e3cb4p+13f, 0x1.62745ap+13f},
     2},
    {"a few float steps beside a vertex, where the rules throw Segment_Null",
     {{0x1.1ba3fep+7f, 0x1.2c134ep+7f},
      {0x1.e963f6p+7f, 0x1.0df166p+7f},
      {0x1.7aace4p+7f, 0x1.b88ddcp+7f},
      {0x1.529a16p+7f, 0x1.3c8c98p+8f},
      {0x1.393cc2p+6f, 0x1.26725cp+8f},
      {0x1.7b4936p+6f, 0x1.a23f0cp+7f},
      {-0x1.501818p+3f, 0x1.09a344p+7f},
      {0x1.b7f004p+5f, 0x1.06e418p+7f}},
     {0x1.3ebf8ep+9f, -0x1.35489ep+9f},
     {-0x1.07c18ep+9f, 0x1.b8baaap+9f},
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

TEST(PolygoneCut, AWalkStartingOnTwoCrossingsKeepsTheEdgeBetweenThem)
{
    // The cut passes a hair beside the first vertex: the crossing on the
    // first edge comes out as that vertex, the one on the last edge as a
    // point a float step away, which ends the outline. The walk arrives
    // there from the third vertex's side, and deals the edge from it to the
    // first vertex to that side, with nothing to write.
    const Polygone triangle({{274.678284f, 196.323685f}, {231.039307f, 94.8506241f}, {343.12085f, 167.877975f}});
    const Segment cut(Point(-711.321716f, 370.323669f), Point(1260.67822f, 22.3236847f));
    std::ostringstream diagnostics;
    std::vector<Polygone> pieces;
    {
        const ScopedDiagnostics written(diagnostics);
        pieces = triangle.cut(cut);
    }
    EXPECT_EQ(diagnostics.str(), "");
    EXPECT_EQ(exact(pieces), (std::vector<Ring>{{{274.678375f, 196.323669f},
                                                 {274.678284f, 196.323685f},
                                                 {231.039307f, 94.8506241f},
                                                 {343.12085f, 167.877975f}}}));
    EXPECT_TRUE(CutJudge(triangle.vertices(), cut).judge(pieces).sound());
}

TEST(PolygoneCut, NullEdgesLeaveTheCut)
{
    std::vector<Point> closed = SQUARE;
    closed.push_back(SQUARE.front());
    EXPECT_THROW(Polygone(closed).cut(Segment(Point(-10, 50), Point(110, 50))), Segment::Segment_Null);
}

} // namespace
