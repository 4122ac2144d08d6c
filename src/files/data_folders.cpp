#include "files/data_folders.h"

#include "files/file_kind.h"

#include <sstream>

#include <dirent.h>
#include <unistd.h>

const char DATA_FOLDERS[] = QUANDREL_DATA_FOLDERS;

namespace {

/// The first entry's path + suffix that passes the test, or the fallback.
/// Paths are joined as they are: an entry ending in "/" gives a doubled
/// slash, which the file system reads as one.
template <typename Usable>
std::string first_usable(const std::string& search_list, const char* suffix, const char* fallback, Usable usable)
{
    for (const std::string& entry : search_entries(search_list)) {
        std::string candidate = entry + suffix;
        if (usable(candidate))
            return candidate;
    }
    return fallback;
}

bool is_folder(const std::string& path)
{
    DIR* folder = opendir(path.c_str());
    if (folder)
        closedir(folder);
    return folder != nullptr;
}

} // namespace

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
    return first_usable(search_list, "/levels", DEFAULT_LEVELS_FOLDER, is_folder);
}

std::string find_font(const std::string& search_list)
{
    // A FIFO or a device there is passed over: opening it would block the
    // game, or read for ever.
    return first_usable(search_list, "/font.ttf", DEFAULT_FONT, [](const std::string& path) {
        return file_kind(path) == FileKind::REGULAR && access(path.c_str(), R_OK) == 0;
    });
}

namespace {

bool readable_file(const std::string& path)
{
    return file_kind(path) == FileKind::REGULAR && access(path.c_str(), R_OK) == 0;
}

} // namespace

std::string find_data_file(const std::string& name, const std::string& search_list)
{
    const std::string suffix = "/" + name, fallback = "./" + name;
    return first_usable(search_list, suffix.c_str(), fallback.c_str(), readable_file);
}

std::string find_catalogue(const std::string& code, const std::string& search_list)
{
    return find_data_file(std::string(CATALOGUE_FOLDER) + "/" + code + ".mo", search_list);
}

std::string find_sounds_folder(const std::string& search_list)
{
    return first_usable(search_list, "/sounds", DEFAULT_SOUNDS_FOLDER, is_folder);
}
