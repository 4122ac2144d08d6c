#include "solver/hint_search.h"

#include "levels/level_library.h"
#include "support/hostile_levels.h"
#include "support/level_text.h"
#include "support/quiet_geometry.h"
#include "support/scoped_home.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

/// What the game promises: a hint within a second, on two cores.
constexpr std::chrono::milliseconds GAME_BOUND = 1000ms;
/// For the searches that must finish by themselves: far more than they take.
constexpr std::chrono::milliseconds AMPLE = 60000ms;

// Takes the level by value, so the caller's stays uncut. The outcomes are ignored: a cut that
// divides nothing goes unnoticed here.
Level cut_by(Level level, const std::vector<BoardCut>& cuts)
{
    for (const BoardCut& cut : cuts)
        level.cut(cut.segment());
    return level;
}

// Sets the budget and the threads and leaves the other options at their defaults, among them the
// area and the wish for a perfect win, on which several tests rely.
HintOptions options(std::chrono::milliseconds budget, unsigned threads = 1)
{
    HintOptions o;
    o.budget = budget;
    o.threads = threads;
    return o;
}

/// Plays the plan as the player would, from the level the hint was asked
/// on: every end a unit of the area outside every part, every cut dividing
/// something. The score at the end.
std::int32_t play(Level level, const Hint& hint, const CutArea& area = WINDOW_CUT_AREA)
{
    // A plan has to use up the lines that are left, since a level is scored with none to spare,
    // and it carries one look per cut.
    EXPECT_EQ(hint.plan.size(), std::size_t(level.lines_left()));
    EXPECT_EQ(hint.looks.size(), hint.plan.size());
    for (std::size_t i = 0; i < hint.plan.size(); ++i) {
        SCOPED_TRACE("cut " + std::to_string(i + 1));
        const BoardCut& c = hint.plan[i];
        EXPECT_TRUE(area.contains(c.x0, c.y0) && area.contains(c.x1, c.y1));
        // The parts are those left by the cuts already replayed, because the player draws each cut
        // on the board as it stands by then.
        for (const Polygone& part : level.parts()) {
            EXPECT_FALSE(part.contains(Point(float(c.x0), float(c.y0))));
            EXPECT_FALSE(part.contains(Point(float(c.x1), float(c.y1))));
        }
        EXPECT_EQ(level.cut(c.segment()), Level::CutOutcome::DIVIDED);
    }
    const std::int32_t score = level.compute_score();
    // The score the search claimed must be the one the game computes after the replay.
    EXPECT_EQ(score, hint.score);
    EXPECT_EQ(level.parts().size(), level.wanted_parts());
    return score;
}

TEST(HintSearch, EveryShippedLevelIsWonFromItsStartWithinTheGamesTries)
{
    // The game's tries, counted, and all the time they need: how long they
    // take is the benchmarks' to measure, and a loaded or slow machine would
    // cut a timed search short where a fast one wins. A win is what every
    // level must give its player from the start.
    HintOptions game = options(AMPLE, 2);
    game.perfect = false;
#ifdef QUANDREL_SANITIZE
    // The sanitizers slow the search many times over: a tenth of the tries.
    game.human_tries /= 10;
#endif
    TempFolder home;
    ScopedHome scoped_home(home.path());
    LevelLibrary library;
    library.levels_folder = QUANDREL_SHIPPED_LEVELS;
    testing::internal::CaptureStdout();
    load_library(library);
    testing::internal::GetCapturedStdout();
    const QuietGeometry quiet;
    std::size_t levels = 0;
    for (const LevelPack& pack : library.packs) {
        for (std::size_t i = 0; i < pack.levels.size(); ++i) {
            SCOPED_TRACE(pack.name + " level " + std::to_string(i + 1));
            const Level& level = pack.levels[i];
            const Hint hint = find_hint(level, game);
            ASSERT_EQ(hint.status, Hint::Status::HINT);
            EXPECT_GE(play(level, hint), 1);
            ++levels;
        }
    }
    EXPECT_GT(levels, 0u);
}

TEST(HintSearch, StatesThatCannotBeWonSayWhy)
{
    struct Case {
        const char* label;
        const char* level;
        std::vector<BoardCut> played;
        Impossibility reason;
    };
    const Case cases[] = {
        {"no polygons", "0 1 1", {}, Impossibility::NO_POLYGONS},
        {"no lines", "1 0 1 4 100 100 300 100 300 300 100 300", {}, Impossibility::NO_LINES},
        {"more parts than wanted", "2 1 1 3 0 0 50 0 0 50 3 100 0 150 0 100 50", {}, Impossibility::TOO_MANY_PARTS},
        {"too many lines for the parts wanted",
         "1 3 3 4 100 100 300 100 300 300 100 300",
         {},
         Impossibility::TOO_MANY_LINES},
        {"a cut that divided two parts at once",
         "2 2 4 4 50 100 250 100 250 300 50 300 4 350 100 550 100 550 300 350 300",
         {{-100, 200, 699, 200}},
         Impossibility::TOO_MANY_LINES},
        {"the lines spent short of the parts",
         "1 1 3 4 100 100 300 100 300 300 100 300",
         {{-100, 200, 699, 200}},
         Impossibility::NO_LINES_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HintSearch search(cut_by(read_level(c.level), c.played), options(GAME_BOUND));
        // Known before any search.
        EXPECT_TRUE(search.finished());
        const Hint& hint = search.result();
        EXPECT_EQ(hint.status, Hint::Status::IMPOSSIBLE);
        EXPECT_EQ(hint.impossibility, c.reason);
        EXPECT_FALSE(describe(hint.impossibility).empty());
        EXPECT_TRUE(hint.plan.empty());
    }
}

TEST(HintSearch, ALostLevelFindsNothingWithinItsBudget)
{
    // A square in three with one line: a line divides a convex part in
    // two at most, though neither the counts nor the shares say so.
    const Level lost = read_level("1 1 3 4 100 100 300 100 300 300 100 300");
    HintSearch search(lost, options(300ms));
    EXPECT_TRUE(search.run_for(AMPLE));
    EXPECT_EQ(search.result().status, Hint::Status::NOT_FOUND);
    EXPECT_TRUE(search.result().plan.empty());
}

TEST(HintSearch, PrefersTheCutsAPersonWouldDraw)
{
    const auto through = [](const BoardCut& cut, float x, float y) { return cut.segment().side(Point(x, y)) == 0; };
    struct Case {
        const char* label;
        const char* level;
        std::function<bool(const BoardCut&)> expected;
    };
    const Case cases[] = {
        {"a square in two: a middle line, across or down", "1 1 2 4 100 100 300 100 300 300 100 300",
         [](const BoardCut& c) { return (c.x0 == 200 && c.x1 == 200) || (c.y0 == 200 && c.y1 == 200); }},
        {"a house: its mirror axis, not a line across its middle", "1 1 2 5 100 300 300 300 300 150 200 50 100 150",
         [](const BoardCut& c) { return c.x0 == 200 && c.x1 == 200; }},
        {"a kite along the diagonal: its axis", "1 1 2 4 100 100 300 160 350 350 160 300",
         [&](const BoardCut& c) { return through(c, 100, 100) && through(c, 350, 350); }},
        {"an L with equal arms: through its inner corner", "1 1 2 6 100 100 300 100 300 200 200 200 200 300 100 300",
         [&](const BoardCut& c) { return through(c, 200, 200) && through(c, 100, 100); }},
        {"an L that no line across or down halves: through its outer corner",
         "1 1 2 6 100 50 280 50 280 130 160 130 160 210 100 210",
         [&](const BoardCut& c) { return through(c, 100, 50); }},
    };
    const QuietGeometry quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Level level = read_level(c.level);
        const Hint hint = find_hint(level, options(AMPLE));
        ASSERT_EQ(hint.status, Hint::Status::HINT);
        EXPECT_TRUE(hint.human);
        EXPECT_EQ(play(level, hint), MAX_SCORE);
        const BoardCut& cut = hint.cut();
        EXPECT_TRUE(c.expected(cut)) << "(" << cut.x0 << "," << cut.y0 << ")-(" << cut.x1 << "," << cut.y1 << ")";
    }
}

// The L covers 180 * 80 + 60 * 80 = 19200, so a half is 9600. A line across would have to lie at y
// = 50 + 9600 / 180 = 103.3, which is not a whole unit. Trying each whole position keeps the
// example honest if its shape or the scoring changes.
TEST(HintSearch, TheLastLOfThePreferencesHasNoPerfectLineAcrossOrDown)
{
    // Else the line through its corner would not be the simplest.
    const Level l = read_level("1 1 2 6 100 50 280 50 280 130 160 130 160 210 100 210");
    const QuietGeometry quiet;
    for (int x = WINDOW_CUT_AREA.left; x <= WINDOW_CUT_AREA.right; ++x) {
        // Cutting changes a level, so each position starts from a fresh copy of the L.
        Level down = l;
        down.cut(BoardCut{x, WINDOW_CUT_AREA.top, x, WINDOW_CUT_AREA.bottom}.segment());
        EXPECT_LT(down.compute_score(), MAX_SCORE) << "x = " << x;
    }
    for (int y = WINDOW_CUT_AREA.top; y <= WINDOW_CUT_AREA.bottom; ++y) {
        Level across = l;
        across.cut(BoardCut{WINDOW_CUT_AREA.left, y, WINDOW_CUT_AREA.right, y}.segment());
        EXPECT_LT(across.compute_score(), MAX_SCORE) << "y = " << y;
    }
}

TEST(HintSearch, ContinuesFromThePlayersCuts)
{
    struct Case {
        const char* label;
        const char* level;
        std::vector<BoardCut> played;
        std::int32_t score;
    };
    const Case cases[] = {
        {"a plus cut down the middle",
         "1 2 4 12 240 20 360 20 360 140 480 140 480 260 360 260 360 380 240 380 240 260 "
         "120 260 120 140 240 140",
         {{300, -100, 300, 499}},
         MAX_SCORE},
        {"a square in four after one diagonal",
         "1 2 4 4 100 100 300 100 300 300 100 300",
         {{-100, -100, 499, 499}},
         MAX_SCORE},
        {"a rectangle in thirds after the first third",
         "1 2 3 4 60 120 540 120 540 280 60 280",
         {{220, -100, 220, 499}},
         MAX_SCORE},
        {"a diamond in six after its first cut",
         "1 3 6 4 300 20 555 200 300 380 45 200",
         {{-97, 200, 696, 200}},
         MAX_SCORE},
        // 30% off the top leaves no perfect split: the best is 30, 35, 35,
        // and the search looks for better until its budget is spent.
        {"a square in three after a cut too low",
         "1 2 3 4 100 100 300 100 300 300 100 300",
         {{-100, 160, 699, 160}},
         3},
    };
    const QuietGeometry quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Level state = cut_by(read_level(c.level), c.played);
        const Hint hint = find_hint(state, options(c.score == MAX_SCORE ? AMPLE : GAME_BOUND));
        ASSERT_EQ(hint.status, Hint::Status::HINT);
        EXPECT_EQ(play(state, hint), c.score);
    }
}

// The plan must depend on the level and the options alone, not on how the time is sliced or how
// many threads share the work.
TEST(HintSearch, SlicesGiveTheSameHintAsOneRun)
{
    struct Case {
        const char* label;
        const char* level;
    };
    // The zed is won perfectly only by the random search.
    const Case cases[] = {
        {"a square in four", "1 2 4 4 100 100 300 100 300 300 100 300"},
        {"a triangle in six", "1 3 6 3 100 350 500 350 300 30"},
        {"a zed", "1 1 4 10 60 30 420 30 420 110 260 290 540 290 540 370 180 370 180 290 340 110 60 110"},
    };
    const QuietGeometry quiet;
    int slices = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Level level = read_level(c.level);
        const Hint whole = find_hint(level, options(AMPLE));
        HintSearch sliced(level, options(AMPLE));
        // A false result means that the slice ran out; the next call takes the search up where it
        // stopped. The count shows that this really happened.
        while (!sliced.run_for(1ms))
            ++slices;
        EXPECT_EQ(sliced.result().plan, whole.plan);
        EXPECT_EQ(sliced.result().score, whole.score);
        // And with a second thread.
        EXPECT_EQ(find_hint(level, options(AMPLE, 2)).plan, whole.plan);
    }
    // Some search was taken up again.
    EXPECT_GT(slices, 0);
}

TEST(HintSearch, ALesserWinIsKeptWhenNoPerfectOneIsAsked)
{
    // The person's search halves the zed across its middle for a score of
    // 4; only the random search splits it perfectly.
    const Level zed =
        read_level("1 1 4 10 60 30 420 30 420 110 260 290 540 290 540 370 180 370 180 290 340 110 60 110");
    const QuietGeometry quiet;
    HintOptions first_win = options(AMPLE);
    first_win.perfect = false;
    const Hint lesser = find_hint(zed, first_win);
    ASSERT_EQ(lesser.status, Hint::Status::HINT);
    EXPECT_TRUE(lesser.human);
    EXPECT_GE(play(zed, lesser), 1);
    EXPECT_LT(lesser.score, MAX_SCORE);
    const Hint perfect = find_hint(zed, options(AMPLE));
    ASSERT_EQ(perfect.status, Hint::Status::HINT);
    EXPECT_FALSE(perfect.human);
    EXPECT_EQ(play(zed, perfect), MAX_SCORE);
}

TEST(HintSearch, ACancelledSearchStops)
{
    const Level lost = read_level("1 1 3 4 100 100 300 100 300 300 100 300");
    std::atomic<bool> cancel{true};
    HintSearch search(lost, options(AMPLE, 2));
    EXPECT_FALSE(search.run_for(AMPLE, &cancel));
    EXPECT_FALSE(search.finished());
    EXPECT_EQ(search.result().status, Hint::Status::NOT_FOUND);
    EXPECT_EQ(find_hint(lost, options(AMPLE), std::chrono::steady_clock::time_point::max(), &cancel).status,
              Hint::Status::NOT_FOUND);
}

TEST(HintSearch, KeepsTheEndsInTheAreaGiven)
{
    // The board alone, without the window's margin: the ends must find room
    // between the parts and the board's edge.
    const CutArea board{0, 0, BOARD_WIDTH, BOARD_HEIGHT};
    const Level level = read_level("1 2 4 4 100 100 300 100 300 300 100 300");
    HintOptions o = options(AMPLE);
    o.area = board;
    const QuietGeometry quiet;
    const Hint hint = find_hint(level, o);
    ASSERT_EQ(hint.status, Hint::Status::HINT);
    // The replay gets the same area; with its default it would accept ends in the margin outside
    // the board.
    EXPECT_EQ(play(level, hint, board), MAX_SCORE);
}

TEST(HintSearch, AnyBudgetTheClockCannotCountSearchesAsLongAsItCan)
{
    // Added to the time as it stood, the longest budgets once wrapped round
    // into the past and ended every search before it began.
    const Level square = read_level("1 1 2 4 100 100 300 100 300 300 100 300");
    const QuietGeometry quiet;
    for (const std::chrono::milliseconds budget :
         {std::chrono::milliseconds::max(), std::chrono::milliseconds(9223372036854775807LL / 1000)}) {
        SCOPED_TRACE(std::to_string(budget.count()) + " ms");
        HintOptions o = options(budget, 2);
        const Hint hint = find_hint(square, o);
        ASSERT_EQ(hint.status, Hint::Status::HINT);
        EXPECT_EQ(play(square, hint), MAX_SCORE);
        HintSearch sliced(square, o);
        while (!sliced.run_for(std::chrono::milliseconds::max()))
            ;
        EXPECT_EQ(sliced.result().plan, hint.plan);
    }
}

TEST(HintSearch, OnALevelOfManyVerticesTheSearchStopsWhenToldAndKeepsItsBudget)
{
    // Twenty rounds of a thousand vertices and forty lines: making one
    // state's cuts takes seconds, and one search, left to itself, goes on
    // for a minute and more.
    const Level level = round_polygons(20, 1000, 40);
    const QuietGeometry quiet;
    const auto seconds_since = [](std::chrono::steady_clock::time_point from) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    };
    // The bounds are far above what the stop takes (milliseconds), and far
    // below what the search takes without it, loaded or sanitized.
    constexpr double CANCEL_BOUND = 1.5;
    {
        SCOPED_TRACE("cancelled");
        std::atomic<bool> cancel{false};
        Hint hint;
        std::thread search(
            [&] { hint = find_hint(level, options(AMPLE, 2), std::chrono::steady_clock::time_point::max(), &cancel); });
        std::this_thread::sleep_for(300ms);
        const auto raised = std::chrono::steady_clock::now();
        cancel = true;
        search.join();
        EXPECT_LT(seconds_since(raised), CANCEL_BOUND);
        EXPECT_FALSE(hint.human_over);
    }
    {
        SCOPED_TRACE("in slices");
        HintSearch sliced(level, options(AMPLE, 1));
        for (int i = 0; i < 5; ++i) {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(sliced.run_for(16ms));
            EXPECT_LT(seconds_since(start), CANCEL_BOUND);
        }
    }
    {
        SCOPED_TRACE("a budget of a second");
        const auto start = std::chrono::steady_clock::now();
        const Hint hint = find_hint(level, options(GAME_BOUND, 2));
        EXPECT_LT(seconds_since(start), 1.0 + CANCEL_BOUND);
        EXPECT_NE(hint.status, Hint::Status::IMPOSSIBLE);
    }
}

} // namespace
