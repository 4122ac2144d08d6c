// How soon the board says that no cut can win, and which key helps: over
// the dead ends one bad cut away from each shipped level's stored solution.
// For each level and each step of its solution, the level as the solution
// leaves it after that many cuts is cut badly, by the first line down or
// across (every BAD_CUT_STEP board units) that divides a part and leaves a
// level proven lost; the time is the game's way to its verdict, the proof
// and the search on the level before the bad cut for the key that helps,
// with the game's bound of a second. The summary gives the median and the
// worst against their targets, and how many dead ends got u and r.

#include "bench_support.h"

#include "geometry/diagnostics.h"
#include "levels/level_library.h"
#include "levels/window_layout.h"
#include "solver/dead_end.h"
#include "solver/impossibility.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// The bad cuts tried: lines down and across, this many board units apart.
constexpr int BAD_CUT_STEP = 5;
/// The game's bound on the search for the key.
constexpr std::chrono::milliseconds SEARCH_BOUND{1000};
/// The targets, for the summary.
constexpr double MEDIAN_TARGET_MS = 200;
constexpr double WORST_TARGET_MS = 1000;

struct Cut {
    Point from;
    Point to;
};

/// The stored solutions: "PATH (x0,y0)-(x1,y1) ..." per line, in window
/// pixels, PATH relative to the levels folder.
std::map<std::string, std::vector<Cut>> read_solutions()
{
    std::map<std::string, std::vector<Cut>> solutions;
    std::ifstream in(QUANDREL_SHIPPED_SOLUTIONS);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string path, cut;
        words >> path;
        std::vector<Cut> cuts;
        while (words >> cut) {
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            if (std::sscanf(cut.c_str(), "(%d,%d)-(%d,%d)", &x0, &y0, &x1, &y1) == 4)
                cuts.push_back({board_point(x0, y0), board_point(x1, y1)});
        }
        solutions[path] = cuts;
    }
    return solutions;
}

/// A dead end one bad cut away, and the level before the cut.
struct DeadEndCase {
    std::string name;
    Level before = Level::fresh();
    Level after = Level::fresh();
};

/// The first line down, then across, that divides the level and leaves it
/// proven lost; false when there is none.
bool cut_badly(const Level& level, Level& after)
{
    for (const bool down : {true, false}) {
        const int end = down ? BOARD_WIDTH : BOARD_HEIGHT;
        for (int at = BAD_CUT_STEP; at < end; at += BAD_CUT_STEP) {
            const float a = float(at);
            const Segment line = down ? Segment(Point(a, -50), Point(a, float(BOARD_HEIGHT + 50)))
                                      : Segment(Point(-50, a), Point(float(BOARD_WIDTH + 50), a));
            Level cut = level;
            try {
                if (cut.cut(line) != Level::CutOutcome::DIVIDED || cut.finished())
                    continue;
            } catch (...) {
                continue;
            }
            if (impossibility(cut) != Impossibility::NONE) {
                after = std::move(cut);
                return true;
            }
        }
    }
    return false;
}

std::vector<DeadEndCase> dead_ends()
{
    std::vector<DeadEndCase> cases;
    std::vector<PackFiles> packs;
    if (!list_library(QUANDREL_SHIPPED_LEVELS, packs))
        return cases;
    const std::map<std::string, std::vector<Cut>> solutions = read_solutions();
    const std::string root = std::string(QUANDREL_SHIPPED_LEVELS) + "/";
    for (const PackFiles& pack : packs) {
        for (const std::string& path : pack.paths) {
            const std::string name = path.substr(root.size());
            const auto solution = solutions.find(name);
            if (solution == solutions.end())
                continue;
            std::ifstream file(path);
            file.imbue(std::locale::classic());
            Level level = Level::fresh();
            level.read_from(file);
            for (std::size_t step = 0; step < solution->second.size(); ++step) {
                DeadEndCase c;
                c.name = name + " after " + std::to_string(step) + " cuts";
                c.before = level;
                if (cut_badly(level, c.after))
                    cases.push_back(std::move(c));
                level.cut(Segment(solution->second[step].from, solution->second[step].to));
            }
        }
    }
    return cases;
}

struct Verdict {
    double seconds;
    DeadEnd said;
};

std::vector<Verdict>& verdicts()
{
    static std::vector<Verdict> all;
    return all;
}

void verdict(benchmark::State& state, const DeadEndCase& c)
{
    DeadEnd said = DeadEnd::NONE;
    double longest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        said = dead_end_advice(c.after, &c.before, SEARCH_BOUND);
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (said == DeadEnd::NONE || said == DeadEnd::UNDECIDED)
        state.SkipWithError("no verdict for a proven dead end");
    verdicts().push_back({longest, said});
}

void summarise()
{
    std::vector<double> times;
    int take_back = 0, restart = 0;
    for (const Verdict& v : verdicts()) {
        times.push_back(v.seconds * 1000);
        take_back += v.said == DeadEnd::TAKE_BACK;
        restart += v.said == DeadEnd::RESTART;
    }
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double worst = times.back();
    std::cout << "\nDead ends one bad cut from the shipped solutions: " << times.size() << " (" << take_back
              << " told u, " << restart << " told r)\n"
              << "  the verdict, median: " << median << " ms (target " << MEDIAN_TARGET_MS << " ms) "
              << (median <= MEDIAN_TARGET_MS ? "met" : "NOT MET") << "\n"
              << "  the verdict, worst: " << worst << " ms (target " << WORST_TARGET_MS << " ms) "
              << (worst <= WORST_TARGET_MS ? "met" : "NOT MET") << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    std::ostream discarded(nullptr);
    const ScopedDiagnostics quiet(discarded);
    for (const DeadEndCase& c : dead_ends())
        benchmark::RegisterBenchmark(("dead_end/" + c.name).c_str(), verdict, c)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return bench::run_all(
        argc, argv, [](const bench::KeepingReporter&) { summarise(); }, false);
}
