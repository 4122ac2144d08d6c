// The bytes as a progress file, read into a small library of packs whose
// names hold the format's own separators; then saved, and the saved file
// read into a fresh copy of the same library. The second reading must give
// every pack, and every line of a pack that is not there, what the first
// gave: a saved file reads back the same.

#include "levels/progress_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

/// The private folder HOME points at, made once at start-up.
std::string scratch_home;

void remove_scratch_home()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratch_home, ignored);
}

LevelLibrary fixed_library()
{
    LevelLibrary library;
    const struct {
        const char* name;
        std::size_t levels;
    } packs[] = {{"", 2}, {"easy", 3}, {"a|b", 1}, {"]x[", 4}, {"empty", 0}};
    for (const auto& pack : packs)
        library.packs.emplace_back(std::vector<Level>(pack.levels, Level::fresh()), pack.name);
    return library;
}

/// load_progress with its loading lines sent nowhere.
void load_quietly(LevelLibrary& library)
{
    std::ofstream nowhere;
    std::streambuf* const saved = std::cout.rdbuf(nowhere.rdbuf());
    load_progress(library);
    std::cout.rdbuf(saved);
}

std::string describe(const std::vector<std::int32_t>& results)
{
    std::string text = "[";
    for (std::size_t i = 0; i < results.size(); ++i)
        text += (i > 0 ? "|" : "") + std::to_string(results[i]);
    return text + "]";
}

void finding(const std::string& what)
{
    std::fprintf(stderr, "fuzz_progress_reader: %s\n", what.c_str());
    std::abort();
}

void differs(const std::string& what, const std::vector<std::int32_t>& first,
             const std::vector<std::int32_t>& second)
{
    finding(what + " read back differently: " + describe(first) + ", then " + describe(second));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A memory-backed folder where there is one: every save syncs the file.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/quandrel-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0])) {
        std::perror("fuzz_progress_reader: cannot make a scratch home");
        std::exit(1);
    }
    scratch_home = pattern;
    setenv("HOME", scratch_home.c_str(), 1);
    std::atexit(remove_scratch_home);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = scratch_home + "/" + PROGRESS_FILE_NAME;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file) {
            std::fprintf(stderr, "fuzz_progress_reader: cannot write %s\n", path.c_str());
            std::abort();
        }
    }

    LevelLibrary first = fixed_library();
    load_quietly(first);
    if (first.progress_path != path)
        finding("the progress file looked for at " + first.progress_path);
    save_progress(first);

    LevelLibrary second = fixed_library();
    load_quietly(second);

    for (std::size_t i = 0; i < first.packs.size(); ++i) {
        if (second.packs[i].progress.results() != first.packs[i].progress.results())
            differs("pack \"" + first.packs[i].name + "\"", first.packs[i].progress.results(),
                    second.packs[i].progress.results());
    }
    if (second.stray_progress.size() != first.stray_progress.size())
        finding("stray lines read back: " + std::to_string(first.stray_progress.size()) + ", then "
                + std::to_string(second.stray_progress.size()));
    for (std::size_t i = 0; i < first.stray_progress.size(); ++i) {
        const StrayProgress& a = first.stray_progress[i];
        const StrayProgress& b = second.stray_progress[i];
        if (b.name != a.name)
            finding("stray line " + std::to_string(i) + " read back as \"" + b.name + "\", not \"" + a.name + "\"");
        if (b.progress.results() != a.progress.results())
            differs("stray line \"" + a.name + "\"", a.progress.results(), b.progress.results());
    }
    return 0;
}
