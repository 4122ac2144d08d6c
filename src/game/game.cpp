#include "game/game.h"

#include "files/data_folders.h"
#include "files/file_kind.h"
#include "files/file_replace.h"
#include "files/home_folder.h"
#include "levels/progress_file.h"
#include "levels/window_layout.h"
#include "text/translation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>

namespace {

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

Game::Game(std::int32_t input_mode, const std::string& data_folders, const GameOptions& options)
{
    // The library is loaded before SDL starts, so that its failures come
    // before any window exists.
    library_.levels_folder = find_levels_folder(data_folders);
    const std::string own = options.data_home.empty() ? data_home() : options.data_home;
    editor_places_ = {own + "/levels", own + "/drafts", own + "/editing"};
    library_.own_levels_folder = editor_places_.levels_folder;
    play_state_ = PlayState(&load_library(library_));
    settings_path_ = options.settings_path.empty() ? SettingsFile::default_path() : options.settings_path;
    settings_ = SettingsFile::load(settings_path_, std::cerr);
    load_unaided();
    // The menu opens on the pack played last.
    if (const std::optional<std::string> pack = settings_.get("pack")) {
        for (std::size_t i = 0; i < library_.packs.size(); ++i) {
            if (library_.packs[i].name == *pack)
                library_.menu_pack = static_cast<std::uint32_t>(i);
        }
    }
    data_folders_ = data_folders;
    latin_font_ = find_font(data_folders);
    display_ = Display::instance(latin_font_);
    // The language is known before anything is drawn, and with it the font.
    const LanguageChoice choice = choose_language(settings_.get("language"));
    if (!choice.unknown.empty()) {
        std::string names;
        for (const std::string& name : choice.unknown)
            names += (names.empty() ? "\"" : ", \"") + name.substr(0, QUOTED_VALUE) + "\"";
        std::cerr << "language: no catalogue for " << names << " (" << choice.source
                  << "): " << choice.language.own_name << " instead" << std::endl;
    }
    use_language(choice.language);
    if (options.desktop)
        display_->set_desktop(*options.desktop);
    view_keys_ = options.view_keys;
    teach_first_start_ = options.teach_first_start;
    menu_keys_quit_ = options.menu_keys_quit;
    changed_ = options.changed;
    // Where the view is not the game's, the frame is shown as it is.
    int scale = view_keys_ ? options.scale : 1;
    scale_chosen_ = view_keys_ && scale > 0;
    if (scale <= 0) {
        const std::optional<std::string> stored = settings_.get("scale");
        if (stored && stored->size() == 1 && (*stored)[0] >= '1' && (*stored)[0] <= '0' + LARGEST_SCALE) {
            scale = (*stored)[0] - '0';
            scale_chosen_ = true;
            // Chosen on a larger screen, it would run off this one: the
            // largest that fits is used, and the setting kept for the
            // screen it was chosen on.
            const int fitting = display_->largest_fitting_scale(WINDOW_WIDTH, WINDOW_HEIGHT);
            if (fitting > 0 && scale > fitting) {
                scale = fitting;
                scale_chosen_ = false;
            }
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
    board_.emplace(*display_, play_state_, sound_, input_mode);
    shared_at_start_ = options.shared;
    share_ = options.share ? options.share : [](const std::string& code) {
        std::cout << "share code: " << code << std::endl;
        return tr("quandrel --play CODE plays it; printed on standard output too");
    };
    board_->set_hint_budget(options.hint_budget);
}

FontFace script_face(Script script, const std::string& data_folders, const std::string& latin_font)
{
    switch (script) {
    case Script::LATIN:
    case Script::CYRILLIC:
        break;
    case Script::JAPANESE:
        return {find_data_file(JAPANESE_FONT, data_folders), 0};
    case Script::CHINESE:
        return {find_data_file(CHINESE_FONT, data_folders), CHINESE_FONT_FACE};
    }
    return {latin_font, 0};
}

bool Game::use_language(const Language& language)
{
    const auto fall_back = [this](const std::string& why) {
        std::cerr << "language: " << why << ": English instead" << std::endl;
        use_catalogue(nullptr);
        display_->use_face({latin_font_, 0});
        language_ = english_language();
        return false;
    };
    if (std::string(language.code) == english_language().code) {
        use_catalogue(nullptr);
        display_->use_face({latin_font_, 0});
        language_ = language;
        return true;
    }
    const std::string path = find_catalogue(language.code, data_folders_);
    const WholeFile file = read_whole_file(path);
    if (!file.whole)
        return fall_back(std::string("no catalogue for ") + language.code + " (" + path + " cannot be read)");
    std::string why;
    std::optional<Catalogue> catalogue = Catalogue::read(file.text, why);
    if (!catalogue)
        return fall_back("the catalogue " + path + " is " + why);
    const FontFace face = script_face(language.script, data_folders_, latin_font_);
    if (!display_->use_face(face))
        return fall_back(std::string("no font for ") + language.code + " (" + face.path + " cannot be opened)");
    use_catalogue(std::make_shared<const Catalogue>(std::move(*catalogue)), path, &std::cerr);
    language_ = language;
    return true;
}

void Game::change_language()
{
    const std::vector<Language>& all = languages();
    std::size_t next = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (std::string(all[i].code) == language_.code)
            next = (i + 1) % all.size();
    }
    // The player's choice is kept even where the language cannot be had.
    language_chosen_ = all[next].code;
    tell_changed();
    if (use_language(all[next]))
        say(format_text(tr("Language: %1"), language_.own_name));
    else
        say(format_text(tr("%1 cannot be shown: English instead"), all[next].own_name));
    if (menu_)
        menu_->show_language(language_.short_name);
}

void Game::say_ignored(const std::string& key, const std::string& value, const char* allowed) const
{
    const std::string quoted = value.size() > QUOTED_VALUE ? value.substr(0, QUOTED_VALUE) + "..." : value;
    std::cerr << "settings: " << key << "=" << quoted << " in " << settings_path_ << " is not " << allowed
              << ": ignored" << std::endl;
}

void Game::run()
{
    quit_ = false;
    start();
    loop(false);
    finish();
}

void Game::start()
{
    if (shared_at_start_) {
        play_shared(*shared_at_start_);
        shared_at_start_.reset();
        return;
    }
    // A player who has never played sees how to, over the first level.
    const bool first_start = library_.progress_seen && !library_.progress_seen->found;
    if (teach_first_start_ && first_start) {
        for (std::size_t n = 0; n < library_.packs.size(); ++n) {
            LevelPack& pack = library_.packs[(library_.menu_pack + n) % library_.packs.size()];
            if (pack.levels.empty())
                continue;
            play_state_.select_level(&pack, 0);
            board_->teach_on_entry();
            open_board();
            return;
        }
    }
    open_menu();
    // Work left in the editor, by a crash or on purpose, is offered back.
    const WholeFile work = read_whole_file(editor_places_.recovery_file);
    if (work.whole && LevelDraft::from_recovery_text(work.text))
        menu_->show_notice(tr("Your level in progress is kept: n opens it"));
}

void Game::finish()
{
    board_->stop_hints();
    save_files();
    // SDL_mixer closes before SDL stops.
    sound_.close();
    display_ = Display::shutdown();
}

void Game::set_shown_scale(double scale)
{
    if (display_->set_shown_scale(scale))
        redraw_shown();
}

void Game::set_shown_view(double scale, double device_ratio)
{
    // Both first: the screen is drawn again once, in the new fonts at the
    // canvas's new size.
    const bool fonts = display_->set_shown_scale(scale);
    const bool size = device_ratio > 0 && display_->set_canvas_factor(scale * device_ratio);
    if (fonts || size)
        redraw_shown();
}

void Game::handle(const SDL_Event& event)
{
    enter_board();
    // A game already left takes no more events of its own.
    if (!hand_to_screen(event) && !quit_)
        loop(true);
    enter_board();
}

void Game::show_result(std::int32_t score)
{
    open_result(score);
    loop(true);
}

void Game::show_menu()
{
    open_menu();
    loop(true);
}

void Game::loop(bool back_to_board)
{
    for (;;) {
        if (back_to_board && shown_ == Shown::BOARD)
            return;
        enter_board();
        // The result's frames, and the celebration of a pack, are drawn
        // before any event is taken.
        if (shown_ == Shown::RESULT && result_->animating()) {
            result_->idle(*display_);
            display_->flip();
            continue;
        }
        if (shown_ == Shown::MENU && menu_->animating()) {
            menu_->idle(*display_);
            display_->flip();
            continue;
        }
        present();
        if (!wait_event()) {
            follow(Next::QUIT);
            return;
        }
        // The view keys are no screen's: they wait on.
        if (!take_view(event_))
            continue;
        if (hand_to_screen(event_))
            return;
    }
}

void Game::step()
{
    enter_board();
    if ((shown_ == Shown::RESULT && result_->idle(*display_)) || (shown_ == Shown::MENU && menu_->idle(*display_))) {
        display_->flip();
        return;
    }
    if (idle())
        changed_since_present_ = true;
    if (changed_since_present_)
        present();
}

void Game::present()
{
    changed_since_present_ = false;
    if (shown_ == Shown::RESULT)
        return;
    if (shown_ == Shown::MENU)
        menu_->draw(*display_);
    if (shown_ == Shown::EDITOR)
        editor_->draw();
    display_->flip();
}

void Game::dispatch(const SDL_Event& event)
{
    SDL_Event taken = event;
    if (take_view(taken))
        hand_to_screen(taken);
}

bool Game::take_view(SDL_Event& event)
{
    changed_since_present_ = true;
    if (event.type == SDL_KEYDOWN && (event.key.keysym.sym == SDLK_F10 || event.key.keysym.sym == SDLK_F11)) {
        // Each says what it did, where the screen on show has notices, on
        // the screen drawn again at the window's new size.
        if (view_keys_) {
            const std::string notice = event.key.keysym.sym == SDLK_F10 ? cycle_scale() : toggle_fullscreen();
            redraw_shown();
            say(notice);
        }
        return false;
    }
    if (event.type == SDL_VIDEOEXPOSE)
        display_->expose();
    if (event.type == SDL_MOUSEMOTION) {
        const ScreenPoint at = display_->to_frame(event.motion.x, event.motion.y);
        event.motion.x = static_cast<Uint16>(at.x);
        event.motion.y = static_cast<Uint16>(at.y);
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        const ScreenPoint at = display_->to_frame(event.button.x, event.button.y);
        event.button.x = static_cast<Uint16>(at.x);
        event.button.y = static_cast<Uint16>(at.y);
    }
    return true;
}

bool Game::hand_to_screen(const SDL_Event& event)
{
    Next next = Next::STAY;
    switch (shown_) {
    case Shown::MENU:
        menu_pack_shown_ = &menu_->shown_pack();
        next = menu_->handle(event);
        break;
    case Shown::BOARD:
        next = board_->handle(event);
        break;
    case Shown::RESULT:
        next = ResultScreen::handle(event);
        break;
    case Shown::EDITOR:
        next = editor_->handle(event);
        break;
    }
    follow(next);
    return next == Next::QUIT;
}

void Game::follow(Next next)
{
    switch (next) {
    case Next::STAY:
        return;
    case Next::TOGGLE_SOUND:
        say(toggle_sound());
        return;
    case Next::CHANGE_LANGUAGE:
        change_language();
        return;
    case Next::TOGGLE_INPUT_MODE:
        board_->toggle_input_mode();
        menu_->show_notice(format_text(tr("Changed input mode: %1"), tr(input_mode_name(board_->input_mode()))));
        return;
    case Next::SWITCHED_PACK:
        sound_.play(SoundEffect::CHOICE);
        // The pack shown is the one the menu opens on next time.
        tell_changed();
        return;
    case Next::PLAY:
        sound_.play(SoundEffect::CHOICE);
        tell_changed();
        play_state_.select_level(menu_pack_shown_, menu_->hovered_level());
        open_board();
        return;
    case Next::MENU:
        if (shown_ == Shown::EDITOR) {
            close_editor();
            open_menu();
            return;
        }
        // From the board or the result screen, whose result is recorded.
        board_->leave();
        if (trial_) {
            end_test_play("");
            return;
        }
        open_menu();
        return;
    case Next::NEW_LEVEL:
        sound_.play(SoundEffect::CHOICE);
        open_editor(std::nullopt, tr("new level"));
        return;
    case Next::EDIT_COPY: {
        sound_.play(SoundEffect::CHOICE);
        const LevelPack& pack = *menu_pack_shown_;
        const std::uint32_t index = menu_->copied_level();
        if (index >= pack.levels.size())
            return;
        open_editor(LevelDraft::from_level(pack.levels[index]),
                    format_text(tr("copy of %1 %2"), shown_pack_name(pack), index + 1));
        return;
    }
    case Next::TEST_PLAY:
        trial_pack_.levels = {editor_->level()};
        trial_pack_.progress = Progress(1);
        trial_ = true;
        play_state_.select_level(&trial_pack_, 0);
        open_board();
        return;
    case Next::TAKE_BACK:
        // A level finished before any cut spent a line has none to take
        // back: it starts again.
        if (play_state_.undo()) {
            board_->say_on_entry(english("Took back the last cut"));
        } else {
            play_state_.restore_level();
            board_->say_on_entry(english("Started the level again"));
        }
        open_board();
        return;
    case Next::RESTART:
        play_state_.restore_level();
        board_->say_on_entry(english("Started the level again"));
        open_board();
        return;
    case Next::RESULT:
        board_->leave();
        // A test play's result, or a shared level's, is no one's to keep.
        if (outside_library()) {
            open_result(board_->finished_score());
            return;
        }
        // The result is in the pack's progress now, and in the progress
        // file at once: a game killed on the result screen keeps it.
        if (board_->finished_score() > 0 && !play_state_.hinted()) {
            const std::uint32_t pack = std::uint32_t(play_state_.pack() - library_.packs.data());
            Progress& unaided = unaided_.packs[pack].progress;
            const std::int32_t before = unaided.get(play_state_.level_index());
            unaided.record(play_state_.level_index(), board_->finished_score());
            unaided_changed_ = unaided_changed_ || unaided.get(play_state_.level_index()) != before;
        }
        if (changed_) {
            tell_changed();
        } else if (board_->finished_score() > 0) {
            keep_progress();
            keep_unaided();
        }
        open_result(board_->finished_score());
        return;
    case Next::GO_ON:
    case Next::QUIT:
        break;
    }
    // Leaving: the menu keeps the level under the pointer current, the
    // result screen moves on as a key would.
    if (next == Next::QUIT) {
        quit_ = true;
        if (shown_ == Shown::EDITOR) {
            editor_->leave();
            return;
        }
        if (shown_ == Shown::MENU)
            play_state_.select_level(menu_pack_shown_ ? menu_pack_shown_ : &menu_->shown_pack(),
                                     menu_->hovered_level());
        if (shown_ != Shown::RESULT)
            return;
    }
    // The result screen: the next level after a win, the same level afresh
    // after a loss; the menu after a pack's last level, unless the player
    // is leaving.
    if (trial_ && result_->score() > 0 && next != Next::QUIT) {
        end_test_play(format_text(tr("Won, %1 of 6: the level as you left it"), result_->score()));
        return;
    }
    if (play_state_.pack() == &shared_pack_ && result_->score() > 0 && next != Next::QUIT) {
        play_state_.select_level(&library_.packs.front(), NO_LEVEL);
        open_menu();
        return;
    }
    if (result_->score() > 0) {
        if (!play_state_.next_level() && next != Next::QUIT) {
            // The pack's last level: the menu celebrates the pack first.
            open_menu();
            menu_->celebrate_pack();
            return;
        }
    } else {
        play_state_.restore_level();
    }
    open_board();
}

void Game::open_menu()
{
    menu_.emplace(library_, &unaided_, menu_keys_quit_);
    menu_->show_language(language_.short_name);
    menu_pack_shown_ = &menu_->shown_pack();
    shown_ = Shown::MENU;
}

void Game::open_result(std::int32_t score)
{
    result_.emplace(play_state_, score, *display_);
    sound_.play(score > 5 ? SoundEffect::PERFECT : score > 0 ? SoundEffect::WON : SoundEffect::LOST);
    shown_ = Shown::RESULT;
}

void Game::open_editor(std::optional<LevelDraft> copy, const std::string& title)
{
    std::optional<LevelDraft> recovered;
    const WholeFile file = read_whole_file(editor_places_.recovery_file);
    if (file.whole)
        recovered = LevelDraft::from_recovery_text(file.text);
    std::string notice;
    if (recovered && !copy)
        notice = tr("Your level in progress, as you left it: n starts anew");
    editor_.emplace(*display_, recovered ? *recovered : LevelDraft(), title, editor_places_, notice);
    if (copy) {
        // The copy is the work in progress now; z brings the one before back.
        editor_->replace_draft(*copy);
        if (recovered)
            editor_->show_notice(tr("A copy to edit: z brings back your level in progress"));
    }
    if (sliced_)
        editor_->search_in_slices();
    editor_->on_written([this] { tell_changed(); });
    editor_->on_share(share_);
    shown_ = Shown::EDITOR;
}

void Game::play_shared(const SharedLevel& shared)
{
    board_->leave();
    shared_pack_.levels = {shared.level};
    shared_pack_.progress = Progress(1);
    play_state_.select_level(&shared_pack_, 0);
    trial_ = false;
    open_board();
}

std::string Game::play_code(const std::string& code)
{
    const DecodedCode decoded = decode_share_code(code);
    if (!decoded.shared)
        return decoded.error;
    // From the editor or its test play: the editor is left as Escape
    // leaves it, its work kept.
    if (editor_)
        close_editor();
    trial_ = false;
    play_shared(*decoded.shared);
    return "";
}

void Game::paste(const std::string& text)
{
    if (shown_ == Shown::EDITOR) {
        editor_->paste(text);
        changed_since_present_ = true;
    }
}

const char* Game::shown_screen() const
{
    switch (shown_) {
    case Shown::MENU:
        return "menu";
    case Shown::BOARD:
        return "board";
    case Shown::RESULT:
        return "result";
    case Shown::EDITOR:
        return "editor";
    }
    return "board";
}

void Game::end_test_play(const std::string& notice)
{
    trial_ = false;
    play_state_.select_level(&library_.packs.front(), NO_LEVEL);
    if (!notice.empty())
        editor_->show_notice(notice);
    shown_ = Shown::EDITOR;
}

void Game::close_editor()
{
    editor_->leave();
    if (!editor_->saved_path().empty()) {
        const std::uint32_t own = reload_own_pack(library_);
        if (unaided_.packs.size() <= own)
            unaided_.packs.emplace_back(std::vector<Level>(), OWN_PACK_NAME);
        library_.menu_pack = own;
        // The menu opens on the new level's pack next time too.
        tell_changed();
    }
    editor_.reset();
}

void Game::open_board()
{
    shown_ = Shown::BOARD;
    board_entered_ = false;
}

void Game::enter_board()
{
    if (shown_ != Shown::BOARD || board_entered_)
        return;
    board_entered_ = true;
    board_->enter();
}

bool Game::wait_event()
{
    if (exits_at_first_frame()) {
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return event_source_(&event_) == 1;
}

std::string Game::cycle_scale()
{
    if (display_->fullscreen())
        return tr("Leave fullscreen (F11) to change the scale");
    // Where the desktop's size is unknown, every scale is offered.
    const int fitting = display_->largest_fitting_scale(WINDOW_WIDTH, WINDOW_HEIGHT);
    const int largest = fitting > 0 ? std::min(fitting, LARGEST_SCALE) : LARGEST_SCALE;
    if (largest == 1)
        return tr("Scale 2 does not fit this screen");
    const int next = window_scale_ >= largest ? 1 : window_scale_ + 1;
    if (!display_->set_view(next, false))
        return format_text(tr("Scale %1 could not be shown"), next);
    window_scale_ = next;
    scale_chosen_ = true;
    // Back at 1, the scale that did not fit is named.
    if (next == 1 && largest < LARGEST_SCALE)
        return format_text(tr("Scale 1: scale %1 does not fit this screen"), largest + 1);
    return format_text(tr("Scale %1"), next);
}

std::string Game::toggle_fullscreen()
{
    if (display_->fullscreen()) {
        display_->set_view(window_scale_, false);
        return format_text(tr("Scale %1"), window_scale_);
    }
    if (!display_->set_view(window_scale_, true))
        return tr("Fullscreen could not be shown");
    return tr("Fullscreen");
}

void Game::redraw_shown()
{
    changed_since_present_ = true;
    switch (shown_) {
    case Shown::MENU:
        menu_->draw(*display_);
        break;
    case Shown::BOARD:
        // A board still to be entered is drawn then.
        if (board_entered_)
            board_->draw_again();
        break;
    case Shown::EDITOR:
        editor_->draw();
        break;
    case Shown::RESULT:
        // The result screen presents its own frames.
        result_->draw_again(*display_);
        display_->flip();
        break;
    }
}

void Game::say(const std::string& notice)
{
    if (shown_ == Shown::MENU)
        menu_->show_notice(notice);
    else if (shown_ == Shown::BOARD)
        board_->show_notice_over_board(notice);
    else if (shown_ == Shown::EDITOR)
        editor_->show_notice(notice);
}

std::string Game::toggle_sound()
{
    // Without an audio device there is nothing to switch on.
    if (!sound_.audible())
        return tr("Sound unavailable");
    const bool on = sound_.toggle();
    tell_changed();
    return on ? tr("Sound on") : tr("Sound off");
}

void Game::tell_changed()
{
    if (changed_)
        changed_(*this);
}

void Game::save_files()
{
    keep_progress();
    keep_unaided();
    save_settings();
}

void Game::load_unaided()
{
    // Wins from before hints were told apart count as won without one.
    for (const LevelPack& pack : library_.packs) {
        unaided_.packs.emplace_back(std::vector<Level>(), pack.name);
        unaided_.packs.back().progress = pack.progress;
    }
    const std::size_t slash = settings_path_.rfind('/');
    unaided_.progress_path =
        (slash == std::string::npos ? std::string() : settings_path_.substr(0, slash + 1)) + UNAIDED_FILE;
    std::ostringstream loading;
    read_progress_file(unaided_, loading, std::cerr);
}

void Game::keep_unaided()
{
    if (!unaided_changed_)
        return;
    // Without a file, every win counts as unaided: one is written only
    // once some win was not.
    if (!unaided_.progress_seen || !unaided_.progress_seen->found) {
        bool same = true;
        for (std::size_t i = 0; i < library_.packs.size() && same; ++i)
            same = unaided_.packs[i].progress.results() == library_.packs[i].progress.results();
        if (same)
            return;
    }
    std::ostringstream said;
    if (const int error = make_own_folders(unaided_.progress_path))
        said << "could not save progress to " << unaided_.progress_path << ": " << std::strerror(error) << "\n";
    else
        save_progress(unaided_, said);
    if (!said.str().empty()) {
        // A save that fails as the one before did says nothing new.
        if (said.str() != last_unaided_message_)
            std::cerr << said.str() << std::flush;
        last_unaided_message_ = said.str();
        return;
    }
    // The file is there now: later saves merge with it, and keep it up to
    // date even where every win is unaided again.
    unaided_changed_ = false;
    if (!unaided_.progress_seen || !unaided_.progress_seen->found)
        unaided_.progress_seen = ProgressSeen{true, 0, 0};
}

void Game::keep_progress()
{
    std::ostringstream said;
    save_progress(library_, said);
    // A save that fails as the one before did says nothing new.
    if (said.str() != last_progress_message_)
        std::cerr << said.str() << std::flush;
    last_progress_message_ = said.str();
}

void Game::save_settings()
{
    const std::string before = settings_.text();
    // Only a switch the player made is kept: the sound is on by default.
    if (!sound_.enabled() || settings_.get("sound"))
        settings_.set("sound", sound_.enabled() ? "on" : "off");
    if (scale_chosen_)
        settings_.set("scale", std::to_string(window_scale_));
    if (language_chosen_)
        settings_.set("language", *language_chosen_);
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
