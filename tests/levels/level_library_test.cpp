/*
 * Builds small trees of level files on disk, runs load_library over them and checks what it
 * prints, which packs and levels it keeps and in what order. The fixture makes one temporary
 * folder both the working directory and the home, so the relative path ./levels and the
 * progression file are looked up inside it. A test writes its files first, then calls load(), then
 * reads library_, which pack_names() and wanted_parts() flatten into plain vectors. Checks that
 * could block or that need fewer rights run inside a lambda that hands back a bool.
 */
#include "levels/level_library.h"

#include "support/scoped_home.h"
#include "support/special_files.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"
#include "support/watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

/// A valid level file whose wanted part count tells it apart.
std::string level_text(int wanted)
{
    // The fields are one polygon, one line, the wanted count, then three vertices. level_text(7)
    // gives "1 1 7 3 0 0 10 0 0 10", the triangle (0, 0), (10, 0), (0, 10).
    return "1 1 " + std::to_string(wanted) + " 3 0 0 10 0 0 10\n";
}

// Runs in the temporary folder, which is also the home folder.
class LevelLibraryLoading : public testing::Test {
protected:
    // The old folder is saved before the change, because the working directory belongs to the
    // whole process and later tests would otherwise start inside this test's folder.
    void SetUp() override
    {
        before_ = fs::current_path();
        fs::current_path(root_.path());
    }
    // Runs before the members are destroyed, so the process has already left root_ when that
    // object goes away.
    void TearDown() override { fs::current_path(before_); }

    /// Loads ./levels, returning what went to standard output.
    std::string load()
    {
        library_.levels_folder = "./levels";
        // Only one capture of standard output can be open at a time, so each load() opens and
        // closes its own.
        testing::internal::CaptureStdout();
        load_library(library_);
        return testing::internal::GetCapturedStdout();
    }

    std::vector<std::string> pack_names() const
    {
        std::vector<std::string> names;
        for (const LevelPack& pack : library_.packs)
            names.push_back(pack.name);
        return names;
    }

    // Levels are told apart by their wanted count and listed in stored order. The index is not
    // checked: the pack must exist.
    std::vector<unsigned> wanted_parts(std::size_t pack) const
    {
        std::vector<unsigned> wanted;
        for (const Level& level : library_.packs[pack].levels)
            wanted.push_back(level.wanted_parts());
        return wanted;
    }

    // Must stay declared before scoped_home_, which is initialised from its path; members are also
    // destroyed in reverse, so the folder outlives the home setting.
    TempFolder root_;
    ScopedHome scoped_home_{root_.path()};
    LevelLibrary library_;

private:
    fs::path before_;
};

TEST_F(LevelLibraryLoading, TheExampleTree)
{
    // b is written before a, so the order expected below can only come from the names.
    write_file("levels/b", level_text(2));
    write_file("levels/a", level_text(1));
    write_file("levels/easy/level2", level_text(2));
    // Names compare byte by byte, so level10 comes before level2: at the sixth character '1' is
    // less than '2'.
    write_file("levels/easy/level10", level_text(10));
    EXPECT_EQ(load(), "pack 0 : \n"
                      "loading ./levels/a\n"
                      "loading ./levels/b\n"
                      "pack 1 : easy\n"
                      "loading ./levels/easy/level10\n"
                      "loading ./levels/easy/level2\n"
                      "no progression file found\n");
    EXPECT_EQ(pack_names(), (std::vector<std::string>{"", "easy"}));
    EXPECT_EQ(wanted_parts(0), (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(wanted_parts(1), (std::vector<unsigned>{10, 2}));
    // Without a progression file each of the two levels has the result -1.
    EXPECT_EQ(library_.packs[1].progress.results(), (std::vector<std::int32_t>{-1, -1}));
}

TEST_F(LevelLibraryLoading, AnEmptyFolderIsOneEmptyPack)
{
    fs::create_directory("levels");
    EXPECT_EQ(load(), "pack 0 : \nno progression file found\n");
    // Stops the test on a wrong count, since the next line indexes packs[0].
    ASSERT_EQ(library_.packs.size(), 1u);
    EXPECT_TRUE(library_.packs[0].levels.empty());
}

// Names starting with a dot are skipped directly under levels, folder and file alike, yet inside a
// pack a dot file is loaded: easy gives 3 from .dot, then 5 from plain.level. A folder nested in a
// pack is not entered, so 4 is absent, while an empty folder still makes a pack.
TEST_F(LevelLibraryLoading, WhatIsLoadedAndWhatIsNot)
{
    write_file("levels/.hidden/a", level_text(1));
    write_file("levels/.hidden-file", level_text(1));
    write_file("levels/easy/.dot", level_text(3));
    write_file("levels/easy/nested/deep", level_text(4));
    write_file("levels/easy/plain.level", level_text(5));
    fs::create_directory("levels/empty");
    load();
    EXPECT_EQ(pack_names(), (std::vector<std::string>{"", "easy", "empty"}));
    EXPECT_TRUE(library_.packs[0].levels.empty());
    EXPECT_EQ(wanted_parts(1), (std::vector<unsigned>{3, 5}));
    EXPECT_TRUE(library_.packs[2].levels.empty());
}

// "B" (0x42) comes before "a" (0x61), the prefix "a" before "a0", and the name starting with byte
// 0xC3 last. Comparing as signed characters would put that last one ahead of the letters.
TEST_F(LevelLibraryLoading, PacksComeInByteOrderOfTheirNames)
{
    for (const char* name : {"b", "a", "B", "a0", "\xc3\xa9"})
        fs::create_directories(std::string("levels/") + name);
    load();
    EXPECT_EQ(pack_names(), (std::vector<std::string>{"", "B", "a", "a0", "b", "\xc3\xa9"}));
}

TEST_F(LevelLibraryLoading, ARefusedFileIsReportedAndLeftOut)
{
    // A polygon of only two vertices, which the level reader refuses.
    write_file("levels/easy/bad", "1 1 1 2 0 0 10 10");
    write_file("levels/easy/good", level_text(2));
    EXPECT_EQ(load(), "pack 0 : \n"
                      "pack 1 : easy\n"
                      "loading ./levels/easy/bad\n"
                      "level ./levels/easy/badincorrect\n"
                      "loading ./levels/easy/good\n"
                      "no progression file found\n");
    // The refused file leaves no gap: good is the pack's only level, at index 0.
    EXPECT_EQ(wanted_parts(1), std::vector<unsigned>{2});
}

TEST_F(LevelLibraryLoading, LinksAreFollowedAndDanglingOnesLeftOut)
{
    write_file("elsewhere/pack/one", level_text(7));
    write_file("elsewhere/file", level_text(8));
    write_file("levels/easy/real", level_text(1));
    // Targets are built from root_ because a relative target would be resolved from the folder
    // holding the link, not from the working directory.
    fs::create_directory_symlink(root_ / "elsewhere/pack", "levels/linked");
    fs::create_symlink(root_ / "elsewhere/file", "levels/loose");
    fs::create_symlink(root_ / "nowhere", "levels/dangling");
    fs::create_symlink(root_ / "nowhere", "levels/easy/dangling");
    load();
    // A linked folder becomes a pack under the link's name, "linked" rather than "pack". A linked
    // file directly under levels goes to the unnamed pack 0.
    EXPECT_EQ(pack_names(), (std::vector<std::string>{"", "easy", "linked"}));
    EXPECT_EQ(wanted_parts(0), std::vector<unsigned>{8});
    EXPECT_EQ(wanted_parts(1), std::vector<unsigned>{1});
    EXPECT_EQ(wanted_parts(2), std::vector<unsigned>{7});
}

TEST_F(LevelLibraryLoading, FilesThatCannotBeOpened)
{
    write_file("levels/locked/a", level_text(1));
    write_file("levels/open/unreadable", level_text(1));
    write_file("levels/open/readable", level_text(2));
    // The unprivileged run has to pass through the root folder to reach levels, so everyone may
    // read and enter it.
    chmod(root_.path().c_str(), 0755);
    // Permissions are taken away only after the files are written, as nothing could be created in
    // the folder afterwards.
    chmod("levels/locked", 0);
    chmod("levels/open/unreadable", 0);
    // Mode 0 does not stop the superuser, so the check means something only without those rights.
    EXPECT_TRUE(run_unprivileged([this] {
        testing::internal::CaptureStderr();
        load();
        // Byte order puts readable at index 0 and unreadable at index 1, which the checks below
        // rely on.
        const std::string said = testing::internal::GetCapturedStderr();
        // A pack folder that cannot be opened is left out, with a word on
        // standard error; a level file that cannot be opened reads as a
        // level without parts.
        return said == "cannot open pack folder ./levels/locked: Permission denied\n" &&
               pack_names() == std::vector<std::string>{"", "open"} && library_.packs[1].levels.size() == 2 &&
               library_.packs[1].levels[1].parts().empty() && library_.packs[1].levels[0].wanted_parts() == 2;
    }));
}

TEST_F(LevelLibraryLoading, ProgressIsReadAfterTheLevels)
{
    write_file("levels/easy/one", level_text(1));
    // The name before the bracket picks the pack. The first line has none and is reported as
    // "default"; the second gives easy's single level the result 4.
    write_file(".quandrel", "0|[]\n4|easy[4]\n");
    EXPECT_EQ(load(), "pack 0 : \n"
                      "pack 1 : easy\n"
                      "loading ./levels/easy/one\n"
                      "loading progress for pack default\n"
                      "loading progress for pack easy\n");
    EXPECT_EQ(library_.packs[1].progress.results(), std::vector<std::int32_t>{4});
}

TEST_F(LevelLibraryLoading, AnEntryThatIsNotARegularFileIsNotRead)
{
    // Nothing writes to the FIFO and the device never ends: each is named
    // once and becomes a level without parts, as a file that cannot be read.
    write_file("levels/easy/good", level_text(2));
    ASSERT_TRUE(make_fifo("levels/easy/fifo"));
    make_zero_device("levels/easy/zero");
    // Opening a FIFO for reading waits for a writer, so a loader that opened it would block for
    // good; the watchdog turns that into a failed check.
    EXPECT_TRUE(without_hanging([this] {
        const std::string said = load();
        return said == "pack 0 : \n"
                       "pack 1 : easy\n"
                       "loading ./levels/easy/fifo\n"
                       "level ./levels/easy/fifo is a FIFO, not a regular file: not read\n"
                       "loading ./levels/easy/good\n"
                       "loading ./levels/easy/zero\n"
                       "level ./levels/easy/zero is a character device, not a regular file: not read\n"
                       "no progression file found\n" &&
               wanted_parts(1) == std::vector<unsigned>{1, 2, 1} && library_.packs[1].levels[0].parts().empty() &&
               library_.packs[1].levels[2].parts().empty();
    }));
}

TEST_F(LevelLibraryLoading, ALargeLibraryIsReportedAndKeptInOrder)
{
    // Enough files for the loader to read them on several threads: the
    // messages and the levels still come in the order of the files, each
    // refusal and each special file said after its own "loading" line.
    constexpr int PACKS = 3;
    constexpr int FILES = 150;
    std::string expected = "pack 0 : \n";
    // The index is the pack number used in the messages: 0 for the unnamed pack, 1 to 3 for the
    // folders.
    std::vector<std::vector<unsigned>> kept(PACKS + 1);
    fs::create_directory("levels");
    ASSERT_TRUE(make_fifo("levels/a-fifo"));
    expected += "loading ./levels/a-fifo\nlevel ./levels/a-fifo is a FIFO, not a regular file: not read\n";
    // The unread FIFO still becomes a level, with a wanted count of 1.
    kept[0].push_back(1);
    for (int p = 1; p <= PACKS; ++p) {
        const std::string pack = "pack" + std::to_string(p);
        expected += "pack " + std::to_string(p) + " : " + pack + "\n";
        for (int f = 0; f < FILES; ++f) {
            // Differs for each file of the library, as 2005 for file 5 of pack 2, so a level in
            // the wrong pack or place shows up.
            const int wanted = 1000 * p + f;
            // Starting at 1000 gives all numbers four digits, level1000 to level1149, so byte
            // order and number order agree.
            const std::string path = "./levels/" + pack + "/level" + std::to_string(1000 + f);
            // True for f = 3, 10, 17 and so on up to 143: 21 refusals among the 150 files of a
            // pack.
            const bool refused = f % 7 == 3;
            write_file(path, refused ? "1 1 1 2 0 0 10 10" : level_text(wanted));
            expected += "loading " + path + "\n";
            if (refused)
                expected += "level " + path + "incorrect\n";
            else
                kept[std::size_t(p)].push_back(unsigned(wanted));
        }
    }
    expected += "no progression file found\n";
    // Checked in the watchdog's child, which says where it went wrong.
    EXPECT_TRUE(without_hanging([&] {
        const std::string said = load();
        if (said != expected) {
            // Comparison ends with the shorter text, so if said is merely cut short the offset is
            // its length, and substr then gives an empty string instead of throwing.
            const std::size_t at =
                std::mismatch(said.begin(), said.end(), expected.begin(), expected.end()).first - said.begin();
            std::cerr << "the messages differ from byte " << at << ": " << said.substr(at, 80) << "\n";
            return false;
        }
        // Checked before the loop, which indexes both lists with the same p.
        if (library_.packs.size() != kept.size())
            return false;
        for (std::size_t p = 0; p < kept.size(); ++p) {
            if (wanted_parts(p) != kept[p]) {
                std::cerr << "pack " << p << " holds other levels\n";
                return false;
            }
        }
        return true;
    }));
}

TEST_F(LevelLibraryLoading, AMissingLevelsFolderEndsTheProgram)
{
    library_.levels_folder = "./nowhere";
    // The call runs in a child process whose standard error is matched, so load_library is called
    // directly, without the output capture of load(). The expected text is a regular expression,
    // hence the escaped dot.
    EXPECT_EXIT(load_library(library_), testing::ExitedWithCode(1),
                "^Problem while loading levels: No such file or directory\nlevels folder was : \\./nowhere\n$");
}

} // namespace
