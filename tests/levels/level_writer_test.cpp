// The level format written: every float back to the same bits through the
// game's reader, whole numbers as integers, and every shipped level read,
// written and read again unchanged.

#include "levels/level_writer.h"
#include "support/same_level.h"

#include "levels/level_file.h"
#include "levels/level_text.h"
#include "levels/number_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(LevelWriter, NumbersReadBackToTheirBits)
{
    struct Case {
        const char* label;
        float value;
        /// The text expected, or nullptr where only reading back counts.
        const char* text;
    };
    const Case cases[] = {
        {"zero", 0.0f, "0"},
        {"negative zero", -0.0f, "-0"},
        {"a whole number", 250.0f, "250"},
        {"the board's width", 600.0f, "600"},
        {"a half", 250.5f, "250.5"},
        {"a tenth, which no float is", 0.1f, "0.1"},
        {"a third", 1.0f / 3.0f, "0.33333334"},
        {"many digits", 123.456789f, "123.45679"},
        {"the float just below 600", std::nextafter(600.0f, 0.0f), "599.99994"},
        {"the smallest subnormal", float_of(1), "1e-45"},
        {"the largest subnormal", float_of(0x007FFFFF), nullptr},
        {"the smallest normal float", std::numeric_limits<float>::min(), nullptr},
        {"a negative fraction", -0.5f, "-0.5"},
        {"the largest float", std::numeric_limits<float>::max(), nullptr},
        {"a large whole number", 16777216.0f, "16777216"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string text = level_number_text(c.value);
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        // Read as the level reader reads its floats, to the end of the text.
        NumberReader reader(text);
        float read = 0.5f;
        reader.read(read);
        EXPECT_FALSE(reader.fail()) << text;
        EXPECT_EQ(reader.position(), text.data() + text.size()) << text;
        EXPECT_EQ(bits_of(read), bits_of(c.value)) << text;
    }
}

TEST(LevelWriter, EveryShippedLevelReadsBackTheSame)
{
    std::size_t levels = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUANDREL_SHIPPED_LEVELS)) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        const Level level = read_level_file(entry.path().string());
        expect_same_level(read_level_text(level_file_text(level)), level);
        ++levels;
    }
    EXPECT_GT(levels, 0u);
}

TEST(LevelWriter, VertexListsTheReaderRefusesAreWrittenForItToJudge)
{
    EXPECT_EQ(level_file_text(2, 3, {{{0, 0}, {10.5f, 0}}, {}}), "2 2 3\n2  0 0  10.5 0\n0\n");
    EXPECT_THROW(read_level_text(level_file_text(1, 2, {{{0, 0}, {10.5f, 0}}})), Polygone::Bad_Polygone);
}

} // namespace
