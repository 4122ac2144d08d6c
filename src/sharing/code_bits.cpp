/*
 * Packs numbers of chosen widths into six-bit values, turns those into text and reads them back.
 * BitWriter appends to a vector of values, and sealed_characters puts the checksum of such a
 * vector in front of its text. On the way back, code_value gives the bits of each character and
 * BitReader walks them with a single position. The fields carry no marks between them, so reads
 * must repeat the order and the widths of the writes.
 */
#include "sharing/code_bits.h"

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

/// (x + 1)(x^17 + x^3 + 1) = x^18 + x^17 + x^4 + x^3 + x + 1, less its x^18.
constexpr std::uint32_t CHECKSUM_POLYNOMIAL = 0x2001B;
constexpr std::uint32_t CHECKSUM_MASK = (1u << CHECKSUM_BITS) - 1;

/// The most zeros before a count's first 1: 32 are value + 1 = 2^32.
constexpr unsigned MOST_COUNT_ZEROS = 32;

} // namespace

char code_character(std::uint8_t value)
{
    return ALPHABET[value & 63u];
}

// The inverse of code_character, by ranges that must follow the order of ALPHABET: 'c' is 2 + 26 =
// 28, '7' is 7 + 52 = 59.
std::optional<std::uint8_t> code_value(char character)
{
    if (character >= 'A' && character <= 'Z')
        return static_cast<std::uint8_t>(character - 'A');
    if (character >= 'a' && character <= 'z')
        return static_cast<std::uint8_t>(character - 'a' + 26);
    if (character >= '0' && character <= '9')
        return static_cast<std::uint8_t>(character - '0' + 52);
    if (character == '-')
        return std::uint8_t(62);
    if (character == '_')
        return std::uint8_t(63);
    return std::nullopt;
}

std::uint32_t code_checksum(const std::vector<std::uint8_t>& values)
{
    // From a register of zeros, leading zero values would leave no trace in the checksum. With no
    // values at all the result is this start.
    std::uint32_t crc = CHECKSUM_MASK;
    for (const std::uint8_t value : values) {
        for (int shift = BITS_PER_CHARACTER - 1; shift >= 0; --shift) {
            const std::uint32_t in = (value >> shift) & 1u;
            // The bit about to leave the register stands for x^18. Where it differs from the
            // incoming bit the polynomial is subtracted, which is an exclusive or.
            const std::uint32_t out = crc >> (CHECKSUM_BITS - 1);
            crc = (crc << 1) & CHECKSUM_MASK;
            if (in != out)
                crc ^= CHECKSUM_POLYNOMIAL;
        }
    }
    return crc;
}

void BitWriter::write(std::uint64_t value, unsigned bits)
{
    for (unsigned i = bits; i-- > 0;) {
        const std::size_t place = bits_ % BITS_PER_CHARACTER;
        // A new value starts as zeros, so only ones need setting and the places left over at the
        // end stay 0.
        if (place == 0)
            values_.push_back(0);
        if ((value >> i) & 1u)
            values_.back() |= static_cast<std::uint8_t>(1u << (BITS_PER_CHARACTER - 1 - place));
        ++bits_;
    }
}

void BitWriter::write_count(std::uint64_t value)
{
    // value + 1 overflows only for the largest value, whose 65 bits are a 1
    // and 64 zeros.
    if (value == UINT64_MAX) {
        write(0, 64);
        write(1, 1);
        write(0, 64);
        return;
    }
    const std::uint64_t coded = value + 1;
    unsigned length = 0;
    while (length < 64 && (coded >> length) > 1)
        ++length;
    // For 12, coded is 13, binary 1101, and length is 3: three zeros, then four bits, give
    // 0001101.
    write(0, length);
    write(coded, length + 1);
}

// Does not check for the end: callers must first see that bits_left() is not 0.
bool BitReader::bit()
{
    const std::uint8_t value = values_[at_ / BITS_PER_CHARACTER];
    const unsigned place = static_cast<unsigned>(at_ % BITS_PER_CHARACTER);
    ++at_;
    return ((value >> (BITS_PER_CHARACTER - 1 - place)) & 1u) != 0;
}

bool BitReader::read(unsigned bits, std::uint64_t& value)
{
    // Checked for the whole field before a bit is taken, so a failed read leaves value as it was.
    if (bits_left() < bits) {
        at_ = values_.size() * BITS_PER_CHARACTER;
        return false;
    }
    value = 0;
    for (unsigned i = 0; i < bits; ++i)
        value = (value << 1) | static_cast<std::uint64_t>(bit());
    return true;
}

BitReader::Count BitReader::read_count(std::uint32_t& value)
{
    unsigned zeros = 0;
    for (;;) {
        if (bits_left() == 0)
            return Count::ENDED;
        if (bit())
            break;
        // Stopping at the 33rd zero also bounds the shift and the read below.
        if (++zeros > MOST_COUNT_ZEROS)
            return Count::BEYOND_32_BITS;
    }
    std::uint64_t rest = 0;
    if (!read(zeros, rest))
        return Count::ENDED;
    // For 0001101 the rest is 101, so 8 + 5 = 13 gives the count 12. After 32 zeros only a rest of
    // 0 passes, as UINT32_MAX.
    const std::uint64_t coded = (std::uint64_t(1) << zeros) | rest;
    if (coded - 1 > UINT32_MAX)
        return Count::BEYOND_32_BITS;
    value = static_cast<std::uint32_t>(coded - 1);
    return Count::READ;
}

bool BitReader::rest_is_zero() const
{
    // Looks ahead with a position of its own, so the reader does not move.
    for (std::size_t at = at_; at < values_.size() * BITS_PER_CHARACTER; ++at) {
        if ((values_[at / BITS_PER_CHARACTER] >> (BITS_PER_CHARACTER - 1 - at % BITS_PER_CHARACTER)) & 1u)
            return false;
    }
    return true;
}

std::string code_characters(const std::vector<std::uint8_t>& values)
{
    std::string text;
    text.reserve(values.size());
    for (const std::uint8_t value : values)
        text += code_character(value);
    return text;
}

std::string sealed_characters(const std::vector<std::uint8_t>& values)
{
    BitWriter checksum;
    checksum.write(code_checksum(values), CHECKSUM_BITS);
    return code_characters(checksum.values()) + code_characters(values);
}
