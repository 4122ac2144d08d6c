// The text reader against the stream reader it must agree with bit for
// bit: the same verdict, the same trace, and for a kept file the same
// level, on the format's own cases, on generated and damaged level files,
// on the fuzz corpus of the level reader and on the shipped levels; and
// read_level_file, which takes the text reader, against the stream.

#include "levels/level_text.h"

#include "levels/level_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// A reading: refused or not, its trace, and the level kept.
struct Reading {
    // Set only when a Bad_Polygone is caught. Another kind of exception is let through and fails
    // the test.
    bool refused = false;
    ReadTrace trace;
    // A fresh level stands here until a reading fills or replaces it.
    Level level = Level::fresh();
};

Reading by_stream(const std::string& text)
{
    std::istringstream in(text);
    // Fixes the dot as decimal point and rules out digit grouping, whatever global locale the
    // process runs under.
    in.imbue(std::locale::classic());
    Reading reading;
    try {
        // The level is filled in place, so after a refusal it may hold part of the file.
        reading.level.read_from(in, &reading.trace);
    } catch (const Polygone::Bad_Polygone&) {
        reading.refused = true;
    }
    return reading;
}

Reading by_text(const std::string& text)
{
    Reading reading;
    try {
        // A throw comes before the assignment, so here a refused level stays fresh. This is one
        // reason why levels are not compared after a refusal.
        reading.level = read_level_text(text, &reading.trace);
    } catch (const Polygone::Bad_Polygone&) {
        reading.refused = true;
    }
    return reading;
}

// Comparing bits tells -0 from 0, which == treats as equal, and lets a NaN match an identical NaN,
// which == never does. Copying with memcpy avoids reading a float through a pointer of another
// type.
std::uint32_t bits_of(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

/// Where the two readings differ, or an empty string. A refused level is of
/// no further use, so only a kept one is compared.
std::string difference(const Reading& got, const Reading& wanted)
{
    // The verdict is compared first, then the trace, then the level, so the message names the
    // earliest stage at which the readings part. The trace counts for refused files too, since it
    // tells where and why reading stopped.
    if (got.refused != wanted.refused)
        return wanted.refused ? "kept a level the stream refuses" : "refused a level the stream keeps";
    const ReadTrace& a = got.trace;
    const ReadTrace& b = wanted.trace;
    if (a.refusal != b.refusal || a.polygon != b.polygon || a.vertex != b.vertex || a.count != b.count ||
        bits_of(a.point.x()) != bits_of(b.point.x()) || bits_of(a.point.y()) != bits_of(b.point.y()))
        return "another trace";
    if (got.refused)
        return "";
    const Level& x = got.level;
    const Level& y = wanted.level;
    if (x.lines_left() != y.lines_left() || x.wanted_parts() != y.wanted_parts())
        return "other counts";
    // Reading a file measures nothing, so the shares must still be empty and both marks must equal
    // those of the stream's level.
    if (!x.part_percents().empty() || x.smallest_part() != y.smallest_part() || x.largest_part() != y.largest_part())
        return "measures where none were taken";
    if (x.parts().size() != y.parts().size())
        return "another number of parts";
    for (std::size_t i = 0; i < x.parts().size(); ++i) {
        const std::vector<Point>& u = x.parts()[i].vertices();
        const std::vector<Point>& v = y.parts()[i].vertices();
        // Checked before the inner loop, which uses one index for both vertex lists.
        if (u.size() != v.size())
            return "another vertex count in part " + std::to_string(i);
        for (std::size_t j = 0; j < u.size(); ++j) {
            if (bits_of(u[j].x()) != bits_of(v[j].x()) || bits_of(u[j].y()) != bits_of(v[j].y()))
                return "another vertex " + std::to_string(j) + " in part " + std::to_string(i);
        }
    }
    return "";
}

// The text is printed with the difference, so a failing generated case can be copied into the list
// of fixed ones.
void expect_agreement(const std::string& text)
{
    EXPECT_EQ(difference(by_text(text), by_stream(text)), "") << "reading \"" << text << "\"";
}

TEST(LevelText, AgreesWithTheStreamOnTheFormatsCases)
{
    // No verdict is listed, because the stream reading of the same text is the reference: a new
    // case needs only its text. Some counts go far beyond what follows, such as 4000000000
    // vertices with three present, and both readers must still stop with the same trace.
    const char* texts[] = {
        "2 3 5\n4\n250 150   350 150\n350 250   250 250\n3   100 300   200 300   150 380\n",
        "2 3 5 4 250 150 350 150 350 250 250 250 3 100 300 200 300 150 380 7 7 7 oops",
        " \t\r\n\v\f2 3 5 4 250 150 350 150 350 250 250 250 3 100 300 200 300 150 380\r\n",
        "0 2 1",
        "",
        " \n\t ",
        "x 2 3",
        "0",
        "0 2147483648 1",
        "1 x 4 3 0 0 1 0 0 1",
        "1 3 x 3 0 0 1 0 0 1",
        "1 1 1 3 0 0 600 0 600 400",
        "1 1 1 3 +1.5 .5 6e1 0 1E2 2.5e+1",
        "1 1 1 3 5 5 5 5 6 6",
        "1 1 1 3 10 10 20 x 30 30",
        "1 1 2 3 12,5 1 2 3 4",
        "1 1 1 3 10 10 20 20 30",
        "1 1 1 3 600.5 0 0 0 0 10",
        "1 1 1 3 0 -1 10 0 0 10",
        "1 1 1 3 0 0 10 0 0 400.01",
        "1 1 1 3 0 0 -0.5 0 0 10",
        "1 1 1 3 0 0 1e50 0 0 10",
        "1 1 1 2 0 0 10 10",
        "1 1 1 0",
        "1 1 1 x 0 0 10 0 0 10",
        "2 1 1 3 0 0 10 0 0 10",
        "2 1 1 3 0 0 10 0 0 10 3 0 0 10 0 0 1000",
        "1 1 1 3",
        "1 1 1 6 0 0 10 0 0 10 5 5",
        "1 1 1 4000000000 0 0 10 0 0 10",
        "1 1 1 -1 0 0 10 0 0 10",
        "1 1 1 99999999999 0 0 10 0 0 10",
        "4000000000 1 1 3 0 0 10 0 0 10",
        "1 2 3",
        "1 2 3 ",
        "1 1 1 3 0 0 0 0 0 0",
        // A count that ends the file, and one that the rest just holds.
        "1 1 1 3 0 0 1 1 2",
        "1 1 1 3 0 0 1 1 2 2",
        "1 1 1 3 0 0 1 1 2 2 ",
        "2 1 1 3 1 1 1 1 1 1 3",
        // Coordinates at the board's edges, below zero and beyond the floats.
        "1 1 1 3 -0 -0 600 400 0 400",
        "1 1 1 3 0 0 1e-50 -1e-50 599.99999 399.99999",
        "1 1 1 3 0 0 600.00001 0 0 0",
        "1 1 1 3 0 0 1e39 0 0 0",
        "1 1 1 3 0 0 -1e39 0 0 0",
        "1 1 1 3 0 0 0x10 5 5 5",
        "1 1 1 3 inf 0 0 0 0 0",
        "1 1 1 3 nan 0 0 0 0 0",
        "1 1 1 3 1e 5 5 5 5 5",
    };
    for (const char* text : texts)
        expect_agreement(text);
}

/// A number of a level file, or something in its place.
std::string token(std::mt19937& random, int low, int high)
{
    // Spellings and limits on which two number readers may easily differ. 4294967295 is the
    // largest unsigned 32-bit number and 4294967296 the first past it; 3.4028236e38 lies just
    // above the largest float, and 7e-46 just under half the smallest, 1.4e-45.
    static const char* odd[] = {
        "-0",
        "+3",
        ".5",
        "5.",
        "1e2",
        "6E1",
        "2.5e+1",
        "600.0001",
        "1e-50",
        "-1e-50",
        "1e39",
        "-1e39",
        "0x10",
        "inf",
        "nan",
        "1e",
        "1e+",
        "-",
        ".",
        "+-1",
        "4294967296",
        "-1",
        "4294967295",
        "0000000000000000000000000012",
        "0.00000000000000000000000000000000000000000000001",
        "3.4028236e38",
        "1.4e-45",
        "x",
        ",",
        "12,5",
        "7e-46",
    };
    // Of twenty kinds, 0 gives an odd token, 1 to 3 a number with a fraction and the other sixteen
    // a whole number.
    const int kind = int(random() % 20);
    if (kind == 0)
        return odd[random() % (sizeof odd / sizeof odd[0])];
    const int whole = std::uniform_int_distribution<int>(low, high)(random);
    // The fraction is added without leading zeros, so a draw of 7 gives "12.7" and not "12.007".
    if (kind < 4)
        return std::to_string(whole) + "." + std::to_string(random() % 1000);
    return std::to_string(whole);
}

std::string separator(std::mt19937& random)
{
    // The plain space is listed three times, which makes it three draws in ten.
    static const char* separators[] = {" ", " ", " ", "\n", "   ", "\t", "\r\n", "\v", "\f", ""};
    return separators[random() % (sizeof separators / sizeof separators[0])];
}

/// A level file as an author writes one, its counts now and then off by
/// one, then damaged: cut short, or a few characters changed, added or
/// taken out.
std::string generated_level(std::mt19937& random)
{
    std::string text = separator(random);
    const int polygons = int(random() % 4);
    // In one file out of ten the polygon count is a token drawn without regard to how many
    // polygons follow.
    text += (random() % 10 == 0 ? token(random, 0, 5) : std::to_string(polygons)) + " " + token(random, 0, 6) + " " +
            token(random, 1, 6);
    for (int p = 0; p < polygons; ++p) {
        // Zero to six, so polygons with too few vertices to be valid turn up as well.
        const int vertices = int(random() % 7);
        // One polygon in eight states a count drawn from one less, the right one and one more.
        // With four vertices it may say 3, which leaves two numbers to be taken for what comes
        // next, or 5, which takes in numbers that belong to the next polygon.
        const int counted = random() % 8 == 0 ? vertices + int(random() % 3) - 1 : vertices;
        text += separator(random) + " " + std::to_string(counted);
        // The ranges reach a little past the board, which spans 0 to 600 by 0 to 400, so some
        // points fall just outside.
        for (int v = 0; v < vertices; ++v)
            text += " " + token(random, -2, 610) + separator(random) + " " + token(random, -2, 410);
    }
    text += separator(random);
    static const char alphabet[] = "0123456789 .-+eEx\n";
    switch (random() % 4) {
    case 0:
        // The added one lets the cut keep the whole text and keeps the modulus above zero; the
        // text never grows here.
        text.resize(random() % (text.size() + 1));
        break;
    case 1:
        // Makes one to three edits. An edit may take out the last character, and the check for an
        // empty text then prevents a modulus by zero in the next line.
        for (int edits = 1 + int(random() % 3); edits > 0 && !text.empty(); --edits) {
            const std::size_t at = random() % text.size();
            // sizeof counts the closing null character of the alphabet, so one is taken off to
            // keep it out of the draw.
            const char c = alphabet[random() % (sizeof alphabet - 1)];
            switch (random() % 3) {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.insert(text.begin() + std::ptrdiff_t(at), c);
                break;
            default:
                text.erase(at, 1);
            }
        }
        break;
    // Two of the four draws end here and leave the text undamaged.
    default:
        break;
    }
    return text;
}

TEST(LevelText, AgreesWithTheStreamOnGeneratedLevels)
{
    // The fixed seed repeats the same run each time with a given standard library. Another library
    // may produce other files, as the standard does not prescribe how uniform_int_distribution
    // draws.
    std::mt19937 random(2024);
    for (int i = 0; i < 30000; ++i) {
        expect_agreement(generated_level(random));
        // Stops at the first disagreement, since one fault could otherwise print thousands of
        // texts.
        if (HasFailure())
            return;
    }
}

TEST(LevelText, AgreesWithTheStreamOnEveryLengthOfALevel)
{
    const std::string text = "2 3 5\n4\n250 150   350.5 150\n350 250   250 2.5e2\n3   100 300   200 300   150 380\n";
    // Runs from the empty text up to and including the full one. Cuts also fall inside numbers, so
    // 350.5 is read as "35" and "350." and 2.5e2 as "2.5e".
    for (std::size_t length = 0; length <= text.size(); ++length)
        expect_agreement(text.substr(0, length));
}

std::string read_file_whole(const std::filesystem::path& path)
{
    // Binary mode passes line endings on unchanged, so both readers see the bytes as they are on
    // disk. A file that cannot be opened gives an empty text.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LevelText, AgreesWithTheStreamOnTheFuzzCorpusAndTheShippedLevels)
{
    for (const char* folder : {QUANDREL_LEVEL_CORPUS, QUANDREL_SHIPPED_LEVELS}) {
        // Guards against a folder without files, for which the loop would compare nothing and
        // still pass.
        bool any = false;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            SCOPED_TRACE(entry.path().string());
            expect_agreement(read_file_whole(entry.path()));
            any = true;
        }
        EXPECT_TRUE(any) << "no files in " << folder;
    }
}

TEST(LevelText, ReadLevelFileReadsAsTheStreamDoes)
{
    TempFolder folder;
    // One level that is kept, one with a coordinate too large for a float, one that does not start
    // with a number, and an empty file.
    const char* texts[] = {"1 1 2 4 100 100 300 100 300 300 100 300\n", "1 1 1 3 0 0 10 0 0 1e50", "x", ""};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The same file is written again for each text, so each must be read before the next
        // round.
        write_file(folder / "level", text);
        Reading from_file;
        try {
            from_file.level = read_level_file(folder / "level", &from_file.trace);
        } catch (const Polygone::Bad_Polygone&) {
            from_file.refused = true;
        }
        // The reference is read from the text in memory, so this also covers the way the bytes are
        // taken from the file.
        EXPECT_EQ(difference(from_file, by_stream(text)), "");
    }
}

} // namespace
