// The bytes as a level file, read as the loader reads one, again with the
// trace the tools read with, once more from a stream that cannot seek,
// which must keep what a file keeps, and by the text reader, which must
// agree with the stream bit for bit, its numbers read for read with
// formatted extraction; a level it keeps then goes through
// what the game does with it: the menu's thumbnail, the centre the result
// screen drifts from, a few cut lines and the judging. Only the refusal of
// the file may leave the reading, and only a null edge (which level files
// may hold) what follows.

#include "levels/level.h"

#include "fuzz_support.h"
#include "levels/level_pack.h"
#include "levels/level_text.h"
#include "levels/number_reader.h"
#include "support/unseekable_buffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <locale>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

void finding(const char* what)
{
    std::fprintf(stderr, "fuzz_level_reader: %s\n", what);
    std::abort();
}

/// Measuring fills one share per part, and both marks point at parts.
void check_measures(const Level& level)
{
    if (level.part_percents().size() != level.parts().size())
        finding("one share per part expected");
    if (!level.parts().empty() &&
        (level.smallest_part() >= level.parts().size() || level.largest_part() >= level.parts().size()))
        finding("a mark points past the parts");
}

void judge(Level level)
{
    try {
        level.measure_parts();
        check_measures(level);
        if (level.compute_score() > MAX_SCORE)
            finding("a score above the perfect one");
        check_measures(level);
    } catch (const Segment::Segment_Null&) {
    }
}

/// Reads the text as the loader does; false when the file is refused. A
/// read that failed on the way (a malformed number, an early end) is told.
bool read(const std::string& text, Level& level, ReadTrace* trace, bool* failed = nullptr)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    try {
        level.read_from(in, trace);
    } catch (const Polygone::Bad_Polygone&) {
        return false;
    }
    if (failed)
        *failed = in.fail();
    return true;
}

bool read_unseekable(const std::string& text, Level& level)
{
    UnseekableBuffer buffer(text);
    std::istream in(&buffer);
    in.imbue(std::locale::classic());
    try {
        level.read_from(in);
    } catch (const Polygone::Bad_Polygone&) {
        return false;
    }
    return true;
}

bool same_levels(const Level& a, const Level& b)
{
    return a.lines_left() == b.lines_left() && a.wanted_parts() == b.wanted_parts() &&
           same_polygons(a.parts(), b.parts());
}

bool same_traces(const ReadTrace& a, const ReadTrace& b)
{
    return a.refusal == b.refusal && a.polygon == b.polygon && a.vertex == b.vertex && a.count == b.count &&
           same_bits(a.point.x(), b.point.x()) && same_bits(a.point.y(), b.point.y());
}

bool read_text(const std::string& text, Level& level, ReadTrace* trace)
{
    try {
        level = read_level_text(text, trace);
    } catch (const Polygone::Bad_Polygone&) {
        return false;
    }
    return true;
}

/// The text read number by number, as the pattern says ('u' a count, 'f' a
/// float, over and over), by the number reader and by extraction, until
/// both have failed: the same targets, the same place, the same state.
void compare_numbers(const std::string& text, const char* pattern)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    NumberReader reader(text);
    const std::size_t length = std::strlen(pattern);
    for (std::size_t i = 0;; ++i) {
        bool same = true;
        if (pattern[i % length] == 'u') {
            unsigned streamed = 12345;
            std::uint32_t read = 12345;
            in >> streamed;
            reader.read(read);
            same = streamed == read;
        } else {
            float streamed = -12.5f;
            float read = -12.5f;
            in >> streamed;
            reader.read(read);
            same = same_bits(streamed, read);
        }
        const std::streamoff at = in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
        if (!same)
            finding("the number reader stores another value than extraction");
        if (at != reader.position() - text.data() || in.fail() != reader.fail() || in.eof() != reader.eof())
            finding("the number reader stops elsewhere than extraction, or in another state");
        if (in.fail())
            return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Level level = Level::fresh();
    bool failed = false;
    const bool kept = read(text, level, nullptr, &failed);

    // A stream that cannot tell its size gives a level it keeps as a file
    // does, and keeps every file read without a failed number; it refuses
    // only where the count outruns what it delivers.
    Level piped = Level::fresh();
    const bool piped_kept = read_unseekable(text, piped);
    if (piped_kept && (!kept || !same_levels(level, piped)))
        finding("a stream that cannot seek keeps a level a file does not, or another one");
    if (kept && !failed && !piped_kept)
        finding("a stream that cannot seek refuses a good level");

    // The loader reads a file held whole with the text reader: the same
    // verdict, trace and level as the stream over the same text.
    compare_numbers(text, "f");
    compare_numbers(text, "u");
    compare_numbers(text, "uuuuff");
    Level streamed = Level::fresh();
    ReadTrace streamed_trace;
    const bool streamed_kept = read(text, streamed, &streamed_trace);
    Level from_text = Level::fresh();
    ReadTrace text_trace;
    if (read_text(text, from_text, &text_trace) != streamed_kept)
        finding("the text reader gives another verdict than the stream");
    if (!same_traces(text_trace, streamed_trace))
        finding("the text reader gives another trace than the stream");
    if (streamed_kept && !same_levels(from_text, streamed))
        finding("the text reader gives another level than the stream");

    // The tools read with a trace to explain a refusal: the same verdict and
    // the same level, and a reason exactly when the file is refused.
    Level traced = Level::fresh();
    ReadTrace trace;
    if (read(text, traced, &trace) != kept)
        finding("reading with a trace gives another verdict");
    if ((trace.refusal == ReadTrace::Refusal::NONE) != kept)
        finding(kept ? "a kept file has a reason for refusal" : "a refused file has no reason");
    if (!kept)
        return 0;
    if (!same_levels(level, traced))
        finding("reading with a trace gives another level");
    for (const Polygone& part : level.parts()) {
        if (part.vertices().size() < 3)
            finding("a kept polygon with fewer than three vertices");
    }

    // The menu shrinks every level into a cell of a grid at least 3 wide;
    // the result screen drifts the pieces away from the level's centre.
    for (const double factor : {1.0 / 3, 1.0 / 7}) {
        try {
            const Level thumbnail = level.scaled_about(Point(0, 0), factor);
            if (thumbnail.parts().size() != level.parts().size())
                finding("a thumbnail with another number of parts");
        } catch (const Segment::Segment_Null&) {
        }
    }
    level.center();
    for (const Polygone& part : level.parts())
        part.mean_point();

    judge(level);

    // Lines a player could draw: across the board, along its diagonal and
    // up through its middle, from outside it.
    const Segment lines[] = {
        {Point(-50, 200), Point(650, 200)},
        {Point(-50, -50), Point(650, 450)},
        {Point(300, 450), Point(300, -50)},
    };
    std::ostringstream diagnostics;
    std::streambuf* const saved = std::cerr.rdbuf(diagnostics.rdbuf());
    Level played = level;
    for (const Segment& line : lines) {
        const Level before = played;
        try {
            played.cut(line);
        } catch (const Polygone::Bad_Polygone&) {
        } catch (const Segment::Segment_Null&) {
        }
        const std::int64_t spent = std::int64_t(before.lines_left()) - played.lines_left();
        if (spent != 0 && spent != 1)
            finding("one cut spent more than one line");
        if (played.parts().size() < before.parts().size())
            finding("a cut lost a part");
    }
    std::cerr.rdbuf(saved);
    judge(played);
    return 0;
}
