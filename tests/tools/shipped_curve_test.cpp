// The shipped library as a player meets it: within each pack the measured
// difficulty never falls from one level to the next, and each pack starts
// near where the one before it ended.

#include "solver/level_rating.h"

#include "levels/level_file.h"
#include "levels/level_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

/// How far a pack's first level may lie from the last of the pack before.
constexpr int PACK_STEP = 10;
/// The levels rated at once.
constexpr unsigned RATERS = 4;

TEST(ShippedCurve, DifficultyRisesWithinPacksAndCarriesOverBetweenThem)
{
    std::vector<PackFiles> packs;
    ASSERT_TRUE(list_library(QUANDREL_SHIPPED_LEVELS, packs));
    // Each level rated on a thread of its own, a few at a time: the rating
    // is counted, not timed, so the threads change nothing but the wait.
    std::vector<std::string> paths;
    for (const PackFiles& pack : packs)
        paths.insert(paths.end(), pack.paths.begin(), pack.paths.end());
    std::map<std::string, int> difficulties;
    std::mutex lock;
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> raters;
    for (unsigned t = 0; t < RATERS; ++t) {
        raters.emplace_back([&] {
            for (std::size_t i = next++; i < paths.size(); i = next++) {
                const int difficulty = rate_level(read_level_file(paths[i])).difficulty;
                const std::lock_guard<std::mutex> guard(lock);
                difficulties[paths[i]] = difficulty;
            }
        });
    }
    for (std::thread& rater : raters)
        rater.join();
    int previous_pack_end = -1;
    std::string previous_pack;
    for (const PackFiles& pack : packs) {
        const std::string pack_name = pack.name.empty() ? "the default pack" : pack.name;
        int previous = -1;
        std::string previous_path;
        for (const std::string& path : pack.paths) {
            const int difficulty = difficulties.at(path);
            if (previous < 0 && previous_pack_end >= 0) {
                EXPECT_LE(std::abs(difficulty - previous_pack_end), PACK_STEP)
                    << pack_name << " starts at " << difficulty << " (" << path << "), " << previous_pack
                    << " ended at " << previous_pack_end;
            }
            if (previous >= 0) {
                EXPECT_GE(difficulty, previous)
                    << path << " (" << difficulty << ") is easier than " << previous_path << " (" << previous << ")";
            }
            previous = difficulty;
            previous_path = path;
        }
        if (previous >= 0) {
            previous_pack_end = previous;
            previous_pack = pack_name;
        }
    }
}

} // namespace
