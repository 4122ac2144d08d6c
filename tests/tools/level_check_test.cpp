/*
 * Checks the level checker against exact report lines, and against the game's own reader on the
 * same files. Most texts go straight to check_level_text; files, devices and FIFOs go through
 * check_level_file, since what matters there is how they are opened. A check that needs a file to
 * be unreadable, or that could block, runs in a child process and hands back a single true or
 * false. The last tests build very large levels, to see that the checker still finds the right
 * polygons, or says that it cannot tell.
 */
#include "level_paths.h"
#include "levels/level_check.h"

#include "levels/level_file.h"
#include "support/hostile_levels.h"
#include "support/special_files.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"
#include "support/watchdog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

TEST(LevelCheck, ReportLines)
{
    struct Case {
        const char* label;
        const char* text;
        // A refusal gives the place where reading stood: in "650 100" the second number ends at
        // column 7, so the report says column 8. The warning for a malformed number gives the
        // first character that does not fit, as the comma of 10,5 at column 9.
        const char* report;
    };
    // 4294967295 is the most that 32 bits hold. 0004294967296 is one more, and the report keeps
    // its leading zeros. 4000000000 fits, but is refused as a vertex count because the file is too
    // short for it. A coordinate is judged by the board and not by that limit, so 99999999999 is
    // simply off the board.
    const Case cases[] = {
        {"a good level", "1 1 2\n4 0 0 100 0 100 100 0 100\n", "f: ok"},
        {"off the board", "1 1 2\n4 0 0 100 0\n650 100 0 100\n",
         "f: refused at line 3, column 8: polygon 1, vertex 3 (650, 100) is off the board"},
        {"a negative coordinate in the second polygon", "2 1 3\n3 0 0 10 0 0 10\n3 0 0 10 -0.5 0 10\n",
         "f: refused at line 3, column 14: polygon 2, vertex 2 (10, -0.5) is off the board"},
        {"two vertices", "1 1 2\n2 0 0 10 10\n",
         "f: refused at line 2, column 12: polygon 1 has 2 vertices, fewer than three"},
        {"a malformed vertex count", "1 1 2\nfour 0 0 10 10\n",
         "f: refused at line 2, column 1: polygon 1 has 0 vertices, fewer than three"},
        {"a vertex count the file cannot hold", "1 1 2\n4000000000 0 0 10 0 0 10\n",
         "f: refused at line 2, column 11: polygon 1 counts 4000000000 vertices, more than the file holds"},
        {"a line count beyond 32 bits", "1 99999999999 2\n3 0 0 10 0 0 10\n",
         "f: refused at line 1, column 14: the line count 99999999999 is beyond what the game reads (4294967295 at "
         "most)"},
        {"a wanted count beyond 32 bits", "1 1 0004294967296\n3 0 0 10 0 0 10\n",
         "f: refused at line 1, column 18: the wanted part count 0004294967296 is beyond what the game reads "
         "(4294967295 at most)"},
        {"a vertex count beyond 32 bits", "1 1 2\n99999999999 0 0 10 0 0 10\n",
         "f: refused at line 2, column 12: the vertex count 99999999999 is beyond what the game reads (4294967295 at "
         "most)"},
        {"a coordinate beyond the board, however large", "1 1 2\n3 0 0 99999999999 0 0 10\n",
         "f: refused at line 2, column 20: polygon 1, vertex 2 (1e+11, 0) is off the board"},
        {"a polygon count the file cannot hold", "900 1 2\n3 0 0 10 0 0 10\n",
         "f: refused at line 1, column 8: the level counts 900 polygons, more than the file holds"},
        // What follows a malformed number stays 0: here a vertex like the first.
        {"a malformed coordinate", "1 1 2\n3 0 0 10 x 0 10\n",
         "f: warning: a malformed number at line 2, column 10, read as 0; polygon 1: vertices 3 and 1 are the same "
         "point"},
        {"a decimal comma", "1 1 2\n3 0 0 10,5 0 0 10\n",
         "f: warning: a malformed number at line 2, column 9, read as 0; polygon 1: vertices 3 and 1 are the same "
         "point"},
        {"an early end", "1 1 2\n3 0 0 10 0 10",
         "f: warning: the file ends before its last number, read as 0; polygon 1: vertices 2 and 3 are the same point"},
        {"numbers after the last polygon", "1 1 2\n3 0 0 10 0 0 10\n\n  7 7\n",
         "f: warning: text after the last polygon at line 4, column 3"},
        {"equal neighbours, the last and the first", "1 1 2\n4 0 0 10 0 10 10 0 0\n",
         "f: warning: polygon 1: vertices 4 and 1 are the same point"},
        // Its two lobes cancel in the game's signed area.
        {"a bow tie", "1 1 2\n4 0 0 10 10 10 0 0 10\n",
         "f: warning: polygon 1 crosses itself; polygon 1 has an area below 1"},
        {"an edge folding back", "1 1 2\n4 0 0 20 0 10 0 10 10\n", "f: warning: polygon 1 crosses itself"},
        {"a sliver", "1 1 2\n3 0 0 10 0 0 0.1\n", "f: warning: polygon 1 has an area below 1"},
        {"crossing polygons", "2 1 4\n4 0 0 20 0 20 20 0 20\n4 10 10 30 10 30 30 10 30\n",
         "f: warning: polygons 1 and 2 overlap"},
        {"a polygon inside another", "2 1 4\n4 0 0 30 0 30 30 0 30\n3 10 10 20 10 15 20\n",
         "f: warning: polygons 1 and 2 overlap"},
        {"the same polygon twice", "2 1 4\n3 0 0 30 0 0 30\n3 0 0 30 0 0 30\n", "f: warning: polygons 1 and 2 overlap"},
        {"polygons sharing an edge do not overlap", "2 1 4\n4 0 0 20 0 20 20 0 20\n4 20 0 40 0 40 20 20 20\n", "f: ok"},
        {"no polygons", "0 1 1\n", "f: warning: no polygons"},
        {"an empty file", "", "f: warning: the file holds no numbers; no polygons; no lines to draw"},
        {"no lines", "1 0 2\n3 0 0 10 0 0 10\n", "f: warning: no lines to draw"},
        {"fewer parts wanted than polygons", "2 1 1\n3 0 0 10 0 0 10\n3 20 0 30 0 20 10\n",
         "f: warning: wants 1 parts but has 2 polygons"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(describe(check_level_text("f", c.text)), c.report);
    }
}

TEST(LevelCheck, AFileThatCannotBeReadIsALevelWithoutPolygons)
{
    // As the game loads it: a warning, not a refusal.
    const LevelCheck check = check_level_file("/nonexistent/level");
    EXPECT_EQ(check.status, LevelCheck::Status::WARNING);
    EXPECT_EQ(describe(check),
              "/nonexistent/level: warning: cannot be read: No such file or directory; no polygons; no lines to draw");
    EXPECT_TRUE(check.level.parts().empty());
}

/// Whether the game and the tool read the file alike: the same refusal, or
/// the same level, with the tool's report as given.
bool read_alike(const std::string& path, const std::string& report)
{
    const LevelCheck check = check_level_file(path);
    bool refused = false;
    // Stays as it is when the game refuses the file; the comparison below then sets it against
    // what the tool holds for a refused one.
    Level level = Level::fresh();
    try {
        level = read_level_file(path);
    } catch (const Polygone::Bad_Polygone&) {
        refused = true;
    }
    // The parts are compared by their number, not vertex by vertex.
    return describe(check) == report && refused == (check.status == LevelCheck::Status::REFUSED) &&
           level.parts().size() == check.level.parts().size() && level.lines_left() == check.level.lines_left() &&
           level.wanted_parts() == check.level.wanted_parts();
}

TEST(LevelCheck, ReadsEveryKindOfFileAsTheGameDoes)
{
    TempFolder root;
    const std::string good = root / "good";
    write_file(good, "0 2 1\n");
    const std::string locked = root / "locked";
    write_file(locked, "1 1 2 3 0 0 10 0 0 10\n");
    // mkdtemp opens the folder to its owner alone. A child that runs as nobody has to pass through
    // it, so that the file's own mode is what denies the reading.
    chmod(root.path().c_str(), 0755);
    // Mode 0 stops the owner but not root, hence the child without privileges below.
    chmod(locked.c_str(), 0);

    EXPECT_TRUE(read_alike(good, good + ": warning: no polygons"));
    // A device is not read: the game makes a level without parts of it,
    // and the tool refuses it.
    EXPECT_EQ(describe(check_level_file("/dev/null")),
              "/dev/null: refused: a character device, not a regular file: not read");
    // read_alike would fail for a device, since it wants both sides to refuse or neither.
    EXPECT_TRUE(read_level_file("/dev/null").parts().empty());
    // The game loads a file it may not read as a level without polygons.
    EXPECT_TRUE(run_unprivileged([&] {
        // The comparison is made inside the child and comes back as its exit code; an EXPECT that
        // failed there would not count in this process.
        return read_alike(locked,
                          locked + ": warning: cannot be read: Permission denied; no polygons; no lines to draw");
    }));
}

TEST(LevelCheck, AFifoOrADeviceInALevelsFolderIsRefusedUnread)
{
    // Nothing writes to the FIFO and the device never ends: the check, like
    // the game, reads neither.
    TempFolder root;
    const std::string levels = root / "levels";
    write_file(levels + "/good", "1 1 2\n4 0 0 100 0 100 100 0 100\n");
    ASSERT_TRUE(make_fifo(levels + "/fifo"));
    make_zero_device(levels + "/zero");
    // Finding the files and checking them both happen in the child, so a blocked open or an
    // endless read ends with the alarm.
    EXPECT_TRUE(without_hanging([&] {
        std::vector<std::string> files;
        std::string error;
        if (!expand_paths({levels}, files, error))
            return false;
        std::vector<std::string> reports;
        for (const std::string& file : files)
            reports.push_back(describe(check_level_file(file)));
        // The reports stand in the order in which expand_paths lists the files, here by name.
        return reports == std::vector<std::string>{
                              levels + "/fifo: refused: a FIFO, not a regular file: not read",
                              levels + "/good: ok",
                              levels + "/zero: refused: a character device, not a regular file: not read",
                          };
    }));
}

} // namespace

namespace {

/// A level of n small squares in rows, with lines enough for nothing.
std::string squares(int n, const std::string& tail = "", int extra = 0)
{
    // The header also counts the polygons that the caller brings in tail, so extra has to match
    // them: squares(19000, tail, 2) starts with "19002 1 19003". Wanting one part more than there
    // are polygons keeps away the warning about too few parts.
    std::string text = std::to_string(n + extra) + " 1 " + std::to_string(n + extra + 1) + "\n";
    for (int i = 0; i < n; ++i) {
        // Squares of side 2 stand 200 to a row, 3 apart across and 4 down, so they never touch.
        // The last of 19,000, with i 18999, has x 199*3 = 597 and y 94*4 = 376, and ends at (599,
        // 378).
        const int x = i % 200 * 3, y = i / 200 * 4;
        text += "4 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 2) + " " +
                std::to_string(y) + " " + std::to_string(x + 2) + " " + std::to_string(y + 2) + " " +
                std::to_string(x) + " " + std::to_string(y + 2) + "\n";
    }
    return text + tail;
}

// 19,000 squares make about 180 million pairs, too many to compare the edges of each pair in a
// quick test.
TEST(LevelCheck, ALevelOfManyPolygonsIsCheckedPairByPairOnlyWhereTheyMeet)
{
    // 19,000 squares apart, in rows down to y 378: ok. Then a bow tie below
    // them and a square over the last one: those warnings, and no other.
    EXPECT_EQ(describe(check_level_text("f", squares(19000))), "f: ok");
    // The bow tie's edges cross and its two lobes cancel, which gives two warnings. The square
    // covers 598 to 600 across and 377 to 379 down, so it shares one unit each way with the last
    // small square. Counted from 1, these two are polygons 19001 and 19002.
    const std::string tail = "4 500 385 510 395 510 385 500 395\n4 598 377 600 377 600 379 598 379\n";
    EXPECT_EQ(describe(check_level_text("f", squares(19000, tail, 2))),
              "f: warning: polygon 19001 crosses itself; polygon 19001 has an area below 1; polygons 19000 and 19002 "
              "overlap");
}

TEST(LevelCheck, PolygonsTooLargeToTellWhetherOneLiesInTheOtherAreNamed)
{
    // Two combs of ten thousand vertices whose boxes cover each other: every
    // vertex of each tested against the other would take seconds. A few
    // teeth are tested as ever.
    EXPECT_EQ(describe(check_level_text("f", level_text(interlocking_combs(20)))), "f: ok");
    // The report names the pair and says that it cannot tell, rather than calling the level ok or
    // the polygons overlapping.
    EXPECT_EQ(describe(check_level_text("f", level_text(interlocking_combs(2500)))),
              "f: warning: polygons 1 and 2 have too many vertices for the check to tell whether one lies in the "
              "other");
}

} // namespace
