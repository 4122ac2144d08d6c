// The solver of quandrel-levels on the shipped library, as it stands when
// the benchmark runs: for each level, the time to a perfect solution with
// the seed the tool gives it (from its path, as the shipped levels' test
// names it), then with further seeds, one level at a time on one core. Then
// the game's hint from the start of each level, with the game's bound of a
// second, on one thread and on two. The summary gives the median and the
// worst over the levels, and the hint's median against the solver's.

#include "bench_support.h"

#include "geometry/diagnostics.h"
#include "levels/level_library.h"
#include "solver/hint_search.h"
#include "solver/level_solver.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <locale>
#include <string>
#include <vector>

namespace {

/// Seeds tried per level: the tool's own, then its neighbours.
constexpr int SEEDS = 5;
constexpr int QUICK_SEEDS = 1;
/// A search stops after this long, perfect or not.
constexpr double SEARCH_LIMIT_SECONDS = 30;
/// The hint's search runs as the game runs it: within a second.
constexpr std::chrono::milliseconds HINT_BOUND{1000};
/// Hints per level: the search is the same each time, only the machine varies.
constexpr int HINT_RUNS = 3;

struct Timing {
    std::string path;
    double mean_seconds = 0;
    double worst_seconds = 0;
    /// Seeds whose search ran out of time without a perfect solution.
    int unsolved = 0;
};

std::vector<Timing>& timings()
{
    static std::vector<Timing> all;
    return all;
}

struct HintTiming {
    std::string path;
    unsigned threads = 1;
    double median_seconds = 0;
    std::int32_t score = 0;
    bool human = false;
};

std::vector<HintTiming>& hint_timings()
{
    static std::vector<HintTiming> all;
    return all;
}

std::vector<std::string> shipped_files()
{
    std::vector<PackFiles> packs;
    std::vector<std::string> files;
    if (!list_library(QUANDREL_SHIPPED_LEVELS, packs))
        return files;
    for (const PackFiles& pack : packs)
        files.insert(files.end(), pack.paths.begin(), pack.paths.end());
    return files;
}

/// Discards the geometry's diagnostics for the many odd lines tried.
class QuietErrors {
public:
    QuietErrors() : discarded_(nullptr), routed_(discarded_) {}

private:
    /// With no buffer, every write fails and writes nothing.
    std::ostream discarded_;
    ScopedDiagnostics routed_;
};

bool read_level(const std::string& path, Level& level)
{
    std::ifstream file(path);
    file.imbue(std::locale::classic());
    try {
        level.read_from(file);
    } catch (const Polygone::Bad_Polygone&) {
        return false;
    }
    return true;
}

void solve(benchmark::State& state, const std::string& path)
{
    Level level = Level::fresh();
    if (!read_level(path, level)) {
        state.SkipWithError("the level file is refused");
        return;
    }
    Timing timing{path};
    // As the tool seeds it, so that the first try is the tool's own run.
    const std::uint64_t seed = std::hash<std::string>()(path);
    std::uint64_t attempt = 0;
    for (auto _ : state) {
        SolveOptions options;
        options.perfect = true;
        options.seconds = SEARCH_LIMIT_SECONDS;
        options.seed = seed + attempt++;
        const auto start = std::chrono::steady_clock::now();
        Solution solution;
        {
            const QuietErrors quiet;
            solution = solve_level(level, options);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        timing.mean_seconds += seconds;
        timing.worst_seconds = std::max(timing.worst_seconds, seconds);
        // A search that runs out of time is a figure too, the worst one: the
        // shipped levels' own test says whether the tool solves them.
        if (solution.score != MAX_SCORE)
            ++timing.unsolved;
    }
    timing.mean_seconds /= double(attempt);
    timings().push_back(timing);
}

// A hint must be found within the bound; which one, and how good, is the
// same every run.
void hint(benchmark::State& state, const std::string& path, unsigned threads)
{
    Level level = Level::fresh();
    if (!read_level(path, level)) {
        state.SkipWithError("the level file is refused");
        return;
    }
    HintTiming timing{path, threads};
    std::vector<double> times;
    for (auto _ : state) {
        HintOptions options;
        options.threads = threads;
        options.budget = HINT_BOUND;
        const auto start = std::chrono::steady_clock::now();
        Hint found;
        {
            const QuietErrors quiet;
            found = find_hint(level, options);
        }
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!found.found()) {
            state.SkipWithError("no hint within the game's bound");
            return;
        }
        timing.score = found.score;
        timing.human = found.human;
    }
    std::sort(times.begin(), times.end());
    timing.median_seconds = times[times.size() / 2];
    hint_timings().push_back(timing);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void summarise()
{
    std::vector<double> means, worsts;
    std::string slowest;
    double slowest_time = -1;
    for (const Timing& t : timings()) {
        if (t.unsolved > 0)
            std::cout << "  " << t.path << ": no perfect solution within " << SEARCH_LIMIT_SECONDS << " s for "
                      << t.unsolved << " seed(s) of " << (bench::quick() ? QUICK_SEEDS : SEEDS) << "\n";
        means.push_back(t.mean_seconds);
        worsts.push_back(t.worst_seconds);
        if (t.worst_seconds > slowest_time) {
            slowest_time = t.worst_seconds;
            slowest = t.path;
        }
    }
    std::cout << timings().size() << " levels searched for a perfect solution, one at a time on one core\n";
    std::cout << "  median of the levels' mean times: " << bench::micros(median(means) * 1e3) << " ms (target: under 1 s)\n";
    std::cout << "  median of the levels' worst times: " << bench::micros(median(worsts) * 1e3) << " ms\n";
    std::cout << "  worst: " << bench::micros(slowest_time * 1e3) << " ms, " << slowest << " (target: within 5 s)\n";
    const double solver_median = median(means);

    for (const unsigned threads : {1u, 2u}) {
        std::vector<double> hints;
        std::string slowest_hint;
        double slowest_hint_time = -1;
        int perfect = 0, human = 0;
        for (const HintTiming& t : hint_timings()) {
            if (t.threads != threads)
                continue;
            hints.push_back(t.median_seconds);
            perfect += t.score >= MAX_SCORE;
            human += t.human;
            if (t.median_seconds > slowest_hint_time) {
                slowest_hint_time = t.median_seconds;
                slowest_hint = t.path;
            }
        }
        std::cout << hints.size() << " levels given a hint from their start, on " << threads << " thread(s), within "
                  << HINT_BOUND.count() << " ms: " << perfect << " perfect, " << human
                  << " by the person's search\n";
        std::cout << "  median: " << bench::micros(median(hints) * 1e3) << " ms, "
                  << bench::ratio(median(hints) / solver_median) << " x the solver's median\n";
        std::cout << "  worst: " << bench::micros(slowest_hint_time * 1e3) << " ms, " << slowest_hint
                  << " (target: within the bound)\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int seeds = bench::quick() ? QUICK_SEEDS : SEEDS;
    for (const std::string& path : shipped_files()) {
        const std::string name = "solver/perfect/" + path.substr(std::string(QUANDREL_SHIPPED_LEVELS).size() + 1);
        benchmark::RegisterBenchmark(name.c_str(), solve, path)
            ->Iterations(seeds)
            ->Unit(benchmark::kMillisecond);
    }
    for (const unsigned threads : {1u, 2u}) {
        for (const std::string& path : shipped_files()) {
            const std::string name = "solver/hint/" + std::to_string(threads) + "/" +
                                     path.substr(std::string(QUANDREL_SHIPPED_LEVELS).size() + 1);
            benchmark::RegisterBenchmark(name.c_str(), hint, path, threads)
                ->Iterations(bench::quick() ? 1 : HINT_RUNS)
                ->Unit(benchmark::kMillisecond);
        }
    }
    // Each case already runs several seeds.
    return bench::run_all(
        argc, argv, [](const bench::KeepingReporter&) { summarise(); }, false);
}
