// The start-up of the game as a whole process: the real quandrel binary,
// forked and executed on SDL's dummy drivers, from exec to its first menu
// frame, which QUANDREL_EXIT_AT_FIRST_FRAME makes it end at. It runs in a
// temporary folder that holds ./levels, ./font.ttf and ./sounds and is its
// home folder, its standard output and error written into a pipe that the
// benchmark reads to the end. With a library of 1,000 levels in 10 packs,
// and with an empty one: the floor.

#include "bench_support.h"
#include "generated_library.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

/// A game that has not reached its first frame by then is stopped.
constexpr unsigned HANG_SECONDS = 60;

bench::GeneratedLibrary& library_of(int levels)
{
    static bench::GeneratedLibrary large(10, 100);
    static bench::GeneratedLibrary empty(0, 0);
    bench::GeneratedLibrary& library = levels > 0 ? large : empty;
    for (const auto& [name, target] : {std::pair<const char*, const char*>{"font.ttf", QUANDREL_BENCH_FONT},
                                       std::pair<const char*, const char*>{"sounds", QUANDREL_BENCH_SOUNDS}}) {
        const std::string link = library.root() + "/" + name;
        if (!std::filesystem::is_symlink(link))
            std::filesystem::create_symlink(target, link);
    }
    return library;
}

/// The environment of the game: this one, on the dummy drivers, with the
/// library's folder as its home, ending at its first frame.
class GameEnvironment {
public:
    explicit GameEnvironment(const std::string& home)
    {
        const std::vector<std::string> set = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + home,
                                              "QUANDREL_EXIT_AT_FIRST_FRAME=1"};
        for (char** entry = environ; *entry; ++entry) {
            const std::string variable = *entry;
            const std::string name = variable.substr(0, variable.find('=') + 1);
            // The settings would be looked for in the user's own folder.
            const auto sets_it = [&](const std::string& s) { return s.compare(0, name.size(), name) == 0; };
            const bool replaced = name == "XDG_CONFIG_HOME=" || std::any_of(set.begin(), set.end(), sets_it);
            if (!replaced)
                strings_.push_back(variable);
        }
        strings_.insert(strings_.end(), set.begin(), set.end());
        for (std::string& s : strings_)
            pointers_.push_back(&s[0]);
        pointers_.push_back(nullptr);
    }

    char** get() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

struct Run {
    bool started = false;
    int status = -1;
    std::string output;
};

/// The game from exec to its end, in the folder, its output read whole.
Run run_game(const std::string& folder, char** environment)
{
    Run run;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return run;
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return run;
    }
    if (child == 0) {
        // dup2 leaves the copies open across the exec.
        if (chdir(folder.c_str()) != 0 || dup2(ends[1], 1) < 0 || dup2(ends[1], 2) < 0)
            _exit(126);
        alarm(HANG_SECONDS);
        char name[] = "quandrel";
        char* arguments[] = {name, nullptr};
        execve(QUANDREL_BENCH_GAME, arguments, environment);
        _exit(127);
    }
    close(ends[1]);
    run.started = true;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(ends[0]);
    while (waitpid(child, &run.status, 0) < 0 && errno == EINTR) {
    }
    return run;
}

std::size_t count_lines_starting(const std::string& text, const std::string& start)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        if (text.compare(at, start.size(), start) == 0)
            ++count;
        if (text.find('\n', at) == std::string::npos)
            break;
    }
    return count;
}

/// An empty string when the run loaded the whole library and stopped at
/// its first frame, else what went wrong.
std::string check(const Run& run, const bench::GeneratedLibrary& library)
{
    if (!run.started)
        return "the game could not be started";
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0)
        return "the game did not end at its first frame with status 0: " + run.output.substr(0, 2000);
    if (run.output.compare(0, 10, "pack 0 : \n") != 0 ||
        count_lines_starting(run.output, "loading ./levels/") != std::size_t(library.level_count()) ||
        run.output.find("incorrect") != std::string::npos)
        return "the game did not load the library whole from ./levels: " + run.output.substr(0, 2000);
    return "";
}

void start_up(benchmark::State& state, int levels)
{
    const bench::GeneratedLibrary& library = library_of(levels);
    GameEnvironment environment(library.root());
    const std::string problem = check(run_game(library.root(), environment.get()), library);
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    for (auto _ : state) {
        const Run run = run_game(library.root(), environment.get());
        if (!run.started || !WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
            state.SkipWithError("a run did not end at its first frame");
            return;
        }
    }
}

} // namespace

// Timed by the clock on the wall: the benchmark itself mostly waits.
BENCHMARK_CAPTURE(start_up, empty, 0)
    ->Name("start_up/process/empty_library")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(start_up, large, 1000)
    ->Name("start_up/process/1000_levels")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    return bench::run_all(argc, argv, [](const bench::KeepingReporter& figures) {
        // Timed by the clock on the wall, which a case's name says when it
        // is not repeated.
        const auto get = [&](const std::string& name) {
            const double figure = figures.get(name);
            return figure >= 0 ? figure : figures.get(name + "/real_time");
        };
        const double empty = get("start_up/process/empty_library");
        const double large = get("start_up/process/1000_levels");
        std::cout << "Start-up, exec to the first menu frame: empty library " << bench::micros(empty)
                  << " us, 1000 levels " << bench::micros(large) << " us = " << bench::ratio(large / empty)
                  << " x (target 1.5)" << (large <= 1.5 * empty ? "" : "  MISSED") << "\n";
    });
}
