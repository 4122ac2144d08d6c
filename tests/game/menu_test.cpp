/*
 * Checks the menu to the pixel, first the arithmetic of its grid without a display, then the menu
 * drawn headless and driven by queued events. A screen test writes level files and sometimes
 * results, builds a game on them, queues mouse and key events, and runs the menu until one of them
 * ends it; it then reads the pixels, the pack shown and the level chosen. Expected places often
 * come from the grid itself, so the screen tests rest on the grid tests. Display and event queue
 * outlive a game, so tables of cases rebuild the game and must leave no event behind.
 */
#include "game/menu.h"

#include "game/game.h"
#include "support/game_child.h"
#include "support/headless.h"
#include "support/watchdog.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

/// A square whose coordinates divide by 3, 4 and 5, so that its thumbnails
/// land on whole pixels; it stays clear of the cell corners and the stars.
const char SQUARE[] = "1 2 2 4 120 180 360 180 360 360 120 360";
/// Two equal consecutive vertices: the level cannot be scaled.
const char NULL_EDGE[] = "1 2 2 4 120 180 120 180 360 360 120 360";

// The grid is square, from 3 to 5 cells a side, and takes the smallest side whose square holds the
// levels: 9 fit in 3 by 3, the tenth makes it 4 by 4, the seventeenth 5 by 5. An empty pack is
// laid out like a pack of one.
TEST(MenuGrid, GeometryFollowsTheNumberOfLevels)
{
    struct Case {
        std::size_t levels;
        unsigned side, gap, cell_width, cell_height, width, height, base;
    };
    // Widths and heights are whole cells times the side, so they shift by a pixel or two with it:
    // 3 × 222 = 666, 4 × 166 = 664, 5 × 133 = 665. The next button's place depends on this.
    const Case cases[] = {
        {0, 3, 22, 222, 155, 666, 465, 77},  {1, 3, 22, 222, 155, 666, 465, 77},  {9, 3, 22, 222, 155, 666, 465, 77},
        {10, 4, 16, 166, 116, 664, 464, 74}, {16, 4, 16, 166, 116, 664, 464, 74}, {17, 5, 13, 133, 93, 665, 465, 72},
        {25, 5, 13, 133, 93, 665, 465, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels");
        const MenuGrid grid(c.levels);
        EXPECT_EQ(grid.levels, c.levels);
        EXPECT_EQ(grid.side, c.side);
        EXPECT_EQ(grid.gap, c.gap);
        EXPECT_EQ(grid.cell_width, c.cell_width);
        EXPECT_EQ(grid.cell_height, c.cell_height);
        EXPECT_EQ(grid.width, c.width);
        EXPECT_EQ(grid.height, c.height);
        EXPECT_EQ(grid.thumbnail_base, c.base);
    }
}

// Neighbouring zones share no pixel and leave none between them. With 9 levels x = 287 is the last
// column of cell 0 and x = 288, that is 66 + 222, the first of cell 1.
TEST(MenuGrid, HoverZonesMeetWithoutGapsAndStopAtTheLevelCount)
{
    // The level is -1 where no level lies. Among 5 levels, (288, 221) is row 1, column 1, index 1
    // × 3 + 1 = 4, but one column further would be index 5, past the last. Among 10, (232, 298) is
    // row 2, column 1, index 2 × 4 + 1 = 9.
    struct Case {
        std::size_t levels;
        int x, y;
        int level;
    };
    // 3 by 3: cells 222 by 155 from (66, 66); 4 by 4: 166 by 116.
    const Case cases[] = {
        {9, 0, 0, -1},      {9, 65, 100, -1},  {9, 66, 100, 0},  {9, 287, 100, 0},  {9, 288, 100, 1},
        {9, 100, 65, -1},   {9, 100, 66, 0},   {9, 100, 220, 0}, {9, 100, 221, 3},  {9, 731, 530, 8},
        {9, 732, 100, -1},  {9, 100, 531, -1}, {5, 288, 221, 4}, {5, 510, 221, -1}, {0, 66, 66, -1},
        {10, 231, 181, 0},  {10, 232, 182, 5}, {10, 729, 66, 3}, {10, 730, 66, -1}, {10, 232, 298, 9},
        {10, 398, 298, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(MenuGrid(c.levels).level_at(c.x, c.y), c.level);
    }
}

// Zones are closed at both ends, so they reach one pixel beyond the drawn button at the right and
// the bottom. For 9 levels the previous button is drawn up to (63, 528) and still answers at (64,
// 529).
TEST(MenuGrid, ButtonZonesIncludeTheirEdges)
{
    struct Case {
        std::size_t levels;
        int x, y;
        bool previous, next;
    };
    // The next button begins two pixels past the grid: 66 + 666 + 2 = 734 for 9 levels, 66 + 664 +
    // 2 = 732 for 10. The zones' lower edge moves with the grid's height as well, from 529 to 528.
    const Case cases[] = {
        {9, 14, 68, true, false},    {9, 13, 68, false, false},   {9, 64, 529, true, false},
        {9, 65, 300, false, false},  {9, 14, 67, false, false},   {9, 64, 530, false, false},
        {9, 734, 68, false, true},   {9, 733, 68, false, false},  {9, 784, 529, false, true},
        {9, 785, 529, false, false}, {9, 734, 530, false, false}, {9, 759, 67, false, false},
        {10, 64, 528, true, false},  {10, 64, 529, false, false}, {10, 732, 68, false, true},
        {10, 731, 68, false, false}, {10, 782, 528, false, true}, {10, 783, 528, false, false},
        {0, 784, 529, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        const MenuGrid grid(c.levels);
        // Both buttons are asked at each point, so a zone that spread over the other one would be
        // caught as well.
        EXPECT_EQ(grid.on_previous_button(c.x, c.y), c.previous);
        EXPECT_EQ(grid.on_next_button(c.x, c.y), c.next);
    }
}

// Ties the drawing to the hit test: what is drawn for a cell must answer to the mouse as that same
// cell.
TEST(MenuGrid, EachCellRectangleLiesInItsOwnZoneTwoPixelsFromItsEdges)
{
    // The counts lie on both sides of the changes of side, and 26 adds a pack that needs a second
    // page.
    for (std::size_t levels : {1, 5, 9, 10, 16, 17, 25, 26}) {
        const MenuGrid grid(levels);
        // The bound is the grid's own count, not the pack's: with 26 levels the first page holds
        // 25. On that page cell numbers and level numbers agree.
        for (unsigned i = 0; i < grid.levels; ++i) {
            SCOPED_TRACE(std::to_string(levels) + " levels, cell " + std::to_string(i));
            const ScreenRect r = grid.cell_rect(i);
            // The last column inside the rectangle, hence the - 1; the bottom is found the same
            // way.
            const int right = r.x + r.width - 1;
            const int bottom = r.y + r.height - 1;
            // The zone runs two pixels past the rectangle on every side.
            for (const auto& [x, y] : {std::pair{r.x - 2, r.y - 2}, std::pair{right + 2, bottom + 2}})
                EXPECT_EQ(grid.level_at(x, y), int(i));
            const ScreenPoint thumbnail = grid.thumbnail_origin(i);
            EXPECT_EQ(grid.level_at(thumbnail.x, thumbnail.y), int(i));
        }
    }
}

// Covers which levels a page holds, what happens to a page number out of range, and that turning
// pages does not change the size of the cells.
TEST(MenuGrid, APackOfMoreThanTwentyFiveLevelsIsShownAPageAtATime)
{
    struct Case {
        std::size_t levels, page;
        std::size_t pages, shown_page, first_level;
        unsigned on_page, side;
    };
    // A page past the end becomes the last one: page 9 of 26 levels is page 1, which starts at
    // level 25 and holds one. For 160001 levels, 6400 full pages take 160000 and the one left over
    // makes page 6401, of index 6400. An empty pack still has one page.
    const Case cases[] = {
        {0, 0, 1, 0, 0, 0, 3},   {25, 3, 1, 0, 0, 25, 5},        {26, 0, 2, 0, 0, 25, 5},
        {26, 1, 2, 1, 25, 1, 5}, {26, 9, 2, 1, 25, 1, 5},        {50, 1, 2, 1, 25, 25, 5},
        {51, 2, 3, 2, 50, 1, 5}, {160001, 0, 6401, 0, 0, 25, 5}, {160001, 6400, 6401, 6400, 160000, 1, 5},
    };
    const MenuGrid full(25);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels, page " + std::to_string(c.page));
        const MenuGrid grid(c.levels, c.page);
        EXPECT_EQ(grid.pages, c.pages);
        EXPECT_EQ(grid.page, c.shown_page);
        EXPECT_EQ(grid.first_level, c.first_level);
        EXPECT_EQ(grid.levels, c.on_page);
        EXPECT_EQ(grid.side, c.side);
        if (c.levels > 25) {
            // Every page has the cells of a pack of 25 levels.
            EXPECT_EQ(grid.cell_width, full.cell_width);
            EXPECT_EQ(grid.cell_height, full.cell_height);
            EXPECT_EQ(grid.width, full.width);
            EXPECT_EQ(grid.height, full.height);
        }
        // Cells give the levels of the page; past its last, nothing.
        const ScreenRect first = grid.cell_rect(0);
        // level_at answers with the level's index in the pack, not in the page: the first cell of
        // page 1 gives 25. On an empty pack even the first cell gives -1.
        EXPECT_EQ(grid.level_at(first.x, first.y), c.on_page > 0 ? int(c.first_level) : -1);
        const ScreenRect after = grid.cell_rect(c.on_page);
        // A full page has no cell after its last, so that position would lie outside the grid and
        // prove nothing.
        if (c.on_page < grid.side * grid.side) {
            EXPECT_EQ(grid.level_at(after.x, after.y), -1);
        }
        // Page buttons only where there are pages to step through.
        EXPECT_EQ(grid.on_previous_page_button(PREVIOUS_PAGE_BUTTON.x, PREVIOUS_PAGE_BUTTON.y), c.pages > 1);
        EXPECT_EQ(grid.on_next_page_button(NEXT_PAGE_BUTTON.x, NEXT_PAGE_BUTTON.y), c.pages > 1);
        // The way back: the page's first level must lead to the page that was shown, which is how
        // the menu can open on the page of a given level.
        EXPECT_EQ(MenuGrid::page_of(c.levels, c.first_level), c.shown_page);
    }
}

// These places are constants while the grid is computed, so a change to either could make them
// overlap; this test would show it.
TEST(MenuGrid, ThePageButtonsStandClearOfTheGridTheNoticeAndTheCompletion)
{
    // 26 levels stand for any pack with page buttons, as more than 25 levels always give the same
    // 5 by 5 cells.
    const MenuGrid grid(26);
    // Cell 24 is the last of the 5 by 5, at the bottom right, so what lies below it lies below the
    // whole grid.
    const ScreenRect last_cell = grid.cell_rect(24);
    for (const ScreenRect& button : {PREVIOUS_PAGE_BUTTON, NEXT_PAGE_BUTTON}) {
        EXPECT_GT(button.y, last_cell.y + last_cell.height);
        EXPECT_GT(button.y, grid.previous_button().y + grid.previous_button().height);
        EXPECT_LE(button.y + button.height, 600);
        // A notice is centred on its point, so 120 pixels are kept free to its left. The
        // completion is right-aligned and runs leftwards from its point, with 100 pixels kept for
        // it.
        EXPECT_LT(button.x + button.width, MENU_NOTICE_AT.x - 120);
        EXPECT_LE(button.x + button.width, COMPLETION_AT.x - 100);
    }
    // The page label is centred between the two buttons, so its point must lie between them.
    EXPECT_LT(PREVIOUS_PAGE_BUTTON.x + PREVIOUS_PAGE_BUTTON.width, PAGE_LABEL_AT.x);
    EXPECT_GT(NEXT_PAGE_BUTTON.x, PAGE_LABEL_AT.x);
}

// The menu on screen. Its events are pushed before it opens; the last one
// leaves it (Return, unless a level is chosen), and the screen then still
// holds the frame drawn before that last event.
class Menu : public HeadlessTest {
protected:
    /// Levels "l00", "l01", ... of the square, in the default pack or the named one.
    static void write_levels(int count, const std::string& pack = "", const char* text = SQUARE)
    {
        // The extra zero keeps names in numeric order when sorted: "l09" comes before "l10". This
        // holds up to 100 levels; "l100" would sort before "l11" and shift the indexes the tests
        // count on.
        for (int i = 0; i < count; ++i) {
            const std::string name = (i < 10 ? "l0" : "l") + std::to_string(i);
            write_level(pack.empty() ? name : pack + "/" + name, text);
        }
    }

    /// A game built afresh on the same folder, for one row of a table.
    Game& restart()
    {
        // The game goes before the display it draws on. Files must be written before this call if
        // the new game is to load them.
        game_.reset();
        Display::shutdown();
        return start_game();
    }

    /// A game built afresh whose menu takes the events, then Return.
    Game& menu_after(const std::vector<SDL_Event>& events)
    {
        // The events are queued after the restart, for the new game to read. They must not choose
        // a level: the menu would then end before Return, which would stay in the queue for the
        // next row.
        Game& game = restart();
        for (const SDL_Event& event : events)
            push(event);
        push_key(SDLK_RETURN);
        game.show_menu();
        return game;
    }

    /// A game on a default pack of that many squares, its menu shown and
    /// left with Return.
    Game& menu_of(int levels)
    {
        // Levels of an earlier row would otherwise remain and be counted: after a row of 10, a row
        // of 0 would still find ten.
        std::filesystem::remove_all("levels");
        std::filesystem::create_directory("levels");
        write_levels(levels);
        Game& game = restart();
        push_key(SDLK_RETURN);
        game.show_menu();
        return game;
    }

    /// The top-left corner of cell i's grey rectangle.
    static Colour cell_colour(const MenuGrid& grid, unsigned i)
    {
        // The corner is clear of the thumbnail, the stars and the number, so this pixel tells the
        // background of the cell: white for no level, grey, or light grey under the mouse.
        const ScreenRect cell = grid.cell_rect(i);
        return colour_at(cell.x, cell.y);
    }

    // Both ends of each range are included, so callers pass the last pixel, x + width - 1. One
    // black pixel is enough, which suits text and outlines whose exact shape does not matter.
    static bool any_black(int left, int top, int right, int bottom)
    {
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                if (is(colour_at(x, y), BLACK))
                    return true;
            }
        }
        return false;
    }
};

// The whole grid is looked at, beyond the last level too: 10 levels leave 6 of 16 cells white, and
// an empty pack leaves all 9 white.
TEST_F(Menu, CellsAreDrawnForTheLevelsOnly)
{
    struct Case {
        int levels;
        unsigned cells;
    };
    for (const Case& c : {Case{4, 9}, Case{10, 16}, Case{0, 9}}) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels");
        menu_of(c.levels);

        const MenuGrid grid(std::size_t(c.levels));
        for (unsigned i = 0; i < c.cells; ++i) {
            SCOPED_TRACE("cell " + std::to_string(i));
            EXPECT_TRUE(is(cell_colour(grid, i), int(i) < c.levels ? GREY : WHITE));
        }
    }
}

// Drawn rectangles stop two pixels short of their zone, so neighbours stand four pixels apart
// although their zones touch. For cell 4 the left edge is 66 + 222 + 2 = 290 and the right one 66
// + 444 - 1 - 2 = 507.
TEST_F(Menu, CellRectangleLeavesTwoPixelsOfItsZone)
{
    write_levels(5);
    Game& game = start_game();
    push_key(SDLK_RETURN);
    game.show_menu();
    // Cell 4 (column 1, row 1) of 222 by 155: grey from (290, 223) to (507, 373).
    expect_pixels({
        {"top-left corner", 290, 223, GREY},
        {"bottom-right corner", 507, 373, GREY},
        {"left of the top-left corner", 289, 223, WHITE},
        {"above the top-left corner", 290, 222, WHITE},
        {"right of the bottom-right corner", 508, 373, WHITE},
        {"below the bottom-right corner", 507, 374, WHITE},
    });
}

// The points are the first and last pixels of zones, so colour and hit test must agree at the
// edges too. (288, 221) lies in cell 4 of a four-level pack, where there is nothing to light.
TEST_F(Menu, TheHoveredCellIsLighter)
{
    struct Case {
        int x, y;
        int hovered;
    };
    write_levels(4);
    const MenuGrid grid(4);
    for (const Case& c : {Case{0, 0, -1}, Case{66, 66, 0}, Case{287, 220, 0}, Case{288, 100, 1}, Case{66, 221, 3},
                          Case{288, 221, -1}}) {
        SCOPED_TRACE("mouse at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        // A fresh game per row, as the hovered cell is kept by the menu and the screen still shows
        // the row before.
        Game& game = restart();
        push_motion(c.x, c.y);
        push_key(SDLK_RETURN);
        game.show_menu();
        // The other cells are checked as well: lighting one must leave the rest grey.
        for (unsigned i = 0; i < 4; ++i) {
            SCOPED_TRACE("cell " + std::to_string(i));
            EXPECT_TRUE(is(cell_colour(grid, i), int(i) == c.hovered ? LIGHT_GREY : GREY));
        }
    }
}

// Goes through the edges of the zones again, this time by what is drawn: a button must be lit
// exactly where a click would reach it.
TEST_F(Menu, ButtonsLightUpOnlyUnderTheMouse)
{
    struct Case {
        int x, y;
        bool previous, next;
    };
    write_levels(4);
    const Case cases[] = {
        {0, 0, false, false},    {14, 68, true, false},    {13, 68, false, false},
        {64, 529, true, false},  {64, 530, false, false},  {734, 68, false, true},
        {784, 529, false, true}, {785, 529, false, false}, {733, 300, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mouse at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        Game& game = restart();
        push_motion(c.x, c.y);
        push_key(SDLK_RETURN);
        game.show_menu();
        // Above the arrows.
        EXPECT_TRUE(is(colour_at(39, 100), c.previous ? LIGHT_GREY : GREY));
        // x = 759 is halfway across the next button, 734 + 25, and row 100 is far enough up to
        // miss the arrow, whose own pixels would tell nothing of the background.
        EXPECT_TRUE(is(colour_at(759, 100), c.next ? LIGHT_GREY : GREY));
    }
}

// The previous button never moves, while the next one follows the grid's right edge: 66 + 664 + 2
// = 732 for 10 levels, 66 + 665 + 2 = 733 for 17. Each is 50 pixels wide, so its last column is
// its left + 49.
TEST_F(Menu, ButtonsStandBesideTheGrid)
{
    struct Case {
        int levels;
        int next_left;
        int bottom;
    };
    // An empty pack keeps the 3 by 3 geometry.
    for (const Case& c : {Case{0, 734, 528}, Case{10, 732, 527}, Case{17, 733, 528}}) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels");
        menu_of(c.levels);
        for (const int left : {14, c.next_left}) {
            SCOPED_TRACE("button at " + std::to_string(left));
            expect_pixels({
                {"top-left corner", left, 68, GREY},
                {"bottom-right corner", left + 49, c.bottom, GREY},
                {"left of it", left - 1, 68, WHITE},
                {"right of it", left + 50, 68, WHITE},
                {"above it", left, 67, WHITE},
                {"below it", left, c.bottom + 1, WHITE},
            });
        }
    }
}

// Looks for an outline exactly one pixel thick: on the line it is black, one pixel to either side
// it is grey. A thumbnail off by one pixel in place or in size fails.
TEST_F(Menu, ThumbnailIsTheLevelScaledToFitAboveTheBand)
{
    struct Case {
        int levels;
        unsigned cell;
        int left, top, right, bottom;
    };
    // The square (120, 180)-(360, 360) scaled to fit the cell above its
    // band, centred across the cell: by 0.32 at (81, 70) in the first cell
    // of 3 by 3, by 0.2225 for 4 by 4 and by 0.165 for 5 by 5.
    const Case cases[] = {
        {4, 0, 119, 127, 196, 185},
        {4, 3, 119, 282, 196, 340},
        {10, 5, 274, 226, 328, 266},
        {17, 16, 235, 378, 275, 408},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels, cell " + std::to_string(c.cell));
        menu_of(c.levels);
        // The band holds the number and the stars, so the thumbnail must end before it.
        EXPECT_LT(c.bottom, MenuGrid(std::size_t(c.levels)).band_rect(c.cell).y);
        // Edges are probed at their middle, away from the corners, where two of them meet and a
        // neighbouring pixel could be black.
        const int mid_x = (c.left + c.right) / 2;
        const int mid_y = (c.top + c.bottom) / 2;
        expect_pixels({
            {"top edge", mid_x, c.top, BLACK},
            {"bottom edge", mid_x, c.bottom, BLACK},
            {"left edge", c.left, mid_y, BLACK},
            {"right edge", c.right, mid_y, BLACK},
            {"the thumbnail's inside", mid_x, mid_y, GREY},
            {"above the top edge", mid_x, c.top - 1, GREY},
            {"below the top edge", mid_x, c.top + 1, GREY},
            {"left of the left edge", c.left - 1, mid_y, GREY},
            {"right of the right edge", c.right + 1, mid_y, GREY},
        });
    }
}

// The thumbnail must come from the state of play and not from the level file, or a cut just made
// would be missing from it.
TEST_F(Menu, ThumbnailShowsTheLevelAsThePlayerLeftIt)
{
    write_levels(1);
    Game& game = start_game();
    game.play_state().select_level(&game.library().packs[0], 0);
    // The cut runs along y = 270, halfway between 180 and 360, and past the square on both sides,
    // so that it crosses it entirely.
    game.play_state().cut(Segment(Point(0, 270), Point(480, 270)));
    push_key(SDLK_RETURN);
    game.show_menu();
    // The cut along the square's middle row, at thumbnail row 70 + 86.4.
    EXPECT_TRUE(is(colour_at(157, 156), BLACK));
}

// One results file drives all that a cell shows of its level, and the pack's completion with it.
// The two levels cover a cell with and without the mark of the next level.
TEST_F(Menu, BandsShowNumbersStarsAndTheNextLevelAndTheCompletionFits)
{
    // Per cell: the gold stars, whether a P marks a perfect split, and
    // whether it is the next level to play (the first without a result).
    struct Cell {
        int stars;
        bool perfect;
        bool next;
    };
    struct Case {
        const char* results;
        Cell first;
        Cell second;
        const char* completion;
    };
    // Each level counts for up to 6 and the share is rounded down: 1 of 12 is 8%, 5 + 6 = 11 of 12
    // is 91%, 6 + 3 = 9 is 75%. A 6 shows five stars and a P, a 5 the same stars without it. A 0
    // earns nothing and leaves the level the next to play.
    const Case cases[] = {
        {"[-1|-1]", {0, false, true}, {0, false, false}, "0%"},
        {"[1|0]", {1, false, false}, {0, false, true}, "8%"},
        {"[5|6]", {5, false, false}, {5, true, false}, "91%"},
        {"[6|3]", {5, true, false}, {3, false, false}, "75%"},
        {"[6|6]", {5, true, false}, {5, true, false}, "100%"},
        // Values the game never records are no result, and draw no stars.
        {"[4194304|6]", {0, false, true}, {5, true, false}, "50%"},
        {"[2147483647|7]", {0, false, true}, {0, false, false}, "0%"},
    };
    write_levels(2);
    const MenuGrid grid(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.results);
        // Written before the game is rebuilt, since results are read when it is built, not when
        // the menu opens.
        write_file(".quandrel", std::string("0|") + c.results + "\n");
        Game& game = restart();
        push_key(SDLK_RETURN);
        game.show_menu();
        for (const unsigned i : {0u, 1u}) {
            SCOPED_TRACE("cell " + std::to_string(i));
            const Cell& cell = i == 0 ? c.first : c.second;
            const ScreenRect band = grid.band_rect(i);
            // Levels are numbered from 1 on screen and from 0 in the code.
            EXPECT_TRUE(text_shown(std::to_string(i + 1), {band.x + 4, band.y + 1}, TextSize::TINY));
            for (int k = 0; k < 5; ++k) {
                const auto [x, y] = grid.star_centre(i, k);
                // Stars fill up from the last to the first: with 3 of them, k = 2, 3 and 4 are
                // gold and k = 0 and 1 are not.
                EXPECT_EQ(is(colour_at(int(x), int(y)), STAR_GOLD), k >= 5 - cell.stars) << "star " << k;
            }
            const auto [first_x, first_y] = grid.star_centre(i, 0);
            // The P ends three pixels left of the first star. Its box is computed even when no P
            // is expected, to prove that nothing black is there.
            const SDL_Rect p =
                text_box("P", {int(first_x - STAR_RADIUS) - 3, band.y + 1}, TextSize::TINY, Anchor::RIGHT);
            EXPECT_EQ(any_black(p.x, p.y, p.x + p.w - 1, p.y + p.h - 1), cell.perfect);
            // Only the opaque pixels: the frame of the same blue passes under the text's box.
            EXPECT_EQ(text_shown("next", {band.x + band.width - 4, band.y + 1}, TextSize::TINY, Anchor::RIGHT,
                                 NEXT_BLUE, true),
                      cell.next);
            // One pixel in from the corner of the band, on the blue frame that marks the next
            // level along with the word.
            EXPECT_EQ(is(colour_at(band.x + 1, band.y), NEXT_BLUE), cell.next);
        }
        // Right-aligned inside the window, "100%" included.
        EXPECT_TRUE(text_shown(c.completion, COMPLETION_AT, TextSize::LARGE, Anchor::RIGHT));
        // The text is anchored at its right end, so it is the box's right edge that could leave
        // the 800 pixels of the window if the anchor moved.
        EXPECT_LE(text_box(c.completion, COMPLETION_AT, TextSize::LARGE, Anchor::RIGHT).x +
                      text_box(c.completion, COMPLETION_AT, TextSize::LARGE, Anchor::RIGHT).w,
                  800);
    }
}

// The packs are the default one, then alpha and beta. From pack 2 next leads to 0, and from pack 0
// previous leads to 2.
TEST_F(Menu, PackButtonsWrapAroundBothWays)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> clicks;
        std::uint32_t pack;
        const char* title;
    };
    // The far corners of the buttons' zones, and a pixel beyond each.
    const std::pair<int, int> next{784, 529};
    // The top-left corner of its zone, as the other is the bottom-right corner of the next
    // button's: the buttons are pressed where an error of one pixel would miss them.
    const std::pair<int, int> previous{14, 68};
    const Case cases[] = {
        {"no click", {}, 0, "Default level pack"},
        {"next", {next}, 1, "alpha level pack"},
        {"next twice", {next, next}, 2, "beta level pack"},
        {"next from the last pack", {next, next, next}, 0, "Default level pack"},
        {"previous from the first pack", {previous}, 2, "beta level pack"},
        {"previous twice", {previous, previous}, 1, "alpha level pack"},
        {"next then previous", {next, previous}, 0, "Default level pack"},
        {"beside the next button", {{785, 529}, {734, 530}}, 0, "Default level pack"},
        {"beside the previous button", {{13, 68}, {14, 67}}, 0, "Default level pack"},
    };
    write_levels(1);
    write_levels(1, "alpha");
    write_levels(1, "beta");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game& game = restart();
        for (const auto& [x, y] : c.clicks)
            push_button(SDL_BUTTON_LEFT, x, y);
        push_key(SDLK_RETURN);
        game.show_menu();
        // The pack is checked in the library and again in the title drawn, since one could change
        // without the other.
        EXPECT_EQ(game.library().menu_pack, c.pack);
        EXPECT_TRUE(text_shown(c.title, TITLE_AT));
    }
}

// With one pack, next and previous both wrap round to it. The presses land in the middle of each
// button.
TEST_F(Menu, ASinglePackStaysShownWhicheverButtonIsPressed)
{
    write_levels(1);
    for (const auto& [x, y] : {std::pair{759, 300}, std::pair{39, 300}}) {
        SCOPED_TRACE("click at " + std::to_string(x));
        Game& game = restart();
        push_button(SDL_BUTTON_LEFT, x, y);
        push_key(SDLK_RETURN);
        game.show_menu();
        EXPECT_EQ(game.library().menu_pack, 0u);
        EXPECT_TRUE(text_shown("Default level pack", TITLE_AT));
    }
}

// No level is written, yet the default pack is still there to show. (100, 100) lies in the zone of
// cell 0, which holds nothing, so the click is ignored and it takes Return to end the menu.
TEST_F(Menu, EmptyPackOffersNoLevelToChoose)
{
    Game& game = start_game();
    push_motion(100, 100);
    push_button(SDL_BUTTON_LEFT, 100, 100);
    push_key(SDLK_RETURN);
    game.show_menu();
    EXPECT_TRUE(game.quit());
    EXPECT_FALSE(game.play_state().has_level());
    EXPECT_TRUE(text_shown("0%", COMPLETION_AT, TextSize::LARGE, Anchor::RIGHT));
    EXPECT_TRUE(text_shown("Default level pack", TITLE_AT));
}

// The click's own position decides, not the last motion: in the first row the mouse was last seen
// at (288, 100), over cell 1, and the click at (100, 100) still chooses level 0.
TEST_F(Menu, AClickOrATapChoosesTheLevelUnderIt)
{
    // A tap comes with no motion before it, or after a drag elsewhere.
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
    };
    const Case cases[] = {
        {"after a motion elsewhere", {motion_event(288, 100), button_event(SDL_BUTTON_LEFT, 100, 100)}},
        {"with no motion at all", {button_event(SDL_BUTTON_LEFT, 100, 100)}},
        {"after the mouse left the cells",
         {motion_event(100, 100), motion_event(5, 590), button_event(SDL_BUTTON_LEFT, 100, 100)}},
    };
    write_levels(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built by hand rather than through menu_after, because these events do choose a level and
        // the Return behind them has to be dealt with here.
        game_.reset();
        Display::shutdown();
        Game& game = start_game();
        for (const SDL_Event& event : c.events)
            push(event);
        push_key(SDLK_RETURN);
        game.show_menu();
        // Choosing a level ends the menu without ending the game; a true value would mean that the
        // click was missed and Return was read.
        EXPECT_FALSE(game.quit());
        EXPECT_EQ(game.play_state().pack(), &game.library().packs[0]);
        EXPECT_EQ(game.play_state().level_index(), 0u);
        // The Return that would have left stays queued: none for the next.
        SDL_Event left{};
        while (SDL_PollEvent(&left) == 1) {
        }
    }
}

// Only the left button acts on the menu. The wheel is included because it arrives as button
// presses of its own, with a position on the thumbnail.
TEST_F(Menu, OtherButtonsAndKeysLeaveTheMenuOpen)
{
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
    };
    const Case cases[] = {
        {"right click on a thumbnail", {motion_event(100, 100), button_event(SDL_BUTTON_RIGHT, 100, 100)}},
        {"middle click on a thumbnail", {motion_event(100, 100), button_event(SDL_BUTTON_MIDDLE, 100, 100)}},
        {"wheel on a thumbnail",
         {motion_event(100, 100), button_event(SDL_BUTTON_WHEELUP, 100, 100),
          button_event(SDL_BUTTON_WHEELDOWN, 100, 100)}},
        {"right click on the next button", {button_event(SDL_BUTTON_RIGHT, 759, 300)}},
        {"another key", {key_event(SDLK_a), key_event(SDLK_SPACE)}},
    };
    write_levels(4);
    write_levels(1, "alpha");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game& game = menu_after(c.events);
        // Only Return ended the menu.
        EXPECT_TRUE(game.quit());
        // A right click on the next button must not change the pack, nor another key the input
        // mode.
        EXPECT_EQ(game.library().menu_pack, 0u);
        EXPECT_EQ(game.input_mode(), 0);
    }
}

// Each event must end the menu by itself, with the mouse over a cell and away from the cells.
TEST_F(Menu, ReturnEscapeAndWindowCloseEndTheGame)
{
    struct Case {
        const char* name;
        SDL_Event event;
        bool hover;
    };
    SDL_Event close{};
    close.type = SDL_QUIT;
    const Case cases[] = {
        {"Return", key_event(SDLK_RETURN), false},
        {"Escape", key_event(SDLK_ESCAPE), false},
        {"window close", close, false},
        {"Return over a cell", key_event(SDLK_RETURN), true},
        {"window close over a cell", close, true},
    };
    write_levels(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game& game = restart();
        if (c.hover)
            push_motion(700, 100);
        // No Return is queued behind it, unlike in most tests here: the menu has to come to its
        // end through this event alone.
        push(c.event);
        game.show_menu();
        // This tells leaving the game from choosing a level, which ends the menu too. With the
        // mouse at (700, 100), column (700 - 66) / 222 = 2, the current level becomes index 2 all
        // the same.
        EXPECT_TRUE(game.quit());
        // Leaving still makes the hovered level, if any, current.
        if (c.hover)
            EXPECT_EQ(game.play_state().level_index(), 2u);
        else
            EXPECT_FALSE(game.play_state().has_level());
    }
}

// The key switches between two modes, 0 for direct and 1 for adjust, so pressing it twice comes
// back to 0 but still says so.
TEST_F(Menu, ModeKeyShowsItsNoticeUntilThePlayersNextKeyOrClick)
{
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::int32_t mode;
        bool notice;
    };
    const Case cases[] = {
        {"once", {key_event(SDLK_m)}, 1, true},
        {"twice", {key_event(SDLK_m), key_event(SDLK_m)}, 0, true},
        // A motion or a key's release is no action of the player's.
        {"then a motion", {key_event(SDLK_m), motion_event(5, 590)}, 1, true},
        {"then the key's release", {key_event(SDLK_m), key_event(SDLK_m, SDL_KEYUP)}, 1, true},
        {"then another key", {key_event(SDLK_m), key_event(SDLK_a)}, 1, false},
        {"then a click", {key_event(SDLK_m), button_event(SDL_BUTTON_RIGHT, 5, 590)}, 1, false},
    };
    write_levels(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Return added at the end is itself a key, but the screen read below is the frame
        // drawn before it, where the notice is not yet taken away.
        Game& game = menu_after(c.events);
        EXPECT_EQ(game.input_mode(), c.mode);
        EXPECT_EQ(text_shown(std::string("Changed input mode: ") + (c.mode == 1 ? "adjust" : "direct"), MENU_NOTICE_AT,
                             TextSize::SMALL, Anchor::CENTRE),
                  c.notice);
    }
}

// A notice that does not fit is first set in the smaller font, then broken into lines. Beside page
// buttons the room is narrower, so even a text of ordinary length needs the smaller font.
TEST_F(Menu, ANoticeStaysInItsRoomClearOfTheCompletionAndThePageButtons)
{
    struct Case {
        const char* name;
        int levels;
        std::string notice;
        TextSize size;
        std::size_t lines;
    };
    const std::string reason = "Bad link: the code is cut short: characters are missing from its end";
    const Case cases[] = {
        {"a short one", 1, "Changed input mode: adjust", TextSize::SMALL, 1},
        {"one too wide for the small font", 1, reason, TextSize::TINY, 1},
        {"one too wide for a tiny line", 1, reason + ", and more words after them", TextSize::TINY, 2},
        {"one beside the page buttons", 26, "Choose the level to copy (Escape: none)", TextSize::TINY, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all("levels");
        std::filesystem::create_directory("levels");
        write_levels(c.levels);
        Game& game = restart();
        // The game is stepped here instead of running show_menu, because the notice has to be
        // posted once the menu is open and before a frame is drawn.
        game.start();
        game.show_notice(c.notice);
        game.step();

        const Display& display = *Display::instance(font_path());
        // The leading colons reach the program's own Menu; inside these tests the bare name means
        // the fixture. This second menu serves only to ask how much room a notice has.
        const ::Menu menu_shown(game.library(), nullptr, false);
        const auto [left, right] = menu_shown.notice_room(display);
        // The layout is computed again by the same function to learn where each line should stand;
        // the screen is then compared with it.
        const NoticeLines laid = lay_out_notice(display, c.notice, left, right);
        EXPECT_EQ(laid.size, c.size);
        ASSERT_EQ(laid.lines.size(), c.lines);
        // The lines joined by single spaces must give back the notice, which proves that breaking
        // it neither loses nor splits a word.
        std::string whole;
        for (const auto& [line, at] : laid.lines) {
            SCOPED_TRACE(line);
            whole += (whole.empty() ? "" : " ") + line;
            EXPECT_TRUE(text_shown(line, at, laid.size, Anchor::CENTRE));
            const SDL_Rect box = text_box(line, at, laid.size, Anchor::CENTRE);
            // The test is on the box, not on the line's point: the text is centred, so it spreads
            // to both sides of it.
            EXPECT_GE(box.x, left);
            EXPECT_LE(box.x + box.w, right);
        }
        EXPECT_EQ(whole, c.notice);
        EXPECT_TRUE(text_shown("0%", COMPLETION_AT, TextSize::LARGE, Anchor::RIGHT));
        // Every notice short enough stands where it always has.
        EXPECT_EQ(text_shown(c.notice, MENU_NOTICE_AT, TextSize::SMALL, Anchor::CENTRE), c.size == TextSize::SMALL);
    }
}

// A level whose thumbnail cannot be made must spoil neither the other thumbnails nor the choice of
// that very level.
TEST_F(Menu, LevelThatCannotBeScaledGetsAnEmptyCell)
{
    write_level("a", SQUARE);
    write_level("b", NULL_EDGE);
    Game& game = start_game();
    // x = 300 lies in the second cell, which spans 288 to 509. The click chooses its level and so
    // ends the menu; no Return is needed.
    push_motion(300, 100);
    push_button(SDL_BUTTON_LEFT, 300, 100);
    game.show_menu();

    // The menu went on and the level can still be chosen.
    EXPECT_FALSE(game.quit());
    EXPECT_EQ(game.play_state().level_index(), 1u);
    // The first cell's thumbnail: the square's top edge at 70 + 57.6.
    EXPECT_TRUE(is(colour_at(157, 127), BLACK));
    // (290, 68) is the second cell's top-left corner, 66 + 222 + 2 and 66 + 2. It is light because
    // the mouse is over it, so the cell itself is drawn as usual.
    EXPECT_TRUE(is(colour_at(290, 68), LIGHT_GREY));
    // Nothing above the second cell's band, where its thumbnail would be.
    EXPECT_FALSE(any_black(290, 68, 507, MenuGrid(2).band_rect(1).y - 1));
}

// Thirty levels make a page of 25 and one of 5, so with two pages next and previous lead to the
// same place.
TEST_F(Menu, ALargePackIsBrowsedAPageAtATime)
{
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        int page;
        /// The level a left click on the first cell chose, or -1.
        int chosen;
    };
    // The buttons are pressed at their top-left corner, the first pixel that belongs to them.
    const SDL_Event next_page = button_event(SDL_BUTTON_LEFT, NEXT_PAGE_BUTTON.x, NEXT_PAGE_BUTTON.y);
    const SDL_Event previous_page = button_event(SDL_BUTTON_LEFT, PREVIOUS_PAGE_BUTTON.x, PREVIOUS_PAGE_BUTTON.y);
    // Made for the first page but used for both: cells stand in the same places on each page.
    const MenuGrid grid(30);
    const ScreenRect first_cell = grid.cell_rect(0);
    const SDL_Event over_first = motion_event(first_cell.x + 10, first_cell.y + 10);
    const SDL_Event click_first = button_event(SDL_BUTTON_LEFT, first_cell.x + 10, first_cell.y + 10);
    const Case cases[] = {
        {"no event", {}, 0, -1},
        {"the next page button", {next_page}, 1, -1},
        {"the previous page button wraps round", {previous_page}, 1, -1},
        {"next, then previous", {next_page, previous_page}, 0, -1},
        {"Page Down", {key_event(SDLK_PAGEDOWN)}, 1, -1},
        {"Page Down twice wraps round", {key_event(SDLK_PAGEDOWN), key_event(SDLK_PAGEDOWN)}, 0, -1},
        {"Page Up wraps round", {key_event(SDLK_PAGEUP)}, 1, -1},
        {"a cell of the first page", {over_first, click_first}, 0, 0},
        {"a cell of the second page", {next_page, over_first, click_first}, 1, 25},
        // The cell under the mouse shows another level once the page turns.
        {"a page turned under the mouse", {over_first, key_event(SDLK_PAGEDOWN), click_first}, 1, 25},
        // A click on a page button chooses nothing, even with a cell hovered last.
        {"a page button clicked while a cell is hovered", {over_first, next_page}, 1, -1},
    };
    write_levels(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game& game = restart();
        for (const SDL_Event& event : c.events)
            push(event);
        // The pointer leaves what it pressed, so that nothing is lit.
        if (c.chosen < 0) {
            // Moves the mouse to where there is neither a cell nor a button. Return is queued only
            // in this branch; after a chosen level it would stay behind for the next row.
            push_motion(400, 590);
            push_key(SDLK_RETURN);
        }
        game.show_menu();
        // The menu closed on the choice, so only the level is checked. On the second page the
        // first cell is level 25, even when the page turned without the mouse moving.
        if (c.chosen >= 0) {
            EXPECT_FALSE(game.quit());
            EXPECT_EQ(game.play_state().level_index(), std::uint32_t(c.chosen));
            continue;
        }
        EXPECT_TRUE(
            text_shown("page " + std::to_string(c.page + 1) + " of 2", PAGE_LABEL_AT, TextSize::TINY, Anchor::CENTRE));
        // The second page holds 30 - 25 = 5 levels; its other 20 cells must be white, with nothing
        // left over from the first page.
        const int on_page = c.page == 0 ? 25 : 5;
        for (unsigned i = 0; i < 25; ++i) {
            SCOPED_TRACE("cell " + std::to_string(i));
            // Grey, or lighter under the mouse, where the page has a level.
            EXPECT_EQ(is(cell_colour(grid, i), WHITE), int(i) >= on_page);
        }
        const ScreenRect band = grid.band_rect(0);
        // Numbers run on over the pages: the first cell of the second page says 25 × 1 + 1 = 26.
        EXPECT_TRUE(text_shown(std::to_string(25 * c.page + 1), {band.x + 4, band.y + 1}, TextSize::TINY));
        EXPECT_TRUE(is(colour_at(PREVIOUS_PAGE_BUTTON.x, PREVIOUS_PAGE_BUTTON.y), GREY));
        EXPECT_TRUE(is(colour_at(NEXT_PAGE_BUTTON.x, NEXT_PAGE_BUTTON.y), GREY));
        EXPECT_EQ(game.library().menu_pack, 0u);
    }
}

// Without this a player far into a pack would have to turn the pages again each time the menu
// opens.
TEST_F(Menu, ALargePackOpensOnThePageOfItsNextLevel)
{
    write_levels(30);
    // Builds results for the first 27 levels, each a 6, and none for the last three. The next
    // level has index 27: page 27 / 25 = 1, cell 27 - 25 = 2.
    std::string won = "0|[";
    for (int i = 0; i < 27; ++i)
        won += i > 0 ? "|6" : "6";
    write_file(".quandrel", won + "]\n");
    Game& game = start_game();
    push_key(SDLK_RETURN);
    game.show_menu();
    EXPECT_TRUE(text_shown("page 2 of 2", PAGE_LABEL_AT, TextSize::TINY, Anchor::CENTRE));
    // Level 28, the first without a result, is the third cell of the page.
    const MenuGrid grid(30, 1);
    EXPECT_TRUE(is(colour_at(grid.band_rect(2).x + 1, grid.band_rect(2).y), NEXT_BLUE));
}

// 25 levels fill one page exactly, so this is the largest pack without buttons. Their places are
// probed in the middle and must be blank.
TEST_F(Menu, APackOfTwentyFiveLevelsHasNoPageButtons)
{
    menu_of(25);
    for (const ScreenRect& button : {PREVIOUS_PAGE_BUTTON, NEXT_PAGE_BUTTON})
        EXPECT_TRUE(is(colour_at(button.x + button.width / 2, button.y + button.height / 2), WHITE));
    EXPECT_FALSE(text_shown("page 1 of 1", PAGE_LABEL_AT, TextSize::TINY, Anchor::CENTRE));
}

// Runs the whole program on a huge pack: load it, turn to the last page, win its level, return to
// the menu, quit and save.
TEST_F(Menu, APackOfAnySizeStartsBrowsesAndQuitsWithItsResultsSaved)
{
    // 160,001 levels made the cells 0 pixels high. A few files, each linked
    // under many names, so that the disk holds few copies; a file system
    // gives one file some 65,000 names at most.
    constexpr int LEVELS = 160001;
    // Below the usual limit on names for one file. The 160001 levels then need four files, at 0,
    // 50000, 100000 and 150000.
    constexpr int NAMES_PER_FILE = 50000;
    std::filesystem::remove_all("levels");
    std::filesystem::create_directory("levels");
    // Padded to six digits so that sorting by name gives numeric order: 7 becomes "l000007". A
    // longer number would make the subtraction wrap round to a huge length.
    const auto name = [](int i) {
        std::string digits = std::to_string(i);
        return "levels/l" + std::string(6 - digits.size(), '0') + digits;
    };
    for (int i = 0; i < LEVELS; ++i) {
        // The first number of the group, whose file the rest are linked to: 123456 - 23456 =
        // 100000. Numbers rise, so that file is written before the first link to it.
        const int copy = i - i % NAMES_PER_FILE;
        if (i == copy)
            write_file(name(i), "1 1 2 4 100 100 300 100 300 300 100 300");
        else
            ASSERT_EQ(link(name(copy).c_str(), name(i).c_str()), 0) << name(i);
    }
    // The game runs in a child process, which must exit with 0 and write nothing on standard
    // error. The alarm ends a child that hangs, which then counts as a failure.
    EXPECT_EXIT(
        {
            alarm(WATCHDOG_SECONDS);
            // The loading lines, one per level, go nowhere.
            if (!std::freopen("/dev/null", "w", stdout))
                std::_Exit(4);
            run_game([] {
                // The last page, by wrapping round from the first; its only
                // level won with one cut across the square; then the menu
                // again, and the window closed.
                push_key(SDLK_PAGEUP);
                // (177, 143) lies in the first cell of a 5 by 5 grid, which spans 66 to 198 across
                // and 66 to 158 down. The last page has its one level there.
                push_motion(177, 143);
                push_button(SDL_BUTTON_LEFT, 177, 143);
                push_button(SDL_BUTTON_LEFT, 50, 300);
                push_button(SDL_BUTTON_LEFT, 750, 300);
                push_key(SDLK_SPACE);
                push_quit();
            });
        },
        testing::ExitedWithCode(0), "^$");
    // The 160000 levels never played are saved as -1, and the last as 6. The whole line is
    // compared, so a result stored for the wrong level would show.
    std::string saved = "0|[";
    for (int i = 0; i < LEVELS - 1; ++i)
        saved += "-1|";
    EXPECT_EQ(read_file(".quandrel"), saved + "6]\n");
}

// The pack shown is kept in the library and so outlives one run of the menu, while the mouse
// position is not carried over to the next.
TEST_F(Menu, ReopensOnThePackLastShown)
{
    write_levels(1);
    write_levels(1, "alpha");
    Game& game = start_game();
    // The first click turns to the second pack, so the click on the first cell must choose from
    // that pack and not from the default one.
    push_button(SDL_BUTTON_LEFT, 759, 300);
    push_motion(100, 100);
    push_button(SDL_BUTTON_LEFT, 100, 100);
    game.show_menu();
    ASSERT_FALSE(game.quit());
    EXPECT_EQ(game.play_state().pack(), &game.library().packs[1]);
    EXPECT_EQ(game.play_state().level_index(), 0u);

    push_key(SDLK_RETURN);
    game.show_menu();
    EXPECT_EQ(game.library().menu_pack, 1u);
    EXPECT_TRUE(text_shown("alpha level pack", TITLE_AT));
    // The mouse is not known yet in a new menu: nothing is hovered.
    EXPECT_TRUE(is(colour_at(68, 68), GREY));
}

} // namespace

namespace {

using MenuKeys = HeadlessTest;

// The focus starts on the next level to play, whichever arrow is pressed first: that first press
// places it and does not move it.
TEST_F(MenuKeys, TheArrowsFocusALevelOrAPackButtonAndEnterOrSpaceTakesIt)
{
    // Five levels of a 3 by 3 grid, the first two won: the next to play is
    // level 3 (index 2), where the first arrow puts the focus.
    for (int i = 0; i < 5; ++i)
        write_level("l" + std::to_string(i), "1 1 2 4 0 0 100 0 100 100 0 100");
    write_level("other/l0", "1 1 2 4 0 0 100 0 100 100 0 100");
    // The number before the bar is the length of the pack's name: 0 for the default pack, 5 for
    // "other".
    write_file(".quandrel", "0|[6|6|-1|-1|-1]\n5|other[-1]\n");
    struct Case {
        const char* name;
        std::vector<SDLKey> keys;
        /// The level chosen in the first pack, or -1 for a pack switched to.
        int chosen;
    };
    // The moves can be followed by index. Left, left, down: the focus appears on 2, goes to 1,
    // then down a row of three to 4. Left, down: from 2 it would go to 5, which does not exist, so
    // it stays. With two packs, both pack buttons lead to pack 1.
    const Case cases[] = {
        {"the first arrow, then Enter", {SDLK_DOWN, SDLK_RETURN}, 2},
        {"Space takes it too", {SDLK_RIGHT, SDLK_SPACE}, 2},
        {"down a row", {SDLK_LEFT, SDLK_LEFT, SDLK_DOWN, SDLK_RETURN}, 4},
        {"down where the row below is short stays", {SDLK_LEFT, SDLK_DOWN, SDLK_RETURN}, 2},
        {"left along the row", {SDLK_UP, SDLK_LEFT, SDLK_LEFT, SDLK_RETURN}, 0},
        {"up at the top stays", {SDLK_UP, SDLK_UP, SDLK_RETURN}, 2},
        {"right past the row's last cell: the next pack's button", {SDLK_UP, SDLK_RIGHT, SDLK_RETURN}, -1},
        {"left past the first column: the previous pack's button",
         {SDLK_UP, SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_RETURN},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_.reset();
        Display::shutdown();
        Game& game = start_game();
        for (const SDLKey key : c.keys)
            push_key(key);
        // Enter on a pack button stays in the menu, which Escape then
        // leaves: the focus first, then the game.
        if (c.chosen < 0) {
            // The first Escape only gives up the focus and the second ends the game, so one alone
            // would leave the menu waiting.
            push_key(SDLK_ESCAPE);
            push_key(SDLK_ESCAPE);
        }
        game.show_menu();
        if (c.chosen >= 0) {
            EXPECT_FALSE(game.quit());
            EXPECT_EQ(game.play_state().pack(), &game.library().packs[0]);
            EXPECT_EQ(game.play_state().level_index(), std::uint32_t(c.chosen));
        } else {
            // The button was taken and the menu went on with the other pack until Escape.
            EXPECT_TRUE(game.quit());
            EXPECT_EQ(game.library().menu_pack, 1u);
        }
    }
}

// Return serves two ends: with a focus it takes what is focused, without one it quits. Space has
// no second use and is ignored.
TEST_F(MenuKeys, WithoutTheFocusSpaceDoesNothingAndPageDownTurnsAOnePagePack)
{
    write_level("l0", "1 1 2 4 0 0 100 0 100 100 0 100");
    write_level("other/l0", "1 1 2 4 0 0 100 0 100 100 0 100");
    Game& game = start_game();
    push_key(SDLK_SPACE);
    // Each pack has a single page, so turning the page moves on to the next pack.
    push_key(SDLK_PAGEDOWN);
    push_key(SDLK_RETURN);
    game.show_menu();
    EXPECT_TRUE(game.quit());
    EXPECT_EQ(game.library().menu_pack, 1u);
    EXPECT_EQ(game.play_state().level_index(), NO_LEVEL);
}

// Some settings of the game must not be left by a key; there Escape and Return are read and have
// no effect.
TEST_F(MenuKeys, WhereTheKeysDoNotQuitEscapeAndReturnStay)
{
    write_level("l0", "1 1 2 4 0 0 100 0 100 100 0 100");
    GameOptions options;
    options.menu_keys_quit = false;
    Game& game = start_game(0, options);
    push_key(SDLK_ESCAPE);
    push_key(SDLK_RETURN);
    push_quit();
    game.show_menu();
    // Only the window's close left: nothing queued after it.
    EXPECT_TRUE(game.quit());
    SDL_Event left{};
    // An empty queue shows that the menu read both keys and went on to the window's close. Had one
    // of them ended it, the events behind would still be here.
    EXPECT_EQ(SDL_PollEvent(&left), 0);
}

} // namespace

namespace {

// Perfect levels are counted from the best results, wins without a hint from a separate file, so a
// level may be in one count and not in the other.
TEST_F(Menu, EachPackSaysHowManyLevelsArePerfectAndHowManyWereWonWithoutAHint)
{
    // HOME must be set here, as a string cannot be made from a null pointer.
    const std::string home = std::getenv("HOME");
    // A null text means that the file does not exist, which is not the same as a file without
    // wins.
    struct Case {
        const char* progress;
        const char* unaided;
        const char* said;
    };
    // In the second row 6 and 4 are wins and one of them is perfect: 1 and 2. In the third, both
    // 6s are perfect, while the unaided file has wins for the first two levels alone, so the third
    // level's 2 is left out. In the last, 9 is outside the range of results and drops out of both
    // counts.
    const Case cases[] = {
        {nullptr, nullptr, "0 of 3 perfect, 0 won without a hint"},
        // Without the unaided results every win was won alone.
        {"0|[6|4|-1]\n", nullptr, "1 of 3 perfect, 2 won without a hint"},
        // The second perfect only with a hint, but won alone before; the
        // third won with a hint alone.
        {"0|[6|6|2]\n", "0|[6|3|-1]\n", "2 of 3 perfect, 2 won without a hint"},
        // A value the game never records counts as nothing.
        {"0|[9|6|-1]\n", "0|[9|6|-1]\n", "1 of 3 perfect, 1 won without a hint"},
    };
    write_levels(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        // Files of the row before would otherwise be read again, above all the unaided one where
        // this row has none. Removing a missing file is no error.
        std::filesystem::remove(home + "/.quandrel");
        std::filesystem::remove(home + "/.config/quandrel/unaided");
        if (c.progress)
            write_file(home + "/.quandrel", c.progress);
        if (c.unaided)
            write_file(home + "/.config/quandrel/unaided", c.unaided);
        Game& game = restart();
        push_key(SDLK_RETURN);
        game.show_menu();
        // The line is right-aligned, so its left end depends on its width; the box turns the
        // anchor into the corner that the check below takes.
        const SDL_Rect box = text_box(c.said, PACK_RECORD_AT, TextSize::TINY, Anchor::RIGHT);
        EXPECT_TRUE(text_shown(c.said, box.x, box.y, point_size(TextSize::TINY), true));
        // The line stands near the bottom of the window, where a taller font could push it out.
        EXPECT_LE(box.y + box.h, WINDOW_HEIGHT);
    }
}

} // namespace
