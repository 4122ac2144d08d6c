#include "levels/progress_file.h"

#include "files/file_kind.h"
#include "files/file_replace.h"
#include "files/home_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <locale>
#include <optional>
#include <sstream>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace {

/// The unreadable lines of the file named one by one; the rest are counted
/// in one line, so that a damaged file of a million lines costs a few.
constexpr std::size_t UNREADABLE_LINES_TOLD = 3;

// Reading. A line is its name's length, a separator, the name (which may
// hold line feeds, and runs for its length), then the results, all on the
// line where the name ends. Numbers are read as the stream extractions of
// Progress::read_from read them.

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// Reads an optional sign and decimal digits at pos into value. False when
/// there are no digits or the number does not fit; pos is then left on the
/// first character not read.
template <typename Int>
bool read_integer(std::string_view text, std::size_t& pos, Int& value)
{
    static_assert(std::is_signed_v<Int>, "a signed integer");
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::uint64_t limit = std::uint64_t(std::numeric_limits<Int>::max()) + (negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    bool fits = true;
    const std::size_t digits = pos;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        const unsigned digit = unsigned(text[pos] - '0');
        if (magnitude > (limit - digit) / 10)
            fits = false;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (pos == digits || !fits)
        return false;
    // Negated in unsigned arithmetic, so that the smallest value comes out whole.
    value = negative ? static_cast<Int>(0 - magnitude) : static_cast<Int>(magnitude);
    return true;
}

/// How reading one line went.
enum class LineRead {
    READ,
    /// Refused at a character of the text: the line takes the text up to
    /// the end of the line it failed on.
    MALFORMED,
    /// The text ends before the name does: the line takes its first line only.
    CUT_SHORT,
};

LineRead read_line(std::string_view text, std::size_t& pos, std::string_view& name, std::vector<std::int32_t>& results)
{
    long long length = 0;
    if (!read_integer(text, pos, length))
        return LineRead::MALFORMED;
    if (pos == text.size())
        return LineRead::CUT_SHORT;
    ++pos; // the "|", whatever it is
    const std::size_t left = text.size() - pos;
    if (length > 0 && static_cast<unsigned long long>(length) > left)
        return LineRead::CUT_SHORT;
    const std::size_t name_length = length > 0 ? static_cast<std::size_t>(length) : 0;
    name = text.substr(pos, name_length);
    pos += name_length;

    results.clear();
    if (pos == text.size() || text[pos] == '\n')
        return LineRead::MALFORMED;
    ++pos; // the "["
    if (pos < text.size() && text[pos] == ']') {
        ++pos;
        return LineRead::READ;
    }
    for (;;) {
        while (pos < text.size() && text[pos] != '\n' && is_blank(text[pos]))
            ++pos;
        std::int32_t value = 0;
        if (!read_integer(text, pos, value))
            return LineRead::MALFORMED;
        results.push_back(value);
        if (pos == text.size() || text[pos] == '\n')
            return LineRead::MALFORMED;
        // Any character but "]" separates two values.
        if (text[pos++] == ']')
            return LineRead::READ;
    }
}

/// Reads the text of a progress file line after line: read(name, results)
/// for each line read, in order, and unreadable(text, line number) for each
/// one kept as it was, its line feed included. A malformed line costs only
/// itself: reading goes on after it.
template <typename Read, typename Unreadable>
void read_lines(std::string_view text, Read read, Unreadable unreadable)
{
    std::size_t pos = 0;
    std::size_t line = 1;
    std::size_t counted = 0;
    std::vector<std::int32_t> results;
    for (;;) {
        while (pos < text.size() && is_blank(text[pos]))
            ++pos;
        if (pos == text.size())
            return;
        line += std::size_t(std::count(text.begin() + counted, text.begin() + pos, '\n'));
        counted = pos;
        const std::size_t start = pos;
        std::string_view name;
        switch (read_line(text, pos, name, results)) {
        case LineRead::READ:
            read(name, std::move(results));
            continue;
        case LineRead::MALFORMED:
            // Up to the end of the line where it failed: all that decided it
            // goes with it, so that it is refused again wherever it is
            // written back.
            pos = text.find('\n', pos);
            break;
        case LineRead::CUT_SHORT:
            // Its name would take the lines after it, which are read on.
            // Written back with what came after it in the file, or less, it
            // is cut short again.
            pos = text.find('\n', start);
            break;
        }
        // With its line feed, when it has one.
        pos = pos == std::string_view::npos ? text.size() : pos + 1;
        unreadable(text.substr(start, pos - start), line);
    }
}

std::uint64_t hash_of(std::string_view text)
{
    return std::hash<std::string_view>()(text);
}

// Finds the entries of a list by name, in constant time on average: an
// open-addressing table of indices into the list, keyed by each name's
// hash. A file of millions of lines of packs that are gone reads in time
// linear in its size, and the table takes 8 bytes a slot.
template <typename NameOf>
class NameIndex {
public:
    static constexpr std::size_t NOT_FOUND = std::size_t(-1);

    /// name_of(i) is the name of entry i of the list.
    explicit NameIndex(NameOf name_of) : name_of_(std::move(name_of)), slots_(16) {}

    /// The entry with this name; or, when there is none, index is added
    /// under it and NOT_FOUND returned. The entry of that index joins the
    /// list afterwards: until then only its name, given here, is known.
    std::size_t find_or_add(std::string_view name, std::size_t index)
    {
        // Grown before adding, while every entry in the table is in the list.
        if ((used_ + 1) * 2 > slots_.size())
            grow();
        const std::uint64_t hash = hash_of(name);
        const std::uint32_t tag = std::uint32_t(hash >> 32);
        for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[at];
            if (slot.entry == 0) {
                slot = {tag, std::uint32_t(index + 1)};
                ++used_;
                return NOT_FOUND;
            }
            if (slot.tag == tag && name_of_(slot.entry - 1) == name)
                return slot.entry - 1;
        }
    }

private:
    struct Slot {
        std::uint32_t tag = 0;
        /// The entry's index + 1; 0 for a free slot.
        std::uint32_t entry = 0;
    };

    void grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.entry == 0)
                continue;
            std::size_t at = hash_of(name_of_(slot.entry - 1)) & (slots_.size() - 1);
            while (slots_[at].entry != 0)
                at = (at + 1) & (slots_.size() - 1);
            slots_[at] = slot;
        }
    }

    NameOf name_of_;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

ProgressSeen seen_text(std::string_view text)
{
    return {true, text.size(), hash_of(text)};
}

// Writing.

void write_line(std::ostream& out, const std::string& name, const Progress& progress)
{
    out << name.size() << '|' << name;
    progress.write_to(out);
    out << '\n';
}

std::ostringstream text_stream()
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

/// Writes the lines that could not be read as they were, last and in the
/// order read: one whose name ran past the end of the file then still has
/// no more after it than it had. Only the last may lack its line feed, as
/// the last line of the file could.
template <typename Lines>
void write_unreadable(std::ostream& out, const Lines& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out << lines[i];
        if (i + 1 < lines.size() && (lines[i].empty() || lines[i].back() != '\n'))
            out << '\n';
    }
}

/// The lines of the library as it holds them.
std::string progress_text(const LevelLibrary& library)
{
    std::ostringstream out = text_stream();
    for (const LevelPack& pack : library.packs)
        write_line(out, pack.name, pack.progress);
    for (const StrayProgress& stray : library.stray_progress)
        write_line(out, stray.name, stray.progress);
    write_unreadable(out, library.unreadable_progress);
    return out.str();
}

/// Ranks results for the merge: any score beats a value the game would not
/// record, which beats NO_RESULT.
int rank(std::int32_t value)
{
    if (value == NO_RESULT)
        return 0;
    return is_game_result(value) ? 1 + value : 1;
}

/// The better result of each level; where one list is longer, its own.
/// Between two values the game would not record, the file's, the later.
Progress better_of(const Progress& ours, const Progress& theirs)
{
    const std::vector<std::int32_t>& a = ours.results();
    const std::vector<std::int32_t>& b = theirs.results();
    std::vector<std::int32_t> merged(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < merged.size(); ++i) {
        if (i >= a.size())
            merged[i] = b[i];
        else if (i >= b.size())
            merged[i] = a[i];
        else
            merged[i] = rank(a[i]) > rank(b[i]) ? a[i] : b[i];
    }
    return Progress(std::move(merged));
}

/// The lines of a progress file, each name once, and those it could not read.
struct FileLines {
    std::vector<std::pair<std::string_view, Progress>> lines;
    std::vector<std::string_view> unreadable;
};

FileLines read_file_lines(std::string_view text)
{
    FileLines file;
    NameIndex index([&](std::size_t i) { return file.lines[i].first; });
    read_lines(
        text,
        [&](std::string_view name, std::vector<std::int32_t> results) {
            // A later line of the same name replaces the earlier, as in loading.
            const std::size_t found = index.find_or_add(name, file.lines.size());
            if (found == index.NOT_FOUND)
                file.lines.emplace_back(name, Progress(std::move(results)));
            else
                file.lines[found].second = Progress(std::move(results));
        },
        [&](std::string_view line, std::size_t) { file.unreadable.push_back(line); });
    return file;
}

/// The library's lines merged with those another game wrote since: the
/// better result of every level, every line of the file the library does
/// not know, and every unreadable line of either.
std::string merged_text(const LevelLibrary& library, std::string_view text)
{
    const FileLines file = read_file_lines(text);
    std::unordered_map<std::string_view, std::size_t> by_name;
    for (std::size_t i = 0; i < file.lines.size(); ++i)
        by_name.emplace(file.lines[i].first, i);
    std::vector<bool> known(file.lines.size(), false);
    std::ostringstream out = text_stream();
    const auto write_merged = [&](const std::string& name, const Progress& progress) {
        const auto found = by_name.find(name);
        if (found == by_name.end()) {
            write_line(out, name, progress);
            return;
        }
        known[found->second] = true;
        write_line(out, name, better_of(progress, file.lines[found->second].second));
    };
    for (const LevelPack& pack : library.packs)
        write_merged(pack.name, pack.progress);
    for (const StrayProgress& stray : library.stray_progress)
        write_merged(stray.name, stray.progress);
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        if (!known[i])
            write_line(out, std::string(file.lines[i].first), file.lines[i].second);
    }
    // Each unreadable line as often as the more of the two holds it.
    std::vector<std::string_view> unreadable(library.unreadable_progress.begin(), library.unreadable_progress.end());
    std::unordered_map<std::string_view, std::size_t> ours;
    for (const std::string_view line : unreadable)
        ++ours[line];
    for (const std::string_view line : file.unreadable) {
        const auto found = ours.find(line);
        if (found != ours.end() && found->second > 0)
            --found->second;
        else
            unreadable.push_back(line);
    }
    write_unreadable(out, unreadable);
    return out.str();
}

void say_not_saved(std::ostream& messages, const std::string& path, int error)
{
    messages << "could not save progress to " << path << ": " << std::strerror(error) << std::endl;
}

} // namespace

void load_progress(LevelLibrary& library)
{
    const std::string home = home_folder();
    library.progress_path = home.empty() ? PROGRESS_FILE_NAME : home + "/" + PROGRESS_FILE_NAME;
    library.menu_pack = 0;
    read_progress_file(library, std::cout, std::cout);
}

void read_progress_file(LevelLibrary& library, std::ostream& loading, std::ostream& problems)
{
    const WholeFile file = read_whole_file(library.progress_path);
    if (is_special(file.kind)) {
        problems << not_read_line("progress file " + library.progress_path, file.kind) << std::endl;
        library.progress_seen = ProgressSeen{true, 0, 0};
        return;
    }
    if (!file.whole) {
        loading << "no progression file found" << std::endl;
        library.progress_seen = ProgressSeen{};
        return;
    }
    library.progress_seen = seen_text(file.text);

    // Names are looked up in hash tables, so that a file of many lines,
    // most of packs that are gone, reads in time linear in its size.
    std::unordered_map<std::string_view, std::size_t> packs;
    for (std::size_t i = 0; i < library.packs.size(); ++i)
        packs.emplace(library.packs[i].name, i);
    std::vector<StrayProgress>& stray_list = library.stray_progress;
    NameIndex strays([&](std::size_t i) { return std::string_view(stray_list[i].name); });
    for (std::size_t i = 0; i < stray_list.size(); ++i)
        strays.find_or_add(stray_list[i].name, i);
    // Room for a stray line per line of the file, at most.
    stray_list.reserve(stray_list.size() + std::size_t(std::count(file.text.begin(), file.text.end(), '\n')) + 1);

    std::size_t unreadable = 0;
    read_lines(
        file.text,
        [&](std::string_view name, std::vector<std::int32_t> results) {
            loading << "loading progress for pack " << (name.empty() ? std::string_view("default") : name) << '\n';
            if (const auto pack = packs.find(name); pack != packs.end()) {
                library.packs[pack->second].progress = Progress(std::move(results));
                return;
            }
            const std::size_t stray = strays.find_or_add(name, stray_list.size());
            if (stray == strays.NOT_FOUND)
                stray_list.push_back({std::string(name), Progress(std::move(results))});
            else
                stray_list[stray].progress = Progress(std::move(results));
        },
        [&](std::string_view line, std::size_t number) {
            if (++unreadable <= UNREADABLE_LINES_TOLD)
                problems << "progress line " << number << " of " << library.progress_path
                         << " cannot be read: kept as it is\n";
            library.unreadable_progress.emplace_back(line);
        });
    if (unreadable > UNREADABLE_LINES_TOLD)
        problems << unreadable - UNREADABLE_LINES_TOLD << " more progress lines of " << library.progress_path
                 << " cannot be read: kept as they are\n";
    loading << std::flush;
    problems << std::flush;
}

void save_progress(const LevelLibrary& library, std::ostream& messages)
{
    const int error = save_under_lock(
        library.progress_path, "progress file",
        [&](const std::string& target) {
            // Another game may have saved since this one read the file: its
            // results are kept too. A library that never read the file has
            // nothing to tell them from, and writes its own; a FIFO or a
            // device is never read, and so never merged.
            if (library.progress_seen) {
                const WholeFile now = read_whole_file(target);
                if (now.whole && seen_text(now.text) != *library.progress_seen)
                    return merged_text(library, now.text);
            }
            return progress_text(library);
        },
        messages);
    if (error != 0)
        say_not_saved(messages, library.progress_path, error);
}
