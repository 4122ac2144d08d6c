#include "text/pseudo_language.h"

#include <cmath>

namespace {

/// Each ASCII letter's accented counterpart, in the Latin-1 supplement and
/// Latin Extended-A, which every Latin font of the game covers.
const char* accented(char c)
{
    static const char* const lower[26] = {"á", "ƀ", "ç", "ď", "é", "ƒ", "ĝ", "ĥ", "í", "ĵ", "ķ", "ĺ", "ḿ",
                                          "ñ", "ö", "þ", "ǫ", "ŕ", "š", "ţ", "ü", "ṽ", "ŵ", "ẋ", "ý", "ž"};
    static const char* const upper[26] = {"Å", "Ɓ", "Ç", "Ð", "É", "Ƒ", "Ĝ", "Ĥ", "Î", "Ĵ", "Ķ", "Ĺ", "Ṁ",
                                          "Ñ", "Ö", "Þ", "Ǫ", "Ŕ", "Š", "Ţ", "Û", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};
    if (c >= 'a' && c <= 'z')
        return lower[c - 'a'];
    if (c >= 'A' && c <= 'Z')
        return upper[c - 'A'];
    return nullptr;
}

/// The letters that lengthen a text: of about the width of an average one.
const char* const FILLER[] = {"ë", "ŏ", "ā", "ū", "ĩ", "ň"};

} // namespace

std::string pseudo_text(const std::string& english)
{
    std::string out = "[";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < english.size(); ++i) {
        const char c = english[i];
        // A placeholder, and a key named alone before a space (the "u" of
        // "u undo"), stay as they are.
        if (c == '%' && i + 1 < english.size() && english[i + 1] >= '1' && english[i + 1] <= '9') {
            out += english.substr(i, 2);
            ++i;
            characters += 2;
            continue;
        }
        const bool key = (i == 0 || english[i - 1] == ' ') && (i + 1 == english.size() || english[i + 1] == ' ');
        const char* shown = key ? nullptr : accented(c);
        out += shown ? std::string(shown) : std::string(1, c);
        // A byte that continues a UTF-8 character adds no character.
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80)
            ++characters;
    }
    const std::size_t added = std::max<std::size_t>(1, std::size_t(std::ceil(double(characters) * 0.3)));
    for (std::size_t k = 0; k < added; ++k)
        out += FILLER[k % (sizeof FILLER / sizeof FILLER[0])];
    return out + "]";
}
