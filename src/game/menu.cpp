#include "game/menu.h"

#include "display/level_drawing.h"
#include "game/game.h"
#include "game/result_screen.h"
#include "levels/board.h"

#include <string>

MenuGrid::MenuGrid(std::size_t level_count) : levels(static_cast<unsigned>(level_count)), side(3)
{
    while (std::size_t(side) * side < level_count)
        ++side;
    gap = GRID_GAPS / side;
    // A cell holds the board scaled by 1 / side, and a gap.
    cell_width = BOARD_WIDTH / side + gap;
    cell_height = BOARD_HEIGHT / side + gap;
    width = cell_width * side;
    height = cell_height * side;
    thumbnail_base = gap / 2 + GRID_ORIGIN;
}

ScreenRect MenuGrid::cell_rect(unsigned i) const
{
    return {int(i % side * cell_width) + GRID_ORIGIN + CELL_INSET, int(i / side * cell_height) + GRID_ORIGIN + CELL_INSET,
            int(cell_width) - 2 * CELL_INSET, int(cell_height) - 2 * CELL_INSET};
}

ScreenPoint MenuGrid::thumbnail_origin(unsigned i) const
{
    return {int(thumbnail_base + i % side * cell_width), int(thumbnail_base + i / side * cell_height)};
}

ScreenPoint MenuGrid::stars_at(unsigned i) const
{
    const ScreenRect cell = cell_rect(i);
    return {cell.x + STARS_OFFSET.x, cell.y + STARS_OFFSET.y};
}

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

int MenuGrid::level_at(int x, int y) const
{
    if (x < GRID_ORIGIN || y < GRID_ORIGIN)
        return -1;
    const unsigned column = unsigned(x - GRID_ORIGIN) / cell_width;
    if (column >= side)
        return -1;
    const unsigned index = column + side * (unsigned(y - GRID_ORIGIN) / cell_height);
    return index < levels ? static_cast<int>(index) : -1;
}

bool MenuGrid::on_previous_button(int x, int y) const
{
    return previous_button().reaches(x, y);
}

bool MenuGrid::on_next_button(int x, int y) const
{
    return next_button().reaches(x, y);
}

std::string menu_stars(std::int32_t score)
{
    std::string text = star_text(score);
    if (score > 5)
        text += std::string(static_cast<std::size_t>(score - 5), 'P');
    return text;
}

Menu::Menu(LevelLibrary& library) : library_(library) {}

void Menu::draw(Display& display) const
{
    LevelPack& pack = shown_pack();
    const MenuGrid grid(pack.levels.size());

    display.fill(WHITE);
    for (unsigned i = 0; i < grid.levels; ++i) {
        display.fill_rect(display.screen(), grid.cell_rect(i), int(i) == hovered_ ? LIGHT_GREY : GREY);
        // A level with a null edge cannot be scaled: its cell stays empty.
        try {
            const Level thumbnail = pack.levels[i].scaled_about(Point(0, 0), 1.0 / grid.side);
            const ScreenPoint origin = grid.thumbnail_origin(i);
            ::draw(display, thumbnail, origin.x, origin.y);
        } catch (const Segment::Segment_Null&) {
        }
        const std::int32_t score = pack.progress.get(i);
        if (score > 0)
            display.draw_text(menu_stars(score), grid.stars_at(i));
    }
    display.fill_rect(display.screen(), grid.previous_button(),
                      grid.on_previous_button(mouse_x_, mouse_y_) ? LIGHT_GREY : GREY);
    display.fill_rect(display.screen(), grid.next_button(), grid.on_next_button(mouse_x_, mouse_y_) ? LIGHT_GREY : GREY);
    display.draw_text(std::to_string(pack.completion_percent()) + "%", COMPLETION_AT);
    display.draw_text(pack.name.empty() ? "Default level pack" : pack.name + " level pack", TITLE_AT);
    // Shown until the next event, so that the player sees the switch.
    if (mode_changed_)
        display.draw_text("Changed input mode", MODE_NOTICE_AT);
}

Menu::Action Menu::handle(const SDL_Event& event)
{
    mode_changed_ = false;
    const MenuGrid grid(shown_pack().levels.size());
    switch (event.type) {
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_m) {
            mode_changed_ = true;
            return Action::TOGGLE_INPUT_MODE;
        }
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_RETURN)
            return Action::QUIT;
        return Action::STAY;
    case SDL_QUIT:
        return Action::QUIT;
    case SDL_MOUSEMOTION:
        mouse_x_ = event.motion.x;
        mouse_y_ = event.motion.y;
        hovered_ = grid.level_at(mouse_x_, mouse_y_);
        return Action::STAY;
    case SDL_MOUSEBUTTONDOWN: {
        if (event.button.button != SDL_BUTTON_LEFT)
            return Action::STAY;
        const std::uint32_t count = static_cast<std::uint32_t>(library_.packs.size());
        if (grid.on_next_button(event.button.x, event.button.y))
            library_.menu_pack = (library_.menu_pack + 1) % count;
        else if (grid.on_previous_button(event.button.x, event.button.y))
            library_.menu_pack = library_.menu_pack == 0 ? count - 1 : library_.menu_pack - 1;
        // The level chosen is the one under the last mouse motion.
        return hovered_ >= 0 ? Action::CHOOSE : Action::STAY;
    }
    default:
        return Action::STAY;
    }
}

void Game::show_menu()
{
    Menu menu(library_);
    for (;;) {
        // A choice picks from the pack on screen, even when the click that
        // makes it also switches packs.
        LevelPack& shown = menu.shown_pack();
        menu.draw(*display_);
        display_->flip();
        if (!wait_event()) {
            play_state_.select_level(&shown, menu.hovered_level());
            return;
        }
        const Menu::Action action = menu.handle(event_);
        if (action == Menu::Action::TOGGLE_INPUT_MODE)
            toggle_input_mode();
        else if (action == Menu::Action::QUIT)
            quit_ = true;
        // A window closed on the result screen leaves at the first event.
        if (action == Menu::Action::CHOOSE || quit_) {
            play_state_.select_level(&shown, menu.hovered_level());
            return;
        }
    }
}
