#include "levels/level_library.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char DATA_FOLDERS[] = QUANDREL_DATA_FOLDERS;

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

/// The whole of a regular file, read with one call, or false when the file
/// cannot be opened, is not a regular file, or fails to read. A file stream
/// reads in blocks, and every seek of the level reader, which measures what
/// the file still holds, throws its block away; a stream over the text
/// answers the same without going back to the file. A pipe or a device is
/// left to the file stream: it cannot seek, and the reader knows it.
bool read_regular_file(const std::string& path, std::string& text)
{
    // Without waiting: a pipe would block here until it has a writer, and
    // then once more in the file stream.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool whole = false;
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // A byte more than the size: a regular file reads short only at its end.
        text.resize(static_cast<std::size_t>(status.st_size) + 1);
        std::size_t done = 0;
        for (;;) {
            const ssize_t got = read(fd, &text[done], text.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                break;
            done += static_cast<std::size_t>(got);
            if (done < text.size()) {
                whole = true;
                break;
            }
            // The file grew since: read on.
            text.resize(2 * text.size());
        }
        text.resize(done);
    }
    close(fd);
    return whole;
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

std::vector<std::string> search_entries(const std::string& search_list)
{
    std::vector<std::string> entries;
    std::istringstream list(search_list);
    std::string entry;
    while (std::getline(list, entry, ':')) {
        if (!entry.empty())
            entries.push_back(entry);
    }
    return entries;
}

std::string find_levels_folder(const std::string& search_list)
{
    for (const std::string& entry : search_entries(search_list)) {
        const std::string candidate = entry + "/levels";
        if (DIR* folder = opendir(candidate.c_str())) {
            closedir(folder);
            return candidate;
        }
    }
    return DEFAULT_LEVELS_FOLDER;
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
            Level level = Level::fresh();
            try {
                std::string text;
                if (read_regular_file(path, text)) {
                    std::istringstream in(text);
                    in.imbue(std::locale::classic());
                    level.read_from(in);
                } else {
                    // A file that cannot be opened reads as an empty stream:
                    // a level without parts.
                    std::ifstream file(path);
                    file.imbue(std::locale::classic());
                    level.read_from(file);
                }
            } catch (const Polygone::Bad_Polygone&) {
                std::cout << "level " << path << "incorrect" << std::endl;
                continue;
            }
            levels.push_back(std::move(level));
        }
        library.packs.emplace_back(std::move(levels), found[i].name);
    }
    load_progress(library);
    return library.packs.front();
}
