#pragma once

// FIFOs and devices where the game expects files, made in a test's own
// folder. A device is a node of its own made with mknod, so that nothing the
// game does can reach the real /dev; only root may make one.

#include <string>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

/// The devices the tests copy: they read as zeros, or swallow what is
/// written and read as nothing.
constexpr unsigned MEMORY_DEVICES = 1;
constexpr unsigned NULL_DEVICE = 3;
constexpr unsigned ZERO_DEVICE = 5;
/// A loop device, as a block device that must never be written.
constexpr unsigned LOOP_DEVICES = 7;

inline bool make_fifo(const std::string& path)
{
    return mkfifo(path.c_str(), 0666) == 0;
}

/// A character device node of its own (a block device when asked); false
/// when the process may not make one.
inline bool make_device(const std::string& path, unsigned major_number, unsigned minor_number, bool block = false)
{
    return mknod(path.c_str(), (block ? S_IFBLK : S_IFCHR) | 0666, makedev(major_number, minor_number)) == 0;
}

/// A device that reads as zeros for ever, for reading only: a node of its
/// own as root, else a link to the system's, which the tests never write.
inline void make_zero_device(const std::string& path)
{
    if (!make_device(path, MEMORY_DEVICES, ZERO_DEVICE))
        (void)symlink("/dev/zero", path.c_str());
}
