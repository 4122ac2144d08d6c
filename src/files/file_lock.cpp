#include "files/file_lock.h"

#include "files/file_kind.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// How long a save waits for another game to finish its own before it
/// saves without the lock: a game stopped in the middle of a save must not
/// hold this one for long.
constexpr std::chrono::milliseconds LOCK_WAIT{2000};
constexpr std::chrono::milliseconds LOCK_POLL{20};

/// Opened for the lock alone, never waiting: a FIFO put in its place opens
/// at once for reading, and is then refused by its kind.
constexpr int LOCK_OPEN_FLAGS = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

bool same_file(int fd, const std::string& path)
{
    struct stat open_status, path_status;
    return fstat(fd, &open_status) == 0 && lstat(path.c_str(), &path_status) == 0 &&
           open_status.st_dev == path_status.st_dev && open_status.st_ino == path_status.st_ino;
}

/// What stands at the path, for a message, when it is no regular file.
std::string what_stands_at(const struct stat& status)
{
    if (S_ISLNK(status.st_mode))
        return "a symbolic link";
    if (S_ISDIR(status.st_mode))
        return kind_name(FileKind::FOLDER);
    if (S_ISFIFO(status.st_mode))
        return kind_name(FileKind::FIFO);
    if (S_ISCHR(status.st_mode))
        return kind_name(FileKind::CHARACTER_DEVICE);
    if (S_ISBLK(status.st_mode))
        return kind_name(FileKind::BLOCK_DEVICE);
    return kind_name(FileKind::SOCKET);
}

} // namespace

FileLock::FileLock(const std::string& lock_path, const std::string& fallback)
    : lock_path_(lock_path), give_up_(std::chrono::steady_clock::now() + LOCK_WAIT)
{
    // A game waiting on the lock file of the one before may find it removed
    // once it holds it: it then locks the new one, within the same wait.
    while (std::chrono::steady_clock::now() <= give_up_) {
        // Something that is not a regular file is never opened: a device
        // has effects of its own, a link may lead anywhere.
        struct stat status;
        if (lstat(lock_path_.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
            problem_ = "lock file " + lock_path_ + " is " + what_stands_at(status) + ", not a regular file";
            return;
        }
        const int fd = open(lock_path_.c_str(), LOCK_OPEN_FLAGS | O_CREAT, 0600);
        if (fd < 0) {
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO) {
                problem_ = "lock file " + lock_path_ + " is not a regular file";
                return;
            }
            break;
        }
        if (file_kind_of(fd) != FileKind::REGULAR) {
            close(fd);
            problem_ = "lock file " + lock_path_ + " is not a regular file";
            return;
        }
        if (!take(fd, lock_path_))
            return;
        if (same_file(fd_, lock_path_)) {
            owns_lock_file_ = true;
            return;
        }
        close(fd_);
        fd_ = -1;
    }
    if (fallback.empty())
        return;
    const int fd = open(fallback.c_str(), LOCK_OPEN_FLAGS);
    if (fd >= 0 && file_kind_of(fd) != FileKind::REGULAR)
        close(fd);
    else if (fd >= 0)
        take(fd, fallback);
}

FileLock::~FileLock()
{
    if (owns_lock_file_)
        unlink(lock_path_.c_str());
    if (fd_ >= 0)
        close(fd_);
}

bool FileLock::take(int fd, const std::string& path)
{
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (std::chrono::steady_clock::now() >= give_up_) {
            problem_ = path + " stays locked by another game";
            break;
        }
        std::this_thread::sleep_for(LOCK_POLL);
    }
    close(fd);
    return false;
}
