// The bytes as a share code, decoded as the game decodes a pasted one. The
// first byte chooses how: even, the rest is the code as pasted; odd, the rest
// is what follows a code's checksum (each byte a character of the alphabet,
// or any other byte its low six bits), sealed with the right checksum so that
// the fuzzer reaches the level's fields, its reading and the replay of its
// solution rather than stopping at the checksum. Whatever decodes must
// encode again, to a code that decodes to the same level to the last bit and
// the same solution, and encodes to itself.

#include "sharing/share_code.h"

#include "fuzz_support.h"
#include "sharing/code_bits.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

void finding(const char* what)
{
    std::fprintf(stderr, "fuzz_share_code: %s\n", what);
    std::abort();
}

std::string sealed_code(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> values;
    values.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        const std::optional<std::uint8_t> value = code_value(static_cast<char>(data[i]));
        values.push_back(value ? *value : static_cast<std::uint8_t>(data[i] & 63u));
    }
    return SHARE_CODE_PREFIX + sealed_characters(values);
}

bool same_shared(const SharedLevel& a, const SharedLevel& b)
{
    return a.level.lines_left() == b.level.lines_left() && a.level.wanted_parts() == b.level.wanted_parts() &&
           same_polygons(a.level.parts(), b.level.parts()) && a.solution == b.solution;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string code = (data[0] & 1u) ? sealed_code(data + 1, size - 1)
                                            : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const DecodedCode decoded = decode_share_code(code);
    if (decoded.shared.has_value() == !decoded.error.empty())
        finding("a code decodes to a level and a reason at once, or to neither");
    if (!decoded.shared)
        return 0;
    if (decoded.shared->level.lines_left() != static_cast<std::int32_t>(decoded.shared->solution.size()))
        finding("a solution of another number of cuts than lines");

    std::string again;
    try {
        again = encode_share_code(decoded.shared->level, decoded.shared->solution);
    } catch (const Unshareable_Level&) {
        finding("a decoded level the encoder refuses");
    }
    const DecodedCode redecoded = decode_share_code(again);
    if (!redecoded.shared)
        finding("a code the encoder made does not decode");
    if (!same_shared(*decoded.shared, *redecoded.shared))
        finding("a code the encoder made decodes to another level or solution");
    if (encode_share_code(redecoded.shared->level, redecoded.shared->solution) != again)
        finding("the encoder's own code does not encode to itself");
    return 0;
}
