#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The numbers of a text held in memory, read exactly as formatted
// extraction (`in >> value`) reads them from an istringstream of the same
// text in the classic locale: the same value stored or left, the same
// characters taken, the same failure and end of the stream. The level text
// reader reads with it; the stream stays the rule it must agree with.
//
// What extraction does, and so what this does: white space is skipped, and
// running into the end there fails the read and leaves its target. A number
// is then taken as long as it can grow into one: a sign, digits, for a float
// one decimal point and one exponent (which needs a digit before it and may
// have a sign). What was taken that is no number ("-", ".", "1e") stores 0
// and fails. An unsigned count may have a sign, "-1" reading as 4294967295;
// beyond 32 bits it stores the largest and fails. A float is rounded to the
// nearest; beyond the float range it stores the largest float of its sign
// and fails, below it a zero of its sign, not failing. Hexadecimal, "inf"
// and "nan" are never numbers: reading "0x1p3" takes the "0" alone. Once a
// read has failed or reached the end, every later read fails and leaves its
// target.
class NumberReader {
public:
    /// The text must outlive the reader.
    explicit NumberReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    /// As `in >> value` for an unsigned 32-bit count.
    void read(std::uint32_t& value);
    /// As `in >> value` for a float.
    void read(float& value);

    /// Neither failed nor at the end: the stream's good().
    bool good() const { return !fail_ && !eof_; }
    bool fail() const { return fail_; }
    bool eof() const { return eof_; }
    /// What stream_chars_left tells of the stream: 0 once it is not good,
    /// else the characters not yet taken.
    std::uint64_t chars_left() const { return good() ? static_cast<std::uint64_t>(end_ - at_) : 0; }
    /// The first character not taken.
    const char* position() const { return at_; }

private:
    /// The sentry of formatted input: false, with the stream failed, when
    /// no number can start; else at its first character.
    bool start_number();

    const char* at_;
    const char* end_;
    bool fail_ = false;
    bool eof_ = false;
};
