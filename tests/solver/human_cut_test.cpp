#include "solver/human_cut.h"

#include "support/hostile_levels.h"
#include "support/level_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// One polygon, one line, two parts wanted: a square of side 200 with its centre at (200, 200).
const char SQUARE[] = "1 1 2 4 100 100 300 100 300 300 100 300";

// Takes board coordinates and knows nothing of the cut area, so callers check the area separately.
bool outside_every_part(const Level& level, int x, int y)
{
    for (const Polygone& part : level.parts()) {
        if (part.contains(Point(float(x), float(y))))
            return false;
    }
    return true;
}

/// Whether Level::cut divides anything with the cut; the geometry may also
/// refuse a line through a vertex that would leave a null edge.
bool divides(Level& level, const BoardCut& cut)
{
    // A refused line counts as one that divides nothing. The level passed in is changed by a
    // successful cut, so callers that still need it hand over a copy.
    try {
        return level.cut(cut.segment()) == Level::CutOutcome::DIVIDED;
    } catch (const Segment::Segment_Null&) {
    } catch (const Polygone::Bad_Polygone&) {
    }
    return false;
}

/// Whether the level holds a part with exactly the polygon's vertices.
bool kept_whole(const Polygone& polygon, const Level& level)
{
    // Compares exactly, in order and from the same first vertex: a part rebuilt with its vertices
    // rotated or slightly moved would not count as kept.
    return std::any_of(level.parts().begin(), level.parts().end(), [&](const Polygone& part) {
        const std::vector<Point>& a = part.vertices();
        const std::vector<Point>& b = polygon.vertices();
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Point& p, const Point& q) {
                   return p.x() == q.x() && p.y() == q.y();
               });
    });
}

/// The levels the invariants are checked on: as read, and after a cut.
std::vector<std::pair<std::string, Level>> shapes()
{
    std::vector<std::pair<std::string, Level>> levels{
        {"a square", read_level(SQUARE)},
        {"an L", read_level("1 1 2 6 60 20 300 20 300 200 540 200 540 380 60 380")},
        {"a triangle", read_level("1 1 2 3 40 360 560 300 200 30")},
        {"a comb",
         read_level("1 1 4 12 90 30 510 30 510 370 410 370 410 80 350 80 350 370 250 370 250 80 190 80 190 370 "
                    "90 370")},
        {"three parts",
         read_level("3 1 6 4 25 225 175 225 175 375 25 375 6 210 200 240 125 360 125 390 200 360 275 240 "
                    "275 4 440 25 590 25 560 175 410 175")},
    };
    Level cut = read_level("1 3 6 6 520 240 360 370 140 330 80 160 240 30 460 70");
    cut.cut(Segment(Point(-100, 150), Point(699, 260)));
    levels.push_back({"a hexagon after a cut", cut});
    return levels;
}

TEST(HumanCut, EveryCutCanBeDrawnAndLeavesAloneWhatItDoesNotCross)
{
    for (const auto& [label, level] : shapes()) {
        SCOPED_TRACE(label);
        const std::vector<HumanCut> cuts = human_cuts(level, WINDOW_CUT_AREA);
        ASSERT_FALSE(cuts.empty());
        std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> seen;
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            const BoardCut& c = cuts[i].cut;
            SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0) + " " + std::to_string(c.x1) + "," +
                         std::to_string(c.y1));
            EXPECT_TRUE(WINDOW_CUT_AREA.contains(c.x0, c.y0) && WINDOW_CUT_AREA.contains(c.x1, c.y1));
            EXPECT_TRUE(outside_every_part(level, c.x0, c.y0) && outside_every_part(level, c.x1, c.y1));
            EXPECT_FALSE(cuts[i].crossed.empty());
            // Simplest first, and each look as look_of gives it.
            if (i > 0) {
                // Equal looks may stand side by side; a simpler one must not follow a less simple
                // one.
                EXPECT_FALSE(cuts[i].look < cuts[i - 1].look);
            }
            EXPECT_TRUE(cuts[i].look == look_of(c, level));
            // Each cut once, whichever way it runs.
            auto key = std::make_pair(std::make_pair(c.x0, c.y0), std::make_pair(c.x1, c.y1));
            // Puts the smaller end first, so that (-100, 200) to (699, 200) and the same line
            // drawn backwards share one key.
            if (key.second < key.first)
                std::swap(key.first, key.second);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), key), 0);
            seen.push_back(key);
            // A part it does not cross stays as it was: the search counts on
            // that to leave alone the parts already the size wanted.
            Level after = level;
            // Some proposed lines may be refused by the geometry. Then there is no result to
            // compare.
            if (!divides(after, c))
                continue;
            for (std::uint32_t part = 0; part < level.parts().size(); ++part) {
                const bool crossed = std::count(cuts[i].crossed.begin(), cuts[i].crossed.end(), part) > 0;
                // The check goes one way: a part not listed as crossed must survive unchanged,
                // while a listed one may change or not.
                EXPECT_TRUE(crossed || kept_whole(level.parts()[part], after)) << "part " << part;
            }
        }
    }
}

TEST(HumanCut, LooksRankAsAPersonSeesThem)
{
    struct Case {
        const char* label;
        BoardCut cut;
        CutTier tier;
        int misses;
        Slant slant;
        bool mirror;
    };
    // On a square from (100, 100) to (300, 300).
    const Case cases[] = {
        {"the horizontal middle", {-100, 200, 699, 200}, CutTier::AXIS, 0, Slant::AXIS, true},
        {"a diagonal, also a mirror axis", {-100, -100, 499, 499}, CutTier::AXIS, 0, Slant::DIAGONAL, true},
        {"a horizontal line through nothing", {-100, 150, 699, 150}, CutTier::AXIS, 2, Slant::AXIS, false},
        {"45 degrees through two middles of edges", {-100, 0, 399, 499}, CutTier::DIAGONAL, 0, Slant::DIAGONAL, false},
        {"through a corner and a middle", {-100, 0, 698, 399}, CutTier::TWO_POINTS, 0, Slant::OTHER, false},
        {"through a corner only", {-98, 34, 694, 298}, CutTier::OTHER, 1, Slant::OTHER, false},
        {"through nothing", {-100, 137, 699, 251}, CutTier::OTHER, 2, Slant::OTHER, false},
    };
    const Level square = read_level(SQUARE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const CutLook look = look_of(c.cut, square);
        EXPECT_EQ(look.tier, c.tier);
        EXPECT_EQ(look.misses, c.misses);
        EXPECT_EQ(look.slant, c.slant);
        EXPECT_EQ(look.mirror, c.mirror);
    }
    // Each case is simpler than the next.
    for (std::size_t i = 1; i < std::size(cases); ++i)
        EXPECT_TRUE(look_of(cases[i - 1].cut, square) < look_of(cases[i].cut, square)) << cases[i].label;
}

TEST(HumanCut, SharesOfAPartAreAmongTheCuts)
{
    // A rectangle in thirds: the vertical lines at x = 220 and x = 380.
    const Level level = read_level("1 2 3 4 60 120 540 120 540 280 60 280");
    // The last argument limits the tiers, and the loop at the end checks that no other tier slips
    // in. The width is 480, so a third is 160 and the lines fall at 60 + 160 and 60 + 320.
    const std::vector<HumanCut> cuts = human_cuts(level, WINDOW_CUT_AREA, CutTier::AXIS);
    for (const int x : {220, 380}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(std::any_of(cuts.begin(), cuts.end(), [x](const HumanCut& c) {
            // The comparison includes the direction, from top to bottom, and the full height of
            // the area.
            return c.cut == BoardCut{x, WINDOW_CUT_AREA.top, x, WINDOW_CUT_AREA.bottom};
        }));
    }
    for (const HumanCut& cut : cuts)
        EXPECT_EQ(cut.look.tier, CutTier::AXIS);
}

TEST(HumanCut, CutsRunAcrossSomePartsWithEndsBetweenThem)
{
    // Three squares in a row: a line across the middle one alone ends in the
    // gaps either side of it.
    const Level level = read_level("3 1 4 4 50 150 150 150 150 250 50 250 4 250 150 350 150 350 250 250 250 "
                                   "4 450 150 550 150 550 250 450 250");
    const std::vector<HumanCut> cuts = human_cuts(level, WINDOW_CUT_AREA, CutTier::AXIS);
    const auto middle_alone = std::find_if(cuts.begin(), cuts.end(), [](const HumanCut& c) {
        return c.cut.y0 == 200 && c.cut.y1 == 200 && c.crossed == std::vector<std::uint32_t>{1};
    });
    ASSERT_NE(middle_alone, cuts.end());
    EXPECT_GT(std::min(middle_alone->cut.x0, middle_alone->cut.x1), 150);
    EXPECT_LT(std::max(middle_alone->cut.x0, middle_alone->cut.x1), 450);
    Level after = level;
    EXPECT_EQ(after.cut(middle_alone->cut.segment()), Level::CutOutcome::DIVIDED);
    EXPECT_EQ(after.parts().size(), 4u);
}

TEST(HumanCut, OnlyTheChosenPartsAreCrossed)
{
    const Level level = read_level("2 1 3 4 50 100 250 100 250 300 50 300 4 350 100 550 100 550 300 350 300");
    // One flag per part: the first square is barred and the second may be crossed.
    const std::vector<HumanCut> cuts = human_cuts(level, WINDOW_CUT_AREA, CutTier::OTHER, {false, true});
    ASSERT_FALSE(cuts.empty());
    for (const HumanCut& cut : cuts) {
        EXPECT_EQ(cut.crossed, std::vector<std::uint32_t>{1});
        Level after = level;
        after.cut(cut.cut.segment());
        // The part that was not crossed is expected to keep its place at the front, and its
        // vertices their order.
        const std::vector<Point>& kept = after.parts().front().vertices();
        const std::vector<Point>& before = level.parts().front().vertices();
        ASSERT_EQ(kept.size(), before.size());
        for (std::size_t i = 0; i < kept.size(); ++i)
            EXPECT_TRUE(kept[i].equals(before[i]));
    }
}

TEST(HumanCut, NotablePointsOfASquare)
{
    const std::vector<Point> points = notable_points(read_level(SQUARE));
    // Four corners, four middles of edges, and the centroid, which is the
    // level's too.
    EXPECT_EQ(points.size(), 9u);
    for (const Point& expected :
         {Point(100, 100), Point(300, 300), Point(200, 100), Point(100, 200), Point(200, 200)}) {
        SCOPED_TRACE(std::to_string(expected.x()) + "," + std::to_string(expected.y()));
        EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const Point& p) { return p.equals(expected); }));
    }
}

/// Whether two lists hold the same cuts with the same looks and parts, in
/// the same order.
void expect_same_cuts(const std::vector<HumanCut>& a, const std::vector<HumanCut>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("cut " + std::to_string(i));
        EXPECT_EQ(a[i].cut, b[i].cut);
        EXPECT_TRUE(a[i].look == b[i].look);
        EXPECT_EQ(a[i].crossed, b[i].crossed);
    }
}

TEST(HumanCut, CutsMadeInManyShortCallsAreThoseOfOne)
{
    using namespace std::chrono_literals;
    for (const auto& [label, level] : shapes()) {
        SCOPED_TRACE(label);
        HumanCutMaker maker(level, WINDOW_CUT_AREA);
        for (;;) {
            SearchStop stop;
            stop.deadline = std::chrono::steady_clock::now() + 100us;
            if (maker.make(stop))
                break;
        }
        EXPECT_TRUE(maker.done());
        expect_same_cuts(maker.take(), human_cuts(level, WINDOW_CUT_AREA));
        // A stop raised from the start stops it at once, and making goes
        // on from there all the same.
        std::atomic<bool> cancel{true};
        SearchStop cancelled;
        cancelled.cancel = &cancel;
        HumanCutMaker again(level, WINDOW_CUT_AREA, CutTier::TWO_POINTS);
        EXPECT_FALSE(again.make(cancelled));
        EXPECT_TRUE(again.make());
        expect_same_cuts(again.take(), human_cuts(level, WINDOW_CUT_AREA, CutTier::TWO_POINTS));
    }
}

TEST(HumanCut, AtMostSoManyCutsAreTheFirstOfThemAll)
{
    for (const auto& [label, level] : shapes()) {
        SCOPED_TRACE(label);
        const std::vector<HumanCut> all = human_cuts(level, WINDOW_CUT_AREA);
        ASSERT_GT(all.size(), 2u);
        for (const std::size_t most : {std::size_t(1), std::size_t(7), all.size() / 2, all.size() - 1}) {
            SCOPED_TRACE("at most " + std::to_string(most));
            const std::vector<HumanCut> first(all.begin(), all.begin() + std::ptrdiff_t(most));
            expect_same_cuts(human_cuts(level, WINDOW_CUT_AREA, CutTier::OTHER, {}, most), first);
        }
    }
}

TEST(HumanCut, MakingTheCutsOfALevelOfManyVerticesStopsWhenTold)
{
    // Twenty rounds of a thousand vertices: each line looks at forty
    // thousand notable points, and the lines through two of them number
    // hundreds of millions, more than any time allows.
    const Level level = round_polygons(20, 1000, 40);
    std::atomic<bool> cancel{false};
    SearchStop stop;
    stop.cancel = &cancel;
    HumanCutMaker maker(level, WINDOW_CUT_AREA, CutTier::TWO_POINTS);
    std::thread raiser([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(maker.make(stop));
    raiser.join();
    // Far sooner than the making would end, even under the sanitizers.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // What was kept is within the bound, simplest first.
    const std::vector<HumanCut> made = maker.take();
    EXPECT_LE(made.size(), MOST_HUMAN_CUTS);
    for (std::size_t i = 1; i < made.size(); ++i)
        EXPECT_FALSE(made[i].look < made[i - 1].look);
}

TEST(HumanCut, NearPlacesAreOnePlaceAcrossTheCellsThatHoldThem)
{
    // Two corners six ten-thousandths apart, either side of a boundary of
    // the cells of four thousandths that the places are kept in: within a
    // thousandth of a unit, they are one notable point.
    const Level apart =
        read_level("2 1 3 4 100.0039 100 200 100 200 200 100.0039 200 4 100.0045 100 50 100 50 50 100.0045 50");
    const std::vector<Point> points = notable_points(apart);
    for (const Point& corner : {Point(100.0039f, 100), Point(100.0045f, 100)}) {
        SCOPED_TRACE(std::to_string(corner.x()));
        const auto near = std::count_if(points.begin(), points.end(), [&](const Point& p) {
            return std::fabs(p.x() - corner.x()) <= 1e-3f && std::fabs(p.y() - corner.y()) <= 1e-3f;
        });
        EXPECT_EQ(near, 1);
    }
}

} // namespace

namespace {

/// Whether the cut's line passes within half a unit of the point.
bool passes(const BoardCut& cut, double x, double y)
{
    const double dx = cut.x1 - cut.x0, dy = cut.y1 - cut.y0;
    return std::fabs(dx * (y - cut.y0) - dy * (x - cut.x0)) / std::hypot(dx, dy) <= ON_LINE_TOLERANCE;
}

TEST(HumanCuts, ConstructedPointsAddTheLinesThroughTheThirdsAndQuartersOfEdgesAfterThePlainOnes)
{
    // A right triangle: its top corner and the points a third and a quarter
    // along its base (from its first vertex) lie on no plain line.
    const Level level = read_level("1 1 2 3 100 300 400 300 100 60");
    struct Case {
        const char* label;
        double x;
        double y;
    };
    const Case cases[] = {
        {"a third along the base", 200, 300},
        {"two thirds along the base", 300, 300},
        {"a quarter along the base", 175, 300},
        {"three quarters along the base", 325, 300},
    };
    const std::vector<HumanCut> plain = human_cuts(level, WINDOW_CUT_AREA, CutTier::TWO_POINTS);
    const std::vector<HumanCut> constructed =
        human_cuts(level, WINDOW_CUT_AREA, CutTier::TWO_POINTS, {}, MOST_HUMAN_CUTS, Notables::CONSTRUCTED);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto through = [&c](const HumanCut& cut) {
            return passes(cut.cut, 100, 60) && passes(cut.cut, c.x, c.y);
        };
        EXPECT_TRUE(std::none_of(plain.begin(), plain.end(), through));
        const auto found = std::find_if(constructed.begin(), constructed.end(), through);
        ASSERT_NE(found, constructed.end());
        EXPECT_EQ(found->look.tier, CutTier::TWO_POINTS);
        EXPECT_EQ(found->look.misses, 0);
        EXPECT_TRUE(found->look.constructed);
        // After every line through two plain points.
        for (auto cut = found; cut != constructed.end(); ++cut)
            EXPECT_FALSE(cut->look.tier == CutTier::TWO_POINTS && cut->look.misses == 0 && !cut->look.constructed);
    }
    // The plain cuts are all there still.
    for (const HumanCut& cut : plain) {
        const bool kept = std::any_of(constructed.begin(), constructed.end(),
                                      [&cut](const HumanCut& other) { return other.cut == cut.cut; });
        EXPECT_TRUE(kept) << cut.cut.x0 << "," << cut.cut.y0 << " " << cut.cut.x1 << "," << cut.cut.y1;
    }
}

} // namespace
