#include "levels/progress_file.h"

#include "support/scoped_home.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Results = std::vector<std::int32_t>;
namespace fs = std::filesystem;

class ProgressFile : public testing::Test {
protected:
    /// A library of packs with these names and level counts.
    static LevelLibrary library_of(const std::vector<std::pair<std::string, std::size_t>>& packs)
    {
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

    std::string progress_file() const { return home_ / ".quandrel"; }

    TempFolder home_;
    ScopedHome scoped_home_{home_.path()};
};

TEST_F(ProgressFile, ReadsTheExample)
{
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
    LevelLibrary library = library_of({{"", 2}});
    EXPECT_EQ(load(library), "no progression file found\n");
    EXPECT_EQ(library.packs[0].progress.results(), (Results{-1, -1}));

    write_file(progress_file(), "");
    EXPECT_EQ(load(library), "");
    EXPECT_EQ(library.packs[0].progress.results(), (Results{-1, -1}));
}

TEST_F(ProgressFile, WithoutHomeTheFileIsInTheWorkingFolder)
{
    unsetenv("HOME");
    const fs::path before = fs::current_path();
    fs::current_path(home_.path());
    LevelLibrary library = library_of({{"", 1}});
    load(library);
    EXPECT_EQ(library.progress_path, ".quandrel");
    library.packs[0].progress.set(0, 4);
    save_progress(library);
    fs::current_path(before);
    EXPECT_EQ(read_file(progress_file()), "0|[4]\n");
}

TEST_F(ProgressFile, ARoundTripKeepsEveryResult)
{
    LevelLibrary saved = library_of({{"", 2}, {"a|b", 1}, {"]x[", 3}, {"empty", 0}});
    saved.progress_path = progress_file();
    saved.packs[0].progress.set(0, 6);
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
    EXPECT_EQ(library.packs[1].progress.results(), Results{3});
    save_progress(library);
    EXPECT_EQ(read_file(progress_file()), "0|[6]\n4|easy[3]\n4|gone[1|2]\n");

    LevelLibrary back = library_of({{"", 1}, {"easy", 1}, {"gone", 2}});
    load(back);
    EXPECT_EQ(back.packs[2].progress.results(), (Results{1, 2}));
    EXPECT_TRUE(back.stray_progress.empty());
}

TEST_F(ProgressFile, ReadingStopsAtTheFirstBadNumber)
{
    struct Case {
        const char* label;
        const char* text;
        Results default_pack;
        Results easy;
    };
    const Case cases[] = {
        {"a malformed result", "0|[6|x]\n4|easy[3]\n", {6}, {-1}},
        {"a malformed name length", "0|[6|6]\nx|easy[3]\n", {6, 6}, {-1}},
        {"the file ends inside a name", "0|[5|5]\n999999999999|eas", {5, 5}, {-1}},
        {"the file ends inside the results", "4|easy[2|", {-1, -1}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        write_file(progress_file(), c.text);
        LevelLibrary library = library_of({{"", 2}, {"easy", 1}});
        load(library);
        EXPECT_EQ(library.packs[0].progress.results(), c.default_pack);
        EXPECT_EQ(library.packs[1].progress.results(), c.easy);
    }
}

TEST_F(ProgressFile, SavingReplacesTheFileWholeAndKeepsItsMode)
{
    write_file(progress_file(), "0|[1]\n");
    chmod(progress_file().c_str(), 0600);
    LevelLibrary library = library_of({{"", 1}});
    library.progress_path = progress_file();
    library.packs[0].progress.set(0, 5);
    save_progress(library);
    EXPECT_EQ(read_file(progress_file()), "0|[5]\n");
    struct stat status;
    ASSERT_EQ(stat(progress_file().c_str(), &status), 0);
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
    EXPECT_EQ(std::distance(fs::directory_iterator(home_.path()), fs::directory_iterator()), 1);
}

TEST_F(ProgressFile, AFolderThatCannotBeWrittenKeepsTheOldFile)
{
    const std::string folder = home_ / "locked";
    const std::string path = folder + "/.quandrel";
    write_file(path, "0|[3]\n");
    chmod(home_.path().c_str(), 0755);
    chmod(path.c_str(), 0666);
    chmod(folder.c_str(), 0555);
    EXPECT_TRUE(run_unprivileged([&] {
        LevelLibrary library = library_of({{"", 1}});
        library.progress_path = path;
        library.packs[0].progress.set(0, 6);
        testing::internal::CaptureStderr();
        save_progress(library);
        const std::string said = testing::internal::GetCapturedStderr();
        return said == "could not save progress to " + path + ": Permission denied\n";
    }));
    EXPECT_EQ(read_file(path), "0|[3]\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

} // namespace
