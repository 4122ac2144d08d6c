/*
 * Reads .po text into catalogue entries, line by line, and writes entries back as .po text. The
 * reader builds one entry at a time and keeps a pointer to the string that continuation lines
 * extend; the start of the next entry, a comment after a translation or the end of the text closes
 * it. A line out of order drops everything read so far and leaves the reason with a line number.
 * The writer uses the same five escapes the reader knows, so a string it quotes is read back byte
 * for byte.
 */
#include "text/po_file.h"

#include <sstream>

namespace {

/// Reads the string literal that starts at text[at] (a quote), into out;
/// false when it is malformed.
bool unquote(const std::string& line, std::size_t at, std::string& out)
{
    // The characters are appended to out, not assigned, which is what joins continuation lines to
    // the text before them. After a failure out may hold part of the string.
    if (at >= line.size() || line[at] != '"')
        return false;
    for (std::size_t i = at + 1; i < line.size(); ++i) {
        const char c = line[i];
        // Only blanks may follow the closing quote, so a second string on the same line is
        // refused.
        if (c == '"')
            return line.find_first_not_of(" \t\r", i + 1) == std::string::npos;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= line.size())
            return false;
        switch (line[i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return false;
        }
    }
    // The line ended before a closing quote: a string cannot run over a line break.
    return false;
}

} // namespace

PoFile read_po(const std::string& text)
{
    PoFile file;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // What the string lines that follow a keyword go on: the keyword's
    // field of the entry being read.
    Catalogue::Entry entry;
    std::string comment;
    // Points into the entry below construction, so it must be set anew whenever the forms grow and
    // cleared when the entry is reset; otherwise it would point at freed strings.
    std::string* field = nullptr;
    bool started = false;
    bool has_english = false;
    bool has_translation = false;
    // Closes the entry being read and makes room for the next. With none started it succeeds, so
    // an empty text gives no entries and no error. Entries and comments are pushed together, which
    // keeps equal indexes in step.
    const auto finish = [&]() -> bool {
        if (!started)
            return true;
        if (!has_english || !has_translation)
            return false;
        file.entries.push_back(entry);
        file.comments.push_back(comment);
        entry = Catalogue::Entry();
        comment.clear();
        field = nullptr;
        started = has_english = has_translation = false;
        return true;
    };
    // Both lists are emptied so that a caller never gets half a file. The number counts blank
    // lines too; an incomplete entry is reported at the line that reveals it, not where it began.
    const auto refuse = [&](const std::string& why) {
        file.entries.clear();
        file.comments.clear();
        file.error = "line " + std::to_string(number) + ": " + why;
        return file;
    };
    while (std::getline(in, line)) {
        ++number;
        // getline removes only the line feed, so text with Windows line ends still has a carriage
        // return here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        if (line[first] == '#') {
            // A comment before an entry's keywords belongs to the next one.
            if (started && has_translation && !finish())
                return refuse("an entry without its msgid or msgstr");
            if (line.compare(first, 2, "#~") == 0)
                continue;
            // Other comments, such as "#:" references, are dropped and will not be written back. A
            // kept comment between msgid and msgstr stays with the entry being read.
            if (line.compare(first, 2, "#.") == 0 || line.compare(first, 2, "#,") == 0)
                comment += line.substr(first) + "\n";
            continue;
        }
        if (line[first] == '"') {
            // There is no field before the first keyword, nor after a comment has closed an entry,
            // so a loose string there is refused.
            if (!field || !unquote(line, first, *field))
                return refuse("a string where none is expected, or a malformed one");
            continue;
        }
        const std::size_t space = line.find_first_of(" \t", first);
        const std::string keyword = line.substr(first, space == std::string::npos ? std::string::npos : space - first);
        // The quote is searched for only after a blank: msgid "Cut" has its blank at 5 and its
        // quote at 6, while msgid"Cut" is refused.
        const std::size_t quote = space == std::string::npos ? std::string::npos : line.find('"', space);
        std::string value;
        if (quote == std::string::npos || !unquote(line, quote, value))
            return refuse("\"" + keyword + "\" without a string after it");
        // An entry starts at its msgctxt, or at its msgid when it has none.
        if (started && (keyword == "msgctxt" || (keyword == "msgid" && has_english)) && !finish())
            return refuse("an entry without its msgid or msgstr");
        started = true;
        if (keyword == "msgctxt") {
            if (has_english)
                return refuse("msgctxt after its msgid");
            entry.context = value;
            field = &entry.context;
        } else if (keyword == "msgid") {
            if (has_english)
                return refuse("two msgids in one entry");
            entry.english = value;
            has_english = true;
            field = &entry.english;
        } else if (keyword == "msgid_plural") {
            // The plural must stand between msgid and msgstr, because it decides below which kind
            // of msgstr the entry takes.
            if (!has_english || has_translation)
                return refuse("msgid_plural out of place");
            entry.english_plural = value;
            field = &entry.english_plural;
        } else if (keyword == "msgstr" || keyword.compare(0, 7, "msgstr[") == 0) {
            if (!has_english)
                return refuse("msgstr before its msgid");
            std::size_t form = 0;
            if (keyword != "msgstr") {
                // The prefix takes 7 characters and the bracket one: "msgstr[12]" has 10, which
                // leaves 2 digits. For a bare "msgstr[" the subtraction wraps, substr gives an
                // empty string and the check below refuses it.
                const std::string digits = keyword.substr(7, keyword.size() - 8);
                if (keyword.back() != ']' || digits.empty() || digits.size() > 2 ||
                    digits.find_first_not_of("0123456789") != std::string::npos)
                    return refuse("a malformed msgstr[N]");
                form = std::size_t(std::stoi(digits));
            }
            // By now continuation lines have completed the plural, so one that began as "" and
            // went on below counts as present.
            if ((keyword == "msgstr") != entry.english_plural.empty())
                return refuse(entry.english_plural.empty() ? "msgstr[N] for a text without a plural"
                                                           : "msgstr without [N] for a text with a plural");
            // The index must equal the number of forms already read, which refuses gaps, repeats
            // and a second plain msgstr alike.
            if (form != entry.forms.size())
                return refuse("the plural forms out of order");
            entry.forms.push_back(value);
            has_translation = true;
            // Taken after the push, which may have moved the earlier forms.
            field = &entry.forms.back();
        } else {
            return refuse("an unknown keyword \"" + keyword + "\"");
        }
    }
    // No further keyword closes the last entry, so it is closed here.
    if (!finish())
        return refuse("the file ends within an entry");
    return file;
}

std::string po_quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

std::string write_po(const PoFile& file)
{
    std::string out;
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
        const Catalogue::Entry& entry = file.entries[i];
        if (i > 0)
            out += "\n";
        // The comments may be fewer than the entries, or none; each one already ends its own
        // lines.
        if (i < file.comments.size())
            out += file.comments[i];
        if (!entry.context.empty())
            out += "msgctxt " + po_quoted(entry.context) + "\n";
        if (entry.english.empty() && entry.context.empty()) {
            // The header, a field a line, as gettext writes it.
            out += "msgid \"\"\nmsgstr \"\"\n";
            const std::string header = entry.forms.empty() ? std::string() : entry.forms.front();
            std::size_t start = 0;
            while (start < header.size()) {
                const std::size_t end = header.find('\n', start);
                // The line feed stays with its piece: "A: 1\nB: 2\n" is cut at 5 and 10 into two
                // quoted lines, each ending in an escaped \n. A last field without one runs to the
                // end.
                const std::size_t next = end == std::string::npos ? header.size() : end + 1;
                out += po_quoted(header.substr(start, next - start)) + "\n";
                start = next;
            }
            continue;
        }
        out += "msgid " + po_quoted(entry.english) + "\n";
        if (entry.english_plural.empty()) {
            // An entry without a translation still gets an empty msgstr, since read_po refuses an
            // entry that has none.
            out += "msgstr " + po_quoted(entry.forms.empty() ? std::string() : entry.forms.front()) + "\n";
            continue;
        }
        out += "msgid_plural " + po_quoted(entry.english_plural) + "\n";
        // At least one form is written, for the same reason.
        for (std::size_t form = 0; form < std::max<std::size_t>(entry.forms.size(), 1); ++form)
            out += "msgstr[" + std::to_string(form) + "] " +
                   po_quoted(form < entry.forms.size() ? entry.forms[form] : std::string()) + "\n";
    }
    return out;
}
