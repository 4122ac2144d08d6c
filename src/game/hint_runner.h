#pragma once

#include "levels/level.h"
#include "solver/hint_search.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The search behind the board's hint (h), away from the event loop, so that
// the window goes on answering while it runs: on a worker thread of its own
// on the desktop, or in slices between events (idle) where there are no
// threads. It works on a copy of the level; when it is done it wakes the
// loop with a HINT_READY event. Each search is for one version of the play
// state's level, and its answer is dropped when the level has changed since.
// Nothing else of the game runs beside it.
//
// Cancelling never waits: the search is told to stop, which it does within
// about the time of one cut, and its thread is joined once it has, at the
// next start or cancel, or at the latest by the destructor. Each search has
// a flag of its own, so that one told to stop stays stopped whatever starts
// after it.

/// The SDL_USEREVENT code that says a hint is ready.
constexpr int HINT_READY = 1;

class HintRunner {
public:
    /// On a worker thread, or (threaded false) in slices run by idle().
    explicit HintRunner(bool threaded = true);
    /// Stops any search under way and waits for every thread.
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
    /// Stops a search under way without waiting for it; its answer will
    /// not come.
    void cancel();
    /// Whether a search is under way, and for which version.
    bool running() const;
    std::uint64_t version() const { return version_; }
    /// A slice of a search in slices; true while more is to do.
    bool idle();
    /// The answer for the version, once it is ready; taken, it is gone.
    std::optional<Hint> take(std::uint64_t version);

private:
    /// A search on a thread, with its own flags: told to stop, and done.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> cancel;
        std::shared_ptr<std::atomic<bool>> done;
    };

    /// Keeps the answer for the version, unless the search was told to stop.
    void finish(Hint hint, std::uint64_t version, const std::atomic<bool>* cancel = nullptr);
    /// Joins the threads told to stop that have: all of them, waiting, when
    /// wait is set.
    void join_stopped(bool wait);

    bool threaded_;
    std::uint64_t version_ = 0;
    Worker worker_;
    std::vector<Worker> stopping_;
    std::unique_ptr<HintSearch> slices_;
    mutable std::mutex lock_;
    std::optional<Hint> answer_;
    std::uint64_t answer_version_ = 0;
};
