#pragma once

#include "audio/sound_player.h"
#include "display/display.h"
#include "files/settings_file.h"
#include "game/board_screen.h"
#include "game/editor_screen.h"
#include "game/menu.h"
#include "game/play_state.h"
#include "game/result_screen.h"
#include "levels/level_library.h"
#include "sharing/share_code.h"
#include "text/language.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The application: the level library with its progress, the play state,
// the window, and the game's one loop. Building a Game loads everything and
// opens the window; run() returns once the player has left, with the
// progress saved and the display shut down.
//
// Three screens take the events in turn: the menu (menu.h), the board
// (board_screen.h) and the result screen (result_screen.h). None of them
// waits: the loop waits for one event at a time, hands it to the screen on
// show and follows its answer (follow, the one place where the game moves
// from one screen to another). The game itself keeps the view keys (F10,
// F11) of every screen, the sound switch, the settings and the saving.

/// Waits for the next event as SDL_WaitEvent does: 1 with the event
/// written, 0 when waiting failed.
using EventSource = std::function<int(SDL_Event*)>;

/// The file of the results won without a hint, beside the settings.
constexpr char UNAIDED_FILE[] = "unaided";

/// The fonts of the scripts other than Latin and Cyrillic (which DejaVu
/// Sans writes, font.ttf), in the data folders, each with the regional
/// forms of its language: Japanese in IPA P Gothic, Simplified Chinese in
/// WenQuanYi Micro Hei, the first face of its collection.
constexpr char JAPANESE_FONT[] = "font-ja.ttf";
constexpr char CHINESE_FONT[] = "font-zh.ttc";
constexpr int CHINESE_FONT_FACE = 0;

/// The font face of a script found in the data folders, the Latin font
/// given for Latin and Cyrillic.
FontFace script_face(Script script, const std::string& data_folders, const std::string& latin_font);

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
    /// Whether Escape and Return leave the game from the menu: not in a web
    /// page, where there is nothing to go back to and a tab is closed.
    bool menu_keys_quit = true;
    /// The desktop's size, where the caller knows it better than SDL: SDL's
    /// dummy drivers tell sizes of their own, and tests choose theirs.
    std::optional<PixelSize> desktop;
    /// Whether the first start (no progress file found) opens the first
    /// level with how to play, rather than the menu. Tests of other things
    /// turn it off.
    bool teach_first_start = true;
    /// What the editor does with a level's share code, returning what its
    /// panel says of it; none prints it on standard output. A web page
    /// copies the code's link.
    std::function<std::string(const std::string& code)> share;
    /// A shared level (--play CODE, a link) to play at the start, in place
    /// of the menu.
    std::optional<SharedLevel> shared;
    /// The folder of the player's own levels, drafts and work in progress;
    /// empty takes data_home().
    std::string data_home;
};

class Game {
public:
    /// Looks for the levels folder and the font in the given data folders.
    Game(std::int32_t input_mode, const std::string& data_folders, const GameOptions& options = GameOptions());

    /// The one loop: the menu first, then the board until the player
    /// leaves; then the progress is saved and the display shut down.
    void run();

    /// Handles one event of the board, in the frame's pixels, as the loop
    /// does, and the screens it leads to until the board is back: a cut that finishes the level
    /// shows the result screen, Escape the menu, each taking events from
    /// the event source.
    void handle(const SDL_Event& event);
    /// The result screen of the current level, finished with the score,
    /// until a key or a button goes on (or the window is closed): the next
    /// level, the menu, or the same level afresh.
    void show_result(std::int32_t score);
    /// The pack and level menu, until a level is chosen or quit is set.
    void show_menu();

    // The loop in steps, for a host that owns the loop itself (a web page's
    // animation frames): start, then each event dispatched and a step,
    // until quit is set; then finish.

    /// Opens the menu, as run() starts; on the first start, the first level
    /// with how to play over it.
    void start();
    /// Hands one event to the screen on show, after the view keys (which the
    /// game takes itself) and the mapping of the window's pixels to the
    /// frame's, and follows the screen's answer.
    void dispatch(const SDL_Event& event);
    /// The work between events: the board drawn when it is entered, a frame
    /// of the result's animation, a slice of the hint's search; then the
    /// frame presented, when anything changed since the last step.
    void step();
    /// Saves the files and shuts the display down, as run() ends.
    void finish();
    /// The scale at which a web page shows the frame, in its pixels per
    /// frame pixel: below 1 the small texts grow so as to stay legible
    /// (Display::set_shown_scale), and the screen on show is drawn again
    /// with them.
    void set_shown_scale(double scale);
    /// The same, and the canvas drawn at the device's pixels: device_ratio
    /// of them to a page pixel (Display::set_canvas_factor).
    void set_shown_view(double scale, double device_ratio);

    bool quit() const { return quit_; }
    BoardScreen& board() { return *board_; }
    const BoardScreen& board() const { return *board_; }
    std::int32_t input_mode() const { return board_->input_mode(); }
    LevelLibrary& library() { return library_; }
    /// The best result of each level won without a hint, pack by pack as
    /// in the library: a level whose best result is better was won with
    /// one.
    const LevelLibrary& unaided() const { return unaided_; }
    PlayState& play_state() { return play_state_; }
    SoundPlayer& sound() { return sound_; }
    /// Where the loop takes its events from; SDL_WaitEvent unless set.
    void set_event_source(EventSource source) { event_source_ = std::move(source); }
    /// s: switches the sound off and on; returns the notice that says so,
    /// or that there is no sound to switch.
    std::string toggle_sound();
    /// Work between events where there are no threads: a slice of the
    /// hint's search. True while more is to do.
    bool idle() { return (shown_ == Shown::BOARD && board_->idle()) || (shown_ == Shown::EDITOR && editor_->idle()); }
    /// Searches hints, and the editor's proofs, in slices run by idle()
    /// rather than on a thread.
    void search_hints_in_slices()
    {
        board_->search_hints_in_slices();
        sliced_ = true;
    }
    /// The editor, while it is open (on show, or behind its test play).
    EditorScreen* editor() { return editor_ ? &*editor_ : nullptr; }
    /// Plays a share code's level now, from any screen but the editor's;
    /// the reason when it is no code, and nothing happens.
    std::string play_code(const std::string& code);
    /// A notice on the screen on show, where it has notices.
    void show_notice(const std::string& text)
    {
        say(text);
        changed_since_present_ = true;
    }
    /// Text pasted into the window: into the editor's code, when it is open.
    void paste(const std::string& text);
    /// Whether the board plays the editor's level rather than the library's.
    bool test_playing() const { return trial_; }
    /// The screen on show, for a host that puts controls of its own beside
    /// it: "menu", "board" (a test play's and a shared level's too),
    /// "result" or "editor".
    const char* shown_screen() const;
    /// Where the editor keeps its levels, drafts and work in progress.
    const EditorPlaces& editor_places() const { return editor_places_; }
    /// Writes the progress file and, when it changed, the settings file, as
    /// run() does at the end.
    void save_files();
    /// The language the texts are in: the one asked for, or English where
    /// its catalogue or its font could not be had.
    const Language& language() const { return language_; }
    /// l in the menu: the next language, its catalogue and font; the
    /// setting keeps it.
    void change_language();
    /// Draws the screen on show again, as after the window changed size: in
    /// the browser, once a font the texts asked for has arrived.
    void redraw_shown();

private:
    enum class Shown { MENU, BOARD, RESULT, EDITOR };

    /// The loop: waits for an event and dispatches it, until the board is
    /// on show again (when back_to_board) or quit is set. The only place
    /// the game waits.
    void loop(bool back_to_board);
    /// Waits for the next event into event_; false when waiting failed.
    bool wait_event();
    /// The view keys (F10, F11), which the game takes on every screen:
    /// false for one of them, done. Any other event has its window pixels
    /// mapped to the frame's, and is for the screen.
    bool take_view(SDL_Event& event);
    /// The event to the screen on show, and its answer followed; true when
    /// the answer was to quit.
    bool hand_to_screen(const SDL_Event& event);
    /// What the screen on show asks for after an event, done.
    void follow(Next next);
    /// The menu, on the page of its pack's next level.
    void open_menu();
    /// The result screen of the current level, with its sound.
    void open_result(std::int32_t score);
    /// The board, entered (drawn afresh) at the loop's next turn.
    void open_board();
    /// The editor on the draft, or on the work in progress when none is
    /// given (a new level); a copy replaces the work in progress as a step
    /// that undo takes back.
    void open_editor(std::optional<LevelDraft> copy, const std::string& title);
    /// Back from a test play to the editor as it was.
    void end_test_play(const std::string& notice);
    /// The editor left for the menu: its saved levels join the library.
    void close_editor();
    /// Draws the board when it has been opened since it was last entered.
    void enter_board();
    /// Presents the frame: the menu drawn whole first, the board as it
    /// stands; the result screen has presented its frames itself.
    void present();
    /// F10: the next scale that fits, back to 1 after the largest; returns
    /// the notice that says what it did.
    std::string cycle_scale();
    /// F11: fullscreen at the largest scale that fills it, or back; returns
    /// the notice that says so.
    std::string toggle_fullscreen();
    /// A notice on the screen on show, where it has notices: the menu's or
    /// the board's.
    void say(const std::string& notice);
    /// Writes the settings file; a failure is reported on standard error.
    void save_settings();
    /// Writes the progress file; a failure is reported on standard error,
    /// unless the save before failed the same way.
    void keep_progress();
    /// Reads the results won without a hint, beside the settings.
    void load_unaided();
    /// Writes them, when a win has changed them.
    void keep_unaided();
    /// Names a setting whose value the game cannot take, once, on standard
    /// error: the value, quoted short, and what it may be.
    void say_ignored(const std::string& key, const std::string& value, const char* allowed) const;
    /// Puts the language's catalogue and font in use; where either cannot be
    /// had, English and the Latin font, said once on standard error with
    /// what it fell back from. True when the language is in use.
    bool use_language(const Language& language);
    /// Tells the options' changed callback, if any, that something changed.
    void tell_changed();

    bool quit_ = false;
    Display* display_ = nullptr;
    std::string data_folders_;
    std::string latin_font_;
    Language language_ = english_language();
    /// The language the player chose in the menu, which the settings keep.
    std::optional<std::string> language_chosen_;
    SDL_Event event_{};
    EventSource event_source_ = SDL_WaitEvent;
    LevelLibrary library_;
    /// The packs' names alone, each with its unaided results, in the
    /// progress file's format in UNAIDED_FILE beside the settings.
    LevelLibrary unaided_;
    bool unaided_changed_ = false;
    PlayState play_state_{nullptr};
    std::string settings_path_;
    SettingsFile settings_;
    SoundPlayer sound_;
    /// Made once the display runs, which it draws on.
    std::optional<BoardScreen> board_;
    std::optional<Menu> menu_;
    /// The pack the menu showed before its last event: a choice is made
    /// from it, even when the click that makes it also switches packs.
    LevelPack* menu_pack_shown_ = nullptr;
    std::optional<ResultScreen> result_;
    std::optional<EditorScreen> editor_;
    EditorPlaces editor_places_;
    /// The level the editor's test play plays, in a pack of its own that
    /// no file keeps.
    LevelPack trial_pack_{{}, english("Test play")};
    bool trial_ = false;
    /// A shared level's, in a pack of its own too: its results are kept
    /// nowhere.
    LevelPack shared_pack_{{}, english("Shared level")};
    std::optional<SharedLevel> shared_at_start_;
    std::function<std::string(const std::string& code)> share_;
    /// Whether the level played is none of the library's.
    bool outside_library() const { return play_state_.pack() == &trial_pack_ || play_state_.pack() == &shared_pack_; }
    /// The shared level played, on the board.
    void play_shared(const SharedLevel& shared);
    bool sliced_ = false;
    Shown shown_ = Shown::BOARD;
    /// Whether the board has been drawn since it was last opened.
    bool board_entered_ = true;
    /// Whether anything was drawn since the last frame presented.
    bool changed_since_present_ = true;
    /// The windowed scale, and whether the player chose it (F10 or the
    /// command line): only a chosen scale is kept in the settings.
    int window_scale_ = 1;
    bool scale_chosen_ = false;
    bool view_keys_ = true;
    bool teach_first_start_ = true;
    bool menu_keys_quit_ = true;
    std::function<void(Game&)> changed_;
    /// What the last save of the progress file said, if anything, and of
    /// the unaided results.
    std::string last_progress_message_;
    std::string last_unaided_message_;
};
