// The number reader against the formatted extraction it must agree with:
// the same value stored or left, the same characters taken, the same
// failure and end of the stream, read after read, on the forms of numbers
// one by one, on generated texts, and on decimals at the edges of float
// rounding and range.

#include "levels/number_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// What one read did: the target's bits afterwards (it starts as a value
/// no text gives, so that a target left as it was shows), where the reading
/// stands, and the state.
struct Step {
    std::uint32_t bits;
    std::size_t position;
    bool fail;
    bool eof;

    bool operator==(const Step& other) const
    {
        return bits == other.bits && position == other.position && fail == other.fail && eof == other.eof;
    }
};

void PrintTo(const Step& step, std::ostream* out)
{
    *out << "{bits " << std::hex << step.bits << std::dec << ", at " << step.position << (step.fail ? ", failed" : "")
         << (step.eof ? ", at the end" : "") << "}";
}

constexpr std::uint32_t UNTOUCHED_COUNT = 777777;
const float UNTOUCHED_FLOAT = -777.25f;

std::uint32_t bits_of(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

/// The reads of the pattern ("u" an unsigned count, "f" a float), each by
/// extraction from a string stream in the classic locale.
std::vector<Step> by_extraction(const std::string& text, const std::string& pattern)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::vector<Step> steps;
    for (const char kind : pattern) {
        std::uint32_t bits;
        if (kind == 'u') {
            unsigned count = UNTOUCHED_COUNT;
            in >> count;
            bits = count;
        } else {
            float value = UNTOUCHED_FLOAT;
            in >> value;
            bits = bits_of(value);
        }
        // tellg answers -1 once the stream has failed; its buffer still knows.
        const auto at = in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
        steps.push_back({bits, static_cast<std::size_t>(at), in.fail(), in.eof()});
    }
    return steps;
}

std::vector<Step> by_reader(const std::string& text, const std::string& pattern)
{
    NumberReader in(text);
    std::vector<Step> steps;
    for (const char kind : pattern) {
        std::uint32_t bits;
        if (kind == 'u') {
            std::uint32_t count = UNTOUCHED_COUNT;
            in.read(count);
            bits = count;
        } else {
            float value = UNTOUCHED_FLOAT;
            in.read(value);
            bits = bits_of(value);
        }
        steps.push_back({bits, static_cast<std::size_t>(in.position() - text.data()), in.fail(), in.eof()});
        // What the level reader measures before each polygon.
        EXPECT_EQ(in.chars_left(), in.good() ? text.size() - steps.back().position : 0u);
    }
    return steps;
}

/// Both ways agree on every read of the text as floats, as counts, and in
/// the order a level file is read in.
void expect_agreement(const std::string& text)
{
    for (const std::string pattern : {"ffffff", "uuuuuu", "uuuuffffuff"}) {
        SCOPED_TRACE("reads " + pattern);
        EXPECT_EQ(by_reader(text, pattern), by_extraction(text, pattern));
    }
}

TEST(NumberReader, EachFormAsExtractionReadsIt)
{
    const char* texts[] = {
        "",
        " ",
        " \t\n\v\f\r ",
        "7",
        " 7 ",
        "007",
        "0",
        "-0",
        "+0",
        "+5",
        "-5",
        "+-5",
        "-+5",
        "--5",
        "++5",
        "4294967295",
        "4294967296",
        "-4294967295",
        "-4294967296",
        "99999999999999999999",
        "-1",
        "12.5",
        ".5",
        "5.",
        ".",
        "-.",
        "+.",
        "-.5",
        "+.5",
        "..5",
        "1.5.3",
        "0.0.0",
        "1e5",
        "1E5",
        "1e+5",
        "1e-5",
        "1e",
        "1E",
        "1e+",
        "1e-",
        "1e+-5",
        "1ee5",
        "1e5e3",
        "1e5.3",
        "e5",
        ".e5",
        "-e5",
        "0e5",
        "00e5",
        "0.e5",
        ".0e5",
        "1.e5",
        "-0.e-0",
        "0x1p3",
        "0X10",
        "0x",
        "inf",
        "-inf",
        "INF",
        "infinity",
        "nan",
        "-nan",
        "NaN",
        "1e39",
        "-1e39",
        "1e-50",
        "-1e-50",
        "1e-40",
        "1e-45",
        "7e-46",
        "1.4e-45",
        "3.4028235e38",
        "3.40282357e38",
        "-3.40282357e38",
        "1e99999999999999999999",
        "1e-99999999999999999999",
        "1e0000000000000000000000000001",
        "000000000000000000000001e-46",
        "123456789012345678901234567890",
        "0.000000000000000000000000000000000000000000001",
        "12,5",
        "12;5",
        "5x",
        "x5",
        "\xc2\xa0"
        "5",
        "5\xa0",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        expect_agreement(text);
    }
    // The zero byte inside a text too.
    expect_agreement(std::string("5\0 6", 4));
}

TEST(NumberReader, WhatTheEdgesGive)
{
    struct Case {
        const char* text;
        float value;
        bool fail;
    };
    const float largest = std::numeric_limits<float>::max();
    const Case cases[] = {
        {"1e39", largest, true}, {"-1e39", -largest, true},
        {"1e-50", 0.0f, false},  {"1e-45", std::numeric_limits<float>::denorm_min(), false},
        {"0x1p3", 0.0f, false},  {"inf", 0.0f, true},
        {"1e", 0.0f, true},      {"+.5", 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NumberReader in(c.text);
        float value = UNTOUCHED_FLOAT;
        in.read(value);
        EXPECT_EQ(bits_of(value), bits_of(c.value));
        EXPECT_EQ(in.fail(), c.fail);
    }
    std::uint32_t count = 0;
    NumberReader minus_one("-1");
    minus_one.read(count);
    EXPECT_EQ(count, 4294967295u);
    EXPECT_FALSE(minus_one.fail());
}

/// Texts of numbers and near-numbers: the characters numbers are made of,
/// blanks and a few that end them, now and then any byte.
std::string generated_text(std::mt19937& random)
{
    static const char alphabet[] = "0123456789000111+-..eeEE  \n\t\r\v\fx,";
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2);
    std::uniform_int_distribution<int> any(0, 255);
    std::string text;
    for (int n = length(random); n > 0; --n)
        text += random() % 40 == 0 ? char(any(random)) : alphabet[pick(random)];
    return text;
}

TEST(NumberReader, AgreesWithExtractionOnGeneratedTexts)
{
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        const std::string text = generated_text(random);
        SCOPED_TRACE("\"" + text + "\"");
        expect_agreement(text);
        if (HasFailure())
            return;
    }
}

/// The exact decimal of a double, which holds every float and every point
/// halfway between two neighbouring floats.
std::string exact_decimal(double value)
{
    char text[1200];
    std::snprintf(text, sizeof text, "%.1100e", value);
    // Trailing zeros of the exact expansion say nothing.
    std::string result = text;
    const std::size_t e = result.find('e');
    std::size_t last = e - 1;
    while (result[last] == '0')
        --last;
    if (result[last] == '.')
        --last;
    return result.substr(0, last + 1) + result.substr(e);
}

/// Decimals around a float: its shortest and exact forms, the points
/// halfway to its neighbours (where rounding goes to the even one), and
/// just either side of those.
std::vector<std::string> decimals_around(float value)
{
    std::vector<std::string> texts;
    char shortest[64];
    std::snprintf(shortest, sizeof shortest, "%.9g", value);
    texts.push_back(shortest);
    std::snprintf(shortest, sizeof shortest, "%.6g", value);
    texts.push_back(shortest);
    texts.push_back(exact_decimal(value));
    const float infinity = std::numeric_limits<float>::infinity();
    for (const float neighbour : {std::nextafter(value, 0.0f), std::nextafter(value, infinity)}) {
        // Past the largest float, halfway is the edge of the range, tried
        // on its own.
        if (std::isinf(neighbour))
            continue;
        const double halfway = (double(value) + double(neighbour)) / 2;
        const std::string exact = exact_decimal(halfway);
        texts.push_back(exact);
        const std::size_t e = exact.find('e');
        // A digit more pushes the magnitude above halfway.
        texts.push_back(exact.substr(0, e) + (exact.find('.') < e ? "" : ".") + "000000000000000000001" +
                        exact.substr(e));
        std::snprintf(shortest, sizeof shortest, "%.17g", halfway);
        texts.push_back(shortest);
    }
    return texts;
}

TEST(NumberReader, RoundsAsExtractionDoesAcrossTheFloats)
{
    std::mt19937 random(11);
    std::vector<float> floats = {
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::denorm_min(),
        2 * std::numeric_limits<float>::denorm_min(),
        1.0f,
        600.0f,
        400.0f,
        0.1f,
        16777216.0f,
        16777217.0f,
    };
    // Every exponent, with random significands.
    for (int i = 0; i < 3000; ++i) {
        const std::uint32_t bits = random() & 0x7fffffffu;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            floats.push_back(value);
    }
    for (const float value : floats) {
        for (const std::string& decimal : decimals_around(value)) {
            for (const std::string& text : {decimal, "-" + decimal, "+" + decimal}) {
                SCOPED_TRACE(text);
                EXPECT_EQ(by_reader(text, "f"), by_extraction(text, "f"));
            }
        }
        if (HasFailure())
            return;
    }
}

TEST(NumberReader, AgreesWithExtractionBeyondTheFloatRange)
{
    // The largest float, and halfway from it to 2^128, which rounds to
    // infinity, with a unit of the last digit either side; half the
    // smallest subnormal, which rounds to zero, likewise.
    std::vector<std::string> texts = {"3.40282346638528859811704183484516925440e38"};
    const std::string largest_halfway = "3.4028235677973366163753939545814256844";
    const std::string smallest_halfway =
        "7.006492321624085354618647916449580656401309709382578858785341419448955413429303"
        "0074331909418106079101562";
    for (const char last : {'7', '8', '9'})
        texts.push_back(largest_halfway + last + "e38");
    for (const char last : {'4', '5', '6'})
        texts.push_back(smallest_halfway + last + "e-46");
    // Powers of ten across and far beyond the range, written several ways.
    for (int exponent = -400; exponent <= 400; exponent += 1) {
        texts.push_back("1e" + std::to_string(exponent));
        texts.push_back("9.99999e" + std::to_string(exponent));
        texts.push_back("0.000" + std::string(5, '0') + "7e" + std::to_string(exponent));
        texts.push_back("123456789" + std::string(30, '0') + "e" + std::to_string(exponent));
    }
    texts.push_back("1" + std::string(50, '0'));
    texts.push_back("0." + std::string(50, '0') + "1");
    texts.push_back("0." + std::string(3000, '0') + "1e3000");
    texts.push_back("1" + std::string(3000, '0') + "e-3000");
    for (const std::string& text : texts) {
        for (const std::string& signed_text : {text, "-" + text}) {
            SCOPED_TRACE(signed_text);
            EXPECT_EQ(by_reader(signed_text, "f"), by_extraction(signed_text, "f"));
        }
    }
}

} // namespace
