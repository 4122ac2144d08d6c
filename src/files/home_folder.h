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
