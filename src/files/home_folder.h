#pragma once

#include <string>

// Where the player's own files live: the progress file in the home folder,
// the settings in its .config folder unless XDG_CONFIG_HOME says otherwise.
// Both read HOME here, so that both agree on what an empty, a relative or a
// missing home folder means.

/// HOME as it is set, relative or not; empty when HOME is unset or empty,
/// which both files take for the working folder. Never "/" for an empty
/// HOME: nothing is written to the root for want of a home.
std::string home_folder();

/// The game's folder for what the player makes: "$XDG_DATA_HOME/quandrel",
/// or "~/.local/share/quandrel" when XDG_DATA_HOME is unset or relative
/// (the base directory rules ignore a relative value); with no home, the
/// same below the working folder.
std::string data_home();

/// Makes every folder of the path below where it leaves the home folder
/// (or XDG_DATA_HOME), the last component excepted, as the base directory
/// rules ask: mode 0700, never the home itself. Returns 0, or the errno of
/// the mkdir that failed.
int make_data_folders(const std::string& path);
