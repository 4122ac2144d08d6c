#include "files/settings_file.h"

#include "files/file_kind.h"
#include "files/file_replace.h"
#include "files/home_folder.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include <sys/stat.h>

namespace {

/// The malformed lines of one file told one by one; the rest are counted
/// in one line, so that a damaged file of a million lines costs a few.
constexpr int MALFORMED_LINES_TOLD = 3;

} // namespace

std::string SettingsFile::default_path()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The base directory rules ignore a relative value.
    if (config && config[0] == '/')
        return std::string(config) + "/quandrel/settings";
    const std::string home = home_folder();
    return (home.empty() ? std::string() : home + "/") + ".config/quandrel/settings";
}

SettingsFile SettingsFile::parse(const std::string& text, const std::string& path, std::ostream& messages)
{
    SettingsFile settings;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    int malformed = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) {
            // Blank lines carry nothing; anything else is worth a word.
            if (line.find_first_not_of(" \t") != std::string::npos && ++malformed <= MALFORMED_LINES_TOLD)
                messages << "settings: line " << number << " of " << path << " is not key=value, ignored" << std::endl;
            settings.lines_.push_back({line, "", true});
            continue;
        }
        settings.lines_.push_back({line.substr(0, equals), line.substr(equals + 1), false});
    }
    if (malformed > MALFORMED_LINES_TOLD)
        messages << "settings: " << malformed - MALFORMED_LINES_TOLD << " more lines of " << path
                 << " are not key=value, ignored" << std::endl;
    return settings;
}

SettingsFile SettingsFile::load(const std::string& path, std::ostream& messages)
{
    // Read whole and without waiting, like the progress file: a FIFO or a
    // device there gives no settings, and is named once.
    const WholeFile file = read_whole_file(path);
    if (is_special(file.kind))
        messages << "settings: " << not_read_line(path, file.kind) << std::endl;
    SettingsFile settings = parse(file.whole ? file.text : std::string(), path, messages);
    settings.loaded_ = file.whole ? file.text : std::string();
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

void SettingsFile::record(const std::string& key, const std::optional<std::string>& value)
{
    for (Change& change : changes_) {
        if (change.key == key) {
            change.value = value;
            return;
        }
    }
    changes_.push_back({key, value});
}

void SettingsFile::set(const std::string& key, const std::string& value)
{
    // A key written twice by hand keeps both lines, and both the new value.
    bool found = false;
    bool changed = false;
    for (Line& line : lines_) {
        if (!line.malformed && line.key == key) {
            changed = changed || line.value != value;
            line.value = value;
            found = true;
        }
    }
    if (!found)
        lines_.push_back({key, value, false});
    if (changed || !found)
        record(key, value);
}

void SettingsFile::erase(const std::string& key)
{
    std::vector<Line> kept;
    for (Line& line : lines_) {
        if (line.malformed || line.key != key)
            kept.push_back(std::move(line));
    }
    if (kept.size() != lines_.size())
        record(key, std::nullopt);
    lines_ = std::move(kept);
}

std::string SettingsFile::text() const
{
    std::string out;
    for (const Line& line : lines_)
        out += line.malformed ? line.key + "\n" : line.key + "=" + line.value + "\n";
    return out;
}

int SettingsFile::save(const std::string& path, std::ostream& messages) const
{
    if (path.empty())
        return ENOENT;
    if (const int error = make_own_folders(path))
        return error;
    return save_under_lock(
        path, "settings file",
        [&](const std::string& target) {
            const WholeFile now = read_whole_file(target);
            if (!now.whole || now.text == loaded_)
                return text();
            // Another game saved its settings since: this one's changes go
            // on top of its file. Its malformed lines were told at its load.
            std::ostringstream unheard;
            SettingsFile theirs = parse(now.text, target, unheard);
            for (const Change& change : changes_) {
                if (change.value)
                    theirs.set(change.key, *change.value);
                else
                    theirs.erase(change.key);
            }
            return theirs.text();
        },
        messages);
}
