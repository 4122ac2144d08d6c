// quandrel-catalogues: the build's compiler of the po/ sources into the
// catalogues the game loads, and the translators' check of them.
//
//   quandrel-catalogues compile PO OUTPUT       the .po compiled, checked first
//   quandrel-catalogues pseudo POT OUTPUT       the pseudo-language's catalogue
//   quandrel-catalogues extract POT SOURCE...   the template of the sources
//   quandrel-catalogues check POT PO...         every language against it
//
// Exit status 0, or 1 with the reasons on standard error.

#include "text_extraction.h"

#include "text/catalogue.h"
#include "text/po_file.h"
#include "text/pseudo_language.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Reads the whole file as bytes, with no line-end translation. The text is replaced only on
// success, and an empty file counts as one: it gives an empty text and true.
bool read_file(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "quandrel-catalogues: cannot read " << path << std::endl;
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

bool write_file(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // The flush pushes the buffered bytes out while the result can still be tested; a failure in
    // the destructor would go unseen. A failed open is caught here too, since the stream stays in
    // its failed state.
    if (!out.flush()) {
        std::cerr << "quandrel-catalogues: cannot write " << path << std::endl;
        return false;
    }
    return true;
}

// The reason is printed here, for an unreadable file and a malformed one alike, so the callers
// only turn false into exit status 1.
bool read_po_file(const std::string& path, PoFile& file)
{
    std::string text;
    if (!read_file(path, text))
        return false;
    file = read_po(text);
    if (!file.error.empty()) {
        std::cerr << path << ": " << file.error << std::endl;
        return false;
    }
    return true;
}

int compile(const std::string& po, const std::string& output)
{
    PoFile file;
    if (!read_po_file(po, file))
        return 1;
    // An untranslated text is left out, so that the game shows its English.
    std::vector<Catalogue::Entry> entries;
    for (const Catalogue::Entry& entry : file.entries) {
        // One empty form drops the whole entry: a plural with the forms "a" and "" is left out,
        // not kept in half.
        bool empty = false;
        for (const std::string& form : entry.forms)
            empty = empty || form.empty();
        if (!empty)
            entries.push_back(entry);
    }
    const Catalogue catalogue(entries);
    std::string why;
    // The bytes are read back before the output is opened, so a catalogue that the reader refuses
    // leaves an existing output file as it was.
    if (!Catalogue::read(catalogue.bytes(), why)) {
        std::cerr << po << ": " << why << std::endl;
        return 1;
    }
    return write_file(output, catalogue.bytes()) ? 0 : 1;
}

int pseudo(const std::string& pot, const std::string& output)
{
    PoFile file;
    if (!read_po_file(pot, file))
        return 1;
    std::vector<Catalogue::Entry> entries;
    // The entry is taken by value because its forms are replaced below, while its English and
    // context stay as the lookup key.
    for (Catalogue::Entry entry : file.entries) {
        // The entry with neither English nor context is the header. It is tested first, or it
        // would fall through to the pseudo-text branch and lose its fields.
        if (entry.english.empty() && entry.context.empty()) {
            entry.forms = {"Language: qps\nContent-Type: text/plain; charset=UTF-8\n"
                           "Plural-Forms: nplurals=2; plural=(n != 1);\n"};
        } else if (entry.context == "number") {
            // The pseudo-language writes its numbers as English does.
            entry.forms = {entry.english};
        } else if (entry.english_plural.empty()) {
            entry.forms = {pseudo_text(entry.english)};
        } else {
            // Two forms, as the header above declares: n != 1 is 0 for one, picking the singular,
            // and 1 for every other count, picking the plural.
            entry.forms = {pseudo_text(entry.english), pseudo_text(entry.english_plural)};
        }
        entries.push_back(entry);
    }
    return write_file(output, Catalogue(entries).bytes()) ? 0 : 1;
}

// All the sources are read before the template is written, so an unreadable one leaves the old
// template in place. Their order matters: template_of keeps the first place a text was seen.
int extract(const std::string& pot, int count, char** sources)
{
    std::vector<FoundText> texts;
    for (int i = 0; i < count; ++i) {
        std::string text;
        if (!read_file(sources[i], text))
            return 1;
        const std::vector<FoundText> found = extract_texts(text, sources[i]);
        texts.insert(texts.end(), found.begin(), found.end());
    }
    return write_file(pot, write_po(template_of(texts))) ? 0 : 1;
}

// Goes on after a file that fails, so that one run reports on every language; once set, status
// stays 1.
int check(const std::string& pot, int count, char** files)
{
    PoFile template_file;
    if (!read_po_file(pot, template_file))
        return 1;
    int status = 0;
    for (int i = 0; i < count; ++i) {
        PoFile language;
        if (!read_po_file(files[i], language)) {
            status = 1;
            continue;
        }
        for (const std::string& line : mismatches(language, template_file)) {
            std::cerr << files[i] << ": " << line << std::endl;
            status = 1;
        }
    }
    return status;
}

int usage()
{
    std::cerr << "usage: quandrel-catalogues compile PO OUTPUT | pseudo POT OUTPUT | extract POT SOURCE... | "
                 "check POT PO..."
              << std::endl;
    // A wrong command line gives 2, apart from the 1 of work that failed.
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Every command takes argv[2], and the counts below are argc - 3, which this keeps from going
    // negative.
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    if (command == "compile" && argc == 4)
        return compile(argv[2], argv[3]);
    if (command == "pseudo" && argc == 4)
        return pseudo(argv[2], argv[3]);
    // With no sources the count is 0, and the template holds its header alone.
    if (command == "extract")
        return extract(argv[2], argc - 3, argv + 3);
    if (command == "check")
        return check(argv[2], argc - 3, argv + 3);
    return usage();
}
