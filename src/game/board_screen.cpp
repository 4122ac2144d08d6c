#include "game/board_screen.h"

#include "display/level_drawing.h"

#include <algorithm>
#include <string>

const char* input_mode_name(std::int32_t mode)
{
    return mode == ADJUST_INPUT ? "adjust" : "direct";
}

void draw_counters(Display& display, const PlayState& play)
{
    const Level& level = play.current_level();
    display.draw_text("parts : " + std::to_string(level.parts().size()) + "/" + std::to_string(level.wanted_parts()),
                      PARTS_COUNTER_AT);
    display.draw_text("lines : " + std::to_string(level.lines_left()), LINES_COUNTER_AT);
}

void draw_play_state(Display& display, const PlayState& play, int dx, int dy)
{
    if (play.pack()->levels.empty()) {
        display.draw_text("No levels were loaded", NO_LEVEL_NOTICE_AT);
    } else if (play.has_level()) {
        draw_counters(display, play);
        ::draw(display, play.current_level(), dx, dy);
    } else {
        display.draw_text("No more levels", NO_LEVEL_NOTICE_AT);
    }
}

BoardScreen::BoardScreen(Display& display, PlayState& play, SoundPlayer& sound, std::int32_t input_mode)
    : display_(display), play_(play), sound_(sound), input_mode_(input_mode)
{}

void BoardScreen::enter()
{
    start_level();
    if (notice_after_result_)
        show_notice(notice_after_result_);
    notice_after_result_ = nullptr;
}

void BoardScreen::leave()
{
    // The hint is for the board the game leaves.
    hints_.cancel();
}

void BoardScreen::toggle_input_mode()
{
    // Arithmetic, so that a mode from outside the two still lands on one.
    input_mode_ = (input_mode_ + 1) % 2;
}

void BoardScreen::show_notice_over_board(const std::string& text)
{
    draw_rubber_band(mouse_x_, mouse_y_);
    show_notice(text);
}

void BoardScreen::redraw()
{
    display_.fill(WHITE);
    draw_play_state(display_, play_, BOARD_OFFSET, BOARD_OFFSET);
    if (play_.has_level()) {
        const LevelPack& pack = *play_.pack();
        const std::string pack_name = pack.name.empty() ? "Default pack" : pack.name;
        display_.draw_text(pack_name + ", level " + std::to_string(play_.level_index() + 1) + " of " +
                               std::to_string(pack.levels.size()),
                           LEVEL_LABEL_AT, TextSize::SMALL, Anchor::RIGHT);
        const Level& level = play_.current_level();
        // Cuts only ever add parts: past the wanted count, nothing wins.
        if (level.parts().size() > level.wanted_parts())
            display_.draw_text("Too many parts: press r to restart", STATUS_AT, TextSize::SMALL, Anchor::CENTRE,
                               WARNING_RED);
        display_.draw_text("h hint   u undo   r restart   m mode   s sound   Esc menu", KEYS_AT, TextSize::SMALL);
    }
    display_.draw_text(std::string("mode: ") + input_mode_name(input_mode_), MODE_LABEL_AT, TextSize::SMALL,
                       Anchor::RIGHT);
    display_.save_screen();
}

void BoardScreen::start_level()
{
    cut_start_x_ = -1;
    cut_end_x_ = -1;
    redraw();
}

void BoardScreen::show_notice(const std::string& text)
{
    display_.draw_text(text, NOTICE_AT, TextSize::SMALL, Anchor::CENTRE);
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

void BoardScreen::draw_pending_cut(int x, int y)
{
    display_.restore_screen();
    if (cut_start_x_ < 0)
        return;
    const bool counts = outside_every_part(cut_start_x_, cut_start_y_) && outside_every_part(x, y);
    display_.draw_line(display_.screen(), cut_start_x_, cut_start_y_, x, y, counts ? BLACK : WARNING_RED);
    if (input_mode_ != ADJUST_INPUT)
        return;
    display_.frame_rect(display_.screen(), end_mark(cut_start_x_, cut_start_y_), 1, MARK_BLUE);
    if (cut_end_x_ >= 0)
        display_.frame_rect(display_.screen(), end_mark(cut_end_x_, cut_end_y_), 1, MARK_BLUE);
}

void BoardScreen::draw_rubber_band(int x, int y)
{
    // In adjust mode a placed second point holds the line still.
    if (input_mode_ == ADJUST_INPUT && cut_end_x_ >= 0)
        draw_pending_cut(cut_end_x_, cut_end_y_);
    else
        draw_pending_cut(x, y);
}

Next BoardScreen::handle(const SDL_Event& event)
{
    Next next = Next::STAY;
    switch (event.type) {
    case SDL_KEYDOWN:
        next = handle_key(event.key.keysym.sym);
        break;
    case SDL_MOUSEMOTION:
        mouse_x_ = event.motion.x;
        mouse_y_ = event.motion.y;
        if (cut_start_x_ >= 0)
            draw_rubber_band(mouse_x_, mouse_y_);
        break;
    case SDL_MOUSEBUTTONDOWN:
        mouse_x_ = event.button.x;
        mouse_y_ = event.button.y;
        next = handle_button(event.button.button, event.button.x, event.button.y);
        break;
    case SDL_USEREVENT:
        if (event.user.code == HINT_READY) {
            if (const std::optional<Hint> hint = hints_.take(play_.version()))
                show_hint(*hint);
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
    draw_rubber_band(mouse_x_, mouse_y_);
    show_notice("Looking for a hint...");
}

void BoardScreen::show_hint(const Hint& hint)
{
    // Over the clean board and the pending cut, in place of the notice.
    draw_rubber_band(mouse_x_, mouse_y_);
    if (hint.status == Hint::Status::IMPOSSIBLE) {
        show_notice("This level can no longer be won: press r to restart");
        return;
    }
    if (!hint.found()) {
        show_notice("No hint found");
        return;
    }
    const BoardCut& cut = hint.cut();
    const int x0 = cut.x0 + BOARD_OFFSET, y0 = cut.y0 + BOARD_OFFSET;
    const int x1 = cut.x1 + BOARD_OFFSET, y1 = cut.y1 + BOARD_OFFSET;
    display_.draw_dashed_line(display_.screen(), x0, y0, x1, y1, HINT_GREY, HINT_DASH);
    display_.frame_rect(display_.screen(), end_mark(x0, y0), 1, HINT_GREY);
    display_.frame_rect(display_.screen(), end_mark(x1, y1), 1, HINT_GREY);
    show_notice(hint.score >= MAX_SCORE ? "Hint: this cut leads to a perfect split" : "Hint: this cut leads to a win");
}

Next BoardScreen::handle_key(SDLKey key)
{
    switch (key) {
    case SDLK_m:
        toggle_input_mode();
        // The board's mode label changes; the pending cut stays, drawn the
        // new mode's way. The notice is not saved in the back-buffer: the
        // next restore erases it.
        redraw();
        if (cut_start_x_ >= 0)
            draw_rubber_band(mouse_x_, mouse_y_);
        show_notice(std::string("Changed input mode: ") + input_mode_name(input_mode_));
        break;
    case SDLK_ESCAPE:
        return Next::MENU;
    case SDLK_u:
    case SDLK_BACKSPACE:
        if (!play_.has_level())
            break;
        if (play_.undo()) {
            start_level();
            show_notice("Took back the last cut");
        } else {
            draw_rubber_band(mouse_x_, mouse_y_);
            show_notice("No cut to take back");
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
        show_notice("Started the level again");
        break;
    default:
        break;
    }
    return Next::STAY;
}

Next BoardScreen::handle_button(int button, int x, int y)
{
    if (button == SDL_BUTTON_RIGHT) {
        cut_start_x_ = x;
        cut_start_y_ = y;
        if (cut_end_x_ >= 0)
            draw_pending_cut(cut_end_x_, cut_end_y_);
        else
            display_.restore_screen();
        return Next::STAY;
    }
    if (button == SDL_BUTTON_LEFT) {
        if (cut_start_x_ < 0) {
            if (input_mode_ == DIRECT_INPUT) {
                display_.restore_screen();
                cut_start_x_ = x;
                cut_start_y_ = y;
            }
            return Next::STAY;
        }
        cut_end_x_ = x;
        cut_end_y_ = y;
        if (input_mode_ == DIRECT_INPUT) {
            display_.restore_screen();
            return apply_cut();
        }
        draw_pending_cut(cut_end_x_, cut_end_y_);
        return Next::STAY;
    }
    // The middle button and the wheel: drop the pending cut in direct mode,
    // apply it in adjust mode once both points are placed.
    if (input_mode_ == DIRECT_INPUT) {
        display_.restore_screen();
        cut_start_x_ = -1;
        cut_end_x_ = -1;
    } else if (cut_start_x_ >= 0 && cut_end_x_ >= 0) {
        return apply_cut();
    }
    return Next::STAY;
}

Next BoardScreen::apply_cut()
{
    const char* notice = nullptr;
    Next next = Next::STAY;
    try {
        const Segment cut(board_point(cut_start_x_, cut_start_y_), board_point(cut_end_x_, cut_end_y_));
        const std::int32_t score = play_.cut(cut);
        const Level::CutOutcome outcome = play_.last_cut();
        if (outcome == Level::CutOutcome::END_INSIDE)
            notice = "Both ends must be outside the shapes";
        else if (outcome == Level::CutOutcome::DIVIDED_NOTHING)
            notice = "The line crossed nothing";
        // The last line's own sound gives way to the verdict's.
        if (score == LEVEL_GOES_ON) {
            sound_.play(outcome == Level::CutOutcome::DIVIDED ? SoundEffect::CUT : SoundEffect::REFUSED);
            redraw();
            display_.restore_screen();
        } else {
            // The board that follows the verdict says what the cut did.
            finished_score_ = score;
            notice_after_result_ = notice;
            notice = nullptr;
            next = Next::RESULT;
        }
    } catch (const Polygone::Bad_Polygone&) {
        display_.restore_screen();
        display_.draw_text("bad polygon", FAILURE_NOTICE_AT);
    } catch (const Segment::Segment_Null&) {
        display_.restore_screen();
    }
    cut_start_x_ = -1;
    cut_end_x_ = -1;
    if (notice)
        show_notice(notice);
    return next;
}
