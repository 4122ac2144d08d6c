/*
 * Finds the lookup calls in C++ sources by scanning their characters, without parsing the
 * language, and turns what it finds into a sorted template. It also compares a language's entries
 * with such a template. Both template_of and mismatches know a text by its context and English
 * together, so the same English under two contexts is two texts. An entry with both empty is the
 * header, which mismatches checks apart from the texts.
 */
#include "text_extraction.h"

#include "text/plural_rule.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

/// The lookups and how many literals each one's text takes: the context
/// and the English, or the singular and the plural.
struct Keyword {
    const char* name;
    int literals;
    // Whether the first of two literals is the context; otherwise the second one is the plural.
    bool context;
};
const Keyword KEYWORDS[] = {{"tr", 1, false}, {"trc", 2, true}, {"trn", 2, false}, {"english", 1, false}};

bool identifier_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Line comments count as space, so literals split over commented lines still join. Returns
// s.size() when nothing else follows.
std::size_t skip_space(const std::string& s, std::size_t at)
{
    while (at < s.size()) {
        if (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r') {
            ++at;
        } else if (s.compare(at, 2, "//") == 0) {
            // This stops on the newline itself, which the next turn skips as space.
            at = s.find('\n', at);
            if (at == std::string::npos)
                return s.size();
        } else {
            break;
        }
    }
    return at;
}

/// Reads the C++ literals at s[at], adjacent ones joined; npos when
/// there is none.
std::size_t read_literal(const std::string& s, std::size_t at, std::string& out)
{
    // Tells an empty literal, which is a text, from no literal at all, since both leave out
    // unchanged.
    bool any = false;
    for (;;) {
        at = skip_space(s, at);
        if (at >= s.size() || s[at] != '"')
            return any ? at : std::string::npos;
        any = true;
        for (++at; at < s.size() && s[at] != '"'; ++at) {
            if (s[at] != '\\') {
                out += s[at];
                continue;
            }
            // Stepping past the backslash keeps an escaped quote from ending the literal. Apart
            // from n and t, the escaped character stands for itself; a backslash that ends the
            // source is kept as a backslash.
            ++at;
            const char c = at < s.size() ? s[at] : '\\';
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
        // Steps over the closing quote. After an unclosed literal this lands one past s.size(), so
        // the bounds tests here and in extract_texts use >= rather than ==.
        ++at;
    }
}

// Sorted and without repeats, so that a translation may reorder or repeat them: "%2 of %1, %1"
// gives %1 and %2. One digit is read, so %10 counts as %1.
std::vector<std::string> placeholders(const std::string& text)
{
    std::vector<std::string> found;
    // Written as i + 1 < size because size() - 1 would wrap round on an empty text.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9')
            found.push_back(text.substr(i, 2));
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::string named(const Catalogue::Entry& entry)
{
    return "\"" + entry.english + "\"" + (entry.context.empty() ? "" : " (" + entry.context + ")");
}

} // namespace

std::vector<FoundText> extract_texts(const std::string& source, const std::string& file_name)
{
    std::vector<FoundText> found;
    for (std::size_t at = 0; at < source.size(); ++at) {
        // A name must start here, or the tr in str("...") would be taken for a lookup.
        if (at > 0 && identifier_char(source[at - 1]))
            continue;
        for (const Keyword& keyword : KEYWORDS) {
            const std::string name = keyword.name;
            if (source.compare(at, name.size(), name) != 0)
                continue;
            std::size_t next = skip_space(source, at + name.size());
            // This also tells the names apart: at trc( the name tr matches, but a c follows it
            // instead of the parenthesis, and the loop goes on to trc.
            if (next >= source.size() || source[next] != '(')
                continue;
            std::string texts[2];
            next = read_literal(source, next + 1, texts[0]);
            // A call or declaration whose argument is no literal, such as tr(text), is passed
            // over.
            if (next == std::string::npos)
                continue;
            if (keyword.literals == 2) {
                next = skip_space(source, next);
                if (next >= source.size() || source[next] != ',')
                    continue;
                next = read_literal(source, next + 1, texts[1]);
                if (next == std::string::npos)
                    continue;
            }
            FoundText text;
            if (keyword.context) {
                text.entry.context = texts[0];
                text.entry.english = texts[1];
            } else {
                text.entry.english = texts[0];
                text.entry.english_plural = keyword.literals == 2 ? texts[1] : "";
            }
            // The file alone: a line's number would change with every edit.
            text.where = file_name;
            found.push_back(text);
            // The scan moves on by one character, not past the call, so a lookup nested in a later
            // argument is found too.
            break;
        }
    }
    return found;
}

PoFile template_of(const std::vector<FoundText>& texts)
{
    // emplace keeps the first text of each key, and with it the first file. The plural is not part
    // of the key. The pointers go into texts, which must not change while the map is in use.
    std::map<std::pair<std::string, std::string>, const FoundText*> unique;
    for (const FoundText& text : texts)
        unique.emplace(std::pair(text.entry.context, text.entry.english), &text);
    PoFile file;
    Catalogue::Entry header;
    header.forms = {"Project-Id-Version: quandrel\nLanguage: \nMIME-Version: 1.0\n"
                    "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n"
                    "Plural-Forms: nplurals=2; plural=(n != 1);\n"};
    // Entries and comments are pushed in pairs: the comment at an index belongs to the entry at
    // the same index.
    file.entries.push_back(header);
    file.comments.emplace_back("# The game's English texts, the source of every language's catalogue.\n");
    for (const auto& [key, text] : unique) {
        Catalogue::Entry entry = text->entry;
        // Empty forms mark a text as yet to be translated: one for a plain text, two for a plural,
        // as nplurals=2 in the header says.
        entry.forms = entry.english_plural.empty() ? std::vector<std::string>{""} : std::vector<std::string>{"", ""};
        const bool placeholders_in = entry.english.find('%') != std::string::npos;
        file.entries.push_back(entry);
        file.comments.push_back("#: " + text->where + "\n" + (placeholders_in ? "#, qt-format\n" : ""));
    }
    return file;
}

// Each template text gets at most one line, the first reason that applies, since every complaint
// below ends the work on that entry.
std::vector<std::string> mismatches(const PoFile& language, const PoFile& template_file)
{
    std::vector<std::string> said;
    std::map<std::pair<std::string, std::string>, const Catalogue::Entry*> translated;
    const Catalogue::Entry* header = nullptr;
    for (const Catalogue::Entry& entry : language.entries) {
        if (entry.english.empty() && entry.context.empty())
            header = &entry;
        else
            translated[{entry.context, entry.english}] = &entry;
    }
    // Stays 1 without a readable plural rule, so the remaining checks still run and report.
    unsigned forms = 1;
    if (!header || header->forms.empty()) {
        said.emplace_back("no header");
    } else {
        // A catalogue of the header alone is enough to look up its fields by name.
        const Catalogue catalogue({*header});
        const std::string rule = catalogue.header("Plural-Forms");
        const std::optional<PluralRule> parsed = PluralRule::parse(rule);
        if (!parsed)
            said.push_back("a Plural-Forms that cannot be read: " + rule);
        else
            forms = parsed->forms();
        if (catalogue.header("Language").empty())
            said.emplace_back("no Language in the header");
    }
    std::set<std::pair<std::string, std::string>> wanted;
    for (const Catalogue::Entry& entry : template_file.entries) {
        if (entry.english.empty() && entry.context.empty())
            continue;
        // Noted before any check, so that a text with a complaint is not also reported as absent
        // from the template.
        wanted.insert({entry.context, entry.english});
        const auto found = translated.find({entry.context, entry.english});
        if (found == translated.end()) {
            said.push_back("missing: " + named(entry));
            continue;
        }
        const Catalogue::Entry& own = *found->second;
        if (own.english_plural != entry.english_plural) {
            said.push_back("another plural than the template's: " + named(entry));
            continue;
        }
        // The count comes from the language's own rule: with three forms a plural text needs
        // three, while a plain text needs one.
        const std::size_t wanted_forms = entry.english_plural.empty() ? 1 : forms;
        if (own.forms.size() != wanted_forms) {
            said.push_back(std::to_string(own.forms.size()) + " forms where " + std::to_string(wanted_forms) +
                           " are wanted: " + named(entry));
            continue;
        }
        // Every form is held to the singular's placeholders. For "%1 of %2" the form "%2: %1"
        // passes, and "%1" alone is reported.
        const std::vector<std::string> english_places = placeholders(entry.english);
        for (const std::string& form : own.forms) {
            if (form.empty()) {
                said.push_back("untranslated: " + named(entry));
                break;
            }
            if (placeholders(form) != english_places) {
                said.push_back("placeholders other than the English's in \"" + form + "\": " + named(entry));
                break;
            }
        }
    }
    // The other direction: texts the language still has and the template does not, in order of
    // context and English.
    for (const auto& [key, entry] : translated) {
        if (!wanted.count(key))
            said.push_back("not in the template: " + named(*entry));
    }
    return said;
}
