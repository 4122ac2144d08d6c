#include "levels/level_file.h"

#include <cerrno>
#include <locale>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// The whole of a regular file, read with one call. False when the file
/// cannot be opened (error set), is not a regular file, or fails to read.
bool read_regular_file(const std::string& path, std::string& text, int& error)
{
    // Without waiting: a pipe would block here until it has a writer, and
    // then once more in the file stream.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return false;
    }
    bool whole = false;
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // A byte more than the size: a regular file reads short only at its end.
        text.resize(static_cast<std::size_t>(status.st_size) + 1);
        std::size_t done = 0;
        for (;;) {
            const ssize_t got = read(fd, &text[done], text.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                break;
            done += static_cast<std::size_t>(got);
            if (done < text.size()) {
                whole = true;
                break;
            }
            // The file grew since: read on.
            text.resize(2 * text.size());
        }
        text.resize(done);
    }
    close(fd);
    return whole;
}

} // namespace

LevelFile::LevelFile(const std::string& path)
{
    whole_ = read_regular_file(path, text_, error_);
    if (whole_) {
        memory_.str(text_);
        stream_ = &memory_;
    } else {
        text_.clear();
        errno = 0;
        file_.open(path);
        if (!file_.is_open() && error_ == 0)
            error_ = errno != 0 ? errno : EIO;
        if (file_.is_open())
            error_ = 0;
        stream_ = &file_;
    }
    stream_->imbue(std::locale::classic());
}

Level read_level_file(const std::string& path, ReadTrace* trace)
{
    LevelFile file(path);
    Level level = Level::fresh();
    level.read_from(file.stream(), trace);
    return level;
}
