#pragma once

#include "levels/level_pack.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The level library as the game holds it: every pack, found once at start-up
// in the levels folder, with the results of the progress file. The packs are
// never resized after loading, so references into them stay valid.

/// The results of a progress line whose pack is not in the library this
/// time. It is written back as it was, so a pack folder that was away for a
/// run finds its results again.
struct StrayProgress {
    std::string name;
    Progress progress;
};

/// The progress file as load_progress found it, so that a save can tell
/// whether another game wrote it since.
struct ProgressSeen {
    bool found = false;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;

    bool operator==(const ProgressSeen& other) const
    {
        return found == other.found && size == other.size && hash == other.hash;
    }
    bool operator!=(const ProgressSeen& other) const { return !(*this == other); }
};

struct LevelLibrary {
    /// The default pack first, then the pack folders in byte order of name.
    std::vector<LevelPack> packs;
    /// The pack the menu shows.
    std::uint32_t menu_pack = 0;
    std::string progress_path = PROGRESS_FILE_NAME;
    std::string levels_folder;
    std::vector<StrayProgress> stray_progress;
    /// The lines of the progress file that could not be read at all, each
    /// as it was, its line feed included (the file's last line may have
    /// none); they are written back after the others, in this order.
    std::vector<std::string> unreadable_progress;
    /// Set by load_progress; a library that never read the file replaces it
    /// with its own results.
    std::optional<ProgressSeen> progress_seen;
};

/// A pack as the loader finds it: its name and the paths of its level files.
struct PackFiles {
    std::string name;
    std::vector<std::string> paths;
};

/// The packs of a levels folder in the order the game loads them: the
/// default pack of loose files first, then the pack folders in byte order of
/// name, each with its files in byte order. False when the folder cannot be
/// opened.
bool list_library(const std::string& levels_folder, std::vector<PackFiles>& packs);

/// Loads every pack of library.levels_folder into library.packs (empty
/// before), reporting each on standard output, then reads the progress file
/// (load_progress).
/// Returns the default pack. A levels folder that cannot be opened ends the
/// process with exit status 1.
LevelPack& load_library(LevelLibrary& library);
