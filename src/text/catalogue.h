#pragma once

#include "text/plural_rule.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One language's translations of the game's English texts, as a compiled
// catalogue holds them: GNU gettext's .mo layout (a header entry, then
// each text, with its context and plural if any, sorted), which the build
// writes from the po/ sources (po_file.h). A text looked up that the
// catalogue lacks has no translation: the caller shows the English.

/// A catalogue's key: the context, the byte 4, the English, as .mo has it;
/// the English alone for a text without a context.
std::string catalogue_key(const std::string& context, const std::string& english);

class Catalogue {
public:
    /// The translation of one text, and its plural forms if any.
    struct Entry {
        std::string context;
        std::string english;
        std::string english_plural;
        /// One form, or one per plural form of the language.
        std::vector<std::string> forms;
    };

    /// An empty catalogue with English's plural rule.
    Catalogue() = default;
    /// The catalogue of the entries (the header's fields from the one with
    /// no English, if any).
    explicit Catalogue(const std::vector<Entry>& entries);

    /// Reads a compiled catalogue. A file that is not one, is cut short, or
    /// whose tables or texts lie outside it, gives nothing and the reason.
    static std::optional<Catalogue> read(const std::string& bytes, std::string& why);

    /// The catalogue's compiled bytes, which read gives back.
    std::string bytes() const;

    /// The translation of the text, or null when there is none (or it is
    /// empty, as gettext has an untranslated text).
    const std::string* find(const std::string& context, const std::string& english) const;
    /// The plural form for n of the text, or null when the catalogue has no
    /// such form (the rule gives one beyond those it holds).
    const std::string* find_plural(const std::string& context, const std::string& english, std::uint64_t n) const;

    /// A header field ("Language", "Plural-Forms"), empty when absent.
    std::string header(const std::string& field) const;
    const PluralRule& plural_rule() const { return rule_; }
    std::size_t size() const { return entries_.size(); }
    const std::map<std::string, Entry>& entries() const { return entries_; }

private:
    /// Reads the header entry's fields and plural rule; false when its
    /// Plural-Forms cannot be read.
    bool take_header(const std::string& header);

    std::map<std::string, Entry> entries_;
    std::string header_;
    PluralRule rule_;
};
