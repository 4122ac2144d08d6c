#include "levels/number_reader.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>

namespace {

/// White space of the classic locale.
bool is_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

#ifdef __cpp_lib_to_chars
/// Beyond this, an exponent can no longer move a number across the float
/// range, whatever the digits before it.
constexpr std::int64_t EXPONENT_LIMIT = std::int64_t(1) << 50;

/// For a well-formed number that is not zero, the power of ten M for which
/// its magnitude lies in [10^(M-1), 10^M). Only its sign matters to the
/// caller, so long runs of digits and exponents are counted with a cap.
std::int64_t decimal_magnitude(const char* p, const char* end)
{
    if (*p == '-' || *p == '+')
        ++p;
    std::int64_t whole_digits = 0;
    std::int64_t zeros_after_point = 0;
    bool nonzero = false;
    for (; p != end && is_digit(*p); ++p) {
        if (nonzero || *p != '0') {
            nonzero = true;
            whole_digits += whole_digits < EXPONENT_LIMIT;
        }
    }
    if (p != end && *p == '.') {
        for (++p; p != end && is_digit(*p); ++p) {
            if (!nonzero && *p == '0')
                zeros_after_point += zeros_after_point < EXPONENT_LIMIT;
            else
                nonzero = true;
        }
    }
    std::int64_t exponent = 0;
    bool negative_exponent = false;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '-' || *p == '+'))
            negative_exponent = *p++ == '-';
        for (; p != end && is_digit(*p); ++p) {
            if (exponent < EXPONENT_LIMIT)
                exponent = exponent * 10 + (*p - '0');
        }
    }
    return (whole_digits > 0 ? whole_digits : -zeros_after_point) + (negative_exponent ? -exponent : exponent);
}
#endif

/// The well-formed number as formatted extraction converts it: rounded to
/// the nearest float; true, with the largest float of its sign, when it is
/// beyond the float range; a zero of its sign below it.
bool convert(const char* first, const char* last, float& value)
{
#ifdef __cpp_lib_to_chars
    const bool negative = *first == '-';
    // from_chars takes no "+"; it rounds to the nearest as strtof does.
    const char* digits = *first == '+' ? first + 1 : first;
    float converted = 0.0f;
    const std::from_chars_result result = std::from_chars(digits, last, converted);
    if (result.ptr == last && result.ec == std::errc()) {
        value = converted;
        return false;
    }
    if (result.ptr == last && result.ec == std::errc::result_out_of_range) {
        // Out of range it leaves the value: the side of the range is told by
        // the number's order of magnitude, which lies far beyond 10^38 or
        // far below 10^-45.
        if (decimal_magnitude(first, last) > 0) {
            value = negative ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
            return true;
        }
        value = negative ? -0.0f : 0.0f;
        return false;
    }
#endif
    // A library without from_chars for floats (the browser's) takes this
    // way for every number. Every form the scan lets through is one
    // from_chars takes whole; were one not, the extraction converts it.
    std::istringstream in(std::string(first, last));
    in.imbue(std::locale::classic());
    in >> value;
    return in.fail();
}

} // namespace

bool NumberReader::start_number()
{
    if (!good()) {
        fail_ = true;
        return false;
    }
    while (at_ != end_ && is_space(*at_))
        ++at_;
    if (at_ == end_) {
        eof_ = true;
        fail_ = true;
        return false;
    }
    return true;
}

void NumberReader::read(std::uint32_t& value)
{
    if (!start_number())
        return;
    const char* p = at_;
    const bool negative = *p == '-';
    if (negative || *p == '+')
        ++p;
    constexpr std::uint32_t LARGEST = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t result = 0;
    bool digits = false;
    bool overflow = false;
    for (; p != end_ && is_digit(*p); ++p) {
        digits = true;
        const std::uint32_t digit = static_cast<std::uint32_t>(*p - '0');
        if (overflow || result > LARGEST / 10 || result * 10 > LARGEST - digit)
            overflow = true;
        else
            result = result * 10 + digit;
    }
    at_ = p;
    eof_ = p == end_;
    if (!digits) {
        value = 0;
        fail_ = true;
    } else if (overflow) {
        value = LARGEST;
        fail_ = true;
    } else {
        // A minus sign negates in unsigned arithmetic, as extraction does.
        value = negative ? 0u - result : result;
    }
}

void NumberReader::read(float& value)
{
    if (!start_number())
        return;
    const char* const first = at_;
    const char* p = first;
    if (*p == '-' || *p == '+')
        ++p;
    bool mantissa = false;
    bool point = false;
    bool exponent = false;
    bool exponent_digits = false;
    while (p != end_) {
        const char c = *p;
        if (is_digit(c)) {
            (exponent ? exponent_digits : mantissa) = true;
            ++p;
        } else if (c == '.' && !point && !exponent) {
            point = true;
            ++p;
        } else if ((c == 'e' || c == 'E') && !exponent && mantissa) {
            // The exponent's sign is taken with it, digits or not.
            exponent = true;
            ++p;
            if (p != end_ && (*p == '+' || *p == '-'))
                ++p;
        } else {
            break;
        }
    }
    at_ = p;
    eof_ = p == end_;
    if (!mantissa || (exponent && !exponent_digits)) {
        value = 0.0f;
        fail_ = true;
        return;
    }
    if (convert(first, p, value))
        fail_ = true;
}
