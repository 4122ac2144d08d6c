/*
 * Checks how the settings file is located, loaded, changed and saved. A test writes a file into a
 * temporary folder, loads it with the messages going to a string stream, changes it through set
 * and erase, then compares the bytes on disk with those expected. Saving answers 0 on success and
 * an error number otherwise. Where permissions or a FIFO stand in the way, the load and the save
 * run together inside a helper and are reported back as one bool.
 */
#include "levels/settings_file.h"

#include "support/scoped_home.h"
#include "support/special_files.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"
#include "support/watchdog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>

#include <sys/stat.h>

namespace {

TEST(SettingsFile, ThePathFollowsTheBaseDirectoryRules)
{
    struct Case {
        const char* label;
        std::optional<std::string> config;
        std::optional<std::string> home;
        const char* path;
    };
    // A config home counts when it is an absolute path: "" and "rel" both fall back to HOME, so
    // "/h" gives "/h/.config/quandrel/settings". With neither variable the path is empty.
    const Case cases[] = {
        {"the config home", "/c", "/h", "/c/quandrel/settings"},
        {"no config home", std::nullopt, "/h", "/h/.config/quandrel/settings"},
        {"an empty config home", "", "/h", "/h/.config/quandrel/settings"},
        {"a relative config home is ignored", "rel", "/h", "/h/.config/quandrel/settings"},
        {"neither", std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ScopedVariable config("XDG_CONFIG_HOME", c.config);
        const ScopedVariable home("HOME", c.home);
        EXPECT_EQ(SettingsFile::default_path(), c.path);
    }
}

TEST(SettingsFile, KnownAndUnknownKeysComeBackInTheirPlaces)
{
    TempFolder root;
    const std::string path = root / "deep/folder/settings";
    write_file(path, "sound=off\nfuture=yes please\n\nnot a setting\n=empty key\nscale=2\r\n");
    std::ostringstream messages;
    SettingsFile settings = SettingsFile::load(path, messages);
    EXPECT_EQ(messages.str(), "settings: line 4 of " + path + " is not key=value, ignored\n" +
                                  "settings: line 5 of " + path + " is not key=value, ignored\n");
    EXPECT_EQ(settings.get("sound"), "off");
    EXPECT_EQ(settings.get("scale"), "2");
    EXPECT_EQ(settings.get("future"), "yes please");
    EXPECT_EQ(settings.get("missing"), std::nullopt);

    // A known key is rewritten on its own line, a new key goes to the end, and an erased key takes
    // its line with it. The lines that are not settings must survive all three.
    settings.set("sound", "on");
    settings.set("pack", "Master");
    settings.erase("scale");
    ASSERT_EQ(settings.save(path), 0);
    EXPECT_EQ(read_file(path), "sound=on\nfuture=yes please\n\nnot a setting\n=empty key\npack=Master\n");

    std::ostringstream again;
    EXPECT_EQ(SettingsFile::load(path, again).text(), read_file(path));
}

TEST(SettingsFile, AMissingFileGivesNoSettingsAndSavingMakesItsFolders)
{
    TempFolder root;
    const std::string path = root / "config/quandrel/settings";
    std::ostringstream messages;
    SettingsFile settings = SettingsFile::load(path, messages);
    EXPECT_EQ(settings.text(), "");
    EXPECT_EQ(messages.str(), "");
    settings.set("sound", "off");
    ASSERT_EQ(settings.save(path), 0);
    EXPECT_EQ(read_file(path), "sound=off\n");
}

TEST(SettingsFile, AFailedSaveLeavesTheOldFile)
{
    TempFolder root;
    const std::string folder = root / "locked";
    const std::string path = folder + "/settings";
    write_file(path, "sound=off\n");
    // The unprivileged user needs search permission on the root to reach the file at all; without
    // it the save would fail for the wrong reason.
    chmod(root.path().c_str(), 0755);
    chmod(path.c_str(), 0444);
    chmod(folder.c_str(), 0555);
    // Permission bits do not stop the superuser, so the save must run without privileges for 0444
    // and 0555 to matter.
    EXPECT_TRUE(run_unprivileged([&] {
        std::ostringstream messages;
        SettingsFile settings = SettingsFile::load(path, messages);
        settings.set("sound", "on");
        return settings.save(path) != 0 && read_file(path) == "sound=off\n";
    }));
    EXPECT_EQ(read_file(path), "sound=off\n");
    // An empty path, which default_path gives when it finds no home, must be refused too.
    EXPECT_NE(SettingsFile().save(""), 0);
}

TEST(SettingsFile, AFolderThatCannotBeWrittenHasTheFileWrittenInPlace)
{
    // No new file can be made beside it; the file itself may be written.
    TempFolder root;
    const std::string folder = root / "locked";
    const std::string path = folder + "/settings";
    write_file(path, "sound=off\nscale=2\n");
    chmod(root.path().c_str(), 0755);
    chmod(path.c_str(), 0666);
    chmod(folder.c_str(), 0555);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    EXPECT_TRUE(run_unprivileged([&] {
        std::ostringstream messages;
        SettingsFile settings = SettingsFile::load(path, messages);
        // The new text is shorter, 10 bytes instead of 18: an in-place write that did not truncate
        // would leave "scale=2" at the end.
        settings.erase("scale");
        return settings.save(path) == 0;
    }));
    EXPECT_EQ(read_file(path), "sound=off\n");
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // The same inode shows that the file was written in place, not replaced by a new one.
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST(SettingsFile, AFifoIsNeitherReadNorReplaced)
{
    TempFolder root;
    const std::string path = root / "settings";
    ASSERT_TRUE(make_fifo(path));
    // Opening a FIFO can block until somebody opens its other end, so a mistake here would hang
    // the test without the watchdog.
    EXPECT_TRUE(without_hanging([&] {
        std::ostringstream messages;
        SettingsFile settings = SettingsFile::load(path, messages);
        settings.set("sound", "on");
        // ENXIO is the error of a non-blocking open for writing on a FIFO that has no reader.
        return messages.str() == "settings: " + path + " is a FIFO, not a regular file: not read\n" &&
               settings.text() == "sound=on\n" && settings.save(path) == ENXIO;
    }));
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}

} // namespace
