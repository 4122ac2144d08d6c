#include "files/home_folder.h"
#include "files/settings_file.h"
#include "levels/progress_file.h"

#include "support/scoped_home.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

// Both of the player's files read HOME the same way: unset and empty are the
// working folder, a relative one is taken from the working folder, and a
// home folder that is not there makes both saves fail alike, neither making
// it. Nothing is ever written to the root for want of a home.

namespace {

namespace fs = std::filesystem;

TEST(HomeFolder, BothFilesAgreeOnWhatHomeMeans)
{
    struct Case {
        const char* label;
        std::optional<std::string> home;
        /// Where the files land, from the working folder; empty when the
        /// saves must fail.
        const char* progress;
        const char* settings;
    };
    const Case cases[] = {
        {"unset", std::nullopt, ".quandrel", ".config/quandrel/settings"},
        {"empty", "", ".quandrel", ".config/quandrel/settings"},
        {"relative", "player", "player/.quandrel", "player/.config/quandrel/settings"},
        {"relative and missing", "nobody", "", ""},
        {"absolute and missing", "/nonexistent-quandrel-home", "", ""},
    };
    const fs::path before = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder work;
        fs::create_directory(work / "player");
        fs::current_path(work.path());
        const ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
        const ScopedVariable home("HOME", c.home);

        LevelLibrary library;
        library.packs.emplace_back(std::vector<Level>(1, Level(1, 0)), "");
        testing::internal::CaptureStdout();
        load_progress(library);
        testing::internal::GetCapturedStdout();
        library.packs[0].progress.record(0, 6);
        testing::internal::CaptureStderr();
        save_progress(library);
        const std::string said = testing::internal::GetCapturedStderr();

        SettingsFile settings;
        settings.set("sound", "off");
        std::ostringstream messages;
        const int settings_error = settings.save(SettingsFile::default_path(), messages);

        if (*c.progress) {
            EXPECT_EQ(said, "");
            EXPECT_EQ(read_file(c.progress), "0|[6]\n");
            EXPECT_EQ(settings_error, 0);
            EXPECT_EQ(read_file(c.settings), "sound=off\n");
        } else {
            EXPECT_EQ(said,
                      "could not save progress to " + library.progress_path + ": " + std::strerror(ENOENT) + "\n");
            EXPECT_EQ(settings_error, ENOENT);
            EXPECT_FALSE(fs::exists(*c.home));
        }
        // Nothing but the files and their folders.
        EXPECT_FALSE(fs::exists(work / "player/.quandrel.lock"));
        EXPECT_FALSE(fs::exists(work / ".quandrel.lock"));
        fs::current_path(before);
    }
    EXPECT_FALSE(fs::exists("/.quandrel"));
}

} // namespace
