#pragma once

#include <chrono>
#include <string>

// The advisory lock that two games take around a save of one file, so that
// neither writes while the other reads it back: a lock file beside the file
// (its path with ".lock" appended), held with flock and removed again by its
// holder. The lock never blocks the game: the lock file is opened without
// waiting and only as a regular file, and one held by another game is waited
// for at most two seconds. When there is no lock to be had, the save goes on
// without it, the reason told: a merge lost to a race is better than a
// session lost to a lock.

class FileLock {
public:
    /// Takes the lock of lock_path. Where no lock file can be made there
    /// (a folder the player may not write), the regular file at fallback,
    /// if any, is locked instead; the save then writes it in place, so
    /// that it stays the file locked.
    FileLock(const std::string& lock_path, const std::string& fallback);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }
    /// Why the lock is not held, for a message ("... is a FIFO, not a
    /// regular file", "... stays locked by another game"); empty when it is
    /// held or when there was simply none to take.
    const std::string& problem() const { return problem_; }

private:
    /// Locks the open file within the wait and keeps it, or closes it.
    bool take(int fd, const std::string& path);

    std::string lock_path_;
    /// When the whole wait for the lock ends.
    std::chrono::steady_clock::time_point give_up_;
    int fd_ = -1;
    bool owns_lock_file_ = false;
    std::string problem_;
};
