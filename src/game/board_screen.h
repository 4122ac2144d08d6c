#pragma once

#include "audio/sound_player.h"
#include "display/display.h"
#include "game/hint_runner.h"
#include "game/play_state.h"
#include "game/screen.h"
#include "levels/window_layout.h"
#include "solver/dead_end.h"
#include "text/translation.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// The board: the current level drawn BOARD_OFFSET pixels in, and a pending
// cut of two window points made with the mouse in one of two input modes.
// In direct mode a left click sets the first point and the next left click
// the second, which applies the cut; a press dragged more than
// DRAG_DISTANCE pixels before its release cuts from the press to the
// release. In adjust
// mode the right button places the first point, the left button the second,
// and any other button applies the cut. In both modes the right button sets
// the first point, any other button drops the pending cut in direct mode, m
// switches the mode and Escape opens the menu; u or Backspace takes the
// last cut back, r starts the level again and s switches the sound off and
// on; h asks for a hint, which the board shows when the search behind it is
// done (hint_runner.h), F1, ? or the button at the top right shows how to
// play. With the keyboard alone: the arrows move a cursor, Tab and
// Shift+Tab take it to the parts' notable points, Home, End, Page Up and
// Page Down to the window's edges, and Enter or Space places an end there. The rubber band turns red while an end lies
// in a part, and in adjust mode the placed ends are marked. Below the board, a notice says what a cut or a key did
// until the player's next key or click, and a status line what the level needs: once a cut leaves a level that can no
// longer be won, that no cut can win, and which key helps (dead_end.h). The
// board's corners name the pack and level, the keys and the mode.
//
// The board is drawn in immediate mode: the clean board is kept in the
// display's back-buffer, and what lies over it (the hint until the level
// changes, the rubber band, the notice, the how-to) is drawn over a copy
// of it whenever one of them changes.

/// A left click sets the first point, the next one applies the cut.
constexpr std::int32_t DIRECT_INPUT = 0;
/// Both points are placed and moved at will; another button applies the cut.
constexpr std::int32_t ADJUST_INPUT = 1;

/// A release more than this many pixels from its press is a drag: a cut
/// from the press to the release. Nearer, it is a click, as a hand that
/// shakes a little makes it.
constexpr int DRAG_DISTANCE = 8;

/// The hint's dashed line, and the marks of its ends: squares framed in a
/// colour of their own, large enough to find at a glance.
constexpr Colour HINT_GREY{110, 110, 110};
constexpr Colour HINT_MARK_ORANGE{235, 110, 0};
/// The hint's dashes and gaps, in pixels.
constexpr int HINT_DASH = 6;
/// How far beyond the level's parts the hint's ends may lie, in pixels.
constexpr int HINT_REACH = 40;
/// Half the side of a hint's end mark, and the width of its frame, in
/// pixels: a square of 13.
constexpr int HINT_MARK_REACH = 6;
constexpr int HINT_MARK_FRAME = 2;

/// Where a cut that failed says so.
constexpr ScreenPoint FAILURE_NOTICE_AT{5, 505};
/// The room of the notices and of the status line: the window's width but
/// for a margin, a line each.
constexpr ScreenRect NOTICE_ROOM{5, 505, 790, 30};
constexpr ScreenRect STATUS_ROOM{10, 535, 780, 30};
/// The counters' room: the result screen's pieces keep clear of it.
constexpr ScreenRect COUNTERS_ROOM{5, 5, 315, 88};
/// The pack and the level's room, right of the counters.
constexpr ScreenRect LEVEL_LABEL_ROOM{325, 0, 470, 34};
/// The mode's, right of the controls.
constexpr ScreenRect MODE_LABEL_ROOM{536, 566, 259, 30};
/// The notice of a board without a level, from its start to the edge.
constexpr ScreenRect NO_LEVEL_ROOM{350, 250, 445, 60};
/// The notices, small and centred below the board.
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
/// The button that shows how to play, under the level's name.
constexpr ScreenRect HOW_TO_BUTTON{762, 36, 28, 28};

/// The board's controls, a row of buttons along its foot that do what their
/// keys do, for a finger or a mouse: each names its key. None lies within
/// CONTROL_MARGIN of the window's edges, where cuts start, and a press on
/// one is never an end of a cut.
struct BoardControl {
    ScreenRect rect;
    const char* label;
    SDLKey key;
};
constexpr int CONTROL_MARGIN = 10;
constexpr int CONTROL_WIDTH = 80;
constexpr int CONTROL_HEIGHT = 24;
constexpr int CONTROL_GAP = 8;
constexpr int CONTROLS_Y = 566;
constexpr BoardControl control_at(int i, const char* label, SDLKey key)
{
    return {
        {CONTROL_MARGIN + i * (CONTROL_WIDTH + CONTROL_GAP), CONTROLS_Y, CONTROL_WIDTH, CONTROL_HEIGHT}, label, key};
}
/// The labels are English, looked up where they are drawn.
constexpr BoardControl BOARD_CONTROLS[] = {
    control_at(0, english("h hint"), SDLK_h),    control_at(1, english("u undo"), SDLK_u),
    control_at(2, english("r restart"), SDLK_r), control_at(3, english("m mode"), SDLK_m),
    control_at(4, english("s sound"), SDLK_s),   control_at(5, english("Esc menu"), SDLK_ESCAPE),
};

/// The keyboard's cursor: a press of an arrow moves it CURSOR_STEP pixels,
/// with Shift CURSOR_FINE_STEP; a held key's repeats move it faster, up to
/// CURSOR_FASTEST times the step after CURSOR_REPEATS_PER_SPEED repeats a
/// speed. In adjust mode, with both ends placed, the arrows move the end
/// placed last by the fine step instead (Shift for the step).
constexpr int CURSOR_STEP = 10;
constexpr int CURSOR_FINE_STEP = 1;
constexpr int CURSOR_FASTEST = 5;
constexpr int CURSOR_REPEATS_PER_SPEED = 8;
/// Half the cursor's cross, in pixels, and its colour.
constexpr int CURSOR_REACH = 8;
constexpr Colour CURSOR_DARK{20, 20, 20};
/// The panel of the how-to, over the middle of the board; its title and
/// lines from the panel's top, and the lines' margin, in pixels.
constexpr ScreenRect HOW_TO_PANEL{110, 120, 580, 300};
constexpr int HOW_TO_TITLE_Y = 14;
constexpr int HOW_TO_FIRST_LINE_Y = 72;
constexpr int HOW_TO_LINE_STEP = 26;
constexpr int HOW_TO_MARGIN = 18;

/// The rubber band of a cut that would be refused: an end in a part. It is
/// dashed too, so that no one needs the colour to see it.
constexpr Colour WARNING_RED = RED;
constexpr int WARNING_DASH = 4;
/// The squares that mark the placed ends in adjust mode.
constexpr Colour MARK_BLUE{0, 90, 200};
/// Half the side of an end's mark, in pixels.
constexpr int MARK_REACH = 3;
/// The how-to's panel and frame, and its button.
constexpr Colour PANEL_CREAM{252, 248, 232};
constexpr Colour PANEL_FRAME{60, 60, 60};
constexpr Colour BUTTON_GREY{200, 200, 200};

/// The square around a placed end, drawn one pixel wide.
inline ScreenRect end_mark(int x, int y)
{
    return {x - MARK_REACH, y - MARK_REACH, 2 * MARK_REACH + 1, 2 * MARK_REACH + 1};
}

/// The square around a hint's end, framed HINT_MARK_FRAME pixels wide.
inline ScreenRect hint_mark(int x, int y)
{
    return {x - HINT_MARK_REACH, y - HINT_MARK_REACH, 2 * HINT_MARK_REACH + 1, 2 * HINT_MARK_REACH + 1};
}

/// "direct" or "adjust", in English: the lookup's key.
const char* input_mode_name(std::int32_t mode);

/// What the status line says of a dead end, in the language in use; empty
/// for none.
std::string dead_end_text(DeadEnd dead_end);

/// The lines of the how-to, from the title down, in English.
extern const char* const HOW_TO_LINES[];
extern const std::size_t HOW_TO_LINE_COUNT;

/// The points the keyboard's Tab goes to, in reading order (down, then
/// right): the parts' vertices and the middles of their edges, and where the
/// lines down and across through each of them meet the window's edges.
std::vector<ScreenPoint> tab_points(const Level& level);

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
    /// and the notice left for it, if any.
    void enter();
    /// The board is left for another screen: the searches stop.
    void leave();
    /// Takes one event of the board.
    Next handle(const SDL_Event& event);
    /// Work between events where there are no threads: a slice of the
    /// hint's search and of the dead end's. True while more is to do.
    bool idle();

    /// Fills white, draws the play state on the board and saves the frame in
    /// the back-buffer: the clean board, without what lies over it.
    void redraw();
    /// The whole board again as it stands, what lies over it too: after
    /// the fonts changed.
    void draw_again();
    /// Applies the pending cut and clears it: RESULT once the level's
    /// lines are used up (finished_score says how it ended), else STAY.
    Next apply_cut();
    /// The score of the level the last RESULT finished.
    std::int32_t finished_score() const { return finished_score_; }
    /// Switches between DIRECT_INPUT and ADJUST_INPUT.
    void toggle_input_mode();
    /// A notice over the board as it stands, until the next key or click.
    void show_notice_over_board(const std::string& text);
    /// A notice for the board when it is next entered.
    void say_on_entry(const char* text) { notice_on_entry_ = text; }
    /// Shows or hides how to play.
    void show_how_to(bool shown);
    /// Shows how to play when the board is next entered.
    void teach_on_entry() { how_to_shown_ = true; }
    bool how_to_shown() const { return how_to_shown_; }
    /// What the status line says of the level: NONE while it may be won.
    DeadEnd dead_end() const { return dead_end_; }

    /// How long a hint may be searched for.
    void set_hint_budget(std::chrono::milliseconds budget) { hint_budget_ = budget; }
    /// Searches hints in slices run by idle() rather than on a thread.
    void search_hints_in_slices()
    {
        hints_.set_threaded(false);
        dead_end_search_.set_threaded(false);
    }
    /// Stops the searches under way.
    void stop_hints()
    {
        hints_.cancel();
        dead_end_search_.cancel();
    }

    std::int32_t input_mode() const { return input_mode_; }
    /// Where the keyboard's cursor stands, and whether it is shown.
    ScreenPoint cursor() const { return cursor_; }
    bool cursor_shown() const { return cursor_shown_; }
    int cut_start_x() const { return cut_start_x_; }
    int cut_start_y() const { return cut_start_y_; }
    int cut_end_x() const { return cut_end_x_; }
    int cut_end_y() const { return cut_end_y_; }

private:
    /// A notice and where it goes: the passing notices, or the failure of
    /// a cut in the large font.
    struct Notice {
        std::string text;
        bool failure;
    };

    Next handle_key(SDLKey key, SDLMod mod = KMOD_NONE);
    /// An arrow: the cursor, or in adjust mode the end placed last.
    void move_by_key(SDLKey key, SDLMod mod);
    /// Tab: the next notable point after the cursor, or the one before.
    void jump_to_point(bool forward);
    /// Home, End, Page Up, Page Down: the cursor to the window's left,
    /// right, top or bottom edge.
    void jump_to_edge(SDLKey key);
    /// Enter or Space: an end at the cursor, as a button there would.
    Next place_end_at_cursor();
    /// The control under a window pixel, if any.
    const BoardControl* control_at_pixel(int x, int y) const;
    /// h: the hint's search starts, and a notice says it is under way.
    void ask_for_hint();
    /// The search's answer, for the level as it stands: the dashed line, or
    /// why there is none.
    void show_hint(const Hint& hint);
    /// A button at a window pixel: pointed, by the mouse or a finger, it
    /// may press a control; else (the keyboard's cursor) it places an end.
    Next handle_button(int button, int x, int y, bool pointed = true);
    /// A left button's release: the end of a drag.
    Next handle_release(int button, int x, int y);
    /// The board of the current level with no pending cut.
    void start_level();
    /// A notice below the board, until the next key or click.
    void show_notice(const std::string& text);
    /// Whether a window pixel lies outside every part of the current level.
    bool outside_every_part(int x, int y) const;
    /// The clean board, and over it the hint, the pending cut (its rubber
    /// band too, when band), the notice and the how-to.
    void refresh(bool band = true);
    /// Over the screen: the pending cut from its first point to (x, y),
    /// red when an end lies in a part, and in adjust mode its placed ends.
    void draw_pending_cut(int x, int y);
    /// The hint's dashed line and its marked ends.
    void draw_hint(const BoardCut& cut);
    void draw_how_to();
    void draw_controls();
    void draw_cursor();
    /// Proves, at once, whether the level as it stands is a dead end, and
    /// starts the search for the key that helps.
    void look_for_dead_end();
    /// The answer of the dead end's search, for the level as it stands.
    void decide_dead_end(const Hint& before);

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
    /// Where the left button that set the pending cut's first point went
    /// down, while it is held: a release far from it is a drag.
    std::optional<ScreenPoint> pressed_at_;
    /// The keyboard's cursor, shown once an arrow or Tab moves it, and the
    /// arrow held and how many of its repeats came since it went down.
    ScreenPoint cursor_{0, 0};
    bool cursor_shown_ = false;
    SDLKey held_arrow_ = SDLK_UNKNOWN;
    int arrow_repeats_ = 0;
    /// Which end adjust mode placed last: the arrows fine-tune it.
    bool end_placed_last_ = false;
    HintRunner hints_;
    std::chrono::milliseconds hint_budget_{1000};
    /// The hint shown, for the level's version it was found for.
    std::optional<BoardCut> hint_;
    std::uint64_t hint_version_ = 0;
    std::optional<Notice> notice_;
    /// What the board says when it is next entered: what the cut that
    /// finished the level said, or what the result screen did.
    const char* notice_on_entry_ = nullptr;
    bool how_to_shown_ = false;
    /// The dead end of the level's version, and the search for its key.
    DeadEnd dead_end_ = DeadEnd::NONE;
    std::uint64_t dead_end_version_ = ~std::uint64_t(0);
    HintRunner dead_end_search_;
    std::int32_t finished_score_ = LEVEL_GOES_ON;
};
