#include "game/game.h"

#include "display/window_layout.h"
#include "files/data_folders.h"
#include "levels/progress_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>

namespace {

/// The two lines of the welcome frame.
constexpr ScreenPoint WELCOME_AT{300, 5};
constexpr ScreenPoint GAME_NAME_AT{400, 45};

/// For benchmarks and tests that time the start-up as a whole process: set
/// to anything but empty or "0", the game ends with status 0 as soon as it
/// first waits for an event, with the menu's first frame presented and
/// nothing saved.
constexpr char EXIT_AT_FIRST_FRAME[] = "QUANDREL_EXIT_AT_FIRST_FRAME";

/// The most of a setting's value that a message quotes: a damaged file
/// may hold a line of megabytes.
constexpr std::size_t QUOTED_VALUE = 40;

bool exits_at_first_frame()
{
    static const bool set = [] {
        const char* value = std::getenv(EXIT_AT_FIRST_FRAME);
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return set;
}

} // namespace

Game::Game(std::int32_t input_mode) : Game(input_mode, DATA_FOLDERS) {}

Game::Game(std::int32_t input_mode, const std::string& data_folders, const GameOptions& options)
    : input_mode_(input_mode)
{
    // The library is loaded before SDL starts, so that its failures come
    // before any window exists.
    library_.levels_folder = find_levels_folder(data_folders);
    play_state_ = PlayState(&load_library(library_));
    settings_path_ = options.settings_path.empty() ? SettingsFile::default_path() : options.settings_path;
    settings_ = SettingsFile::load(settings_path_, std::cerr);
    // The menu opens on the pack played last.
    if (const std::optional<std::string> pack = settings_.get("pack")) {
        for (std::size_t i = 0; i < library_.packs.size(); ++i) {
            if (library_.packs[i].name == *pack)
                library_.menu_pack = static_cast<std::uint32_t>(i);
        }
    }
    display_ = Display::instance(find_font(data_folders));
    view_keys_ = options.view_keys;
    hint_budget_ = options.hint_budget;
    changed_ = options.changed;
    // Where the view is not the game's, the frame is shown as it is.
    int scale = view_keys_ ? options.scale : 1;
    scale_chosen_ = view_keys_ && scale > 0;
    if (scale <= 0) {
        const std::optional<std::string> stored = settings_.get("scale");
        if (stored && stored->size() == 1 && (*stored)[0] >= '1' && (*stored)[0] <= '0' + LARGEST_SCALE) {
            scale = (*stored)[0] - '0';
            scale_chosen_ = true;
        } else if (stored) {
            say_ignored("scale", *stored, "1, 2 or 3");
        }
    }
    if (scale <= 0)
        scale = std::max(1, display_->largest_fitting_scale(WINDOW_WIDTH, WINDOW_HEIGHT));
    window_scale_ = scale;
    display_->open_window("Quandrel", WINDOW_WIDTH, WINDOW_HEIGHT, scale);
    // Where SDL had to start without sound, the Display has said so: the
    // player stays silent without a word of its own.
    if (!display_->audio_refused())
        sound_ = SoundPlayer(options.audio ? options.audio() : nullptr, find_sounds_folder(data_folders));
    const std::optional<std::string> sound = settings_.get("sound");
    if (sound && *sound != "on" && *sound != "off")
        say_ignored("sound", *sound, "on or off");
    sound_.set_enabled(sound != std::optional<std::string>("off"));
    // The welcome frame is painted but never presented: the menu repaints
    // the whole window before its first flip, and nothing waits for it.
    display_->fill(WHITE);
    display_->draw_text("Welcome in\n", WELCOME_AT);
    display_->draw_text("Quandrel", GAME_NAME_AT);
}

void Game::say_ignored(const std::string& key, const std::string& value, const char* allowed) const
{
    const std::string quoted = value.size() > QUOTED_VALUE ? value.substr(0, QUOTED_VALUE) + "..." : value;
    std::cerr << "settings: " << key << "=" << quoted << " in " << settings_path_ << " is not " << allowed
              << ": ignored" << std::endl;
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
    if (exits_at_first_frame()) {
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    for (;;) {
        if (event_source_(&event_) != 1) {
            quit_ = true;
            return false;
        }
        if (event_.type == SDL_KEYDOWN && event_.key.keysym.sym == SDLK_F10) {
            if (view_keys_)
                cycle_scale();
            continue;
        }
        if (event_.type == SDL_KEYDOWN && event_.key.keysym.sym == SDLK_F11) {
            if (view_keys_)
                toggle_fullscreen();
            continue;
        }
        if (event_.type == SDL_MOUSEMOTION) {
            const ScreenPoint at = display_->to_frame(event_.motion.x, event_.motion.y);
            event_.motion.x = static_cast<Uint16>(at.x);
            event_.motion.y = static_cast<Uint16>(at.y);
        } else if (event_.type == SDL_MOUSEBUTTONDOWN || event_.type == SDL_MOUSEBUTTONUP) {
            const ScreenPoint at = display_->to_frame(event_.button.x, event_.button.y);
            event_.button.x = static_cast<Uint16>(at.x);
            event_.button.y = static_cast<Uint16>(at.y);
        }
        return true;
    }
}

void Game::cycle_scale()
{
    if (display_->fullscreen())
        return;
    // Where the desktop's size is unknown, every scale is offered.
    const int fitting = display_->largest_fitting_scale(WINDOW_WIDTH, WINDOW_HEIGHT);
    const int largest = fitting > 0 ? std::min(fitting, LARGEST_SCALE) : LARGEST_SCALE;
    const int next = window_scale_ >= largest ? 1 : window_scale_ + 1;
    if (display_->set_view(next, false)) {
        window_scale_ = next;
        scale_chosen_ = true;
    }
}

void Game::toggle_fullscreen()
{
    if (display_->fullscreen())
        display_->set_view(window_scale_, false);
    else
        display_->set_view(display_->fullscreen_scale(WINDOW_WIDTH, WINDOW_HEIGHT), true);
}

std::string Game::toggle_sound()
{
    const bool on = sound_.toggle();
    tell_changed();
    return on ? "Sound on" : "Sound off";
}

void Game::tell_changed()
{
    if (changed_)
        changed_(*this);
}

void Game::save_files()
{
    save_progress(library_);
    save_settings();
}

void Game::save_settings()
{
    const std::string before = settings_.text();
    // Only a switch the player made is kept: the sound is on by default.
    if (!sound_.enabled() || settings_.get("sound"))
        settings_.set("sound", sound_.enabled() ? "on" : "off");
    if (scale_chosen_)
        settings_.set("scale", std::to_string(window_scale_));
    // The pack the menu showed last, which is the pack played last; the
    // first pack needs no line until another one has been shown.
    const std::string& pack = library_.packs[library_.menu_pack].name;
    if ((library_.menu_pack != 0 || settings_.get("pack")) && pack.find_first_of("\r\n") == std::string::npos)
        settings_.set("pack", pack);
    // A file left as it was need not be written: nothing can be lost.
    if (settings_path_.empty() || settings_.text() == before)
        return;
    if (const int error = settings_.save(settings_path_, std::cerr))
        std::cerr << "could not save settings to " << settings_path_ << ": " << std::strerror(error) << std::endl;
}
