// quandrel-levels: checks and solves level files for their authors, with the
// game's own reading, cutting and scoring.

#include "json.h"
#include "level_paths.h"
#include "levels/level_check.h"
#include "library_check.h"
#include "solver/level_rating.h"
#include "time_limit.h"

#include "geometry/diagnostics.h"
#include "levels/level.h"
#include "levels/level_pack.h"
#include "levels/level_writer.h"
#include "levels/window_layout.h"
#include "sharing/share_code.h"
#include "solver/hint_search.h"
#include "solver/level_solver.h"
#include "solver/search_stop.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <locale>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char USAGE[] =
    "usage: quandrel-levels check [--strict] [--format text|json] PATH...\n"
    "       quandrel-levels solve [--perfect] [--seconds N] [--style any|human] [--format text|json] PATH...\n"
    "       quandrel-levels rate [--seconds N] [--format text|json] PATH...\n"
    "       quandrel-levels encode [--seconds N] FILE\n"
    "       quandrel-levels decode CODE...\n"
    "PATH is a level file or a levels folder, walked as the game loads it.\n"
    "--seconds N limits each level's search (solve and encode, 10 by default) or rating (rate, 30 by\n"
    "default); a limit beyond the clock's reach is the longest it can count.\n"
    "--style human solves as the game's hint does: the cuts a person would draw, simplest first.\n"
    "encode prints the share code of the level with the perfect solution solve --perfect finds;\n"
    "decode prints the level of a share code (given whole, or in pieces) in the level format.\n";

/// The time limits of one level when none is given, in seconds.
constexpr double SOLVE_SECONDS = 10.0;
/// Room for the hint search of a level of a few hundred vertices, which
/// takes a second or two, and a bound on one of many thousands.
constexpr double RATE_SECONDS = 30.0;

struct Options {
    std::string command;
    bool strict = false;
    bool perfect = false;
    bool json = false;
    /// solve: the search of the game's hint rather than the random search.
    bool human = false;
    /// For one level: its search, or its rating.
    double seconds = SOLVE_SECONDS;
    std::vector<std::string> paths;
};

int usage(const std::string& problem)
{
    if (!problem.empty())
        std::cerr << "quandrel-levels: " << problem << "\n";
    std::cerr << USAGE;
    return 2;
}

/// False, with the problem, when the arguments do not make a command.
bool parse(int argc, char** argv, Options& options, std::string& problem)
{
    if (argc < 2) {
        problem = "no command";
        return false;
    }
    options.command = argv[1];
    if (options.command != "check" && options.command != "solve" && options.command != "rate" &&
        options.command != "encode" && options.command != "decode") {
        problem = "unknown command " + options.command;
        return false;
    }
    const bool solving = options.command == "solve";
    const bool rating = options.command == "rate";
    const bool encoding = options.command == "encode";
    const bool decoding = options.command == "decode";
    const bool reporting = !encoding && !decoding;
    if (rating)
        options.seconds = RATE_SECONDS;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--strict" && reporting && !solving) {
            options.strict = true;
        } else if (argument == "--perfect" && solving) {
            options.perfect = true;
        } else if (argument == "--seconds" && (solving || rating || encoding) && i + 1 < argc) {
            const std::optional<double> seconds = parse_seconds(argv[++i]);
            if (!seconds) {
                problem = "--seconds needs a positive number";
                return false;
            }
            options.seconds = *seconds;
        } else if (argument == "--style" && solving && i + 1 < argc) {
            const std::string style = argv[++i];
            if (style != "any" && style != "human") {
                problem = "unknown style " + style;
                return false;
            }
            options.human = style == "human";
        } else if (argument == "--format" && reporting && i + 1 < argc) {
            const std::string format = argv[++i];
            if (format != "text" && format != "json") {
                problem = "unknown format " + format;
                return false;
            }
            options.json = format == "json";
        } else if (argument.size() > 1 && argument[0] == '-') {
            problem = "unknown option " + argument + " for " + options.command;
            return false;
        } else {
            options.paths.push_back(argument);
        }
    }
    if (decoding && options.paths.empty()) {
        problem = "no share code given";
        return false;
    }
    if (options.paths.empty()) {
        problem = encoding ? "no level file named" : "no level file or folder named";
        return false;
    }
    if (encoding && options.paths.size() > 1) {
        problem = "encode takes one level file";
        return false;
    }
    return true;
}

int check(const Options& options, const std::vector<std::string>& files, const std::vector<bool>& in_default_pack)
{
    int refused = 0;
    int warned = 0;
    Json reports = Json::array();
    std::vector<LevelCheck> checks;
    checks.reserve(files.size());
    for (const std::string& file : files)
        checks.push_back(check_level_file(file));
    check_library(checks, in_default_pack);
    for (const LevelCheck& result : checks) {
        refused += result.status == LevelCheck::Status::REFUSED;
        warned += result.status == LevelCheck::Status::WARNING;
        if (!options.json) {
            std::cout << describe(result) << "\n";
            continue;
        }
        Json report;
        report["path"] = result.path;
        report["status"] = result.status == LevelCheck::Status::OK        ? "ok"
                           : result.status == LevelCheck::Status::WARNING ? "warning"
                                                                          : "refused";
        if (result.status == LevelCheck::Status::REFUSED) {
            report["refusal"] = result.refusal;
            report["line"] = result.line;
            report["column"] = result.column;
        }
        report["warnings"] = result.warnings;
        reports.push_back(std::move(report));
    }
    const int ok = int(files.size()) - refused - warned;
    if (options.json) {
        Json summary;
        summary["files"] = std::move(reports);
        summary["checked"] = files.size();
        summary["ok"] = ok;
        summary["warned"] = warned;
        summary["refused"] = refused;
        std::cout << json_text(summary) << "\n";
    } else {
        std::cout << files.size() << " level files checked: " << ok << " ok, " << warned << " with warnings, "
                  << refused << " refused\n";
    }
    if (refused > 0 || (options.strict && warned > 0))
        return 1;
    return 0;
}

/// A cut as the player clicks it: the window pixels of its ends.
struct Pixels {
    int x0, y0, x1, y1;
};

Pixels pixels_of(const BoardCut& cut)
{
    return {cut.x0 + BOARD_OFFSET, cut.y0 + BOARD_OFFSET, cut.x1 + BOARD_OFFSET, cut.y1 + BOARD_OFFSET};
}

/// The hint search's plan from the start of the level, as a solution.
Solution solve_like_a_person(const Level& level, const Options& options, std::uint64_t seed)
{
    HintOptions hint_options;
    hint_options.area = WINDOW_CUT_AREA;
    hint_options.seed = seed;
    hint_options.perfect = options.perfect;
    // At most some 292 years of milliseconds: well within their count.
    hint_options.budget = std::chrono::milliseconds(std::llround(options.seconds * 1000));
    const Hint hint = find_hint(level, hint_options);
    Solution solution;
    solution.unsearched = unsearched_reason(level);
    if (hint.status == Hint::Status::IMPOSSIBLE) {
        solution.impossible = describe(hint.impossibility);
    } else if (hint.found()) {
        solution.score = hint.score;
        solution.cuts = hint.plan;
        solution.result = hint.result;
    }
    return solution;
}

/// The random search's options for the level: seeded from its numbers, not
/// its path, so that every spelling of the path and every checkout gives
/// the same search.
SolveOptions search_options(const Options& options, const Level& level)
{
    SolveOptions solve;
    solve.perfect = options.perfect;
    solve.seconds = options.seconds;
    solve.seed = level_seed(level);
    solve.area = WINDOW_CUT_AREA;
    return solve;
}

/// What solving one file gave.
struct Outcome {
    std::string path;
    /// Why the file was refused, and the check's whole report of it.
    std::string refusal;
    std::string refusal_report;
    /// The solution without the level it leaves, which is kept only as the
    /// count and shares of its parts: outcomes wait to be printed, and a
    /// level of many vertices cut in pieces is large.
    Solution solution;
    std::size_t parts = 0;
    std::vector<float> shares;
    unsigned wanted = 0;
};

std::string shares_text(const std::vector<float>& shares, const char* separator)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    for (std::size_t i = 0; i < shares.size(); ++i)
        out << (i ? separator : "") << shares[i];
    return out.str();
}

std::string describe(const Outcome& outcome, bool perfect)
{
    if (!outcome.refusal.empty())
        return outcome.refusal_report;
    const Solution& solution = outcome.solution;
    if (!solution.impossible.empty())
        return outcome.path + ": cannot be won: " + solution.impossible;
    if (!solution.unsearched.empty())
        return outcome.path + ": not searched: " + solution.unsearched;
    std::string line = outcome.path + ": ";
    if (!solution.won())
        line += "not won";
    else if (perfect && solution.score < MAX_SCORE)
        line += "not perfect";
    else
        line += "won";
    if (solution.cuts.empty())
        return line;
    line += ", score " + std::to_string(solution.score) + ", " + std::to_string(outcome.parts) + " parts of " +
            std::to_string(outcome.wanted) + " wanted (" + shares_text(outcome.shares, " ") + "), cuts";
    for (const BoardCut& cut : solution.cuts) {
        const Pixels p = pixels_of(cut);
        line += " (" + std::to_string(p.x0) + "," + std::to_string(p.y0) + ")-(" + std::to_string(p.x1) + "," +
                std::to_string(p.y1) + ")";
    }
    return line;
}

Json json_of(const Outcome& outcome)
{
    const Solution& solution = outcome.solution;
    Json report;
    report["path"] = outcome.path;
    if (!outcome.refusal.empty()) {
        report["refused"] = outcome.refusal;
        return report;
    }
    if (!solution.impossible.empty() || !solution.unsearched.empty()) {
        report["won"] = false;
        if (!solution.impossible.empty())
            report["impossible"] = solution.impossible;
        else
            report["unsearched"] = solution.unsearched;
        return report;
    }
    report["won"] = solution.won();
    report["score"] = solution.score;
    report["parts"] = outcome.parts;
    report["wanted"] = outcome.wanted;
    // Each share as the game writes it, one decimal: the decimal's double,
    // not the float's, so that 33.3 reads 33.3.
    Json shares = Json::array();
    for (const float share : outcome.shares)
        shares.push_back(std::stod(shares_text({share}, "")));
    report["shares"] = std::move(shares);
    Json cuts = Json::array();
    for (const BoardCut& cut : solution.cuts) {
        const Pixels p = pixels_of(cut);
        cuts.push_back({p.x0, p.y0, p.x1, p.y1});
    }
    report["cuts"] = std::move(cuts);
    return report;
}

/// Discards what is written to it: the geometry's diagnostics for the many
/// odd lines the search tries.
class Discard : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
};

Outcome solve_file(const std::string& path, const Options& options)
{
    Outcome outcome;
    outcome.path = path;
    const LevelCheck read = check_level_file(path);
    if (read.status == LevelCheck::Status::REFUSED) {
        outcome.refusal = read.refusal;
        outcome.refusal_report = describe(read);
        return outcome;
    }
    outcome.wanted = read.level.wanted_parts();
    // From the level's numbers, not its path: every spelling of the path and
    // every checkout gives the same search.
    const std::uint64_t seed = level_seed(read.level);
    if (options.human)
        outcome.solution = solve_like_a_person(read.level, options, seed);
    else
        outcome.solution = solve_level(read.level, search_options(options, read.level));
    outcome.parts = outcome.solution.result.parts().size();
    outcome.shares = outcome.solution.result.part_percents();
    outcome.solution.result = Level::fresh();
    return outcome;
}

/// The most levels solved at once, whatever the number of cores: every
/// search holds 100 to 200 KiB whatever its level (the units near its
/// lines, its choices, its thread's own), and 64 of them stay small.
constexpr unsigned MOST_LEVELS_AT_ONCE = 64;
/// The most bytes of level files solved at once: a search holds ten to
/// fifteen times its file's size (copies of its level as cut, the cuts'
/// working lists), so that files of many vertices share the memory rather
/// than each core taking its own. A larger file is solved alone.
constexpr std::uintmax_t MOST_BYTES_AT_ONCE = std::uintmax_t(2) << 20;

/// Lets the levels in to be solved in the files' order, each once the
/// bytes of those under way leave room for it, or none is under way.
class LevelGate {
public:
    /// Waits for the turn of the file of that index and for room for it.
    void enter(std::size_t index, std::uintmax_t bytes)
    {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard,
                      [&] { return index == next_ && (under_way_ == 0 || bytes_ + bytes <= MOST_BYTES_AT_ONCE); });
        ++next_;
        ++under_way_;
        bytes_ += bytes;
        changed_.notify_all();
    }

    void leave(std::uintmax_t bytes)
    {
        std::lock_guard<std::mutex> guard(lock_);
        --under_way_;
        bytes_ -= bytes;
        changed_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::size_t next_ = 0;
    std::size_t under_way_ = 0;
    std::uintmax_t bytes_ = 0;
};

/// The size of the file, or 0 when it has none to tell: such a file is
/// refused before anything is read from it.
std::uintmax_t file_bytes(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return std::uintmax_t(status.st_size);
}

int solve(const Options& options, const std::vector<std::string>& files)
{
    std::ostream& progress = std::cerr;
    Discard discard;
    std::ostream discarded(&discard);
    const ScopedDiagnostics quiet(discarded);
    const bool show_progress = files.size() > 1 && isatty(STDERR_FILENO);

    std::vector<Outcome> outcomes(files.size());
    std::vector<bool> done(files.size(), false);
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::size_t printed = 0;
    std::size_t finished = 0;
    LevelGate gate;
    // Levels are independent: one per core at a time, as memory allows.
    // Lines are printed in the files' order as soon as the ones before them
    // are done.
    const auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            const std::uintmax_t bytes = file_bytes(files[i]);
            gate.enter(i, bytes);
            Outcome outcome = solve_file(files[i], options);
            gate.leave(bytes);
            std::lock_guard<std::mutex> guard(lock);
            outcomes[i] = std::move(outcome);
            done[i] = true;
            ++finished;
            if (show_progress)
                progress << "\r\033[Ksolving: " << finished << " of " << files.size() << " done" << std::flush;
            for (; printed < files.size() && done[printed]; ++printed) {
                if (!options.json) {
                    if (show_progress)
                        progress << "\r\033[K" << std::flush;
                    std::cout << describe(outcomes[printed], options.perfect) << std::endl;
                }
            }
        }
    };
    const unsigned cores = std::min(MOST_LEVELS_AT_ONCE, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < std::min<std::size_t>(cores, files.size()); ++i)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
    if (show_progress)
        progress << "\r\033[K" << std::flush;

    std::size_t won = 0;
    std::size_t perfect = 0;
    Json reports = Json::array();
    for (const Outcome& outcome : outcomes) {
        won += outcome.refusal.empty() && outcome.solution.won();
        perfect += outcome.refusal.empty() && outcome.solution.score >= MAX_SCORE;
        if (options.json)
            reports.push_back(json_of(outcome));
    }
    if (options.json) {
        Json summary;
        summary["levels"] = std::move(reports);
        summary["levels_solved"] = outcomes.size();
        summary["won"] = won;
        summary["perfect"] = perfect;
        std::cout << json_text(summary) << "\n";
    } else
        std::cout << outcomes.size() << " levels: " << won << " won, " << perfect << " perfectly\n";
    return (options.perfect ? perfect : won) == outcomes.size() ? 0 : 1;
}

/// The measures of a rating that its time cut short, as names and as
/// words: "the sets and the hint search".
std::vector<std::pair<std::string, std::string>> cut_short(const Rating& r)
{
    std::vector<std::pair<std::string, std::string>> measures;
    if (r.cuts_cut_short)
        measures.emplace_back("natural_cuts", "the natural cuts");
    if (r.sets_cut_short)
        measures.emplace_back("sets", "the sets");
    if (r.search_cut_short)
        measures.emplace_back("search", "the hint search");
    return measures;
}

std::string seconds_text(double seconds)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << seconds;
    return out.str();
}

/// The line that reports a rating.
std::string describe(const std::string& path, const Rating& r, double seconds)
{
    std::string line = path + ": difficulty " + std::to_string(r.difficulty) +
                       (r.complete() ? "" : " as far as measured") + " (" + std::to_string(r.cuts) + " natural cuts, " +
                       std::to_string(r.sets) + " sets tried: " + std::to_string(r.wins) + " win, " +
                       std::to_string(r.perfects) + " perfect, " +
                       (r.first_perfect ? "the first perfect is set " + std::to_string(r.first_perfect)
                                        : std::string("none perfect")) +
                       "; the hint search " + (r.search_perfect ? "finds a perfect plan after " : "finds none in ") +
                       std::to_string(r.search_tries) + " cuts";
    const auto measures = cut_short(r);
    for (std::size_t i = 0; i < measures.size(); ++i) {
        line += i == 0                     ? "; out of time after " + seconds_text(seconds) + " s: "
                : i + 1 == measures.size() ? " and "
                                           : ", ";
        line += measures[i].second;
    }
    return line + (measures.empty() ? ")" : " cut short)");
}

Json json_of(const std::string& path, const Rating& r)
{
    Json cut = Json::array();
    for (const auto& [name, words] : cut_short(r))
        cut.push_back(name);
    Json report;
    report["path"] = path;
    report["difficulty"] = r.difficulty;
    report["natural_cuts"] = r.cuts;
    report["sets"] = r.sets;
    report["wins"] = r.wins;
    report["perfects"] = r.perfects;
    report["first_perfect"] = r.first_perfect;
    report["search_tries"] = r.search_tries;
    report["search_perfect"] = r.search_perfect;
    report["complete"] = r.complete();
    report["cut_short"] = std::move(cut);
    return report;
}

int rate(const Options& options, const std::vector<std::string>& files)
{
    Discard discard;
    std::ostream discarded(&discard);
    const ScopedDiagnostics quiet(discarded);
    std::vector<LevelCheck> checks(files.size());
    std::vector<Rating> ratings(files.size());
    std::atomic<std::size_t> next{0};
    LevelGate gate;
    // Levels are independent: one per core at a time, as memory allows, as
    // for solve.
    const auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            const std::uintmax_t bytes = file_bytes(files[i]);
            gate.enter(i, bytes);
            checks[i] = check_level_file(files[i]);
            if (checks[i].status != LevelCheck::Status::REFUSED)
                ratings[i] =
                    rate_level(checks[i].level, deadline_after(std::chrono::duration<double>(options.seconds)));
            // Only the rating is printed.
            checks[i].level = Level::fresh();
            gate.leave(bytes);
        }
    };
    const unsigned cores = std::min(MOST_LEVELS_AT_ONCE, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < std::min<std::size_t>(cores, files.size()); ++i)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
    int refused = 0;
    Json reports = Json::array();
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (checks[i].status == LevelCheck::Status::REFUSED) {
            ++refused;
            if (options.json)
                reports.push_back({{"path", files[i]}, {"refused", checks[i].refusal}});
            else
                std::cout << describe(checks[i]) << "\n";
            continue;
        }
        if (options.json)
            reports.push_back(json_of(files[i], ratings[i]));
        else
            std::cout << describe(files[i], ratings[i], options.seconds) << "\n";
    }
    if (options.json) {
        Json summary;
        summary["levels"] = std::move(reports);
        summary["rated"] = files.size() - std::size_t(refused);
        summary["refused"] = refused;
        std::cout << json_text(summary) << "\n";
    }
    return refused > 0 ? 1 : 0;
}

/// The share code of the level file, with the perfect solution that solve
/// --perfect finds for it, on standard output; why there is none on
/// standard error.
int encode(const Options& options)
{
    const std::string& path = options.paths[0];
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        std::cerr << "quandrel-levels: " << path << ": " << std::strerror(errno) << "\n";
        return 2;
    }
    if (S_ISDIR(status.st_mode))
        return usage("encode takes a level file, not a folder: " + path);
    const LevelCheck read = check_level_file(path);
    if (read.status == LevelCheck::Status::REFUSED) {
        std::cerr << describe(read) << "\n";
        return 1;
    }
    Options perfect = options;
    perfect.perfect = true;
    Solution solution;
    {
        Discard discard;
        std::ostream discarded(&discard);
        const ScopedDiagnostics quiet(discarded);
        solution = solve_level(read.level, search_options(perfect, read.level));
    }
    std::string refusal;
    if (!solution.impossible.empty())
        refusal = "cannot be won: " + solution.impossible;
    else if (!solution.unsearched.empty())
        refusal = "not searched: " + solution.unsearched;
    else if (solution.score < MAX_SCORE)
        refusal = "no perfect solution found in " + seconds_text(options.seconds) + " s" +
                  (solution.won() ? " (the best scores " + std::to_string(solution.score) + ")" : "");
    if (!refusal.empty()) {
        std::cerr << path << ": " << refusal << "\n";
        return 1;
    }
    std::string code;
    try {
        code = encode_share_code(read.level, solution.cuts);
    } catch (const Unshareable_Level& unshareable) {
        std::cerr << path << ": cannot be shared: " << unshareable.what() << "\n";
        return 1;
    }
    // What the game will make of the code, before anyone is given it.
    const DecodedCode decoded = decode_share_code(code);
    if (!decoded.shared) {
        std::cerr << path << ": cannot be shared: " << decoded.error << "\n";
        return 1;
    }
    std::cout << code << "\n";
    return 0;
}

/// The level of a share code in the level format, which has no comments:
/// the solution stays in the code.
int decode(const Options& options)
{
    // A code wrapped over lines and pasted unquoted comes in pieces.
    std::string code;
    for (const std::string& piece : options.paths)
        code += piece;
    const DecodedCode decoded = decode_share_code(code);
    if (!decoded.shared) {
        std::cerr << "quandrel-levels: " << decoded.error << "\n";
        return 1;
    }
    std::cout << level_file_text(decoded.shared->level);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string problem;
    if (!parse(argc, argv, options, problem))
        return usage(problem);
    if (options.command == "decode")
        return decode(options);
    if (options.command == "encode")
        return encode(options);
    std::vector<std::string> files;
    std::vector<bool> in_default_pack;
    if (!expand_paths(options.paths, files, in_default_pack, problem)) {
        std::cerr << "quandrel-levels: " << problem << "\n";
        return 2;
    }
    if (options.command == "rate")
        return rate(options, files);
    return options.command == "check" ? check(options, files, in_default_pack) : solve(options, files);
}
