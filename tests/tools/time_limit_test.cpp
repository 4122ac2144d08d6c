/*
 * Runs parse_seconds over a table of texts, with nullopt standing for a refused one, then bounds
 * most_seconds, the value that oversized texts come back as.
 */
#include "time_limit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(TimeLimit, SecondsAreReadAboveZeroAndClampedToTheClocksReach)
{
    const double most = most_seconds();
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    const Case cases[] = {
        {"10", 10.0},
        {"0.5", 0.5},
        {".25", 0.25},
        {"+3", 3.0},
        {"2e3", 2000.0},
        {"1e9", 1e9},
        // Beyond the clock, and beyond a double: the longest the clock counts.
        {"1e10", most},
        {"1e400", most},
        {"99999999999999999999999999", most},
        {"0", std::nullopt},
        {"0.0", std::nullopt},
        {"1e-400", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"ten", std::nullopt},
        {"10s", std::nullopt},
        {"1e", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // Optionals compare exactly, so a clamped text must give most itself and a refused one
        // nullopt rather than 0.
        EXPECT_EQ(parse_seconds(c.text), c.seconds);
    }
    // Some 292 years: a limit, not a wrap.
    EXPECT_GT(most, 9e9);
    // The table leans on both bounds: 1e9 comes back unchanged and 1e10 as most only while the
    // limit lies between them.
    EXPECT_LT(most, 1e10);
}

} // namespace
