#include "game/hint_runner.h"

#include "solver/search_stop.h"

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
    join_stopped(true);
}

void HintRunner::start(const Level& level, std::uint64_t version, const HintOptions& options)
{
    cancel();
    version_ = version;
    if (!threaded_) {
        // Slices are for where there are no threads: none is started
        // beside them either, which gives the same hint.
        HintOptions alone = options;
        alone.threads = 1;
        slices_ = std::make_unique<HintSearch>(level, alone);
        return;
    }
    worker_.cancel = std::make_shared<std::atomic<bool>>(false);
    worker_.done = std::make_shared<std::atomic<bool>>(false);
    worker_.thread = std::thread([this, level, options, version, cancel = worker_.cancel, done = worker_.done] {
        Hint hint = find_hint(level, options, deadline_after(options.budget), cancel.get());
        finish(std::move(hint), version, cancel.get());
        *done = true;
    });
}

void HintRunner::cancel()
{
    if (worker_.thread.joinable()) {
        *worker_.cancel = true;
        stopping_.push_back(std::move(worker_));
        worker_ = Worker();
    }
    join_stopped(false);
    slices_.reset();
    std::lock_guard<std::mutex> guard(lock_);
    answer_.reset();
}

void HintRunner::join_stopped(bool wait)
{
    for (auto it = stopping_.begin(); it != stopping_.end();) {
        if (wait || *it->done) {
            it->thread.join();
            it = stopping_.erase(it);
        } else {
            ++it;
        }
    }
}

bool HintRunner::running() const
{
    return slices_ || (worker_.thread.joinable() && !*worker_.done);
}

bool HintRunner::idle()
{
    if (!slices_)
        return false;
    if (!slices_->run_for(SLICE))
        return true;
    Hint hint = slices_->result();
    slices_.reset();
    finish(std::move(hint), version_);
    return false;
}

void HintRunner::finish(Hint hint, std::uint64_t version, const std::atomic<bool>* cancel)
{
    {
        // Under the lock that cancel takes to drop the answer: a search
        // told to stop keeps nothing, however late it looks.
        std::lock_guard<std::mutex> guard(lock_);
        if (cancel && *cancel)
            return;
        answer_ = std::move(hint);
        answer_version_ = version;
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
