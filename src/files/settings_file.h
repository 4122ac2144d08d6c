#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The player's settings, kept between runs in
// $XDG_CONFIG_HOME/quandrel/settings (~/.config/quandrel/settings when it is
// unset): plain "key=value" lines. Lines of keys the game does not know are
// kept as they were and written back, in their place; a malformed line is
// ignored, with a message for the first few. The file is written whole,
// like the progress file, under a lock of its own: two games that change
// different settings keep both changes.
class SettingsFile {
public:
    /// The settings file of the player, from the environment: in
    /// .config/quandrel of the working folder when neither XDG_CONFIG_HOME
    /// nor HOME is set, as the progress file is then in the working folder.
    static std::string default_path();

    /// Reads the file at path; a file that is missing or cannot be read
    /// gives no settings, and so does one that is not a regular file (a
    /// FIFO, a device), which is not read and is reported on messages. The
    /// first malformed lines are reported there too, then how many more.
    static SettingsFile load(const std::string& path, std::ostream& messages);

    /// The value of the key's last line, if any.
    std::optional<std::string> get(const std::string& key) const;
    /// Replaces the key's value in its place, or adds it at the end.
    void set(const std::string& key, const std::string& value);
    void erase(const std::string& key);

    /// The file's text as it would be written.
    std::string text() const;
    /// Writes the file whole at path, making its folder and that folder's
    /// own when they are missing (never further up: a home folder that is
    /// not there is not made). When another game changed the file since it
    /// was loaded, its text is kept, with this one's changes made on it.
    /// The lock's troubles go to messages. Returns 0, or the errno of the
    /// step that failed, the old file kept.
    int save(const std::string& path, std::ostream& messages) const;

private:
    /// A change since loading, made again on a file another game wrote: a
    /// key set to a value, or erased.
    struct Change {
        std::string key;
        std::optional<std::string> value;
    };
    /// Parses the text of a file; malformed lines are told on messages.
    static SettingsFile parse(const std::string& text, const std::string& path, std::ostream& messages);
    void record(const std::string& key, const std::optional<std::string>& value);

    /// One line of the file: a key and its value, or a line kept as it was.
    struct Line {
        std::string key;
        std::string value;
        bool malformed;
    };
    std::vector<Line> lines_;
    std::vector<Change> changes_;
    /// The text as loaded, to tell whether another game wrote the file since.
    std::string loaded_;
};
