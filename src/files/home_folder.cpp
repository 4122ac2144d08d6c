/*
 * Builds the game's data path from the environment, read afresh at each call, and makes the
 * folders leading to a path under that same base.
 */
#include "files/home_folder.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>

std::string home_folder()
{
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

std::string data_home()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data) + "/quandrel";
    const std::string home = home_folder();
    return (home.empty() ? std::string() : home + "/") + ".local/share/quandrel";
}

int make_data_folders(const std::string& path)
{
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base = data && data[0] == '/' ? std::string(data) : home_folder();
    // The folders below the base are the game's to make; the base itself,
    // XDG_DATA_HOME excepted, is the player's.
    std::size_t from = 0;
    // The slash is compared too, so that a base of "/home/ann" does not match "/home/anna/x".
    if (!base.empty() && path.compare(0, base.size() + 1, base + "/") == 0)
        from = base.size() + 1;
    if (data && data[0] == '/' && path.compare(0, base.size() + 1, base + "/") == 0 && mkdir(data, 0700) != 0 &&
        errno != EEXIST)
        return errno;
    // Each slash ends one prefix, parents first: with base "/home/ann", from is 10 and
    // "/home/ann/.local" is made first.
    for (std::size_t slash = path.find('/', from); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        // An absolute path outside the base starts here with an empty prefix, which mkdir refuses
        // with ENOENT.
        if (slash == 0)
            continue;
        if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}
