/*
 * Checks that the seed, the level and a try's number settle its score and cuts, whatever the same
 * search ran before and however often the try was interrupted. Searches built alike run side by
 * side, one undisturbed, the other given earlier tries, short deadlines or a raised flag. attempt
 * returns an optional, empty when its SearchStop ended the try. Finished tries are also played
 * back on copies of the level.
 */
#include "solver/random_search.h"

#include "support/level_text.h"
#include "support/quiet_geometry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

namespace {

/// A level whose tries take many steps: three lines, six parts.
const char TRIANGLE[] = "1 3 6 3 100 350 500 350 300 30";
constexpr std::uint64_t SEED = 7;

void expect_same(const Solution& a, const Solution& b)
{
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.cuts, b.cuts);
}

TEST(RandomSearch, TheSameNumberMakesTheSameTry)
{
    const QuietGeometry quiet;
    const Level level = read_level(TRIANGLE);
    RandomSearch after_others(level, WINDOW_CUT_AREA, SEED);
    // Tries 0 to 2 go first, so that anything they left behind in the search, such as random
    // numbers already drawn, would show in try 3.
    for (std::uint64_t number = 0; number < 3; ++number)
        after_others.attempt(number);
    RandomSearch alone(level, WINDOW_CUT_AREA, SEED);
    expect_same(*after_others.attempt(3), *alone.attempt(3));
    // Another seed, another try.
    RandomSearch other_seed(level, WINDOW_CUT_AREA, SEED + 1);
    EXPECT_NE(other_seed.attempt(3)->cuts, alone.attempt(3)->cuts);
}

TEST(RandomSearch, AStoppedTryGoesOnWhereItStopped)
{
    const QuietGeometry quiet;
    const Level level = read_level(TRIANGLE);
    RandomSearch whole(level, WINDOW_CUT_AREA, SEED);
    const Solution expected = *whole.attempt(2);

    RandomSearch stopped(level, WINDOW_CUT_AREA, SEED);
    SearchStop now;
    now.deadline = std::chrono::steady_clock::now();
    EXPECT_FALSE(stopped.attempt(2, now));
    EXPECT_EQ(stopped.unfinished(), std::optional<std::uint64_t>(2));
    // A few steps at a time, as slices of the game would take it.
    int stops = 0;
    std::optional<Solution> found;
    // Each slice passes the same number, which takes the try up again. Were progress dropped
    // between slices, a try longer than 200 microseconds would begin again forever.
    while (!found) {
        SearchStop slice;
        slice.deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
        found = stopped.attempt(2, slice);
        stops += !found;
    }
    // Without a single stop the comparison below would say nothing about resuming.
    EXPECT_GT(stops, 0);
    expect_same(*found, expected);
    EXPECT_FALSE(stopped.unfinished());
}

TEST(RandomSearch, AnotherNumberStartsAfresh)
{
    const QuietGeometry quiet;
    const Level level = read_level(TRIANGLE);
    RandomSearch search(level, WINDOW_CUT_AREA, SEED);
    SearchStop soon;
    soon.deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    // The result is ignored: finished or left halfway, try 1 must not colour try 4.
    search.attempt(1, soon);
    RandomSearch fresh(level, WINDOW_CUT_AREA, SEED);
    expect_same(*search.attempt(4), *fresh.attempt(4));
}

TEST(RandomSearch, EveryTryIsCutsAPlayerCanDrawThatReplayToTheirScore)
{
    const QuietGeometry quiet;
    struct Case {
        const char* label;
        const char* level;
    };
    // A level text gives the parts, the lines and the parts wanted, then each part's vertex count
    // and corners: "1 2 4 4 300 200 ..." is one part, two lines, four wanted, and a square from
    // (300, 200) to (303, 203).
    const Case cases[] = {
        {"a triangle in six", TRIANGLE},
        {"a square of three units in four", "1 2 4 4 300 200 303 200 303 203 300 203"},
        {"two squares of different sizes in four", "2 2 4 4 50 50 250 50 250 250 50 250 3 350 100 550 100 450 350"},
    };
    for (const Case& c : cases) {
        const Level level = read_level(c.level);
        RandomSearch search(level, WINDOW_CUT_AREA, SEED);
        for (std::uint64_t number = 0; number < 8; ++number) {
            SCOPED_TRACE(std::string(c.label) + ", try " + std::to_string(number));
            // A try that found nothing the game takes may have no cuts.
            const Solution solution = *search.attempt(number);
            if (solution.cuts.empty()) {
                EXPECT_LT(solution.score, 0);
                continue;
            }
            ASSERT_EQ(solution.cuts.size(), std::size_t(level.lines_left()));
            Level played = level;
            for (const BoardCut& cut : solution.cuts) {
                ASSERT_TRUE(cut.x0 != cut.x1 || cut.y0 != cut.y1);
                EXPECT_TRUE(WINDOW_CUT_AREA.contains(cut.x0, cut.y0) && WINDOW_CUT_AREA.contains(cut.x1, cut.y1));
                // The ends must lie outside the parts as earlier cuts left them, so played is cut
                // only after this check.
                for (const Polygone& part : played.parts()) {
                    EXPECT_FALSE(part.contains(Point(float(cut.x0), float(cut.y0))));
                    EXPECT_FALSE(part.contains(Point(float(cut.x1), float(cut.y1))));
                }
                played.cut(cut.segment());
            }
            if (solution.score >= 0) {
                // played is already cut up by now, so the replay needs an untouched copy.
                Level again = level;
                EXPECT_EQ(replay(again, solution.cuts), solution.score);
            }
        }
    }
}

TEST(RandomSearch, ACancelledTryStopsAtOnce)
{
    const Level level = read_level(TRIANGLE);
    RandomSearch search(level, WINDOW_CUT_AREA, SEED);
    const std::atomic<bool> cancel{true};
    SearchStop stop;
    stop.cancel = &cancel;
    // No deadline is set, so only the flag can have ended the try.
    EXPECT_FALSE(search.attempt(0, stop));
}

TEST(RandomSearch, ATryToldToStopInAStepStartsTheStepAfresh)
{
    // Told before any cut of its first step: nothing of the try is kept but
    // its number, and taken up again it is the try it would have been.
    const QuietGeometry quiet;
    const Level level = read_level(TRIANGLE);
    std::atomic<bool> cancel{true};
    SearchStop told;
    told.cancel = &cancel;
    RandomSearch stopped(level, WINDOW_CUT_AREA, SEED);
    EXPECT_FALSE(stopped.attempt(2, told));
    RandomSearch alone(level, WINDOW_CUT_AREA, SEED);
    expect_same(*stopped.attempt(2), *alone.attempt(2));
}

} // namespace
