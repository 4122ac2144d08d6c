/*
 * Turns command-line paths into one flat list of files: stat tells folders from the rest, and
 * list_library supplies a folder's files pack by pack.
 */
#include "level_paths.h"

#include "levels/level_library.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

bool expand_paths(const std::vector<std::string>& arguments, std::vector<std::string>& files, std::string& error)
{
    std::vector<bool> in_default_pack;
    return expand_paths(arguments, files, in_default_pack, error);
}

bool expand_paths(const std::vector<std::string>& arguments, std::vector<std::string>& files,
                  std::vector<bool>& in_default_pack, std::string& error)
{
    // Both lists are only appended to, so they match index by index if they start at equal length.
    // A failure stops at the first bad argument and leaves the earlier entries in place.
    for (const std::string& argument : arguments) {
        struct stat status;
        if (stat(argument.c_str(), &status) != 0) {
            error = argument + ": " + std::strerror(errno);
            return false;
        }
        if (!S_ISDIR(status.st_mode)) {
            files.push_back(argument);
            in_default_pack.push_back(false);
            continue;
        }
        std::vector<PackFiles> packs;
        if (!list_library(argument, packs)) {
            error = argument + ": " + std::strerror(errno);
            return false;
        }
        for (const PackFiles& pack : packs) {
            files.insert(files.end(), pack.paths.begin(), pack.paths.end());
            // One flag for each path just added; the pack with the empty name holds the loose
            // files.
            in_default_pack.insert(in_default_pack.end(), pack.paths.size(), pack.name.empty());
        }
    }
    return true;
}
