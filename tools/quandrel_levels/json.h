/*
 * Quotes and escapes text for JSON one byte at a time, so bytes of multi-byte characters pass
 * through unchanged.
 */
#pragma once

#include <cstdio>
#include <string>

/// The text as a JSON string, quotes included.
inline std::string json_string(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        // As a plain char, which may be signed, a byte from 0x80 up could be negative and pass for
        // a control character below.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
