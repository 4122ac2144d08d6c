#include "levels/file_replace.h"

#include "levels/file_kind.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

std::string link_target(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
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
    if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0)
        return errno;

    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0)
        return write_in_place(path, text);

    // Keep the old file's permissions; a new file gets the usual ones.
    struct stat old_status;
    mode_t mode;
    if (stat(path.c_str(), &old_status) == 0) {
        mode = old_status.st_mode & 07777;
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
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folder_fd >= 0) {
        fsync(folder_fd);
        close(folder_fd);
    }
    return 0;
}
