/*
 * Turns the bytes of a .mo catalogue into a map of entries and back, and answers text lookups from
 * that map. The constructor and read both store entries under catalogue_key, and hand the text
 * with an empty key to take_header, which keeps the raw header and takes the plural rule from it.
 * find and find_plural rebuild the same key, so a change to its form must reach storing, lookup
 * and the splitting in read together. bytes writes the header and the map out again in the layout
 * that read checks and takes apart.
 */
#include "text/catalogue.h"

#include <cstring>

namespace {

/// The .mo file's magic number, as written on a little-endian machine.
constexpr std::uint32_t MAGIC = 0x950412de;
constexpr std::uint32_t MAGIC_SWAPPED = 0xde120495;
/// The header's size: magic, revision, count, the two tables' offsets, and
/// the hash table's size and offset.
constexpr std::size_t HEADER_BYTES = 28;
/// The separators of .mo's keys: context from English, and forms apart.
constexpr char CONTEXT_END = '\x04';

// Copies four bytes out with memcpy, since a word in the file need not be aligned for the machine.
// The caller must have checked that at + 4 lies within bytes. With swapped set the byte order is
// reversed: 0xde120495 becomes 0x950412de.
std::uint32_t word_at(const std::string& bytes, std::size_t at, bool swapped)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data() + at, 4);
    if (swapped)
        word = (word >> 24) | ((word >> 8) & 0xff00) | ((word << 8) & 0xff0000) | (word << 24);
    return word;
}

// Writes the word in the machine's own byte order; the magic number goes out the same way, so a
// reader can tell the order from it.
void put_word(std::string& bytes, std::uint32_t word)
{
    char raw[4];
    std::memcpy(raw, &word, 4);
    bytes.append(raw, 4);
}

/// The texts separated by NUL in a .mo string.
std::vector<std::string> split_nul(const std::string& text)
{
    // There is at least one part whatever the text: an empty text gives one empty string, and a
    // NUL at the end gives an empty last part. read relies on this when it takes the first part
    // unchecked.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\0', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

std::string catalogue_key(const std::string& context, const std::string& english)
{
    return context.empty() ? english : context + CONTEXT_END + english;
}

Catalogue::Catalogue(const std::vector<Entry>& entries)
{
    // Of two entries with the same key the later replaces the earlier. A header whose plural rule
    // cannot be read is not reported here, unlike in read: the rule already in place stays.
    for (const Entry& entry : entries) {
        if (entry.english.empty() && entry.context.empty()) {
            take_header(entry.forms.empty() ? std::string() : entry.forms.front());
            continue;
        }
        entries_[catalogue_key(entry.context, entry.english)] = entry;
    }
}

bool Catalogue::take_header(const std::string& header)
{
    // Stored before the parse because the field lookup on the next line searches header_. When the
    // parse fails the new header text stays, but rule_ is unchanged.
    header_ = header;
    const std::string plural = this->header("Plural-Forms");
    if (plural.empty())
        return true;
    const std::optional<PluralRule> rule = PluralRule::parse(plural);
    if (!rule)
        return false;
    rule_ = *rule;
    return true;
}

std::string Catalogue::header(const std::string& field) const
{
    std::size_t start = 0;
    while (start < header_.size()) {
        std::size_t end = header_.find('\n', start);
        if (end == std::string::npos)
            end = header_.size();
        const std::string line = header_.substr(start, end - start);
        // The colon must follow the name directly, so "Language" does not match a line that starts
        // "Language-Team:". For "Language: fr" the colon is at 8, the search for the value starts
        // at 9, and the value starts at 10.
        if (line.size() > field.size() && line.compare(0, field.size(), field) == 0 && line[field.size()] == ':') {
            const std::size_t value = line.find_first_not_of(' ', field.size() + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
        start = end + 1;
    }
    return "";
}

std::optional<Catalogue> Catalogue::read(const std::string& bytes, std::string& why)
{
    // Keeps the fixed reads below, which go up to byte 19, inside the data.
    if (bytes.size() < HEADER_BYTES) {
        why = "too short for a catalogue";
        return std::nullopt;
    }
    // Read unswapped, so that which of the two constants appears tells whether the later words
    // need swapping.
    const std::uint32_t magic = word_at(bytes, 0, false);
    if (magic != MAGIC && magic != MAGIC_SWAPPED) {
        why = "not a compiled catalogue";
        return std::nullopt;
    }
    const bool swapped = magic == MAGIC_SWAPPED;
    // Only the major revision 0 is the layout read here.
    if (word_at(bytes, 4, swapped) >> 16 != 0) {
        why = "a catalogue of a revision this game cannot read";
        return std::nullopt;
    }
    // Held in 64 bits so that the sums below cannot wrap: a count of 0x20000000 times 8 would be 0
    // in 32 bits and pass the check on the tables.
    const std::uint64_t count = word_at(bytes, 8, swapped);
    const std::uint64_t originals = word_at(bytes, 12, swapped);
    const std::uint64_t translations = word_at(bytes, 16, swapped);
    if (originals + count * 8 > bytes.size() || translations + count * 8 > bytes.size()) {
        why = "cut short: its tables run past its end";
        return std::nullopt;
    }
    // Each string is given by its length and offset, and ends with a NUL.
    const auto string_at = [&](std::uint64_t table, std::uint64_t i, std::string& text) {
        const std::uint64_t length = word_at(bytes, std::size_t(table + i * 8), swapped);
        const std::uint64_t offset = word_at(bytes, std::size_t(table + i * 8 + 4), swapped);
        // The length leaves out the closing NUL, which must be inside the file too, hence >= and
        // not >. In a file of 100 bytes, a text of length 3 at offset 97 would have its NUL at 100
        // and is refused.
        if (offset + length >= bytes.size() || bytes[std::size_t(offset + length)] != '\0')
            return false;
        text = bytes.substr(std::size_t(offset), std::size_t(length));
        return true;
    };
    Catalogue catalogue;
    bool header_read = true;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string original, translation;
        if (!string_at(originals, i, original) || !string_at(translations, i, translation)) {
            why = "cut short or damaged: text " + std::to_string(i + 1) + " lies outside the file";
            return std::nullopt;
        }
        if (original.empty()) {
            // A failure is kept until the loop is over, so a damaged text found later is the
            // reason given first.
            header_read = catalogue.take_header(translation);
            continue;
        }
        Entry entry;
        // The context comes off before the split at NUL, since the key is laid out as context,
        // byte 4, English, NUL, plural.
        const std::size_t context_end = original.find(CONTEXT_END);
        if (context_end != std::string::npos) {
            entry.context = original.substr(0, context_end);
            original = original.substr(context_end + 1);
        }
        const std::vector<std::string> english = split_nul(original);
        entry.english = english[0];
        if (english.size() > 1)
            entry.english_plural = english[1];
        entry.forms = split_nul(translation);
        // The key is built while entry is still whole: std::move only casts, and the contents move
        // in the assignment afterwards. The plural is no part of the key, so a lookup needs the
        // singular alone.
        catalogue.entries_[catalogue_key(entry.context, entry.english)] = std::move(entry);
    }
    if (!header_read) {
        why = "damaged: its Plural-Forms cannot be read";
        return std::nullopt;
    }
    return catalogue;
}

std::string Catalogue::bytes() const
{
    // The keys sorted, as gettext's readers search them; the header first,
    // its key being empty.
    std::vector<std::pair<std::string, std::string>> strings;
    strings.emplace_back("", header_);
    for (const auto& [key, entry] : entries_) {
        // The map's key already holds the context and the English; only the plural has to be added
        // behind a NUL.
        std::string original = key;
        if (!entry.english_plural.empty())
            original += '\0' + entry.english_plural;
        std::string translation;
        // An entry without forms becomes an empty text, which read turns into one empty form; find
        // returns null for both.
        for (std::size_t i = 0; i < entry.forms.size(); ++i)
            translation += (i ? std::string(1, '\0') : std::string()) + entry.forms[i];
        strings.emplace_back(original, translation);
    }
    const std::uint32_t count = std::uint32_t(strings.size());
    const std::uint32_t originals = HEADER_BYTES;
    // With two strings the originals' table starts at 28, the translations' at 28 + 16 = 44, and
    // the texts at 60.
    const std::uint32_t translations = originals + count * 8;
    std::uint32_t offset = translations + count * 8;
    std::string out;
    put_word(out, MAGIC);
    put_word(out, 0);
    put_word(out, count);
    put_word(out, originals);
    put_word(out, translations);
    put_word(out, 0);
    // The hash table has size 0, so its offset merely points to where the texts begin.
    put_word(out, offset);
    std::string texts;
    std::string table_originals, table_translations;
    // All the originals come before the translations, and offset runs on across both rounds, so it
    // must grow by exactly what texts gains: the length and one NUL.
    for (int side = 0; side < 2; ++side) {
        for (const auto& pair : strings) {
            const std::string& text = side == 0 ? pair.first : pair.second;
            put_word(side == 0 ? table_originals : table_translations, std::uint32_t(text.size()));
            put_word(side == 0 ? table_originals : table_translations, offset);
            texts += text;
            texts += '\0';
            offset += std::uint32_t(text.size() + 1);
        }
    }
    return out + table_originals + table_translations + texts;
}

const std::string* Catalogue::find(const std::string& context, const std::string& english) const
{
    const auto found = entries_.find(catalogue_key(context, english));
    if (found == entries_.end() || found->second.forms.empty() || found->second.forms.front().empty())
        return nullptr;
    // Points into the map, so it is good only as long as the catalogue keeps that entry.
    return &found->second.forms.front();
}

const std::string* Catalogue::find_plural(const std::string& context, const std::string& english, std::uint64_t n) const
{
    const auto found = entries_.find(catalogue_key(context, english));
    if (found == entries_.end())
        return nullptr;
    // The form depends on the header's rule, while the number of forms is each entry's own. If the
    // rule gives form 2 and the entry holds two forms, the result is null rather than a read past
    // the end.
    const std::uint64_t form = rule_.form(n);
    const std::vector<std::string>& forms = found->second.forms;
    if (form >= forms.size() || form >= rule_.forms() || forms[std::size_t(form)].empty())
        return nullptr;
    return &forms[std::size_t(form)];
}
