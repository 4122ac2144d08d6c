// Loading a library of 1,000 level files in 10 packs with their progress
// file, and saving that progress file, in a temporary home folder made once
// before the timing. Standard output is kept quiet while the loader prints
// its line per level. Beside the loading, its floor: what any loader of
// these files does at the least, as plainly as it can be done.

#include "bench_support.h"
#include "generated_library.h"

#include "levels/progress_file.h"

#include <charconv>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int PACKS = 10;
constexpr int LEVELS_PER_PACK = 100;

bench::GeneratedLibrary& generated()
{
    static bench::GeneratedLibrary library(PACKS, LEVELS_PER_PACK);
    return library;
}

std::unique_ptr<LevelLibrary> load()
{
    auto library = std::make_unique<LevelLibrary>();
    library->levels_folder = generated().levels_folder();
    const bench::QuietOutput quiet;
    load_library(*library);
    return library;
}

/// An empty string when the library is the one generated, else what is not.
std::string check(const LevelLibrary& library)
{
    if (library.packs.size() != std::size_t(PACKS + 1))
        return "wrong number of packs";
    for (std::size_t p = 1; p < library.packs.size(); ++p) {
        const LevelPack& pack = library.packs[p];
        if (pack.levels.size() != std::size_t(LEVELS_PER_PACK) ||
            pack.progress.results().size() != pack.levels.size() || pack.progress.results()[0] != 6 ||
            pack.progress.results()[1] != -1 || pack.levels[0].parts().empty())
            return "pack " + pack.name + " is not as generated";
    }
    return "";
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void load_generated(benchmark::State& state)
{
    const bench::HomeAt home(generated().root());
    const std::string problem = check(*load());
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    for (auto _ : state) {
        LevelLibrary library;
        library.levels_folder = generated().levels_folder();
        const bench::QuietOutput quiet;
        benchmark::DoNotOptimize(&load_library(library));
    }
}

/// The numbers of a level text, each parsed as a float by from_chars: a
/// parse without the rules of the format or of formatted extraction.
std::size_t plain_parse(const char* at, const char* end, float& sum)
{
    std::size_t numbers = 0;
    while (at != end) {
        if (*at == ' ' || *at == '\n') {
            ++at;
            continue;
        }
        float value = 0;
        at = std::from_chars(at, end, value).ptr;
        sum += value;
        ++numbers;
    }
    return numbers;
}

/// What the floor went through, to check it against the library.
struct FloorCount {
    std::size_t files = 0;
    std::size_t numbers = 0;
};

// The levels folder and its pack folders listed, each entry's status read
// once, each level file opened, read with one call into a buffer and
// closed; with parse set, its numbers parsed too.
FloorCount floor_pass(const std::string& levels_folder, bool parse, float& sum)
{
    FloorCount count;
    static char buffer[1 << 16];
    std::vector<std::string> folders = {levels_folder};
    for (std::size_t f = 0; f < folders.size(); ++f) {
        DIR* folder = opendir(folders[f].c_str());
        if (!folder)
            continue;
        while (const dirent* entry = readdir(folder)) {
            if (entry->d_name[0] == '.')
                continue;
            const std::string path = folders[f] + "/" + entry->d_name;
            struct stat status;
            if (stat(path.c_str(), &status) != 0)
                continue;
            if (S_ISDIR(status.st_mode)) {
                if (f == 0)
                    folders.push_back(path);
                continue;
            }
            const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            const ssize_t got = read(fd, buffer, sizeof buffer);
            close(fd);
            ++count.files;
            if (parse && got > 0)
                count.numbers += plain_parse(buffer, buffer + got, sum);
        }
        closedir(folder);
    }
    return count;
}

void load_floor(benchmark::State& state, bool parse)
{
    const std::string folder = generated().levels_folder();
    float sum = 0;
    const FloorCount count = floor_pass(folder, true, sum);
    // Every generated file seen, every number of every level parsed.
    std::size_t numbers = 0;
    {
        const std::unique_ptr<LevelLibrary> library = load();
        for (const LevelPack& pack : library->packs) {
            for (const Level& level : pack.levels) {
                numbers += 3 + level.parts().size();
                for (const Polygone& part : level.parts())
                    numbers += 2 * part.vertices().size();
            }
        }
    }
    if (count.files != std::size_t(generated().level_count()) || count.numbers != numbers) {
        state.SkipWithError("the floor did not see the files or the numbers of the library");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor_pass(folder, parse, sum));
        benchmark::DoNotOptimize(sum);
    }
}

void save_generated(benchmark::State& state)
{
    const bench::HomeAt home(generated().root());
    const std::unique_ptr<LevelLibrary> library = load();
    save_progress(*library);
    if (read_file(generated().progress_path()) != generated().progress_text()) {
        state.SkipWithError("the progress file saved is not the one read");
        return;
    }
    for (auto _ : state)
        save_progress(*library);
}

} // namespace

BENCHMARK(load_generated)->Name("library/load_library/1000_levels")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_floor, files, false)
    ->Name("library/floor/list_stat_open_read_close")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_floor, parsed, true)->Name("library/floor/with_from_chars")->Unit(benchmark::kMillisecond);
BENCHMARK(save_generated)->Name("library/save_progress/1000_levels")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::run_all(argc, argv, [](const bench::KeepingReporter& figures) {
        const double loading = figures.get("library/load_library/1000_levels");
        const double files = figures.get("library/floor/list_stat_open_read_close");
        const double floor = figures.get("library/floor/with_from_chars");
        std::cout << "load_library per level: " << bench::micros(loading / (PACKS * LEVELS_PER_PACK)) << " us\n";
        std::cout << "Floor: listing, stat, open, read, close " << bench::micros(files) << " us; with from_chars "
                  << bench::micros(floor) << " us\n";
        std::cout << "  load_library / floor: " << bench::micros(loading) << " us = " << bench::ratio(loading / floor)
                  << " x (target 1.5)" << (loading <= 1.5 * floor ? "" : "  MISSED") << "; over the files alone "
                  << bench::ratio(loading / files) << " x\n";
    });
}
