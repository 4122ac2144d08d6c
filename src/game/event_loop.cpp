/*
 * Runs the board's event loop, where the player cuts by placing two points. handle passes mouse
 * presses to handle_button, which places the points and calls apply_cut. The pending cut is shared
 * state: a negative cut_start_x_ or cut_end_x_ means that point is not placed. redraw_board saves
 * the picture that later restores bring back.
 */
#include "game/game.h"

#include "display/window_layout.h"
#include "levels/progress_file.h"

void Game::run()
{
    quit_ = false;
    show_menu();
    redraw_board();
    while (!quit_) {
        // Presents what the last event drew before waiting for the next.
        display_->flip();
        if (wait_event())
            handle(event_);
    }
    save_progress(library_);
    display_ = Display::shutdown();
}

void Game::redraw_board()
{
    display_->fill(WHITE);
    play_state_.draw(*display_, BOARD_OFFSET, BOARD_OFFSET);
    // Saved before a cut line is drawn, so that a restore wipes the line and keeps the board.
    display_->save_screen();
}

void Game::draw_rubber_band(int x, int y)
{
    display_->restore_screen();
    display_->draw_line(display_->screen(), cut_start_x_, cut_start_y_, x, y, BLACK);
}

void Game::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_m) {
            toggle_input_mode();
            // Not saved in the back-buffer: the next restore erases it.
            display_->draw_text("Changed input mode", MODE_NOTICE_AT);
        } else if (event.key.keysym.sym == SDLK_ESCAPE) {
            show_menu();
            redraw_board();
        }
        break;
    case SDL_MOUSEMOTION:
        if (cut_start_x_ < 0)
            break;
        // In adjust mode a placed second point holds the line still.
        if (input_mode_ == ADJUST_INPUT && cut_end_x_ >= 0)
            draw_rubber_band(cut_end_x_, cut_end_y_);
        else
            draw_rubber_band(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        handle_button(event.button.button, event.button.x, event.button.y);
        break;
    case SDL_QUIT:
        quit_ = true;
        break;
    default:
        break;
    }
}

void Game::handle_button(int button, int x, int y)
{
    // Sets or moves the start in both modes; an end already placed stays.
    if (button == SDL_BUTTON_RIGHT) {
        display_->restore_screen();
        cut_start_x_ = x;
        cut_start_y_ = y;
        if (cut_end_x_ >= 0)
            display_->draw_line(display_->screen(), cut_start_x_, cut_start_y_, cut_end_x_, cut_end_y_, BLACK);
        return;
    }
    if (button == SDL_BUTTON_LEFT) {
        // In direct mode the first left press sets the start and the second cuts at once: (40,
        // 50), then (90, 50). In adjust mode the start must come from the right button.
        if (cut_start_x_ < 0) {
            if (input_mode_ == DIRECT_INPUT) {
                display_->restore_screen();
                cut_start_x_ = x;
                cut_start_y_ = y;
            }
            return;
        }
        display_->restore_screen();
        cut_end_x_ = x;
        cut_end_y_ = y;
        if (input_mode_ == DIRECT_INPUT)
            apply_cut();
        else
            display_->draw_line(display_->screen(), cut_start_x_, cut_start_y_, cut_end_x_, cut_end_y_, BLACK);
        return;
    }
    // The middle button and the wheel: drop the pending cut in direct mode,
    // apply it in adjust mode once both points are placed.
    if (input_mode_ == DIRECT_INPUT) {
        display_->restore_screen();
        cut_start_x_ = -1;
        cut_end_x_ = -1;
    } else if (cut_start_x_ >= 0 && cut_end_x_ >= 0) {
        apply_cut();
    }
}

void Game::apply_cut()
{
    try {
        const Segment cut(board_point(cut_start_x_, cut_start_y_), board_point(cut_end_x_, cut_end_y_));
        const std::int32_t score = play_state_.cut(cut);
        if (score != LEVEL_GOES_ON)
            show_result(score);
        // Must precede the restore, which would otherwise bring back the board from before the
        // cut.
        redraw_board();
        display_->restore_screen();
    } catch (const Polygone::Bad_Polygone&) {
        display_->restore_screen();
        display_->draw_text("bad polygon", FAILURE_NOTICE_AT);
    } catch (const Segment::Segment_Null&) {
        display_->restore_screen();
    }
    // Reached after either caught exception too, so a refused cut leaves no points behind. The y
    // values can stay, as only x is tested.
    cut_start_x_ = -1;
    cut_end_x_ = -1;
}
