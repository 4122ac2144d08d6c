/*
 * Proves a level by searching for a perfect solution and rating the level if one is found, either
 * on a thread or slice by slice in idle(). Both ways leave the proof in a Shared block and push an
 * event, after which take() collects it. Each start makes a new block, so a cancelled proof's flag
 * stays set whatever starts next.
 */
#include "game/level_proof.h"

#include "geometry/diagnostics.h"

#include <SDL.h>

#include <utility>

namespace {

/// How long a slice may run between two looks at the events: a frame.
constexpr std::chrono::milliseconds SLICE{16};

HintOptions proof_options(unsigned threads, std::chrono::milliseconds budget)
{
    HintOptions options;
    options.budget = budget;
    options.perfect = true;
    options.threads = threads;
    return options;
}

void wake_the_loop()
{
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.type = SDL_USEREVENT;
    event.user.code = PROOF_READY;
    SDL_PushEvent(&event);
}

} // namespace

LevelProof::~LevelProof()
{
    cancel();
    if (thread_.joinable())
        thread_.join();
}

void LevelProof::start(const Level& level, std::uint64_t version)
{
    cancel();
    // Assigning to a std::thread that is still joinable ends the program, and cancel() only
    // signals, so the old thread is joined here.
    if (thread_.joinable())
        thread_.join();
    version_ = version;
    running_ = true;
    shared_ = std::make_shared<Shared>();
    if (!threaded_) {
        // idle() rates the level long after this call returns, so it needs its own copy.
        level_ = level;
        slices_ = std::make_unique<HintSearch>(level, proof_options(1, budget_));
        return;
    }
    // The thread holds the block and a copy of the level, never this object.
    thread_ = std::thread([shared = shared_, level, budget = budget_]() {
        const QuietThread quiet;
        Proof proof;
        proof.hint =
            find_hint(level, proof_options(2, budget), std::chrono::steady_clock::time_point::max(), &shared->cancel);
        if (proof.perfect() && !shared->cancel)
            proof.rating = rate_level(level, std::chrono::steady_clock::now() + RATING_BUDGET);
        // cancel() sets the flag under this same lock, so an answer is either dropped there or
        // never stored.
        std::lock_guard<std::mutex> guard(shared->lock);
        if (shared->cancel)
            return;
        shared->answer = std::move(proof);
        wake_the_loop();
    });
}

void LevelProof::cancel()
{
    if (shared_) {
        std::lock_guard<std::mutex> guard(shared_->lock);
        shared_->cancel = true;
        shared_->answer.reset();
    }
    slices_.reset();
    running_ = false;
}

bool LevelProof::idle()
{
    if (!slices_)
        return false;
    if (!slices_->run_for(SLICE, &shared_->cancel))
        return true;
    Proof proof;
    proof.hint = slices_->result();
    slices_.reset();
    if (proof.perfect()) {
        const QuietThread quiet;
        proof.rating = rate_level(level_, std::chrono::steady_clock::now() + SLICED_RATING_BUDGET);
    }
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        shared_->answer = std::move(proof);
    }
    wake_the_loop();
    return false;
}

std::optional<Proof> LevelProof::take(std::uint64_t version)
{
    if (!shared_ || version != version_)
        return std::nullopt;
    std::lock_guard<std::mutex> guard(shared_->lock);
    if (!shared_->answer)
        return std::nullopt;
    std::optional<Proof> proof = std::move(shared_->answer);
    shared_->answer.reset();
    // Until the answer is taken or cancelled, running() stays true, even once the search has
    // ended.
    running_ = false;
    return proof;
}
