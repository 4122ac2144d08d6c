#pragma once

// The bits under a share code: written and read most significant first, six
// to a character of URL-safe base64 (A-Z, a-z, 0-9, '-', '_'; no padding),
// and the checksum over them. share_code.cpp lays a level out in them; the
// tests build codes of their own with them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The bits of one character of the code.
constexpr unsigned BITS_PER_CHARACTER = 6;
/// The checksum's bits: three characters, which a code carries before the
/// characters they check.
constexpr unsigned CHECKSUM_BITS = 18;
constexpr std::size_t CHECKSUM_CHARACTERS = CHECKSUM_BITS / BITS_PER_CHARACTER;

/// The character of a six-bit value.
char code_character(std::uint8_t value);
/// The six-bit value of a character of the alphabet; nothing for any other.
std::optional<std::uint8_t> code_value(char character);

/// The CRC of the six-bit values, most significant bit first, over the
/// polynomial (x + 1)(x^17 + x^3 + 1), from a register of ones. A factor
/// x^17 + x^3 + 1 that is primitive and the factor x + 1 make it catch every
/// error of up to 18 bits in a row (any one character mistyped, any two
/// neighbours swapped), every odd number of wrong bits, and any two wrong
/// bits in a code of up to 131,071 bits.
std::uint32_t code_checksum(const std::vector<std::uint8_t>& values);

/// Bits written one field after another, into six-bit values.
class BitWriter {
public:
    /// The low `bits` bits of value, the highest first; at most 64.
    void write(std::uint64_t value, unsigned bits);
    /// A count of any size, in few bits where it is small: Elias gamma of
    /// value + 1 (as many zeros as the bits of value + 1 after its first,
    /// then those bits), 1 bit for 0, 3 for 1 and 2, 7 for 12.
    void write_count(std::uint64_t value);
    std::size_t bits() const { return bits_; }
    /// The six-bit values, the last one filled up with zeros.
    const std::vector<std::uint8_t>& values() const { return values_; }

private:
    std::vector<std::uint8_t> values_;
    std::size_t bits_ = 0;
};

/// Reads back what a BitWriter wrote. A read past the end fails and reads
/// nothing; the reader then stays at the end.
class BitReader {
public:
    /// What read_count found.
    enum class Count { READ, ENDED, BEYOND_32_BITS };

    explicit BitReader(const std::vector<std::uint8_t>& values, std::size_t first_bit = 0)
        : values_(values), at_(first_bit)
    {}

    /// False, at the end, when fewer than `bits` are left; at most 64.
    bool read(unsigned bits, std::uint64_t& value);
    /// A count of write_count; one beyond 32 bits is refused after at most
    /// 33 of its leading zeros, before its bits are read.
    Count read_count(std::uint32_t& value);
    std::size_t bits_left() const { return values_.size() * BITS_PER_CHARACTER - at_; }
    /// Whether every bit not yet read is 0.
    bool rest_is_zero() const;

private:
    bool bit();

    const std::vector<std::uint8_t>& values_;
    std::size_t at_;
};

/// The code's characters of six-bit values.
std::string code_characters(const std::vector<std::uint8_t>& values);
/// The checksum's characters, then those of the values: the part of a
/// share code after its prefix.
std::string sealed_characters(const std::vector<std::uint8_t>& values);
