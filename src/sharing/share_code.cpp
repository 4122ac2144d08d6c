/*
 * Turns a level and its solution into one line of text and back. Encoding checks the limits,
 * writes counts, polygons and cuts into one BitWriter, and seals the result behind the prefix.
 * Decoding strips blanks, checks the prefix and version, turns characters into bits, and reads
 * them into a CodedLevel that is not yet a level. That passes as text through the game's level
 * reader, and the cuts are then replayed on a copy. The read functions must mirror the write
 * functions field by field, since nothing in the bits marks where a field begins.
 */
#include "sharing/share_code.h"

#include "geometry/diagnostics.h"
#include "geometry/polygone.h"
#include "geometry/segment.h"
#include "levels/board.h"
#include "levels/level_check.h"
#include "levels/level_pack.h"
#include "levels/level_text.h"
#include "levels/level_writer.h"
#include "levels/read_trace.h"
#include "levels/window_layout.h"
#include "sharing/code_bits.h"

#include "text/translation.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <locale>
#include <sstream>
#include <utility>

namespace {

/// The version this game writes and reads, as the prefix spells it.
constexpr char VERSION[] = "1";
/// The first whole coordinate of a polygon on each axis: 0..600 and 0..400.
constexpr unsigned FIRST_X_BITS = 10;
constexpr unsigned FIRST_Y_BITS = 9;
/// The width of a polygon's changes on one axis: up to 15 bits, where 11
/// hold any change across the board.
constexpr unsigned WIDTH_BITS = 4;
constexpr unsigned RAW_BITS = 32;
/// A cut's end as a window pixel: 0..799 and 0..599.
constexpr unsigned CUT_END_BITS = 10;

// The values 0 and 1 also index the widths and last arrays, x before y.
enum class Axis { X, Y };

int board_bound(Axis axis)
{
    return axis == Axis::X ? BOARD_WIDTH : BOARD_HEIGHT;
}

unsigned first_bits(Axis axis)
{
    return axis == Axis::X ? FIRST_X_BITS : FIRST_Y_BITS;
}

const char* axis_name(Axis axis)
{
    return axis == Axis::X ? "x" : "y";
}

// Copies the bytes, so that a raw coordinate comes back with exactly the same bits; bits_float is
// the inverse.
std::uint32_t float_bits(float value)
{
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value, "a float of 32 bits");
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bits_float(std::uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/// Whether the coordinate is written as a whole number: one of the board's,
/// and not negative zero, whose sign a whole number would lose.
bool whole_on_board(float value, Axis axis)
{
    return value >= 0 && value <= static_cast<float>(board_bound(axis)) && std::floor(value) == value &&
           !std::signbit(value);
}

// Folds the sign into the lowest bit so that small changes either way stay short: 3 becomes 6, -3
// becomes 5. Negating the smallest 64-bit number would overflow, but changes between board
// coordinates are far from it.
std::uint64_t zigzag(std::int64_t change)
{
    return change >= 0 ? std::uint64_t(change) * 2 : std::uint64_t(-change) * 2 - 1;
}

// Odd values are the negative ones: 5 halves to 2 and gives -2 - 1 = -3, and 6 gives 3.
std::int64_t unzigzag(std::uint64_t value)
{
    return (value & 1u) ? -std::int64_t(value / 2) - 1 : std::int64_t(value / 2);
}

/// The bits that hold the value.
unsigned width_of(std::uint64_t value)
{
    // Zero needs no bits, so a polygon whose whole coordinates on an axis are all equal spends
    // nothing on its changes there. A change of 600 zigzags to 1200 and needs 11 bits.
    unsigned width = 0;
    while (width < 64 && (value >> width) != 0)
        ++width;
    return width;
}

float coordinate(const Point& point, Axis axis)
{
    return axis == Axis::X ? point.x() : point.y();
}

/// The width of the changes between the polygon's whole coordinates on
/// one axis.
unsigned change_width(const std::vector<Point>& vertices, Axis axis)
{
    // For x at 100, 160 and 130 the changes 60 and -30 zigzag to 120 and 59, which need 7 and 6
    // bits, so the width is 7.
    unsigned width = 0;
    std::optional<std::int64_t> last;
    for (const Point& vertex : vertices) {
        const float value = coordinate(vertex, axis);
        // A raw coordinate is passed over without forgetting the last whole one. write_polygon
        // takes its changes the same way; if the two differed, a change might not fit the width.
        if (!whole_on_board(value, axis))
            continue;
        const std::int64_t whole = static_cast<std::int64_t>(value);
        if (last)
            width = std::max(width, width_of(zigzag(whole - *last)));
        last = whole;
    }
    return width;
}

// Writes the vertex count, the mixed bit and both widths, then the coordinates. The square
// (100,100), (200,100), (200,200), (100,200) has changes of at most 100 either way, zigzagged to
// 200 or less, so both widths are 8: 5 + 1 + 8 bits of header, 19 for the first vertex and 3 times
// 16 for the others, 81 in all.
void write_polygon(BitWriter& out, const std::vector<Point>& vertices)
{
    // One coordinate that is not whole on the board, a NaN included, makes every coordinate of the
    // polygon pay for a mark bit; without one, no marks are written.
    const bool mixed = std::any_of(vertices.begin(), vertices.end(), [](const Point& v) {
        return !whole_on_board(v.x(), Axis::X) || !whole_on_board(v.y(), Axis::Y);
    });
    const unsigned widths[] = {change_width(vertices, Axis::X), change_width(vertices, Axis::Y)};
    out.write_count(vertices.size());
    out.write(mixed, 1);
    out.write(widths[0], WIDTH_BITS);
    out.write(widths[1], WIDTH_BITS);
    std::optional<std::int64_t> last[2];
    for (const Point& vertex : vertices) {
        for (const Axis axis : {Axis::X, Axis::Y}) {
            const int a = static_cast<int>(axis);
            const float value = coordinate(vertex, axis);
            const bool whole = whole_on_board(value, axis);
            if (mixed)
                out.write(!whole, 1);
            if (!whole) {
                out.write(float_bits(value), RAW_BITS);
                continue;
            }
            const std::int64_t number = static_cast<std::int64_t>(value);
            // The first whole coordinate on an axis need not be in the first vertex: raw ones
            // before it leave last empty, so the full width is used when it comes.
            if (last[a])
                out.write(zigzag(number - *last[a]), widths[a]);
            else
                out.write(std::uint64_t(number), first_bits(axis));
            last[a] = number;
        }
    }
}

/// What the bits after the checksum say, before any of it is judged.
struct CodedLevel {
    std::uint32_t lines = 0;
    std::uint32_t wanted = 0;
    std::vector<std::vector<Point>> polygons;
    std::vector<BoardCut> cuts;
};

/// How reading the bits went: to the level's end, past the bits' end, or
/// to a value no shared level has, with why.
struct Reading {
    enum class Stop { READ, ENDED, OUT_OF_RANGE };
    Stop stop = Stop::READ;
    std::string problem;
};

// For bits that run out; it carries no text because decode_share_code words that refusal itself.
Reading ended()
{
    return {Reading::Stop::ENDED, ""};
}

Reading out_of_range(std::string problem)
{
    return {Reading::Stop::OUT_OF_RANGE, std::move(problem)};
}

std::string beyond_32_bits(const std::string& count)
{
    return format_text(tr("the code's %1 is beyond what the game reads (4294967295 at most)"), count);
}

// Counts from 1 for the player, while the indices passed in count from 0.
std::string vertex_name(std::size_t polygon, std::size_t vertex)
{
    return format_text(tr("polygon %1, vertex %2"), polygon + 1, vertex + 1);
}

/// Reads a count, or says why there is none.
std::optional<Reading> read_count(BitReader& in, std::uint32_t& value, const std::string& name)
{
    // An empty result means go on, and a Reading means stop and hand it up; read_polygon and
    // read_cut answer in the same way.
    switch (in.read_count(value)) {
    case BitReader::Count::READ:
        return std::nullopt;
    case BitReader::Count::ENDED:
        return ended();
    case BitReader::Count::BEYOND_32_BITS:
        break;
    }
    return out_of_range(beyond_32_bits(name));
}

// Fills vertices with one polygon. The caller keeps vertices_left across the polygons, so the
// limit holds for their sum and not for each alone. On a stop, vertices may be partly filled.
std::optional<Reading> read_polygon(BitReader& in, std::size_t index, std::size_t& vertices_left,
                                    std::vector<Point>& vertices)
{
    std::uint32_t count = 0;
    if (auto stop = read_count(in, count, format_text(tr("vertex count of polygon %1"), index + 1)))
        return stop;
    // Checked before anything is made of it: a count costs a few bits, its
    // vertices as few as none.
    if (count > vertices_left)
        return out_of_range(format_text(tr("the code has more than %1 vertices; a shared level has at most that many"),
                                        MOST_SHARED_VERTICES));
    // Cannot wrap below zero, as a larger count has just been refused.
    vertices_left -= count;
    std::uint64_t mixed = 0;
    std::uint64_t widths[2] = {0, 0};
    if (!in.read(1, mixed) || !in.read(WIDTH_BITS, widths[0]) || !in.read(WIDTH_BITS, widths[1]))
        return ended();
    vertices.reserve(count);
    std::optional<std::int64_t> last[2];
    for (std::size_t i = 0; i < count; ++i) {
        float values[2] = {0.0f, 0.0f};
        for (const Axis axis : {Axis::X, Axis::Y}) {
            const int a = static_cast<int>(axis);
            std::uint64_t raw = 0;
            // Without the mixed bit no mark is read and raw stays 0, so the coordinate is taken as
            // whole.
            if (mixed && !in.read(1, raw))
                return ended();
            if (raw) {
                std::uint64_t bits = 0;
                if (!in.read(RAW_BITS, bits))
                    return ended();
                values[a] = bits_float(static_cast<std::uint32_t>(bits));
                // What the level format cannot write; infinities are off
                // the board, which the reader would say of a finite value.
                if (!std::isfinite(values[a]))
                    return out_of_range(
                        format_text(tr("%1: %2 is not a finite number"), vertex_name(index, i), axis_name(axis)));
                // Leaves last alone, as the writer does, so the next whole coordinate is a change
                // from the last whole one and not from this raw one.
                continue;
            }
            std::uint64_t field = 0;
            if (!in.read(last[a] ? static_cast<unsigned>(widths[a]) : first_bits(axis), field))
                return ended();
            // With a last x of 160, a field of 59 is -30 and gives 130. The first whole coordinate
            // is not zigzagged and stands as read.
            const std::int64_t number = last[a] ? *last[a] + unzigzag(field) : std::int64_t(field);
            // The fields can hold more than the board does: 10 bits reach 1023 and 9 bits reach
            // 511, and a change can lead below 0.
            if (number < 0 || number > board_bound(axis))
                return out_of_range(format_text(tr("%1: %2 %3 is off the board"), vertex_name(index, i),
                                                axis_name(axis), std::to_string(number)));
            last[a] = number;
            values[a] = static_cast<float>(number);
        }
        vertices.emplace_back(values[0], values[1]);
    }
    return std::nullopt;
}

std::optional<Reading> read_cut(BitReader& in, std::size_t index, BoardCut& cut)
{
    std::uint64_t ends[4] = {0, 0, 0, 0};
    // All four ends are read before one is judged, so a cut that breaks off is reported as cut
    // short even if an earlier end is out of range.
    for (std::uint64_t& end : ends) {
        if (!in.read(CUT_END_BITS, end))
            return ended();
    }
    // Even places are x and odd ones y. Ten bits reach 1023, beyond both sides of the window, so
    // the range needs a check.
    for (int i = 0; i < 4; ++i) {
        const bool x = i % 2 == 0;
        if (ends[i] >= std::uint64_t(x ? WINDOW_WIDTH : WINDOW_HEIGHT))
            return out_of_range(format_text(tr("cut %1 has an end outside the window (%2 %3)"), index + 1,
                                            x ? "x" : "y", std::to_string(ends[i])));
    }
    // Back from window pixels to board units: pixel (250, 300) is board point (150, 200), and
    // pixel 0 is -100, so an end may lie off the board.
    cut = {int(ends[0]) - BOARD_OFFSET, int(ends[1]) - BOARD_OFFSET, int(ends[2]) - BOARD_OFFSET,
           int(ends[3]) - BOARD_OFFSET};
    return std::nullopt;
}

/// Reads the level and its cuts, every count bounded before it is used.
Reading read_level(BitReader& in, CodedLevel& level)
{
    std::uint32_t polygons = 0;
    if (auto stop = read_count(in, polygons, tr("polygon count")))
        return *stop;
    // Must come before the resize below, or a count of a few dozen bits could ask for memory for
    // billions of polygons.
    if (polygons > MOST_SHARED_POLYGONS)
        return out_of_range(format_text(tr("the code counts %1 polygons; a shared level has at most %2"), polygons,
                                        MOST_SHARED_POLYGONS));
    if (auto stop = read_count(in, level.lines, tr("line count")))
        return *stop;
    if (level.lines < 1 || level.lines > std::uint32_t(MOST_SHARED_LINES))
        return out_of_range(
            format_text(tr("the code counts %1 lines; a shared level has 1 to %2"), level.lines, MOST_SHARED_LINES));
    // Has no limit here beyond 32 bits, because nothing is sized by it; the replay compares it
    // with the parts the cuts leave.
    if (auto stop = read_count(in, level.wanted, tr("wanted part count")))
        return *stop;
    std::size_t vertices_left = MOST_SHARED_VERTICES;
    level.polygons.resize(polygons);
    for (std::size_t i = 0; i < polygons; ++i) {
        if (auto stop = read_polygon(in, i, vertices_left, level.polygons[i]))
            return *stop;
    }
    // The cuts have no count of their own: there is one for each line, and the lines are already
    // known to be within the limit.
    level.cuts.resize(level.lines);
    for (std::size_t i = 0; i < level.lines; ++i) {
        if (auto stop = read_cut(in, i, level.cuts[i]))
            return *stop;
    }
    return {};
}

DecodedCode refused(std::string error)
{
    return {std::nullopt, std::move(error)};
}

// Names the characters itself, so that the answer does not hang on the locale.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string character_name(char c)
{
    // Where char is signed, a byte from 0x80 up would be negative and pass for a control
    // character; the unsigned copy keeps the two apart.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F)
        return std::string("'") + c + "'";
    return byte >= 0x80 ? tr("a character beyond plain ASCII") : tr("a control character");
}

/// Why the cuts do not win the level perfectly, drawn as the game draws
/// them (replay of level_solver.h, with a reason at each step); empty when
/// they do.
std::string solution_problem(Level level, const std::vector<BoardCut>& cuts)
{
    // The game's cutting reports odd lines; a code is only looked at.
    const QuietThread quiet;
    const auto wrong = [](const std::string& why) {
        return format_text(tr("the code's solution does not win the level perfectly: %1"), why);
    };
    try {
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            const BoardCut& c = cuts[i];
            // Tested before the segment is made, so that the player is told which cut is a mere
            // point.
            if (c.x0 == c.x1 && c.y0 == c.y1)
                return wrong(format_text(tr("cut %1 has both ends at one point"), i + 1));
            // Each cut works on the parts the earlier ones left, so the order of the solution
            // matters and the first cut that fails ends the replay.
            switch (level.cut(c.segment())) {
            case Level::CutOutcome::DIVIDED:
                break;
            case Level::CutOutcome::END_INSIDE:
                return wrong(format_text(tr("cut %1 starts or ends inside a polygon"), i + 1));
            case Level::CutOutcome::DIVIDED_NOTHING:
                return wrong(format_text(tr("cut %1 divides nothing"), i + 1));
            }
        }
        const std::int32_t score = level.compute_score();
        // The part count is judged before the score, so that a wrong number of parts is named as
        // such rather than as a low score.
        if (level.parts().size() != level.wanted_parts())
            return wrong(format_text(trn("it leaves %1 parts where the level wants %2",
                                         "it leaves %1 parts where the level wants %2", level.parts().size()),
                                     level.parts().size(), level.wanted_parts()));
        if (score < MAX_SCORE)
            return wrong(format_text(tr("it scores %1 of %2"), score, MAX_SCORE));
    } catch (const Polygone::Bad_Polygone&) {
        return wrong(tr("the game cannot cut one of its polygons"));
    } catch (const Segment::Segment_Null&) {
        return wrong(tr("one of its polygons has two vertices at one point"));
    }
    return "";
}

} // namespace

std::string encode_share_code(const Level& level, const std::vector<BoardCut>& solution)
{
    // Also makes the conversions of lines_left() to unsigned types below sound, since it is at
    // least 1 from here on.
    if (level.lines_left() < 1 || level.lines_left() > MOST_SHARED_LINES)
        throw Unshareable_Level(
            format_text(tr("a shared level has 1 to %1 lines, not %2"), MOST_SHARED_LINES, level.lines_left()));
    if (solution.size() != std::size_t(level.lines_left()))
        throw Unshareable_Level(format_text(
            trn("the solution has %1 cuts for %2 lines", "the solution has %1 cuts for %2 lines", solution.size()),
            solution.size(), level.lines_left()));
    if (level.parts().size() > MOST_SHARED_POLYGONS)
        throw Unshareable_Level(format_text(tr("a shared level has at most %1 polygons, not %2"), MOST_SHARED_POLYGONS,
                                            level.parts().size()));
    // Summed over all the parts, to match the budget that read_level spends across polygons.
    std::size_t vertices = 0;
    for (const Polygone& part : level.parts())
        vertices += part.vertices().size();
    if (vertices > MOST_SHARED_VERTICES)
        throw Unshareable_Level(
            format_text(tr("a shared level has at most %1 vertices, not %2"), MOST_SHARED_VERTICES, vertices));
    // The writer keeps only the low 10 bits of an end, so one outside the window could silently
    // become another pixel: -1 would be written as 1023.
    for (const BoardCut& cut : solution) {
        if (!WINDOW_CUT_AREA.contains(cut.x0, cut.y0) || !WINDOW_CUT_AREA.contains(cut.x1, cut.y1))
            throw Unshareable_Level(tr("a cut of the solution has an end outside the window"));
    }

    // The order of read_level: polygon count, lines, wanted parts, polygons, cuts. The square
    // traced at write_polygon with one line and two wanted parts takes 9 + 81 + 40 = 130 bits, so
    // 22 characters with two zero bits at the end, and 28 with the checksum and the prefix.
    BitWriter out;
    out.write_count(level.parts().size());
    out.write_count(static_cast<std::uint32_t>(level.lines_left()));
    out.write_count(level.wanted_parts());
    for (const Polygone& part : level.parts())
        write_polygon(out, part.vertices());
    for (const BoardCut& cut : solution) {
        for (const int pixel : {cut.x0, cut.y0, cut.x1, cut.y1})
            out.write(std::uint64_t(pixel + BOARD_OFFSET), CUT_END_BITS);
    }
    // The prefix stands outside the checksum, so decode_share_code has to check it by itself.
    return SHARE_CODE_PREFIX + sealed_characters(out.values());
}

DecodedCode decode_share_code(std::string_view code)
{
    // Blanks anywhere are dropped, so that a code wrapped over lines reads
    // whole; each character left keeps its place in the text, for messages.
    std::string characters;
    // places[i] is the index in code of characters[i], so the two must grow together.
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (!is_blank(code[i])) {
            characters += code[i];
            places.push_back(i);
        }
    }
    if (characters.empty())
        return refused(tr("there is no share code: the text is empty"));

    // "Q", the version's digits, "-".
    const std::size_t digits = characters.find_first_not_of("0123456789", 1);
    // The test for npos comes before characters[digits] is read. For "Q1-" digits is 2; a value of
    // 1 means that no digit follows the Q.
    if (characters[0] != 'Q' || digits == 1 || digits == std::string::npos || characters[digits] != '-')
        return refused(format_text(tr("this is not a share code: a share code starts with %1"), SHARE_CODE_PREFIX));
    const std::string version = characters.substr(1, digits - 1);
    // Judged before the characters after it, whose meaning belongs to the version. The digits are
    // compared as text, so "01" is not version 1.
    if (version != VERSION) {
        // A version of more than six digits is left out of the message, which keeps the line short
        // whatever was pasted.
        const bool short_enough = version.size() <= 6;
        return refused(short_enough ? format_text(tr("this share code is of version %1, which this game cannot read "
                                                     "(it reads version %2)"),
                                                  version, VERSION)
                                    : format_text(tr("this share code is of a version, which this game cannot read "
                                                     "(it reads version %1)"),
                                                  VERSION));
    }

    std::vector<std::uint8_t> values;
    values.reserve(characters.size() - digits - 1);
    for (std::size_t i = digits + 1; i < characters.size(); ++i) {
        const std::optional<std::uint8_t> value = code_value(characters[i]);
        // The place is counted from 1 in the text as given, blanks included, so the player can
        // find the character.
        if (!value)
            return refused(format_text(tr("the code has %1, which no share code has (character %2)"),
                                       character_name(characters[i]), places[i] + 1));
        values.push_back(*value);
    }
    // Without this, the loop below would read past the values and the body would start beyond
    // their end.
    if (values.size() < CHECKSUM_CHARACTERS)
        return refused(tr("the code is cut short: characters are missing from its end"));
    // The first character holds the highest six bits: values 1, 2 and 3 give 4096 + 128 + 3 =
    // 4227.
    std::uint32_t stored = 0;
    for (std::size_t i = 0; i < CHECKSUM_CHARACTERS; ++i)
        stored = (stored << BITS_PER_CHARACTER) | values[i];
    // BitReader keeps a reference to this vector, so it must outlive the reader below.
    const std::vector<std::uint8_t> body(values.begin() + CHECKSUM_CHARACTERS, values.end());
    const bool checked = code_checksum(body) == stored;

    // The bits are read even when the checksum fails: a code that runs out
    // before its level ends was cut short, one that runs on past it had
    // characters added, and anything else wrong is a character mistyped.
    CodedLevel coded;
    BitReader in(body);
    const Reading reading = read_level(in, coded);
    const std::string mistyped = tr("the code is mistyped: its checksum does not match");
    if (reading.stop == Reading::Stop::ENDED)
        return refused(tr("the code is cut short: characters are missing from its end"));
    // A whole character or more is left. Up to five bits may remain after a complete level, as the
    // fill of its last character.
    if (reading.stop == Reading::Stop::READ && in.bits_left() >= BITS_PER_CHARACTER)
        return refused(tr("the code runs on: it has characters after its level ends"));
    if (!checked)
        return refused(mistyped);
    // Comes after the checksum, because a mistyped character can produce any odd value, and a
    // reason drawn from it would mislead the player.
    if (reading.stop == Reading::Stop::OUT_OF_RANGE)
        return refused(reading.problem);
    // Here the level was read to its end and at most five bits remain, which the encoder leaves as
    // zeros.
    if (!in.rest_is_zero())
        return refused(tr("the code runs on: its last character has bits after its level ends"));

    // The level the game's reader makes of the text, with the reader's
    // reasons: the decoder has no rules of its own for what a level is.
    ReadTrace trace;
    // Only gives the variable a value outside the try block, so that the level can be used after
    // it.
    Level level = Level::fresh();
    try {
        // The narrowing of lines loses nothing: read_level has held it to 1 to MOST_SHARED_LINES.
        level = read_level_text(level_file_text(static_cast<std::int32_t>(coded.lines), coded.wanted, coded.polygons),
                                &trace);
    } catch (const Polygone::Bad_Polygone&) {
        return refused(format_text(tr("the game would refuse the code's level: %1"), refusal_reason(trace)));
    }
    // Replays on a copy, so the level moved into the result below has no cuts drawn and all its
    // lines left.
    const std::string problem = solution_problem(level, coded.cuts);
    if (!problem.empty())
        return refused(problem);
    return {SharedLevel{std::move(level), std::move(coded.cuts)}, ""};
}
