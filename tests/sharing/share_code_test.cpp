// Share codes: every shipped level through a code and back to the last bit
// of every vertex, the length a small level takes, odd floats, and every
// kind of bad code refused with its own reason. Bad codes are built with the
// code's own bit writer and checksum, so that each row breaks one thing.

#include "sharing/share_code.h"
#include "support/same_level.h"

#include "levels/level_file.h"
#include "sharing/code_bits.h"
#include "support/quiet_geometry.h"
#include "support/shipped_solutions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

/// Encodes, decodes, and expects the same level and solution back.
std::string round_trip(const Level& level, const std::vector<BoardCut>& solution)
{
    const std::string code = encode_share_code(level, solution);
    const DecodedCode decoded = decode_share_code(code);
    EXPECT_EQ(decoded.error, "") << code;
    // The checks below read through shared, so a refused code leaves here, its error recorded by
    // the expectation above. The code is still returned for the caller to measure.
    if (!decoded.shared)
        return code;
    expect_same_level(decoded.shared->level, level);
    EXPECT_EQ(decoded.shared->solution, solution);
    return code;
}

// Lines come before the wanted parts here, while Level's constructor takes the wanted parts first.
// Both are 32-bit integers that convert silently, so swapping them would still compile.
Level polygon_level(const std::vector<Point>& vertices, std::int32_t lines, std::uint32_t wanted)
{
    return Level(wanted, lines, {Polygone(vertices)});
}

/// A level of one polygon of whole vertices, with the lines and parts given.
Level whole_level(const std::vector<std::pair<int, int>>& vertices, std::int32_t lines, std::uint32_t wanted)
{
    std::vector<Point> points;
    for (const auto& [x, y] : vertices)
        points.emplace_back(float(x), float(y));
    return polygon_level(points, lines, wanted);
}

/// A cut between two window pixels, as a player clicks it.
BoardCut clicked(int x0, int y0, int x1, int y1)
{
    // Window pixels count from the window's corner, board points from the board's, BOARD_OFFSET
    // further in on both axes. With an offset of 100, clicked(300, 0, 300, 599) is the cut from
    // (200, -100) to (200, 499).
    return {x0 - BOARD_OFFSET, y0 - BOARD_OFFSET, x1 - BOARD_OFFSET, y1 - BOARD_OFFSET};
}

TEST(ShareCode, EveryShippedLevelComesBackBitForBitWithinAThousandCharacters)
{
    const QuietGeometry quiet;
    const auto solutions = read_shipped_solutions(QUANDREL_SHIPPED_SOLUTIONS);
    // An empty list would skip the loop and let the test pass with nothing tried.
    ASSERT_FALSE(solutions.empty());
    for (const auto& [path, solution] : solutions) {
        SCOPED_TRACE(path);
        const Level level = read_level_file(std::string(QUANDREL_SHIPPED_LEVELS) + "/" + path);
        ASSERT_FALSE(level.parts().empty());
        const std::string code = round_trip(level, solution);
        // The limit is on the whole text, prefix included.
        EXPECT_LE(code.size(), 1000u);
    }
}

TEST(ShareCode, AOnePolygonLevelOfTwelveWholeVerticesTakesSixtyCharactersAtMost)
{
    const QuietGeometry quiet;
    struct Case {
        const char* label;
        std::vector<std::pair<int, int>> vertices;
    };
    // Both symmetric about the board's centre, which the cut along y 200
    // halves; neither has a vertex on it.
    const Case cases[] = {
        {"a six-pointed star over the whole board",
         {{590, 252},
          {378, 253},
          {378, 393},
          {272, 272},
          {88, 341},
          {194, 219},
          {10, 148},
          {222, 147},
          {222, 7},
          {328, 128},
          {512, 59},
          {406, 181}}},
        {"a jagged shape from edge to edge",
         {{598, 215},
          {455, 330},
          {420, 398},
          {230, 310},
          {120, 385},
          {35, 240},
          {2, 185},
          {145, 70},
          {180, 2},
          {370, 90},
          {480, 15},
          {565, 160}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The decoder refuses a solution that is not a perfect win, so the cut must halve each
        // shape exactly. Vertices pair up across (300, 200), as (590, 252) and (10, 148) do, and
        // window y 300 is board y 200.
        const std::string code = round_trip(whole_level(c.vertices, 1, 2), {clicked(0, 300, 799, 300)});
        // The prefix takes three of the sixty characters. The other 57 are each one of 64, six
        // bits apiece, which leaves 342 bits for the counts, the vertices, the cut and the
        // checksum.
        EXPECT_LE(code.size(), 60u) << code;
    }
}

TEST(ShareCode, OddFloatsComeBackBitForBit)
{
    const QuietGeometry quiet;
    // Negative zero equals zero under ==, so only a comparison of the bits can tell that its sign
    // was lost.
    const float negative_zero = -0.0f;
    const float smallest_subnormal = float_of(1);
    // The exponent bits are zero and all 23 fraction bits are set. One step up is the smallest
    // normal float, which the vertices below use too.
    const float largest_subnormal = float_of(0x007FFFFF);
    // About 199.99998: a coder that took nearly whole numbers for whole ones would turn it into
    // 200.
    const float just_below_200 = std::nextafter(200.0f, 0.0f);
    // A square of 200 with odd vertices near its corners and along its
    // edges: the cut down x 100 still halves it within the perfect score.
    const std::vector<Point> vertices = {
        {negative_zero, smallest_subnormal},
        {0.1f, negative_zero},
        {123.456789f, largest_subnormal},
        {just_below_200, 1.0f / 3.0f},
        {200.0f, 199.5f},
        {std::numeric_limits<float>::min(), 200.0f},
        {negative_zero, 150.0f},
    };
    // Window x 200 is board x 100. The decoder plays the solution as well, so the vertices may be
    // odd but must leave the two shares near enough to equal.
    round_trip(polygon_level(vertices, 1, 2), {clicked(200, 0, 200, 599)});
}

TEST(ShareCode, WhiteSpaceAroundAndWithinIsIgnored)
{
    const QuietGeometry quiet;
    const Level level = whole_level({{100, 100}, {300, 100}, {300, 300}, {100, 300}}, 1, 2);
    const std::vector<BoardCut> solution = {clicked(300, 0, 300, 599)};
    const std::string code = encode_share_code(level, solution);
    // The pieces start at 0, 5 and 9 and together hold every character once. The breaks fall after
    // the prefix, with blanks, tabs and both kinds of line end among them.
    const std::string wrapped = " \n" + code.substr(0, 5) + "\r\n" + code.substr(5, 4) + " \t" + code.substr(9) + "\n";
    const DecodedCode decoded = decode_share_code(wrapped);
    ASSERT_TRUE(decoded.shared) << decoded.error;
    expect_same_level(decoded.shared->level, level);
    EXPECT_EQ(decoded.shared->solution, solution);
}

TEST(ShareCode, EveryCharacterMistypedAndEverySwapOfNeighboursIsRefused)
{
    const QuietGeometry quiet;
    const std::string code = encode_share_code(whole_level({{100, 100}, {300, 100}, {300, 300}, {100, 300}}, 1, 2),
                                               {clicked(300, 0, 300, 599)});
    // The prefix is left alone: a change there is refused for not being a share code or for its
    // version, and would say nothing about the checksum.
    const std::size_t first = std::string(SHARE_CODE_PREFIX).size();
    for (std::size_t i = first; i < code.size(); ++i) {
        for (std::uint8_t value = 0; value < 64; ++value) {
            std::string typed = code;
            typed[i] = code_character(value);
            // One of the 64 values is the character already there, which gives the good code
            // again; the other 63 are mistakes.
            if (typed == code)
                continue;
            EXPECT_FALSE(decode_share_code(typed).shared) << typed;
        }
        // The last character has no neighbour after it, and swapping two equal ones would leave
        // the code good.
        if (i + 1 < code.size() && code[i] != code[i + 1]) {
            std::string swapped = code;
            std::swap(swapped[i], swapped[i + 1]);
            EXPECT_FALSE(decode_share_code(swapped).shared) << swapped;
        }
    }
}

// What the bad codes are built of: a level written field by field, in the
// widest fields where the encoder would choose narrower ones (which the
// decoder reads all the same).

std::uint64_t zigzag(std::int64_t change)
{
    // Folds signed changes into unsigned numbers, small ones staying small: 0, -1, 1, -2 become 0,
    // 1, 2, 3. A change of 200 becomes 400 and one of -200 becomes 399.
    return change >= 0 ? std::uint64_t(change) * 2 : std::uint64_t(-change) * 2 - 1;
}

// The defaults make a good code: a square of 200 cut down its middle, since window x 300 is board
// x 200. A test changes one field to break one rule. The counts are written as they stand, not
// taken from the vectors, so they can disagree with what follows them.
struct Craft {
    std::uint64_t polygons = 1;
    std::uint64_t lines = 1;
    std::uint64_t wanted = 2;
    /// Each polygon's whole vertices.
    std::vector<std::vector<std::pair<int, int>>> parts = {{{100, 100}, {300, 100}, {300, 300}, {100, 300}}};
    /// Each cut's ends as window pixels.
    std::vector<std::array<std::uint64_t, 4>> cuts = {{300, 0, 300, 599}};
};

// Writes the vertex count, a 0 bit for the whole-number form, then the widths in bits of the x and
// y changes, 11 and 10. The first vertex is written outright and each later one as its change from
// the vertex before.
void write_whole_polygon(BitWriter& out, const std::vector<std::pair<int, int>>& vertices)
{
    out.write_count(vertices.size());
    out.write(0, 1);
    out.write(11, 4);
    out.write(10, 4);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (i == 0) {
            // Ten and nine bits hold up to 1023 and 511, more than the board's 600 and 400, so a
            // first x of 601 can be written and is left for the decoder to refuse.
            out.write(std::uint64_t(vertices[i].first), 10);
            out.write(std::uint64_t(vertices[i].second), 9);
        } else {
            // Eleven bits hold up to 2047 and ten up to 1023. The widest changes on the board, 600
            // and 400, fold to 1200 and 800, and an x going from 300 to -1 folds to 601, so the
            // values just off the board fit as well.
            out.write(zigzag(vertices[i].first - vertices[i - 1].first), 11);
            out.write(zigzag(vertices[i].second - vertices[i - 1].second), 10);
        }
    }
}

void write_counts(BitWriter& out, const Craft& craft)
{
    out.write_count(craft.polygons);
    out.write_count(craft.lines);
    out.write_count(craft.wanted);
}

// No count of cuts is written: the decoder has only the line count to go by, so a level with
// another line needs another cut here too. Ten bits an end leave room for 800 and 600, just past
// the window.
void write_cuts(BitWriter& out, const Craft& craft)
{
    for (const auto& cut : craft.cuts) {
        for (const std::uint64_t end : cut)
            out.write(end, 10);
    }
}

// The order is fixed, counts, then polygons, then cuts, because nothing in the bits marks where
// one field ends and the next begins.
BitWriter written(const Craft& craft)
{
    BitWriter out;
    write_counts(out, craft);
    for (const auto& part : craft.parts)
        write_whole_polygon(out, part);
    write_cuts(out, craft);
    return out;
}

// The checksum is made over the bits as given, faults included, so the decoder gets past it and
// has to find the fault in the fields themselves.
std::string sealed(const BitWriter& bits)
{
    return SHARE_CODE_PREFIX + sealed_characters(bits.values());
}

std::string crafted(const Craft& craft)
{
    return sealed(written(craft));
}

/// One polygon of raw floats, as a level with the square's counts and cut.
std::string raw_polygon_code(const std::vector<std::pair<float, float>>& vertices)
{
    BitWriter out;
    write_counts(out, Craft{});
    out.write_count(vertices.size());
    // A 1 here picks the raw form, where write_whole_polygon writes 0. Each coordinate below is
    // then a 1 bit and the float's own 32 bits, which is how NaN, infinity and subnormals get into
    // a code.
    out.write(1, 1);
    out.write(0, 4);
    out.write(0, 4);
    for (const auto& [x, y] : vertices) {
        for (const float value : {x, y}) {
            out.write(1, 1);
            out.write(bits_of(value), 32);
        }
    }
    write_cuts(out, Craft{});
    return sealed(out);
}

TEST(ShareCode, BadCodesAreRefusedWithWhatIsWrong)
{
    const QuietGeometry quiet;
    const std::string good = crafted(Craft{});
    // The bad codes differ from this one by a single fault, so it has to be accepted first;
    // otherwise a refusal below could have another cause.
    ASSERT_TRUE(decode_share_code(good).shared) << decode_share_code(good).error;
    const std::size_t middle = good.size() - 4;
    std::string mistyped = good;
    // The fourth character from the end becomes an A, or a B if it was an A already, so that it
    // changes whatever the code holds.
    mistyped[middle] = mistyped[middle] == 'A' ? 'B' : 'A';

    // Starts from a fresh Craft each time, so that one row's change cannot reach another.
    const auto with = [](auto change) {
        Craft craft;
        change(craft);
        return crafted(craft);
    };
    // A bit set where the last character is filled up with zeros.
    BitWriter trailing = written(Craft{});
    // If the fields filled their last character exactly, the extra bit would open a new character
    // and be refused for another reason than the one this row expects.
    ASSERT_NE(trailing.bits() % BITS_PER_CHARACTER, 0u);
    trailing.write(1, 1);
    BitWriter extra = written(Craft{});
    // Exactly one more character's worth of bits, so the code grows by one character wherever the
    // fields ended.
    extra.write(0, BITS_PER_CHARACTER);
    BitWriter beyond_32_bits;
    beyond_32_bits.write_count(1);
    beyond_32_bits.write_count(1);
    // The third count is the wanted parts. 2 to the power 32 is 4294967296, one more than 32 bits
    // hold.
    beyond_32_bits.write_count(std::uint64_t(1) << 32);
    BitWriter too_many_vertices;
    write_counts(too_many_vertices, Craft{});
    // Nothing follows the count of 2049: the decoder must refuse it before it reads a vertex, or
    // it would report a code cut short instead.
    too_many_vertices.write_count(MOST_SHARED_VERTICES + 1);
    BitWriter ended = written(Craft{});
    std::vector<std::uint8_t> shortened = ended.values();
    // The last character goes before the checksum is made, so the checksum matches and only
    // reading the fields shows that the cut is incomplete.
    shortened.pop_back();

    struct Case {
        const char* label;
        std::string code;
        std::string error;
    };
    const Case cases[] = {
        {"nothing", " \n ", "there is no share code: the text is empty"},
        {"another text", "hello", "this is not a share code: a share code starts with Q1-"},
        {"a version without its dash", "Q1AAAA", "this is not a share code: a share code starts with Q1-"},
        {"a link rather than a code", "https://example.org/#" + good,
         "this is not a share code: a share code starts with Q1-"},
        {"another version", "Q2-" + good.substr(3),
         "this share code is of version 2, which this game cannot read (it reads version 1)"},
        {"a version of many digits", "Q12345678-AAAA",
         "this share code is of a version, which this game cannot read (it reads version 1)"},
        {"a character outside the alphabet", good.substr(0, 7) + "%" + good.substr(8),
         "the code has '%', which no share code has (character 8)"},
        {"base64's padding", good + "=",
         "the code has '=', which no share code has (character " + std::to_string(good.size() + 1) + ")"},
        {"a letter beyond ASCII", good.substr(0, 5) + "\xc3\xa9" + good.substr(5),
         "the code has a character beyond plain ASCII, which no share code has (character 6)"},
        {"the prefix alone", "Q1-", "the code is cut short: characters are missing from its end"},
        {"a character lost at the end", good.substr(0, good.size() - 1),
         "the code is cut short: characters are missing from its end"},
        {"half the code", good.substr(0, good.size() / 2),
         "the code is cut short: characters are missing from its end"},
        {"a character added at the end", good + "A", "the code runs on: it has characters after its level ends"},
        {"a character mistyped", mistyped, "the code is mistyped: its checksum does not match"},
        {"fields that end early, checked", SHARE_CODE_PREFIX + sealed_characters(shortened),
         "the code is cut short: characters are missing from its end"},
        {"a whole character more, checked", sealed(extra), "the code runs on: it has characters after its level ends"},
        {"a bit set past the end, checked", sealed(trailing),
         "the code runs on: its last character has bits after its level ends"},
        {"too many polygons", with([](Craft& c) { c.polygons = MOST_SHARED_POLYGONS + 1; }),
         "the code counts 257 polygons; a shared level has at most 256"},
        {"no lines", with([](Craft& c) { c.lines = 0; }), "the code counts 0 lines; a shared level has 1 to 64"},
        {"too many lines", with([](Craft& c) { c.lines = MOST_SHARED_LINES + 1; }),
         "the code counts 65 lines; a shared level has 1 to 64"},
        {"a count beyond 32 bits", sealed(beyond_32_bits),
         "the code's wanted part count is beyond what the game reads (4294967295 at most)"},
        {"too many vertices", sealed(too_many_vertices),
         "the code has more than 2048 vertices; a shared level has at most that many"},
        {"a first whole x off the board", with([](Craft& c) { c.parts[0][0].first = 601; }),
         "polygon 1, vertex 1: x 601 is off the board"},
        {"a whole y that changes off the board", with([](Craft& c) { c.parts[0][2].second = 401; }),
         "polygon 1, vertex 3: y 401 is off the board"},
        {"a whole x that changes below 0", with([](Craft& c) { c.parts[0][3].first = -1; }),
         "polygon 1, vertex 4: x -1 is off the board"},
        {"a raw float that is not a number", raw_polygon_code({{0, 0}, {10, 0}, {float_of(0x7FC00000), 10}}),
         "polygon 1, vertex 3: x is not a finite number"},
        {"a raw float that is infinite",
         raw_polygon_code({{0, 0}, {10, std::numeric_limits<float>::infinity()}, {0, 10}}),
         "polygon 1, vertex 2: y is not a finite number"},
        {"a cut's end beyond the window", with([](Craft& c) { c.cuts[0][2] = 800; }),
         "cut 1 has an end outside the window (x 800)"},
        {"a cut's end below the window", with([](Craft& c) { c.cuts[0][3] = 600; }),
         "cut 1 has an end outside the window (y 600)"},
        {"a raw float off the board", raw_polygon_code({{0, 0}, {650.5f, 0}, {0, 10}}),
         "the game would refuse the code's level: polygon 1, vertex 2 (650.5, 0) is off the board"},
        {"a negative subnormal", raw_polygon_code({{0, 0}, {10, -float_of(1)}, {0, 10}}),
         "the game would refuse the code's level: polygon 1, vertex 2 (10, -1.4013e-45) is off the board"},
        {"a polygon of two vertices", with([](Craft& c) { c.parts[0].resize(2); }),
         "the game would refuse the code's level: polygon 1 has 2 vertices, fewer than three"},
        {"a cut off the middle", with([](Craft& c) {
             // Window x 296 is board x 196, which splits the square into widths of 96 and 104, or
             // 48% and 52%: a win, but not a perfect one.
             c.cuts[0] = {296, 0, 296, 599};
         }),
         "the code's solution does not win the level perfectly: it scores 4 of 6"},
        {"a cut beside the polygon", with([](Craft& c) {
             // Board x -50, well left of the square, which starts at 100.
             c.cuts[0] = {50, 0, 50, 599};
         }),
         "the code's solution does not win the level perfectly: cut 1 divides nothing"},
        {"a cut from inside the polygon", with([](Craft& c) {
             // Starts at board (200, 200), the centre of the square.
             c.cuts[0] = {300, 300, 300, 599};
         }),
         "the code's solution does not win the level perfectly: cut 1 starts or ends inside a polygon"},
        {"a cut of one point", with([](Craft& c) {
             c.cuts[0] = {50, 50, 50, 50};
         }),
         "the code's solution does not win the level perfectly: cut 1 has both ends at one point"},
        {"more parts wanted than the cut makes", with([](Craft& c) { c.wanted = 3; }),
         "the code's solution does not win the level perfectly: it leaves 2 parts where the level wants 3"},
        {"a second line the one cut leaves undrawn", with([](Craft& c) {
             // The line count and the cuts grow together to keep the fields in step. The first cut
             // already makes the two parts wanted, and the second runs down board x -50, where
             // there is nothing to divide.
             c.lines = 2;
             c.cuts.push_back({50, 0, 50, 599});
         }),
         "the code's solution does not win the level perfectly: cut 2 divides nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const DecodedCode decoded = decode_share_code(c.code);
        EXPECT_FALSE(decoded.shared);
        // The whole message is compared, so rewording one in the decoder means changing its row
        // here.
        EXPECT_EQ(decoded.error, c.error) << c.code;
    }
}

TEST(ShareCode, TheEncoderRefusesWhatNoCodeHolds)
{
    const Level square = whole_level({{100, 100}, {300, 100}, {300, 300}, {100, 300}}, 1, 2);
    const BoardCut down = clicked(300, 0, 300, 599);
    std::vector<Point> many;
    // Runs up to and including the limit, so it makes one vertex too many. Rows of 600 keep the
    // points distinct and on the board: number 2048 is at (248, 3).
    for (std::size_t i = 0; i <= MOST_SHARED_VERTICES; ++i)
        many.emplace_back(float(i % 600), float(i / 600));
    struct Case {
        const char* label;
        Level level;
        std::vector<BoardCut> solution;
    };
    // The rows with no lines and with too many give as many cuts as lines, so that the number of
    // lines is the only thing to refuse.
    const Case cases[] = {
        {"no cut for the line", square, {}},
        {"two cuts for one line", square, {down, down}},
        {"no lines", whole_level({{100, 100}, {300, 100}, {300, 300}}, 0, 1), {}},
        {"more lines than a code holds", whole_level({{100, 100}, {300, 100}, {300, 300}}, MOST_SHARED_LINES + 1, 2),
         std::vector<BoardCut>(MOST_SHARED_LINES + 1, down)},
        {"a cut's end beyond the window", square, {{200, -100, 200, WINDOW_CUT_AREA.bottom + 1}}},
        {"more vertices than a code holds", polygon_level(many, 1, 2), {down}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_THROW(encode_share_code(c.level, c.solution), Unshareable_Level);
    }
}

} // namespace
