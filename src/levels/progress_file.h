#pragma once

#include "levels/level_library.h"

#include <iostream>

// The progress file: one line per pack, its name's length, "|", the name and
// its results ("4|easy[6|-1|3]"), in the player's home folder. It is read
// once at start-up and written whole when the game ends. A name runs for its
// length, line feeds and all; the results stand on the line where it ends.
// Two games may share the file: each save holds a lock (a file beside it,
// with ".lock" appended) and keeps what the other wrote since.

/// Settles progress_path in the home folder and reads the progress file into
/// the packs; lines of packs that are not there go to stray_progress. A line
/// that cannot be read costs only itself: it goes to unreadable_progress,
/// named on standard output (the first few; then how many more), and the
/// lines after it are read. A progress
/// file that is not a regular file (a FIFO, a device) is not read, with one
/// line saying so.
void load_progress(LevelLibrary& library);

/// What load_progress does once the path is settled: reads the file at
/// library.progress_path into the packs, saying what it loads on loading
/// and what it cannot read on problems. For files of results in the
/// progress file's format, kept beside it.
void read_progress_file(LevelLibrary& library, std::ostream& loading, std::ostream& problems);

/// Rewrites the progress file, all at once: a new file is written beside it
/// and renamed over it, so a failure or a crash leaves the old one whole;
/// where no new file can be made there, the file is written in place. A file
/// the player may not write is left as it is, and a path that is not a
/// regular file is written through or not at all, never replaced.
///
/// Under the lock, the file is read again: when another game saved since
/// load_progress read it, every level keeps the better of the two results,
/// and every line of either that the other lacks is kept. A save's stale
/// temporaries are removed (file_replace.h). A failure is reported on
/// messages, and so is a lock that could not be had.
void save_progress(const LevelLibrary& library, std::ostream& messages = std::cerr);
