/*
 * Draws through the Display, reads the surface back and compares the pixels that changed with
 * points worked out by hand, or checks that a text stands at an exact position. The first half
 * works at the frame's own size of 800x600; the second repeats the drawing at larger scales and
 * fullscreen, where frame coordinates and window pixels differ. The Display is reached through
 * Display::instance() and keeps its view, saved frame and font sizes between calls, so cases set
 * the view they need and paint the screen white before they measure. Startup failures end the
 * process and are therefore run as death tests.
 */
#include "display/display.h"

#include "support/headless.h"
#include "support/temp_folder.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

/// The colour every line of these tests is drawn in, and the raw value
/// draw_line must write for it: red in bits 16 to 23.
constexpr Colour INK{0x12, 0x34, 0x56};
// The three components differ, so swapped channels would show: red and blue exchanged would give
// 0x00563412.
constexpr Uint32 INK_VALUE = 0x00123456;

using DisplayDrawing = DrawingTest;

// A 32-bit surface over memory of the test's own. Each row is followed by a
// margin, and guard rows lie above and below, all holding MARKER, so that a
// plot outside the surface changes a marker (or, past a row's margin, the
// next row's pixels) instead of memory nobody owns.
class GuardedSurface {
public:
    static constexpr int WIDTH = 20;
    static constexpr int HEIGHT = 10;
    static constexpr int MARGIN = 4;
    static constexpr int GUARD_ROWS = 3;
    // Counted in pixels, 24 to a row; SDL wants its pitch in bytes, hence the factor of 4 in the
    // constructor.
    static constexpr int STRIDE = WIDTH + MARGIN;
    // Must differ from INK_VALUE, or a plotted pixel would look untouched.
    static constexpr Uint32 MARKER = 0x00abcdef;

    // Allocates (10 + 2 * 3) * 24 = 384 pixels, all MARKER, so the surface itself starts out as
    // marker too and changed() finds whatever was plotted on it.
    GuardedSurface() : memory_((HEIGHT + 2 * GUARD_ROWS) * STRIDE, MARKER)
    {
        // The surface begins after the three guard rows, at index 72. SDL borrows this memory and
        // does not copy it, so the vector must neither be resized nor die before the surface.
        surface_ = SDL_CreateRGBSurfaceFrom(&memory_[GUARD_ROWS * STRIDE], WIDTH, HEIGHT, 32, STRIDE * 4, 0, 0, 0, 0);
    }
    // Frees only the surface's own record: SDL leaves pixels it was handed to their owner. The
    // vector is destroyed after this body has run.
    ~GuardedSurface() { SDL_FreeSurface(surface_); }
    // A copy would free the same surface twice and draw into the other object's memory.
    GuardedSurface(const GuardedSurface&) = delete;
    GuardedSurface& operator=(const GuardedSurface&) = delete;

    SDL_Surface* surface() const { return surface_; }
    Pixels changed() const { return pixels_other_than(surface_, MARKER); }

    /// Whether the margins and guard rows all still hold the marker.
    bool surroundings_untouched() const
    {
        for (std::size_t i = 0; i < memory_.size(); ++i) {
            // Index 0 is row -3, index 72 is row 0, column 0, and index 92 is row 0, column 20,
            // the first margin pixel. The cast comes before the subtraction because the unsigned
            // quotient would wrap around below zero.
            const int row = static_cast<int>(i / STRIDE) - GUARD_ROWS;
            const int column = static_cast<int>(i % STRIDE);
            const bool inside = row >= 0 && row < HEIGHT && column < WIDTH;
            if (!inside && memory_[i] != MARKER)
                return false;
        }
        return true;
    }

private:
    std::vector<Uint32> memory_;
    SDL_Surface* surface_ = nullptr;
};

struct LineCase {
    const char* label;
    int x0, y0, x1, y1;
    // The points expected, written in the order of drawing without the start; the comparison does
    // not depend on that order.
    Pixels pixels;
};

TEST_F(DisplayDrawing, LinePlotsItsEndAndNeverItsStart)
{
    // Direction matters on a tie. Between (0,0) and (4,1) the exact line is at y = 0.5 when x = 2.
    // Drawn forwards, the point stays at y = 0; drawn back, it stays at y = 1. So the two
    // directions cover different pixels, and the drawn back cases fix this.
    const LineCase cases[] = {
        {"zero length", 5, 5, 5, 5, {}},
        {"horizontal", 0, 0, 3, 0, {{1, 0}, {2, 0}, {3, 0}}},
        {"vertical, upwards", 3, 5, 3, 1, {{3, 4}, {3, 3}, {3, 2}, {3, 1}}},
        // At the second step err equals dx: a tie does not step y.
        {"x-major with a tie", 0, 0, 4, 1, {{1, 0}, {2, 0}, {3, 1}, {4, 1}}},
        {"x-major, drawn back", 4, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {"y-major with a tie", 0, 0, 1, 3, {{0, 1}, {0, 2}, {1, 3}}},
        {"y-major, drawn back", 1, 3, 0, 0, {{1, 2}, {1, 1}, {0, 0}}},
        {"45 degrees", 0, 0, 2, 2, {{1, 1}, {2, 2}}},
        {"45 degrees, drawn back", 2, 2, 0, 0, {{1, 1}, {0, 0}}},
        {"leftwards and down",
         10,
         0,
         0,
         3,
         {{9, 0}, {8, 1}, {7, 1}, {6, 1}, {5, 1}, {4, 2}, {3, 2}, {2, 2}, {1, 3}, {0, 3}}},
        {"y-major, rightwards and up",
         100,
         110,
         102,
         103,
         {{100, 109}, {100, 108}, {101, 107}, {101, 106}, {101, 105}, {102, 104}, {102, 103}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the line of the case before, which would otherwise be counted as plotted.
        display().fill(WHITE);
        display().draw_line(screen(), c.x0, c.y0, c.x1, c.y1, INK);
        const Pixels plotted = drawn();
        EXPECT_EQ(plotted, c.pixels);
        // Being changed is not enough: the raw value must match in all 32 bits, the unused top
        // eight included.
        for (const Pixel& p : plotted)
            EXPECT_EQ(raw_at(screen(), p.first, p.second), INK_VALUE);
    }
}

TEST_F(DisplayDrawing, LineSkipsPointsOutsideItsTarget)
{
    // Lines leave the surface by at most three pixels, so that a stray plot lands in a margin or
    // guard row. Column 23 is the last margin column and row 12 the last guard row; column -3 of
    // row 5 falls in the margin of row 4. Points inside keep the places they have on the whole
    // line: the one coming in from (-3,-3) enters at (0,0).
    const LineCase cases[] = {
        {"off the right edge", 15, 5, 23, 5, {{16, 5}, {17, 5}, {18, 5}, {19, 5}}},
        {"off the left edge", 3, 5, -3, 5, {{2, 5}, {1, 5}, {0, 5}}},
        {"off the top", 5, 2, 5, -3, {{5, 1}, {5, 0}}},
        {"off the bottom", 5, 7, 5, 12, {{5, 8}, {5, 9}}},
        {"out over a corner", 16, 6, 22, 12, {{17, 7}, {18, 8}, {19, 9}}},
        {"in from outside", -3, -3, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
        {"entirely above", 0, -2, 19, -2, {}},
        {"entirely to the right", 21, 0, 21, 9, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.label);
        GuardedSurface target;
        ASSERT_NE(target.surface(), nullptr);
        display().draw_line(target.surface(), c.x0, c.y0, c.x1, c.y1, INK);
        const Pixels plotted = target.changed();
        EXPECT_EQ(plotted, c.pixels);
        for (const Pixel& p : plotted)
            EXPECT_EQ(raw_at(target.surface(), p.first, p.second), INK_VALUE);
        EXPECT_TRUE(target.surroundings_untouched());
    }
}

TEST_F(DisplayDrawing, LineEntirelyOffTheScreenDrawsNothing)
{
    // No fill between the cases, since none of them may draw. Column 800 is worth its own case:
    // where rows have no padding, a plot there would show up as column 0 of the next row.
    const LineCase cases[] = {
        {"far above and left", -100, -50, -10, -500, {}},
        {"far below and right", 900, 700, 5000, 6000, {}},
        {"the column just right of the screen", 800, 0, 800, 599, {}},
        {"the column just left of the screen", -1, 0, -1, 599, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.label);
        display().draw_line(screen(), c.x0, c.y0, c.x1, c.y1, INK);
        EXPECT_EQ(drawn(), c.pixels);
    }
}

TEST_F(DisplayDrawing, LineLeavesATargetWithoutFourBytesPerPixelAlone)
{
    // Two bytes per pixel: four-byte writes would spoil the neighbouring pixel and run past the
    // row's end.
    SDL_Surface* narrow = SDL_CreateRGBSurface(SDL_SWSURFACE, 10, 10, 16, 0, 0, 0, 0);
    ASSERT_NE(narrow, nullptr);
    SDL_FillRect(narrow, nullptr, 0x1234);
    display().draw_line(narrow, 0, 0, 9, 9, INK);
    int changed = 0;
    for (int y = 0; y < narrow->h; ++y) {
        for (int x = 0; x < narrow->w; ++x) {
            Uint16 value = 0;
            // Rows are found through the pitch because SDL may pad them, and the value is copied
            // out bytewise, which avoids reading the byte buffer through a pointer of another
            // type.
            std::memcpy(&value, static_cast<Uint8*>(narrow->pixels) + y * narrow->pitch + x * 2, 2);
            changed += value != 0x1234;
        }
    }
    SDL_FreeSurface(narrow);
    EXPECT_EQ(changed, 0);
}

TEST_F(DisplayDrawing, RectangleCoversItsWidthAndHeightClippedToTheScreen)
{
    struct Case {
        const char* label;
        int x, y, width, height;
        Pixels pixels;
    };
    // The corners given to block() are inclusive: x = 10 with width 3 covers 10 to 12. Clipping
    // cuts the rectangle without moving it: x = -2 with width 4 covers -2 to 1, of which 0 and 1
    // remain. A negative size draws nothing; it does not extend the other way.
    const Case cases[] = {
        {"inside", 10, 20, 3, 2, block(10, 20, 12, 21)},
        {"one pixel", 7, 9, 1, 1, {{7, 9}}},
        {"over the top-left corner", -2, -3, 4, 5, block(0, 0, 1, 1)},
        {"over the bottom-right corner", 797, 598, 5, 5, block(797, 598, 799, 599)},
        {"wider than the screen", -10, 100, 900, 2, block(0, 100, 799, 101)},
        {"zero width", 5, 5, 0, 3, {}},
        {"zero height", 5, 5, 3, 0, {}},
        {"negative width", 50, 50, -4, 3, {}},
        {"negative height", 50, 50, 3, -4, {}},
    };
    // Rectangles are expected in the screen format's own mapping of the colour, unlike lines,
    // which are checked against a fixed raw value.
    const Uint32 ink = SDL_MapRGB(screen()->format, INK.red, INK.green, INK.blue);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        display().fill(WHITE);
        display().fill_rect(screen(), c.x, c.y, c.width, c.height, INK);
        const Pixels covered = drawn();
        EXPECT_EQ(covered, c.pixels);
        for (const Pixel& p : covered)
            EXPECT_EQ(raw_at(screen(), p.first, p.second), ink);
    }
}

TEST_F(DisplayDrawing, FillsKeepTheLowEightBitsOfEachComponent)
{
    // Each component is a multiple of 256 plus the byte that must survive: 273 keeps 17, 718 keeps
    // 206 and 1136 keeps 112. Clamping to 255 would give white instead.
    const Colour wide{256 + 17, 512 + 206, 1024 + 112};
    const Uint32 green = SDL_MapRGB(screen()->format, 17, 206, 112);
    display().fill(wide);
    EXPECT_TRUE(pixels_other_than(screen(), green).empty());

    display().fill(WHITE);
    // The rectangle is a separate path from the whole-screen fill, so it gets the same colour
    // again.
    display().fill_rect(screen(), 30, 40, 2, 2, wide);
    EXPECT_EQ(drawn(), block(30, 40, 31, 41));
    EXPECT_EQ(raw_at(screen(), 30, 40), green);
}

TEST_F(DisplayDrawing, RestoringBringsBackTheLastSavedFrame)
{
    display().fill_rect(screen(), 10, 10, 50, 50, RED);
    display().save_screen();
    // Sets the second saved frame apart from the first, so that restoring the older one would be
    // noticed.
    display().draw_line(screen(), 0, 599, 799, 0, INK);
    const std::vector<Uint32> second = read_pixels(screen());
    display().save_screen();

    // A rubber-band line and anything else drawn after the save disappear.
    display().draw_line(screen(), 0, 0, 799, 599, BLACK);
    display().draw_text("Quandrel", 100, 300);
    display().fill_rect(screen(), 700, 500, 20, 20, BLACK);
    // Without a visible change here, a restore that did nothing would pass as well.
    ASSERT_NE(read_pixels(screen()), second);
    display().restore_screen();
    EXPECT_EQ(read_pixels(screen()), second);
}

struct TextCase {
    const char* label;
    std::string text;
    int x, y;
};

TEST_F(DisplayDrawing, TextStandsWithItsTopLeftCornerAtThePoint)
{
    const TextCase cases[] = {
        {"a word", "Quandrel", 30, 40},
        // The welcome text's line feed is a glyph of the line, not a break.
        {"a trailing line feed", "Welcome in\n", 300, 5},
        {"over the bottom-left corner", "Level 12", -10, 580},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.label);
        display().fill(WHITE);
        display().draw_text(c.text, c.x, c.y);
        EXPECT_TRUE(text_shown(c.text, c.x, c.y));
        // One pixel to the right or below must not match, which proves the position exact and not
        // merely close.
        EXPECT_FALSE(text_shown(c.text, c.x + 1, c.y));
        EXPECT_FALSE(text_shown(c.text, c.x, c.y + 1));
    }
}

TEST_F(DisplayDrawing, CenteredTextStartsAtIntegerHalves)
{
    // A text of odd width tells x - w / 2 from a half rounded up.
    TTF_Font* font = TTF_OpenFont(QUANDREL_TEST_FONT, FONT_SIZE / 2);
    // Centred text is expected at half of FONT_SIZE, so the candidates are measured at that size.
    ASSERT_NE(font, nullptr);
    std::string text;
    int width = 0;
    int height = 0;
    for (const char* candidate : {"Quandrel", "Level 1", "perfect", "ab", "abc", "Pack", "x", "mm", "100 %"}) {
        int w = 0;
        int h = 0;
        // Which texts have an odd width depends on the font, so the first that fits is taken and
        // the test stops below if there is none.
        if (TTF_SizeText(font, candidate, &w, &h) == 0 && w % 2 == 1) {
            text = candidate;
            width = w;
            height = h;
            break;
        }
    }
    TTF_CloseFont(font);
    ASSERT_FALSE(text.empty()) << "no candidate text of odd width";

    display().draw_text_centered(text, 100, 300);
    // With a width of 45, 45 / 2 is 22 and the text starts at 78; a half rounded up would be 23
    // and start it at 77, which the next check rules out.
    EXPECT_TRUE(text_shown(text, 100 - width / 2, 300 - height / 2, FONT_SIZE / 2));
    EXPECT_FALSE(text_shown(text, 100 - (width + 1) / 2, 300 - height / 2, FONT_SIZE / 2));
    EXPECT_FALSE(text_shown(text, 100 - width / 2, 300 - height / 2 - 1, FONT_SIZE / 2));
}

TEST_F(DisplayDrawing, EmptyTextDrawsNothing)
{
    // SDL_ttf reports an error for a text of zero width, so both calls have to cope with an empty
    // string.
    display().draw_text("", 10, 10);
    display().draw_text_centered("", 400, 300);
    EXPECT_TRUE(drawn().empty());
}

using DisplayWindow = HeadlessTest;

TEST_F(DisplayWindow, OpensWithTheTitleAndSizeAskedPaintedGreen)
{
    // The font is named on the call that comes first; later calls in these tests may leave it out
    // and get the same Display.
    Display& display = *Display::instance(font_path());
    display.open_window("Cut test", 320, 200);
    SDL_Surface* surface = display.screen();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 320);
    EXPECT_EQ(surface->h, 200);
    EXPECT_EQ(surface->format->BitsPerPixel, 32);
    // Nothing has been drawn yet, so the green comes from opening the window.
    EXPECT_TRUE(pixels_other_than(surface, SDL_MapRGB(surface->format, 17, 206, 112)).empty());
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "Cut test");
    EXPECT_EQ(icon, nullptr);

    // The back-buffer has the window's size: a whole frame comes back.
    display.fill(WHITE);
    display.save_screen();
    display.fill(BLACK);
    display.restore_screen();
    EXPECT_TRUE(pixels_other_than(surface, SDL_MapRGB(surface->format, 255, 255, 255)).empty());
}

using DisplayStart = HeadlessTest;

TEST_F(DisplayStart, AnInstalledFontWinsOverTheWorkingFolders)
{
    const std::string installed = root_ / "installed";
    std::filesystem::create_directories(installed);
    std::filesystem::create_symlink(QUANDREL_TEST_FONT, installed + "/font.ttf");
    // The working folder's font would not open: only the installed one can.
    std::filesystem::remove("font.ttf");
    // The old name is removed before this write, because writing through a link would overwrite
    // the file it points to.
    write_file("font.ttf", "not a font");

    Display::instance(find_font(installed + "/"))->open_window("Quandrel", 800, 600);
    Display::instance()->fill(WHITE);
    Display::instance()->draw_text("Quandrel", 30, 40);
    EXPECT_TRUE(text_shown("Quandrel", 30, 40));
}

using DisplayStartDeathTest = HeadlessTest;

// EXPECT_EXIT runs its statement in a child process, so the changed working folder and the Display
// made there do not reach the other tests. GoogleTest runs suites whose names end in DeathTest
// before the others.
TEST_F(DisplayStartDeathTest, WithoutAReadableFontTheProcessEnds)
{
    std::filesystem::create_directory("bare");
    EXPECT_EXIT(
        {
            std::filesystem::current_path("bare");
            Display::instance(find_font(""));
        },
        testing::ExitedWithCode(1), "Error while loading font \\./font\\.ttf: No such file or directory\n$");
}

TEST_F(DisplayStartDeathTest, AnInstalledFileThatIsNoFontEndsTheProcess)
{
    // Readable, so it is chosen over the good ./font.ttf, and then fails.
    const std::string installed = root_ / "installed";
    write_file(installed + "/font.ttf", "not a font");
    // The prefix passed in ends with a slash already, so the pattern allows one or more slashes
    // before the file name.
    EXPECT_EXIT(Display::instance(find_font(installed + "/")), testing::ExitedWithCode(1),
                "Error while loading font " + installed + "/+font\\.ttf: not a font that can be read");
}

// The environment is changed inside the child only. The message about disabling sound must come
// first, and either of the two final failures is accepted after it.
TEST_F(DisplayStartDeathTest, WithoutVideoTheProcessEndsAfterTryingWithoutSound)
{
    // SDL 1.2 fails to start its video without a driver; sdl12-compat
    // starts it and fails to open the window.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "x11", 1);
            unsetenv("DISPLAY");
            Display::instance(font_path())->open_window("Quandrel", 800, 600);
        },
        testing::ExitedWithCode(1),
        "Init of SDL failed\\.\\.\\. disabling sound\n(Init of SDL without sound failed|opening of main window failed) "
        ": "
        "[^\n]+\n$");
}

} // namespace

namespace {

// The frame shown at a factor other than 1: the game draws in the 800x600
// frame's coordinates, and the Display at the window's own pixels.
using DisplayView = DrawingTest;

/// The rows of a column of the screen whose pixel is neither white nor the ink.
int shades_in_column(int x, const Colour& ink)
{
    int shades = 0;
    for (int y = 0; y < Display::instance()->screen()->h; ++y) {
        const Colour c = colour_at(Display::instance()->screen(), x, y);
        // A pixel that is neither colour is a blend of the two, the sign of a smoothed edge.
        shades += !is(c, WHITE) && !is(c, ink);
    }
    return shades;
}

/// The rows of a column of the screen that are mostly ink, black on white.
int dark_rows_in_column(int x)
{
    int dark = 0;
    // Red alone is enough to judge by, since black on white gives greys with equal components;
    // below 128 a pixel is more ink than paper.
    for (int y = 0; y < Display::instance()->screen()->h; ++y)
        dark += colour_at(Display::instance()->screen(), x, y).red < 128;
    return dark;
}

/// The height of the rows holding ink of a text drawn alone on white.
int inked_height()
{
    // -1 means that no ink has been found. top is set once, by the first inked row, while bottom
    // follows each later one: ink in rows 12 to 30 gives 19, and a blank screen gives 0.
    int top = -1, bottom = -1;
    for (int y = 0; y < Display::instance()->screen()->h; ++y) {
        for (int x = 0; x < Display::instance()->screen()->w; ++x) {
            if (colour_at(Display::instance()->screen(), x, y).red < 128) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST_F(DisplayView, AtAScaleTheWindowIsDrawnAtItsOwnPixels)
{
    // Measured before the scale changes, as the height the scaled texts are compared with.
    display().draw_text("Hg", ScreenPoint{10, 10}, TextSize::SMALL);
    const int text_height_at_1 = inked_height();
    ASSERT_GT(text_height_at_1, 10);
    for (const int scale : {2, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        ASSERT_TRUE(display().set_view(scale, false));
        EXPECT_EQ(display().factor(), double(scale));
        SDL_Surface* window = display().window_surface();
        // The surface is fetched again after set_view, since a new video mode may replace the one
        // held before.
        ASSERT_EQ(window, screen());
        EXPECT_EQ(window->w, 800 * scale);
        EXPECT_EQ(window->h, 600 * scale);
        // A new size starts black: the game draws its frame again.
        EXPECT_TRUE(drawn().count({0, 0}) && drawn().count({800 * scale - 1, 600 * scale - 1}));

        // A rectangle covers the window pixels of its frame pixels.
        display().fill(WHITE);
        display().fill_rect(screen(), 10, 20, 1, 1, INK);
        // At scale 2 the frame pixel (10,20) becomes columns 20 to 21 and rows 40 to 41.
        EXPECT_EQ(drawn(), block(10 * scale, 20 * scale, 11 * scale - 1, 21 * scale - 1));

        // A slanted line is a stroke a frame pixel wide with shaded edges,
        // through the middles of its end pixels.
        display().fill(WHITE);
        display().draw_line(screen(), 100, 100, 300, 180, BLACK);
        // Frame column 200 is halfway from 100 to 300, where the line is at y = 140.
        const int column = 200 * scale;
        EXPECT_GT(shades_in_column(column, BLACK), 0);
        // The stroke is about scale pixels high in a column; its slant and shaded edges may take
        // away or add one dark row.
        EXPECT_GE(dark_rows_in_column(column), scale - 1);
        EXPECT_LE(dark_rows_in_column(column), scale + 1);
        // 140.5 is the middle of frame row 140: window row 281 at scale 2, and 421 at scale 3
        // after truncation.
        const Colour middle = ::colour_at(screen(), column, int((140.5) * scale));
        EXPECT_LT(middle.red, 128);

        // Text from the font at the scaled size, not enlarged pixels.
        display().fill(WHITE);
        display().draw_text("Hg", ScreenPoint{10, 10}, TextSize::SMALL);
        // Fonts round their heights at each size, hence the tolerance of one pixel.
        EXPECT_NEAR(inked_height(), scale * text_height_at_1, 1);
        int text_shades = 0;
        for (int x = 10 * scale; x < 40 * scale; ++x)
            text_shades += shades_in_column(x, BLACK);
        EXPECT_GT(text_shades, 0);
    }
    // At 1 again, the pixels are the frame's own: a plain line.
    ASSERT_TRUE(display().set_view(1, false));
    display().fill(WHITE);
    display().draw_line(screen(), 100, 100, 300, 180, BLACK);
    // Shading belongs to the larger scales only: here each column holds a single row of full ink.
    EXPECT_EQ(shades_in_column(200, BLACK), 0);
    EXPECT_EQ(dark_rows_in_column(200), 1);
}

TEST_F(DisplayView, FullscreenFillsTheScreensHeightOrWidthCentred)
{
    struct Case {
        PixelSize desktop;
        double factor;
        ScreenPoint frame_origin;
    };
    // The smaller ratio decides. For 1920x1080, 1920 / 800 = 2.4 and 1080 / 600 = 1.8, so the
    // frame is 1440 wide and leaves (1920 - 1440) / 2 = 240 at each side. For 1280x1024 the width
    // decides with 1.6, the frame is 960 high, and 32 rows remain above and below.
    for (const Case& c : {Case{{1920, 1080}, 1.8, {240, 0}}, Case{{1280, 1024}, 1.6, {0, 32}}}) {
        SCOPED_TRACE(std::to_string(c.desktop.width) + "x" + std::to_string(c.desktop.height));
        // Leaves fullscreen first, so that each case enters it anew with its own desktop size.
        ASSERT_TRUE(display().set_view(1, false));
        display().set_desktop(c.desktop);
        ASSERT_TRUE(display().set_view(1, true));
        if (screen()->w != c.desktop.width || screen()->h != c.desktop.height) {
            // The skip returns from the test at once, so the window is put back before it.
            display().set_view(1, false);
            GTEST_SKIP() << "the video driver gave another mode";
        }
        EXPECT_DOUBLE_EQ(display().factor(), c.factor);
        display().fill(WHITE);
        // The frame's corner pixels, white; the borders stay black.
        EXPECT_TRUE(is(colour_at(c.frame_origin.x, c.frame_origin.y), WHITE));
        if (c.frame_origin.x > 0) {
            EXPECT_TRUE(is(colour_at(c.frame_origin.x - 1, 0), BLACK));
        }
        if (c.frame_origin.y > 0) {
            EXPECT_TRUE(is(colour_at(0, c.frame_origin.y - 1), BLACK));
        }
        const ScreenPoint corner = display().to_frame(c.frame_origin.x, c.frame_origin.y);
        EXPECT_EQ(corner.x, 0);
        EXPECT_EQ(corner.y, 0);
        // The last window pixel inside the frame. At 1920 wide this is column 1679, 1439 from the
        // frame's left edge, and 1439 / 1.8 = 799.4 gives 799.
        const ScreenPoint far =
            display().to_frame(c.desktop.width - 1 - c.frame_origin.x, c.desktop.height - 1 - c.frame_origin.y);
        EXPECT_EQ(far.x, 799);
        EXPECT_EQ(far.y, 599);
        // A click on the first window pixel of a frame pixel lands on it.
        for (const int x : {300, 301, 777}) {
            // At 1.8, frame column 301 begins 541.8 pixels into the frame. Rounding down to 541
            // would map back to 300, since 541 / 1.8 = 300.6, so the way to the window has to
            // round so that the way back agrees.
            const ScreenPoint under = display().to_frame(display().to_window_x(x), c.frame_origin.y + 10);
            EXPECT_EQ(under.x, x);
        }
    }
    ASSERT_TRUE(display().set_view(1, false));
}

TEST_F(DisplayView, ARestoreCopiesBackAllThatWasDrawnOverTheSavedFrame)
{
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        ASSERT_TRUE(display().set_view(scale, false));
        display().fill(WHITE);
        // A tinted quarter makes the saved frame uneven, so a restore that merely painted white
        // would fail.
        display().fill_rect(screen(), 0, 0, 400, 300, Colour{200, 220, 240});
        display().save_screen();
        const Frame saved = read_pixels(screen());
        // Overlays of every kind, at the window's edges too.
        display().draw_line(screen(), 5, 590, 795, 10, BLACK);
        display().draw_dashed_line(screen(), 0, 0, 799, 599, RED, 4);
        // Ends between pixels, so the stroke may touch pixels beyond its rounded coordinates, and
        // these must be restored too.
        display().draw_segment(screen(), 10.5f, 300.25f, 700.75f, 310.5f, BLACK);
        display().draw_text("A notice", ScreenPoint{400, 520}, TextSize::SMALL, Anchor::CENTRE);
        display().draw_text_centered("50%", 200, 200);
        display().fill_polygon(screen(), {{600.f, 100.f}, {700.f, 150.f}, {620.f, 220.f}}, INK);
        // Reaches from 790 to 809 and from 590 to 609, so half of it in each direction lies
        // outside the frame.
        display().frame_rect(screen(), ScreenRect{790, 590, 20, 20}, 2, INK);
        // Showing the frame must not make the Display forget what was drawn since the save.
        display().flip();
        display().restore_screen();
        EXPECT_TRUE(read_pixels(screen()) == saved);
        // A restore with nothing drawn since changes nothing.
        display().restore_screen();
        EXPECT_TRUE(read_pixels(screen()) == saved);
    }
    ASSERT_TRUE(display().set_view(1, false));
}

TEST_F(DisplayView, MousePositionsMapBackToTheFrame)
{
    struct Case {
        int scale;
        int x, y;
        ScreenPoint frame;
    };
    // Positions are divided by the scale and rounded down: at 2, both 20 and 21 give 10; at 3, 32
    // gives 10 and 33 gives 11. Positions outside the window are held to the nearest edge, so 5000
    // becomes 799 and -3 becomes 0.
    const Case cases[] = {
        {1, 799, 599, {799, 599}},   {2, 21, 41, {10, 20}},   {2, 20, 40, {10, 20}},
        {3, 2399, 1799, {799, 599}}, {3, 5000, -3, {799, 0}}, {3, 32, 33, {10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        ASSERT_TRUE(display().set_view(c.scale, false));
        const ScreenPoint frame = display().to_frame(c.x, c.y);
        EXPECT_EQ(frame.x, c.frame.x);
        EXPECT_EQ(frame.y, c.frame.y);
    }
}

TEST(FlooredFontSize, GrowsToTheLeastLegibleSizeUpToTheLargest)
{
    struct Case {
        const char* label;
        int size;
        double scale;
        int largest;
        int floored;
    };
    // The table follows from ten shown pixels as the least legible size: 10 / 0.7 = 14.3 is
    // rounded up to 15, and 10 / 0.5 = 20 is cut to the largest, 16. The result never falls below
    // the size asked for, so 40 stays 40 even with a largest of 30. A scale of zero or less leaves
    // the size as it is.
    const Case cases[] = {
        {"shown at its size", 14, 1.0, 16, 14},
        {"shown larger", 14, 2.5, 16, 14},
        {"an unknown scale", 14, 0.0, 16, 14},
        {"a scale below zero", 14, -0.5, 16, 14},
        {"small, and still legible", 14, 0.75, 16, 14},
        {"14.3 pixels wanted", 14, 0.7, 16, 15},
        {"15.4 pixels wanted", 14, 0.65, 16, 16},
        {"exactly 16 wanted", 14, 0.625, 16, 16},
        {"more than the largest wanted", 14, 0.5, 16, 16},
        {"a phone upright", 20, 0.4775, 21, 21},
        {"a small font that needs no more", 20, 0.5, 21, 20},
        {"a largest below the size", 40, 0.2, 30, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(floored_font_size(c.size, c.scale, c.largest), c.floored);
    }
}

TEST_F(DisplayDrawing, AFrameShownSmallWritesItsSmallTextsLarger)
{
    struct Case {
        double scale;
        bool changes;
        int large, small, tiny;
    };
    // The order matters, as changes compares with the case before on the same Display. At 0.65 the
    // tiny text grows to 16; at 0.6 it would want 17 but stays at 16, so nothing changes; at 0.3
    // both smaller sizes reach their largest; and 2.0 takes them back.
    const Case cases[] = {
        {1.0, false, FONT_SIZE, FONT_SIZE / 2, TINY_FONT_SIZE},
        {0.65, true, FONT_SIZE, FONT_SIZE / 2, 16},
        {0.6, false, FONT_SIZE, FONT_SIZE / 2, 16},
        {0.3, true, FONT_SIZE, SMALL_FONT_LARGEST, TINY_FONT_LARGEST},
        {2.0, true, FONT_SIZE, FONT_SIZE / 2, TINY_FONT_SIZE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(display().set_shown_scale(c.scale), c.changes);
        EXPECT_EQ(display().font_size(TextSize::LARGE), c.large);
        EXPECT_EQ(display().font_size(TextSize::SMALL), c.small);
        EXPECT_EQ(display().font_size(TextSize::TINY), c.tiny);
        // Measured and drawn in the font of that size.
        for (const TextSize size : {TextSize::SMALL, TextSize::TINY}) {
            // The box is measured at the font size the Display reports, so text_extent must have
            // used the font of that very size.
            const SDL_Rect box = text_box("Quandrel", 0, 0, display().font_size(size));
            const PixelSize extent = display().text_extent("Quandrel", size);
            EXPECT_EQ(extent.width, box.w);
            EXPECT_EQ(extent.height, box.h);
            display().fill(WHITE);
            display().draw_text("Quandrel", {30, 40}, size);
            EXPECT_TRUE(text_shown("Quandrel", 30, 40, display().font_size(size)));
        }
    }
}

TEST(FittingScale, TheLargestWindowThatLeavesATenthOfTheDesktop)
{
    // Desktops of 1080, 1440 and 2160 lines give 1, 2 and 3.
    struct Case {
        int width, height;
        int scale;
    };
    // Nine tenths of each side are divided by the window's size, and the smaller ratio is rounded
    // down: 1440 * 0.9 / 600 = 2.16 gives 2, and 720 * 0.9 / 600 = 1.08 still gives 1.
    for (const Case& c : {Case{1920, 1080, 1}, Case{2560, 1440, 2}, Case{3840, 2160, 3}, Case{1280, 720, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(fitting_scale({c.width, c.height}, 800, 600), c.scale);
    }
    // A desktop of no size yields 0, which a caller can tell from a real scale.
    EXPECT_EQ(fitting_scale({0, 0}, 800, 600), 0);
}

} // namespace
