/*
 * Shows how a finished level ended: its parts drifting apart with labels, the verdict, the reason
 * and the next step. The constructor copies the level, builds the texts and places one label per
 * part; idle then draws one frame per call until the frames run out. Each frame is computed afresh
 * from the copied level and the frame number, so nothing accumulates between draws. Labels depend
 * on the display's fonts, so draw_again places them anew before repeating the last frame. handle
 * only translates an event into a Next and leaves acting on it to its caller.
 */
#include "game/result_screen.h"

#include "display/level_drawing.h"
#include "game/board_screen.h"
#include "game/menu.h"
#include "geometry/label_place.h"
#include "levels/window_layout.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

std::string star_text(std::int32_t score)
{
    // The clamp comes before the cast: a lost level's -1 would otherwise turn into a huge unsigned
    // length. A score of 6 still gives five stars.
    return std::string(static_cast<std::size_t>(std::clamp(score, 0, 5)), '*');
}

std::string result_message(std::int32_t score)
{
    if (score <= 0)
        return tr("You lose!");
    return format_text(score > 5 ? tr("You win!%1 PERFECT!!") : tr("You win!%1"), star_text(score));
}

std::string share_label(float percent)
{
    // The classic locale fixes the decimal point whatever the global locale is; percent_text then
    // turns the text into the form of the language in use.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << percent;
    return out.str();
}

std::string share_percent(float percent)
{
    return percent_text(share_label(percent));
}

std::string result_reason(const Level& finished, std::int32_t score)
{
    const std::vector<float>& percents = finished.part_percents();
    const std::size_t parts = finished.parts().size();
    // The largest and smallest parts are indices into the shares, so both are checked against the
    // list before use. Without measured shares the two texts stay empty.
    const bool measured =
        !percents.empty() && finished.largest_part() < percents.size() && finished.smallest_part() < percents.size();
    const std::string largest = measured ? share_percent(percents[finished.largest_part()]) : "";
    const std::string smallest = measured ? share_percent(percents[finished.smallest_part()]) : "";
    if (score > 0) {
        // Rounds the equal share to one decimal: for 3 wanted parts, 1000 / 3 = 333.3 rounds to
        // 333, which gives 33.3.
        const float target = static_cast<float>(std::round(1000.0 / finished.wanted_parts()) / 10.0);
        return format_text(tr("largest %1, smallest %2, target %3"), largest, smallest, share_percent(target));
    }
    // The causes of a loss are tested in order and the first that applies is told. Unequal shares
    // come last, because comparing them means something only once the part count is right and the
    // shares are real numbers.
    if (parts != finished.wanted_parts())
        return format_text(trn("%1 part, %2 wanted", "%1 parts, %2 wanted", parts), parts, finished.wanted_parts());
    if (finished.lines_left() < 0)
        return tr("more lines drawn than the level gives");
    if (!measured || std::isnan(percents[finished.largest_part()]))
        return tr("the parts have no area to compare");
    return format_text(tr("parts too unequal: %1 and %2"), largest, smallest);
}

// Throws std::out_of_range when no level is current. The finished level is copied, so putting the
// pack's level back later doesn't alter the picture; the play state is held by reference, must
// outlive the screen and is read again for the counters at each draw.
ResultScreen::ResultScreen(const PlayState& play, std::int32_t score, const Display& display)
    : play_(play), score_(score), message_(result_message(score)), finished_(play.current_level()),
      // The centre of the level as it started, before any cut.
      centre_(play.saved_level().center())
{
    // Set in the body, since finished_ is declared after the texts and so is initialised after
    // them. For the next step, in a pack of 3 levels a win at index 1 leads on (2 < 3), while one
    // at index 2 leads to the menu.
    reason_ = result_reason(finished_, score);
    if (score <= 0)
        next_step_ = tr("click to try again");
    else if (play.level_index() + 1 < play.pack()->levels.size())
        next_step_ = tr("click for the next level");
    else
        next_step_ = tr("click for the menu");
    place_labels(display);
}

// Rebuilds the whole list, one label per part in the same order, because draw pairs them by index.
// Each label tries the part's mean point, then the spot label_place finds, then a place outside
// the piece.
void ResultScreen::place_labels(const Display& display)
{
    labels_.clear();
    const std::vector<float>& percents = finished_.part_percents();
    for (std::size_t i = 0; i < finished_.parts().size(); ++i) {
        Label label;
        label.text = i < percents.size() ? share_percent(percents[i]) : "";
        label.at_mean = true;
        // The smallest is named, on a tiny line under its share, not only
        // outlined in red.
        if (i == finished_.smallest_part() && score_ < MAX_SCORE && !label.text.empty())
            label.second_line = tr(SMALLEST_MARK);
        const Polygone& part = finished_.parts()[i];
        PixelSize extent = display.text_extent(label.text, TextSize::SMALL);
        if (!label.second_line.empty()) {
            const PixelSize second = display.text_extent(label.second_line, TextSize::TINY);
            // The label's box is as wide as the wider line and as tall as both together; the first
            // line's height is recovered by subtracting the second's.
            extent = {std::max(extent.width, second.width), extent.height + second.height};
            label.first_line_height = extent.height - second.height;
            label.second_line_height = second.height;
        }
        const double half_width = extent.width / 2.0, half_height = extent.height / 2.0;
        if (!part.vertices().empty() && !box_inside(part, part.mean_point(), half_width, half_height)) {
            label.at_mean = false;
            label.place = label_place(part, half_width, half_height);
            if (!box_inside(part, label.place, half_width, half_height))
                place_outside(label, part, half_width, half_height);
        }
        labels_.push_back(label);
    }
}

// Needs a part with at least one vertex, which place_labels has checked. If no candidate passes,
// the label is left untouched and keeps the inside place it was given.
void ResultScreen::place_outside(Label& label, const Polygone& part, double half_width, double half_height) const
{
    float left = part.vertices()[0].x(), right = left, top = part.vertices()[0].y(), bottom = top;
    for (const Point& v : part.vertices()) {
        left = std::min(left, v.x());
        right = std::max(right, v.x());
        top = std::min(top, v.y());
        bottom = std::max(bottom, v.y());
    }
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float hw = float(half_width), hh = float(half_height);
    // Half the box's diagonal, the radius of a circle that holds the whole label: a 30 by 40 label
    // gives 25. Keeping that circle off the parts keeps the box off them at any angle.
    const double reach = std::sqrt(half_width * half_width + half_height * half_height);
    // Where the piece stands at the last frame, in window pixels.
    const Vector drift = Vector(centre_, part.mean_point()).divided_by(DRIFT_DIVISOR).times(float(RESULT_FRAMES - 1));
    // Truncated to whole pixels as draw does it, so the edge and text checks see the label where
    // the last frame puts it. With 20 frames, a piece 100 pixels from the centre has drifted 19.
    const float dx = float(int(drift.x()) + BOARD_OFFSET), dy = float(int(drift.y()) + BOARD_OFFSET);
    const auto overlaps = [&](const Point& at, const WindowArea& area) {
        return at.x() + dx + hw >= float(area.left) && at.x() + dx - hw <= float(area.right) &&
               at.y() + dy + hh >= float(area.top) && at.y() + dy - hh <= float(area.bottom);
    };
    const auto clear = [&](const Point& at) {
        if (at.x() + dx - hw < 0 || at.x() + dx + hw >= float(WINDOW_WIDTH) || at.y() + dy - hh < 0 ||
            at.y() + dy + hh >= float(WINDOW_HEIGHT) || overlaps(at, RESULT_COUNTERS_AREA) ||
            overlaps(at, RESULT_VERDICT_AREA))
            return false;
        // The label's own piece is tested too, and parts are compared where they lie before
        // drifting.
        for (const Polygone& other : finished_.parts()) {
            if (other.vertices().empty() || signed_clearance(other, at) > -reach)
                return false;
        }
        return true;
    };
    // Above, below, right and left of the piece, then the corners, ever
    // farther off: the first place clear of every part, of the texts and of
    // the window's edges. Where the piece has none near it, the label stays
    // at the piece's widest point.
    const Point directions[] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
    const WidestPoint widest = widest_point(part);
    // Distance is the outer loop, so every direction is tried close by before any is tried farther
    // off: 14, 22 and so on up to 158 pixels.
    for (int away = LABEL_OFFSET; away <= LABEL_FARTHEST; away += LABEL_STEP) {
        for (const Point& d : directions) {
            // The gap is measured from the piece's bounding box to the label's near edge: with
            // right at 200, away 14 and hw 15 the centre is 229 and the label starts at 214.
            const float ox = d.x() > 0 ? right + float(away) + hw : d.x() < 0 ? left - float(away) - hw : cx;
            const float oy = d.y() > 0 ? bottom + float(away) + hh : d.y() < 0 ? top - float(away) - hh : cy;
            const Point place(ox, oy);
            if (!clear(place))
                continue;
            // The line leaves the label's side that faces the piece, and
            // runs through no other piece on its way in.
            const Point from(ox - d.x() * hw, oy - d.y() * hh);
            const Point to = widest.point;
            bool crosses = false;
            const float length = std::hypot(to.x() - from.x(), to.y() - from.y());
            // Samples the line about every 2 pixels; the lower bound of 2 on the length keeps a
            // very short line from dividing by zero. Passing within a pixel of another piece
            // counts as crossing it.
            for (float t = 0; t <= 1 && !crosses; t += 2 / std::max(length, 2.0f)) {
                const Point on(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t);
                for (const Polygone& other : finished_.parts())
                    crosses =
                        crosses || (&other != &part && !other.vertices().empty() && signed_clearance(other, on) > -1);
            }
            if (crosses)
                continue;
            label.place = place;
            label.leader_from = from;
            label.leader_to = to;
            label.outside = true;
            return;
        }
    }
}

void ResultScreen::draw(Display& display, int frame) const
{
    const float f = static_cast<float>(frame);
    display.fill(WHITE);
    draw_counters(display, play_);
    for (std::size_t i = 0; i < finished_.parts().size(); ++i) {
        const Polygone& part = finished_.parts()[i];
        // Grows with the frame number from the part's starting place: frame 0 has no drift. The
        // copy below is moved, never finished_.
        const Vector drift = Vector(centre_, part.mean_point()).divided_by(DRIFT_DIVISOR).times(f);
        Polygone moved = part;
        moved.translate(static_cast<int>(drift.x()), static_cast<int>(drift.y()));
        // A perfect split has no smallest part worth a colour of its own.
        const bool smallest = i == finished_.smallest_part() && score_ < MAX_SCORE;
        ::draw(display, moved, BOARD_OFFSET, BOARD_OFFSET, smallest ? RED : BLACK);
        // A label at the mean point follows the moved part's own mean; any other shifts by the
        // same truncated drift as its piece, so the two don't jitter against each other.
        const Label& label = labels_[i];
        Point middle = label.place;
        if (label.at_mean)
            middle = moved.mean_point();
        else
            middle.translate(static_cast<float>(static_cast<int>(drift.x())),
                             static_cast<float>(static_cast<int>(drift.y())));
        const int x = static_cast<int>(middle.x() + float(BOARD_OFFSET));
        const int y = static_cast<int>(middle.y() + float(BOARD_OFFSET));
        if (label.second_line.empty()) {
            display.draw_text_centered(label.text, x, y);
        } else {
            // Two lines, centred together on the label's point.
            const int top = y - (label.first_line_height + label.second_line_height) / 2;
            // With heights 18 and 10, top is y - 14: the first line is centred at y - 5 and the
            // second is placed at y + 4.
            display.draw_text_centered(label.text, x, top + label.first_line_height / 2);
            display.draw_text(label.second_line, {x, top + label.first_line_height}, TextSize::TINY, Anchor::CENTRE);
        }
        if (label.outside) {
            const int dx = static_cast<int>(drift.x()) + BOARD_OFFSET, dy = static_cast<int>(drift.y()) + BOARD_OFFSET;
            display.draw_line(display.screen(), static_cast<int>(label.leader_from.x()) + dx,
                              static_cast<int>(label.leader_from.y()) + dy, static_cast<int>(label.leader_to.x()) + dx,
                              static_cast<int>(label.leader_to.y()) + dy, BLACK);
        }
    }
    // A win's stars, drawn as on the menu, a P before them for a perfect one.
    const int stars = std::clamp(score_, 0, 5);
    // Runs from right to left, so the row stays right-aligned for any count: five stars stand at x
    // 786, 764, 742, 720 and 698. A loss draws none.
    for (int k = 0; k < stars; ++k) {
        const float x = float(RESULT_STARS_AT.x - k * RESULT_STAR_SPACING);
        display.fill_polygon(display.screen(), star_points(x, float(RESULT_STARS_AT.y), RESULT_STAR_RADIUS), STAR_GOLD);
    }
    if (score_ >= MAX_SCORE)
        display.draw_text(trc("mark of a perfect split", "P"),
                          {RESULT_STARS_AT.x - (stars - 1) * RESULT_STAR_SPACING - int(RESULT_STAR_RADIUS) - 4,
                           RESULT_STARS_AT.y - 10},
                          TextSize::TINY, Anchor::RIGHT);
    display.draw_text(message_, VERDICT_AT, TextSize::LARGE, Anchor::LEFT, BLACK, VERDICT_ROOM);
    display.draw_text(reason_, REASON_AT, TextSize::SMALL, Anchor::LEFT, BLACK, REASON_ROOM);
    display.draw_text(next_step_, NEXT_STEP_AT, TextSize::SMALL, Anchor::RIGHT, BLACK, NEXT_STEP_ROOM);
    display.draw_text(tr(RESULT_KEYS), RESULT_KEYS_AT, TextSize::TINY, Anchor::RIGHT, BLACK, RESULT_KEYS_ROOM);
}

void ResultScreen::draw_again(Display& display)
{
    place_labels(display);
    // frames_drawn_ is the number of the next frame, so the one on show is one less; before any
    // frame is drawn this falls back to frame 0. The count itself doesn't advance.
    draw(display, std::max(frames_drawn_ - 1, 0));
}

bool ResultScreen::idle(Display& display)
{
    if (!animating())
        return false;
    // The first call draws frame 0 and the twentieth frame 19, after which animating() turns
    // false.
    draw(display, frames_drawn_++);
    return true;
}

// Doesn't look at animating(), so holding events back during the animation is up to the caller.
// GO_ON is the same for a win and a loss.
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
