/*
 * Checks a key=value settings file from finding its path to saving it while another game does the
 * same. The usual path is load, which keeps the lines and reports bad ones to a stream, then set
 * or erase in memory, then save, which returns 0 or an error number. Saving merges this object's
 * own changes into what the file holds by then, so several tests alter the file between load and
 * save. The others cover folders and files that refuse writing, a FIFO, leftovers of killed saves
 * and the lock beside the file.
 */
#include "files/settings_file.h"

#include "support/held_lock.h"
#include "support/scoped_home.h"
#include "support/special_files.h"
#include "support/stale_files.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"
#include "support/watchdog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(SettingsFile, ThePathFollowsTheBaseDirectoryRules)
{
    struct Case {
        const char* label;
        std::optional<std::string> config;
        std::optional<std::string> home;
        const char* path;
    };
    const Case cases[] = {
        {"the config home", "/c", "/h", "/c/quandrel/settings"},
        {"no config home", std::nullopt, "/h", "/h/.config/quandrel/settings"},
        {"an empty config home", "", "/h", "/h/.config/quandrel/settings"},
        {"a relative config home is ignored", "rel", "/h", "/h/.config/quandrel/settings"},
        // Without a home folder, the working folder stands for it, as it
        // does for the progress file; an empty HOME is no home either, and
        // never the root.
        {"neither", std::nullopt, std::nullopt, ".config/quandrel/settings"},
        {"an empty home", std::nullopt, "", ".config/quandrel/settings"},
        {"a relative home", std::nullopt, "rel", "rel/.config/quandrel/settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both variables are set or unset in each round, so the environment the tests are started
        // from cannot decide a case.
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
    EXPECT_EQ(messages.str(), "settings: line 4 of " + path + " is not key=value, ignored\n" + "settings: line 5 of " +
                                  path + " is not key=value, ignored\n");
    EXPECT_EQ(settings.get("sound"), "off");
    EXPECT_EQ(settings.get("scale"), "2");
    EXPECT_EQ(settings.get("future"), "yes please");
    EXPECT_EQ(settings.get("missing"), std::nullopt);

    // A known key changes on its own line, a new one goes to the end and an erased one loses its
    // line. Rejected lines are written back as they were.
    settings.set("sound", "on");
    settings.set("pack", "Master");
    settings.erase("scale");
    ASSERT_EQ(settings.save(path, std::cerr), 0);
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
    // A missing file counts as an empty one, not as an error, so nothing is reported either.
    EXPECT_EQ(settings.text(), "");
    EXPECT_EQ(messages.str(), "");
    settings.set("sound", "off");
    ASSERT_EQ(settings.save(path, std::cerr), 0);
    EXPECT_EQ(read_file(path), "sound=off\n");
}

TEST(SettingsFile, AFailedSaveLeavesTheOldFile)
{
    TempFolder root;
    const std::string folder = root / "locked";
    const std::string path = folder + "/settings";
    write_file(path, "sound=off\n");
    chmod(root.path().c_str(), 0755);
    // With the file read-only and its folder closed to new files, neither replacing the file nor
    // writing into it can work. The next test opens only the file, and there the save succeeds.
    chmod(path.c_str(), 0444);
    chmod(folder.c_str(), 0555);
    EXPECT_TRUE(run_unprivileged([&] {
        std::ostringstream messages;
        SettingsFile settings = SettingsFile::load(path, messages);
        settings.set("sound", "on");
        return settings.save(path, std::cerr) != 0 && read_file(path) == "sound=off\n";
    }));
    EXPECT_EQ(read_file(path), "sound=off\n");
    // An empty path must be reported as a failure too.
    EXPECT_NE(SettingsFile().save("", std::cerr), 0);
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
        // Makes the new text shorter, 10 bytes instead of 18, so a save in place must also cut off
        // the old tail.
        settings.erase("scale");
        return settings.save(path, std::cerr) == 0;
    }));
    EXPECT_EQ(read_file(path), "sound=off\n");
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // The same inode shows that the file was written into, not replaced by a new one under its
    // name.
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST(SettingsFile, AFifoIsNeitherReadNorReplaced)
{
    TempFolder root;
    const std::string path = root / "settings";
    ASSERT_TRUE(make_fifo(path));
    // Opening a FIFO can block until its other end is opened, so a mistake here would hang the
    // test rather than fail it.
    EXPECT_TRUE(without_hanging([&] {
        std::ostringstream messages;
        SettingsFile settings = SettingsFile::load(path, messages);
        settings.set("sound", "on");
        return messages.str() == "settings: " + path + " is a FIFO, not a regular file: not read\n" &&
               settings.text() == "sound=on\n" && settings.save(path, std::cerr) == ENXIO;
    }));
    // A save that renamed a new file over the path would have left a regular file here.
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}

} // namespace

namespace {

TEST(SettingsFile, ADamagedFileCostsAFewLinesOfMessages)
{
    TempFolder root;
    const std::string path = root / "settings";
    std::string text = "sound=off\n";
    for (int i = 0; i < 100000; ++i)
        text += "garbage\n";
    write_file(path, text);
    std::ostringstream messages;
    const SettingsFile settings = SettingsFile::load(path, messages);
    EXPECT_EQ(messages.str(), "settings: line 2 of " + path + " is not key=value, ignored\n" + "settings: line 3 of " +
                                  path + " is not key=value, ignored\n" + "settings: line 4 of " + path +
                                  " is not key=value, ignored\n" + "settings: 99997 more lines of " + path +
                                  " are not key=value, ignored\n");
    EXPECT_EQ(settings.get("sound"), "off");
}

TEST(SettingsFile, TwoGamesKeepEachOthersChanges)
{
    TempFolder root;
    const std::string path = root / "quandrel/settings";
    write_file(path, "sound=on\nscale=1\nfuture=kept\n");
    std::ostringstream messages;
    SettingsFile first = SettingsFile::load(path, messages);
    SettingsFile second = SettingsFile::load(path, messages);
    first.set("sound", "off");
    // Set to what it was: no change of this game's.
    first.set("scale", "1");
    second.set("scale", "2");
    second.set("pack", "Master");
    ASSERT_EQ(second.save(path, messages), 0);
    // The file now holds scale=2 and pack=Master from the other game. Only sound differs from what
    // first loaded, so only sound is written over; saving its whole copy would bring back scale=1
    // and lose the pack.
    ASSERT_EQ(first.save(path, messages), 0);
    EXPECT_EQ(read_file(path), "sound=off\nscale=2\nfuture=kept\npack=Master\n");
    // An erased key is a change as well: its line goes, while the other game's scale and pack
    // stay.
    first.erase("future");
    ASSERT_EQ(first.save(path, messages), 0);
    EXPECT_EQ(read_file(path), "sound=off\nscale=2\npack=Master\n");
    EXPECT_EQ(messages.str(), "");
}

TEST(SettingsFile, ASaveRemovesTheTemporariesOfKilledSavesAndNothingElse)
{
    TempFolder root;
    const std::string folder = root / "quandrel";
    const std::string path = folder + "/settings";
    write_file(path, "sound=on\n");
    // Named after a process that has ended, so no running save can still own it.
    const std::string killed = folder + "/.quandrel-save-" + std::to_string(a_gone_process()) + "-0a1b2c3d.tmp";
    const std::string players = folder + "/settings.2024v1";
    // Both files get the same age and content, so the name is what must tell the leftover from the
    // player's own file.
    for (const std::string& file : {killed, players}) {
        write_file(file, "sound=");
        ASSERT_TRUE(make_an_hour_old(file));
    }
    std::ostringstream messages;
    SettingsFile settings = SettingsFile::load(path, messages);
    settings.set("sound", "off");
    ASSERT_EQ(settings.save(path, messages), 0);
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_EQ(read_file(players), "sound=");
    EXPECT_FALSE(std::filesystem::exists(path + ".lock"));
    EXPECT_EQ(read_file(path), "sound=off\n");
}

TEST(SettingsFile, ASaveWaitsForAnotherGamesLockThenTakesItsChanges)
{
    TempFolder root;
    const std::string path = root / "settings";
    write_file(path, "sound=on\n");
    std::ostringstream messages;
    SettingsFile late = SettingsFile::load(path, messages);
    late.set("sound", "off");
    HeldLock lock(path + ".lock");
    ASSERT_TRUE(lock.held());
    // The child inherits late with its unsaved change and saves it while this process plays the
    // other game.
    const pid_t child = fork();
    if (child == 0) {
        // If the save never gets the lock, the alarm kills the child, and the status check below
        // fails instead of waitpid waiting forever.
        alarm(WATCHDOG_SECONDS);
        std::ostringstream quiet;
        // _exit skips destructors and exit handlers, so the child does not clean up the objects it
        // shares with the test. Its exit status carries the result.
        _exit(late.save(path, quiet) == 0 ? 0 : 1);
    }
    // The other game writes while it holds the lock, then lets go.
    write_file(path, "sound=on\nscale=3\n");
    // Released only after the write, so the child's save must see scale=3. Had it gone ahead
    // without the lock, the write above could have put sound=on back.
    lock.release();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(read_file(path), "sound=off\nscale=3\n");
}

} // namespace
