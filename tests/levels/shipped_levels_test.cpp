// Every shipped level, loaded through the game's own loader, is won perfectly
// by the solution stored for it: its cuts as a player clicks them.

#include "levels/level_library.h"
#include "levels/window_layout.h"

#include "support/scoped_home.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Both ends are in window coordinates; they pass through board_point before they meet a level's
// geometry.
struct Click {
    int x0, y0, x1, y1;
};

/// The stored solutions: "PATH (x0,y0)-(x1,y1) ..." per line, PATH relative
/// to the levels folder; "#" starts a comment line.
std::map<std::string, std::vector<Click>> read_solutions(const std::string& file)
{
    std::map<std::string, std::vector<Click>> solutions;
    std::ifstream in(file);
    EXPECT_TRUE(in) << "no solutions at " << file;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // Words split at white space, so neither a path nor a single cut may contain a space.
        std::istringstream words(line);
        std::string path, cut;
        words >> path;
        std::vector<Click> clicks;
        while (words >> cut) {
            Click click{};
            // Catches text after the closing parenthesis: "(1,2)-(3,4)" reads 4 fields,
            // "(1,2)-(3,4)x" reads 5, and a cut broken off early reads fewer than 4, so only the
            // exact form passes.
            char tail = 0;
            const int read =
                std::sscanf(cut.c_str(), "(%d,%d)-(%d,%d)%c", &click.x0, &click.y0, &click.x1, &click.y1, &tail);
            EXPECT_EQ(read, 4) << "malformed cut " << cut << " for " << path;
            clicks.push_back(click);
        }
        // emplace keeps the first entry for a path; a second one fails the test and is dropped.
        EXPECT_TRUE(solutions.emplace(path, clicks).second) << path << " is solved twice";
    }
    return solutions;
}

bool outside_every_part(const Level& level, int x, int y)
{
    // A point off the window also gives false, since a player could not click there.
    if (x < 0 || y < 0 || x >= WINDOW_WIDTH || y >= WINDOW_HEIGHT)
        return false;
    for (const Polygone& part : level.parts()) {
        if (part.contains(board_point(x, y)))
            return false;
    }
    return true;
}

TEST(ShippedLevels, EveryStoredSolutionScoresSix)
{
    TempFolder home;
    ScopedHome scoped_home(home.path());
    LevelLibrary library;
    library.levels_folder = QUANDREL_SHIPPED_LEVELS;
    testing::internal::CaptureStdout();
    load_library(library);
    const std::string loading = testing::internal::GetCapturedStdout();
    EXPECT_EQ(loading.find("incorrect"), std::string::npos) << loading;

    std::map<std::string, std::vector<Click>> solutions = read_solutions(QUANDREL_SHIPPED_SOLUTIONS);
    std::vector<std::string> paths;
    for (const PackFiles& pack : [&] {
             std::vector<PackFiles> packs;
             list_library(library.levels_folder, packs);
             return packs;
         }())
        paths.insert(paths.end(), pack.paths.begin(), pack.paths.end());

    // Runs on across packs, pairing the n-th loaded level with the n-th listed path, so loading
    // and listing must agree on the order. The folder and its separator are cut off: with "a/b" as
    // the folder, "a/b/c/d" becomes "c/d", the form the solutions use.
    std::size_t index = 0;
    for (LevelPack& pack : library.packs) {
        for (const Level& level : pack.levels) {
            const std::string path = paths.at(index++).substr(library.levels_folder.size() + 1);
            SCOPED_TRACE(path);
            const auto found = solutions.find(path);
            if (found == solutions.end()) {
                ADD_FAILURE() << "no stored solution";
                continue;
            }
            const std::vector<Click> clicks = found->second;
            // Erasing leaves in the map only solutions that no level has claimed, for the loop at
            // the end. It invalidates found, hence the copy of the clicks first.
            solutions.erase(found);
            // A wrong count ends the whole test here, while a missing solution only skips its
            // level.
            ASSERT_EQ(clicks.size(), std::size_t(level.lines_left()));
            Level played = level;
            for (std::size_t i = 0; i < clicks.size(); ++i) {
                const Click& c = clicks[i];
                // Checked against the parts as the earlier cuts left them, not as the level
                // started.
                EXPECT_TRUE(outside_every_part(played, c.x0, c.y0) && outside_every_part(played, c.x1, c.y1))
                    << "cut " << i + 1 << " starts or ends in a part";
                const std::int32_t lines = played.lines_left();
                played.cut(Segment(board_point(c.x0, c.y0), board_point(c.x1, c.y1)));
                EXPECT_EQ(played.lines_left(), lines - 1) << "cut " << i + 1 << " divides nothing";
            }
            EXPECT_EQ(played.compute_score(), MAX_SCORE);
            EXPECT_EQ(played.parts().size(), level.wanted_parts());
        }
    }
    for (const auto& [path, clicks] : solutions)
        ADD_FAILURE() << "a solution for " << path << ", which is not a shipped level";
}

} // namespace
