#include "game/board_screen.h"

#include "display/level_drawing.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

const char* const HOW_TO_LINES[] = {
    english("How to play"),
    english("Cut the shapes into parts of equal area."),
    english("Click two points outside the shapes, or drag from one to the"),
    english("other: the straight line between them cuts every shape it crosses."),
    english("parts: the parts you have, and the parts wanted."),
    english("lines: the cuts you may still draw. Draw them all;"),
    english("the closer the parts' areas, the more stars you win."),
    english("u undo the last cut   r restart   h hint   F1 or ? this help"),
    english("Click or press a key to play"),
};
const std::size_t HOW_TO_LINE_COUNT = sizeof HOW_TO_LINES / sizeof HOW_TO_LINES[0];

namespace {

/// Whether the key shows or hides how to play: F1, or ? (on the key of /
/// where SDL tells no shifted symbol).
bool is_help_key(SDLKey key)
{
    return key == SDLK_F1 || key == SDLK_QUESTION || key == SDLK_SLASH;
}

} // namespace

std::vector<ScreenPoint> tab_points(const Level& level)
{
    // Unique and in reading order: a set of (y, x).
    std::set<std::pair<int, int>> points;
    const auto add = [&](float bx, float by) {
        const int x = int(bx) + BOARD_OFFSET, y = int(by) + BOARD_OFFSET;
        points.insert({y, x});
        points.insert({0, x});
        points.insert({WINDOW_HEIGHT - 1, x});
        points.insert({y, 0});
        points.insert({y, WINDOW_WIDTH - 1});
    };
    for (const Polygone& part : level.parts()) {
        const std::vector<Point>& v = part.vertices();
        for (std::size_t i = 0; i < v.size(); ++i) {
            const Point& a = v[i];
            const Point& b = v[(i + 1) % v.size()];
            add(a.x(), a.y());
            add((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
        }
    }
    std::vector<ScreenPoint> ordered;
    for (const auto& [y, x] : points) {
        if (x >= 0 && y >= 0 && x < WINDOW_WIDTH && y < WINDOW_HEIGHT)
            ordered.push_back({x, y});
    }
    return ordered;
}

const char* input_mode_name(std::int32_t mode)
{
    return mode == ADJUST_INPUT ? english("adjust") : english("direct");
}

std::string dead_end_text(DeadEnd dead_end)
{
    switch (dead_end) {
    case DeadEnd::NONE:
        break;
    case DeadEnd::UNDECIDED:
        return tr("No cut can win now");
    case DeadEnd::TAKE_BACK:
        return tr("No cut can win now: press u to take back the last cut");
    case DeadEnd::RESTART:
        return tr("No cut can win now: press r to start again");
    }
    return "";
}

void draw_counters(Display& display, const PlayState& play)
{
    const Level& level = play.current_level();
    display.draw_text(format_text(tr("parts : %1/%2"), level.parts().size(), level.wanted_parts()), PARTS_COUNTER_AT,
                      TextSize::LARGE, Anchor::LEFT, BLACK, COUNTERS_ROOM);
    display.draw_text(format_text(tr("lines : %1"), level.lines_left()), LINES_COUNTER_AT, TextSize::LARGE,
                      Anchor::LEFT, BLACK, COUNTERS_ROOM);
}

void draw_play_state(Display& display, const PlayState& play, int dx, int dy)
{
    if (play.pack()->levels.empty()) {
        display.draw_text(tr("No levels were loaded"), NO_LEVEL_NOTICE_AT, TextSize::LARGE, Anchor::LEFT, BLACK,
                          NO_LEVEL_ROOM);
    } else if (play.has_level()) {
        draw_counters(display, play);
        ::draw(display, play.current_level(), dx, dy);
    } else {
        display.draw_text(tr("No more levels"), NO_LEVEL_NOTICE_AT, TextSize::LARGE, Anchor::LEFT, BLACK,
                          NO_LEVEL_ROOM);
    }
}

BoardScreen::BoardScreen(Display& display, PlayState& play, SoundPlayer& sound, std::int32_t input_mode)
    : display_(display), play_(play), sound_(sound), input_mode_(input_mode)
{}

void BoardScreen::enter()
{
    notice_.reset();
    cut_start_x_ = -1;
    cut_end_x_ = -1;
    if (notice_on_entry_)
        notice_ = Notice{tr(notice_on_entry_), false};
    notice_on_entry_ = nullptr;
    redraw();
    refresh(false);
}

void BoardScreen::leave()
{
    // The searches are for the board the game leaves.
    stop_hints();
    pressed_at_.reset();
}

bool BoardScreen::idle()
{
    const bool hint_goes_on = hints_.idle();
    const bool dead_end_goes_on = dead_end_search_.idle();
    return hint_goes_on || dead_end_goes_on;
}

void BoardScreen::toggle_input_mode()
{
    // Arithmetic, so that a mode from outside the two still lands on one.
    input_mode_ = (input_mode_ + 1) % 2;
}

void BoardScreen::show_notice_over_board(const std::string& text)
{
    show_notice(text);
}

void BoardScreen::show_how_to(bool shown)
{
    how_to_shown_ = shown;
    refresh();
}

void BoardScreen::redraw()
{
    // The level as it stands decides the dead end and the hint shown.
    look_for_dead_end();
    if (hint_ && hint_version_ != play_.version())
        hint_.reset();
    display_.fill(WHITE);
    draw_play_state(display_, play_, BOARD_OFFSET, BOARD_OFFSET);
    if (play_.has_level()) {
        const LevelPack& pack = *play_.pack();
        display_.draw_text(
            format_text(tr("%1, level %2 of %3"), shown_pack_name(pack), play_.level_index() + 1, pack.levels.size()),
            LEVEL_LABEL_AT, TextSize::SMALL, Anchor::RIGHT, BLACK, LEVEL_LABEL_ROOM);
        if (dead_end_ != DeadEnd::NONE)
            display_.draw_text(dead_end_text(dead_end_), STATUS_AT, TextSize::SMALL, Anchor::CENTRE, WARNING_RED,
                               STATUS_ROOM);
        draw_controls();
        display_.fill_rect(display_.screen(), HOW_TO_BUTTON, BUTTON_GREY);
        display_.draw_text("?", {HOW_TO_BUTTON.x + HOW_TO_BUTTON.width / 2, HOW_TO_BUTTON.y}, TextSize::SMALL,
                           Anchor::CENTRE, BLACK, HOW_TO_BUTTON);
    }
    display_.draw_text(format_text(tr("mode: %1"), tr(input_mode_name(input_mode_))), MODE_LABEL_AT, TextSize::SMALL,
                       Anchor::RIGHT, BLACK, MODE_LABEL_ROOM);
    display_.save_screen();
}

void BoardScreen::draw_again()
{
    redraw();
    refresh();
}

void BoardScreen::start_level()
{
    cut_start_x_ = -1;
    cut_end_x_ = -1;
    redraw();
    refresh(false);
}

void BoardScreen::show_notice(const std::string& text)
{
    notice_ = Notice{text, false};
    refresh();
}

bool BoardScreen::outside_every_part(int x, int y) const
{
    if (!play_.has_level())
        return true;
    const Point p = board_point(x, y);
    for (const Polygone& part : play_.current_level().parts()) {
        // A part with a null edge refuses the cut anyway, when it is made.
        try {
            if (part.contains(p))
                return false;
        } catch (const Segment::Segment_Null&) {
        }
    }
    return true;
}

void BoardScreen::refresh(bool band)
{
    display_.restore_screen();
    if (hint_)
        draw_hint(*hint_);
    if (cut_start_x_ >= 0) {
        // In adjust mode a placed second point holds the line still.
        if (input_mode_ == ADJUST_INPUT && cut_end_x_ >= 0)
            draw_pending_cut(cut_end_x_, cut_end_y_);
        else if (band)
            draw_pending_cut(mouse_x_, mouse_y_);
    }
    if (cursor_shown_)
        draw_cursor();
    if (notice_ && notice_->failure)
        display_.draw_text(notice_->text, FAILURE_NOTICE_AT, TextSize::LARGE, Anchor::LEFT, BLACK, NOTICE_ROOM);
    else if (notice_)
        display_.draw_text(notice_->text, NOTICE_AT, TextSize::SMALL, Anchor::CENTRE, BLACK, NOTICE_ROOM);
    if (how_to_shown_)
        draw_how_to();
}

void BoardScreen::draw_pending_cut(int x, int y)
{
    const bool counts = outside_every_part(cut_start_x_, cut_start_y_) && outside_every_part(x, y);
    if (counts)
        display_.draw_line(display_.screen(), cut_start_x_, cut_start_y_, x, y, BLACK);
    else
        display_.draw_dashed_line(display_.screen(), cut_start_x_, cut_start_y_, x, y, WARNING_RED, WARNING_DASH);
    if (input_mode_ != ADJUST_INPUT)
        return;
    display_.frame_rect(display_.screen(), end_mark(cut_start_x_, cut_start_y_), 1, MARK_BLUE);
    if (cut_end_x_ >= 0)
        display_.frame_rect(display_.screen(), end_mark(cut_end_x_, cut_end_y_), 1, MARK_BLUE);
}

void BoardScreen::draw_hint(const BoardCut& cut)
{
    const int x0 = cut.x0 + BOARD_OFFSET, y0 = cut.y0 + BOARD_OFFSET;
    const int x1 = cut.x1 + BOARD_OFFSET, y1 = cut.y1 + BOARD_OFFSET;
    display_.draw_dashed_line(display_.screen(), x0, y0, x1, y1, HINT_GREY, HINT_DASH);
    display_.frame_rect(display_.screen(), hint_mark(x0, y0), HINT_MARK_FRAME, HINT_MARK_ORANGE);
    display_.frame_rect(display_.screen(), hint_mark(x1, y1), HINT_MARK_FRAME, HINT_MARK_ORANGE);
}

void BoardScreen::draw_controls()
{
    for (const BoardControl& control : BOARD_CONTROLS) {
        display_.fill_rect(display_.screen(), control.rect, BUTTON_GREY);
        const std::string label = tr(control.label);
        const int text_height = display_.text_extent(label, TextSize::TINY).height;
        display_.draw_text(
            label, {control.rect.x + control.rect.width / 2, control.rect.y + (control.rect.height - text_height) / 2},
            TextSize::TINY, Anchor::CENTRE, BLACK, control.rect);
    }
}

void BoardScreen::draw_cursor()
{
    const int x = cursor_.x, y = cursor_.y;
    SDL_Surface* screen = display_.screen();
    // A cross in the dark of the focus, thick enough to find on any part.
    display_.fill_rect(screen, x - CURSOR_REACH, y - 1, 2 * CURSOR_REACH + 1, 3, CURSOR_DARK);
    display_.fill_rect(screen, x - 1, y - CURSOR_REACH, 3, 2 * CURSOR_REACH + 1, CURSOR_DARK);
    display_.fill_rect(screen, x, y, 1, 1, WHITE);
}

const BoardControl* BoardScreen::control_at_pixel(int x, int y) const
{
    if (!play_.has_level())
        return nullptr;
    for (const BoardControl& control : BOARD_CONTROLS) {
        if (control.rect.reaches(x, y))
            return &control;
    }
    return nullptr;
}

void BoardScreen::draw_how_to()
{
    const ScreenRect& panel = HOW_TO_PANEL;
    display_.fill_rect(display_.screen(), panel, PANEL_CREAM);
    display_.frame_rect(display_.screen(), panel, 2, PANEL_FRAME);
    const int middle = panel.x + panel.width / 2;
    // Every line within the panel's margins.
    const ScreenRect lines{panel.x + HOW_TO_MARGIN, panel.y, panel.width - 2 * HOW_TO_MARGIN, panel.height};
    display_.draw_text(tr(HOW_TO_LINES[0]), {middle, panel.y + HOW_TO_TITLE_Y}, TextSize::LARGE, Anchor::CENTRE, BLACK,
                       lines);
    for (std::size_t i = 1; i + 1 < HOW_TO_LINE_COUNT; ++i)
        display_.draw_text(tr(HOW_TO_LINES[i]),
                           {panel.x + HOW_TO_MARGIN, panel.y + HOW_TO_FIRST_LINE_Y + int(i - 1) * HOW_TO_LINE_STEP},
                           TextSize::TINY, Anchor::LEFT, BLACK, lines);
    display_.draw_text(tr(HOW_TO_LINES[HOW_TO_LINE_COUNT - 1]), {middle, panel.y + panel.height - 30}, TextSize::TINY,
                       Anchor::CENTRE, MARK_BLUE, lines);
}

void BoardScreen::look_for_dead_end()
{
    if (!play_.has_level()) {
        dead_end_ = DeadEnd::NONE;
        return;
    }
    if (dead_end_version_ == play_.version())
        return;
    dead_end_version_ = play_.version();
    dead_end_search_.cancel();
    // Cheap and certain, at once; the key that helps may take a search.
    dead_end_ = ::dead_end(play_.current_level(), play_.previous_level());
    if (dead_end_ == DeadEnd::UNDECIDED)
        dead_end_search_.start(*play_.previous_level(), play_.version(), dead_end_search(hint_budget_));
}

void BoardScreen::decide_dead_end(const Hint& before)
{
    dead_end_ = decided_by(before);
    redraw();
    refresh();
}

Next BoardScreen::handle(const SDL_Event& event)
{
    Next next = Next::STAY;
    // A notice lasts until the player's next key or click.
    if (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN)
        notice_.reset();
    switch (event.type) {
    case SDL_KEYDOWN:
        next = handle_key(event.key.keysym.sym, static_cast<SDLMod>(event.key.keysym.mod));
        break;
    case SDL_KEYUP:
        // An arrow let go: its repeats end, and so does their speed.
        if (event.key.keysym.sym == held_arrow_) {
            held_arrow_ = SDLK_UNKNOWN;
            SDL_EnableKeyRepeat(0, 0);
        }
        break;
    case SDL_MOUSEMOTION:
        mouse_x_ = event.motion.x;
        mouse_y_ = event.motion.y;
        // The pointer leads: the cursor follows it, out of sight.
        cursor_ = {mouse_x_, mouse_y_};
        if (cursor_shown_) {
            cursor_shown_ = false;
            refresh();
        } else if (cut_start_x_ >= 0) {
            refresh();
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        mouse_x_ = event.button.x;
        mouse_y_ = event.button.y;
        next = handle_button(event.button.button, event.button.x, event.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        next = handle_release(event.button.button, event.button.x, event.button.y);
        break;
    case SDL_USEREVENT:
        if (event.user.code == HINT_READY) {
            if (const std::optional<Hint> hint = hints_.take(play_.version()))
                show_hint(*hint);
            if (const std::optional<Hint> before = dead_end_search_.take(play_.version()))
                decide_dead_end(*before);
        }
        break;
    case SDL_QUIT:
        next = Next::QUIT;
        break;
    default:
        break;
    }
    // A search for a level that has changed since is of no use any more.
    if (hints_.running() && hints_.version() != play_.version())
        hints_.cancel();
    return next;
}

void BoardScreen::ask_for_hint()
{
    if (!play_.has_level())
        return;
    // Asked again, the hint shown goes.
    hint_.reset();
    // A level proven lost needs no search: the status line says what helps.
    if (dead_end_ != DeadEnd::NONE) {
        show_notice(dead_end_text(dead_end_));
        return;
    }
    HintOptions options;
    // Two cores: the person's search and the random one side by side.
    options.threads = 2;
    options.budget = hint_budget_;
    // Ends a little way off the parts, so that the line drawn is the cut to
    // draw and does not run through the texts at the window's edges.
    const Level& level = play_.current_level();
    if (!level.parts().empty()) {
        const PartsBox box = level.parts_box();
        // Nor into the counters above the board or the notice below it, where
        // the end's mark would cover the hint's own words: the parts end at
        // the board's edges, and that leaves room beyond them on both sides.
        const int highest = RESULT_COUNTERS_AREA.bottom + 1 + MARK_REACH - BOARD_OFFSET;
        const int lowest = NOTICE_AT.y - 1 - MARK_REACH - BOARD_OFFSET;
        const CutArea& window = options.area;
        options.area = {std::max(window.left, int(box.left) - HINT_REACH),
                        std::max({window.top, int(box.top) - HINT_REACH, highest}),
                        std::min(window.right, int(box.right) + 1 + HINT_REACH),
                        std::min({window.bottom, int(box.bottom) + 1 + HINT_REACH, lowest})};
    }
    hints_.start(play_.current_level(), play_.version(), options);
    show_notice(tr("Looking for a hint..."));
}

void BoardScreen::show_hint(const Hint& hint)
{
    if (hint.status == Hint::Status::IMPOSSIBLE) {
        show_notice(tr("This level can no longer be won: press r to restart"));
        return;
    }
    if (!hint.found()) {
        show_notice(tr("No hint found"));
        return;
    }
    hint_ = hint.cut();
    hint_version_ = play_.version();
    // A win from here on is a hinted one.
    play_.note_hint();
    show_notice(hint.score >= MAX_SCORE ? tr("Hint: this cut leads to a perfect split")
                                        : tr("Hint: this cut leads to a win"));
}

Next BoardScreen::handle_key(SDLKey key, SDLMod mod)
{
    // How to play is read, then put away by any key.
    if (how_to_shown_) {
        show_how_to(false);
        return Next::STAY;
    }
    if (is_help_key(key)) {
        show_how_to(true);
        return Next::STAY;
    }
    switch (key) {
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_LEFT:
    case SDLK_RIGHT:
        move_by_key(key, mod);
        break;
    case SDLK_TAB:
        jump_to_point((mod & KMOD_SHIFT) == 0);
        break;
    case SDLK_HOME:
    case SDLK_END:
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
        jump_to_edge(key);
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
        return place_end_at_cursor();
    case SDLK_m:
        toggle_input_mode();
        // The board's mode label changes; the pending cut stays, drawn the
        // new mode's way.
        redraw();
        show_notice(format_text(tr("Changed input mode: %1"), tr(input_mode_name(input_mode_))));
        break;
    case SDLK_ESCAPE:
        // A pending cut goes first, however its end was placed; then the
        // menu.
        if (cut_start_x_ >= 0) {
            cut_start_x_ = -1;
            cut_end_x_ = -1;
            pressed_at_.reset();
            refresh();
            break;
        }
        return Next::MENU;
    case SDLK_u:
    case SDLK_BACKSPACE:
        if (!play_.has_level())
            break;
        if (play_.undo()) {
            start_level();
            show_notice(tr("Took back the last cut"));
        } else {
            show_notice(tr("No cut to take back"));
        }
        break;
    case SDLK_h:
        ask_for_hint();
        break;
    case SDLK_s:
        return Next::TOGGLE_SOUND;
    case SDLK_r:
        if (!play_.has_level())
            break;
        play_.restore_level();
        start_level();
        show_notice(tr("Started the level again"));
        break;
    default:
        refresh();
        break;
    }
    return Next::STAY;
}

Next BoardScreen::handle_button(int button, int x, int y, bool pointed)
{
    // A click puts how to play away, and does nothing else.
    if (how_to_shown_) {
        show_how_to(false);
        return Next::STAY;
    }
    // Only a pointer presses the buttons: the keyboard's cursor places an
    // end wherever it stands.
    if (pointed && button == SDL_BUTTON_LEFT && cut_start_x_ < 0 && play_.has_level() && HOW_TO_BUTTON.reaches(x, y)) {
        show_how_to(true);
        return Next::STAY;
    }
    // A control does what its key does, and is never an end of a cut.
    if (const BoardControl* control = pointed ? control_at_pixel(x, y) : nullptr) {
        if (button == SDL_BUTTON_LEFT)
            return handle_key(control->key);
        refresh();
        return Next::STAY;
    }
    if (button == SDL_BUTTON_RIGHT) {
        cut_start_x_ = x;
        cut_start_y_ = y;
        end_placed_last_ = false;
        refresh(false);
        return Next::STAY;
    }
    if (button == SDL_BUTTON_LEFT) {
        if (cut_start_x_ < 0) {
            if (input_mode_ == DIRECT_INPUT) {
                cut_start_x_ = x;
                cut_start_y_ = y;
                pressed_at_ = ScreenPoint{x, y};
            }
            refresh(false);
            return Next::STAY;
        }
        cut_end_x_ = x;
        cut_end_y_ = y;
        end_placed_last_ = true;
        if (input_mode_ == DIRECT_INPUT) {
            display_.restore_screen();
            return apply_cut();
        }
        refresh();
        return Next::STAY;
    }
    // The middle button and the wheel: drop the pending cut in direct mode,
    // apply it in adjust mode once both points are placed.
    if (input_mode_ == DIRECT_INPUT) {
        cut_start_x_ = -1;
        cut_end_x_ = -1;
        pressed_at_.reset();
        refresh();
    } else if (cut_start_x_ >= 0 && cut_end_x_ >= 0) {
        return apply_cut();
    } else {
        // Adjust mode waits for both points: the board stays as it was,
        // but for the notice the click put away.
        refresh(cut_start_x_ >= 0);
    }
    return Next::STAY;
}

void BoardScreen::move_by_key(SDLKey key, SDLMod mod)
{
    // A press of its own, or a held key's repeat, which goes faster.
    if (key == held_arrow_) {
        ++arrow_repeats_;
    } else {
        held_arrow_ = key;
        arrow_repeats_ = 0;
        SDL_EnableKeyRepeat(SDL_DEFAULT_REPEAT_DELAY, SDL_DEFAULT_REPEAT_INTERVAL);
    }
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const int dx = key == SDLK_LEFT ? -1 : key == SDLK_RIGHT ? 1 : 0;
    const int dy = key == SDLK_UP ? -1 : key == SDLK_DOWN ? 1 : 0;
    const int speed = std::min(CURSOR_FASTEST, 1 + arrow_repeats_ / CURSOR_REPEATS_PER_SPEED);
    const auto clamped = [](int v, int high) { return std::clamp(v, 0, high - 1); };
    // Both ends placed in adjust mode: the one placed last is aimed finely.
    if (input_mode_ == ADJUST_INPUT && cut_start_x_ >= 0 && cut_end_x_ >= 0) {
        const int step = (shift ? CURSOR_STEP : CURSOR_FINE_STEP) * speed;
        int& ex = end_placed_last_ ? cut_end_x_ : cut_start_x_;
        int& ey = end_placed_last_ ? cut_end_y_ : cut_start_y_;
        ex = clamped(ex + dx * step, WINDOW_WIDTH);
        ey = clamped(ey + dy * step, WINDOW_HEIGHT);
        cursor_ = {ex, ey};
        cursor_shown_ = true;
        refresh();
        return;
    }
    const int step = (shift ? CURSOR_FINE_STEP : CURSOR_STEP) * speed;
    cursor_ = {clamped(cursor_.x + dx * step, WINDOW_WIDTH), clamped(cursor_.y + dy * step, WINDOW_HEIGHT)};
    cursor_shown_ = true;
    mouse_x_ = cursor_.x;
    mouse_y_ = cursor_.y;
    refresh();
}

void BoardScreen::jump_to_point(bool forward)
{
    if (!play_.has_level())
        return;
    const std::vector<ScreenPoint> points = tab_points(play_.current_level());
    if (points.empty())
        return;
    // The next in reading order after the cursor, or the one before it,
    // round from the last to the first.
    const auto before = [](const ScreenPoint& a, const ScreenPoint& b) {
        return a.y < b.y || (a.y == b.y && a.x < b.x);
    };
    const ScreenPoint* chosen = nullptr;
    if (forward) {
        for (const ScreenPoint& p : points) {
            if (before(cursor_, p)) {
                chosen = &p;
                break;
            }
        }
        if (!chosen)
            chosen = &points.front();
    } else {
        for (auto p = points.rbegin(); p != points.rend(); ++p) {
            if (before(*p, cursor_)) {
                chosen = &*p;
                break;
            }
        }
        if (!chosen)
            chosen = &points.back();
    }
    cursor_ = *chosen;
    cursor_shown_ = true;
    mouse_x_ = cursor_.x;
    mouse_y_ = cursor_.y;
    refresh();
}

void BoardScreen::jump_to_edge(SDLKey key)
{
    // Where most cuts start and end: the window's edges.
    if (key == SDLK_HOME)
        cursor_.x = 0;
    else if (key == SDLK_END)
        cursor_.x = WINDOW_WIDTH - 1;
    else if (key == SDLK_PAGEUP)
        cursor_.y = 0;
    else
        cursor_.y = WINDOW_HEIGHT - 1;
    cursor_shown_ = true;
    mouse_x_ = cursor_.x;
    mouse_y_ = cursor_.y;
    refresh();
}

Next BoardScreen::place_end_at_cursor()
{
    cursor_shown_ = true;
    mouse_x_ = cursor_.x;
    mouse_y_ = cursor_.y;
    // As the buttons would: in direct mode the left one; in adjust mode the
    // right one for the first end, the left for the second, and then the
    // middle one cuts.
    if (input_mode_ == DIRECT_INPUT)
        return handle_button(SDL_BUTTON_LEFT, cursor_.x, cursor_.y, false);
    if (cut_start_x_ < 0)
        return handle_button(SDL_BUTTON_RIGHT, cursor_.x, cursor_.y, false);
    if (cut_end_x_ < 0)
        return handle_button(SDL_BUTTON_LEFT, cursor_.x, cursor_.y, false);
    return handle_button(SDL_BUTTON_MIDDLE, cursor_.x, cursor_.y, false);
}

Next BoardScreen::handle_release(int button, int x, int y)
{
    if (button != SDL_BUTTON_LEFT || !pressed_at_)
        return Next::STAY;
    const ScreenPoint from = *pressed_at_;
    pressed_at_.reset();
    const int dx = x - from.x, dy = y - from.y;
    if (cut_start_x_ < 0 || input_mode_ != DIRECT_INPUT || dx * dx + dy * dy <= DRAG_DISTANCE * DRAG_DISTANCE)
        return Next::STAY;
    // Dragged: the cut runs from the press to the release.
    mouse_x_ = x;
    mouse_y_ = y;
    cut_end_x_ = x;
    cut_end_y_ = y;
    display_.restore_screen();
    return apply_cut();
}

Next BoardScreen::apply_cut()
{
    const char* notice = nullptr;
    Next next = Next::STAY;
    pressed_at_.reset();
    try {
        const Segment cut(board_point(cut_start_x_, cut_start_y_), board_point(cut_end_x_, cut_end_y_));
        const std::int32_t score = play_.cut(cut);
        const Level::CutOutcome outcome = play_.last_cut();
        if (outcome == Level::CutOutcome::END_INSIDE)
            notice = english("Both ends must be outside the shapes");
        else if (outcome == Level::CutOutcome::DIVIDED_NOTHING)
            notice = english("The line crossed nothing");
        cut_start_x_ = -1;
        cut_end_x_ = -1;
        // The last line's own sound gives way to the verdict's.
        if (score == LEVEL_GOES_ON) {
            sound_.play(outcome == Level::CutOutcome::DIVIDED ? SoundEffect::CUT : SoundEffect::REFUSED);
            redraw();
            refresh(false);
        } else {
            // The board that follows the verdict says what the cut did.
            finished_score_ = score;
            notice_on_entry_ = notice;
            notice = nullptr;
            next = Next::RESULT;
        }
    } catch (const Polygone::Bad_Polygone&) {
        cut_start_x_ = -1;
        cut_end_x_ = -1;
        notice_ = Notice{tr("bad polygon"), true};
        refresh();
    } catch (const Segment::Segment_Null&) {
        cut_start_x_ = -1;
        cut_end_x_ = -1;
        refresh();
    }
    if (notice)
        show_notice(tr(notice));
    return next;
}
