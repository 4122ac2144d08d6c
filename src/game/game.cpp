#include "game/game.h"

#include "display/window_layout.h"
#include "levels/data_folders.h"

namespace {

/// The two lines of the welcome frame.
constexpr ScreenPoint WELCOME_AT{300, 5};
constexpr ScreenPoint GAME_NAME_AT{400, 45};

} // namespace

Game::Game(std::int32_t input_mode) : Game(input_mode, DATA_FOLDERS) {}

Game::Game(std::int32_t input_mode, const std::string& data_folders) : input_mode_(input_mode)
{
    // The library is loaded before SDL starts, so that its failures come
    // before any window exists.
    library_.levels_folder = find_levels_folder(data_folders);
    play_state_ = PlayState(&load_library(library_));
    display_ = Display::instance(find_font(data_folders));
    display_->open_window("Quandrel", WINDOW_WIDTH, WINDOW_HEIGHT);
    // The welcome frame is painted but never presented: the menu repaints
    // the whole window before its first flip, and nothing waits for it.
    display_->fill(WHITE);
    display_->draw_text("Welcome in\n", WELCOME_AT);
    display_->draw_text("Quandrel", GAME_NAME_AT);
}

const char* input_mode_name(std::int32_t mode)
{
    return mode == ADJUST_INPUT ? "adjust" : "direct";
}

void Game::toggle_input_mode()
{
    // Arithmetic, so that a mode from outside the two still lands on one.
    input_mode_ = (input_mode_ + 1) % 2;
}

bool Game::wait_event()
{
    if (event_source_(&event_) == 1)
        return true;
    quit_ = true;
    return false;
}
