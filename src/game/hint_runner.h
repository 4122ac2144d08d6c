#pragma once

#include "levels/level.h"
#include "solver/hint_search.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The search behind the board's hint (h), away from the event loop, so that
// the window goes on answering while it runs: on a worker thread of its own
// on the desktop, or in slices between events (idle) where there are no
// threads. It works on a copy of the level; when it is done it wakes the
// loop with a HINT_READY event. Each search is for one version of the play
// state's level, and its answer is dropped when the level has changed since.
// Nothing else of the game runs beside it.

/// The SDL_USEREVENT code that says a hint is ready.
constexpr int HINT_READY = 1;

class HintRunner {
public:
    /// On a worker thread, or (threaded false) in slices run by idle().
    explicit HintRunner(bool threaded = true);
    /// Stops a search under way and waits for its thread.
    ~HintRunner();
    HintRunner(const HintRunner&) = delete;
    HintRunner& operator=(const HintRunner&) = delete;

    /// Stops any search under way, then searches on a thread or in slices.
    void set_threaded(bool threaded)
    {
        cancel();
        threaded_ = threaded;
    }
    /// Searches the level afresh, for that version; one under way stops.
    void start(const Level& level, std::uint64_t version, const HintOptions& options = HintOptions());
    /// Stops a search under way; its answer will not come.
    void cancel();
    /// Whether a search is under way, and for which version.
    bool running() const;
    std::uint64_t version() const { return version_; }
    /// A slice of a search in slices; true while more is to do.
    bool idle();
    /// The answer for the version, once it is ready; taken, it is gone.
    std::optional<Hint> take(std::uint64_t version);

private:
    void finish(Hint hint);

    bool threaded_;
    std::uint64_t version_ = 0;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> running_{false};
    std::unique_ptr<HintSearch> slices_;
    mutable std::mutex lock_;
    std::optional<Hint> answer_;
    std::uint64_t answer_version_ = 0;
};
