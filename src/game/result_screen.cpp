#include "game/result_screen.h"

#include "display/level_drawing.h"
#include "game/board_screen.h"
#include "geometry/label_place.h"
#include "levels/window_layout.h"

#include <algorithm>
#include <cmath>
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

namespace {

std::string count_of(std::size_t count, const char* what)
{
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

} // namespace

std::string result_reason(const Level& finished, std::int32_t score)
{
    const std::vector<float>& percents = finished.part_percents();
    const std::size_t parts = finished.parts().size();
    const bool measured =
        !percents.empty() && finished.largest_part() < percents.size() && finished.smallest_part() < percents.size();
    const std::string largest = measured ? share_label(percents[finished.largest_part()]) + "%" : "";
    const std::string smallest = measured ? share_label(percents[finished.smallest_part()]) + "%" : "";
    if (score > 0) {
        const float target = static_cast<float>(std::round(1000.0 / finished.wanted_parts()) / 10.0);
        return "largest " + largest + ", smallest " + smallest + ", target " + share_label(target) + "%";
    }
    if (parts != finished.wanted_parts())
        return count_of(parts, "part") + ", " + std::to_string(finished.wanted_parts()) + " wanted";
    if (finished.lines_left() < 0)
        return "more lines drawn than the level gives";
    if (!measured || std::isnan(percents[finished.largest_part()]))
        return "the parts have no area to compare";
    return "parts too unequal: " + largest + " and " + smallest;
}

ResultScreen::ResultScreen(const PlayState& play, std::int32_t score, const Display& display)
    : play_(play), score_(score), message_(result_message(score)), finished_(play.current_level()),
      // The centre of the level as it started, before any cut.
      centre_(play.saved_level().center())
{
    reason_ = result_reason(finished_, score);
    if (score <= 0)
        next_step_ = "click to try again";
    else if (play.level_index() + 1 < play.pack()->levels.size())
        next_step_ = "click for the next level";
    else
        next_step_ = "click for the menu";
    const std::vector<float>& percents = finished_.part_percents();
    for (std::size_t i = 0; i < finished_.parts().size(); ++i) {
        Label label{i < percents.size() ? share_label(percents[i]) + "%" : "", true, Point()};
        const Polygone& part = finished_.parts()[i];
        const PixelSize extent = display.text_extent(label.text, TextSize::SMALL);
        const double half_width = extent.width / 2.0, half_height = extent.height / 2.0;
        if (!part.vertices().empty() && !box_inside(part, part.mean_point(), half_width, half_height)) {
            label.at_mean = false;
            label.place = label_place(part, half_width, half_height);
        }
        labels_.push_back(label);
    }
}

void ResultScreen::draw(Display& display, int frame) const
{
    const float f = static_cast<float>(frame);
    display.fill(WHITE);
    draw_counters(display, play_);
    for (std::size_t i = 0; i < finished_.parts().size(); ++i) {
        const Polygone& part = finished_.parts()[i];
        const Vector drift = Vector(centre_, part.mean_point()).divided_by(DRIFT_DIVISOR).times(f);
        Polygone moved = part;
        moved.translate(static_cast<int>(drift.x()), static_cast<int>(drift.y()));
        ::draw(display, moved, BOARD_OFFSET, BOARD_OFFSET, i == finished_.smallest_part() ? RED : BLACK);
        const Label& label = labels_[i];
        Point middle = label.place;
        if (label.at_mean)
            middle = moved.mean_point();
        else
            middle.translate(static_cast<float>(static_cast<int>(drift.x())),
                             static_cast<float>(static_cast<int>(drift.y())));
        display.draw_text_centered(label.text, static_cast<int>(middle.x() + float(BOARD_OFFSET)),
                                   static_cast<int>(middle.y() + float(BOARD_OFFSET)));
    }
    display.draw_text(message_, VERDICT_AT);
    display.draw_text(reason_, REASON_AT, TextSize::SMALL);
    display.draw_text(next_step_, NEXT_STEP_AT, TextSize::SMALL, Anchor::RIGHT);
    display.draw_text(RESULT_KEYS, RESULT_KEYS_AT, TextSize::TINY, Anchor::RIGHT);
}

bool ResultScreen::idle(Display& display)
{
    if (!animating())
        return false;
    draw(display, frames_drawn_++);
    return true;
}

Next ResultScreen::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            return Next::GO_ON;
        case SDLK_u:
        case SDLK_BACKSPACE:
            return Next::TAKE_BACK;
        case SDLK_r:
            return Next::RESTART;
        case SDLK_ESCAPE:
            return Next::MENU;
        default:
            return Next::STAY;
        }
    case SDL_MOUSEBUTTONDOWN:
        return Next::GO_ON;
    case SDL_QUIT:
        return Next::QUIT;
    default:
        return Next::STAY;
    }
}
