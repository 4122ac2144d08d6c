#pragma once

#include "levels/level_pack.h"
#include "text/translation.h"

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

/// The pack of the player's own levels, after the shipped ones.
constexpr const char* OWN_PACK_NAME = english("My levels");

struct LevelLibrary {
    /// The default pack first, then the pack folders in byte order of
    /// name, then the player's own levels when there are any. Room is kept
    /// for the own pack, so that adding it moves no other pack.
    std::vector<LevelPack> packs;
    /// The pack the menu shows.
    std::uint32_t menu_pack = 0;
    std::string progress_path = PROGRESS_FILE_NAME;
    std::string levels_folder;
    /// The folder of the player's own levels, made in the editor; none
    /// when empty.
    std::string own_levels_folder;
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
/// The player's own levels, from own_levels_folder, come last as the pack
/// OWN_PACK_NAME when the folder holds any.
/// Returns the default pack. A levels folder that cannot be opened ends the
/// process with exit status 1.
LevelPack& load_library(LevelLibrary& library);

/// Reads the own levels folder again after the editor saved to it: the own
/// pack's levels are replaced, its results kept, and the pack is added
/// when it was not there. Returns its index.
std::uint32_t reload_own_pack(LevelLibrary& library);
