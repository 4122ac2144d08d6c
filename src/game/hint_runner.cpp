/*
 * Keeps a single hint search going, on a worker thread or in slices driven by idle(), and passes
 * its answer on through a slot guarded by a mutex. Both ways end in finish(), which stores the
 * answer with its version before it pushes the event that wakes the loop. take() then empties the
 * slot, and start() cancels first, so two searches never overlap.
 */
#include "game/hint_runner.h"

#include <SDL.h>

#include <chrono>
#include <utility>

namespace {

/// How long a slice may run between two looks at the events: a frame.
constexpr std::chrono::milliseconds SLICE{16};

void wake_the_loop()
{
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.type = SDL_USEREVENT;
    event.user.code = HINT_READY;
    SDL_PushEvent(&event);
}

} // namespace

HintRunner::HintRunner(bool threaded) : threaded_(threaded) {}

HintRunner::~HintRunner()
{
    cancel();
}

void HintRunner::start(const Level& level, std::uint64_t version, const HintOptions& options)
{
    cancel();
    version_ = version;
    cancel_ = false;
    running_ = true;
    if (!threaded_) {
        // Slices are for where there are no threads: none is started
        // beside them either, which gives the same hint.
        HintOptions alone = options;
        alone.threads = 1;
        slices_ = std::make_unique<HintSearch>(level, alone);
        return;
    }
    worker_ = std::thread([this, level, options] {
        const auto deadline = std::chrono::steady_clock::now() + options.budget;
        Hint hint = find_hint(level, options, deadline, &cancel_);
        if (!cancel_)
            finish(std::move(hint));
        running_ = false;
    });
}

void HintRunner::cancel()
{
    cancel_ = true;
    // A worker that has run to its end is still joinable, and start() assigning a new thread over
    // it would terminate the program.
    if (worker_.joinable())
        worker_.join();
    slices_.reset();
    running_ = false;
    // Cleared only after the join: the worker may have passed its check of cancel_ just before the
    // flag was set, and still store an answer.
    std::lock_guard<std::mutex> guard(lock_);
    answer_.reset();
}

bool HintRunner::running() const
{
    return running_;
}

bool HintRunner::idle()
{
    if (!slices_)
        return false;
    if (!slices_->run_for(SLICE))
        return true;
    Hint hint = slices_->result();
    slices_.reset();
    finish(std::move(hint));
    running_ = false;
    return false;
}

void HintRunner::finish(Hint hint)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        answer_ = std::move(hint);
        answer_version_ = version_;
    }
    wake_the_loop();
}

std::optional<Hint> HintRunner::take(std::uint64_t version)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!answer_ || answer_version_ != version)
        return std::nullopt;
    std::optional<Hint> hint = std::move(answer_);
    answer_.reset();
    return hint;
}
