#pragma once

#include "display/display.h"
#include "game/play_state.h"
#include "game/screen.h"
#include "levels/level_library.h"
#include "text/translation.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The pack and level menu: one pack at a time, its title, a square grid of
// thumbnails of its levels, its completion in percent, and two grey bars
// with arrows beside the grid that show the previous and the next pack. A
// band at the foot of each cell gives the level's number and the stars
// earned on it; the first level without a result is framed in blue. The
// level under the last mouse motion is lighter; a left click plays it.
// Escape, Return or closing the window ends the game, and m switches the
// input mode. A pack of more levels than a 5 by 5 grid holds shows them a
// page at a time, with two small buttons under the grid (and Page Up, Page
// Down) that step through its pages. The game draws a whole frame of it
// before each wait for an event, and hands it the events until a level is
// chosen or the player leaves.

/// The hover zones of the grid start this many pixels right of and below
/// the window's corner; the title stands at the same x.
constexpr int GRID_ORIGIN = 66;
/// The gaps between the cells of a row or a column add up to about this.
constexpr int GRID_GAPS = 66;
/// A cell's grey rectangle lies this many pixels inside its hover zone.
constexpr int CELL_INSET = 2;
/// The pack buttons: bars this wide, this far left of the grid's first zone
/// and right of its last, as tall as the grid's rectangles reach.
constexpr int BUTTON_WIDTH = 50;
constexpr int BUTTON_SPACING = CELL_INSET;
/// The band at the foot of a cell, for its number and stars, in pixels.
constexpr int BAND_HEIGHT = 19;
/// Room left around a thumbnail inside its cell.
constexpr int THUMBNAIL_MARGIN = 2;
/// A star of the band: its outer radius, and the distance between centres.
constexpr float STAR_RADIUS = 6.0f;
constexpr int STAR_SPACING = 14;
constexpr ScreenPoint TITLE_AT{GRID_ORIGIN, 0};
/// The completion, right-aligned, so that "100%" keeps its sign.
constexpr ScreenPoint COMPLETION_AT{795, 530};
/// What the figure is, small, left of it, in English.
constexpr const char* COMPLETION_LABEL = english("completed");
constexpr int COMPLETION_LABEL_GAP = 8;
constexpr int COMPLETION_LABEL_Y = 550;
/// How many of the pack's levels are perfect and how many were won
/// without a hint, tiny and right-aligned under the completion.
constexpr ScreenPoint PACK_RECORD_AT{795, 582};
/// The menu's notices ("Changed input mode: adjust"), small and centred
/// below the grid, and their room.
constexpr ScreenPoint MENU_NOTICE_AT{400, 548};
constexpr ScreenRect MENU_NOTICE_ROOM{10, 540, 780, 30};
/// The title's room, up to the editor's controls.
constexpr ScreenRect TITLE_ROOM{GRID_ORIGIN, 0, 486, 60};
/// The room of the completion's label, and of the pack's record under it:
/// right of the page buttons.
constexpr ScreenRect COMPLETION_LABEL_ROOM{240, 530, 555, 30};
constexpr ScreenRect PACK_RECORD_ROOM{240, 578, 555, 22};

constexpr Colour GREY{150, 150, 150};
/// A cell or a button under the mouse.
constexpr Colour LIGHT_GREY{200, 200, 200};
constexpr Colour STAR_GOLD{240, 190, 20};
/// The frame of the next level to play.
constexpr Colour NEXT_BLUE{40, 110, 220};
constexpr Colour ARROW_GREY{80, 80, 80};
/// The mark of a level won with a hint, left of its stars, in English.
constexpr const char* HINTED_MARK = english("hint");
constexpr Colour HINTED_ORANGE{235, 110, 0};

/// The side of a page's grid, for a pack too large for one grid: the
/// largest grid whose cells still show a thumbnail and a band.
constexpr unsigned PAGE_SIDE = 5;
constexpr std::size_t PAGE_LEVELS = PAGE_SIDE * PAGE_SIDE;
/// The panel that celebrates a pack finished, over the grid's middle, its
/// stars' radius and spacing, and the frames they come in over: each of
/// the five stars that the pack's completion lights comes in over
/// CELEBRATION_STAR_FRAMES frames.
constexpr ScreenRect CELEBRATION_PANEL{170, 170, 460, 230};
constexpr float CELEBRATION_STAR_RADIUS = 26.0f;
constexpr int CELEBRATION_STAR_SPACING = 70;
constexpr int CELEBRATION_STAR_FRAMES = 6;
constexpr Colour CELEBRATION_CREAM{252, 248, 232};
/// The room of its texts, the panel but for a margin.
constexpr ScreenRect CELEBRATION_TITLE_ROOM{CELEBRATION_PANEL.x + 8, CELEBRATION_PANEL.y, CELEBRATION_PANEL.width - 16,
                                            CELEBRATION_PANEL.height};

/// The page buttons, below the pack button on the left, clear of the
/// completion on the right and of the mode notice in the middle.
constexpr ScreenRect PREVIOUS_PAGE_BUTTON{14, 538, 40, 36};
constexpr ScreenRect NEXT_PAGE_BUTTON{190, 538, 40, 36};
/// The editor's controls, at the top right beside the title: a new level,
/// and a copy of a level chosen next (n and e).
constexpr ScreenRect NEW_LEVEL_BUTTON{560, 12, 110, 34};
constexpr ScreenRect EDIT_COPY_BUTTON{678, 12, 112, 34};
constexpr const char* NEW_LEVEL_LABEL = english("n new level");
constexpr const char* EDIT_COPY_LABEL = english("e edit a copy");
/// The control of the language, at the top left, clear of the title and
/// of the pack button under it: l steps through the languages too.
constexpr ScreenRect LANGUAGE_BUTTON{10, 12, 48, 34};

/// "page 2 of 7", tiny and centred between the page buttons.
constexpr ScreenPoint PAGE_LABEL_AT{122, 548};
constexpr ScreenRect PAGE_LABEL_ROOM{56, 538, 132, 36};

/// The room of a notice at the foot: from the window's edge, or the page
/// buttons when they are shown, to the completion's label, NOTICE_MARGIN
/// clear of each. A notice that fits it in the small font centred at
/// MENU_NOTICE_AT, as every short one does, is written so; a longer one (a
/// bad link's reason) tiny, centred in the room, on two lines split at the
/// space nearest its middle where one does not hold it.
constexpr int NOTICE_MARGIN = 4;
/// A notice as it is written: each line centred on its point, its top there.
struct NoticeLines {
    TextSize size = TextSize::SMALL;
    std::vector<std::pair<std::string, ScreenPoint>> lines;
};
/// The notice laid out in the room from left to right, in frame pixels.
NoticeLines lay_out_notice(const Display& display, const std::string& notice, int left, int right);

// The geometry of the grid for a pack of n levels: e by e cells, e the
// smallest side of at least 3 that holds them all, level i in column i mod e
// and row i / e. A pack of more than PAGE_LEVELS levels is shown a page of
// PAGE_LEVELS at a time, in the grid of side PAGE_SIDE: page p starts with
// level p * PAGE_LEVELS, and the cells number from there. Each cell shows
// its level scaled to fit above its band. Drawing, hit tests and tests all
// read the places from here.
struct MenuGrid {
    /// The grid of the page (from 0, the last page when beyond it) of a
    /// pack of that many levels.
    explicit MenuGrid(std::size_t levels, std::size_t page = 0);

    /// The pack's pages, at least 1, the one shown, and the pack index of
    /// its first level.
    std::size_t pages;
    std::size_t page;
    std::size_t first_level;
    /// The levels on the page: the cells that hold one.
    unsigned levels;
    unsigned side;
    unsigned gap;
    unsigned cell_width;
    unsigned cell_height;
    unsigned width;
    unsigned height;
    /// Where a thumbnail's board started within its cell's zone, when it
    /// filled the cell.
    unsigned thumbnail_base;
    /// The factor that scales the board to a thumbnail above the band.
    double thumbnail_scale;

    /// Cell i's grey rectangle, CELL_INSET pixels inside its hover zone.
    ScreenRect cell_rect(unsigned i) const;
    /// The band at the foot of cell i's rectangle.
    ScreenRect band_rect(unsigned i) const;
    /// The window pixel where cell i's thumbnail board starts.
    ScreenPoint thumbnail_origin(unsigned i) const;
    /// The centre of star k (0 to 4, from the left) in cell i's band.
    std::pair<float, float> star_centre(unsigned i, int k) const;
    ScreenRect previous_button() const;
    ScreenRect next_button() const;

    /// The level whose hover zone holds (x, y), as its index in the pack
    /// (first_level + its cell), or -1. The zones start two pixels before each
    /// cell's grey rectangle and meet without gaps.
    int level_at(int x, int y) const;
    /// The buttons' zones reach one pixel past their bars (ScreenRect::reaches).
    bool on_previous_button(int x, int y) const;
    bool on_next_button(int x, int y) const;
    /// Only a pack of several pages has page buttons.
    bool on_previous_page_button(int x, int y) const;
    bool on_next_page_button(int x, int y) const;

    /// The page that shows the level of that index.
    static std::size_t page_of(std::size_t levels, std::size_t index);
};

/// What has the menu's keyboard focus, besides a level of the pack.
constexpr int NO_FOCUS = -1;
constexpr int FOCUS_PREVIOUS_PACK = -2;
constexpr int FOCUS_NEXT_PACK = -3;
/// The frame of what has the focus, outside a cell or a button.
constexpr Colour FOCUS_BLACK{20, 20, 20};
constexpr int FOCUS_FRAME = 3;

/// The level a newcomer plays next: the first without a result, or NO_LEVEL.
std::uint32_t next_level_to_play(LevelPack& pack);

/// The ten points of a five-pointed star, its first point up.
std::vector<std::pair<float, float>> star_points(float x, float y, float radius);

// One menu, from the moment it opens: the mouse as last seen (nothing is
// hovered until it moves) and whether the last event switched the mode.
class Menu {
public:
    /// Shows library.menu_pack, which the pack buttons change, on the page
    /// of its next level to play; a level whose best result beats the one
    /// unaided holds for it (if given) was won with a hint, and is marked.
    /// Where keys_quit, Escape and Return leave the game while no cell has
    /// the keyboard's focus; elsewhere (a web page) they do not.
    explicit Menu(LevelLibrary& library, const LevelLibrary* unaided = nullptr, bool keys_quit = true);

    /// The whole window for the shown pack, and the notice, if any.
    void draw(Display& display) const;
    /// A notice under the grid until the player's next key or click.
    void show_notice(const std::string& text) { notice_ = text; }
    /// Where a notice may stand in the frame drawn for the pack shown: its
    /// left and right ends.
    std::pair<int, int> notice_room(const Display& display) const;
    /// Opens on a pack whose last level was just won: a panel over the grid
    /// names it, with its completion, and its stars come in one by one,
    /// frame after frame; it stays until the player's next key or click,
    /// which does what it does all the same.
    void celebrate_pack();
    /// Whether the celebration has frames left to draw before the menu
    /// takes events.
    bool animating() const { return celebration_frames_ > 0 && celebration_frame_ < celebration_frames_; }
    /// Draws the menu at the celebration's next frame; false once all are.
    bool idle(Display& display);
    /// Takes one event. PLAY comes with a left click or a tap on a level
    /// (a press first takes its own place as the pointer's), and with Enter
    /// or Space on the level that has the keyboard's focus; QUIT with
    /// Escape or Return while no level has it, or a window close;
    /// SWITCHED_PACK with a click on a pack button, Enter or Space on one,
    /// or Page Up or Down in a pack of one page; TOGGLE_INPUT_MODE with m and
    /// TOGGLE_SOUND with s. The first arrow key puts the focus on the next
    /// level to play, and the arrows then move it between the cells and
    /// the pack buttons; Escape takes it away, and so does the mouse.
    /// NEW_LEVEL with n or its control; EDIT_COPY with e or its control
    /// on the level with the focus, or on the next level chosen;
    /// CHANGE_LANGUAGE with l or its control.
    Next handle(const SDL_Event& event);
    /// The language control's label: the language in use, by its short name.
    void show_language(std::string label) { language_label_ = std::move(label); }

    /// The pack shown: the last frame's until handle switches packs.
    LevelPack& shown_pack() const { return library_.packs[library_.menu_pack]; }
    /// The level EDIT_COPY copies.
    std::uint32_t copied_level() const { return copied_; }
    /// Whether the next level chosen is copied into the editor, not played.
    bool choosing_copy() const { return choosing_copy_; }
    /// The level under the last mouse motion, or NO_LEVEL.
    std::uint32_t hovered_level() const { return static_cast<std::uint32_t>(hovered_); }
    /// What has the keyboard's focus: a level of the pack, a pack button,
    /// or nothing.
    int focus() const { return focus_; }
    /// The page of the shown pack on screen, from 0.
    std::size_t page() const { return page_; }

private:
    MenuGrid grid() const { return MenuGrid(shown_pack().levels.size(), page_); }
    /// Shows the page, and the level now under the mouse.
    void show_page(std::size_t page);
    std::size_t pack_index(const LevelPack& pack) const;
    /// The arrow key's move of the focus.
    void move_focus(SDLKey key);
    /// Enter or Space on what has the focus.
    Next press_focus();
    /// A level chosen: played, or copied into the editor after e.
    Next choose(std::uint32_t level);
    /// e: the level with the focus is copied, or the next level chosen is.
    Next ask_copy();
    void draw_celebration(Display& display, LevelPack& pack) const;
    void draw_language_control(Display& display) const;
    /// "3 of 11 perfect, 5 won without a hint".
    std::string pack_record_text(LevelPack& pack, std::size_t index) const;
    /// Whether the level's shown score was only won with a hint.
    bool hinted(std::size_t pack, std::uint32_t level, std::int32_t score) const;
    /// Shows the pack on the page of its next level.
    void show_pack(std::uint32_t pack);

    LevelLibrary& library_;
    const LevelLibrary* unaided_;
    std::size_t page_ = 0;
    int mouse_x_ = 0;
    int mouse_y_ = 0;
    int hovered_ = -1;
    bool keys_quit_;
    int focus_ = NO_FOCUS;
    bool choosing_copy_ = false;
    std::uint32_t copied_ = 0;
    std::string notice_;
    std::string language_label_ = "EN";
    /// The celebration's frames, 0 for none, and the next one to draw.
    int celebration_frames_ = 0;
    int celebration_frame_ = 0;
};
