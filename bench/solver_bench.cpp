// The solver of quandrel-levels on the shipped library, as it stands when
// the benchmark runs: for each level, the time to a perfect solution with
// the seed the tool gives it (from the level's numbers), then with the
// seeds after it, one search at a time on one core. Then the peak memory
// of the tool's way of solving, one level per core at once, and of every
// level at once, each in a child process of its own. Then the game's hint
// from the start of each level, with the game's bound of a second, on one
// thread and on two. Then the hint on levels the reader accepts but no
// person would draw (tests/support/hostile_levels.h): how long it takes
// with its bound, and how soon it returns once cancelled. The summary gives
// the median, the 99th percentile and the worst over each level's seeds and
// over all searches, the peak memory, the hint's median against the
// solver's, and the hostile levels' times against their targets.

#include "bench_support.h"

#include "geometry/diagnostics.h"
#include "levels/level_library.h"
#include "solver/hint_search.h"
#include "solver/level_solver.h"
#include "support/hostile_levels.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <locale>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// Seeds tried per level: the tool's own, then the ones after it.
constexpr int SEEDS = 20;
constexpr int QUICK_SEEDS = 1;
/// A search stops after this long, perfect or not.
constexpr double SEARCH_LIMIT_SECONDS = 30;
/// The tool's own time per level, for the memory runs.
constexpr double TOOL_SECONDS = 10;
/// The targets, for the summary.
constexpr double MEDIAN_TARGET_MS = 50;
constexpr double WORST_TARGET_MS = 2000;
constexpr double MEMORY_TARGET_MIB = 64;
/// The hint's search runs as the game runs it: within a second.
constexpr std::chrono::milliseconds HINT_BOUND{1000};
/// Hints per level: the search is the same each time, only the machine varies.
constexpr int HINT_RUNS = 3;
/// On a hostile level, the hint is cancelled this long after it starts, in
/// the middle of a state's cuts, and must be back within the target.
constexpr std::chrono::milliseconds CANCEL_AFTER{200};
constexpr double CANCEL_TARGET_MS = 50;

struct Timing {
    std::string name;
    /// Each seed's search, in seconds, in the order of the seeds.
    std::vector<double> seconds;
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

/// A hostile level's hint: its time with the game's bound, and the time
/// from its cancel to its return, in seconds, the worst of the runs.
struct StopTiming {
    std::string name;
    double bounded_seconds = 0;
    double cancel_seconds = 0;
};

std::vector<StopTiming>& stop_timings()
{
    static std::vector<StopTiming> all;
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

std::string short_name(const std::string& path)
{
    return path.substr(std::string(QUANDREL_SHIPPED_LEVELS).size() + 1);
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
    Timing timing;
    timing.name = short_name(path);
    // As the tool seeds it, so that the first search is the tool's own run.
    const std::uint64_t seed = level_seed(level);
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
        timing.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // A search that runs out of time is a figure too, the worst one: the
        // shipped levels' own test says whether the tool solves them.
        if (solution.score != MAX_SCORE)
            ++timing.unsolved;
        // Sound as well as fast: the cuts replay to the score they claim.
        Level replayed = level;
        if (solution.won() && replay(replayed, solution.cuts) != solution.score) {
            state.SkipWithError("a solution does not replay to its score");
            return;
        }
    }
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
    HintTiming timing{short_name(path), threads};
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

// The hint on a level of many vertices keeps to its bound, and stops soon
// after it is cancelled, in the middle of whatever step it was in.
void hint_stops(benchmark::State& state, const std::string& name, const Level& level)
{
    StopTiming timing{name};
    HintOptions options;
    options.threads = 2;
    options.budget = HINT_BOUND;
    for (auto _ : state) {
        const QuietErrors quiet;
        auto start = std::chrono::steady_clock::now();
        find_hint(level, options);
        timing.bounded_seconds = std::max(
            timing.bounded_seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::atomic<bool> cancel{false};
        HintOptions unbounded = options;
        unbounded.budget = std::chrono::milliseconds::max();
        std::thread search([&] { find_hint(level, unbounded, std::chrono::steady_clock::time_point::max(), &cancel); });
        std::this_thread::sleep_for(CANCEL_AFTER);
        start = std::chrono::steady_clock::now();
        cancel = true;
        search.join();
        timing.cancel_seconds = std::max(
            timing.cancel_seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    stop_timings().push_back(timing);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// The nearest-rank percentile: the smallest value that at least that share
/// of the values do not exceed.
double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t rank = std::size_t(std::ceil(share * double(values.size())));
    return values[std::min(values.size(), std::max<std::size_t>(rank, 1)) - 1];
}

double worst(const std::vector<double>& values)
{
    return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
}

/// Peak memory, in KiB, of a child process that solves the given levels
/// perfectly as the tool does, with the tool's seed and time, on so many
/// threads at once, each taking the next level when done; -1 when the
/// child could not be made or failed. Nothing solved: the child at rest.
long child_peak_kib(const std::vector<Level>& levels, unsigned threads)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const QuietErrors quiet;
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t i = next++; i < levels.size(); i = next++) {
                SolveOptions options;
                options.perfect = true;
                options.seconds = TOOL_SECONDS;
                options.seed = level_seed(levels[i]);
                solve_level(levels[i], options);
            }
        };
        std::vector<std::thread> workers;
        for (unsigned i = 1; i < std::min<std::size_t>(threads, levels.size()); ++i)
            workers.emplace_back(work);
        if (threads > 0)
            work();
        for (std::thread& worker : workers)
            worker.join();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

struct Memory {
    unsigned cores = 1;
    long at_rest_kib = -1;
    long per_core_kib = -1;
    long all_at_once_kib = -1;
    std::size_t levels = 0;
};

/// Measured before anything else runs, so that the children start from a
/// small process, and before any thread exists, so that forking is safe.
Memory measure_memory()
{
    Memory memory;
    memory.cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<Level> levels;
    for (const std::string& path : shipped_files()) {
        Level level = Level::fresh();
        if (read_level(path, level))
            levels.push_back(level);
    }
    memory.levels = levels.size();
    if (bench::quick())
        return memory;
    memory.at_rest_kib = child_peak_kib(levels, 0);
    memory.per_core_kib = child_peak_kib(levels, memory.cores);
    memory.all_at_once_kib = child_peak_kib(levels, unsigned(levels.size()));
    return memory;
}

std::string mib(long kib)
{
    return kib < 0 ? "-" : bench::ratio(double(kib) / 1024.0) + " MiB";
}

std::string ms(double seconds)
{
    return bench::micros(seconds * 1e3) + " ms";
}

void summarise(const Memory& memory)
{
    std::vector<double> all;
    std::string slowest;
    double slowest_time = -1;
    int seeds = 0;
    std::cout << "Solver, per level over its seeds (median / 99th percentile / worst):\n";
    for (const Timing& t : timings()) {
        std::cout << "  " << t.name << ": " << ms(median(t.seconds)) << " / " << ms(percentile(t.seconds, 0.99))
                  << " / " << ms(worst(t.seconds));
        if (t.unsolved > 0)
            std::cout << ", no perfect solution within " << SEARCH_LIMIT_SECONDS << " s for " << t.unsolved
                      << " seed(s)";
        std::cout << "\n";
        all.insert(all.end(), t.seconds.begin(), t.seconds.end());
        seeds = std::max(seeds, int(t.seconds.size()));
        if (worst(t.seconds) > slowest_time) {
            slowest_time = worst(t.seconds);
            slowest = t.name;
        }
    }
    std::cout << timings().size() << " levels searched for a perfect solution with " << seeds
              << " seed(s) each, one search at a time on one core: " << all.size() << " searches\n";
    std::cout << "  median: " << ms(median(all)) << " (target: within " << MEDIAN_TARGET_MS << " ms)\n";
    std::cout << "  99th percentile: " << ms(percentile(all, 0.99)) << "\n";
    std::cout << "  worst: " << ms(slowest_time) << ", " << slowest << " (target: within " << WORST_TARGET_MS
              << " ms)\n";
    std::cout << "Peak memory of a process solving the " << memory.levels << " levels perfectly (ru_maxrss):\n";
    std::cout << "  at rest, nothing solved: " << mib(memory.at_rest_kib) << "\n";
    std::cout << "  one level per core at once, as the tool does (" << memory.cores
              << " cores): " << mib(memory.per_core_kib) << " (target: within " << MEMORY_TARGET_MIB << " MiB)\n";
    std::cout << "  every level at once, as on " << memory.levels << " cores or more: " << mib(memory.all_at_once_kib)
              << "\n";
    const double solver_median = median(all);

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
                  << HINT_BOUND.count() << " ms: " << perfect << " perfect, " << human << " by the person's search\n";
        std::cout << "  median: " << ms(median(hints)) << ", " << bench::ratio(median(hints) / solver_median)
                  << " x the solver's median\n";
        std::cout << "  worst: " << ms(slowest_hint_time) << ", " << slowest_hint << " (target: within the bound)\n";
    }
    std::cout << "The hint on hostile levels, on 2 threads, the worst of the runs:\n";
    for (const StopTiming& t : stop_timings())
        std::cout << "  " << t.name << ": " << ms(t.bounded_seconds) << " with the bound of " << HINT_BOUND.count()
                  << " ms (target: about the bound), back " << ms(t.cancel_seconds)
                  << " after its cancel (target: within " << CANCEL_TARGET_MS << " ms)\n";
}

} // namespace

int main(int argc, char** argv)
{
    const Memory memory = measure_memory();
    const int seeds = bench::quick() ? QUICK_SEEDS : SEEDS;
    for (const std::string& path : shipped_files()) {
        const std::string name = "solver/perfect/" + short_name(path);
        benchmark::RegisterBenchmark(name.c_str(), solve, path)->Iterations(seeds)->Unit(benchmark::kMillisecond);
    }
    for (const unsigned threads : {1u, 2u}) {
        for (const std::string& path : shipped_files()) {
            const std::string name = "solver/hint/" + std::to_string(threads) + "/" + short_name(path);
            benchmark::RegisterBenchmark(name.c_str(), hint, path, threads)
                ->Iterations(bench::quick() ? 1 : HINT_RUNS)
                ->Unit(benchmark::kMillisecond);
        }
    }
    const std::pair<const char*, Level> hostile[] = {
        {"20 rounds of 1000 vertices, 40 lines", round_polygons(20, 1000, 40)},
        {"150 squares, 40 lines",
         [] {
             std::vector<Polygone> squares;
             for (int i = 0; i < 150; ++i) {
                 const float x = float(5 + 40 * (i % 15)), y = float(5 + 40 * (i / 15));
                 squares.push_back(Polygone(std::vector<Point>{{x, y}, {x + 30, y}, {x + 30, y + 30}, {x, y + 30}}));
             }
             return Level(190, 40, std::move(squares));
         }()},
        {"two combs of 10000 vertices", interlocking_combs(2500)},
    };
    for (const auto& [name, level] : hostile) {
        benchmark::RegisterBenchmark((std::string("solver/stop/") + name).c_str(), hint_stops, name, level)
            ->Iterations(bench::quick() ? 1 : HINT_RUNS)
            ->Unit(benchmark::kMillisecond);
    }
    // Each case already runs several seeds.
    return bench::run_all(
        argc, argv, [&memory](const bench::KeepingReporter&) { summarise(memory); }, false);
}
