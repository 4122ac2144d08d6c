#include "levels/level_file.h"

#include <cerrno>
#include <locale>
#include <utility>

LevelFile::LevelFile(const std::string& path)
{
    WholeFile file = read_whole_file(path);
    whole_ = file.whole;
    error_ = file.error;
    kind_ = file.kind;
    if (special()) {
        // Not read, never waited for: an empty stream, a level without parts.
        stream_ = &memory_;
    } else if (whole_) {
        text_ = std::move(file.text);
        memory_.str(text_);
        stream_ = &memory_;
    } else {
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
