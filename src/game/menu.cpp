#include "game/menu.h"

#include "display/level_drawing.h"
#include "game/game.h"

#include <algorithm>
#include <string>

namespace {

/// The grid starts this many pixels right of and below the window's corner.
constexpr int GRID_ORIGIN = 66;
constexpr Colour GREY{150, 150, 150};
constexpr Colour LIGHT_GREY{200, 200, 200};

std::string stars(std::int32_t score)
{
    std::string text(static_cast<std::size_t>(std::min(score, 5)), '*');
    if (score > 5)
        text += std::string(static_cast<std::size_t>(score - 5), 'P');
    return text;
}

} // namespace

MenuGrid::MenuGrid(std::size_t level_count) : levels(static_cast<unsigned>(level_count)), side(3)
{
    while (std::size_t(side) * side < level_count)
        ++side;
    gap = 66 / side;
    cell_width = 600 / side + gap;
    cell_height = 400 / side + gap;
    width = cell_width * side;
    height = cell_height * side;
    thumbnail_base = gap / 2 + 66;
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
    return x >= 14 && x <= 64 && y >= 68 && y <= int(height) + 64;
}

bool MenuGrid::on_next_button(int x, int y) const
{
    return x >= int(width) + 68 && x <= int(width) + 118 && y >= 68 && y <= int(height) + 64;
}

void Game::show_menu()
{
    int mouse_x = 0;
    int mouse_y = 0;
    int hovered = -1;
    bool mode_changed = false;
    for (;;) {
        LevelPack& pack = library_.packs[library_.menu_pack];
        const MenuGrid grid(pack.levels.size());

        display_->fill(WHITE);
        for (unsigned i = 0; i < grid.levels; ++i) {
            const int x0 = int(i % grid.side * grid.cell_width);
            const int y0 = int(i / grid.side * grid.cell_height);
            display_->fill_rect(display_->screen(), x0 + 68, y0 + 68, int(grid.cell_width) - 4,
                                int(grid.cell_height) - 4, int(i) == hovered ? LIGHT_GREY : GREY);
            // A level with a null edge cannot be scaled: its cell stays empty.
            try {
                const Level thumbnail = pack.levels[i].scaled_about(Point(0, 0), 1.0 / grid.side);
                draw(*display_, thumbnail, int(grid.thumbnail_base) + x0, int(grid.thumbnail_base) + y0);
            } catch (const Segment::Segment_Null&) {
            }
            const std::int32_t score = pack.progress.get(i);
            if (score > 0)
                display_->draw_text(stars(score), x0 + 70, y0 + 61);
        }
        display_->fill_rect(display_->screen(), 14, 68, 50, int(grid.height) - 4,
                            grid.on_previous_button(mouse_x, mouse_y) ? LIGHT_GREY : GREY);
        display_->fill_rect(display_->screen(), int(grid.width) + 68, 68, 50, int(grid.height) - 4,
                            grid.on_next_button(mouse_x, mouse_y) ? LIGHT_GREY : GREY);
        display_->draw_text(std::to_string(pack.completion_percent()) + "%", 710, 530);
        display_->draw_text(pack.name.empty() ? "Default level pack" : pack.name + " level pack", 66, 0);
        // Shown until the next event, so that the player sees the switch.
        if (mode_changed)
            display_->draw_text("Changed input mode", 300, 500);
        display_->flip();

        mode_changed = false;
        if (!wait_event()) {
            play_state_.select_level(&pack, static_cast<std::uint32_t>(hovered));
            return;
        }
        bool left_click = false;
        switch (event_.type) {
        case SDL_KEYDOWN:
            if (event_.key.keysym.sym == SDLK_m) {
                input_mode_ = (input_mode_ + 1) % 2;
                mode_changed = true;
            } else if (event_.key.keysym.sym == SDLK_ESCAPE || event_.key.keysym.sym == SDLK_RETURN) {
                quit_ = true;
            }
            break;
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEMOTION:
            mouse_x = event_.motion.x;
            mouse_y = event_.motion.y;
            hovered = grid.level_at(mouse_x, mouse_y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event_.button.button != SDL_BUTTON_LEFT)
                break;
            left_click = true;
            if (grid.on_next_button(event_.button.x, event_.button.y))
                library_.menu_pack = static_cast<std::uint32_t>((library_.menu_pack + 1) % library_.packs.size());
            else if (grid.on_previous_button(event_.button.x, event_.button.y))
                library_.menu_pack = library_.menu_pack == 0 ? static_cast<std::uint32_t>(library_.packs.size() - 1)
                                                             : library_.menu_pack - 1;
            break;
        default:
            break;
        }
        // The level chosen is the one under the last mouse motion.
        if ((left_click && hovered >= 0) || quit_) {
            play_state_.select_level(&pack, static_cast<std::uint32_t>(hovered));
            return;
        }
    }
}
