/*
 * Feeds level texts to Level::read_from and checks the polygons, the lines left and the wanted
 * parts that come out, or that Polygone::Bad_Polygone is thrown. A text holds the polygon count,
 * the line count and the wanted parts, then for each polygon a vertex count and its coordinates.
 * The first tests read from string streams, which can tell their size. Later ones read from a
 * buffer that cannot and from a pipe, where a count larger than the data has to be noticed in
 * another way; ReadTrace then tells which refusal occurred.
 */
#include "levels/level.h"

#include "levels/read_trace.h"
#include "support/geometry_printing.h"
#include "support/unseekable_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Ring = std::vector<Coordinates>;

/// Reads the text into a fresh level, as the loader does.
Level read_level(const std::string& text)
{
    std::istringstream in(text);
    // A fresh level for each text, so that a value the reader leaves alone cannot come from an
    // earlier case.
    Level level(1, 0);
    level.read_from(in);
    return level;
}

const Ring EXAMPLE_SQUARE = {{250, 150}, {350, 150}, {350, 250}, {250, 250}};
const Ring EXAMPLE_TRIANGLE = {{100, 300}, {200, 300}, {150, 380}};

TEST(LevelFormat, TheExampleInEveryLayout)
{
    // Numbers may be parted by any white space, line breaks having no meaning, and whatever
    // follows the last counted polygon is ignored, even if it is no number.
    const char* layouts[] = {
        "2 3 5\n4\n250 150   350 150\n350 250   250 250\n3   100 300   200 300   150 380\n",
        "2 3 5 4 250 150 350 150 350 250 250 250 3 100 300 200 300 150 380",
        "2\n3\n5\n4\n250\n150\n350\n150\n350\n250\n250\n250\n3\n100\n300\n200\n300\n150\n380\n",
        " \t\r\n\v\f2 3 5 4 250 150 350 150 350 250 250 250 3 100 300 200 300 150 380\r\n",
        "2 3 5 4 250 150 350 150 350 250 250 250 3 100 300 200 300 150 380 7 7 7 oops",
    };
    for (const char* text : layouts) {
        SCOPED_TRACE(text);
        const Level level = read_level(text);
        EXPECT_EQ(exact(level.parts()), (std::vector<Ring>{EXAMPLE_SQUARE, EXAMPLE_TRIANGLE}));
        EXPECT_EQ(level.lines_left(), 3);
        EXPECT_EQ(level.wanted_parts(), 5u);
    }
}

TEST(LevelFormat, CountsAndNumbers)
{
    struct Case {
        const char* label;
        const char* text;
        std::vector<Ring> parts;
        int lines_left;
        unsigned wanted_parts;
    };
    // A failed number read stores 0 and leaves the stream failed, and later reads then change
    // nothing. So "x 2 3" gives no polygons, no lines and the wanted parts still at 1, although
    // good numbers follow. In "12,5" the x is 12, the comma fails the y, and the remaining
    // coordinates stay 0.
    const Case cases[] = {
        {"no polygons", "0 2 1", {}, 2, 1},
        {"an empty file", "", {}, 0, 1},
        {"white space only", " \n\t ", {}, 0, 1},
        {"a malformed polygon count", "x 2 3", {}, 0, 1},
        {"a file ending after the count", "0", {}, 0, 1},
        {"a line count of 2^31 wraps to the smallest", "0 2147483648 1", {}, std::numeric_limits<int>::min(), 1},
        {"the board's corners", "1 1 1 3 0 0 600 0 600 400", {{{0, 0}, {600, 0}, {600, 400}}}, 1, 1},
        {"signs, fractions and exponents",
         "1 1 1 3 +1.5 .5 6e1 0 1E2 2.5e+1",
         {{{1.5f, 0.5f}, {60, 0}, {100, 25}}},
         1,
         1},
        // Vertices need not differ nor enclose anything.
        {"a repeated vertex", "1 1 1 3 5 5 5 5 6 6", {{{5, 5}, {5, 5}, {6, 6}}}, 1, 1},
        // The rest of a polygon after a malformed coordinate stays (0, 0).
        {"a malformed coordinate", "1 1 1 3 10 10 20 x 30 30", {{{10, 10}, {20, 0}, {0, 0}}}, 1, 1},
        {"a comma ends a number", "1 1 2 3 12,5 1 2 3 4", {{{12, 0}, {0, 0}, {0, 0}}}, 1, 2},
        // A read at the end leaves its coordinate as it was.
        {"the file ends inside a point", "1 1 1 3 10 10 20 20 30", {{{10, 10}, {20, 20}, {30, 0}}}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Level level = read_level(c.text);
        EXPECT_EQ(exact(level.parts()), c.parts);
        EXPECT_EQ(level.lines_left(), c.lines_left);
        EXPECT_EQ(level.wanted_parts(), c.wanted_parts);
    }
}

TEST(LevelFormat, MalformedCountsAfterThePolygonCount)
{
    // A malformed line count reads as 0 and the wanted parts keep 1; the
    // polygon after them is never delivered and refuses the file.
    std::istringstream malformed_lines("1 x 4 3 0 0 1 0 0 1");
    Level level(1, 0);
    // The counts are stored before the polygons are read, so they can be checked even though the
    // call throws.
    EXPECT_THROW(level.read_from(malformed_lines), Polygone::Bad_Polygone);
    EXPECT_EQ(level.lines_left(), 0);
    EXPECT_EQ(level.wanted_parts(), 1u);

    // Here the wanted parts are the very read that fails, so they become 0. In the text above the
    // stream had failed one number earlier, and they kept their 1.
    std::istringstream malformed_wanted("1 3 x 3 0 0 1 0 0 1");
    Level other(1, 0);
    EXPECT_THROW(other.read_from(malformed_wanted), Polygone::Bad_Polygone);
    EXPECT_EQ(other.lines_left(), 3);
    EXPECT_EQ(other.wanted_parts(), 0u);
}

TEST(LevelFormat, RefusedFiles)
{
    // The board runs from 0 to 600 and from 0 to 400 with its borders included, as the corner case
    // in CountsAndNumbers shows, so 600.5 and 400.01 are just outside. Six vertices need twelve
    // numbers where eight follow, and that is refused; three vertices lacking only their last
    // number are accepted there.
    const char* cases[][2] = {
        {"x beyond the board", "1 1 1 3 600.5 0 0 0 0 10"},
        {"y above the board", "1 1 1 3 0 -1 10 0 0 10"},
        {"y below the board", "1 1 1 3 0 0 10 0 0 400.01"},
        {"x left of the board", "1 1 1 3 0 0 -0.5 0 0 10"},
        {"a huge coordinate", "1 1 1 3 0 0 1e50 0 0 10"},
        {"two vertices", "1 1 1 2 0 0 10 10"},
        {"no vertices", "1 1 1 0"},
        {"a malformed vertex count", "1 1 1 x 0 0 10 0 0 10"},
        {"fewer polygons than counted", "2 1 1 3 0 0 10 0 0 10"},
        {"the second polygon off the board", "2 1 1 3 0 0 10 0 0 10 3 0 0 10 0 0 1000"},
        {"the file ends after a vertex count", "1 1 1 3"},
        {"more vertices than the file can hold", "1 1 1 6 0 0 10 0 0 10 5 5"},
        {"a huge vertex count", "1 1 1 4000000000 0 0 10 0 0 10"},
        {"a negative vertex count wraps around", "1 1 1 -1 0 0 10 0 0 10"},
        {"a vertex count beyond 32 bits", "1 1 1 99999999999 0 0 10 0 0 10"},
        {"a huge polygon count", "4000000000 1 1 3 0 0 10 0 0 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        std::istringstream in(c[1]);
        Level level(1, 0);
        // Every refusal is the same exception whatever its cause. The causes are told apart in the
        // next test, through ReadTrace.
        EXPECT_THROW(level.read_from(in), Polygone::Bad_Polygone);
    }
}

/// A square of side 10 at (x, 0), as a polygon of the format.
std::string square_at(int x)
{
    // The leading space parts the square from the number before it, so squares can be appended
    // straight after the counts or one another. The 4 is the vertex count.
    return " 4 " + std::to_string(x) + " 0 " + std::to_string(x + 10) + " 0 " + std::to_string(x + 10) + " 10 " +
           std::to_string(x) + " 10";
}

TEST(LevelFormat, AStreamThatCannotTellItsSizeReadsGoodLevelsAndRefusesShortOnes)
{
    // A good polygon, if a tangled one: x runs through 0 to 599 and starts again, and y alternates
    // between the borders 400 and 0, so no point is off the board.
    std::string many_vertices = "1 1 1 1000";
    for (int i = 0; i < 1000; ++i)
        many_vertices += " " + std::to_string(i % 600) + " " + std::to_string(i % 2 ? 0 : 400);
    // The squares overlap, which the format allows. The last one starts at x = 299 and ends at
    // 309, well within the board.
    std::string many_polygons = "300 1 300";
    for (int i = 0; i < 300; ++i)
        many_polygons += square_at(i);
    // The count is the vertex count the trace reports when more vertices are promised than the
    // file holds; for the other refusals it stays 0.
    struct Case {
        const char* label;
        std::string text;
        ReadTrace::Refusal refusal;
        std::uint64_t count;
    };
    // The huge polygon count is refused for a reason of its own: after the one polygon present,
    // the next vertex count is read at the end of the text and comes out as less than three.
    const Case cases[] = {
        {"the example", "2 3 5\n4\n250 150   350 150\n350 250   250 250\n3   100 300   200 300   150 380\n",
         ReadTrace::Refusal::NONE, 0},
        {"no polygons", "0 2 1", ReadTrace::Refusal::NONE, 0},
        {"more vertices than are made room for", many_vertices, ReadTrace::Refusal::NONE, 0},
        {"more polygons than are made room for", many_polygons, ReadTrace::Refusal::NONE, 0},
        {"a huge vertex count", "1 1 1 4000000000 0 0 10 0 0 10", ReadTrace::Refusal::MORE_VERTICES_THAN_THE_FILE_HOLDS,
         4000000000u},
        {"fewer vertices than counted", "1 1 1 6 0 0 10 0 0 10 5 5",
         ReadTrace::Refusal::MORE_VERTICES_THAN_THE_FILE_HOLDS, 6},
        {"a huge polygon count", "4000000000 1 1 3 0 0 10 0 0 10", ReadTrace::Refusal::FEWER_THAN_THREE_VERTICES, 0},
        {"a point off the board", "1 1 1 3 0 0 10 0 0 1e50", ReadTrace::Refusal::OFF_THE_BOARD, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UnseekableBuffer buffer(c.text);
        std::istream unseekable(&buffer);
        // Makes sure the buffer really hides its size, or the test would repeat the earlier ones.
        // A tellg that cannot answer returns -1 without failing the stream, so reading can still
        // start from the first character.
        ASSERT_EQ(unseekable.tellg(), std::istream::pos_type(-1));
        Level level(1, 0);
        ReadTrace trace;
        if (c.refusal != ReadTrace::Refusal::NONE) {
            EXPECT_THROW(level.read_from(unseekable, &trace), Polygone::Bad_Polygone);
            EXPECT_EQ(trace.refusal, c.refusal);
            EXPECT_EQ(trace.count, c.count);
            // A refused level has nothing to compare, and reading the same text again through
            // read_level would throw.
            continue;
        }
        ASSERT_NO_THROW(level.read_from(unseekable, &trace));
        // The same level as from a stream that can tell its size.
        const Level seekable = read_level(c.text);
        EXPECT_EQ(level.parts().size(), seekable.parts().size());
        // The loop is bounded by both sizes, because a mismatch in the check above is reported
        // without ending the test.
        for (std::size_t i = 0; i < level.parts().size() && i < seekable.parts().size(); ++i)
            EXPECT_EQ(exact(level.parts()[i].vertices()), exact(seekable.parts()[i].vertices())) << "polygon " << i;
        EXPECT_EQ(level.lines_left(), seekable.lines_left());
        EXPECT_EQ(level.wanted_parts(), seekable.wanted_parts());
    }
}

TEST(LevelFormat, APipeWithAWriterReadsAGoodLevel)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string text = "1 1 2" + square_at(100) + "\n";
    // The text is written whole before anyone reads, which works in one thread because so few
    // bytes fit in the pipe's own buffer.
    ASSERT_EQ(write(ends[1], text.data(), text.size()), ssize_t(text.size()));
    // With the writing end closed, the reader meets the end of the data after the text instead of
    // waiting for more.
    close(ends[1]);
    // Opening the descriptor's path gives the stream its own reading end of the same pipe. It must
    // be opened before ends[0] is closed: once no reading end is left, the pipe and the text in it
    // are gone.
    std::ifstream pipe_stream("/proc/self/fd/" + std::to_string(ends[0]));
    close(ends[0]);
    ASSERT_TRUE(pipe_stream.is_open());
    Level level(1, 0);
    ASSERT_NO_THROW(level.read_from(pipe_stream));
    ASSERT_EQ(level.parts().size(), 1u);
    EXPECT_EQ(exact(level.parts()[0].vertices()), (Ring{{100, 0}, {110, 0}, {110, 10}, {100, 10}}));
    EXPECT_EQ(level.wanted_parts(), 2u);
}

TEST(LevelFormat, PolygonReaderStopsAtTheFirstPointOffTheBoard)
{
    std::istringstream in("3 1 1 700 1 2 2");
    Polygone polygon;
    EXPECT_THROW(polygon.read_from(in), Polygone::Bad_Polygone);
    // The point is read whole, then tested; the rest is not examined.
    float next = 0;
    in >> next;
    // After the count 3 and the good point (1, 1), the x of 700 is already off the board. Had the
    // reader stopped there, the next number would be 1; getting 2 shows that the point's y was
    // taken too and that the stream is still readable.
    EXPECT_EQ(next, 2.0f);
}

} // namespace
