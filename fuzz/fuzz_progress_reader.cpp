// The progress reader, twice over. First the bytes as a progress file, read
// into a small library of packs whose names hold the format's own
// separators; then saved, and the saved file read into a fresh copy of the
// same library. The second reading must give every pack, every line of a
// pack that is not there, and every line that could not be read, what the
// first gave: a saved file reads back the same.
//
// Then a file made from the bytes: a good line for every pack, with
// results the bytes give, each followed by a line that cannot be read made
// of the bytes too (results beyond 32 bits among them, a name length beyond
// 64 bits, stray bytes). Every good line must be read as written, every bad
// one kept as it was, and both must survive a save.

#include "levels/progress_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

struct PackShape {
    const char* name;
    std::size_t levels;
};
const PackShape PACKS[] = {{"", 2}, {"easy", 3}, {"a|b", 1}, {"]x[", 4}, {"empty", 0}};

LevelLibrary fixed_library()
{
    LevelLibrary library;
    for (const PackShape& pack : PACKS)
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

void write_progress_file(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file) {
        std::fprintf(stderr, "fuzz_progress_reader: cannot write %s\n", path.c_str());
        std::abort();
    }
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

void differs(const std::string& what, const std::vector<std::int32_t>& first, const std::vector<std::int32_t>& second)
{
    finding(what + " read back differently: " + describe(first) + ", then " + describe(second));
}

/// Both libraries read the same from their files.
void expect_same(const LevelLibrary& first, const LevelLibrary& second)
{
    for (std::size_t i = 0; i < first.packs.size(); ++i) {
        if (second.packs[i].progress.results() != first.packs[i].progress.results())
            differs("pack \"" + first.packs[i].name + "\"", first.packs[i].progress.results(),
                    second.packs[i].progress.results());
    }
    if (second.stray_progress.size() != first.stray_progress.size())
        finding("stray lines read back: " + std::to_string(first.stray_progress.size()) + ", then " +
                std::to_string(second.stray_progress.size()));
    for (std::size_t i = 0; i < first.stray_progress.size(); ++i) {
        const StrayProgress& a = first.stray_progress[i];
        const StrayProgress& b = second.stray_progress[i];
        if (b.name != a.name)
            finding("stray line " + std::to_string(i) + " read back as \"" + b.name + "\", not \"" + a.name + "\"");
        if (b.progress.results() != a.progress.results())
            differs("stray line \"" + a.name + "\"", a.progress.results(), b.progress.results());
    }
    if (second.unreadable_progress != first.unreadable_progress)
        finding("unreadable lines read back: " + std::to_string(first.unreadable_progress.size()) + ", then " +
                std::to_string(second.unreadable_progress.size()) + ", or not as they were");
}

/// Takes the bytes of the input in turn; zeros once they run out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    std::int32_t next_int32()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | next();
        return static_cast<std::int32_t>(value);
    }
    /// Up to count bytes, line feeds left out: the rest of one line.
    std::string line(std::size_t count)
    {
        std::string text;
        while (count-- > 0 && !empty()) {
            const char c = static_cast<char>(next());
            if (c != '\n')
                text += c;
        }
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

/// A line that cannot be read, whatever the bytes after its start: a
/// result beyond 32 bits, a name length beyond 64 bits, or a first
/// character that begins no number.
std::string unreadable_line(Bytes& bytes, const std::string& name)
{
    const std::string rest = bytes.line(bytes.next() % 24);
    switch (bytes.next() % 4) {
    case 0:
        return std::to_string(name.size()) + "|" + name + "[" + std::to_string(4294967296LL + bytes.next()) + "|" +
               rest;
    case 1:
        return std::to_string(name.size()) + "|" + name + "[1|-" + std::to_string(2147483649LL + bytes.next()) + rest;
    case 2:
        return "184467440737095516160|" + rest;
    default:
        return "x" + rest;
    }
}

void round_trip_of_the_bytes(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    write_progress_file(path, std::string(reinterpret_cast<const char*>(data), size));
    LevelLibrary first = fixed_library();
    load_quietly(first);
    if (first.progress_path != path)
        finding("the progress file looked for at " + first.progress_path);
    save_progress(first);

    LevelLibrary second = fixed_library();
    load_quietly(second);
    expect_same(first, second);
}

void good_lines_between_bad_ones(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    Bytes bytes(data, size);
    std::string text;
    std::vector<std::vector<std::int32_t>> written;
    std::vector<std::string> bad;
    for (const PackShape& pack : PACKS) {
        std::vector<std::int32_t> results(bytes.next() % 6);
        for (std::int32_t& result : results)
            result = bytes.next_int32();
        written.push_back(results);
        const std::string name = pack.name;
        text += std::to_string(name.size()) + "|" + name + describe(results) + "\n";
        bad.push_back(unreadable_line(bytes, name) + "\n");
        text += bad.back();
    }

    write_progress_file(path, text);
    LevelLibrary first = fixed_library();
    load_quietly(first);
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (first.packs[i].progress.results() != written[i])
            differs("the good line of pack \"" + first.packs[i].name + "\"", written[i],
                    first.packs[i].progress.results());
    }
    if (first.unreadable_progress != bad)
        finding("the bad lines were not kept as they were");
    if (!first.stray_progress.empty())
        finding("a bad line was read as the line of a pack");
    save_progress(first);

    LevelLibrary second = fixed_library();
    load_quietly(second);
    expect_same(first, second);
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
    round_trip_of_the_bytes(path, data, size);
    good_lines_between_bad_ones(path, data, size);
    return 0;
}
