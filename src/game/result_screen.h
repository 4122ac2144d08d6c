#pragma once

#include <cstdint>
#include <string>

/// The verdict of a finished level: "You lose!" for a score of 0 or less,
/// otherwise "You win!" with a star per point up to five, and " PERFECT!!"
/// after the stars for a score above 5.
std::string result_message(std::int32_t score);

/// A part's share as the result screen labels it: the float in the default
/// stream format (33.3, 50, 12.5), without a sign.
std::string share_label(float percent);
