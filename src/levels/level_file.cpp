#include "levels/level_file.h"

#include "levels/level_text.h"

#include <cerrno>
#include <locale>
#include <utility>

LevelFile::LevelFile(const std::string& path) : LevelFile(path, read_whole_file(path)) {}

LevelFile::LevelFile(const std::string& path, WholeFile file)
{
    whole_ = file.whole;
    error_ = file.error;
    kind_ = file.kind;
    if (special()) {
        // Not read, never waited for: an empty stream, a level without parts.
        stream_ = &memory_;
    } else if (whole_) {
        // The stream over the text waits until it is asked for: a copy of
        // the text, which the text reader does without.
        text_ = std::move(file.text);
    } else {
        errno = 0;
        file_.open(path);
        if (!file_.is_open() && error_ == 0)
            error_ = errno != 0 ? errno : EIO;
        if (file_.is_open())
            error_ = 0;
        stream_ = &file_;
    }
    if (stream_)
        stream_->imbue(std::locale::classic());
}

std::istream& LevelFile::stream()
{
    if (!stream_) {
        memory_.str(text_);
        memory_.imbue(std::locale::classic());
        stream_ = &memory_;
    }
    return *stream_;
}

Level read_level_file(const std::string& path, ReadTrace* trace)
{
    return read_level_file(path, read_whole_file(path), trace);
}

Level read_level_file(const std::string& path, WholeFile file, ReadTrace* trace)
{
    if (file.whole)
        return read_level_text(file.text, trace);
    LevelFile unread(path, std::move(file));
    Level level = Level::fresh();
    level.read_from(unread.stream(), trace);
    return level;
}
