/*
 * Tests loading pack results from .quandrel in the home folder and saving them back, one
 * LENGTH|NAME[RESULT|...] line per pack. The fixture gives each test a temporary home, so
 * load_progress and save_progress work on real files, links, FIFOs and devices. A typical test
 * writes a file, loads it into a LevelLibrary, records results, saves, then compares the text, the
 * messages and what is left in the folder. Loading sets progress_path, which saving uses; tests
 * that skip loading set it by hand. A save also merges with what the file holds by then, so the
 * text on disk affects its outcome.
 */
#include "levels/progress_file.h"

#include "support/held_lock.h"
#include "support/scoped_home.h"
#include "support/small_disk.h"
#include "support/special_files.h"
#include "support/stale_files.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"
#include "support/watchdog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Results = std::vector<std::int32_t>;
namespace fs = std::filesystem;

// Fixture that points the home at an empty temporary folder for the length of one test. Its
// helpers capture the output of loading and saving, so that tests can compare messages word for
// word.
class ProgressFile : public testing::Test {
protected:
    /// A library of packs with these names and level counts.
    static LevelLibrary library_of(const std::vector<std::pair<std::string, std::size_t>>& packs)
    {
        // The levels are placeholders: only their number matters here, as it sets how many results
        // a pack starts with, all -1. The empty name stands for the default pack.
        LevelLibrary library;
        for (const auto& [name, levels] : packs)
            library.packs.emplace_back(std::vector<Level>(levels, Level(1, 0)), name);
        return library;
    }

    /// load_progress, returning what it printed.
    static std::string load(LevelLibrary& library)
    {
        testing::internal::CaptureStdout();
        load_progress(library);
        return testing::internal::GetCapturedStdout();
    }

    /// Records a perfect first level of a one-level default pack and saves
    /// it: whether the save said no more than "could not save progress to
    /// PATH: REASON", or nothing where the reason is empty.
    static bool a_save_says(const std::string& path, const std::string& reason)
    {
        // Loading comes first because it fills in progress_path from the home folder in force, so
        // a caller must have set HOME to the folder that holds the given path. Its captured text
        // is dropped, which keeps it out of the test's output.
        LevelLibrary library = library_of({{"", 1}});
        load(library);
        library.packs[0].progress.record(0, 6);
        testing::internal::CaptureStderr();
        save_progress(library);
        const std::string said = testing::internal::GetCapturedStderr();
        // The whole of stderr is compared, so a second message, such as one about the lock, makes
        // this false as surely as a wrong reason does.
        return said == (reason.empty() ? "" : "could not save progress to " + path + ": " + reason + "\n");
    }

    std::string progress_file() const { return home_ / ".quandrel"; }

    // Declared before scoped_home_ because members are initialized in this order and scoped_home_
    // takes its path from here. Destruction runs the other way, so the home setting is dropped
    // before the folder object.
    TempFolder home_;
    ScopedHome scoped_home_{home_.path()};
};

TEST_F(ProgressFile, ReadsTheExample)
{
    // The number before the first bar is the length of the name: 0 for the default pack, 4 for
    // "easy". A result of -1 marks a level with none yet.
    write_file(progress_file(), "0|[6|-1]\n4|easy[3|-1|-1]\n");
    LevelLibrary library = library_of({{"", 2}, {"easy", 3}});
    EXPECT_EQ(load(library), "loading progress for pack default\nloading progress for pack easy\n");
    EXPECT_EQ(library.progress_path, progress_file());
    EXPECT_EQ(library.packs[0].progress.results(), (Results{6, -1}));
    EXPECT_EQ(library.packs[1].progress.results(), (Results{3, -1, -1}));
    EXPECT_EQ(library.menu_pack, 0u);
}

TEST_F(ProgressFile, NoFileOrAnEmptyFileChangesNothing)
{
    // A missing file is announced and an empty one is not, but both leave the results the library
    // started with.
    LevelLibrary library = library_of({{"", 2}});
    EXPECT_EQ(load(library), "no progression file found\n");
    EXPECT_EQ(library.packs[0].progress.results(), (Results{-1, -1}));

    write_file(progress_file(), "");
    EXPECT_EQ(load(library), "");
    EXPECT_EQ(library.packs[0].progress.results(), (Results{-1, -1}));
}

TEST_F(ProgressFile, ARoundTripKeepsEveryResult)
{
    // Names holding the format's own separators show why the length is written: in "3|a|b[-1]" the
    // reader takes three bytes, "a|b", and only then looks for the bracket.
    LevelLibrary saved = library_of({{"", 2}, {"a|b", 1}, {"]x[", 3}, {"empty", 0}});
    saved.progress_path = progress_file();
    saved.packs[0].progress.set(0, 6);
    // Index 4 lies past the pack's three levels, so the list grows to five entries with -1 in the
    // gaps, and the save must write all five.
    saved.packs[2].progress.set(4, 2);
    saved.packs[3].completion_percent(); // leaves one entry
    save_progress(saved);
    EXPECT_EQ(read_file(progress_file()), "0|[6|-1]\n3|a|b[-1]\n3|]x[[-1|-1|-1|-1|2]\n5|empty[-1]\n");

    LevelLibrary loaded = library_of({{"", 2}, {"a|b", 1}, {"]x[", 3}, {"empty", 0}});
    load(loaded);
    for (std::size_t i = 0; i < saved.packs.size(); ++i)
        EXPECT_EQ(loaded.packs[i].progress.results(), saved.packs[i].progress.results()) << saved.packs[i].name;
}

TEST_F(ProgressFile, LinesFindTheirPacksInAnyOrder)
{
    // Lines are matched to packs by name, not by position: here the default pack comes last in the
    // file and first in the library.
    write_file(progress_file(), "4|hard[5]\n4|easy[3]\n0|[6|6]\n");
    LevelLibrary library = library_of({{"", 2}, {"easy", 1}, {"hard", 1}});
    load(library);
    EXPECT_EQ(library.packs[0].progress.results(), (Results{6, 6}));
    EXPECT_EQ(library.packs[1].progress.results(), Results{3});
    EXPECT_EQ(library.packs[2].progress.results(), Results{5});
    EXPECT_EQ(library.menu_pack, 0u);
}

TEST_F(ProgressFile, ALineForAMissingPackIsKeptAndWrittenBack)
{
    write_file(progress_file(), "0|[6]\n4|gone[1|2]\n4|easy[3]\n");
    LevelLibrary library = library_of({{"", 1}, {"easy", 1}});
    EXPECT_EQ(load(library), "loading progress for pack default\nloading progress for pack gone\n"
                             "loading progress for pack easy\n");
    // The line for "gone" sits between two lines that have packs, so this also shows that the
    // reader goes on to the next line correctly after a name it does not know.
    EXPECT_EQ(library.packs[1].progress.results(), Results{3});
    save_progress(library);
    // Packs of the library are written first, in library order, and the kept line follows them,
    // which is why "gone" moves behind "easy".
    EXPECT_EQ(read_file(progress_file()), "0|[6]\n4|easy[3]\n4|gone[1|2]\n");

    // Once a pack of that name is there again, the line goes to it and is no longer kept as a
    // stray; otherwise the next save would write it twice.
    LevelLibrary back = library_of({{"", 1}, {"easy", 1}, {"gone", 2}});
    load(back);
    EXPECT_EQ(back.packs[2].progress.results(), (Results{1, 2}));
    EXPECT_TRUE(back.stray_progress.empty());
}

TEST_F(ProgressFile, AMalformedLineCostsOnlyItself)
{
    // Each line that cannot be read is kept as it was, with its number, and
    // written back after the others (the last line of a file without its
    // line feed, as it was); the lines after it are read.
    struct Case {
        const char* label;
        std::string text;
        // What the default pack holds after loading. A bad line is dropped as a whole: "0|[6|x]"
        // leaves -1 for the first level too, although its 6 could be read. A good line sets the
        // length of the list, so "0|[1]" leaves one result in a pack of two levels.
        Results default_pack;
        Results easy;
        // The lines expected to be refused, numbered from one. Blank lines count in the numbering
        // but are neither reported nor kept: in "x\n\ny\n" the second bad line is number 3.
        std::vector<std::pair<int, std::string>> unreadable;
        // The file after saving: a line for each pack of the library, then lines of missing packs,
        // then the unreadable ones. A pack whose line was refused therefore appears twice, once
        // with -1 results and once as the kept text.
        std::string saved;
    };
    const Case cases[] = {
        {"a malformed result",
         "0|[6|x]\n4|easy[3]\n",
         {-1, -1},
         {3},
         {{1, "0|[6|x]"}},
         "0|[-1|-1]\n4|easy[3]\n0|[6|x]\n"},
        {"a malformed name length",
         "0|[6|6]\nx|easy[3]\n",
         {6, 6},
         {-1},
         {{2, "x|easy[3]"}},
         "0|[6|6]\n4|easy[-1]\nx|easy[3]\n"},
        {"the file ends inside a name",
         "0|[5|5]\n999999999999|eas",
         {5, 5},
         {-1},
         {{2, "999999999999|eas"}},
         "0|[5|5]\n4|easy[-1]\n999999999999|eas"},
        {"the file ends inside the results",
         "4|easy[2|",
         {-1, -1},
         {-1},
         {{1, "4|easy[2|"}},
         "0|[-1|-1]\n4|easy[-1]\n4|easy[2|"},
        {"a result beyond 32 bits",
         "0|[99999999999]\n4|easy[3]\n",
         {-1, -1},
         {3},
         {{1, "0|[99999999999]"}},
         "0|[-1|-1]\n4|easy[3]\n0|[99999999999]\n"},
        {"a name length beyond 64 bits",
         "99999999999999999999|x[1]\n4|easy[3]\n0|[6|6]\n",
         {6, 6},
         {3},
         {{1, "99999999999999999999|x[1]"}},
         "0|[6|6]\n4|easy[3]\n99999999999999999999|x[1]\n"},
        {"stray bytes before the first line",
         "\x01\x02junk\n0|[6|5]\n4|easy[2]\n",
         {6, 5},
         {2},
         {{1, "\x01\x02junk"}},
         "0|[6|5]\n4|easy[2]\n\x01\x02junk\n"},
        {"a result that is not a number, between good lines",
         "0|[6|6]\n4|easy[three]\n4|gone[1]\n",
         {6, 6},
         {-1},
         {{2, "4|easy[three]"}},
         "0|[6|6]\n4|easy[-1]\n4|gone[1]\n4|easy[three]\n"},
        {"a line without its ]",
         "0|[6|6\n4|easy[3]\n",
         {-1, -1},
         {3},
         {{1, "0|[6|6"}},
         "0|[-1|-1]\n4|easy[3]\n0|[6|6\n"},
        {"a name longer than the rest of the file",
         "0|[6|6]\n50|x[1]\n4|easy[3]\n",
         {6, 6},
         {3},
         {{2, "50|x[1]"}},
         "0|[6|6]\n4|easy[3]\n50|x[1]\n"},
        {"bad lines in a row", "x\n\ny\n0|[1]\n", {1}, {-1}, {{1, "x"}, {3, "y"}}, "0|[1]\n4|easy[-1]\nx\ny\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        write_file(progress_file(), c.text);
        LevelLibrary library = library_of({{"", 2}, {"easy", 1}});
        const std::string said = load(library);
        EXPECT_EQ(library.packs[0].progress.results(), c.default_pack);
        EXPECT_EQ(library.packs[1].progress.results(), c.easy);
        std::vector<std::string> unreadable;
        // The table gives the lines without line feeds because the messages are built from their
        // numbers alone; the feed is put back here for comparing with the stored text, except for
        // a last line that had none.
        for (const auto& [number, line] : c.unreadable) {
            // Kept with its line feed, when it has one.
            unreadable.push_back(c.text.find(line + "\n") != std::string::npos ? line + "\n" : line);
            EXPECT_NE(said.find("progress line " + std::to_string(number) + " of " + progress_file() +
                                " cannot be read: kept as it is\n"),
                      std::string::npos)
                << said;
        }
        // Compared as a whole list, so a good line wrongly kept as unreadable fails here even
        // though the messages are only searched for the expected ones.
        EXPECT_EQ(library.unreadable_progress, unreadable);

        save_progress(library);
        EXPECT_EQ(read_file(progress_file()), c.saved);
        // Read back, the saved file gives the same.
        LevelLibrary again = library_of({{"", 2}, {"easy", 1}});
        load(again);
        EXPECT_EQ(again.packs[0].progress.results(), c.default_pack);
        EXPECT_EQ(again.packs[1].progress.results(), c.easy);
        EXPECT_EQ(again.unreadable_progress, unreadable);
    }
}

TEST_F(ProgressFile, AFileOfManyUnreadableLinesCostsAFewLinesOfMessages)
{
    std::string text = "0|[6]\n";
    for (int i = 0; i < 10000; ++i)
        text += "junk\n";
    write_file(progress_file(), text);
    LevelLibrary library = library_of({{"", 1}});
    const std::string said = load(library);
    const std::string kept = " of " + progress_file() + " cannot be read: kept as it is\n";
    EXPECT_EQ(said, "loading progress for pack default\nprogress line 2" + kept + "progress line 3" + kept +
                        "progress line 4" + kept + "9997 more progress lines of " + progress_file() +
                        " cannot be read: kept as they are\n");
    // Shortening the messages must not shorten what is kept: all the lines are still held for the
    // next save.
    EXPECT_EQ(library.unreadable_progress.size(), 10000u);
}

TEST_F(ProgressFile, AResultTheGameNeverRecordsIsKeptAsRead)
{
    write_file(progress_file(), "0|[4194304|-7|0]\n");
    LevelLibrary library = library_of({{"", 3}});
    load(library);
    EXPECT_EQ(library.packs[0].progress.results(), (Results{4194304, -7, 0}));
    // None of the three values counts towards completion, not even the huge one, so the percentage
    // stays at 0.
    EXPECT_EQ(library.packs[0].completion_percent(), 0);
    save_progress(library);
    EXPECT_EQ(read_file(progress_file()), "0|[4194304|-7|0]\n");
    // A win takes its place.
    library.packs[0].progress.record(0, 2);
    save_progress(library);
    EXPECT_EQ(read_file(progress_file()), "0|[2|-7|0]\n");
}

TEST_F(ProgressFile, SavingReplacesTheFileWholeAndKeepsItsMode)
{
    write_file(progress_file(), "0|[1]\n");
    chmod(progress_file().c_str(), 0600);
    LevelLibrary library = library_of({{"", 1}});
    library.progress_path = progress_file();
    // Nothing was loaded, so the 1 is known from the file alone; the save keeps 5 as the better of
    // the two.
    library.packs[0].progress.set(0, 5);
    save_progress(library);
    EXPECT_EQ(read_file(progress_file()), "0|[5]\n");
    struct stat status;
    ASSERT_EQ(stat(progress_file().c_str(), &status), 0);
    // The mask leaves out the file type bits, so that just the permissions and the set-id and
    // sticky bits are compared.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    // Nothing but the progress file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(home_.path()), fs::directory_iterator()), 1);
}

TEST_F(ProgressFile, SavingThroughALinkReplacesItsTarget)
{
    const std::string target = home_ / "dotfiles/quandrel";
    write_file(target, "0|[1]\n");
    fs::create_symlink(target, progress_file());
    LevelLibrary library = library_of({{"", 1}});
    library.progress_path = progress_file();
    library.packs[0].progress.set(0, 2);
    save_progress(library);
    // Renaming a new file onto the link's own path would turn the link into a regular file and
    // leave the old text in the target. Both checks are needed to tell that apart from following
    // the link.
    EXPECT_TRUE(fs::is_symlink(progress_file()));
    EXPECT_EQ(read_file(target), "0|[2]\n");
}

TEST_F(ProgressFile, AFailedSaveLeavesWhatWasThere)
{
    // The progress path is a folder.
    write_file(home_ / ".quandrel/inside", "keep");
    LevelLibrary library = library_of({{"", 1}});
    library.progress_path = progress_file();
    testing::internal::CaptureStderr();
    save_progress(library);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "could not save progress to " + progress_file() + ": Is a directory\n");
    EXPECT_EQ(read_file(home_ / ".quandrel/inside"), "keep");
    // The folder is still the one entry, so a save that fails midway has also cleared away its
    // temporary and its lock file.
    EXPECT_EQ(std::distance(fs::directory_iterator(home_.path()), fs::directory_iterator()), 1);
}

TEST_F(ProgressFile, AFolderThatCannotBeWrittenHasTheFileWrittenInPlace)
{
    // No new file can be made beside the progress file: it is written in
    // place when it may be, and only then does saving fail.
    struct Case {
        const char* label;
        std::optional<std::string> old_text;
        mode_t mode;
        // The reason the save should give, passed to a_save_says; empty where the save should
        // succeed in silence.
        std::string said;
        std::optional<std::string> saved;
    };
    const Case cases[] = {
        {"a file that may be written", "0|[3]\n", 0666, "", "0|[6]\n"},
        {"a file that may be written, longer than the new one", "0|[3]\n4|gone[1|1|1|1|1|1|1|1]\n", 0666, "",
         "0|[6]\n4|gone[1|1|1|1|1|1|1|1]\n"},
        {"a file that may not be written", "0|[3]\n", 0444, "Permission denied", "0|[3]\n"},
        {"no file", std::nullopt, 0, "Permission denied", std::nullopt},
    };
    // The save runs without privileges, and without search permission on the home folder it could
    // not reach the folder inside.
    chmod(home_.path().c_str(), 0755);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string folder = home_ / "locked";
        const std::string path = folder + "/.quandrel";
        fs::create_directories(folder);
        // The case before left this folder at 0555. It is opened again so that the old file can be
        // removed and the next one made.
        chmod(folder.c_str(), 0755);
        fs::remove(path);
        if (c.old_text) {
            write_file(path, *c.old_text);
            chmod(path.c_str(), c.mode);
        }
        // Zeroed because stat fails in the case without a file; the values are used only where a
        // file is expected afterwards.
        struct stat before {};
        stat(path.c_str(), &before);
        // The folder is closed last, after the file is in place. Its missing write permission
        // stops new entries, while the mode of the file alone decides whether that file can be
        // written.
        chmod(folder.c_str(), 0555);
        EXPECT_TRUE(run_unprivileged([&] {
            // HOME is changed inside the call, before a_save_says loads, since loading is what
            // derives the progress path from it.
            setenv("HOME", folder.c_str(), 1);
            return a_save_says(path, c.said);
        }));
        EXPECT_EQ(fs::exists(path), c.saved.has_value());
        if (c.saved) {
            EXPECT_EQ(read_file(path), *c.saved);
            // The same file, its mode as it was.
            struct stat after {};
            ASSERT_EQ(stat(path.c_str(), &after), 0);
            // Putting a new file in place by renaming would change the inode number, so an equal
            // one shows that the old file itself was written.
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode & 07777, c.mode);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), c.old_text ? 1 : 0);
    }
}

TEST_F(ProgressFile, ANewFileThatFindsNoRoomLeavesTheOldTextInPlace)
{
    // No room for a lock file or a new file beside the old one: the file is
    // written in place, and when it cannot grow, the old text is put back.
    const std::string folder = home_ / "full";
    SmallDisk disk(folder, "size=64k,nr_inodes=3,mode=0755");
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs could be mounted here (" << std::strerror(disk.error()) << "): needs root";
    const std::string path = folder + "/.quandrel";
    // Written before the disk is filled, so the progress file has its inode and its block by the
    // time nothing more can be had.
    write_file(path, "0|[2]\n");
    disk.fill();
    const ScopedHome home(folder);
    LevelLibrary library = library_of({{"", 3000}});
    load(library);
    // 3000 one-digit results make a line of 6004 bytes: 3000 digits, 2999 bars and five more for
    // "0|[", "]" and the line feed. With pages of 4096 bytes that needs a second page, which the
    // full disk cannot give, so the write fails partway.
    for (std::uint32_t i = 0; i < 3000; ++i)
        library.packs[0].progress.record(i, 1);
    testing::internal::CaptureStderr();
    save_progress(library);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "could not save progress to " + path + ": " + std::strerror(ENOSPC) + "\n");
    EXPECT_EQ(read_file(path), "0|[2]\n");
}

TEST_F(ProgressFile, ManyLinesOfPacksThatAreGoneReadAndSaveInLinearTime)
{
    // Read in quadratic time, a tenth of these took half a minute.
    constexpr int GONE_PACKS = 1000000;
    std::string text;
    for (int i = 0; i < GONE_PACKS; ++i) {
        const std::string name = "gone " + std::to_string(i);
        // For i = 7 this gives "6|gone 7[2|-1]". The length is computed for each name because the
        // names grow from 6 to 11 bytes as i gains digits.
        text += std::to_string(name.size()) + "|" + name + "[" + std::to_string(i % 6 + 1) + "|-1]\n";
    }
    write_file(progress_file(), text);
    EXPECT_TRUE(without_hanging([&] {
        LevelLibrary library = library_of({{"", 1}});
        load(library);
        if (library.stray_progress.size() != std::size_t(GONE_PACKS))
            return false;
        save_progress(library);
        // The strays must come back in the order they were read, behind the line of the one pack
        // the library has.
        return read_file(progress_file()) == "0|[-1]\n" + text;
    }));
}

TEST_F(ProgressFile, TwoGamesOnOneHomeKeepEachOthersResults)
{
    write_file(progress_file(), "0|[-1|-1]\n4|gone[2]\njunk\n");
    LevelLibrary first = library_of({{"", 2}});
    // The second game has a pack the first does not know, so each of the two files lines the other
    // must carry along without a pack for them.
    LevelLibrary second = library_of({{"", 2}, {"extra", 1}});
    load(first);
    load(second);
    first.packs[0].progress.record(0, 5);
    second.packs[0].progress.record(0, 3);
    second.packs[0].progress.record(1, 4);
    second.packs[1].progress.record(0, 6);

    // The first to quit finds the file as it read it.
    save_progress(first);
    EXPECT_EQ(read_file(progress_file()), "0|[5|-1]\n4|gone[2]\njunk\n");
    // The second keeps the better result of each level, and every line.
    save_progress(second);
    // Level by level the better result stays: 5 from the file over 3, then 4 over the file's -1.
    // "extra" is a pack of this library and so comes before the stray "gone".
    EXPECT_EQ(read_file(progress_file()), "0|[5|4]\n5|extra[6]\n4|gone[2]\njunk\n");
    // And the first again keeps what the second added.
    save_progress(first);
    // For the first game "extra" is a stray it had not read at loading. It is taken from the file
    // during the save and put behind the stray already known, with the unreadable line still last.
    EXPECT_EQ(read_file(progress_file()), "0|[5|4]\n4|gone[2]\n5|extra[6]\njunk\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(home_.path()), fs::directory_iterator()), 1);
}

TEST_F(ProgressFile, ASaveWaitsForTheLockOfAnotherGame)
{
    write_file(progress_file(), "0|[-1|-1]\n");
    LevelLibrary late = library_of({{"", 2}});
    load(late);
    late.packs[0].progress.record(1, 4);

    // Another game holds the lock while it writes its own win.
    const std::string lock_path = progress_file() + ".lock";
    HeldLock lock(lock_path);
    ASSERT_TRUE(lock.held());
    const pid_t child = fork();
    if (child == 0) {
        // A save that never returned would leave the parent stuck in waitpid. The alarm kills the
        // child instead, and WIFEXITED below then reports it.
        alarm(WATCHDOG_SECONDS);
        save_progress(late);
        // Leaves without running destructors or the rest of the test program, which would
        // otherwise remove the temporary folder the parent is still using.
        _exit(0);
    }
    // Written while the lock is held. Had the child saved before this, its 4 would be overwritten
    // and the file would end as "0|[6|-1]"; waiting makes it merge with the 6.
    write_file(progress_file(), "0|[6|-1]\n");
    lock.release();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(read_file(progress_file()), "0|[6|4]\n");
    EXPECT_FALSE(fs::exists(lock_path));
}

TEST_F(ProgressFile, OnlyTheStaleTemporariesOfTheGamesOwnSavesAreRemoved)
{
    // A save killed before its rename leaves a temporary named as only the
    // game names them; the next save takes it away once its writer is
    // gone. The player's own files beside the progress file stay, whatever
    // they are called and however old they are.
    const std::string gone = std::to_string(a_gone_process());
    const std::string alive = std::to_string(getppid());
    // On a file an hour old, the test's own process number counts as left by an earlier process
    // that had the same number, so such a file is removed although a process with that number is
    // running.
    const std::string ours = std::to_string(getpid());
    struct Entry {
        // A name ending in a slash asks for a folder, which must stay even though the rest of its
        // name fits.
        std::string name;
        bool old;
        bool removed;
    };
    // Removal needs everything at once: the exact form of the name, enough age, and a writer that
    // is gone. Most entries break one of these, for instance by capital letters, a leading zero in
    // the process number or a trailing "~".
    const Entry entries[] = {
        {".quandrel-save-" + gone + "-k3j9x0aa.tmp", true, true},
        {".quandrel-save-" + ours + "-k3j9x0ab.tmp", true, true},
        // A game still writing it, or a save that began after this process.
        {".quandrel-save-" + alive + "-k3j9x0ac.tmp", true, false},
        {".quandrel-save-" + gone + "-k3j9x0ad.tmp", false, false},
        // Not quite the game's names.
        {".quandrel-save-" + gone + "-K3J9X0AE.tmp", true, false},
        {".quandrel-save-0" + gone + "-k3j9x0af.tmp", true, false},
        {".quandrel-save-" + gone + "-k3j9x0ag.tmp~", true, false},
        {".quandrel-save--k3j9x0ah.tmp", true, false},
        // The player's files, the old temporaries' names among them.
        {".quandrel.backup", true, false},
        {".quandrel.2024v1", true, false},
        {".quandrel.AbC123", true, false},
        {"notes", true, false},
        {".quandrel-save-" + gone + "-k3j9x0ai.tmp/", true, false},
    };
    for (const Entry& entry : entries) {
        const std::string path = home_ / entry.name;
        if (entry.name.back() == '/')
            fs::create_directory(path);
        else
            write_file(path, "0|[1]\n");
        // The age is set after the file is written, because writing would make its time of change
        // new again.
        if (entry.old) {
            ASSERT_TRUE(make_an_hour_old(path));
        }
    }
    LevelLibrary library = library_of({{"", 1}});
    load(library);
    save_progress(library);
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(fs::exists(home_ / entry.name), !entry.removed);
    }
    EXPECT_EQ(read_file(progress_file()), "0|[-1]\n");
}

TEST_F(ProgressFile, ALinkIsFollowedAndItsTargetKeepsOwnerAndMode)
{
    // The progress file is a link into a folder of another user's, beside
    // files of that user's that are none of the game's.
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const std::string folder = home_ / "elsewhere";
    const std::string target = folder + "/notes";
    write_file(target, "0|[1]\n");
    write_file(folder + "/notes.backup", "the player's");
    write_file(folder + "/notes.AbC123", "the player's");
    // Made old so that age cannot be what spares them: they must stay because of their names.
    for (const char* name : {"/notes.backup", "/notes.AbC123"})
        ASSERT_TRUE(make_an_hour_old(folder + name));
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    fs::create_symlink(target, progress_file());

    LevelLibrary library = library_of({{"", 1}});
    load(library);
    library.packs[0].progress.record(0, 4);
    save_progress(library);
    EXPECT_TRUE(fs::is_symlink(progress_file()));
    EXPECT_EQ(read_file(target), "0|[4]\n");
    struct stat status;
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    // A file newly made by root would belong to root, so this fails if the save replaces the
    // target without handing on its owner.
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(read_file(folder + "/notes.backup"), "the player's");
    EXPECT_EQ(read_file(folder + "/notes.AbC123"), "the player's");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
}

TEST_F(ProgressFile, ATargetWithoutWritePermissionIsNotWrittenEvenByRoot)
{
    const std::string target = home_ / "elsewhere/notes";
    write_file(target, "0|[1]\n");
    // Root may open a file of mode 0444 for writing, and the folder would allow a replacement by
    // renaming. The refusal therefore has to come from the save looking at the mode itself.
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    fs::create_symlink(target, progress_file());
    EXPECT_TRUE(a_save_says(progress_file(), std::strerror(EACCES)));
    EXPECT_EQ(read_file(target), "0|[1]\n");
    EXPECT_TRUE(fs::is_symlink(progress_file()));
}

TEST_F(ProgressFile, ADanglingLinkHasItsTargetMade)
{
    const std::string target = home_ / "dotfiles/quandrel";
    fs::create_directories(home_ / "dotfiles");
    // The link is relative, so its target must be resolved from the folder holding the link, not
    // from the directory the test runs in.
    fs::create_symlink("dotfiles/quandrel", progress_file());
    LevelLibrary library = library_of({{"", 1}});
    load(library);
    library.packs[0].progress.record(0, 3);
    save_progress(library);
    EXPECT_TRUE(fs::is_symlink(progress_file()));
    EXPECT_EQ(read_file(target), "0|[3]\n");
}

TEST_F(ProgressFile, ALockFileThatIsNoRegularFileIsNamedAndTheSaveGoesOn)
{
    // Opening a FIFO for reading would wait for a writer for ever.
    struct Case {
        const char* label;
        std::function<bool(const std::string&)> make;
        const char* what;
    };
    const Case cases[] = {
        {"a FIFO", make_fifo, "a FIFO"},
        {"a folder", [](const std::string& path) { return fs::create_directory(path); }, "a folder"},
        {"a link", [](const std::string& path) { return symlink("/dev/null", path.c_str()) == 0; }, "a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string lock = progress_file() + ".lock";
        // The file of the case before holds a 5 already; left there, it would make the check on
        // the saved text pass without a save.
        fs::remove(progress_file());
        fs::remove_all(lock);
        ASSERT_TRUE(c.make(lock));
        EXPECT_TRUE(without_hanging([&] {
            LevelLibrary library = library_of({{"", 1}});
            load(library);
            library.packs[0].progress.record(0, 5);
            testing::internal::CaptureStderr();
            save_progress(library);
            const std::string said = testing::internal::GetCapturedStderr();
            return said == "progress file " + progress_file() + ": lock file " + lock + " is " + c.what +
                               ", not a regular file: saving without the lock\n" &&
                   read_file(progress_file()) == "0|[5]\n";
        }));
        // Left as it was.
        EXPECT_TRUE(fs::exists(fs::symlink_status(lock)));
    }
}

TEST_F(ProgressFile, AHeldLockIsWaitedForAShortWhileOnly)
{
    write_file(progress_file(), "0|[-1]\n");
    const std::string lock_path = progress_file() + ".lock";
    // Held until the end of the test, so the save cannot get the lock at any point and has to give
    // up waiting by itself.
    const HeldLock lock(lock_path);
    ASSERT_TRUE(lock.held());
    // Another game that never lets go: the save goes on without it.
    EXPECT_TRUE(without_hanging([&] {
        LevelLibrary library = library_of({{"", 1}});
        load(library);
        library.packs[0].progress.record(0, 2);
        testing::internal::CaptureStderr();
        save_progress(library);
        const std::string said = testing::internal::GetCapturedStderr();
        return said == "progress file " + progress_file() + ": " + lock_path +
                           " stays locked by another game: saving without the lock\n" &&
               read_file(progress_file()) == "0|[2]\n";
    }));
}

TEST_F(ProgressFile, AProgressFileThatIsNotARegularFileIsNotRead)
{
    struct Case {
        const char* label;
        // Returns nothing because ASSERT_TRUE leaves its function with a plain return, which a
        // lambda returning bool could not compile. A failure there ends only the lambda, not the
        // test.
        std::function<void(const std::string&)> make;
        const char* kind;
    };
    const Case cases[] = {
        {"a FIFO with nothing writing to it", [](const std::string& path) { ASSERT_TRUE(make_fifo(path)); }, "a FIFO"},
        {"a device that never ends", make_zero_device, "a character device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(progress_file());
        c.make(progress_file());
        EXPECT_TRUE(without_hanging([&] {
            LevelLibrary library = library_of({{"", 2}});
            const std::string said = load(library);
            // Opening the FIFO could block and reading the device would not end, so the kind has
            // to be found out before any reading. The results stay as they started.
            return said == "progress file " + progress_file() + " is " + c.kind + ", not a regular file: not read\n" &&
                   library.packs[0].progress.results() == Results{-1, -1};
        }));
    }
}

TEST_F(ProgressFile, AProgressFileThatIsNotARegularFileIsNeverReplaced)
{
    // Through a link, as ~/.quandrel -> /dev/... would be; each node is the
    // test's own.
    struct Case {
        const char* label;
        std::function<bool(const std::string&)> make;
        mode_t type;
        // The null device takes the text, so the save is silent. Opening a FIFO for writing
        // without blocking gives ENXIO when it has no reader, and the block device is refused with
        // ENOTSUP.
        std::string said;
    };
    const Case cases[] = {
        {"a character device", [](const std::string& path) { return make_device(path, MEMORY_DEVICES, NULL_DEVICE); },
         S_IFCHR, ""},
        {"a FIFO with no reader", make_fifo, S_IFIFO, std::strerror(ENXIO)},
        {"a block device", [](const std::string& path) { return make_device(path, LOOP_DEVICES, 0, true); }, S_IFBLK,
         std::strerror(ENOTSUP)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string folder = home_ / "nodes";
        fs::remove_all(folder);
        fs::remove(progress_file());
        fs::create_directories(folder);
        const std::string node = folder + "/node";
        // Making device nodes takes privileges the test may lack. The case is then reported and
        // passed over, and the others still run.
        if (!c.make(node)) {
            std::cout << "cannot make " << c.label << " here: " << std::strerror(errno) << std::endl;
            continue;
        }
        fs::create_symlink(node, progress_file());
        struct stat before {};
        ASSERT_EQ(lstat(node.c_str(), &before), 0);
        EXPECT_TRUE(without_hanging([&] { return a_save_says(progress_file(), c.said); }));
        struct stat after {};
        ASSERT_EQ(lstat(node.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & S_IFMT, c.type);
        EXPECT_EQ(after.st_ino, before.st_ino);
        // Type, inode and device number together show it is the same node, not a new one of the
        // same kind.
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_TRUE(fs::is_symlink(progress_file()));
        // Nothing was made beside the node, nor beside the link.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        // The two entries are the folder of nodes and the link, so no lock file or temporary
        // remains.
        EXPECT_EQ(std::distance(fs::directory_iterator(home_.path()), fs::directory_iterator()), 2);
    }
}

TEST_F(ProgressFile, AFifoWithAReaderIsWrittenThrough)
{
    ASSERT_TRUE(make_fifo(progress_file()));
    // The reader is there before the game saves, so the save does not wait.
    const int reader = open(progress_file().c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    LevelLibrary library = library_of({{"", 2}});
    library.progress_path = progress_file();
    library.packs[0].progress.record(1, 3);
    testing::internal::CaptureStderr();
    save_progress(library);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    char received[64] = {};
    // "0|[-1|3]\n" is 9 bytes. Reading at most one byte less than the zeroed buffer holds keeps a
    // zero at the end for the string comparison.
    EXPECT_EQ(read(reader, received, sizeof received - 1), 9);
    EXPECT_STREQ(received, "0|[-1|3]\n");
    close(reader);
    EXPECT_TRUE(fs::is_fifo(progress_file()));
}

} // namespace
