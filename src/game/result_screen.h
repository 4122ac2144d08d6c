#pragma once

#include "display/display.h"
#include "game/play_state.h"
#include "levels/level.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// The verdict of a finished level. For RESULT_FRAMES frames the parts drift
// apart from the centre the level started with, each labelled with its share
// of the area in the small font, the smallest outlined in red, below the
// counters and above the verdict. Then the screen waits for a key or a
// button. Its loop is Game::show_result (result_screen.cpp), which then
// moves on: to the next level after a win (the menu after a pack's last),
// to the same level afresh after a loss.

/// Frames of the animation in which the parts drift apart.
constexpr int RESULT_FRAMES = 20;
/// Each frame moves a part by 1/DRIFT_DIVISOR of its distance from the centre.
constexpr float DRIFT_DIVISOR = 100.0f;
/// Where the verdict is written.
constexpr ScreenPoint VERDICT_AT{5, 505};

/// A star per point of the score, five at most; none for 0 or less.
std::string star_text(std::int32_t score);

/// The verdict of a finished level: "You lose!" for a score of 0 or less,
/// otherwise "You win!" with its stars, and " PERFECT!!" after the stars for
/// a score above 5.
std::string result_message(std::int32_t score);

/// A part's share as the result screen labels it: the float in the default
/// stream format (33.3, 50, 12.5), without a sign.
std::string share_label(float percent);

class ResultScreen {
public:
    /// What an event asks of the result screen's loop.
    enum class Action { WAIT, GO_ON, QUIT };

    /// The play state's current level, finished with the score.
    ResultScreen(const PlayState& play, std::int32_t score);

    /// The whole window at a frame of the animation, 0 to RESULT_FRAMES - 1.
    void draw(Display& display, int frame) const;
    /// A key or a button goes on; a window close quits; the rest waits.
    static Action handle(const SDL_Event& event);

private:
    const PlayState& play_;
    std::string message_;
    Level finished_;
    std::vector<float> percents_;
    Point centre_;
};
