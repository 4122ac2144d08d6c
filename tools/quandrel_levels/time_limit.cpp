#include "time_limit.h"

#include <cctype>
#include <chrono>
#include <locale>
#include <sstream>

namespace {

/// Whether the text, past leading blanks, is a sign, digits with at most
/// one point among them and at least one digit, and an exponent of digits.
bool decimal_number(const std::string& text)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        return i - from;
    };
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == text.size();
}

} // namespace

double most_seconds()
{
    return std::chrono::duration_cast<std::chrono::duration<double>>(std::chrono::steady_clock::duration::max())
        .count();
}

std::optional<double> parse_seconds(const std::string& text)
{
    if (!decimal_number(text))
        return std::nullopt;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double seconds = 0;
    in >> seconds;
    // A number beyond a double fails the stream with the largest double,
    // one too small for it with zero.
    if (in.fail() && !(seconds > 1))
        return std::nullopt;
    if (!(seconds > 0))
        return std::nullopt;
    return seconds < most_seconds() ? seconds : most_seconds();
}
