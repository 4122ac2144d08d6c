#include "levels/progress_file.h"

#include "levels/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// The pack with exactly this name, searched from menu_pack onwards, then
/// from the first pack, so that packs in another order still find their
/// lines; menu_pack moves to it. Null when there is none.
LevelPack* find_pack(LevelLibrary& library, const std::string& name)
{
    const std::size_t count = library.packs.size();
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t i = (library.menu_pack + step) % count;
        if (library.packs[i].name == name) {
            library.menu_pack = static_cast<std::uint32_t>(i);
            return &library.packs[i];
        }
    }
    return nullptr;
}

Progress& stray_progress_for(LevelLibrary& library, const std::string& name)
{
    for (StrayProgress& stray : library.stray_progress) {
        if (stray.name == name)
            return stray.progress;
    }
    library.stray_progress.push_back({name, Progress()});
    return library.stray_progress.back().progress;
}

/// Reads up to length characters; false when the stream ends first.
bool read_name(std::istream& in, long long length, std::string& name)
{
    // Read in pieces so that a length beyond the file allocates nothing.
    char buffer[4096];
    while (length > 0) {
        const std::streamsize piece = std::min<long long>(length, sizeof buffer);
        in.read(buffer, piece);
        name.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (in.gcount() < piece)
            return false;
        length -= piece;
    }
    return true;
}

void write_line(std::ostream& out, const std::string& name, const Progress& progress)
{
    out << name.size() << '|' << name;
    progress.write_to(out);
    out << '\n';
}

std::string progress_text(const LevelLibrary& library)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    for (const LevelPack& pack : library.packs)
        write_line(out, pack.name, pack.progress);
    for (const StrayProgress& stray : library.stray_progress)
        write_line(out, stray.name, stray.progress);
    return out.str();
}

} // namespace

void load_progress(LevelLibrary& library)
{
    library.progress_path = PROGRESS_FILE_NAME;
    if (const char* home = std::getenv("HOME"))
        library.progress_path = std::string(home) + "/" + PROGRESS_FILE_NAME;

    std::ifstream in(library.progress_path);
    if (!in) {
        std::cout << "no progression file found" << std::endl;
        library.menu_pack = 0;
        return;
    }
    in.imbue(std::locale::classic());
    for (;;) {
        long long length;
        if (!(in >> length) || in.eof())
            break;
        in.get(); // the "|"
        std::string name;
        if (!read_name(in, length, name))
            break;
        std::cout << "loading progress for pack " << (name.empty() ? "default" : name) << std::endl;
        LevelPack* pack = find_pack(library, name);
        Progress& progress = pack ? pack->progress : stray_progress_for(library, name);
        progress.read_from(in);
        if (in.fail() || in.eof())
            break;
    }
    library.menu_pack = 0;
}

void save_progress(const LevelLibrary& library)
{
    const int error = replace_file(link_target(library.progress_path), progress_text(library));
    if (error != 0)
        std::cerr << "could not save progress to " << library.progress_path << ": " << std::strerror(error)
                  << std::endl;
}
