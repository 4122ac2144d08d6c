#pragma once

#include "display/display.h"
#include "game/play_state.h"
#include "levels/level_library.h"

#include <SDL.h>

#include <cstdint>
#include <string>

// The application: the level library with its progress, the play state, the
// window, and the three modal loops that wait for SDL events one at a time:
// the board (run), the result screen and the menu. Building a Game loads
// everything and opens the window; run() returns once the player has left,
// with the progress saved and the display shut down.
class Game {
public:
    /// Loads the library found through the built-in data folders.
    explicit Game(std::int32_t input_mode);
    /// Looks for the levels folder and the font in the given data folders.
    Game(std::int32_t input_mode, const std::string& data_folders);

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

    bool quit() const { return quit_; }
    std::int32_t input_mode() const { return input_mode_; }
    int cut_start_x() const { return cut_start_x_; }
    int cut_start_y() const { return cut_start_y_; }
    int cut_end_x() const { return cut_end_x_; }
    int cut_end_y() const { return cut_end_y_; }
    LevelLibrary& library() { return library_; }
    PlayState& play_state() { return play_state_; }

private:
    void handle_button(int button, int x, int y);
    /// The rubber band from the first point to (x, y), over the clean board.
    void draw_rubber_band(int x, int y);
    /// Waits for the next event; a failed wait ends the game.
    bool wait_event();

    bool quit_ = false;
    int cut_start_x_ = -1;
    int cut_start_y_ = -1;
    int cut_end_x_ = -1;
    int cut_end_y_ = -1;
    Display* display_ = nullptr;
    SDL_Event event_{};
    std::int32_t input_mode_;
    LevelLibrary library_;
    PlayState play_state_{nullptr};
};
