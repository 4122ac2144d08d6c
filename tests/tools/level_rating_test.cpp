#include "solver/level_rating.h"

#include "geometry/diagnostics.h"
#include "solver/human_cut.h"
#include "support/hostile_levels.h"
#include "support/level_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

TEST(LevelRating, ALevelRatedWithinItsTimeRatesAsWithoutOne)
{
    const Level square = read_level("1 1 2 4 100 100 300 100 300 300 100 300");
    const Rating unbounded = rate_level(square);
    const Rating bounded = rate_level(square, Clock::now() + std::chrono::seconds(60));
    EXPECT_TRUE(unbounded.complete());
    EXPECT_TRUE(bounded.complete());
    EXPECT_EQ(bounded.difficulty, unbounded.difficulty);
    EXPECT_EQ(bounded.sets, unbounded.sets);
    EXPECT_EQ(bounded.search_tries, unbounded.search_tries);
}

TEST(LevelRating, ALevelOfManyVerticesIsRatedByItsDeadlineAndSaysWhatWasCutShort)
{
    // Twenty rounds of a thousand vertices: the natural cuts alone would
    // take hours, and once filled the memory.
    std::ostringstream quiet_stream;
    const ScopedDiagnostics quiet(quiet_stream);
    const Level level = round_polygons(20, 1000, 40);
    const auto start = Clock::now();
    const Rating rating = rate_level(level, start + std::chrono::seconds(1));
    // A bound far above the deadline and far below the rating left alone,
    // loaded or sanitized.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(6));
    EXPECT_FALSE(rating.complete());
    EXPECT_TRUE(rating.cuts_cut_short);
    EXPECT_TRUE(rating.sets_cut_short);
    EXPECT_EQ(rating.sets, 0u);
    EXPECT_LE(rating.cuts, MOST_HUMAN_CUTS);
    EXPECT_EQ(rating.difficulty, 100);
}

} // namespace
