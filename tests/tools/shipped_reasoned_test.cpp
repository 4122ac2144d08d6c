// Every shipped level has a solution a person can reason out
// (tests/levels/reasoned_solutions.txt): its lines are built from the
// level's own numbers, drawn across the window as a player clicks them, and
// win the level perfectly through the game's own cutting.

#include "reasoned_solution.h"

#include "levels/level_file.h"
#include "levels/level_library.h"
#include "levels/level_pack.h"
#include "levels/window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

bool outside_every_part(const Level& level, const BoardCut& cut)
{
    for (const Polygone& part : level.parts()) {
        if (part.contains(Point(float(cut.x0), float(cut.y0))) || part.contains(Point(float(cut.x1), float(cut.y1))))
            return false;
    }
    return true;
}

/// The blocks of the shipped file by path, each path once.
std::map<std::string, ReasonedBlock> shipped_blocks()
{
    std::ifstream in(QUANDREL_REASONED_SOLUTIONS);
    EXPECT_TRUE(in) << "no reasoned solutions at " << QUANDREL_REASONED_SOLUTIONS;
    const ReasonedFile file = read_reasoned_file(in);
    for (const std::string& error : file.errors)
        ADD_FAILURE() << error;
    std::map<std::string, ReasonedBlock> blocks;
    for (const ReasonedBlock& block : file.blocks)
        EXPECT_TRUE(blocks.emplace(block.path, block).second) << block.path << " is solved twice";
    return blocks;
}

/// Every shipped level's path relative to the levels folder, pack by pack.
std::vector<std::string> shipped_paths()
{
    std::vector<PackFiles> packs;
    EXPECT_TRUE(list_library(QUANDREL_SHIPPED_LEVELS, packs));
    std::vector<std::string> paths;
    for (const PackFiles& pack : packs) {
        for (const std::string& path : pack.paths)
            paths.push_back(path.substr(std::string(QUANDREL_SHIPPED_LEVELS).size() + 1));
    }
    return paths;
}

TEST(ShippedReasoned, EveryLevelIsWonPerfectlyByTheLinesItsReasonedSolutionNames)
{
    std::map<std::string, ReasonedBlock> blocks = shipped_blocks();
    for (const std::string& path : shipped_paths()) {
        SCOPED_TRACE(path);
        const auto found = blocks.find(path);
        if (found == blocks.end()) {
            ADD_FAILURE() << "no reasoned solution";
            continue;
        }
        const ReasonedBlock block = found->second;
        blocks.erase(found);
        const Level level = read_level_file(std::string(QUANDREL_SHIPPED_LEVELS) + "/" + path);
        const ReasonedCuts built = build_reasoned_cuts(level, block.statements);
        if (!built.error.empty()) {
            ADD_FAILURE() << built.error;
            continue;
        }
        ASSERT_EQ(built.cuts.size(), std::size_t(level.lines_left())) << "at line " << block.line;
        Level played = level;
        for (std::size_t i = 0; i < built.cuts.size(); ++i) {
            const BoardCut& cut = built.cuts[i];
            EXPECT_TRUE(outside_every_part(played, cut)) << "cut " << i + 1 << " starts or ends in a part";
            EXPECT_EQ(played.cut(cut.segment()), Level::CutOutcome::DIVIDED) << "cut " << i + 1;
        }
        EXPECT_EQ(played.parts().size(), level.wanted_parts()) << "at line " << block.line;
        EXPECT_EQ(played.compute_score(), MAX_SCORE) << "at line " << block.line;
    }
    for (const auto& [path, block] : blocks)
        ADD_FAILURE() << "line " << block.line << ": a solution for " << path << ", which is not a shipped level";
}

TEST(ShippedReasoned, AnswersOfRowsAndColumnsAloneAreFewBeyondTheDefaultPack)
{
    // The share of a pack's levels whose reasoned lines all run along the
    // board's rows or columns, at most: the default pack teaches with them,
    // Apprentice may have a third, the packs beyond one in ten.
    struct Limit {
        const char* pack;
        int numerator;
        int denominator;
    };
    const Limit limits[] = {{"Apprentice", 1, 3}, {"Journeyman", 1, 10}, {"Master", 1, 10}, {"Virtuoso", 1, 10}};
    const std::map<std::string, ReasonedBlock> blocks = shipped_blocks();
    for (const Limit& limit : limits) {
        SCOPED_TRACE(limit.pack);
        int levels = 0, axis_only = 0;
        for (const std::string& path : shipped_paths()) {
            if (path.rfind(std::string(limit.pack) + "/", 0) != 0 || !blocks.count(path))
                continue;
            const Level level = read_level_file(std::string(QUANDREL_SHIPPED_LEVELS) + "/" + path);
            const ReasonedCuts built = build_reasoned_cuts(level, blocks.at(path).statements);
            ++levels;
            axis_only += !built.lines.empty() && std::all_of(built.lines.begin(), built.lines.end(),
                                                             [](const ExactLine& l) { return l.axis_aligned(); });
        }
        EXPECT_GT(levels, 0);
        EXPECT_LE(axis_only * limit.denominator, levels * limit.numerator)
            << axis_only << " of " << levels << " levels answered by rows and columns alone";
    }
}

} // namespace
