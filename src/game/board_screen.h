#pragma once

#include "audio/sound_player.h"
#include "display/display.h"
#include "game/hint_runner.h"
#include "game/play_state.h"
#include "game/screen.h"
#include "levels/window_layout.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <string>

// The board: the current level drawn BOARD_OFFSET pixels in, and a pending
// cut of two window points made with the mouse in one of two input modes.
// In direct mode a left click sets the first point and the next left click
// the second, which applies the cut; in adjust mode the right button places
// the first point, the left button the second, and any other button
// applies the cut. In both modes the right button sets the first point, any
// other button drops the pending cut in direct mode, m switches the mode and
// Escape opens the menu; u or Backspace takes the last cut back, r starts
// the level again and s switches the sound off and on; h asks for a hint,
// which the board shows when the search behind it is done (hint_runner.h).
// The rubber band turns red while an end lies in a part, and in adjust mode
// the placed ends are marked. Below the board, a passing notice says what a
// cut or a key did, and a status line what the level needs; the board's
// corners name the pack and level, the keys and the mode.
//
// The board is drawn in immediate mode: the clean board is kept in the
// display's back-buffer, and the rubber band and the notices are drawn
// over a copy of it, which the next restore erases.

/// A left click sets the first point, the next one applies the cut.
constexpr std::int32_t DIRECT_INPUT = 0;
/// Both points are placed and moved at will; another button applies the cut.
constexpr std::int32_t ADJUST_INPUT = 1;

/// The hint's dashed line and the marks of its ends.
constexpr Colour HINT_GREY{110, 110, 110};
/// The hint's dashes and gaps, in pixels.
constexpr int HINT_DASH = 6;
/// How far beyond the level's parts the hint's ends may lie, in pixels.
constexpr int HINT_REACH = 40;

/// Where a cut that failed says so.
constexpr ScreenPoint FAILURE_NOTICE_AT{5, 505};
/// The passing notices, small and centred below the board.
constexpr ScreenPoint NOTICE_AT{400, 512};
/// What the board says of the level while it lasts, below the notices.
constexpr ScreenPoint STATUS_AT{400, 540};
/// The pack and the level, right-aligned at the top right.
constexpr ScreenPoint LEVEL_LABEL_AT{795, 8};
/// The keys, bottom left, and the input mode, right-aligned bottom right.
constexpr ScreenPoint KEYS_AT{5, 572};
constexpr ScreenPoint MODE_LABEL_AT{795, 572};
/// The counters, top left: "parts : 2/4" above "lines : 1".
constexpr ScreenPoint PARTS_COUNTER_AT{5, 5};
constexpr ScreenPoint LINES_COUNTER_AT{5, 45};
/// Where the board says that there is no level to show.
constexpr ScreenPoint NO_LEVEL_NOTICE_AT{350, 250};

/// The rubber band of a cut that would be refused: an end in a part.
constexpr Colour WARNING_RED = RED;
/// The squares that mark the placed ends in adjust mode.
constexpr Colour MARK_BLUE{0, 90, 200};
/// Half the side of an end's mark, in pixels.
constexpr int MARK_REACH = 3;

/// The square around a placed end, drawn one pixel wide.
inline ScreenRect end_mark(int x, int y)
{
    return {x - MARK_REACH, y - MARK_REACH, 2 * MARK_REACH + 1, 2 * MARK_REACH + 1};
}

/// "direct" or "adjust".
const char* input_mode_name(std::int32_t mode);

/// The two counters of the play state's current level.
void draw_counters(Display& display, const PlayState& play);
/// The counters and the current level at the offset, or a notice when
/// there is none.
void draw_play_state(Display& display, const PlayState& play, int dx, int dy);

class BoardScreen {
public:
    /// Plays the play state's current level, its sounds through the player.
    BoardScreen(Display& display, PlayState& play, SoundPlayer& sound, std::int32_t input_mode);

    /// The board of the current level with no pending cut, as it starts,
    /// and the notice the last cut left, if any.
    void enter();
    /// The board is left for another screen: the hint's search stops.
    void leave();
    /// Takes one event of the board.
    Next handle(const SDL_Event& event);
    /// Work between events where there are no threads: a slice of the
    /// hint's search. True while more is to do.
    bool idle() { return hints_.idle(); }

    /// Fills white, draws the play state on the board and saves the frame in
    /// the back-buffer.
    void redraw();
    /// Applies the pending cut and clears it: RESULT once the level's
    /// lines are used up (finished_score says how it ended), else STAY.
    Next apply_cut();
    /// The score of the level the last RESULT finished.
    std::int32_t finished_score() const { return finished_score_; }
    /// Switches between DIRECT_INPUT and ADJUST_INPUT.
    void toggle_input_mode();
    /// The board as it stands, and a passing notice over it.
    void show_notice_over_board(const std::string& text);
    /// A notice for the board when it is next entered.
    void say_on_entry(const char* text) { notice_after_result_ = text; }

    /// How long a hint may be searched for.
    void set_hint_budget(std::chrono::milliseconds budget) { hint_budget_ = budget; }
    /// Searches hints in slices run by idle() rather than on a thread.
    void search_hints_in_slices() { hints_.set_threaded(false); }
    /// Stops a hint's search under way.
    void stop_hints() { hints_.cancel(); }

    std::int32_t input_mode() const { return input_mode_; }
    int cut_start_x() const { return cut_start_x_; }
    int cut_start_y() const { return cut_start_y_; }
    int cut_end_x() const { return cut_end_x_; }
    int cut_end_y() const { return cut_end_y_; }

private:
    Next handle_key(SDLKey key);
    /// h: the hint's search starts, and a notice says it is under way.
    void ask_for_hint();
    /// The search's answer, for the level as it stands: the dashed line, or
    /// why there is none.
    void show_hint(const Hint& hint);
    Next handle_button(int button, int x, int y);
    /// The board of the current level with no pending cut.
    void start_level();
    /// A passing notice below the board, over whatever is on screen.
    void show_notice(const std::string& text);
    /// Whether a window pixel lies outside every part of the current level.
    bool outside_every_part(int x, int y) const;
    /// Over the clean board: the pending cut from its first point to (x, y),
    /// red when an end lies in a part, and in adjust mode its placed ends.
    void draw_pending_cut(int x, int y);
    /// The rubber band towards the mouse at (x, y), or held by a placed
    /// second point in adjust mode.
    void draw_rubber_band(int x, int y);

    Display& display_;
    PlayState& play_;
    SoundPlayer& sound_;
    std::int32_t input_mode_;
    int cut_start_x_ = -1;
    int cut_start_y_ = -1;
    int cut_end_x_ = -1;
    int cut_end_y_ = -1;
    /// Where the mouse was last seen on the board.
    int mouse_x_ = 0;
    int mouse_y_ = 0;
    HintRunner hints_;
    std::chrono::milliseconds hint_budget_{1000};
    std::int32_t finished_score_ = LEVEL_GOES_ON;
    /// What the board says when it is next entered: what the cut that
    /// finished the level said, or what the result screen did.
    const char* notice_after_result_ = nullptr;
};
