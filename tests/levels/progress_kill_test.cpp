#include "large_progress.h"

#include "files/file_replace.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Killing the game while it saves must never cost the progress file: at any
// moment the file on disk is the last one saved or the one being saved,
// whole. A helper program saves large progress files in a loop and is
// killed, or frozen, after random delays of the order of one save.

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// The sanitizers make every start of the saver and every save several
/// times slower; a fifth of the kills there still hits the same moments.
#if defined(__SANITIZE_ADDRESS__)
constexpr int SHARE = 5;
#else
constexpr int SHARE = 1;
#endif

/// Kills while a whole file is in place and the next save is under way.
constexpr int KILLS = 150 / SHARE;
/// Kills of a saver that may not have finished its first save, with no file
/// before it.
constexpr int FIRST_SAVE_KILLS = 40 / SHARE;
/// Freezes with SIGSTOP, each looked at, then let go on.
constexpr int STOPS = 40 / SHARE;
/// Saves timed to learn how long one takes.
constexpr int TIMED_SAVES = 6;

const std::string& variant_text(int variant)
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all;
        for (int v = 0; v < LARGE_VARIANTS; ++v)
            all.push_back(large_progress_text(v));
        return all;
    }();
    return texts[std::size_t(variant)];
}

// The helper, started with its standard output on a pipe that reports each
// whole save by the digit of its variant.
class Saver {
public:
    explicit Saver(const std::string& path)
    {
        int ends[2];
        if (pipe(ends) != 0) {
            ADD_FAILURE() << "no pipe: " << std::strerror(errno);
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(ends[1], STDOUT_FILENO);
            close(ends[0]);
            close(ends[1]);
            execl(QUANDREL_PROGRESS_SAVER, "progress_saver", path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        reports_ = ends[0];
    }
    ~Saver()
    {
        if (pid_ > 0)
            kill_now();
        if (reports_ >= 0)
            close(reports_);
    }
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    /// Waits for the next whole save; false when the saver has ended.
    bool wait_for_save()
    {
        char digit = 0;
        if (read(reports_, &digit, 1) != 1)
            return false;
        last_saved_ = digit - '0';
        return true;
    }

    /// SIGKILL, then every report it made before dying.
    void kill_now()
    {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver ended by itself: " << status;
        pid_ = -1;
        while (wait_for_save()) {
        }
    }

    /// SIGSTOP, returning once the saver stands still with every report it
    /// made read.
    void stop()
    {
        kill(pid_, SIGSTOP);
        int status = 0;
        ASSERT_EQ(waitpid(pid_, &status, WUNTRACED), pid_);
        ASSERT_TRUE(WIFSTOPPED(status));
        pollfd waiting{reports_, POLLIN, 0};
        while (poll(&waiting, 1, 0) == 1 && wait_for_save()) {
        }
    }
    void resume() { kill(pid_, SIGCONT); }

    /// The variant of the last save reported, -1 before the first.
    int last_saved() const { return last_saved_; }

private:
    pid_t pid_ = -1;
    int reports_ = -1;
    int last_saved_ = -1;
};

class ProgressKill : public testing::Test {
protected:
    std::string path() const { return home_ / ".quandrel"; }

    /// The temporaries beside the progress file; anything else found there
    /// fails the test, but for the lock file of a save under way or killed,
    /// which holds nothing.
    std::vector<std::string> temporaries() const
    {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(home_.path())) {
            const std::string name = entry.path().filename().string();
            if (name == ".quandrel")
                continue;
            if (name == ".quandrel.lock") {
                EXPECT_EQ(fs::file_size(entry.path()), 0u);
                continue;
            }
            EXPECT_TRUE(is_save_temporary(name)) << "a stray file: " << name;
            found.push_back(entry.path().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    /// The progress file is the last save reported or the one after it,
    /// whole; before any save it may also be missing. Every temporary holds
    /// the beginning of some variant: a save cut short, never anything else.
    testing::AssertionResult whole(const Saver& saver, bool may_be_missing) const
    {
        for (const std::string& temporary : temporaries()) {
            const std::string text = read_file(temporary);
            bool a_beginning = false;
            for (int v = 0; v < LARGE_VARIANTS; ++v)
                a_beginning = a_beginning || variant_text(v).compare(0, text.size(), text) == 0;
            if (!a_beginning)
                return testing::AssertionFailure() << temporary << " holds something no save wrote";
        }
        const int last = saver.last_saved();
        const int next = (last + 1) % LARGE_VARIANTS;
        if (!fs::exists(path())) {
            if (may_be_missing && last < 0)
                return testing::AssertionSuccess();
            return testing::AssertionFailure() << "the progress file is gone";
        }
        const std::string text = read_file(path());
        if (text == variant_text(next) || (last >= 0 && text == variant_text(last)))
            return testing::AssertionSuccess();
        for (int v = 0; v < LARGE_VARIANTS; ++v) {
            if (text == variant_text(v))
                return testing::AssertionFailure() << "the file is variant " << v << ", the last save was " << last;
        }
        return testing::AssertionFailure() << "the file is no whole save: " << text.size() << " bytes";
    }

    /// How long one save takes, to aim the kills at the middle of saves.
    std::chrono::microseconds save_time()
    {
        Saver saver(path());
        EXPECT_TRUE(saver.wait_for_save());
        const Clock::time_point start = Clock::now();
        for (int n = 0; n < TIMED_SAVES; ++n)
            EXPECT_TRUE(saver.wait_for_save());
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start) / TIMED_SAVES;
    }

    /// A random delay of up to twice the time given.
    std::chrono::microseconds up_to_twice(std::chrono::microseconds time)
    {
        return std::chrono::microseconds(std::uniform_int_distribution<long>(0, 2 * long(time.count()))(random_));
    }

    TempFolder home_;
    std::mt19937 random_{7};
};

TEST_F(ProgressKill, AKilledSaveLeavesTheLastFileOrTheNextOneWhole)
{
    const std::chrono::microseconds one_save = save_time();
    const std::size_t leftovers_before = temporaries().size();
    for (int kill = 0; kill < KILLS; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        Saver saver(path());
        ASSERT_TRUE(saver.wait_for_save());
        std::this_thread::sleep_for(up_to_twice(one_save));
        saver.kill_now();
        ASSERT_TRUE(whole(saver, false));
    }
    // A kill between the temporary's creation and its rename leaves it
    // behind, one at most per kill. The game never reads them, and a later
    // save picks a fresh name beside them. Each saver also removes those of
    // savers killed before it started, those from before the loop too, so
    // that fewer may be left than there were.
    const std::size_t after = temporaries().size();
    const std::size_t leftovers = after > leftovers_before ? after - leftovers_before : 0;
    std::cout << KILLS << " kills every " << one_save.count() << " us on average, " << leftovers
              << " left a temporary behind" << std::endl;
    EXPECT_LE(leftovers, std::size_t(KILLS));

    save_progress(large_library(1, path()));
    EXPECT_EQ(read_file(path()), variant_text(1));
    // Those of savers that ran while this test did are not this save's to remove.
    EXPECT_EQ(temporaries().size(), after);
}

TEST_F(ProgressKill, AKilledFirstSaveLeavesNoFileOrAWholeOne)
{
    // How long the saver takes from its start to its first whole save.
    Clock::time_point start = Clock::now();
    std::chrono::microseconds first_save;
    {
        Saver saver(path());
        ASSERT_TRUE(saver.wait_for_save());
        first_save = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    }
    int missing = 0;
    for (int kill = 0; kill < FIRST_SAVE_KILLS; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        fs::remove(path());
        Saver saver(path());
        std::this_thread::sleep_for(up_to_twice(first_save));
        saver.kill_now();
        missing += fs::exists(path()) ? 0 : 1;
        ASSERT_TRUE(whole(saver, true));
    }
    std::cout << FIRST_SAVE_KILLS << " kills within " << 2 * first_save.count() << " us of the start, " << missing
              << " before the first file was in place" << std::endl;
}

TEST_F(ProgressKill, ASaveFrozenAnywhereLeavesAWholeFile)
{
    const std::chrono::microseconds one_save = save_time();
    Saver saver(path());
    ASSERT_TRUE(saver.wait_for_save());
    int caught_writing = 0;
    for (int stop = 0; stop < STOPS; ++stop) {
        SCOPED_TRACE("stop " + std::to_string(stop));
        std::this_thread::sleep_for(up_to_twice(one_save));
        saver.stop();
        ASSERT_TRUE(whole(saver, false));
        caught_writing += temporaries().empty() ? 0 : 1;
        saver.resume();
        ASSERT_TRUE(saver.wait_for_save());
    }
    std::this_thread::sleep_for(up_to_twice(one_save));
    saver.stop();
    EXPECT_TRUE(whole(saver, false));
    saver.kill_now();
    EXPECT_TRUE(whole(saver, false));
    std::cout << STOPS << " stops, " << caught_writing << " in the middle of a save" << std::endl;
}

} // namespace
