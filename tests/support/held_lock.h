#pragma once

// The lock of a save held by another game: the lock file beside a saved
// file, locked for as long as the object lives or until it lets go as a
// game does when its save is done, removing the lock file.

#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class HeldLock {
public:
    explicit HeldLock(const std::string& lock_path) : path_(lock_path)
    {
        fd_ = open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool held() const { return fd_ >= 0; }
    void release()
    {
        if (fd_ < 0)
            return;
        unlink(path_.c_str());
        close(fd_);
        fd_ = -1;
    }

private:
    std::string path_;
    int fd_ = -1;
};
