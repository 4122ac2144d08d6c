#pragma once

// What a killed save leaves behind, for the tests of the saves' clean-up:
// the process id of a writer that is gone, and files dated before the test
// process started.

#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

/// The process id of a process that has ended.
inline pid_t a_gone_process()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

/// Dates the file an hour back; true when it could.
inline bool make_an_hour_old(const std::string& path)
{
    const timespec an_hour_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    return utimensat(AT_FDCWD, path.c_str(), an_hour_ago, 0) == 0;
}
