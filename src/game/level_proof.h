#pragma once

#include "levels/level.h"
#include "solver/hint_search.h"
#include "solver/level_rating.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The search that proves an edited level before it is kept: the hint's
// search for a perfect solution, within PROOF_BUDGET, then the level's
// rating. On the desktop it runs on a thread of its own and wakes the loop
// with a PROOF_READY event when done; where there are no threads, in slices
// between events (idle), the rating then within a short time of its own.

/// The SDL_USEREVENT code that says a proof is done.
constexpr int PROOF_READY = 2;
/// How long the search for a perfect solution may take.
constexpr std::chrono::milliseconds PROOF_BUDGET{10000};
/// How long the rating may take after it: on a thread, and in slices,
/// where it takes the event loop's time at once.
constexpr std::chrono::milliseconds RATING_BUDGET{5000};
constexpr std::chrono::milliseconds SLICED_RATING_BUDGET{1500};

struct Proof {
    /// The search's best: a perfect plan when hint.score is 6.
    Hint hint;
    /// The level's difficulty, once perfect.
    std::optional<Rating> rating;

    bool perfect() const { return hint.found() && hint.score >= 6; }
};

class LevelProof {
public:
    explicit LevelProof(bool threaded = true) : threaded_(threaded) {}
    ~LevelProof();
    LevelProof(const LevelProof&) = delete;
    LevelProof& operator=(const LevelProof&) = delete;

    /// How long the search for a perfect solution may take: PROOF_BUDGET
    /// unless a test wants less.
    void set_budget(std::chrono::milliseconds budget) { budget_ = budget; }
    void set_threaded(bool threaded)
    {
        cancel();
        threaded_ = threaded;
    }
    /// Proves the level, for that version of the draft; one under way stops.
    void start(const Level& level, std::uint64_t version);
    /// Stops a proof under way; its answer will not come.
    void cancel();
    bool running() const { return running_; }
    std::uint64_t version() const { return version_; }
    /// A slice of a proof in slices; true while more is to do.
    bool idle();
    /// The answer for the version once it is ready; taken, it is gone.
    std::optional<Proof> take(std::uint64_t version);

private:
    struct Shared {
        std::mutex lock;
        std::optional<Proof> answer;
        std::atomic<bool> cancel{false};
    };

    bool threaded_;
    std::chrono::milliseconds budget_ = PROOF_BUDGET;
    bool running_ = false;
    std::uint64_t version_ = 0;
    std::thread thread_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<HintSearch> slices_;
    Level level_ = Level::fresh();
};
