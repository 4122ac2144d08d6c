#pragma once

#include <string>

// The pseudo-language, for checking the room every text has before anyone
// translates: each letter of the English accented, and the text lengthened
// by 30 % (at least a character) with accented letters, between brackets
// that show where it starts and ends. Placeholders (%1 to %9) and the keys
// a text names stay readable.

/// The English text in the pseudo-language, as a UTF-8 string.
std::string pseudo_text(const std::string& english);
