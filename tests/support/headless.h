#pragma once

// Headless tests of the screen and the game: the real SDL on its dummy video
// and audio drivers, in a fresh working folder that is also the home folder,
// holding the font, the sounds the build made and whatever levels the test
// writes. The game is given no data folders, so it finds ./levels,
// ./font.ttf and ./sounds there, whatever is installed. Events
// are pushed into SDL's queue (it holds 128 at most) before the code under
// test waits for them; pixels are read back from the screen surface.

#include "display/display.h"
#include "files/data_folders.h"
#include "game/game.h"
#include "support/events.h"
#include "support/pixels.h"
#include "support/scoped_home.h"
#include "support/temp_folder.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class HeadlessTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    void SetUp() override
    {
        before_ = std::filesystem::current_path();
        std::filesystem::current_path(root_.path());
        // A copy, not a link: a test that writes over ./font.ttf must not
        // reach the system's font.
        std::filesystem::copy_file(QUANDREL_TEST_FONT, "font.ttf");
        std::filesystem::copy(QUANDREL_TEST_SOUNDS, "sounds");
        std::filesystem::create_directory("levels");
    }

    void TearDown() override
    {
        game_.reset();
        Display::shutdown();
        std::filesystem::current_path(before_);
    }

    /// No data folders: the working folder's levels, font and sounds are used.
    static std::string data_folders() { return ""; }
    static std::string font_path() { return find_font(data_folders()); }
    static std::string sounds_folder() { return find_sounds_folder(data_folders()); }

    /// Writes a level file under the levels folder ("name" or "pack/name").
    static void write_level(const std::string& relative, const std::string& text)
    {
        write_file("levels/" + relative, text);
    }

    /// Builds the Game on this test's folder, its loading messages kept in
    /// loading_output. The window is open afterwards.
    Game& start_game(std::int32_t input_mode = 0, const GameOptions& options = GameOptions())
    {
        // The first start's how-to is for the tests that look at it.
        GameOptions chosen = options;
        chosen.teach_first_start = teach_first_start;
        testing::internal::CaptureStdout();
        game_ = std::make_unique<Game>(input_mode, data_folders(), chosen);
        loading_output = testing::internal::GetCapturedStdout();
        return *game_;
    }

    /// Opens the display alone, window and all, for drawing tests.
    static Display& open_display()
    {
        Display* display = Display::instance(font_path());
        display->open_window("Quandrel", 800, 600);
        return *display;
    }

    static SDL_Surface* screen() { return Display::instance(font_path())->screen(); }

    /// The colour of a screen pixel.
    static Colour colour_at(int x, int y) { return ::colour_at(screen(), x, y); }
    static void expect_pixels(const std::vector<PixelCheck>& checks) { ::expect_pixels(screen(), checks); }

    /// The point size the display writes that size in: grown where the
    /// frame is shown small (Display::set_shown_scale).
    static int point_size(TextSize size) { return Display::instance(font_path())->font_size(size); }

    /// The box a text takes in a point size with its top-left corner at (x, y).
    static SDL_Rect text_box(const std::string& text, int x, int y, int size = FONT_SIZE)
    {
        TTF_Font* font = TTF_OpenFont(QUANDREL_TEST_FONT, size);
        int w = 0, h = 0;
        if (font) {
            TTF_SizeText(font, text.c_str(), &w, &h);
            TTF_CloseFont(font);
        }
        return SDL_Rect{Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
    }
    static SDL_Rect text_box(const std::string& text, const ScreenPoint& at) { return text_box(text, at.x, at.y); }
    /// The box of a text drawn as Display::draw_text draws it at at.
    static SDL_Rect text_box(const std::string& text, const ScreenPoint& at, TextSize size,
                             Anchor anchor = Anchor::LEFT)
    {
        SDL_Rect box = text_box(text, at.x, at.y, point_size(size));
        if (anchor == Anchor::CENTRE)
            box.x = Sint16(at.x - box.w / 2);
        else if (anchor == Anchor::RIGHT)
            box.x = Sint16(at.x - box.w);
        return box;
    }

    /// Whether the text stands on the screen with its top-left corner at
    /// (x, y): every fully opaque pixel of its glyphs has the colour there,
    /// and every fully transparent one has not (unless only the opaque ones
    /// are asked for, where other drawings overlap the text's box).
    static bool text_shown(const std::string& text, int x, int y, int size = FONT_SIZE, bool opaque_only = false,
                           const Colour& colour = BLACK)
    {
        TTF_Font* font = TTF_OpenFont(QUANDREL_TEST_FONT, size);
        if (!font)
            return false;
        const SDL_Color ink = {Uint8(colour.red), Uint8(colour.green), Uint8(colour.blue), 0};
        SDL_Surface* glyphs = TTF_RenderText_Blended(font, text.c_str(), ink);
        TTF_CloseFont(font);
        if (!glyphs)
            return false;
        bool shown = true;
        for (int row = 0; row < glyphs->h && shown; ++row) {
            for (int column = 0; column < glyphs->w && shown; ++column) {
                const int sx = x + column;
                const int sy = y + row;
                if (sx < 0 || sy < 0 || sx >= screen()->w || sy >= screen()->h)
                    continue;
                Uint32 value = 0;
                std::memcpy(&value, static_cast<Uint8*>(glyphs->pixels) + row * glyphs->pitch + column * 4, 4);
                Uint8 r, g, b, a;
                SDL_GetRGBA(value, glyphs->format, &r, &g, &b, &a);
                const bool inked = is(colour_at(sx, sy), colour);
                if ((a == 255 && !inked) || (a == 0 && inked && !opaque_only))
                    shown = false;
            }
        }
        SDL_FreeSurface(glyphs);
        return shown;
    }
    static bool text_shown(const std::string& text, const ScreenPoint& at, int size = FONT_SIZE,
                           bool opaque_only = false)
    {
        return text_shown(text, at.x, at.y, size, opaque_only);
    }
    /// The same for a text drawn as Display::draw_text draws it at at.
    static bool text_shown(const std::string& text, const ScreenPoint& at, TextSize size, Anchor anchor = Anchor::LEFT,
                           const Colour& colour = BLACK, bool opaque_only = false)
    {
        // At another factor than 1 the text is rendered at the scaled size,
        // placed where the frame's point falls in the window.
        const Display& display = *Display::instance(font_path());
        const int points = display.factor() == 1.0 ? point_size(size)
                                                   : std::max(1, int(std::lround(point_size(size) * display.factor())));
        SDL_Rect box = text_box(text, display.to_window_x(at.x), display.to_window_y(at.y), points);
        if (anchor == Anchor::CENTRE)
            box.x = Sint16(box.x - box.w / 2);
        else if (anchor == Anchor::RIGHT)
            box.x = Sint16(box.x - box.w);
        return box.w > 0 && text_shown(text, box.x, box.y, points, opaque_only, colour);
    }
    /// Whether the board shows the passing notice.
    static bool notice_shown(const std::string& text)
    {
        return text_shown(text, NOTICE_AT, TextSize::SMALL, Anchor::CENTRE);
    }

    /// The same for text in the small font centred on (x, y).
    static bool centered_text_shown(const std::string& text, int x, int y)
    {
        const SDL_Rect box = text_box(text, 0, 0, FONT_SIZE / 2);
        return box.w > 0 && text_shown(text, x - box.w / 2, y - box.h / 2, FONT_SIZE / 2);
    }

    /// How many pixels of the screen that lie in none of the boxes are not white.
    static int drawn_outside(const std::vector<SDL_Rect>& boxes)
    {
        int count = 0;
        for (int y = 0; y < screen()->h; ++y) {
            for (int x = 0; x < screen()->w; ++x) {
                bool boxed = false;
                for (const SDL_Rect& box : boxes)
                    boxed = boxed || (x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h);
                if (!boxed && !is(colour_at(x, y), WHITE))
                    ++count;
            }
        }
        return count;
    }

    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0); }
    static void push_key(SDLKey key) { push(key_event(key)); }
    static void push_motion(int x, int y) { push(motion_event(x, y)); }
    static void push_button(Uint8 button, int x, int y) { push(button_event(button, x, y)); }
    static void push_quit() { push(quit_event()); }

    TempFolder root_;
    ScopedHome scoped_home_{root_.path()};
    /// The settings go to the home folder's .config, like the rest.
    ScopedVariable scoped_config_{"XDG_CONFIG_HOME", std::nullopt};
    std::string loading_output;
    /// Whether a game started without a progress file teaches how to play.
    bool teach_first_start = false;
    std::unique_ptr<Game> game_;

private:
    std::filesystem::path before_;
};

// Drawing tests: the display alone, its window open and painted white, and
// what a drawing changed on it.
class DrawingTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        open_display().fill(WHITE);
    }

    static Display& display() { return *Display::instance(font_path()); }
    static Uint32 white() { return SDL_MapRGB(screen()->format, 255, 255, 255); }
    /// Every pixel of the screen that is no longer white.
    static Pixels drawn() { return pixels_other_than(screen(), white()); }
};
