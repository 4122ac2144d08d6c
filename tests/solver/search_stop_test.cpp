/*
 * Pins down how a time limit becomes a deadline and when a search has to stop. clock_span turns a
 * length in any unit into the steady clock's own, held between zero and the longest it can count,
 * and deadline_after adds a span to a start without overflowing. In SearchStop, told answers for
 * the two flags alone, while due counts the deadline as well.
 */
#include "solver/search_stop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

using Clock = std::chrono::steady_clock;

TEST(SearchStop, TimeLimitsSaturateAtTheClocksReach)
{
    const Clock::time_point now = Clock::now();
    const Clock::duration longest = Clock::duration::max();
    struct Case {
        const char* label;
        // A function rather than a value, since each case hands clock_span a different duration
        // type.
        Clock::duration (*span)();
        Clock::duration expected;
    };
    // On a clock of 64-bit nanoseconds, 1e10 seconds would be 1e19 ticks, past the largest count
    // of about 9.2e18, so the longest span is expected.
    const Case cases[] = {
        {"a second", [] { return clock_span(std::chrono::seconds(1)); }, std::chrono::seconds(1)},
        {"a second and a half, in double", [] { return clock_span(std::chrono::duration<double>(1.5)); },
         std::chrono::milliseconds(1500)},
        {"none", [] { return clock_span(std::chrono::milliseconds(0)); }, Clock::duration::zero()},
        {"below zero", [] { return clock_span(std::chrono::milliseconds(-5)); }, Clock::duration::zero()},
        {"not a number", [] { return clock_span(std::chrono::duration<double>(std::nan(""))); },
         Clock::duration::zero()},
        {"the most milliseconds", [] { return clock_span(std::chrono::milliseconds::max()); }, longest},
        {"the most hours", [] { return clock_span(std::chrono::hours::max()); }, longest},
        {"1e10 seconds", [] { return clock_span(std::chrono::duration<double>(1e10)); }, longest},
        {"the largest double",
         [] { return clock_span(std::chrono::duration<double>(std::numeric_limits<double>::max())); }, longest},
        {"infinity", [] { return clock_span(std::chrono::duration<double>(std::numeric_limits<double>::infinity())); },
         longest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Clock::duration span = c.span();
        EXPECT_EQ(span, c.expected);
        // Never before now, and never wrapped round into the past.
        const Clock::time_point deadline = deadline_after(span, now);
        EXPECT_GE(deadline, now);
        // now + longest would overflow, so that span has to give the clock's last instant instead.
        EXPECT_EQ(deadline, span == longest ? Clock::time_point::max() : now + span);
    }
    // Added to a late start, a long span stops at the clock's last instant.
    EXPECT_EQ(deadline_after(std::chrono::hours(1), Clock::time_point::max() - std::chrono::minutes(1)),
              Clock::time_point::max());
}

TEST(SearchStop, FlagsTellAndTheDeadlineIsDue)
{
    std::atomic<bool> cancel{false}, halt{false};
    SearchStop stop;
    // The stop keeps the flags' addresses, so later changes to them show without setting it again.
    stop.cancel = &cancel;
    stop.halt = &halt;
    EXPECT_FALSE(stop.told());
    EXPECT_FALSE(stop.due());
    halt = true;
    EXPECT_TRUE(stop.told());
    EXPECT_TRUE(stop.due());
    halt = false;
    // halt is lowered first, so that cancel is seen to count by itself.
    cancel = true;
    EXPECT_TRUE(stop.told());
    cancel = false;
    // The deadline is for due alone: a step that cannot be taken up again
    // runs on to its end.
    stop.deadline = Clock::now() - std::chrono::seconds(1);
    EXPECT_TRUE(stop.due());
    EXPECT_FALSE(stop.told());
}

} // namespace
