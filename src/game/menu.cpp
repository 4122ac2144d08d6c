/*
 * Works out where everything in the level menu stands, paints it, and turns keyboard and mouse
 * events into a Next value for the caller. MenuGrid holds the geometry and is rebuilt from the
 * shown pack's size and page_ whenever it is needed, so drawing and hit tests read the same
 * rectangles. handle changes the focus, hover, page, notice and copy state, and draw reads that
 * state without changing it. The pack shown is kept in the library's menu_pack, outside the menu.
 * A celebration is stepped by calling idle until it returns false; the panel then stays up until a
 * key or mouse button is pressed.
 */
#include "game/menu.h"

#include "display/level_drawing.h"
#include "levels/board.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

// The initializers run in the order the fields are declared, each using the ones before it. For 60
// levels, pages is 59 / 25 + 1 = 3; asking for page 7 gives page 2, first_level 50 and levels 10.
// An empty pack still has one page, so pages - 1 cannot wrap and callers may take a remainder by
// pages.
MenuGrid::MenuGrid(std::size_t level_count, std::size_t shown_page)
    : pages(level_count > PAGE_LEVELS ? (level_count - 1) / PAGE_LEVELS + 1 : 1), page(std::min(shown_page, pages - 1)),
      first_level(page * PAGE_LEVELS), levels(static_cast<unsigned>(std::min(level_count - first_level, PAGE_LEVELS))),
      side(3)
{
    // Past PAGE_SIDE the cells would shrink to nothing: larger packs page,
    // every page in the same grid, the last one too.
    while (std::size_t(side) * side < std::min(level_count, PAGE_LEVELS))
        ++side;
    // Integer division keeps the sum of the gaps near GRID_GAPS: 22 pixels for a side of 3, 16 for
    // 4, 13 for 5.
    gap = GRID_GAPS / side;
    // A cell holds the board scaled by 1 / side, and a gap.
    cell_width = BOARD_WIDTH / side + gap;
    cell_height = BOARD_HEIGHT / side + gap;
    width = cell_width * side;
    height = cell_height * side;
    thumbnail_base = gap / 2 + GRID_ORIGIN;
    // cell_rect reads side, cell_width and cell_height, so they must be set by now. Cells share
    // one size, which lets cell 0 stand for the rest.
    const ScreenRect cell = cell_rect(0);
    const double room_x = cell.width - 2 * THUMBNAIL_MARGIN;
    const double room_y = cell.height - BAND_HEIGHT - 2 * THUMBNAIL_MARGIN;
    // The smaller ratio fits the board both ways without distorting it; the floor of 0 keeps a
    // cell with no room from giving a negative, mirrored scale.
    thumbnail_scale = std::max(0.0, std::min(room_x / BOARD_WIDTH, room_y / BOARD_HEIGHT));
}

// i counts cells of the page, not levels of the pack. With a side of 3, cell 5 is in column 2 of
// row 1, so its zone starts two cell widths and one cell height from the grid's origin.
ScreenRect MenuGrid::cell_rect(unsigned i) const
{
    return {int(i % side * cell_width) + GRID_ORIGIN + CELL_INSET,
            int(i / side * cell_height) + GRID_ORIGIN + CELL_INSET, int(cell_width) - 2 * CELL_INSET,
            int(cell_height) - 2 * CELL_INSET};
}

ScreenRect MenuGrid::band_rect(unsigned i) const
{
    const ScreenRect cell = cell_rect(i);
    return {cell.x, cell.y + cell.height - BAND_HEIGHT, cell.width, BAND_HEIGHT};
}

// The scaled width is cut to whole pixels before centring, so the origin is a whole pixel too.
// Only the horizontal place is centred; spare height is left below the board.
ScreenPoint MenuGrid::thumbnail_origin(unsigned i) const
{
    // Centred across the cell, at the top of the room above the band.
    const ScreenRect cell = cell_rect(i);
    const int board_width = int(BOARD_WIDTH * thumbnail_scale);
    return {cell.x + (cell.width - board_width) / 2, cell.y + THUMBNAIL_MARGIN};
}

// Star 4 is centred 10 pixels from the band's right edge, which leaves 4 pixels beyond its radius,
// and each lower k lies 14 further left, putting star 0 at 66 pixels from the edge.
std::pair<float, float> MenuGrid::star_centre(unsigned i, int k) const
{
    // Five stars at the right of the band, the number at its left.
    const ScreenRect band = band_rect(i);
    const float right = float(band.x + band.width) - 4 - STAR_RADIUS;
    return {right - float((4 - k) * STAR_SPACING), float(band.y) + band.height / 2.0f};
}

// Starts level with the first cell's rectangle. Taking both insets off the grid's height makes it
// end level with the bottom row, also when that row holds no levels.
ScreenRect MenuGrid::previous_button() const
{
    const ScreenRect first = cell_rect(0);
    return {GRID_ORIGIN - BUTTON_SPACING - BUTTON_WIDTH, first.y, BUTTON_WIDTH, int(height) - 2 * CELL_INSET};
}

ScreenRect MenuGrid::next_button() const
{
    const ScreenRect first = cell_rect(0);
    return {GRID_ORIGIN + int(width) + BUTTON_SPACING, first.y, BUTTON_WIDTH, int(height) - 2 * CELL_INSET};
}

// Divides the point's offset by the zone size to get a column and a row, then turns the cell into
// a pack index by adding first_level.
int MenuGrid::level_at(int x, int y) const
{
    // Must come before the casts below: a negative offset made unsigned would become a huge
    // number.
    if (x < GRID_ORIGIN || y < GRID_ORIGIN)
        return -1;
    const unsigned column = unsigned(x - GRID_ORIGIN) / cell_width;
    // Without this a point right of the grid would count as a cell of the next row. No such test
    // is needed for rows, since a row too far down gives an index that fails the comparison with
    // levels.
    if (column >= side)
        return -1;
    const unsigned index = column + side * (unsigned(y - GRID_ORIGIN) / cell_height);
    return index < levels ? static_cast<int>(first_level + index) : -1;
}

bool MenuGrid::on_previous_button(int x, int y) const
{
    return previous_button().reaches(x, y);
}

bool MenuGrid::on_next_button(int x, int y) const
{
    return next_button().reaches(x, y);
}

bool MenuGrid::on_previous_page_button(int x, int y) const
{
    return pages > 1 && PREVIOUS_PAGE_BUTTON.reaches(x, y);
}

bool MenuGrid::on_next_page_button(int x, int y) const
{
    return pages > 1 && NEXT_PAGE_BUTTON.reaches(x, y);
}

// Level 30 of a pack of 60 is on page 1. Packs that fit one grid answer 0 whatever the index.
std::size_t MenuGrid::page_of(std::size_t level_count, std::size_t index)
{
    return level_count > PAGE_LEVELS ? index / PAGE_LEVELS : 0;
}

// Scans from the start, so a gap left earlier in the pack comes before later unplayed levels. An
// empty pack gives NO_LEVEL, just like a finished one, so callers must test for it before using
// the result as an index.
std::uint32_t next_level_to_play(LevelPack& pack)
{
    for (std::uint32_t i = 0; i < pack.levels.size(); ++i) {
        if (shown_result(pack.progress.get(i)) <= 0)
            return i;
    }
    return NO_LEVEL;
}

// Goes round in steps of 36 degrees from -90, which is up because y grows downwards. Even steps
// take the outer radius and odd ones the inner.
std::vector<std::pair<float, float>> star_points(float x, float y, float radius)
{
    // The inner points at the radius that makes the edges straight lines
    // through two outer points.
    const float inner = radius * 0.382f;
    std::vector<std::pair<float, float>> points;
    for (int k = 0; k < 10; ++k) {
        const double angle = -M_PI / 2 + k * M_PI / 5;
        const float r = k % 2 == 0 ? radius : inner;
        points.emplace_back(x + r * float(std::cos(angle)), y + r * float(std::sin(angle)));
    }
    return points;
}

// Keeps a reference to the library and the pointer to the unaided results, so both must outlive
// the menu. The library needs at least one pack and a valid menu_pack, because show_pack indexes
// with it at once.
Menu::Menu(LevelLibrary& library, const LevelLibrary* unaided, bool keys_quit)
    : library_(library), unaided_(unaided), keys_quit_(keys_quit)
{
    show_pack(library.menu_pack);
}

// focus_ holds either a level's index in the whole pack or one of the negative constants, so the
// moves convert it to a cell of the page first. Left and right lead out of the grid to the pack
// buttons, while up and down stop at its edges.
void Menu::move_focus(SDLKey key)
{
    const MenuGrid grid = this->grid();
    const int first = int(grid.first_level);
    const int side = int(grid.side), levels = int(grid.levels);
    // The first arrow shows the focus, on the next level to play when the
    // page shows it.
    if (focus_ == NO_FOCUS) {
        // The next level may be on another page or not exist at all; the page's first level then
        // takes the focus. An empty pack has no cell to focus, so the lines below choose a button
        // instead.
        const std::uint32_t next = next_level_to_play(shown_pack());
        focus_ = next != NO_LEVEL && int(next) >= first && int(next) < first + levels ? int(next) : first;
        if (levels == 0)
            focus_ = FOCUS_NEXT_PACK;
        return;
    }
    // From a pack button only the arrow towards the grid does anything: right from this one enters
    // at the page's first level, left from the other at its last.
    if (focus_ == FOCUS_PREVIOUS_PACK) {
        if (key == SDLK_RIGHT && levels > 0)
            focus_ = first;
        return;
    }
    if (focus_ == FOCUS_NEXT_PACK) {
        if (key == SDLK_LEFT && levels > 0)
            focus_ = first + levels - 1;
        return;
    }
    // In a grid of side 3 with 7 levels, cell 6 is alone in its row: left goes to the previous
    // pack's button and right to the next one's. Down from cell 4 would reach cell 7, which is
    // empty, so the focus stays.
    const int cell = focus_ - first;
    const int column = cell % side;
    switch (key) {
    case SDLK_LEFT:
        focus_ = column == 0 ? FOCUS_PREVIOUS_PACK : focus_ - 1;
        break;
    case SDLK_RIGHT:
        focus_ = column == side - 1 || cell + 1 >= levels ? FOCUS_NEXT_PACK : focus_ + 1;
        break;
    case SDLK_UP:
        if (cell - side >= 0)
            focus_ -= side;
        break;
    case SDLK_DOWN:
        if (cell + side < levels)
            focus_ += side;
        break;
    default:
        break;
    }
}

// Expects something to have the focus; handle checks that before calling. A pack button keeps the
// focus after the switch, so pressing again steps on through the packs.
Next Menu::press_focus()
{
    const std::uint32_t count = static_cast<std::uint32_t>(library_.packs.size());
    if (focus_ == FOCUS_NEXT_PACK || focus_ == FOCUS_PREVIOUS_PACK) {
        // Adding count before taking 1 away keeps the unsigned sum from wrapping: with 3 packs,
        // pack 0 goes back to (0 + 2) % 3 = 2.
        show_pack(focus_ == FOCUS_NEXT_PACK ? (library_.menu_pack + 1) % count
                                            : (library_.menu_pack + count - 1) % count);
        return Next::SWITCHED_PACK;
    }
    // PLAY carries no level number. Setting hovered_ makes hovered_level() name the level chosen
    // by key, as it does for one chosen by mouse.
    hovered_ = focus_;
    return choose(std::uint32_t(focus_));
}

// Keyboard and mouse choices both end here, so the copy request applies to either. The request is
// used up by one choice, and the level is kept in copied_ for copied_level().
Next Menu::choose(std::uint32_t level)
{
    if (!choosing_copy_)
        return Next::PLAY;
    choosing_copy_ = false;
    copied_ = level;
    return Next::EDIT_COPY;
}

Next Menu::ask_copy()
{
    if (focus_ >= 0) {
        // choose copies only while this flag is set, so it is raised first even though the level
        // is already known.
        choosing_copy_ = true;
        return choose(std::uint32_t(focus_));
    }
    if (shown_pack().levels.empty()) {
        notice_ = tr("No level here to copy");
        return Next::STAY;
    }
    choosing_copy_ = true;
    notice_ = tr("Choose the level to copy (Escape: none)");
    return Next::STAY;
}

void Menu::celebrate_pack()
{
    // Rounds the percentage to the nearest fifth: 49 gives 2 stars, 50 gives 3 and 100 gives 5.
    // draw_celebration uses the same formula, and the two must agree or the frames would end
    // before the last star is full size.
    const int stars = std::clamp((shown_pack().completion_percent() + 10) / 20, 0, 5);
    // One frame with no star lit, then six for each star: 31 frames for five stars, numbered 0 to
    // 30.
    celebration_frames_ = 1 + stars * CELEBRATION_STAR_FRAMES;
    celebration_frame_ = 0;
}

// Draws before it counts, so that frame 0 is shown. After the last frame the counter equals
// celebration_frames_, which ends the animation but leaves the panel to be drawn by draw.
bool Menu::idle(Display& display)
{
    if (!animating())
        return false;
    draw(display);
    ++celebration_frame_;
    return true;
}

void Menu::draw_celebration(Display& display, LevelPack& pack) const
{
    const ScreenRect& panel = CELEBRATION_PANEL;
    display.fill_rect(display.screen(), panel, CELEBRATION_CREAM);
    display.frame_rect(display.screen(), panel, 2, ARROW_GREY);
    const int middle = panel.x + panel.width / 2;
    const ScreenRect& inside = CELEBRATION_TITLE_ROOM;
    display.draw_text(format_text(tr("%1 finished"), shown_pack_name(pack)), {middle, panel.y + 12}, TextSize::LARGE,
                      Anchor::CENTRE, BLACK, inside);
    display.draw_text(format_text(tr("completed %1"), percent_text(pack.completion_percent())), {middle, panel.y + 176},
                      TextSize::SMALL, Anchor::CENTRE, BLACK, inside);
    // The stars the completion lights come in one by one, each growing to
    // its size; the others stay grey.
    const int lit = std::clamp((pack.completion_percent() + 10) / 20, 0, 5);
    for (int k = 0; k < 5; ++k) {
        const float x = float(middle + (k - 2) * CELEBRATION_STAR_SPACING);
        const float y = float(panel.y + 118);
        const int shown_from = 1 + k * CELEBRATION_STAR_FRAMES;
        float grown = 1.0f;
        // Star 1 starts at frame 7: there it has a sixth of its radius, and at frame 12 all of it.
        // At frame 6 the result is 0, so the branch below still draws it grey.
        if (k < lit && celebration_frame_ < shown_from + CELEBRATION_STAR_FRAMES)
            grown = std::max(0.0f, float(celebration_frame_ - shown_from + 1) / float(CELEBRATION_STAR_FRAMES));
        if (k >= lit || grown <= 0.0f) {
            display.fill_polygon(display.screen(), star_points(x, y, CELEBRATION_STAR_RADIUS), LIGHT_GREY);
            continue;
        }
        display.fill_polygon(display.screen(), star_points(x, y, CELEBRATION_STAR_RADIUS * grown), STAR_GOLD);
    }
}

void Menu::draw_language_control(Display& display) const
{
    const ScreenRect& rect = LANGUAGE_BUTTON;
    display.fill_rect(display.screen(), rect, GREY);
    // The key above the language, so that both fit the narrow button.
    const int key_height = display.text_extent("l", TextSize::TINY).height;
    const int label_height = display.text_extent(language_label_, TextSize::TINY).height;
    const int top = rect.y + (rect.height - key_height - label_height) / 2;
    const ScreenRect inside{rect.x + 2, rect.y, rect.width - 4, rect.height};
    display.draw_text("l", {rect.x + rect.width / 2, top}, TextSize::TINY, Anchor::CENTRE, BLACK, inside);
    display.draw_text(language_label_, {rect.x + rect.width / 2, top + key_height}, TextSize::TINY, Anchor::CENTRE,
                      BLACK, inside);
}

// Finds the index from the address, so the argument must be an element of library_.packs itself,
// not a copy.
std::size_t Menu::pack_index(const LevelPack& pack) const
{
    return std::size_t(&pack - library_.packs.data());
}

// Counts both figures in one pass over the levels. Results go through shown_result first, so the
// counts follow the same reading of stored values as the stars do.
std::string Menu::pack_record_text(LevelPack& pack, std::size_t index) const
{
    std::size_t perfect = 0, unaided = 0;
    // Packs of the two libraries are matched by position. A results list shorter than the pack is
    // allowed: levels beyond its end count as having no unaided result.
    const std::vector<std::int32_t>* alone =
        unaided_ && index < unaided_->packs.size() ? &unaided_->packs[index].progress.results() : nullptr;
    for (std::uint32_t level = 0; level < pack.levels.size(); ++level) {
        perfect += shown_result(pack.progress.get(level)) >= MAX_SCORE;
        // Without the file of unaided results, every win was won alone.
        const std::int32_t own =
            alone ? (level < alone->size() ? (*alone)[level] : NO_RESULT) : pack.progress.get(level);
        unaided += shown_result(own) >= 1;
    }
    return format_text(trc("pack record", "%1, %2"),
                       format_text(trn("%1 of %2 perfect", "%1 of %2 perfect", perfect), perfect, pack.levels.size()),
                       format_text(trn("%1 won without a hint", "%1 won without a hint", unaided), unaided));
}

// Compares scores, not just wins: a 5 is marked when the unaided best is 3, although
// pack_record_text still counts that level as won without a hint. Equal scores are not marked.
bool Menu::hinted(std::size_t pack, std::uint32_t level, std::int32_t score) const
{
    if (!unaided_ || pack >= unaided_->packs.size())
        return false;
    const std::vector<std::int32_t>& results = unaided_->packs[pack].progress.results();
    const std::int32_t unaided = level < results.size() ? results[level] : NO_RESULT;
    return score > shown_result(unaided);
}

void Menu::show_page(std::size_t page)
{
    // Set first, because both calls of grid() below are built from page_. The mouse has not moved,
    // but another level now lies under it.
    page_ = page;
    hovered_ = grid().level_at(mouse_x_, mouse_y_);
    // A focused level's focus goes to the new page's first level.
    if (focus_ >= 0)
        focus_ = int(grid().first_level);
}

// menu_pack is changed first, since shown_pack() reads it. The index must be below the number of
// packs; callers wrap it. A pack with nothing left to play opens on its first page.
void Menu::show_pack(std::uint32_t pack)
{
    library_.menu_pack = pack;
    LevelPack& shown = shown_pack();
    const std::uint32_t next = next_level_to_play(shown);
    page_ = next == NO_LEVEL ? 0 : MenuGrid::page_of(shown.levels.size(), next);
}

namespace {

/// A triangle pointing left or right in the middle of a pack button.
void draw_arrow(Display& display, const ScreenRect& button, bool right)
{
    const float cx = button.x + button.width / 2.0f;
    const float cy = button.y + button.height / 2.0f;
    const float half = button.width * 0.25f;
    // The sign turns the triangle round: its upright edge stands at cx - tip and its point at cx +
    // tip.
    const float tip = right ? half : -half;
    display.fill_polygon(display.screen(), {{cx - tip, cy - 1.4f * half}, {cx + tip, cy}, {cx - tip, cy + 1.4f * half}},
                         ARROW_GREY);
}

} // namespace

// Paints from back to front, so the order matters: the white ground first, then cells, focus
// frame, controls and texts, and the celebration over all of them.
void Menu::draw(Display& display) const
{
    LevelPack& pack = shown_pack();
    const MenuGrid grid = this->grid();
    const std::uint32_t next = next_level_to_play(pack);

    display.fill(WHITE);
    // The band's texts centred down it, whatever size the tiny font has
    // grown to.
    const int band_text_y = (BAND_HEIGHT - display.text_extent("0", TextSize::TINY).height) / 2;
    for (unsigned i = 0; i < grid.levels; ++i) {
        // Cell i of the page shows this level of the pack.
        const std::uint32_t level = static_cast<std::uint32_t>(grid.first_level + i);
        const ScreenRect cell = grid.cell_rect(i);
        display.fill_rect(display.screen(), cell, int(level) == hovered_ ? LIGHT_GREY : GREY);
        // Inside the rectangle's edge, so that its corners keep the grey.
        if (level == next)
            display.frame_rect(display.screen(), {cell.x + 1, cell.y + 1, cell.width - 2, cell.height - 2}, 2,
                               NEXT_BLUE);
        // A level with a null edge cannot be scaled: its cell stays empty.
        try {
            const Level thumbnail = pack.levels[level].scaled_about(Point(0, 0), grid.thumbnail_scale);
            const ScreenPoint origin = grid.thumbnail_origin(i);
            ::draw(display, thumbnail, origin.x, origin.y);
        } catch (const Segment::Segment_Null&) {
        }
        const ScreenRect band = grid.band_rect(i);
        const int text_y = band.y + band_text_y;
        display.draw_text(std::to_string(std::size_t(level) + 1), {band.x + 4, text_y}, TextSize::TINY, Anchor::LEFT,
                          BLACK, band);
        // The marks right of the number, which takes three digits at most.
        const ScreenRect marks{band.x + 30, band.y, band.width - 34, band.height};
        // A value from a hand-edited file that the game would never record
        // shows as no result: no stars are drawn from it.
        const std::int32_t score = shown_result(pack.progress.get(level));
        // The word takes the place of the stars. Nothing is hidden by it, since the next level is
        // by definition one without a shown result.
        if (level == next) {
            display.draw_text(tr("next"), {band.x + band.width - 4, text_y}, TextSize::TINY, Anchor::RIGHT, NEXT_BLUE,
                              marks);
        } else if (score > 0) {
            // Fills the stars from the right: a score of 3 draws stars 2, 3 and 4. Capping at 5
            // keeps a higher score from starting at a negative star.
            for (int k = 5 - std::min(score, 5); k < 5; ++k) {
                const auto [x, y] = grid.star_centre(i, k);
                display.fill_polygon(display.screen(), star_points(x, y, STAR_RADIUS), STAR_GOLD);
            }
            // A perfect split: a P before the stars.
            const auto [first_x, first_y] = grid.star_centre(i, 5 - std::min(score, 5));
            // The right end for the marks, 3 pixels clear of the leftmost star drawn. It moves
            // further left once the P is written, so that the hint mark does not run into it.
            int before_stars = int(first_x - STAR_RADIUS) - 3;
            const std::string perfect_mark = trc("mark of a perfect split", "P");
            if (score > 5) {
                display.draw_text(perfect_mark, {before_stars, text_y}, TextSize::TINY, Anchor::RIGHT, BLACK,
                                  {marks.x, marks.y, before_stars - marks.x, marks.height});
                before_stars -= display.text_extent(perfect_mark, TextSize::TINY).width + 2;
            }
            // Won with a hint: the mark before them.
            if (hinted(pack_index(pack), level, score))
                display.draw_text(tr(HINTED_MARK), {before_stars, text_y}, TextSize::TINY, Anchor::RIGHT, HINTED_ORANGE,
                                  {marks.x, marks.y, before_stars - marks.x, marks.height});
        }
    }
    // What has the keyboard's focus, framed just outside it.
    if (focus_ != NO_FOCUS) {
        ScreenRect focused = focus_ == FOCUS_PREVIOUS_PACK ? grid.previous_button()
                             : focus_ == FOCUS_NEXT_PACK   ? grid.next_button()
                                                           : grid.cell_rect(unsigned(focus_ - int(grid.first_level)));
        // Grown by the frame's thickness on each side, which keeps the frame clear of the
        // rectangle; the pack buttons are filled after this and would otherwise paint over it.
        focused = {focused.x - FOCUS_FRAME, focused.y - FOCUS_FRAME, focused.width + 2 * FOCUS_FRAME,
                   focused.height + 2 * FOCUS_FRAME};
        display.frame_rect(display.screen(), focused, FOCUS_FRAME, FOCUS_BLACK);
    }
    for (const auto& [rect, label] :
         {std::pair(NEW_LEVEL_BUTTON, NEW_LEVEL_LABEL), std::pair(EDIT_COPY_BUTTON, EDIT_COPY_LABEL)}) {
        // The loop tells its two buttons apart by their x. The copy button stays light for as long
        // as a level is still to be chosen.
        display.fill_rect(display.screen(), rect, choosing_copy_ && rect.x == EDIT_COPY_BUTTON.x ? LIGHT_GREY : GREY);
        const std::string shown = tr(label);
        const int text_height = display.text_extent(shown, TextSize::TINY).height;
        display.draw_text(shown, {rect.x + rect.width / 2, rect.y + (rect.height - text_height) / 2}, TextSize::TINY,
                          Anchor::CENTRE, BLACK, {rect.x + 2, rect.y, rect.width - 4, rect.height});
    }
    draw_language_control(display);
    const ScreenRect previous = grid.previous_button();
    const ScreenRect following = grid.next_button();
    // Hover on the pack and page buttons is not stored: it is worked out from the last mouse
    // position at each drawing.
    display.fill_rect(display.screen(), previous, grid.on_previous_button(mouse_x_, mouse_y_) ? LIGHT_GREY : GREY);
    display.fill_rect(display.screen(), following, grid.on_next_button(mouse_x_, mouse_y_) ? LIGHT_GREY : GREY);
    draw_arrow(display, previous, false);
    draw_arrow(display, following, true);
    if (grid.pages > 1) {
        for (const bool forward : {false, true}) {
            const ScreenRect button = forward ? NEXT_PAGE_BUTTON : PREVIOUS_PAGE_BUTTON;
            const bool under_mouse = forward ? grid.on_next_page_button(mouse_x_, mouse_y_)
                                             : grid.on_previous_page_button(mouse_x_, mouse_y_);
            display.fill_rect(display.screen(), button, under_mouse ? LIGHT_GREY : GREY);
            draw_arrow(display, button, forward);
        }
        display.draw_text(format_text(tr("page %1 of %2"), grid.page + 1, grid.pages), PAGE_LABEL_AT, TextSize::TINY,
                          Anchor::CENTRE, BLACK, PAGE_LABEL_ROOM);
    }
    const std::string completion = percent_text(pack.completion_percent());
    display.draw_text(completion, COMPLETION_AT, TextSize::LARGE, Anchor::RIGHT);
    // Its label, small, before the figure and level with its foot.
    const PixelSize figure = display.text_extent(completion, TextSize::LARGE);
    // Measured from the figure's real width, so the label moves left as the figure widens. A
    // figure 100 pixels wide puts its right end at 795 - 100 - 8 = 687, and its room is cut off
    // there as well.
    const int label_right = COMPLETION_AT.x - figure.width - COMPLETION_LABEL_GAP;
    display.draw_text(tr(COMPLETION_LABEL), {label_right, COMPLETION_LABEL_Y}, TextSize::SMALL, Anchor::RIGHT, BLACK,
                      {COMPLETION_LABEL_ROOM.x, COMPLETION_LABEL_ROOM.y, label_right - COMPLETION_LABEL_ROOM.x,
                       COMPLETION_LABEL_ROOM.height});
    if (!pack.levels.empty())
        display.draw_text(pack_record_text(pack, pack_index(pack)), PACK_RECORD_AT, TextSize::TINY, Anchor::RIGHT,
                          BLACK, PACK_RECORD_ROOM);
    display.draw_text(pack.name.empty()            ? tr("Default level pack")
                      : pack.name == OWN_PACK_NAME ? tr(OWN_PACK_NAME)
                                                   : format_text(tr("%1 level pack"), pack.name),
                      TITLE_AT, TextSize::LARGE, Anchor::LEFT, BLACK, TITLE_ROOM);
    // Shown until the next key or click, so that the player sees the switch.
    if (!notice_.empty()) {
        const auto [left, right] = notice_room(display);
        const NoticeLines notice = lay_out_notice(display, notice_, left, right);
        for (const auto& [line, at] : notice.lines)
            display.draw_text(line, at, notice.size, Anchor::CENTRE);
    }
    if (celebration_frames_ > 0)
        draw_celebration(display, pack);
}

std::pair<int, int> Menu::notice_room(const Display& display) const
{
    const std::string completion = std::to_string(shown_pack().completion_percent()) + "%";
    const int label_left = COMPLETION_AT.x - display.text_extent(completion, TextSize::LARGE).width -
                           COMPLETION_LABEL_GAP - display.text_extent(COMPLETION_LABEL, TextSize::SMALL).width;
    // With page buttons the room starts after the right one, at 190 + 40 = 230, and the margin
    // makes that 234. Without them it starts at 4.
    const int left = grid().pages > 1 ? NEXT_PAGE_BUTTON.x + NEXT_PAGE_BUTTON.width : 0;
    return {left + NOTICE_MARGIN, label_left - NOTICE_MARGIN};
}

// Tries three layouts in turn: one small line at the usual place, one tiny line centred in the
// room, then two tiny lines. The two lines are not measured again, so a very long notice can still
// be wider than the room.
NoticeLines lay_out_notice(const Display& display, const std::string& notice, int left, int right)
{
    const int small_width = display.text_extent(notice, TextSize::SMALL).width;
    // The right half is rounded up so that an odd width is counted in full: 101 pixels reach 50 to
    // the left and 51 to the right.
    if (MENU_NOTICE_AT.x - small_width / 2 >= left && MENU_NOTICE_AT.x + (small_width + 1) / 2 <= right)
        return {TextSize::SMALL, {{notice, MENU_NOTICE_AT}}};
    // Tiny lines take the small line's height between them, its middle theirs.
    const int small_height = display.text_extent(notice, TextSize::SMALL).height;
    const int tiny_height = display.text_extent(notice, TextSize::TINY).height;
    const int middle_x = (left + right) / 2;
    const int middle_y = MENU_NOTICE_AT.y + small_height / 2;
    if (display.text_extent(notice, TextSize::TINY).width <= right - left)
        return {TextSize::TINY, {{notice, {middle_x, middle_y - tiny_height / 2}}}};
    std::size_t split = std::string::npos;
    // Keeps the space nearest the middle, and the earlier one on a tie. In "aa bb cc" the middle
    // is 4 and the spaces are at 2 and 5, so it splits at 5 into "aa bb" and "cc".
    for (std::size_t i = notice.find(' '); i != std::string::npos; i = notice.find(' ', i + 1)) {
        const auto off_middle = [&](std::size_t at) { return std::abs(int(at) - int(notice.size() / 2)); };
        if (split == std::string::npos || off_middle(i) < off_middle(split))
            split = i;
    }
    // A notice without a space cannot be split and goes on one tiny line, even where that is wider
    // than the room.
    if (split == std::string::npos)
        return {TextSize::TINY, {{notice, {middle_x, middle_y - tiny_height / 2}}}};
    // The first line ends at the room's middle height and the second starts there. The space at
    // the split is dropped.
    return {TextSize::TINY,
            {{notice.substr(0, split), {middle_x, middle_y - tiny_height}},
             {notice.substr(split + 1), {middle_x, middle_y}}}};
}

// Updates the menu's own state and returns what the caller has to do; STAY means nothing beyond
// drawing again. The order of the tests decides what a key means, above all for Escape and Return.
Next Menu::handle(const SDL_Event& event)
{
    // A notice lasts until the player's next key or click, and so does the
    // celebration; the key or click does what it does all the same.
    if (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN) {
        // Choosing the level to copy, the notice says so until it is chosen.
        if (!choosing_copy_)
            notice_.clear();
        celebration_frames_ = 0;
    }
    // A snapshot from before the event: after show_pack or show_page it still describes the old
    // page, so the hit tests below refer to what the player saw.
    const MenuGrid grid = this->grid();
    // The pages wrap around, as the packs do.
    const std::size_t next_page = (grid.page + 1) % grid.pages;
    // pages is added before 1 is taken away because the numbers are unsigned: with 3 pages, page 0
    // goes back to page 2.
    const std::size_t previous_page = (grid.page + grid.pages - 1) % grid.pages;
    const std::uint32_t count = static_cast<std::uint32_t>(library_.packs.size());
    switch (event.type) {
    case SDL_KEYDOWN: {
        const SDLKey key = event.key.keysym.sym;
        if (key == SDLK_m)
            return Next::TOGGLE_INPUT_MODE;
        if (key == SDLK_s)
            return Next::TOGGLE_SOUND;
        if (key == SDLK_n)
            return Next::NEW_LEVEL;
        if (key == SDLK_l)
            return Next::CHANGE_LANGUAGE;
        if (key == SDLK_e)
            return ask_copy();
        // Escape undoes one thing at a time: first a pending copy, then the focus, and only then
        // does it leave. This test must stay ahead of the other two.
        if (choosing_copy_ && key == SDLK_ESCAPE) {
            choosing_copy_ = false;
            notice_.clear();
            return Next::STAY;
        }
        if (key == SDLK_UP || key == SDLK_DOWN || key == SDLK_LEFT || key == SDLK_RIGHT) {
            move_focus(key);
            return Next::STAY;
        }
        // With the focus shown, Enter and Space take what has it, Escape
        // takes the focus away; without it, Escape and Return leave.
        if (focus_ != NO_FOCUS && (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE))
            return press_focus();
        if (focus_ != NO_FOCUS && key == SDLK_ESCAPE) {
            focus_ = NO_FOCUS;
            return Next::STAY;
        }
        // Reached only when nothing has the focus, so Return on a focused level plays it rather
        // than ending the game.
        if (key == SDLK_ESCAPE || key == SDLK_RETURN)
            return keys_quit_ ? Next::QUIT : Next::STAY;
        // A pack of one page turns to the next pack.
        if ((key == SDLK_PAGEDOWN || key == SDLK_PAGEUP) && grid.pages == 1 && count > 1) {
            show_pack(key == SDLK_PAGEDOWN ? (library_.menu_pack + 1) % count
                                           : (library_.menu_pack + count - 1) % count);
            return Next::SWITCHED_PACK;
        }
        // Also reached with a single pack of one page, where both page numbers are 0 and the same
        // page is shown again.
        if (key == SDLK_PAGEDOWN)
            show_page(next_page);
        else if (key == SDLK_PAGEUP)
            show_page(previous_page);
        return Next::STAY;
    }
    case SDL_QUIT:
        return Next::QUIT;
    case SDL_MOUSEMOTION:
        mouse_x_ = event.motion.x;
        mouse_y_ = event.motion.y;
        hovered_ = grid.level_at(mouse_x_, mouse_y_);
        // The mouse takes over from the keyboard, so the next arrow key shows the focus afresh
        // instead of moving it.
        focus_ = NO_FOCUS;
        return Next::STAY;
    case SDL_MOUSEBUTTONDOWN: {
        if (event.button.button != SDL_BUTTON_LEFT)
            return Next::STAY;
        // A tap comes with no motion before it: the press is where the
        // pointer is, as a motion to it would have said.
        mouse_x_ = event.button.x;
        mouse_y_ = event.button.y;
        hovered_ = grid.level_at(mouse_x_, mouse_y_);
        focus_ = NO_FOCUS;
        // Remembers a pack switch while the other controls are still tested, so that the last line
        // can report it.
        bool switched = true;
        if (grid.on_next_button(event.button.x, event.button.y))
            show_pack((library_.menu_pack + 1) % count);
        else if (grid.on_previous_button(event.button.x, event.button.y))
            show_pack(library_.menu_pack == 0 ? count - 1 : library_.menu_pack - 1);
        else
            switched = false;
        // Turning a page chooses nothing, whatever the last motion was over.
        if (grid.on_next_page_button(event.button.x, event.button.y) ||
            grid.on_previous_page_button(event.button.x, event.button.y)) {
            // Returns at once, so that the press cannot go on to choose a level.
            show_page(grid.on_next_page_button(event.button.x, event.button.y) ? next_page : previous_page);
            return Next::STAY;
        }
        if (NEW_LEVEL_BUTTON.reaches(mouse_x_, mouse_y_))
            return Next::NEW_LEVEL;
        if (LANGUAGE_BUTTON.reaches(mouse_x_, mouse_y_))
            return Next::CHANGE_LANGUAGE;
        if (EDIT_COPY_BUTTON.reaches(mouse_x_, mouse_y_))
            return ask_copy();
        // The level chosen is the one under the press.
        if (hovered_ >= 0)
            return choose(std::uint32_t(hovered_));
        return switched ? Next::SWITCHED_PACK : Next::STAY;
    }
    default:
        return Next::STAY;
    }
}
