#pragma once

#include <functional>
#include <ostream>
#include <string>

// Writing a file of the player's whole: the progress file and the settings
// are rewritten all at once, so that a failure or a crash leaves the old one
// as it was. The new text goes to a temporary beside the file, named as no
// player would name a file (".quandrel-save-PID-RANDOM.tmp"), and is renamed
// over it; a save killed before its rename leaves its temporary behind, and
// the next save in that folder removes it once its writer is gone. Nothing
// else is ever removed.

/// The file to replace: the last target of a chain of links rather than
/// the link itself, also when that target does not exist yet (the save
/// then makes it, and the link stays). A path that is no link comes back
/// as it is.
std::string link_target(const std::string& path);

/// Whether a file name is one that replace_file gives its temporaries.
bool is_save_temporary(const std::string& name);

/// Removes from the folder of path the temporaries of saves that were
/// killed before their rename: regular files named as replace_file names
/// them, whose writer is gone (its process id names no process, or names
/// this one) and which were last written before this process started.
void remove_stale_temporaries(const std::string& path);

/// Writes the text to a new file beside path and renames it over path,
/// keeping the old file's owner, group and permissions. A file that may
/// not be written is left as it is, EACCES, even for root, who would
/// override its permissions. When no new file can be made beside it (a
/// folder the player may not write), or the new file cannot be given the
/// old one's owner, the file is written in place instead. A path that is
/// not a regular file is never renamed over: a FIFO or a character device
/// is written through, without waiting for a reader (ENXIO when a FIFO has
/// none), a folder gives EISDIR and anything else ENOTSUP. Returns 0, or
/// the errno of the step that failed, the new file removed.
int replace_file(const std::string& path, const std::string& text);

/// Makes the folder of the path and that folder's own folder when they are
/// missing, as the game's own folders under a home or XDG_CONFIG_HOME
/// (quandrel and the .config that holds it), never further up: a home
/// folder that is not there is not made. Returns 0, or the errno of the
/// mkdir that failed.
int make_own_folders(const std::string& path);

/// A save as both of the player's files are saved: the file that path
/// names, through its links, is replaced with the text that text_of makes
/// of it (from the file as it is now: another game may have written it),
/// under the lock of path + ".lock", with the stale temporaries of its
/// folder removed. A lock that cannot be had is told on messages, about
/// what ("progress file"), and the save goes on without it; a special file
/// is written through without a lock. Returns as replace_file does.
int save_under_lock(const std::string& path, const char* about,
                    const std::function<std::string(const std::string& target)>& text_of, std::ostream& messages);
