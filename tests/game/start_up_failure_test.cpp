#include "game/game.h"

#include "support/game_child.h"
#include "support/headless.h"
#include "support/special_files.h"
#include "support/watchdog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// The game cannot start: no levels folder, no font or one it cannot use, no
// display. Each time it gives its message and exit status 1, in a child
// process, and writes nothing: the progress file is as it was.

namespace {

namespace fs = std::filesystem;

const char OLD_PROGRESS[] = "0|[2]\n";
const char NO_DISPLAY_MESSAGE[] = "opening of main window failed : no display to show it on (set DISPLAY, or choose a "
                                  "video driver with SDL_VIDEODRIVER)";

class StartUpFailure : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        write_file(home() + "/.quandrel", OLD_PROGRESS);
        // The user nobody must reach what is not meant to stop it.
        chmod(root_.path().c_str(), 0755);
        restore();
    }

    /// A good levels folder and font again, whatever the last child did.
    static void restore()
    {
        std::error_code ignored;
        fs::permissions("levels", fs::perms::owner_all, ignored);
        fs::remove_all("levels");
        write_level("square", "1 1 2 4 100 100 300 100 300 300 100 300");
        fs::remove("font.ttf");
        fs::copy_file(QUANDREL_TEST_FONT, "font.ttf");
    }

    void TearDown() override
    {
        // The cases replace the copy of the font, never the system's file.
        EXPECT_EQ(fs::file_size(QUANDREL_TEST_FONT), font_size_);
        HeadlessTest::TearDown();
    }

    std::string home() const { return root_ / "home"; }

    const std::uintmax_t font_size_ = fs::file_size(QUANDREL_TEST_FONT);
};

struct Failure {
    const char* name;
    /// Spoils the working folder, or the environment of the child.
    std::function<void()> spoil;
    /// Standard error, whole.
    std::string message;
    bool unprivileged;
};

// ./font.ttf is a link to the system's font: it is removed before anything
// takes its place, never written through.

/// The real font, copied so that its permissions can be changed.
void copy_font_here(mode_t mode)
{
    fs::remove("font.ttf");
    fs::copy_file(QUANDREL_TEST_FONT, "font.ttf");
    chmod("font.ttf", mode);
}

void replace_font(const std::string& text)
{
    fs::remove("font.ttf");
    write_file("font.ttf", text);
}

void without_display()
{
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("TERM");
    unsetenv("CACA_DRIVER");
}

TEST_F(StartUpFailure, EachGivesItsMessageAndStatusOneAndWritesNothing)
{
    const std::string levels_message = "^Problem while loading levels: ";
    const std::string levels_folder = "\nlevels folder was : \\./levels\n$";
    const std::string font_message = "^Error while loading font \\./font\\.ttf: ";
    const Failure failures[] = {
        {"no levels folder", [] { fs::remove_all("levels"); },
         levels_message + "No such file or directory" + levels_folder, false},
        {"a levels folder that is a file",
         [] {
             fs::remove_all("levels");
             write_file("levels", "1 1 2 4 100 100 300 100 300 300 100 300");
         },
         levels_message + "Not a directory" + levels_folder, false},
        {"a levels folder that cannot be read", [] { chmod("levels", 0); },
         levels_message + "Permission denied" + levels_folder, true},
        // Each names the font and the reason.
        {"no font", [] { fs::remove("font.ttf"); }, font_message + "No such file or directory\n$", false},
        {"a font that cannot be read", [] { copy_font_here(0); }, font_message + "Permission denied\n$", true},
        {"a file that is no font", [] { replace_font("not a font"); },
         font_message + "not a font that can be read \\(.+\\)\n$", false},
        {"an empty font file", [] { replace_font(""); }, font_message + "not a font that can be read.*\n$", false},
        // Neither is opened: nothing writes to the FIFO, the device never ends.
        {"a font that is a FIFO",
         [] {
             fs::remove("font.ttf");
             if (!make_fifo("font.ttf"))
                 std::_Exit(4);
         },
         font_message + "a FIFO, not a regular file\n$", false},
        {"a font that is a device",
         [] {
             fs::remove("font.ttf");
             make_zero_device("font.ttf");
         },
         font_message + "a character device, not a regular file\n$", false},
        // SDL is asked for X11, which finds no display; the retry without
        // sound fails the same way. SDL 1.2 fails to start its video, and
        // sdl12-compat then fails to open the window.
        {"no X display",
         [] {
             without_display();
             setenv("SDL_VIDEODRIVER", "x11", 1);
         },
         "^Init of SDL failed\\.\\.\\. disabling sound\n(Init of SDL without sound failed : No available video "
         "device|opening of main window failed : x11 not available)\n$",
         false},
        // With no driver named and no display, SDL 1.2 would fall back on
        // drawing the window as text on the terminal, and flood it for ever.
        {"no display at all", without_display, "^" + literally(NO_DISPLAY_MESSAGE) + "\n$", false},
        {"a display with no server behind it",
         [] {
             without_display();
             setenv("DISPLAY", ":987", 1);
             setenv("TERM", "xterm", 1);
             // The text driver starts on the terminal before the game sees it.
             if (!std::freopen("/dev/null", "w", stdout))
                 std::_Exit(4);
         },
         literally(NO_DISPLAY_MESSAGE) + "\n$", false},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        restore();
        const auto before = snapshot(home());
        EXPECT_EXIT(
            {
                alarm(WATCHDOG_SECONDS);
                failure.spoil();
                if (failure.unprivileged)
                    become_nobody();
                setenv("HOME", home().c_str(), 1);
                run_game();
            },
            testing::ExitedWithCode(1), failure.message);
        EXPECT_EQ(snapshot(home()), before);
        EXPECT_FALSE(fs::exists(".quandrel"));
    }
}

} // namespace
