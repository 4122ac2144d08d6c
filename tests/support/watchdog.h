#pragma once

// Runs a check that could hang (a FIFO that blocks, reading that never
// ends) in a child process with an alarm set: a hang ends the child and
// fails the check, and the rest of the run goes on.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

/// Long enough for any of these checks under the sanitizers; only a hang
/// comes near it.
constexpr unsigned WATCHDOG_SECONDS = 120;

/// Success when the check ran in the child and returned true.
inline testing::AssertionResult without_hanging(const std::function<bool()>& check, unsigned seconds = WATCHDOG_SECONDS)
{
    const pid_t child = fork();
    if (child == 0) {
        alarm(seconds);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return testing::AssertionFailure() << "no child process";
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return testing::AssertionFailure() << "still running after " << seconds << " s: it hangs";
    if (WIFSIGNALED(status))
        return testing::AssertionFailure() << "killed by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) != 0)
        return testing::AssertionFailure() << "the check failed in the child";
    return testing::AssertionSuccess();
}
