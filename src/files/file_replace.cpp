#include "files/file_replace.h"

#include "files/file_kind.h"
#include "files/file_lock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// The folder part of a path, "." for a bare name.
std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

/// The most links followed from one path, as the kernel follows them.
constexpr int MOST_LINKS = 40;

} // namespace

std::string link_target(const std::string& path)
{
    std::string at = path;
    for (int links = 0; links < MOST_LINKS; ++links) {
        struct stat status;
        if (lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            break;
        // A link whose target exists: realpath settles every link on the way.
        if (char* resolved = realpath(at.c_str(), nullptr)) {
            std::string target = resolved;
            std::free(resolved);
            return target;
        }
        // A dangling link names the file to make: its target, read from
        // the link and taken from the link's folder when it is relative.
        std::string target(std::size_t(status.st_size > 0 ? status.st_size : PATH_MAX), '\0');
        const ssize_t length = readlink(at.c_str(), &target[0], target.size());
        if (length <= 0)
            break;
        target.resize(std::size_t(length));
        at = target[0] == '/' ? target : folder_of(at) + "/" + target;
    }
    return at;
}

namespace {

/// When the process started, as the file system dates files. A temporary
/// last written before then is none of this process's saves.
const std::chrono::system_clock::time_point PROCESS_START = std::chrono::system_clock::now();

/// The temporaries' names: the prefix, the writer's process id, "-", the
/// random part, then the suffix.
constexpr char TEMPORARY_PREFIX[] = ".quandrel-save-";
constexpr char TEMPORARY_SUFFIX[] = ".tmp";
constexpr std::size_t RANDOM_PART = 8;
constexpr char RANDOM_LETTERS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
/// Names tried before a new file is given up: each is taken only by a
/// file that is there already, and 36^8 names leave little to find.
constexpr int NAMES_TRIED = 100;

/// Makes a new temporary in the folder, open for writing and for this
/// process alone; its path goes to path. -1, with errno, when none can be
/// made.
int make_temporary(const std::string& folder, std::string& path)
{
    static std::mt19937_64 random{std::random_device()()};
    for (int tries = 0; tries < NAMES_TRIED; ++tries) {
        std::string name = TEMPORARY_PREFIX + std::to_string(getpid()) + "-";
        for (std::size_t i = 0; i < RANDOM_PART; ++i)
            name += RANDOM_LETTERS[random() % (sizeof RANDOM_LETTERS - 1)];
        path = folder + "/" + name + TEMPORARY_SUFFIX;
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

/// The writer's process id of a temporary's name; 0 for a name that is
/// none of the saves'.
pid_t writer_of(const std::string& name)
{
    const std::size_t prefix = sizeof TEMPORARY_PREFIX - 1;
    const std::size_t suffix = sizeof TEMPORARY_SUFFIX - 1;
    if (name.size() <= prefix + 1 + RANDOM_PART + suffix || name.compare(0, prefix, TEMPORARY_PREFIX) != 0 ||
        name.compare(name.size() - suffix, suffix, TEMPORARY_SUFFIX) != 0)
        return 0;
    const std::size_t dash = name.size() - suffix - RANDOM_PART - 1;
    if (name[dash] != '-' || !std::all_of(name.begin() + std::ptrdiff_t(dash + 1), name.end() - std::ptrdiff_t(suffix),
                                          [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }))
        return 0;
    // The process id: decimal digits without a leading zero, in range.
    const std::string digits = name.substr(prefix, dash - prefix);
    if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return pid_t(std::stol(digits));
}

} // namespace

bool is_save_temporary(const std::string& name)
{
    return writer_of(name) != 0;
}

void remove_stale_temporaries(const std::string& path)
{
    const std::string folder = folder_of(path);
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return;
    const auto start = std::chrono::duration_cast<std::chrono::nanoseconds>(PROCESS_START.time_since_epoch());
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        const pid_t writer = writer_of(name);
        if (writer == 0)
            continue;
        // Its writer may be writing it still: a game that is still there,
        // under a lock that this save holds now, or not yet.
        if (writer != getpid() && !(kill(writer, 0) != 0 && errno == ESRCH))
            continue;
        const std::string temporary = folder + "/" + name;
        struct stat status;
        if (lstat(temporary.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        const auto written =
            std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
        if (written < start)
            unlink(temporary.c_str());
    }
    closedir(listing);
}

namespace {

/// How long a write through to a FIFO or a device may stand still before
/// it is given up: a reader that stops reading must not hold the game.
constexpr int STALLED_WRITE_MS = 2000;

bool write_all(int fd, const std::string& text, std::size_t offset = 0)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = pwrite(fd, text.data() + done, text.size() - done, off_t(offset + done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

/// Writes to a FIFO or a character device as it comes, waiting a little
/// when it is full.
int write_stream(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written >= 0) {
            done += static_cast<std::size_t>(written);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return errno;
        pollfd ready{fd, POLLOUT, 0};
        const int polled = poll(&ready, 1, STALLED_WRITE_MS);
        if (polled == 0)
            return ETIMEDOUT;
        if (polled < 0 && errno != EINTR)
            return errno;
    }
    return 0;
}

/// A path that is not a regular file is never replaced: a FIFO or a
/// character device is written through, without waiting for a reader;
/// anything else is left alone.
int write_through(const std::string& path, FileKind kind, const std::string& text)
{
    if (kind == FileKind::FOLDER)
        return EISDIR;
    // A disk's node, say: writing the text over its first bytes would
    // damage it.
    if (kind != FileKind::FIFO && kind != FileKind::CHARACTER_DEVICE)
        return ENOTSUP;
    // A FIFO without a reader fails here with ENXIO rather than block.
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno;
    const FileKind opened = file_kind_of(fd);
    int error = opened == FileKind::FIFO || opened == FileKind::CHARACTER_DEVICE ? write_stream(fd, text) : ENOTSUP;
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

/// The whole of an open regular file, for putting it back.
bool read_all(int fd, std::string& text)
{
    struct stat status;
    if (fstat(fd, &status) != 0)
        return false;
    text.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = pread(fd, &text[done], text.size() - done, off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

/// Writes the file in place, when no new file can be made beside it. Not
/// all at once: should the write fail half-way, the old text is put back
/// as well as it can be.
int write_in_place(const std::string& path, const std::string& text)
{
    std::string old_text;
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    const bool can_restore = fd >= 0 && read_all(fd, old_text);
    if (fd < 0 && errno != ENOENT)
        fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    // The folder stood in the way of a new file beside it; it likely stands
    // in the way of this one too, but the error is then the true one.
    if (fd < 0 && errno == ENOENT)
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return errno;
    int error = 0;
    if (file_kind_of(fd) != FileKind::REGULAR)
        error = ENOTSUP;
    else if (!write_all(fd, text) || ftruncate(fd, off_t(text.size())) != 0 || fsync(fd) != 0)
        error = errno;
    if (error != 0 && error != ENOTSUP && can_restore) {
        if (write_all(fd, old_text))
            (void)ftruncate(fd, off_t(old_text.size()));
    }
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

} // namespace

int replace_file(const std::string& path, const std::string& text)
{
    const FileKind kind = file_kind(path);
    if (is_special(kind))
        return write_through(path, kind, text);

    // A file the player may not write stays as it is, as it would were it
    // written in place: renaming over it would get round its permissions.
    // Root may write anything, and so asks the file's own permissions.
    struct stat old_status;
    const bool exists = stat(path.c_str(), &old_status) == 0;
    if (exists) {
        const bool may_write = geteuid() == 0 ? (old_status.st_mode & 0222) != 0 : access(path.c_str(), W_OK) == 0;
        if (!may_write)
            return EACCES;
    }

    std::string temporary;
    const int fd = make_temporary(folder_of(path), temporary);
    if (fd < 0)
        return write_in_place(path, text);

    // The old file's owner and permissions; a new file gets the usual ones.
    mode_t mode;
    if (exists) {
        mode = old_status.st_mode & 07777;
        // Only root may give a file away: anyone else writes it in place,
        // where it stays the owner's.
        if ((old_status.st_uid != geteuid() || old_status.st_gid != getegid()) &&
            fchown(fd, old_status.st_uid, old_status.st_gid) != 0) {
            close(fd);
            unlink(temporary.c_str());
            return write_in_place(path, text);
        }
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    int error = 0;
    if (fchmod(fd, mode) != 0 || !write_all(fd, text) || fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    // The path may have become a special file since: it is not renamed over.
    if (const FileKind now = file_kind(path); error == 0 && is_special(now)) {
        unlink(temporary.c_str());
        return write_through(path, now, text);
    }
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        return error;
    }

    // Make the rename itself last; a failure here loses nothing.
    const int folder_fd = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder_fd >= 0) {
        fsync(folder_fd);
        close(folder_fd);
    }
    return 0;
}

int make_own_folders(const std::string& path)
{
    const std::size_t last = path.rfind('/');
    if (last == std::string::npos || last == 0)
        return 0;
    const std::size_t parent = path.rfind('/', last - 1);
    for (const std::size_t slash : {parent, last}) {
        if (slash == std::string::npos || slash == 0)
            continue;
        if (mkdir(path.substr(0, slash).c_str(), 0755) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

int save_under_lock(const std::string& path, const char* about,
                    const std::function<std::string(const std::string& target)>& text_of, std::ostream& messages)
{
    const std::string target = link_target(path);
    // Written through, or not at all: a FIFO or a device takes no lock.
    if (is_special(file_kind(target)))
        return replace_file(target, text_of(target));

    // The lock stands beside the path the player named, in the player's
    // own folder, whatever folder a link leads to.
    const FileLock lock(path + ".lock", target);
    if (!lock.problem().empty())
        messages << about << " " << path << ": " << lock.problem() << ": saving without the lock" << std::endl;
    // Only under the lock: a save of another game that takes it is then
    // done, its temporary renamed.
    if (lock.held())
        remove_stale_temporaries(target);
    return replace_file(target, text_of(target));
}
