/*
 * Checks the list of results that a LevelPack carries and the percentage worked out from it: how
 * the list grows, which values count as real results, and how it is written to and read from text
 * such as [6|-1|3]. The helpers fill a list with arbitrary values, so that lists the game itself
 * would never produce can be tested too. The table tests name their cases with SCOPED_TRACE where
 * a failure would otherwise be hard to place.
 */
#include "levels/level_pack.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <vector>

namespace {

using Results = std::vector<std::int32_t>;

// Goes through set() and not record(), because record() keeps or replaces by its own rules while
// set() stores any value as given. An empty input leaves the list empty.
Progress progress_of(const Results& results)
{
    Progress progress;
    for (std::size_t i = 0; i < results.size(); ++i)
        progress.set(static_cast<std::uint32_t>(i), results[i]);
    return progress;
}

LevelPack pack_of(std::size_t levels, const Results& results)
{
    LevelPack pack(std::vector<Level>(levels, Level(1, 0)), "pack");
    // Replaces the entries the pack was built with, so the list may be shorter or longer than the
    // number of levels.
    pack.progress = progress_of(results);
    return pack;
}

TEST(Progress, AFreshPackHasNoResults)
{
    LevelPack pack(std::vector<Level>(3, Level(1, 0)), "easy");
    EXPECT_EQ(pack.progress.results(), (Results{NO_RESULT, NO_RESULT, NO_RESULT}));
    EXPECT_EQ(pack.completion_percent(), 0);
    EXPECT_EQ(pack.name, "easy");
}

TEST(Progress, GetSetAndRecordLengthenTheList)
{
    Progress progress = progress_of({NO_RESULT});
    // Entry 2 lies past the end, so entry 1 is filled with -1 before the 4 is stored.
    progress.record(2, 4);
    EXPECT_EQ(progress.results(), (Results{-1, -1, 4}));

    Progress five = progress_of({5});
    // A lower score and an equal one both leave the 5 in place; only the 6 replaces it.
    five.record(0, 3);
    five.record(0, 5);
    EXPECT_EQ(five.results(), Results{5});
    five.record(0, 6);
    EXPECT_EQ(five.results(), Results{6});

    Progress three = progress_of({1, 2, 3});
    // Reading past the end also lengthens the list: asking for entry 5 of three adds three entries
    // of -1.
    EXPECT_EQ(three.get(5), NO_RESULT);
    EXPECT_EQ(three.results(), (Results{1, 2, 3, -1, -1, -1}));
    three.set(7, 2);
    EXPECT_EQ(three.results().size(), 8u);
    EXPECT_EQ(three.get(7), 2);
}

TEST(Progress, CompletionPercent)
{
    struct Case {
        const char* label;
        std::size_t levels;
        Results results;
        int percent;
    };
    // The percentages fit the sum of real results over 6 per level, with the fraction dropped: 6 +
    // 6 of 18 is 66.7 and gives 66, 1 of 18 is 5.6 and gives 5. Without levels, entry 0 is
    // measured as if there were one, so 3 of 6 gives 50.
    const Case cases[] = {
        {"two perfect of three", 3, {6, 6, -1}, 66},
        {"all perfect", 3, {6, 6, 6}, 100},
        {"one star of three levels", 3, {1, -1, -1}, 5},
        {"results beyond the levels are not counted", 1, {6, 6, 6}, 100},
        {"a short list counts as no results", 3, {6}, 33},
        {"negative values count as 0", 2, {-7, 6}, 50},
        {"no levels looks at entry 0", 0, {3}, 50},
        // Hand-edited values the game would never record count as no result.
        {"huge values", 3, {INT_MAX, INT_MAX, INT_MAX}, 0},
        {"a value of 2^22 beside a perfect one", 2, {4194304, 6}, 50},
        {"0 and 7", 2, {0, 7}, 0},
        {"the smallest value", 1, {INT_MIN}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LevelPack pack = pack_of(c.levels, c.results);
        EXPECT_EQ(pack.completion_percent(), c.percent);
    }

    LevelPack empty(std::vector<Level>{}, "empty");
    EXPECT_EQ(empty.completion_percent(), 0);
    // After the percentage has been asked for, the list holds one entry even though the pack has
    // no levels.
    EXPECT_EQ(empty.progress.results(), Results{NO_RESULT});
}

TEST(Progress, OnlyTheGamesOwnResultsAreShown)
{
    struct Case {
        std::int32_t value;
        bool own;
    };
    // The values sit on both sides of each limit: -1, 1 and MAX_SCORE are accepted, while -2, 0
    // and 7 are not.
    const Case cases[] = {
        {NO_RESULT, true}, {1, true},        {MAX_SCORE, true}, {0, false},       {-2, false},
        {7, false},        {4194304, false}, {INT_MAX, false},  {INT_MIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(is_game_result(c.value), c.own);
        EXPECT_EQ(shown_result(c.value), c.own ? c.value : NO_RESULT);
    }
}

TEST(Progress, AWinReplacesAValueTheGameNeverRecords)
{
    struct Case {
        const char* label;
        Results before;
        std::int32_t score;
        Results after;
    };
    // 4194304 is greater than the new score 1 and still gives way, so record() has to judge the
    // old value before comparing the two.
    const Case cases[] = {
        {"2^22", {4194304}, 1, {1}},
        {"0", {0}, 3, {3}},
        {"a negative value", {-5}, 2, {2}},
        {"the largest value", {INT_MAX}, 6, {6}},
        // The game's own results still only give way to better ones.
        {"a better score stays", {5}, 4, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Progress progress = progress_of(c.before);
        progress.record(0, c.score);
        EXPECT_EQ(progress.results(), c.after);
    }
}

TEST(Progress, WriteTo)
{
    struct Case {
        Results results;
        const char* text;
    };
    // Values are written unfiltered, even those that would never be shown as a result.
    const Case cases[] = {
        {{}, "[]"},
        {{6}, "[6]"},
        {{6, -1, 3}, "[6|-1|3]"},
        {{INT_MIN, INT_MAX}, "[-2147483648|2147483647]"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        progress_of(c.results).write_to(out);
        EXPECT_EQ(out.str(), c.text);
    }
}

TEST(Progress, ReadFrom)
{
    struct Case {
        const char* text;
        Results results;
        bool stream_fails;
        const char* rest;
    };
    // The closing bracket decides success: "[5|6" keeps both values but leaves the stream failed,
    // because the text ends where a bracket or separator is due. 99999999999 does not fit 32 bits,
    // so nothing is kept from that list.
    const Case cases[] = {
        {"[]\n", {}, false, "\n"},
        {"[6|-1]\n", {6, -1}, false, "\n"},
        {"[6|-1]", {6, -1}, false, ""},
        {"[2147483647|-2147483648]", {INT_MAX, INT_MIN}, false, ""},
        // Values are taken as they come; any character but "]" separates them.
        {"[9,-4]x", {9, -4}, false, "x"},
        // Reading stops at a malformed value, or at the end of the file.
        {"[5|x|6]", {5}, true, ""},
        {"[5|6", {5, 6}, true, ""},
        {"[5|", {5}, true, ""},
        {"[99999999999|1]", {}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        // Old entries are put in first to show that reading replaces the list, even when no value
        // could be read.
        Progress progress = progress_of({1, 2, 3});
        progress.read_from(in);
        EXPECT_EQ(progress.results(), c.results);
        EXPECT_EQ(in.fail(), c.stream_fails);
        // A failed stream yields no more characters, so the remainder can be compared only after a
        // success.
        if (!in.fail()) {
            std::string rest;
            // Reading up to a null character keeps line breaks in the remainder.
            std::getline(in, rest, '\0');
            EXPECT_EQ(rest, c.rest);
        }
    }
}

} // namespace
