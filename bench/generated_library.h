#pragma once

// A level library made up for the benchmarks in a temporary folder that is
// also the home folder: ./levels with packs of generated level files, and
// the progress file of those packs. Made once, before any timing, and
// removed with the object.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

class GeneratedLibrary {
public:
    /// packs folders of levels_per_pack files each; no loose files, so the
    /// default pack is empty. With no packs, an empty levels folder.
    GeneratedLibrary(int packs, int levels_per_pack) : packs_(packs), levels_per_pack_(levels_per_pack)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quandrel-bench-XXXXXX").string();
        if (!mkdtemp(&pattern[0]))
            std::abort();
        root_ = pattern;
        std::filesystem::create_directory(levels_folder());
        std::mt19937 random(2024);
        std::ostringstream progress;
        progress << "0|[]\n";
        for (int p = 0; p < packs; ++p) {
            const std::string name = pack_name(p);
            std::filesystem::create_directory(levels_folder() + "/" + name);
            progress << name.size() << '|' << name << '[';
            for (int l = 0; l < levels_per_pack; ++l) {
                std::ofstream(levels_folder() + "/" + name + "/" + level_name(l)) << level_text(random);
                progress << (l > 0 ? "|" : "") << (l % 3 == 0 ? 6 : l % 3 == 1 ? -1 : 4);
            }
            progress << "]\n";
        }
        progress_text_ = progress.str();
        std::ofstream(progress_path()) << progress_text_;
    }
    ~GeneratedLibrary()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    GeneratedLibrary(const GeneratedLibrary&) = delete;
    GeneratedLibrary& operator=(const GeneratedLibrary&) = delete;

    const std::string& root() const { return root_; }
    std::string levels_folder() const { return root_ + "/levels"; }
    std::string progress_path() const { return root_ + "/.quandrel"; }
    /// The progress file as written, which saving must give back.
    const std::string& progress_text() const { return progress_text_; }
    int level_count() const { return packs_ * levels_per_pack_; }
    int pack_count() const { return packs_; }

    static std::string pack_name(int p) { return "pack" + std::to_string(10 + p); }
    static std::string level_name(int l) { return "level" + std::to_string(1000 + l); }

private:
    // One to three polygons of three to twelve whole-number vertices around
    // their own centres, as hand-made levels have.
    static std::string level_text(std::mt19937& random)
    {
        const auto integer = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        const int polygons = integer(1, 3);
        std::ostringstream text;
        text << polygons << ' ' << integer(1, 3) << ' ' << integer(2, 6) << '\n';
        for (int i = 0; i < polygons; ++i) {
            const int n = integer(3, 12);
            const int cx = 100 + 200 * i, cy = 200;
            text << n << '\n';
            for (int k = 0; k < n; ++k) {
                const double angle = 2 * 3.14159265358979 * k / n;
                const int r = integer(40, 90);
                text << cx + int(std::lround(r * std::cos(angle))) << ' ' << cy + int(std::lround(r * std::sin(angle)))
                     << (k % 2 == 1 ? "\n" : "   ");
            }
            text << '\n';
        }
        return text.str();
    }

    int packs_;
    int levels_per_pack_;
    std::string root_;
    std::string progress_text_;
};

/// Points HOME at a folder for the life of the object, then puts it back.
class HomeAt {
public:
    explicit HomeAt(const std::string& folder)
    {
        if (const char* home = std::getenv("HOME"))
            saved_ = home;
        had_ = std::getenv("HOME") != nullptr;
        setenv("HOME", folder.c_str(), 1);
    }
    ~HomeAt()
    {
        if (had_)
            setenv("HOME", saved_.c_str(), 1);
        else
            unsetenv("HOME");
    }
    HomeAt(const HomeAt&) = delete;
    HomeAt& operator=(const HomeAt&) = delete;

private:
    std::string saved_;
    bool had_ = false;
};

} // namespace bench
