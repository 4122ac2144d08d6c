#pragma once

#include "text/catalogue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>

// The one lookup every text a player reads goes through, its English as
// the key: the catalogue in use gives the translation, and without one, or
// where it lacks the text, the English is shown as it is. The game puts a
// catalogue in use once the language is known (language.h); the tools
// never do, and speak English. Placeholders are %1 to %9, which a
// translation may put in any order; a "%" followed by anything else is
// itself. Numbers shown in texts take the language's decimal separator
// and percent form, which its catalogue gives as the texts "." and "%1%"
// of the context "number"; every file the game reads or writes keeps the
// classic locale, which this never touches.

/// Marks an English text where it is written (a constant, a table), so
/// that the catalogues' sources list it; it is looked up where it is shown.
constexpr const char* english(const char* text)
{
    return text;
}

/// Puts the catalogue in use for every lookup from now on, null for
/// English. A text it lacks is said once on messages, with its name, the
/// first time one is looked up.
void use_catalogue(std::shared_ptr<const Catalogue> catalogue, const std::string& name = std::string(),
                   std::ostream* messages = nullptr);
/// The catalogue in use, or null.
std::shared_ptr<const Catalogue> catalogue_in_use();

/// Called with the context and English of every text looked up from now
/// on, on the thread that looks it up; none by default. The checks of the
/// translations tell from it that every text was drawn.
void watch_lookups(std::function<void(const std::string& context, const std::string& english)> watch);

/// The text in the language in use.
std::string tr(const std::string& english);
/// The same, for a text whose English alone does not say what it is.
std::string trc(const std::string& context, const std::string& english);
/// The form of a text for a number: singular for 1 and plural otherwise in
/// English, the language's own forms in a translation.
std::string trn(const std::string& singular, const std::string& plural, std::uint64_t n);

/// A figure written in the classic locale ("52.2") in the language's form.
std::string decimal_text(const std::string& classic);
/// The same figure as a percentage: "52.2%" in English, "52,2 %" in French.
std::string percent_text(const std::string& classic);
std::string percent_text(long long whole);

/// The pattern with %1 to %9 replaced by the arguments, in order.
std::string format_text(const std::string& pattern, const std::string* arguments, std::size_t count);

inline std::string text_argument(const std::string& text)
{
    return text;
}
inline std::string text_argument(const char* text)
{
    return text;
}
template <typename Number, typename = std::enable_if_t<std::is_integral_v<Number>>>
std::string text_argument(Number number)
{
    return std::to_string(number);
}

/// format_text of any strings and whole numbers.
template <typename... Arguments>
std::string format_text(const std::string& pattern, const Arguments&... arguments)
{
    const std::string texts[] = {std::string(), text_argument(arguments)...};
    return format_text(pattern, texts + 1, sizeof...(arguments));
}
