#pragma once

#include <string>

// Writing a file of the player's whole: the progress file and the settings
// are rewritten all at once, so that a failure or a crash leaves the old one
// as it was.

/// The file to replace: the target of a link rather than the link itself.
std::string link_target(const std::string& path);

/// Writes the text to a new file beside path and renames it over path,
/// keeping the old file's permissions. A file the player may not write is
/// left as it is. When no new file can be made beside it (a folder the
/// player may not write), the file is written in place instead. A path that
/// is not a regular file is never renamed over: a FIFO or a character device
/// is written through, without waiting for a reader (ENXIO when a FIFO has
/// none), a folder gives EISDIR and anything else ENOTSUP. Returns 0, or the
/// errno of the step that failed, the new file removed.
int replace_file(const std::string& path, const std::string& text);
