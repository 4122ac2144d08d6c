#pragma once

// Runs a check in a child process that cannot override file permissions:
// as root, the child becomes the user nobody first. Folders the child must
// reach have to be open to others.

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

/// True when the check ran and returned true.
inline bool run_unprivileged(const std::function<bool()>& check)
{
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
