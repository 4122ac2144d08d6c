#include "game/result_screen.h"

#include "display/level_drawing.h"
#include "game/game.h"
#include "geometry/board.h"

#include <algorithm>
#include <locale>
#include <sstream>
#include <vector>

namespace {

/// Frames of the animation in which the parts drift apart.
constexpr int RESULT_FRAMES = 20;
/// Each frame moves a part by 1/100 of its distance from the level's centre.
constexpr float DRIFT_DIVISOR = 100.0f;

} // namespace

std::string result_message(std::int32_t score)
{
    if (score <= 0)
        return "You lose!";
    std::string message = "You win!" + std::string(static_cast<std::size_t>(std::min(score, 5)), '*');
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

void Game::show_result(std::int32_t score)
{
    const std::string message = result_message(score);
    const Level finished = play_state_.current_level();
    const std::vector<float> percents = finished.part_percents();
    // The centre of the level as it started, before any cut.
    const Point centre = play_state_.saved_level().center();

    for (int frame = 0; frame < RESULT_FRAMES; ++frame) {
        const float f = static_cast<float>(frame);
        display_->fill(WHITE);
        play_state_.draw_hud(*display_);
        for (std::size_t i = 0; i < finished.parts().size(); ++i) {
            const Polygone& part = finished.parts()[i];
            const Vector drift = Vector(centre, part.mean_point()).divided_by(DRIFT_DIVISOR).times(f);
            Polygone moved = part;
            moved.translate(static_cast<int>(drift.x()), static_cast<int>(drift.y()));
            draw(*display_, moved, BOARD_OFFSET, BOARD_OFFSET, i == finished.smallest_part() ? RED : BLACK);
            const std::string label = i < percents.size() ? share_label(percents[i]) : "";
            const Point middle = moved.mean_point();
            display_->draw_text_centered(label, static_cast<int>(middle.x() + float(BOARD_OFFSET)),
                                         static_cast<int>(middle.y() + float(BOARD_OFFSET)));
        }
        display_->draw_text(message, 5, 505);
        display_->flip();
    }

    for (;;) {
        if (!wait_event())
            break;
        const Uint8 type = event_.type;
        if (type == SDL_KEYDOWN || type == SDL_MOUSEBUTTONDOWN)
            break;
        if (type == SDL_QUIT) {
            quit_ = true;
            break;
        }
    }

    if (score > 0) {
        if (!play_state_.next_level())
            show_menu();
    } else {
        play_state_.restore_level();
    }
}
