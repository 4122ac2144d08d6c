#pragma once

#include "levels/level.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

/// A level without a recorded win.
constexpr std::int32_t NO_RESULT = -1;
/// The perfect score.
constexpr std::int32_t MAX_SCORE = 6;
/// The progress file, in the player's home folder.
constexpr char PROGRESS_FILE_NAME[] = ".quandrel";

/// Whether a stored value is one the game itself records: NO_RESULT or a
/// score from 1 to MAX_SCORE. A hand-edited file may hold any other.
constexpr bool is_game_result(std::int32_t value)
{
    return value == NO_RESULT || (value >= 1 && value <= MAX_SCORE);
}

/// The value as the game shows and counts it: NO_RESULT for any value it
/// would never record, which the progress file keeps as it was all the same.
constexpr std::int32_t shown_result(std::int32_t value)
{
    return is_game_result(value) ? value : NO_RESULT;
}

// The best result of every level of a pack, by level index: NO_RESULT or a
// score from 1 to MAX_SCORE. Values read from the progress file are kept
// whatever they are (and shown as no result when the game would never
// record them), and the list may be longer or shorter than the pack; get and
// set lengthen it on demand.
class Progress {
public:
    Progress() = default;
    /// NO_RESULT for each of the given number of levels.
    explicit Progress(std::size_t levels);
    /// These results, as read from a file.
    explicit Progress(std::vector<std::int32_t> results) : results_(std::move(results)) {}

    const std::vector<std::int32_t>& results() const { return results_; }

    /// The result at the index, lengthening the list with NO_RESULT to reach it.
    std::int32_t get(std::uint32_t index);
    /// Stores the value, lengthening the list with NO_RESULT to reach the index.
    void set(std::uint32_t index, std::int32_t value);
    /// Keeps the score when it beats the one stored; a value the game would
    /// never record counts as no result, so any win replaces it.
    void record(std::uint32_t index, std::int32_t score);

    /// Writes "[", the results separated by "|", "]".
    void write_to(std::ostream& out) const;
    /// Replaces the results by those of a "[...]" element. A malformed value
    /// or the end of the stream stops the reading and fails the stream; the
    /// values read until then stay.
    std::istream& read_from(std::istream& in);

private:
    std::vector<std::int32_t> results_;
};

// A named list of levels with its progress. The default pack, the loose
// files of the levels folder, has an empty name.
struct LevelPack {
    /// Each level starts with NO_RESULT.
    LevelPack(std::vector<Level> pack_levels, std::string pack_name);

    /// The share of the best possible total (MAX_SCORE per level) that the
    /// recorded wins reach, in whole percent; NO_RESULT and every value the
    /// game would never record count as 0. A pack without levels looks at the
    /// entry of index 0 all the same.
    std::int32_t completion_percent();

    std::vector<Level> levels;
    Progress progress;
    std::string name;
};
