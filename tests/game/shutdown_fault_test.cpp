#include "game/game.h"

#include "support/game_child.h"
#include "support/headless.h"
#include "support/small_disk.h"
#include "support/special_files.h"
#include "support/watchdog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The progress file cannot be written when the game ends: the disk is full,
// the home folder is read-only or missing, or the progress path is a
// folder. The game still ends with exit status 0, says on standard error
// which path it could not save to and why, and leaves the old file as it
// was, with nothing of its own left beside it.

namespace {

namespace fs = std::filesystem;

/// One square halved by its single line: a perfect 6, so that the file the
/// game would write differs from the old one.
const char SQUARE[] = "1 1 2 4 100 100 300 100 300 300 100 300";
const char OLD_PROGRESS[] = "0|[2]\n";

class ShutdownFault : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        write_level("square", SQUARE);
        // The user nobody must reach the levels and the font.
        chmod(root_.path().c_str(), 0755);
    }

    /// The game in a child process with HOME at the folder: the square is
    /// picked in the menu and won, the pack ends and the menu's window is
    /// closed. It must end with status 0 and the one message about path.
    void expect_save_refused(const std::string& home, const std::string& path, int error, bool unprivileged)
    {
        const std::string message =
            "^could not save progress to " + literally(path) + ": " + literally(std::strerror(error)) + "\n$";
        EXPECT_EXIT(
            {
                alarm(WATCHDOG_SECONDS);
                if (unprivileged)
                    become_nobody();
                setenv("HOME", home.c_str(), 1);
                run_game(win_and_leave);
            },
            testing::ExitedWithCode(0), message);
    }

    static void win_and_leave()
    {
        push_motion(177, 143); // the first cell of the menu
        push_button(SDL_BUTTON_LEFT, 177, 143);
        push_button(SDL_BUTTON_LEFT, 50, 300);
        push_button(SDL_BUTTON_LEFT, 750, 300);
        push_key(SDLK_SPACE); // the result screen, then the menu again
        push_quit();
    }
};

struct Fault {
    const char* name;
    /// Makes the home folder in the test's folder; returns its path.
    std::function<std::string(const TempFolder&)> make_home;
    int error;
    bool unprivileged;
};

TEST_F(ShutdownFault, TheOldFileStaysAndThePathIsNamed)
{
    const Fault faults[] = {
        // With a progress file there, it is written in place instead.
        {"a read-only home folder without a progress file",
         [](const TempFolder& root) {
             const std::string home = root / "read-only";
             std::filesystem::create_directories(home);
             chmod(home.c_str(), 0555);
             return home;
         },
         EACCES, true},
        {"a read-only progress file",
         [](const TempFolder& root) {
             // The folder would let a new file take its place.
             const std::string home = root / "open";
             write_file(home + "/.quandrel", OLD_PROGRESS);
             chmod((home + "/.quandrel").c_str(), 0444);
             chmod(home.c_str(), 0777);
             return home;
         },
         EACCES, true},
        {"a progress path that is a folder",
         [](const TempFolder& root) {
             const std::string home = root / "folder";
             write_file(home + "/.quandrel/inside", OLD_PROGRESS);
             return home;
         },
         EISDIR, false},
        {"a home folder that does not exist", [](const TempFolder& root) { return root / "nowhere"; }, ENOENT, false},
        // Neither read at the start nor waited for at the end.
        {"a progress path that is a FIFO with no reader",
         [](const TempFolder& root) {
             const std::string home = root / "fifo";
             std::filesystem::create_directories(home);
             EXPECT_TRUE(make_fifo(home + "/.quandrel"));
             return home;
         },
         ENXIO, false},
        {"a home that is a file",
         [](const TempFolder& root) {
             write_file(root / "plain", OLD_PROGRESS);
             return root / "plain";
         },
         ENOTDIR, false},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        const std::string home = fault.make_home(root_);
        const auto before = snapshot(home);
        const auto working_folder_before = snapshot(root_.path());
        expect_save_refused(home, home + "/.quandrel", fault.error, fault.unprivileged);
        EXPECT_EQ(snapshot(home), before);
        EXPECT_EQ(snapshot(root_.path()), working_folder_before);
        std::error_code ignored;
        fs::permissions(home, fs::perms::owner_all, fs::perm_options::add, ignored);
    }
}

TEST_F(ShutdownFault, AFullDiskKeepsTheOldFile)
{
    const std::string home = root_ / "full";
    SmallDisk disk(home);
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs could be mounted here (" << std::strerror(disk.error()) << "): needs root";
    write_file(home + "/.quandrel", OLD_PROGRESS);
    disk.fill();
    const auto before = snapshot(home);
    expect_save_refused(home, home + "/.quandrel", ENOSPC, false);
    EXPECT_EQ(snapshot(home), before);
    EXPECT_EQ(read_file(home + "/.quandrel"), OLD_PROGRESS);
}

TEST_F(ShutdownFault, AReadOnlyHomeFolderHasItsProgressFileWrittenInPlace)
{
    // No new file can be made beside the progress file, which may be written.
    const std::string home = root_ / "read-only";
    write_file(home + "/.quandrel", OLD_PROGRESS);
    chmod((home + "/.quandrel").c_str(), 0666);
    chmod(home.c_str(), 0555);
    EXPECT_EXIT(
        {
            become_nobody();
            setenv("HOME", home.c_str(), 1);
            run_game(win_and_leave);
        },
        testing::ExitedWithCode(0), "^$");
    EXPECT_EQ(read_file(home + "/.quandrel"), "0|[6]\n");
    EXPECT_EQ(snapshot(home).size(), 1u);
}

TEST_F(ShutdownFault, AProgressFileThatIsADeviceIsNeitherReadNorReplaced)
{
    // ~/.quandrel a link to a device, here a node of the test's own that
    // reads as zeros and swallows what is written: the game starts, saves
    // into it, and the node stays.
    const std::string home = root_ / "home";
    const std::string node = root_ / "zero";
    if (!make_device(node, MEMORY_DEVICES, ZERO_DEVICE))
        GTEST_SKIP() << "no device node can be made here (" << std::strerror(errno) << "): needs root";
    std::filesystem::create_directories(home);
    std::filesystem::create_symlink(node, home + "/.quandrel");
    struct stat before {};
    ASSERT_EQ(stat(node.c_str(), &before), 0);
    EXPECT_EXIT(
        {
            alarm(WATCHDOG_SECONDS);
            setenv("HOME", home.c_str(), 1);
            run_game(win_and_leave);
        },
        testing::ExitedWithCode(0), "^$");
    struct stat after {};
    ASSERT_EQ(stat(node.c_str(), &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(snapshot(home).size(), 1u);
}

TEST_F(ShutdownFault, WithRoomTheSameGameSavesItsWin)
{
    // The game the faults spoil, on a good home folder: it does save the 6.
    const std::string home = root_ / "good";
    write_file(home + "/.quandrel", OLD_PROGRESS);
    EXPECT_EXIT(
        {
            setenv("HOME", home.c_str(), 1);
            run_game(win_and_leave);
        },
        testing::ExitedWithCode(0), "^$");
    EXPECT_EQ(read_file(home + "/.quandrel"), "0|[6]\n");
    EXPECT_EQ(snapshot(home).size(), 1u);
}

} // namespace
