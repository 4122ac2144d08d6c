/*
 * Exercises PlayState, which plays one level of a LevelPack at a time, first through its state and
 * then through what it draws. Selecting a level keeps a copy of it in saved_level(), while cuts
 * change the level inside the pack itself, so a test can watch both sides. Leaving a level through
 * select_level or next_level writes the copy back, and restore_level does the same without
 * leaving. The cut that spends the last line also scores the level and may record the result in
 * the pack's progress. PlayState works through a pointer to the pack, so the pack must outlive it.
 * The drawing tests paint the window white, draw, and read the pixels back.
 */
#include "game/board_screen.h"
#include "game/play_state.h"

#include "support/geometry_printing.h"
#include "support/headless.h"

#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Corners run from the top left to the right and then down, as y grows downward on the screen. The
// first corner is not repeated: the edge from the last one back to it is implied.
Polygone square(float left, float top, float side)
{
    return Polygone(
        {Point(left, top), Point(left + side, top), Point(left + side, top + side), Point(left, top + side)});
}

/// A horizontal line across the whole board, its ends off every part.
Segment across(float y)
{
    // The squares used here lie between x = 0 and x = 600 (the second pack's last one spans 500 to
    // 600), so ends at -10 and 610 stay outside them all.
    return Segment(Point(-10, y), Point(610, y));
}

/// Levels that tell each other apart: level i is one square at
/// left + 100 * i, and they share the given line count.
std::vector<Level> squares(int count, float left, std::int32_t lines)
{
    std::vector<Level> levels;
    // With a left of 300 and a count of 3 the squares start at 300, 400 and 500. Each level wants
    // 2 parts, which a single cut across its square gives.
    for (int i = 0; i < count; ++i)
        levels.emplace_back(2, lines, std::vector<Polygone>{square(left + 100.0f * i, 0, 100)});
    return levels;
}

/// Whole copies compare equal field by field, the parts exactly.
void expect_same_level(const Level& actual, const Level& expected)
{
    EXPECT_EQ(exact(actual.parts()), exact(expected.parts()));
    EXPECT_EQ(actual.wanted_parts(), expected.wanted_parts());
    EXPECT_EQ(actual.lines_left(), expected.lines_left());
    EXPECT_EQ(actual.part_percents(), expected.part_percents());
    EXPECT_EQ(actual.smallest_part(), expected.smallest_part());
    EXPECT_EQ(actual.largest_part(), expected.largest_part());
}

void expect_same_levels(const std::vector<Level>& actual, const std::vector<Level>& expected)
{
    // A failed ASSERT returns from this helper alone, not from the test that called it. It is
    // needed here because the loop indexes both vectors by the size of one.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        expect_same_level(actual[i], expected[i]);
    }
}

// Two packs of three levels each, kept as they were loaded so that every
// test can tell which level was put back and which was left alone.
class PlayStateTest : public testing::Test {
protected:
    // Members are built in the order they are declared: the reference levels must come before the
    // packs made from them, and the first pack before the PlayState that points to it.
    const std::vector<Level> first_levels = squares(3, 0, 2);
    // Starting at 300 with 3 lines, no level here equals one of the first pack, so a level written
    // back into the wrong pack shows up in the comparison.
    const std::vector<Level> second_levels = squares(3, 300, 3);
    LevelPack first{first_levels, "first"};
    LevelPack second{second_levels, "second"};
    LevelPack empty{{}, "empty"};
    PlayState play{&first};
};

// Each setup ends with an index that names no level in the current pack. next_level() and cut()
// must then do nothing, while restore_level() throws.
TEST_F(PlayStateTest, WithoutACurrentLevelNothingMovesAndNothingIsCut)
{
    struct Case {
        const char* label;
        std::function<void(PlayState&)> setup;
    };
    const std::vector<Case> cases = {
        {"just built", [](PlayState&) {}},
        {"index out of range", [](PlayState& p) { p.select_level(nullptr, 7); }},
        {"past the last level",
         [](PlayState& p) {
             // Index 2 is the last of three levels, so next_level() moves on to index 3, which
             // holds none.
             p.select_level(nullptr, 2);
             p.next_level();
         }},
        {"pack without levels", [this](PlayState& p) { p.select_level(&empty, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlayState state(&first);
        c.setup(state);
        const std::uint32_t index = state.level_index();
        // Taken by value, so that the comparison below is with the state before the calls and not
        // with the object they might change.
        const Level saved = state.saved_level();
        LevelPack* pack = state.pack();

        EXPECT_FALSE(state.next_level());
        EXPECT_EQ(state.level_index(), index);
        EXPECT_EQ(state.pack(), pack);
        expect_same_level(state.saved_level(), saved);

        // Without a level, cut() gives the same 0 as a cut that leaves the level going, so the
        // result alone does not tell the two apart.
        EXPECT_EQ(state.cut(across(50)), 0);
        EXPECT_THROW(state.restore_level(), std::out_of_range);
        expect_same_levels(first.levels, first_levels);
        // A new Progress for three levels stands for nothing recorded.
        EXPECT_EQ(first.progress.results(), Progress(3).results());
    }
}

TEST_F(PlayStateTest, StartsWithAnEmptySavedLevel)
{
    EXPECT_FALSE(play.has_level());
    EXPECT_EQ(play.level_index(), NO_LEVEL);
    // Before the first selection the saved copy is a placeholder: no parts, 1 part wanted and no
    // lines.
    expect_same_level(play.saved_level(), Level(1, 0));
}

TEST_F(PlayStateTest, NextLevelPutsTheFinishedLevelBackAndSavesTheNext)
{
    play.select_level(nullptr, 0);
    ASSERT_EQ(play.cut(across(50)), 0);
    // Makes sure the cut reached the pack's own level; otherwise the check that it is put back
    // would pass with nothing to undo.
    ASSERT_EQ(first.levels[0].parts().size(), 2u);

    EXPECT_TRUE(play.next_level());
    EXPECT_EQ(play.level_index(), 1u);
    expect_same_levels(first.levels, first_levels);
    expect_same_level(play.saved_level(), first_levels[1]);

    // The cuts now go to the new current level, inside the pack.
    EXPECT_EQ(play.cut(across(50)), 0);
    EXPECT_EQ(first.levels[1].parts().size(), 2u);
    EXPECT_EQ(first.levels[0].parts().size(), 1u);
}

TEST_F(PlayStateTest, NextLevelOnTheLastLevelLeavesTheIndexOnePastTheEnd)
{
    play.select_level(nullptr, 2);
    ASSERT_EQ(play.cut(across(50)), 0);

    EXPECT_FALSE(play.next_level());
    EXPECT_EQ(play.level_index(), 3u);
    EXPECT_FALSE(play.has_level());
    expect_same_levels(first.levels, first_levels);
    // Nothing new to save: the copy of the last level stays.
    expect_same_level(play.saved_level(), first_levels[2]);
}

TEST_F(PlayStateTest, SelectingAnotherLevelPutsThePlayedOneBack)
{
    play.select_level(nullptr, 0);
    ASSERT_EQ(play.cut(across(50)), 0);

    play.select_level(nullptr, 1);
    EXPECT_EQ(play.pack(), &first);
    EXPECT_EQ(play.level_index(), 1u);
    expect_same_levels(first.levels, first_levels);
    expect_same_level(play.saved_level(), first_levels[1]);
}

TEST_F(PlayStateTest, SelectingTheLevelBeingPlayedRestartsIt)
{
    play.select_level(nullptr, 1);
    ASSERT_EQ(play.cut(across(50)), 0);
    ASSERT_EQ(first.levels[1].lines_left(), 1);

    // The old copy must go back into the pack before the new one is taken. In the other order the
    // saved level would be the cut one, with two halves and one line left.
    play.select_level(nullptr, 1);
    EXPECT_EQ(play.level_index(), 1u);
    expect_same_levels(first.levels, first_levels);
    expect_same_level(play.saved_level(), first_levels[1]);
}

TEST_F(PlayStateTest, SelectingInAnotherPackPutsBackOnlyTheLevelLeft)
{
    play.select_level(&first, 2);
    ASSERT_EQ(play.cut(across(50)), 0);

    // The level left must be written back before the pack changes. Afterwards index 2 would mean
    // the second pack's level, and its square at 500 would be replaced by the first pack's square
    // at 200.
    play.select_level(&second, 0);
    EXPECT_EQ(play.pack(), &second);
    EXPECT_EQ(play.level_index(), 0u);
    expect_same_levels(first.levels, first_levels);
    // Level 2 of the second pack shares only its index with the level left.
    expect_same_levels(second.levels, second_levels);
    expect_same_level(play.saved_level(), second_levels[0]);
}

TEST_F(PlayStateTest, SelectingWithoutAPackKeepsThePack)
{
    play.select_level(&second, 0);
    play.select_level(nullptr, 1);
    EXPECT_EQ(play.pack(), &second);
    EXPECT_EQ(play.level_index(), 1u);
    expect_same_level(play.saved_level(), second_levels[1]);
}

TEST_F(PlayStateTest, SelectingAnIndexOutOfRangeLeavesNoLevelAndTheSavedCopy)
{
    // One past the end, further out, and the value that means no level: all three are stored as
    // given.
    for (const std::uint32_t index : {3u, 7u, NO_LEVEL}) {
        SCOPED_TRACE("index " + std::to_string(index));
        play.select_level(&first, 0);
        ASSERT_EQ(play.cut(across(50)), 0);

        // The cut level 0 is still put back although nothing replaces it, and the saved copy stays
        // that of level 0.
        play.select_level(nullptr, index);
        EXPECT_EQ(play.level_index(), index);
        EXPECT_FALSE(play.has_level());
        expect_same_levels(first.levels, first_levels);
        expect_same_level(play.saved_level(), first_levels[0]);

        // With no level to put back, the next pick only saves its own.
        play.select_level(nullptr, 1);
        expect_same_levels(first.levels, first_levels);
        expect_same_level(play.saved_level(), first_levels[1]);
    }
}

TEST_F(PlayStateTest, RestoreUndoesEveryCut)
{
    // Three lines for two cuts leave one over, so the level is never judged and restoring starts
    // from a level still in play.
    const Level start(4, 3, {square(0, 0, 100)});
    LevelPack pack({start}, "");
    PlayState state(&pack);
    state.select_level(nullptr, 0);
    ASSERT_EQ(state.cut(across(50)), 0);
    // The first cut leaves pieces from 0 to 50 and from 50 to 100. The line at 25 crosses only the
    // upper one, which makes three parts.
    ASSERT_EQ(state.cut(across(25)), 0);
    ASSERT_EQ(pack.levels[0].parts().size(), 3u);

    state.restore_level();
    expect_same_level(pack.levels[0], start);
    expect_same_level(state.saved_level(), start);
    EXPECT_EQ(state.level_index(), 0u);
}

// Running out of lines ends a level, not reaching the wanted parts. A line at 150 passes below the
// square, which ends at 100, and so costs nothing.
TEST_F(PlayStateTest, ACutWithLinesLeftKeepsTheLevelGoing)
{
    struct Case {
        const char* label;
        std::int32_t lines;
        float y;
        std::size_t parts_after;
        std::int32_t lines_after;
    };
    const Case cases[] = {
        {"the wanted parts reached", 2, 50, 2, 1},
        {"a line that misses spends nothing", 1, 150, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LevelPack pack({Level(2, c.lines, {square(0, 0, 100)})}, "");
        PlayState state(&pack);
        state.select_level(nullptr, 0);

        EXPECT_EQ(state.cut(across(c.y)), 0);
        EXPECT_EQ(pack.levels[0].parts().size(), c.parts_after);
        EXPECT_EQ(pack.levels[0].lines_left(), c.lines_after);
        // Progress is written only once a level is judged.
        EXPECT_EQ(pack.progress.get(0), NO_RESULT);
    }
}

TEST_F(PlayStateTest, TheLastLineJudgesTheLevelAndRecordsOnlyABetterWin)
{
    // One line across a square of side 100 at height y leaves shares of y
    // and 100 - y percent.
    struct Case {
        const char* label;
        std::uint32_t wanted;
        std::int32_t stored;
        float y;
        // What cut() returns. In the two-part wins below, each two points between the shares cost
        // one: 50 and 50 give 6, 49 and 51 give 5, 45 and 55 give 1. At 44 and 56 the score would
        // be 0, which counts as a loss and comes back as -1.
        std::int32_t result;
        // What progress holds afterwards: the higher of the old and new wins. A loss returns -1
        // but is not stored, so a level never won keeps NO_RESULT.
        std::int32_t stored_after;
    };
    const Case cases[] = {
        {"equal halves", 2, NO_RESULT, 50, 6, 6},
        {"two points apart", 2, NO_RESULT, 49, 5, 5},
        {"four points apart", 2, NO_RESULT, 48, 4, 4},
        {"ten points apart, the last win", 2, NO_RESULT, 45, 1, 1},
        {"twelve points apart, a score of 0", 2, NO_RESULT, 44, -1, NO_RESULT},
        {"twenty points apart", 2, NO_RESULT, 40, -1, NO_RESULT},
        {"too few parts", 3, NO_RESULT, 50, -1, NO_RESULT},
        {"a better win", 2, 4, 50, 6, 6},
        {"a lower win", 2, 6, 49, 5, 6},
        {"a loss after a win", 2, 5, 40, -1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The level judged is the second, so that the score must go to its
        // own index.
        LevelPack pack({Level(2, 1, {square(200, 0, 100)}), Level(c.wanted, 1, {square(0, 0, 100)})}, "");
        pack.progress.set(1, c.stored);
        PlayState state(&pack);
        state.select_level(nullptr, 1);

        EXPECT_EQ(state.cut(Segment(Point(-10, c.y), Point(150, c.y))), c.result);
        // The judged level stays cut in the pack until it is left or restored.
        EXPECT_EQ(pack.levels[1].lines_left(), 0);
        EXPECT_EQ(pack.levels[1].parts().size(), 2u);
        EXPECT_EQ(pack.progress.get(1), c.stored_after);
        EXPECT_EQ(pack.progress.get(0), NO_RESULT);
    }
}

TEST_F(PlayStateTest, TheFailuresOfTheCutPassOn)
{
    // A null edge: the level cannot test whether the line ends inside.
    const Polygone null_edge({Point(0, 0), Point(0, 0), Point(100, 0), Point(100, 100)});
    LevelPack pack({Level(2, 1, {null_edge})}, "");
    PlayState state(&pack);
    state.select_level(nullptr, 0);
    EXPECT_THROW(state.cut(across(50)), Segment::Segment_Null);
    // The exception leaves the line unspent.
    EXPECT_EQ(pack.levels[0].lines_left(), 1);
}

// Drawing needs the window.
class PlayStateDrawing : public HeadlessTest {
protected:
};

TEST_F(PlayStateDrawing, TheCountersShowThePartsWantedAndTheLinesLeft)
{
    struct Case {
        const char* label;
        Level level;
        std::string parts;
        std::string lines;
    };
    const std::vector<Case> cases = {
        {"one square", Level(2, 1, {square(0, 0, 100)}), "parts : 1/2", "lines : 1"},
        {"two squares", Level(4, 10, {square(0, 0, 100), square(200, 0, 100)}), "parts : 2/4", "lines : 10"},
        {"no parts, lines overspent", Level(12, -3), "parts : 0/12", "lines : -3"},
    };
    Display& display = open_display();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LevelPack pack({c.level}, "");
        PlayState state(&pack);
        state.select_level(nullptr, 0);
        // The cases share one window, so the texts of the case before must be wiped or they would
        // mix with the new ones.
        display.fill(WHITE);
        draw_counters(display, state);

        EXPECT_TRUE(text_shown(c.parts, PARTS_COUNTER_AT));
        // The descenders of the first line reach into the second one's box.
        EXPECT_TRUE(text_shown(c.lines, LINES_COUNTER_AT, FONT_SIZE, true));
        // Nothing else, so that no digit is missing from the texts above.
        EXPECT_EQ(drawn_outside({text_box(c.parts, PARTS_COUNTER_AT), text_box(c.lines, LINES_COUNTER_AT)}), 0);
    }
}

TEST_F(PlayStateDrawing, DrawsTheCountersAndTheLevelAsCut)
{
    Display& display = open_display();
    LevelPack pack({Level(2, 2, {square(0, 0, 100)})}, "");
    PlayState state(&pack);
    state.select_level(nullptr, 0);
    ASSERT_EQ(state.cut(across(50)), 0);
    display.fill(WHITE);
    // The last two arguments place the board's origin, so board point (50, 50) on the cut lands at
    // (170, 180).
    draw_play_state(display, state, 120, 130);

    EXPECT_TRUE(text_shown("parts : 2/2", PARTS_COUNTER_AT));
    EXPECT_TRUE(text_shown("lines : 1", LINES_COUNTER_AT, FONT_SIZE, true));
    // The square at (120, 130), with the cut's edge across its middle.
    EXPECT_TRUE(is(colour_at(170, 130), BLACK));
    EXPECT_TRUE(is(colour_at(120, 155), BLACK));
    EXPECT_TRUE(is(colour_at(170, 180), BLACK));
    EXPECT_TRUE(is(colour_at(220, 205), BLACK));
    EXPECT_TRUE(is(colour_at(170, 230), BLACK));
    // Inside the upper half: parts are drawn as outlines, not filled.
    EXPECT_TRUE(is(colour_at(170, 155), WHITE));
    // A square drawn at (100, 100) would have its top edge here, so white shows that the given
    // position was used.
    EXPECT_TRUE(is(colour_at(150, 100), WHITE));
}

TEST_F(PlayStateDrawing, WithoutALevelANoticeStandsAlone)
{
    struct Case {
        const char* label;
        std::vector<Level> levels;
        std::function<void(PlayState&)> setup;
        std::string notice;
    };
    // The notice depends on whether the pack holds levels, not on the index: index 0 of an empty
    // pack reads the same as no choice at all, and a pack with levels says there are no more, even
    // before the first pick.
    const std::vector<Case> cases = {
        {"no levels loaded", {}, [](PlayState&) {}, "No levels were loaded"},
        {"no levels loaded, index 0", {}, [](PlayState& p) { p.select_level(nullptr, 0); }, "No levels were loaded"},
        {"no level chosen yet", squares(2, 0, 1), [](PlayState&) {}, "No more levels"},
        {"after the last level", squares(2, 0, 1),
         [](PlayState& p) {
             p.select_level(nullptr, 1);
             p.next_level();
         },
         "No more levels"},
    };
    Display& display = open_display();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LevelPack pack(c.levels, "");
        PlayState state(&pack);
        c.setup(state);
        display.fill(WHITE);
        draw_play_state(display, state, 100, 100);

        EXPECT_TRUE(text_shown(c.notice, NO_LEVEL_NOTICE_AT));
        // No counters and no level: the notice is the only thing drawn.
        EXPECT_EQ(drawn_outside({text_box(c.notice, NO_LEVEL_NOTICE_AT)}), 0);
    }
}

} // namespace
