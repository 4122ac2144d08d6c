#include "levels/settings_file.h"

#include "levels/file_kind.h"
#include "levels/file_replace.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include <sys/stat.h>

namespace {

/// Makes the folders of the path up to its last slash, as mkdir -p does.
int make_folders_for(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

} // namespace

std::string SettingsFile::default_path()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The base directory rules ignore a relative value.
    if (config && config[0] == '/')
        return std::string(config) + "/quandrel/settings";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return std::string(home) + "/.config/quandrel/settings";
    return "";
}

SettingsFile SettingsFile::load(const std::string& path, std::ostream& messages)
{
    SettingsFile settings;
    // Read whole and without waiting, like the progress file: a FIFO or a
    // device there gives no settings, and is named once.
    const WholeFile file = read_whole_file(path);
    if (is_special(file.kind))
        messages << "settings: " << not_read_line(path, file.kind) << std::endl;
    std::istringstream in(file.whole ? file.text : std::string());
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos || equals == 0) {
            // Blank lines carry nothing; anything else is worth a word.
            if (text.find_first_not_of(" \t") != std::string::npos)
                messages << "settings: line " << number << " of " << path << " is not key=value, ignored" << std::endl;
            settings.lines_.push_back({text, "", true});
            continue;
        }
        settings.lines_.push_back({text.substr(0, equals), text.substr(equals + 1), false});
    }
    return settings;
}

std::optional<std::string> SettingsFile::get(const std::string& key) const
{
    std::optional<std::string> value;
    for (const Line& line : lines_) {
        if (!line.malformed && line.key == key)
            value = line.value;
    }
    return value;
}

void SettingsFile::set(const std::string& key, const std::string& value)
{
    // A key written twice by hand keeps both lines, and both the new value.
    bool found = false;
    for (Line& line : lines_) {
        if (!line.malformed && line.key == key) {
            line.value = value;
            found = true;
        }
    }
    if (!found)
        lines_.push_back({key, value, false});
}

void SettingsFile::erase(const std::string& key)
{
    std::vector<Line> kept;
    for (Line& line : lines_) {
        if (line.malformed || line.key != key)
            kept.push_back(std::move(line));
    }
    lines_ = std::move(kept);
}

std::string SettingsFile::text() const
{
    std::string out;
    for (const Line& line : lines_)
        out += line.malformed ? line.key + "\n" : line.key + "=" + line.value + "\n";
    return out;
}

int SettingsFile::save(const std::string& path) const
{
    if (path.empty())
        return ENOENT;
    if (const int error = make_folders_for(path))
        return error;
    return replace_file(link_target(path), text());
}
