#pragma once

#include "display/display.h"
#include "game/play_state.h"
#include "game/screen.h"
#include "levels/level.h"
#include "text/translation.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// The verdict of a finished level. For RESULT_FRAMES frames the parts drift
// apart from the centre the level started with, each labelled with its share
// of the area in the small font where the piece is widest, the smallest
// outlined in red, below the counters and above the verdict. Under the
// verdict a line says why, and beside it what a click does next and the
// keys that do something else; a win's stars stand at the foot, as the menu
// draws them. A label with no room in its piece stands beside the piece, a
// line leading to it; on a perfect split no piece is the smallest. Once the frames are drawn (idle draws one at
// a time, and events wait until they are), Enter, Space or a button goes
// on: the game moves to the next level after a win (the menu after a
// pack's last), to the same level afresh after a loss. u or Backspace goes
// back to the board before the last cut, r starts the level again and
// Escape opens the menu; the result stays recorded. Other keys do nothing.

/// Frames of the animation in which the parts drift apart.
constexpr int RESULT_FRAMES = 20;
/// Each frame moves a part by 1/DRIFT_DIVISOR of its distance from the centre.
constexpr float DRIFT_DIVISOR = 100.0f;
/// Where the verdict is written.
constexpr ScreenPoint VERDICT_AT{5, 505};
/// The line under it that says why, in the small font.
constexpr ScreenPoint REASON_AT{5, 556};
/// What a click does next, small and right-aligned beside the verdict.
constexpr ScreenPoint NEXT_STEP_AT{795, 516};
/// The other keys, tiny and right-aligned under it.
constexpr ScreenPoint RESULT_KEYS_AT{795, 542};
/// The stars of a win, drawn as the menu draws them, right-aligned along
/// the foot of the window: the rightmost star's centre, their radius and
/// the distance between two centres.
constexpr ScreenPoint RESULT_STARS_AT{786, 580};
constexpr float RESULT_STAR_RADIUS = 9.0f;
constexpr int RESULT_STAR_SPACING = 22;
/// The tiny line under the smallest piece's share in its label: the red
/// outline is not the only sign of it.
constexpr const char* SMALLEST_MARK = english("smallest");
/// How far a label that has no room inside its piece stands off it, in
/// pixels, at the least and at the most, looked for in steps; a line leads
/// from it to the piece.
constexpr int LABEL_OFFSET = 14;
constexpr int LABEL_FARTHEST = 160;
constexpr int LABEL_STEP = 8;
/// What they are, in English.
constexpr const char* RESULT_KEYS = english("u undo   r restart   Esc menu");
/// The rooms of the texts along the foot: the verdict and what a click
/// does next share the row, the reason keeps clear of the stars.
constexpr ScreenRect VERDICT_ROOM{5, 503, 515, 50};
constexpr ScreenRect NEXT_STEP_ROOM{525, 508, 270, 30};
constexpr ScreenRect RESULT_KEYS_ROOM{525, 538, 270, 20};
constexpr ScreenRect REASON_ROOM{5, 552, 640, 30};

/// A star per point of the score, five at most; none for 0 or less.
std::string star_text(std::int32_t score);

/// The verdict of a finished level: "You lose!" for a score of 0 or less,
/// otherwise "You win!" with its stars, and " PERFECT!!" after the stars for
/// a score above 5.
std::string result_message(std::int32_t score);

/// A part's share as the result screen labels it: the float in the default
/// stream format (33.3, 50, 12.5) of the classic locale, without a sign.
std::string share_label(float percent);
/// The same as a percentage in the language in use: "33.3%", "33,3 %".
std::string share_percent(float percent);

/// Why a level measured by compute_score ended with the score: on a win the
/// largest and smallest shares and the target, on a loss what was wrong.
std::string result_reason(const Level& finished, std::int32_t score);

class ResultScreen {
public:
    /// The play state's current level, finished with the score; the display
    /// measures the labels.
    ResultScreen(const PlayState& play, std::int32_t score, const Display& display);

    std::int32_t score() const { return score_; }
    /// The whole window at a frame of the animation, 0 to RESULT_FRAMES - 1.
    void draw(Display& display, int frame) const;
    /// Draws the next frame of the animation; false, drawing nothing, once
    /// all are drawn.
    bool idle(Display& display);
    /// Whether frames are left to draw before the screen takes events.
    bool animating() const { return frames_drawn_ < RESULT_FRAMES; }
    /// The labels measured again and the last frame drawn again, after the
    /// fonts changed.
    void draw_again(Display& display);
    /// Enter, Space or a button goes on, u, Backspace, r and Escape do what
    /// their key says; a window close quits; the rest stays.
    static Next handle(const SDL_Event& event);

private:
    struct Label;
    /// Each part's label, where it has room in the font the display has.
    void place_labels(const Display& display);
    /// Stands the label off its piece, clear of every part, with the line
    /// that leads to it.
    void place_outside(Label& label, const Polygone& part, double half_width, double half_height) const;

    /// A part's label and, when the part's mean point has no room for it,
    /// the point it goes to instead, before the part drifts.
    struct Label {
        std::string text;
        bool at_mean = true;
        Point place;
        /// A tiny second line under the share, and the heights of the two.
        std::string second_line;
        int first_line_height = 0;
        int second_line_height = 0;
        /// Set for a label outside its piece: the point of the piece its
        /// line leads to, and where the line leaves the label.
        bool outside = false;
        Point leader_to;
        Point leader_from;
    };

    const PlayState& play_;
    std::int32_t score_;
    int frames_drawn_ = 0;
    std::string message_;
    std::string reason_;
    std::string next_step_;
    Level finished_;
    Point centre_;
    std::vector<Label> labels_;
};
