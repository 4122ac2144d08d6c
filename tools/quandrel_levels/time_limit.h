#pragma once

// The time limits the tool reads from its command line: seconds, as a
// decimal number above zero. A limit longer than the clock can count is the
// longest it can, rather than refused for being large or wrapped round to
// none; the searches saturate the same way when they add it to the time.

#include <optional>
#include <string>

/// The longest time limit, in seconds: the steady clock's whole reach,
/// some 292 years.
double most_seconds();

/// The seconds the text gives, at most most_seconds(); nothing for a text
/// that is not a decimal number (digits, a point, an exponent) above zero.
std::optional<double> parse_seconds(const std::string& text);
