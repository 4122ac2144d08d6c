#include "levels/level_library.h"

#include "files/file_kind.h"
#include "levels/level_file.h"
#include "levels/progress_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include <dirent.h>

namespace {

/// A level file as the listing found it: its kind is the one it is opened
/// by, never read a second time.
struct ListedFile {
    std::string path;
    FileKind kind;
};

struct ListedPack {
    std::string name;
    std::vector<ListedFile> files;
};

/// An entry of a folder with the type its listing gives.
struct Entry {
    std::string name;
    unsigned char type;
};

/// The entries of a folder, in listing order; false when it cannot be opened.
bool list_folder(const std::string& path, std::vector<Entry>& entries)
{
    DIR* folder = opendir(path.c_str());
    if (!folder)
        return false;
    while (const dirent* entry = readdir(folder))
        entries.push_back({entry->d_name, entry->d_type});
    closedir(folder);
    return true;
}

/// What the entry names, links followed. An entry the listing calls a
/// folder or a regular file is no link, so that its status need not be read
/// before it is opened (and the opened file's own status says what it is
/// all the same); a link, or an entry the listing gives no type for, is
/// looked up.
FileKind entry_kind(const std::string& path, unsigned char type)
{
    if (type == DT_DIR)
        return FileKind::FOLDER;
    if (type == DT_REG)
        return FileKind::REGULAR;
    return file_kind(path);
}

/// Byte order of the paths, which share their folder: the entries' order.
void sort_by_path(std::vector<ListedFile>& files)
{
    std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) { return a.path < b.path; });
}

// Folders are left out, and so are entries whose status cannot be read (a
// dangling link).
std::vector<ListedFile> level_files(const std::string& folder, const std::vector<Entry>& entries)
{
    std::vector<ListedFile> files;
    for (const Entry& entry : entries) {
        std::string path = folder + "/" + entry.name;
        const FileKind kind = entry_kind(path, entry.type);
        if (kind != FileKind::FOLDER && kind != FileKind::UNKNOWN)
            files.push_back({std::move(path), kind});
    }
    sort_by_path(files);
    return files;
}

bool list_packs(const std::string& levels_folder, std::vector<ListedPack>& packs)
{
    std::vector<Entry> entries;
    if (!list_folder(levels_folder, entries))
        return false;
    // Packs come in byte order of their names, not in the order of the
    // listing, which differs from one file system to another.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });

    // One look at each entry says both which are packs and which are loose
    // level files.
    std::vector<std::string> folders;
    packs = {{"", {}}};
    for (const Entry& entry : entries) {
        if (entry.name[0] == '.')
            continue;
        std::string path = levels_folder + "/" + entry.name;
        const FileKind kind = entry_kind(path, entry.type);
        if (kind == FileKind::FOLDER)
            folders.push_back(entry.name);
        else if (kind != FileKind::UNKNOWN)
            packs[0].files.push_back({std::move(path), kind});
    }
    sort_by_path(packs[0].files);
    for (const std::string& name : folders) {
        const std::string path = levels_folder + "/" + name;
        // A pack folder that cannot be opened is left out; its results stay
        // in the progress file all the same.
        std::vector<Entry> pack_entries;
        if (!list_folder(path, pack_entries)) {
            std::cerr << "cannot open pack folder " << path << ": " << std::strerror(errno) << std::endl;
            continue;
        }
        packs.push_back({name, level_files(path, pack_entries)});
    }
    return true;
}

/// What reading one listed file gave.
struct FileReading {
    /// The opened file's kind: a special one is passed over unread.
    FileKind kind = FileKind::UNKNOWN;
    bool refused = false;
    Level level = Level::fresh();
};

void read_file(const ListedFile& listed, FileReading& reading)
{
    WholeFile file = read_whole_file(listed.path, listed.kind);
    reading.kind = file.kind;
    try {
        reading.level = read_level_file(listed.path, std::move(file));
    } catch (const Polygone::Bad_Polygone&) {
        reading.refused = true;
    }
}

/// Files enough to keep a thread busy for longer than it takes to start.
constexpr std::size_t FILES_PER_THREAD = 128;
/// The system calls of opening and reading, not the parsing, take the
/// time; a few threads suffice to overlap them.
constexpr std::size_t MOST_THREADS = 4;

/// The first file whose reading failed otherwise than by a refusal (memory
/// running out), and why.
struct ReadFailure {
    std::size_t index;
    std::exception_ptr why;
};

/// Reads every file into its reading, in several threads when there are
/// many. The files are taken in order, so that every file before a failure
/// has been read when it is reported.
std::optional<ReadFailure> read_files(const std::vector<const ListedFile*>& files, std::vector<FileReading>& readings)
{
    std::atomic<std::size_t> next{0};
    std::mutex guard;
    std::optional<ReadFailure> failure;
    const auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            try {
                read_file(*files[i], readings[i]);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(guard);
                if (!failure || i < failure->index)
                    failure = ReadFailure{i, std::current_exception()};
                next = files.size();
                return;
            }
        }
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min({MOST_THREADS, cores, files.size() / FILES_PER_THREAD + 1});
    std::vector<std::thread> helpers;
    helpers.reserve(threads);
    try {
        while (helpers.size() + 1 < threads)
            helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads: this one reads what they would have.
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
    return failure;
}

/// Standard output gets the loading messages in one piece.
void say(const std::string& text)
{
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    std::cout.flush();
}

} // namespace

std::uint32_t reload_own_pack(LevelLibrary& library)
{
    std::vector<Entry> entries;
    std::vector<Level> levels;
    if (list_folder(library.own_levels_folder, entries)) {
        for (const ListedFile& file : level_files(library.own_levels_folder, entries)) {
            FileReading reading;
            read_file(file, reading);
            if (!reading.refused)
                levels.push_back(std::move(reading.level));
        }
    }
    for (std::uint32_t i = 0; i < library.packs.size(); ++i) {
        if (library.packs[i].name == OWN_PACK_NAME) {
            library.packs[i].levels = std::move(levels);
            return i;
        }
    }
    // Into the room kept for it: no pack moves.
    LevelPack pack(std::move(levels), OWN_PACK_NAME);
    for (auto stray = library.stray_progress.begin(); stray != library.stray_progress.end(); ++stray) {
        if (stray->name == OWN_PACK_NAME) {
            pack.progress = stray->progress;
            library.stray_progress.erase(stray);
            break;
        }
    }
    library.packs.push_back(std::move(pack));
    return std::uint32_t(library.packs.size() - 1);
}

bool list_library(const std::string& levels_folder, std::vector<PackFiles>& packs)
{
    std::vector<ListedPack> listed;
    if (!list_packs(levels_folder, listed))
        return false;
    packs.clear();
    for (ListedPack& pack : listed) {
        std::vector<std::string> paths;
        for (ListedFile& file : pack.files)
            paths.push_back(std::move(file.path));
        packs.push_back({std::move(pack.name), std::move(paths)});
    }
    return true;
}

LevelPack& load_library(LevelLibrary& library)
{
    std::vector<ListedPack> found;
    if (!list_packs(library.levels_folder, found)) {
        std::perror("Problem while loading levels");
        std::cerr << "levels folder was : " << library.levels_folder << std::endl;
        std::exit(1);
    }
    // The player's own levels, once there are any, after the shipped packs.
    std::vector<Entry> own;
    if (!library.own_levels_folder.empty() && list_folder(library.own_levels_folder, own)) {
        std::vector<ListedFile> own_files = level_files(library.own_levels_folder, own);
        if (!own_files.empty())
            found.push_back({OWN_PACK_NAME, std::move(own_files)});
    }
    library.packs.reserve(found.size() + 1);
    std::vector<const ListedFile*> files;
    for (const ListedPack& pack : found) {
        for (const ListedFile& file : pack.files)
            files.push_back(&file);
    }
    std::vector<FileReading> readings(files.size());
    const std::optional<ReadFailure> failure = read_files(files, readings);

    // The messages are gathered and written once, after the levels: a
    // flush per line costs a system call each into a pipe. The window opens
    // after them all the same; a failure that ends the program leaves with
    // the messages of the files before it, and its own "loading" line.
    std::string said;
    std::size_t index = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        said += "pack " + std::to_string(i) + " : " + found[i].name + "\n";
        std::vector<Level> levels;
        levels.reserve(found[i].files.size());
        for (const ListedFile& listed : found[i].files) {
            const std::string& path = listed.path;
            said.append("loading ").append(path).append(1, '\n');
            if (failure && index == failure->index) {
                say(said);
                std::rethrow_exception(failure->why);
            }
            FileReading& reading = readings[index++];
            // Passed over like a file that cannot be read: a level without parts.
            if (is_special(reading.kind))
                said += not_read_line("level " + path, reading.kind) + "\n";
            if (reading.refused)
                said.append("level ").append(path).append("incorrect\n");
            else
                levels.push_back(std::move(reading.level));
        }
        library.packs.emplace_back(std::move(levels), found[i].name);
    }
    say(said);
    load_progress(library);
    return library.packs.front();
}
