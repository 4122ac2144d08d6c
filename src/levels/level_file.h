#pragma once

#include "files/file_kind.h"
#include "levels/level.h"
#include "levels/read_trace.h"

#include <fstream>
#include <istream>
#include <sstream>
#include <string>

// A level file opened the way the game reads it, for the game's loader and
// the level tools alike. A regular file is read whole with one call: a file
// stream reads in blocks, and every seek of the level reader, which measures
// what the file still holds, would throw its block away. A FIFO, a device or
// any other special file is not read at all: a FIFO without a writer would
// block, a device may never end. It reads as an empty stream, like a file
// that cannot be opened, which the reader makes a level without parts of.
// A file read whole is best read from text() with read_level_text: the
// stream over it is made only when asked for.
class LevelFile {
public:
    explicit LevelFile(const std::string& path);
    /// The file as read_whole_file(path) has just read it.
    LevelFile(const std::string& path, WholeFile file);
    LevelFile(const LevelFile&) = delete;
    LevelFile& operator=(const LevelFile&) = delete;

    /// The stream to read the level from, in the classic locale.
    std::istream& stream();
    /// Whether the file was read whole: text() then is all of it.
    bool whole() const { return whole_; }
    const std::string& text() const { return text_; }
    /// Why the file could not be opened (an errno value), or 0.
    int error() const { return error_; }
    /// What the path named when it was opened: REGULAR, UNKNOWN for a file
    /// that could not be opened, or a special kind, passed over unread.
    FileKind kind() const { return kind_; }
    bool special() const { return is_special(kind_); }

private:
    std::string text_;
    std::istringstream memory_;
    std::ifstream file_;
    std::istream* stream_ = nullptr;
    bool whole_ = false;
    int error_ = 0;
    FileKind kind_ = FileKind::UNKNOWN;
};

/// Reads the level file into a fresh Level (wanting 1 part, with 0 lines),
/// as the game loads it: from its text when read whole, else from the
/// stream. Throws Polygone::Bad_Polygone when the format
/// refuses the file; a trace, when given, says why.
Level read_level_file(const std::string& path, ReadTrace* trace = nullptr);
/// The same for the file as read_whole_file(path) has just read it.
Level read_level_file(const std::string& path, WholeFile file, ReadTrace* trace = nullptr);
