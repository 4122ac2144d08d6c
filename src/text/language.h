#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The languages the game speaks, and which one a player gets: the game's
// language= setting when it names one, else the environment's, as gettext
// reads it: the list in LANGUAGE, then the first of LC_ALL, LC_MESSAGES
// and LANG that is set, "C" and "POSIX" meaning English. Unlike gettext,
// LANGUAGE counts in the C locale too, since the game reads no locale for
// its texts. Each language is written in one script, which decides its font.

enum class Script { LATIN, CYRILLIC, JAPANESE, CHINESE };

struct Language {
    /// The code of its catalogue and of the language= setting: "fr", "pt_BR".
    const char* code;
    /// Its name in itself, as the menu's control shows it.
    const char* own_name;
    /// The control's short label.
    const char* short_name;
    Script script;
};

/// The languages in the order the menu's control steps through them,
/// English first.
const std::vector<Language>& languages();
/// A language for checking room before anyone translates: every text
/// longer and accented (pseudo_language.h). Chosen by its code alone.
const Language& pseudo_language();
const Language& english_language();

/// The language a locale name or code means ("fr_CA.UTF-8@euro", "pt",
/// "zh_CN"), or nothing for one the game has no catalogue for; "C",
/// "POSIX" and "en..." are English.
std::optional<Language> language_named(const std::string& name);

/// The player's language and what it fell back from, if anything.
struct LanguageChoice {
    Language language;
    /// The names asked for that the game has no language for, in order.
    std::vector<std::string> unknown;
    /// Where the choice came from: "the setting language=", "LANGUAGE", ...
    std::string source;
};

/// The language of the setting when it names one, else the environment's
/// (read through get, getenv by default), else English.
LanguageChoice choose_language(const std::optional<std::string>& setting,
                               const std::function<const char*(const char*)>& get = nullptr);
