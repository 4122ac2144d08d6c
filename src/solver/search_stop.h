#pragma once

#include <atomic>
#include <chrono>

// When a search must stop before it is done: at a deadline, or as soon as a
// flag that another thread may raise is up. Asked between two cuts tried,
// so that a search stops within about the time of one cut.
struct SearchStop {
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    /// Raised by the caller: the search is no longer wanted.
    const std::atomic<bool>* cancel = nullptr;
    /// Raised by the search itself, when another part of it has made this
    /// one needless.
    const std::atomic<bool>* halt = nullptr;

    bool due() const
    {
        return (cancel && cancel->load(std::memory_order_relaxed)) ||
               (halt && halt->load(std::memory_order_relaxed)) || std::chrono::steady_clock::now() >= deadline;
    }
};
