#include "levels/level_library.h"

#include "levels/level_file.h"
#include "levels/progress_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace {

bool is_folder(const std::string& path, bool& readable)
{
    struct stat status;
    readable = stat(path.c_str(), &status) == 0;
    return readable && S_ISDIR(status.st_mode);
}

/// The names in a folder, in listing order; false when it cannot be opened.
bool list_folder(const std::string& path, std::vector<std::string>& names)
{
    DIR* folder = opendir(path.c_str());
    if (!folder)
        return false;
    while (const dirent* entry = readdir(folder))
        names.push_back(entry->d_name);
    closedir(folder);
    return true;
}

// Entries whose status cannot be read (a dangling link) are left out.
std::vector<std::string> level_files(const std::string& folder, const std::vector<std::string>& names)
{
    std::vector<std::string> paths;
    for (const std::string& entry : names) {
        const std::string path = folder + "/" + entry;
        bool readable;
        if (!is_folder(path, readable) && readable)
            paths.push_back(path);
    }
    return paths;
}

} // namespace

bool list_library(const std::string& levels_folder, std::vector<PackFiles>& packs)
{
    std::vector<std::string> names;
    if (!list_folder(levels_folder, names))
        return false;
    // Packs come in byte order of their names, not in the order of the
    // listing, which differs from one file system to another.
    std::sort(names.begin(), names.end());
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& name) { return name[0] == '.'; }),
                names.end());

    packs = {{"", level_files(levels_folder, names)}};
    for (const std::string& entry : names) {
        const std::string path = levels_folder + "/" + entry;
        bool readable;
        if (!is_folder(path, readable))
            continue;
        // A pack folder that cannot be opened is left out; its results stay
        // in the progress file all the same.
        std::vector<std::string> pack_names;
        if (!list_folder(path, pack_names)) {
            std::cerr << "cannot open pack folder " << path << ": " << std::strerror(errno) << std::endl;
            continue;
        }
        packs.push_back({entry, level_files(path, pack_names)});
    }
    for (PackFiles& pack : packs)
        std::sort(pack.paths.begin(), pack.paths.end());
    return true;
}

LevelPack& load_library(LevelLibrary& library)
{
    std::vector<PackFiles> found;
    if (!list_library(library.levels_folder, found)) {
        std::perror("Problem while loading levels");
        std::cerr << "levels folder was : " << library.levels_folder << std::endl;
        std::exit(1);
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
        std::cout << "pack " << i << " : " << found[i].name << std::endl;
        std::vector<Level> levels;
        for (const std::string& path : found[i].paths) {
            std::cout << "loading " << path << std::endl;
            LevelFile file(path);
            // Passed over like a file that cannot be read: a level without parts.
            if (file.special())
                std::cout << not_read_line("level " + path, file.kind()) << std::endl;
            try {
                Level level = Level::fresh();
                level.read_from(file.stream());
                levels.push_back(std::move(level));
            } catch (const Polygone::Bad_Polygone&) {
                std::cout << "level " << path << "incorrect" << std::endl;
            }
        }
        library.packs.emplace_back(std::move(levels), found[i].name);
    }
    load_progress(library);
    return library.packs.front();
}
