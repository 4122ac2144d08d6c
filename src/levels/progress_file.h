#pragma once

#include "levels/level_library.h"

// The progress file: one line per pack, its name's length, "|", the name and
// its results ("4|easy[6|-1|3]"), in the player's home folder. It is read
// once at start-up and written whole when the game ends.

/// Settles progress_path in the home folder and reads the progress file into
/// the packs; lines of packs that are not there go to stray_progress.
void load_progress(LevelLibrary& library);

/// Rewrites the progress file, all at once: a new file is written beside it
/// and renamed over it, so a failure or a crash leaves the old one whole. A
/// file the player may not write is left as it is. A failure is reported on
/// standard error.
void save_progress(const LevelLibrary& library);
