// Loading a library of 1,000 level files in 10 packs with their progress
// file, and saving that progress file, in a temporary home folder made once
// before the timing. Standard output is kept quiet while the loader prints
// its line per level.

#include "bench_support.h"
#include "generated_library.h"

#include "levels/progress_file.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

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
        if (pack.levels.size() != std::size_t(LEVELS_PER_PACK) || pack.progress.results().size() != pack.levels.size()
            || pack.progress.results()[0] != 6 || pack.progress.results()[1] != -1 || pack.levels[0].parts().empty())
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
BENCHMARK(save_generated)->Name("library/save_progress/1000_levels")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::run_all(argc, argv, [](const bench::KeepingReporter& figures) {
        std::cout << "load_library per level: "
                  << bench::micros(figures.get("library/load_library/1000_levels") / (PACKS * LEVELS_PER_PACK))
                  << " us\n";
    });
}
