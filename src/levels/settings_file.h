#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The player's settings, kept between runs in
// $XDG_CONFIG_HOME/quandrel/settings (~/.config/quandrel/settings when it is
// unset): plain "key=value" lines. Lines of keys the game does not know are
// kept as they were and written back, in their place; a malformed line is
// ignored, with one message. The file is written whole, like the progress
// file.
class SettingsFile {
public:
    /// The settings file of the player, from the environment; empty when
    /// neither XDG_CONFIG_HOME nor HOME is set.
    static std::string default_path();

    /// Reads the file at path; a file that is missing or cannot be read
    /// gives no settings, and so does one that is not a regular file (a
    /// FIFO, a device), which is not read and is reported on messages. Each
    /// malformed line is reported there too.
    static SettingsFile load(const std::string& path, std::ostream& messages);

    /// The value of the key's last line, if any.
    std::optional<std::string> get(const std::string& key) const;
    /// Replaces the key's value in its place, or adds it at the end.
    void set(const std::string& key, const std::string& value);
    void erase(const std::string& key);

    /// The file's text as it would be written.
    std::string text() const;
    /// Writes the file whole at path, making its folder when it is missing.
    /// Returns 0, or the errno of the step that failed, the old file kept.
    int save(const std::string& path) const;

private:
    /// One line of the file: a key and its value, or a line kept as it was.
    struct Line {
        std::string key;
        std::string value;
        bool malformed;
    };
    std::vector<Line> lines_;
};
