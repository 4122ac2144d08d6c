#pragma once

// A progress file large enough that saving it takes a while: many packs with
// long names full of the format's own separators, and long lists of results.
// It comes in three variants that differ in every result, saved in turn, so
// that a file can be told to be the last one saved, the one being saved, or
// neither.

#include "levels/progress_file.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int LARGE_PACKS = 150;
constexpr std::size_t LARGE_NAME_BYTES = 2000;
constexpr int LARGE_RESULTS = 600;
constexpr int LARGE_VARIANTS = 3;

inline std::string large_pack_name(int pack)
{
    std::string name = "pack " + std::to_string(pack) + " |[]|";
    while (name.size() < LARGE_NAME_BYTES)
        name += char('a' + (name.size() + std::size_t(pack)) % 26);
    return name;
}

/// Never the same in two variants: each shifts the seven values by two more.
inline std::int32_t large_result(int variant, int pack, int level)
{
    const std::int32_t values[] = {NO_RESULT, 1, 2, 3, 4, 5, MAX_SCORE};
    return values[(pack + level + 2 * variant) % 7];
}

inline LevelLibrary large_library(int variant, const std::string& progress_path)
{
    LevelLibrary library;
    library.progress_path = progress_path;
    for (int pack = 0; pack < LARGE_PACKS; ++pack) {
        library.packs.emplace_back(std::vector<Level>(), large_pack_name(pack));
        for (int level = 0; level < LARGE_RESULTS; ++level)
            library.packs.back().progress.set(std::uint32_t(level), large_result(variant, pack, level));
    }
    return library;
}

/// The whole file save_progress writes for the variant, spelled out here
/// rather than taken from the code under test.
inline std::string large_progress_text(int variant)
{
    std::string text;
    for (int pack = 0; pack < LARGE_PACKS; ++pack) {
        const std::string name = large_pack_name(pack);
        text += std::to_string(name.size()) + "|" + name + "[";
        for (int level = 0; level < LARGE_RESULTS; ++level)
            text += (level ? "|" : "") + std::to_string(large_result(variant, pack, level));
        text += "]\n";
    }
    return text;
}
