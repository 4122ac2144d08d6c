#pragma once

#include <string>
#include <vector>

/// The level files named on the command line, in order: a file stands for
/// itself, a folder for every level file the game would load from it, packs
/// and all, in the game's order. False, with the reason, for a path that is
/// neither.
bool expand_paths(const std::vector<std::string>& arguments, std::vector<std::string>& files, std::string& error);

/// The same, saying of each file whether it is in a default pack: a loose
/// file of a levels folder named. A file named alone is not.
bool expand_paths(const std::vector<std::string>& arguments, std::vector<std::string>& files,
                  std::vector<bool>& in_default_pack, std::string& error);
