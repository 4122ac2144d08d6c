/*
 * Checks how three lookups, for levels, a font and sounds, walk a colon-separated list of data
 * folders and return the path they settle on. The tests build small trees in a temporary folder,
 * pass a search list and compare the exact string returned, slashes included. Entries are tried
 * from left to right, and when none fits, the result is a path in the working folder, such as
 * ./font.ttf. The levels tests run inside their own working folder, because that fallback could
 * otherwise meet real files. The last two tests cover fonts that exist but must be passed over.
 */
#include "files/data_folders.h"

#include "support/special_files.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// In a fresh working folder, where ./levels may stand beside the data folders.
class FindLevelsFolder : public testing::Test {
protected:
    void SetUp() override
    {
        // Remembered before the move, since TearDown has to return there. It leaves root_ before
        // root_ is destroyed, so later tests do not start in a folder that may be gone.
        before_ = fs::current_path();
        fs::current_path(root_.path());
    }
    void TearDown() override { fs::current_path(before_); }

    TempFolder root_;

private:
    fs::path before_;
};

TEST_F(FindLevelsFolder, TakesTheFirstDataFolderHoldingLevels)
{
    // A relative path, so this is ./levels inside root_, where SetUp has moved the process.
    fs::create_directories("levels");
    fs::create_directories("first/levels");
    fs::create_directories("second/levels");
    fs::create_directories("bare");
    const std::string first = root_ / "first/";
    const std::string second = root_ / "second/";
    const std::string bare = root_ / "bare/";
    // A data folder that holds levels wins over ./levels, which is never probed.
    EXPECT_EQ(find_levels_folder(first), first + "/levels");
    // The order of the list decides, not that of creation: bare holds no levels, so second is
    // taken before first is reached.
    EXPECT_EQ(find_levels_folder(bare + ":" + second + ":" + first), second + "/levels");
    EXPECT_EQ(find_levels_folder("::" + second + "::"), second + "/levels");
    EXPECT_EQ(find_levels_folder(bare), "./levels");
    EXPECT_EQ(find_levels_folder(""), "./levels");
    // The built-in list is the installed data folder.
    const std::string built_in = DATA_FOLDERS;
    // Compares the last ten characters. The list must be at least that long, or the unsigned
    // subtraction wraps and substr throws.
    EXPECT_EQ(built_in.substr(built_in.size() - std::strlen("/quandrel/")), "/quandrel/");
}

TEST(FindFont, TakesTheFirstReadableFontOfTheSearchList)
{
    TempFolder root;
    const std::string empty = root / "empty";
    const std::string first = root / "first";
    const std::string second = root / "second";
    std::filesystem::create_directories(empty);
    // Neither first nor second is created above, so this relies on write_file making missing
    // parent folders.
    write_file(first + "/font.ttf", "a font");
    write_file(second + "/font.ttf", "another font");
    struct Case {
        const char* label;
        std::string search_list;
        std::string font;
    };
    // The returned path is the entry, a slash and the file name. The same two folders appear in
    // both orders, so a lookup that ignored the list's order would fail one of the cases.
    const Case cases[] = {
        {"no entries", "", "./font.ttf"},
        {"an entry without a font", empty + "/", "./font.ttf"},
        {"an entry that does not exist", root / "missing/", "./font.ttf"},
        // Entries end in a slash, so the file name comes after a second one.
        {"one entry with a font", first + "/", first + "//font.ttf"},
        {"an entry without a trailing slash", first, first + "/font.ttf"},
        {"the second entry", empty + "/:" + second + "/", second + "//font.ttf"},
        {"the first of two", first + "/:" + second + "/", first + "//font.ttf"},
        {"the first of two, the other way", second + "/:" + first + "/", second + "//font.ttf"},
        {"empty entries passed over", "::" + empty + "/::" + second + "/:", second + "//font.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(find_font(c.search_list), c.font);
    }
}

TEST(FindSoundsFolder, TakesTheFirstEntryHoldingASoundsFolder)
{
    TempFolder root;
    const std::string bare = root / "bare";
    const std::string filed = root / "filed";
    const std::string first = root / "first";
    const std::string second = root / "second";
    std::filesystem::create_directories(bare);
    std::filesystem::create_directories(first + "/sounds");
    std::filesystem::create_directories(second + "/sounds");
    // A file named sounds is no sounds folder.
    write_file(filed + "/sounds", "not a folder");
    struct Case {
        const char* label;
        std::string search_list;
        std::string folder;
    };
    // The sounds entry must be a folder: filed holds the right name but is passed over, both alone
    // and ahead of a good entry.
    const Case cases[] = {
        {"no entries", "", "./sounds"},
        {"an entry without sounds", bare + "/", "./sounds"},
        {"an entry that does not exist", root / "missing/", "./sounds"},
        {"an entry whose sounds is a file", filed + "/", "./sounds"},
        {"one entry with sounds", first + "/", first + "//sounds"},
        {"an entry without a trailing slash", first, first + "/sounds"},
        {"past a file named sounds", filed + "/:" + second + "/", second + "//sounds"},
        {"the first of two", first + "/:" + second + "/", first + "//sounds"},
        {"the first of two, the other way", second + "/:" + first + "/", second + "//sounds"},
        {"empty entries passed over", "::" + bare + "/::" + second + "/:", second + "//sounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(find_sounds_folder(c.search_list), c.folder);
    }
}

TEST(FindFont, PassesOverAFontItMayNotRead)
{
    TempFolder root;
    const std::string locked = root / "locked";
    const std::string open = root / "open";
    write_file(locked + "/font.ttf", "a font");
    write_file(open + "/font.ttf", "a font");
    // The folders must stay open to other users, so that the font's own mode alone decides the
    // outcome.
    chmod(root.path().c_str(), 0755);
    chmod(locked.c_str(), 0755);
    chmod(open.c_str(), 0755);
    // Mode 0 does not stop root from reading, hence the search through run_unprivileged below.
    chmod((locked + "/font.ttf").c_str(), 0);
    chmod((open + "/font.ttf").c_str(), 0644);
    EXPECT_TRUE(run_unprivileged([&] {
        return find_font(locked + "/:" + open + "/") == open + "//font.ttf" && find_font(locked + "/") == "./font.ttf";
    }));
}

TEST(FindFont, PassesOverAFontThatIsNotARegularFile)
{
    TempFolder root;
    const std::string fifo = root / "fifo";
    const std::string device = root / "device";
    const std::string good = root / "good";
    std::filesystem::create_directories(fifo);
    std::filesystem::create_directories(device);
    ASSERT_TRUE(make_fifo(fifo + "/font.ttf"));
    // The expectations hold even where the device cannot be made, which usually takes privileges:
    // its entry then simply has no font.
    make_zero_device(device + "/font.ttf");
    write_file(good + "/font.ttf", "a font");
    EXPECT_EQ(find_font(fifo + "/:" + device + "/:" + good + "/"), good + "//font.ttf");
    // With nothing suitable left, the fallback is returned rather than the last entry that had the
    // name.
    EXPECT_EQ(find_font(fifo + "/:" + device + "/"), "./font.ttf");
}

} // namespace
