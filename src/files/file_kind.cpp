#include "files/file_kind.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileKind kind_of_mode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::REGULAR;
    if (S_ISDIR(mode))
        return FileKind::FOLDER;
    if (S_ISFIFO(mode))
        return FileKind::FIFO;
    if (S_ISCHR(mode))
        return FileKind::CHARACTER_DEVICE;
    if (S_ISBLK(mode))
        return FileKind::BLOCK_DEVICE;
    return FileKind::SOCKET;
}

} // namespace

FileKind file_kind(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? kind_of_mode(status.st_mode) : FileKind::UNKNOWN;
}

FileKind file_kind_of(int fd)
{
    struct stat status;
    return fstat(fd, &status) == 0 ? kind_of_mode(status.st_mode) : FileKind::UNKNOWN;
}

const char* kind_name(FileKind kind)
{
    switch (kind) {
    case FileKind::UNKNOWN:
        return "a file whose status cannot be read";
    case FileKind::REGULAR:
        return "a regular file";
    case FileKind::FOLDER:
        return "a folder";
    case FileKind::FIFO:
        return "a FIFO";
    case FileKind::CHARACTER_DEVICE:
        return "a character device";
    case FileKind::BLOCK_DEVICE:
        return "a block device";
    case FileKind::SOCKET:
        return "a socket";
    }
    return "a special file";
}

std::string not_read_line(const std::string& what, FileKind kind)
{
    return what + " is " + kind_name(kind) + ", not a regular file: not read";
}

WholeFile read_whole_file(const std::string& path)
{
    return read_whole_file(path, file_kind(path));
}

WholeFile read_whole_file(const std::string& path, FileKind kind)
{
    WholeFile file;
    file.kind = kind;
    // A device is not opened at all: opening some has effects of its own.
    if (is_special(file.kind))
        return file;
    // Without waiting all the same: the path may have become a FIFO since.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    // One status of the open file gives both its kind and its size.
    struct stat status;
    const bool known = fstat(fd, &status) == 0;
    file.kind = known ? kind_of_mode(status.st_mode) : FileKind::UNKNOWN;
    if (file.kind == FileKind::REGULAR) {
        const std::size_t size = static_cast<std::size_t>(status.st_size);
        // A byte more than the size: a regular file reads short only at its end.
        file.text.resize(size + 1);
        std::size_t done = 0;
        for (;;) {
            const ssize_t got = read(fd, &file.text[done], file.text.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                break;
            done += static_cast<std::size_t>(got);
            if (done < file.text.size()) {
                file.whole = true;
                break;
            }
            // The file grew since: read on.
            file.text.resize(2 * file.text.size());
        }
        file.text.resize(file.whole ? done : 0);
    }
    close(fd);
    return file;
}
