#pragma once

#include "audio/sound_player.h"
#include "display/display.h"
#include "game/hint_runner.h"
#include "game/play_state.h"
#include "levels/level_library.h"
#include "files/settings_file.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The application: the level library with its progress, the play state, the
// window, and the three modal loops that wait for events one at a time: the
// board (run, in event_loop.cpp), the result screen (show_result, in
// result_screen.cpp) and the menu (show_menu, in menu.cpp). Building a Game
// loads everything and opens the window; run() returns once the player has
// left, with the progress saved and the display shut down.
//
// The board: the current level drawn BOARD_OFFSET pixels in, and a pending
// cut of two window points made with the mouse in one of two input modes.
// In direct mode a left click sets the first point and the next left click
// the second, which applies the cut; in adjust mode the right button places
// the first point, the left button the second, and any other button
// applies the cut. In both modes the right button sets the first point, any
// other button drops the pending cut in direct mode, m switches the mode and
// Escape opens the menu; u or Backspace takes the last cut back, r starts
// the level again and s switches the sound off and on; h asks for a hint,
// which the loop shows when the search behind it is done (hint_runner.h). The rubber band turns red while an end lies in a part, and
// in adjust mode the placed ends are marked. Below the board, a passing
// notice says what a cut or a key did, and a status line what the level
// needs; the board's corners name the pack and level, the keys and the mode.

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

/// Waits for the next event as SDL_WaitEvent does: 1 with the event
/// written, 0 when waiting failed.
using EventSource = std::function<int(SDL_Event*)>;

/// The scales F10 cycles through when the desktop's size is unknown.
constexpr int LARGEST_SCALE = 3;

class Game;

/// How a Game starts, beyond its data folders.
struct GameOptions {
    /// The window's scale, 1 to LARGEST_SCALE; 0 takes the settings' scale,
    /// or the largest that fits the desktop.
    int scale = 0;
    /// The settings file; empty takes the player's own.
    std::string settings_path;
    /// Makes the sound's output; none makes SDL_mixer's. Tests record.
    std::function<std::unique_ptr<AudioOutput>()> audio;
    /// Whether the game sets its window's scale and fullscreen (--scale,
    /// F10, F11). Off where something else shows the frame and scales it,
    /// as a web page does its canvas: the frame stays at a scale of 1 and
    /// F10 and F11 do nothing.
    bool view_keys = true;
    /// Called, with the game, when something worth keeping has changed: a
    /// result recorded, the sound switched, the menu's pack chosen. None by
    /// default: the files are written when the game ends. A browser tab
    /// closes without a word, so the web page writes them here.
    std::function<void(Game&)> changed;
    /// How long a hint may be searched for. A second is what the game
    /// promises; a slow machine, or a build under the sanitizers, may be
    /// given more (QUANDREL_HINT_MILLISECONDS) so that its hints are the
    /// same as a fast one's.
    std::chrono::milliseconds hint_budget{1000};
};

class Game {
public:
    /// Loads the library found through the built-in data folders.
    explicit Game(std::int32_t input_mode);
    /// Looks for the levels folder and the font in the given data folders.
    Game(std::int32_t input_mode, const std::string& data_folders, const GameOptions& options = GameOptions());

    /// The event loop: the menu first, then the board until the player
    /// leaves; then the progress is saved and the display shut down.
    void run();
    /// Applies the pending cut and clears it, showing the result of a
    /// finished level.
    void apply_cut();
    /// The verdict of a finished level with its animation, then, after a key
    /// or a click, the next level, the menu, or the same level afresh.
    void show_result(std::int32_t score);
    /// The pack and level menu; returns with a level chosen or quit set.
    void show_menu();
    /// Handles one event of the board as the event loop does.
    void handle(const SDL_Event& event);
    /// Fills white, draws the play state on the board and saves the frame in
    /// the back-buffer.
    void redraw_board();
    /// Switches between DIRECT_INPUT and ADJUST_INPUT.
    void toggle_input_mode();
    /// Where all three loops take their events from; SDL_WaitEvent unless set.
    void set_event_source(EventSource source) { event_source_ = std::move(source); }

    bool quit() const { return quit_; }
    std::int32_t input_mode() const { return input_mode_; }
    int cut_start_x() const { return cut_start_x_; }
    int cut_start_y() const { return cut_start_y_; }
    int cut_end_x() const { return cut_end_x_; }
    int cut_end_y() const { return cut_end_y_; }
    LevelLibrary& library() { return library_; }
    PlayState& play_state() { return play_state_; }
    SoundPlayer& sound() { return sound_; }
    /// s: switches the sound off and on; returns the notice that says so.
    std::string toggle_sound();
    /// Work between events where there are no threads: a slice of the
    /// hint's search. True while more is to do.
    bool idle() { return hints_.idle(); }
    /// Searches hints in slices run by idle() rather than on a thread.
    void search_hints_in_slices() { hints_.set_threaded(false); }
    /// Writes the progress file and, when it changed, the settings file, as
    /// run() does at the end.
    void save_files();

private:
    void handle_key(SDLKey key);
    /// h: the hint's search starts, and a notice says it is under way.
    void ask_for_hint();
    /// The search's answer, for the level as it stands: the dashed line, or
    /// why there is none.
    void show_hint(const Hint& hint);
    void handle_button(int button, int x, int y);
    /// The board of the current level with no pending cut, as it starts.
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
    /// Waits for the next event into event_; a failed wait ends the game.
    /// The keys of the view (F10, F11) are handled here, on every screen,
    /// and mouse positions come in the frame's pixels.
    bool wait_event();
    /// F10: the next scale that fits, back to 1 after the largest.
    void cycle_scale();
    /// F11: fullscreen at the largest scale that fills it, or back.
    void toggle_fullscreen();
    /// Writes the settings file; a failure is reported on standard error.
    void save_settings();
    /// Names a setting whose value the game cannot take, once, on standard
    /// error: the value, quoted short, and what it may be.
    void say_ignored(const std::string& key, const std::string& value, const char* allowed) const;
    /// Tells the options' changed callback, if any, that something changed.
    void tell_changed();

    bool quit_ = false;
    int cut_start_x_ = -1;
    int cut_start_y_ = -1;
    int cut_end_x_ = -1;
    int cut_end_y_ = -1;
    /// Where the mouse was last seen on the board.
    int mouse_x_ = 0;
    int mouse_y_ = 0;
    Display* display_ = nullptr;
    SDL_Event event_{};
    EventSource event_source_ = SDL_WaitEvent;
    std::int32_t input_mode_;
    LevelLibrary library_;
    PlayState play_state_{nullptr};
    std::string settings_path_;
    SettingsFile settings_;
    SoundPlayer sound_;
    HintRunner hints_;
    std::chrono::milliseconds hint_budget_{1000};
    /// The windowed scale, and whether the player chose it (F10 or the
    /// command line): only a chosen scale is kept in the settings.
    int window_scale_ = 1;
    bool scale_chosen_ = false;
    bool view_keys_ = true;
    std::function<void(Game&)> changed_;
};
