#pragma once

// The whole game in a death test's child process, run the way its entry runs
// it, so that its messages and its exit status can be checked, together
// with what it leaves on disk.

#include "game/game.h"
#include "support/temp_folder.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <sys/prctl.h>
#include <unistd.h>

/// The user nobody, whom file permissions bind even when the tests run as root.
constexpr uid_t NOBODY = 65534;

/// Drops root for the user nobody; nothing to do for anyone else. The
/// process stays dumpable, so that LeakSanitizer can still look into it.
inline void become_nobody()
{
    if (geteuid() != 0)
        return;
    if (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
        std::_Exit(3);
    prctl(PR_SET_DUMPABLE, 1);
}

/// What the game's entry does: the game built on the working folder's
/// levels and font, the queued events pushed once its window is open, run,
/// destroyed, and exit status 0; the menu first, even without a progress
/// file.
[[noreturn]] inline void run_game(const std::function<void()>& queue_events = [] {})
{
    {
        // The events are the menu's: no how-to first.
        GameOptions options;
        options.teach_first_start = false;
        Game game(0, "", options);
        queue_events();
        game.run();
    }
    std::exit(0);
}

/// The text, as a regular expression that matches it alone.
inline std::string literally(const std::string& text)
{
    std::string pattern;
    for (const char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

/// Every file under a folder with its contents, links as links, to see that
/// nothing changed.
inline std::map<std::string, std::string> snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        const std::string path = entry->path().string();
        if (entry->is_symlink())
            files[path] = "(link to " + std::filesystem::read_symlink(path).string() + ")";
        else
            files[path] = entry->is_regular_file() ? read_file(path) : std::string("(folder)");
    }
    return files;
}
