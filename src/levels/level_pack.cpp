/*
 * Keeps the best scores of a pack by level index and converts them to and from bracketed text.
 * Lookups, updates and the percentage all go through get, which may grow the list, so even asking
 * for a percentage can change what write_to later prints.
 */
#include "levels/level_pack.h"

#include <algorithm>
#include <utility>

Progress::Progress(std::size_t levels) : results_(levels, NO_RESULT) {}

std::int32_t Progress::get(std::uint32_t index)
{
    // Widened before adding 1, so the largest 32-bit index does not wrap to 0.
    if (index >= results_.size())
        results_.resize(std::size_t(index) + 1, NO_RESULT);
    return results_[index];
}

void Progress::set(std::uint32_t index, std::int32_t value)
{
    get(index);
    results_[index] = value;
}

void Progress::record(std::uint32_t index, std::int32_t score)
{
    if (shown_result(get(index)) < score)
        set(index, score);
}

void Progress::write_to(std::ostream& out) const
{
    out << '[';
    for (std::size_t i = 0; i < results_.size(); ++i) {
        if (i > 0)
            out << '|';
        out << results_[i];
    }
    out << ']';
}

std::istream& Progress::read_from(std::istream& in)
{
    results_.clear();
    in.get(); // the "["
    // An empty list is taken here, since extracting a number from "]" would fail the stream.
    if (in.peek() == ']') {
        in.get();
        return in;
    }
    for (;;) {
        std::int32_t value;
        if (!(in >> value))
            break;
        results_.push_back(value);
        // Any character but "]" separates two values.
        const int next = in.get();
        if (next == std::istream::traits_type::eof() || next == ']')
            break;
    }
    return in;
}

// The progress is sized from the member, already filled because it is declared first; pack_levels
// has been moved from by then.
LevelPack::LevelPack(std::vector<Level> pack_levels, std::string pack_name)
    : levels(std::move(pack_levels)), progress(levels.size()), name(std::move(pack_name))
{}

std::int32_t LevelPack::completion_percent()
{
    // Summed in 64 bits: a pack may have more levels than a 32-bit sum of
    // scores can hold.
    std::int64_t sum = 0;
    std::int64_t units = 0;
    // At least one entry is visited, which keeps the divisor above zero.
    const std::size_t visited = std::max<std::size_t>(levels.size(), 1);
    for (std::size_t i = 0; i < visited; ++i) {
        sum += std::max(0, shown_result(progress.get(static_cast<std::uint32_t>(i))));
        units += MAX_SCORE;
    }
    // Rounds down: results 6, 5 and -1 give 1100 / 18, so 61.
    return static_cast<std::int32_t>(sum * 100 / units);
}
