/*
 * Maps locale names to a fixed table of languages and picks the player's from the names on offer.
 * choose_language tries the setting, then the environment, passing each name to language_named and
 * noting those it refuses. language_named strips a name to language and territory before it
 * compares, and finds some languages by their place in the table.
 */
#include "text/language.h"

#include <cstdlib>

namespace {

// Kept out of languages(), so a walk over that table does not meet it; language_named compares its
// code separately.
const Language PSEUDO{"qps", "Pseudo", "Ps", Script::LATIN};

// Changes ASCII letters only, whatever the C locale; other bytes pass through as they are.
std::string lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

} // namespace

const std::vector<Language>& languages()
{
    // The order matters beyond the menu: English must stay first, Brazilian Portuguese at index 5
    // and Chinese last, since they are fetched by position.
    static const std::vector<Language> all = {
        {"en", "English", "EN", Script::LATIN},         {"fr", "Français", "FR", Script::LATIN},
        {"de", "Deutsch", "DE", Script::LATIN},         {"es", "Español", "ES", Script::LATIN},
        {"it", "Italiano", "IT", Script::LATIN},        {"pt_BR", "Português (Brasil)", "PT", Script::LATIN},
        {"ru", "Русский", "RU", Script::CYRILLIC},      {"ja", "日本語", "日本語", Script::JAPANESE},
        {"zh_CN", "简体中文", "中文", Script::CHINESE},
    };
    return all;
}

const Language& pseudo_language()
{
    return PSEUDO;
}

const Language& english_language()
{
    return languages().front();
}

std::optional<Language> language_named(const std::string& name)
{
    // The language and territory alone: neither the encoding nor the
    // modifier changes the texts.
    std::string bare = name.substr(0, name.find_first_of(".@"));
    // Makes "pt-BR" and "pt_BR" the same name.
    for (char& c : bare) {
        if (c == '-')
            c = '_';
    }
    const std::size_t underscore = bare.find('_');
    const std::string language = lower(bare.substr(0, underscore));
    const std::string territory = underscore == std::string::npos ? "" : lower(bare.substr(underscore + 1));
    // "C" and "POSIX" are compared in their exact case, "en" in any; "C.UTF-8" has lost its
    // encoding by now and matches too.
    if (bare == "C" || bare == "POSIX" || language == "en")
        return english_language();
    if (language == PSEUDO.code && territory.empty())
        return PSEUDO;
    // Chinese in the simplified script only: Taiwan's and Hong Kong's
    // traditional characters have no catalogue.
    if (language == "zh") {
        if (territory.empty() || territory == "cn" || territory == "sg" || territory == "hans")
            return languages().back();
        return std::nullopt;
    }
    // Portuguese is Brazil's, the one catalogue there is of it.
    if (language == "pt")
        return languages()[5];
    // The territory no longer counts: "fr_CA" gives French. The codes with a territory, pt_BR and
    // zh_CN, could not equal a bare lower-case language, so those two are settled above.
    for (const Language& known : languages()) {
        if (language == known.code)
            return known;
    }
    return std::nullopt;
}

LanguageChoice choose_language(const std::optional<std::string>& setting,
                               const std::function<const char*(const char*)>& get)
{
    // An unset variable and an empty one both come back as an empty string, and are passed over
    // alike.
    const auto variable = [&get](const char* name) -> std::string {
        const char* value = get ? get(name) : std::getenv(name);
        return value ? value : "";
    };
    LanguageChoice choice{english_language(), {}, "no language asked for"};
    if (setting && !setting->empty()) {
        if (const std::optional<Language> chosen = language_named(*setting)) {
            choice.language = *chosen;
            choice.source = "the setting language=";
            return choice;
        }
        // The player's own choice, even one the game cannot take, is not
        // overruled by the environment: English until it is changed.
        choice.unknown.push_back(*setting);
        choice.source = "the setting language=";
        return choice;
    }
    // LANGUAGE's list first, in order; then the locale's messages.
    const std::string list = variable("LANGUAGE");
    std::size_t start = 0;
    while (start < list.size()) {
        // Without a further colon find gives npos, which min cuts to the list's length; start then
        // lies past the end and the loop stops. For "xx:fr", "xx" goes to unknown and "fr" is
        // chosen.
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::string entry = list.substr(start, end - start);
        start = end + 1;
        if (entry.empty())
            continue;
        if (const std::optional<Language> found = language_named(entry)) {
            choice.language = *found;
            choice.source = "LANGUAGE";
            return choice;
        }
        choice.unknown.push_back(entry);
    }
    // The first variable that is not empty decides, even when its language is unknown: with
    // LC_ALL=xx and LANG=fr the result is English, with "xx" in unknown, and LANG is not read.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = variable(name);
        if (value.empty())
            continue;
        if (const std::optional<Language> found = language_named(value)) {
            choice.language = *found;
            choice.source = name;
        } else {
            choice.unknown.push_back(value);
        }
        return choice;
    }
    return choice;
}
