#pragma once

#include <atomic>
#include <chrono>
#include <type_traits>

// When a search must stop before it is done: at a deadline, or as soon as a
// flag that another thread may raise is up. Asked between two cuts tried,
// and inside the steps that take longer than a cut (making a state's
// candidate cuts, the rating's sets), so that a search stops within about
// the time of one cut. A time limit too long for the clock to count is the
// longest it can: the helpers below saturate where plain arithmetic would
// wrap into the past.

/// The duration in the steady clock's units; the longest the clock can
/// count for a longer one, and none for one below zero or not a number.
template <typename Rep, typename Period>
std::chrono::steady_clock::duration clock_span(std::chrono::duration<Rep, Period> span)
{
    using Span = std::chrono::steady_clock::duration;
    // Compared in double, whose range holds every duration's: the cast
    // itself would overflow for a span beyond the clock's.
    using Seconds = std::chrono::duration<double>;
    const double seconds = std::chrono::duration_cast<Seconds>(span).count();
    if (!(seconds > 0))
        return Span::zero();
    if (seconds >= std::chrono::duration_cast<Seconds>(Span::max()).count())
        return Span::max();
    if constexpr (std::is_floating_point<Rep>::value)
        return std::chrono::duration_cast<Span>(Seconds(seconds));
    else
        return std::chrono::duration_cast<Span>(span);
}

/// from + span, or the clock's last instant when that lies beyond it.
template <typename Rep, typename Period>
std::chrono::steady_clock::time_point deadline_after(
    std::chrono::duration<Rep, Period> span,
    std::chrono::steady_clock::time_point from = std::chrono::steady_clock::now())
{
    using Clock = std::chrono::steady_clock;
    const Clock::duration step = clock_span(span);
    if (step >= Clock::time_point::max() - from)
        return Clock::time_point::max();
    return from + step;
}

struct SearchStop {
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    /// Raised by the caller: the search is no longer wanted.
    const std::atomic<bool>* cancel = nullptr;
    /// Raised by the search itself, when another part of it has made this
    /// one needless.
    const std::atomic<bool>* halt = nullptr;

    /// Whether a flag is up: asked inside a step that cannot be taken up
    /// where it stopped, which starts afresh at the next call. The deadline
    /// waits for the step's end there, and the step is one that takes
    /// about as long as a few cuts.
    bool told() const
    {
        return (cancel && cancel->load(std::memory_order_relaxed)) || (halt && halt->load(std::memory_order_relaxed));
    }

    bool due() const
    {
        return (cancel && cancel->load(std::memory_order_relaxed)) || (halt && halt->load(std::memory_order_relaxed)) ||
               std::chrono::steady_clock::now() >= deadline;
    }
};
