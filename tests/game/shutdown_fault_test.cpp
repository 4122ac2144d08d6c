#include "game/game.h"

#include "support/game_child.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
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
        const std::string message = "^could not save progress to " + literally(path) + ": "
                                  + literally(std::strerror(error)) + "\n$";
        EXPECT_EXIT(
            {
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
        {"a read-only home folder",
         [](const TempFolder& root) {
             const std::string home = root / "read-only";
             write_file(home + "/.quandrel", OLD_PROGRESS);
             // The file itself could be written in place: only the folder
             // stands in the way of a new file beside it.
             chmod((home + "/.quandrel").c_str(), 0666);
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
        {"a home folder that does not exist", [](const TempFolder& root) { return root / "nowhere"; }, ENOENT,
         false},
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

// A tmpfs of its own, unmounted when done; mounting needs root.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& folder) : folder_(folder)
    {
        fs::create_directories(folder);
        if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0)
            mounted_ = true;
        else
            error_ = errno;
    }
    ~SmallDisk()
    {
        if (mounted_)
            umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    int error() const { return error_; }

    /// Writes a file until the disk has no room left.
    void fill() const
    {
        const int fd = open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        close(fd);
    }

private:
    std::string folder_;
    bool mounted_ = false;
    int error_ = 0;
};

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
