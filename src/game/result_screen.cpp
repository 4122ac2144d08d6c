#include "game/result_screen.h"

#include "display/level_drawing.h"
#include "display/window_layout.h"
#include "game/game.h"

#include <algorithm>
#include <locale>
#include <sstream>

std::string star_text(std::int32_t score)
{
    return std::string(static_cast<std::size_t>(std::clamp(score, 0, 5)), '*');
}

std::string result_message(std::int32_t score)
{
    if (score <= 0)
        return "You lose!";
    std::string message = "You win!" + star_text(score);
    if (score > 5)
        message += " PERFECT!!";
    return message;
}

std::string share_label(float percent)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << percent;
    return out.str();
}

ResultScreen::ResultScreen(const PlayState& play, std::int32_t score)
    : play_(play), message_(result_message(score)), finished_(play.current_level()),
      percents_(finished_.part_percents()),
      // The centre of the level as it started, before any cut.
      centre_(play.saved_level().center())
{
}

void ResultScreen::draw(Display& display, int frame) const
{
    const float f = static_cast<float>(frame);
    display.fill(WHITE);
    play_.draw_hud(display);
    for (std::size_t i = 0; i < finished_.parts().size(); ++i) {
        const Polygone& part = finished_.parts()[i];
        const Vector drift = Vector(centre_, part.mean_point()).divided_by(DRIFT_DIVISOR).times(f);
        Polygone moved = part;
        moved.translate(static_cast<int>(drift.x()), static_cast<int>(drift.y()));
        ::draw(display, moved, BOARD_OFFSET, BOARD_OFFSET, i == finished_.smallest_part() ? RED : BLACK);
        const std::string label = i < percents_.size() ? share_label(percents_[i]) : "";
        const Point middle = moved.mean_point();
        display.draw_text_centered(label, static_cast<int>(middle.x() + float(BOARD_OFFSET)),
                                   static_cast<int>(middle.y() + float(BOARD_OFFSET)));
    }
    display.draw_text(message_, VERDICT_AT);
}

ResultScreen::Action ResultScreen::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN:
        return Action::GO_ON;
    case SDL_QUIT:
        return Action::QUIT;
    default:
        return Action::WAIT;
    }
}

void Game::show_result(std::int32_t score)
{
    const ResultScreen screen(play_state_, score);
    for (int frame = 0; frame < RESULT_FRAMES; ++frame) {
        screen.draw(*display_, frame);
        display_->flip();
    }

    for (;;) {
        if (!wait_event())
            break;
        const ResultScreen::Action action = ResultScreen::handle(event_);
        if (action == ResultScreen::Action::QUIT)
            quit_ = true;
        if (action != ResultScreen::Action::WAIT)
            break;
    }

    if (score > 0) {
        if (!play_state_.next_level())
            show_menu();
    } else {
        play_state_.restore_level();
    }
}
