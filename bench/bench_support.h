#pragma once

// What every benchmark program shares: a main that honours
// QUANDREL_BENCH_QUICK, a reporter that keeps each figure for the summary
// printed after the runs, and a way to keep standard output quiet while the
// game prints its loading messages.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace bench {

/// Each case runs this briefly when QUANDREL_BENCH_QUICK is set, so that CI
/// only checks that the benchmarks still build, run and find the right
/// pieces.
constexpr char QUICK_MIN_TIME[] = "--benchmark_min_time=0.01";

inline bool quick()
{
    const char* value = std::getenv("QUANDREL_BENCH_QUICK");
    return value && *value && std::string(value) != "0";
}

/// The console report, with every figure kept by name (real time per
/// iteration, in microseconds) and every failed case counted.
class KeepingReporter : public benchmark::ConsoleReporter {
public:
    KeepingReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                ++failures;
                continue;
            }
            // With repetitions, the median of each case; without, its one run.
            const double time = run.GetAdjustedRealTime() * to_micros(run.time_unit);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                micros[run.run_name.function_name] = time;
            else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                micros[run.benchmark_name()] = time;
        }
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

    /// The figure of the named case, or a negative number when it did not run.
    double get(const std::string& name) const
    {
        const auto found = micros.find(name);
        return found == micros.end() ? -1.0 : found->second;
    }

    std::map<std::string, double> micros;
    int failures = 0;

private:
    static double to_micros(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-3;
        case benchmark::kMicrosecond:
            return 1.0;
        case benchmark::kMillisecond:
            return 1e3;
        default:
            return 1e6;
        }
    }
};

/// A full run repeats each case, the repetitions of all cases shuffled
/// together, so that a busy moment of the machine spreads over all of them;
/// the summary takes each case's median.
constexpr const char* REPEATED[] = {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                                    "--benchmark_report_aggregates_only=true"};

/// Runs the registered cases (quickly under QUANDREL_BENCH_QUICK, repeated
/// otherwise when repeat is set), then the summary; the exit status is 1
/// when a case failed its check.
inline int run_all(int argc, char** argv, const std::function<void(const KeepingReporter&)>& summary,
                   bool repeat = true)
{
    std::vector<char*> arguments(argv, argv + argc);
    std::vector<std::string> added;
    if (quick())
        added.push_back(QUICK_MIN_TIME);
    else if (repeat)
        added.assign(std::begin(REPEATED), std::end(REPEATED));
    for (std::string& argument : added)
        arguments.insert(arguments.begin() + 1, &argument[0]);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 2;
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::cout << std::endl;
    summary(reporter);
    if (reporter.failures > 0) {
        std::cout << reporter.failures << " case(s) failed their check" << std::endl;
        return 1;
    }
    return 0;
}

/// Standard output goes nowhere for the life of the object: the loader
/// prints a line per level, and printing is not what is measured.
class QuietOutput {
public:
    QuietOutput() : saved_(std::cout.rdbuf(&nowhere_)) {}
    ~QuietOutput() { std::cout.rdbuf(saved_); }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    class Nowhere : public std::streambuf {
    protected:
        int overflow(int c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    };
    Nowhere nowhere_;
    std::streambuf* saved_;
};

/// A figure in microseconds, with enough digits for both 0.3 and 1234.
inline std::string micros(double value)
{
    std::ostringstream out;
    if (value < 0)
        return "-";
    out << std::fixed << std::setprecision(value < 10 ? 2 : value < 100 ? 1 : 0) << value;
    return out.str();
}

inline std::string ratio(double value)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << value;
    return out.str();
}

} // namespace bench
