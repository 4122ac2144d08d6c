#pragma once

#include <string>

// What a path names, links followed. The game reads and replaces regular
// files only: a FIFO without a writer would block it for ever, a device may
// never end or may be damaged by a rename over its node. Everything else it
// reports once, and goes on as with a file it cannot read.

enum class FileKind {
    /// The status cannot be read: missing, a dangling link, a folder on the
    /// way that may not be searched. Opening it says why.
    UNKNOWN,
    REGULAR,
    FOLDER,
    FIFO,
    CHARACTER_DEVICE,
    BLOCK_DEVICE,
    SOCKET,
};

/// The kind of file at the path, following links.
FileKind file_kind(const std::string& path);
/// The kind of an open file.
FileKind file_kind_of(int fd);

/// Whether the kind is one the game must not read or replace: neither a
/// regular file nor a path whose status is unknown.
inline bool is_special(FileKind kind)
{
    return kind != FileKind::UNKNOWN && kind != FileKind::REGULAR;
}

/// "a FIFO", "a character device", ...: for messages.
const char* kind_name(FileKind kind);

/// The one line said of a special file that is passed over: what names it
/// ("level ./levels/x"), then "is a FIFO, not a regular file: not read".
std::string not_read_line(const std::string& what, FileKind kind);

/// What reading a file whole gave.
struct WholeFile {
    /// All of the file, when whole.
    std::string text;
    bool whole = false;
    /// The file's kind as opened; a special kind when it was passed over.
    FileKind kind = FileKind::UNKNOWN;
    /// Why it could not be opened (an errno value), or 0.
    int error = 0;
};

/// Reads a regular file whole, never waiting: a special file is not read
/// (its kind says why), and is not even opened when its path already
/// tells. Not whole when the file cannot be opened (error set) or fails to
/// read.
WholeFile read_whole_file(const std::string& path);
/// The same for a path whose kind was just read (by a folder's listing), so
/// that its status is not read twice before it is opened.
WholeFile read_whole_file(const std::string& path, FileKind kind);
