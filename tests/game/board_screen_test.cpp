#include "game/game.h"
#include "levels/window_layout.h"

#include "support/geometry_printing.h"
#include "support/headless.h"
#include "support/hostile_levels.h"
#include "support/key_planner.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

/// A square of side 200, drawn at window pixels (200, 200) to (400, 400), to
/// be cut in two with two lines at hand.
const char SQUARE[] = "1 2 2 4 100 100 300 100 300 300 100 300";
/// The same square with a single line: one cut through its middle wins.
const char SQUARE_ONE_LINE[] = "1 1 2 4 100 100 300 100 300 300 100 300";

/// Window pixels off the square: P and P2 left of it, Q1 right of it and Q2
/// above it, so that the lines between them cross its outline.
constexpr int PX = 150, PY = 300;
constexpr int P2X = 170, P2Y = 180;
constexpr int Q1X = 450, Q1Y = 350;
constexpr int Q2X = 300, Q2Y = 150;

struct Click {
    Uint8 button;
    int x;
    int y;
};

/// The bounding box of a polygon, in board coordinates.
struct Box {
    float left, top, right, bottom;
    bool operator==(const Box& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

Box box_of(const Polygone& polygon)
{
    const std::vector<Point>& v = polygon.vertices();
    Box box{v[0].x(), v[0].y(), v[0].x(), v[0].y()};
    for (const Point& p : v) {
        box.left = std::min(box.left, p.x());
        box.top = std::min(box.top, p.y());
        box.right = std::max(box.right, p.x());
        box.bottom = std::max(box.bottom, p.y());
    }
    return box;
}

// The board of a single level, made current and drawn as the game does
// after the menu; `board` keeps that clean frame, the one every restore
// must bring back.
class EventLoop : public HeadlessTest {
protected:
    Game& play(std::int32_t mode, const std::string& level = SQUARE)
    {
        write_level("one", level);
        Game& game = start_game(mode);
        game.play_state().select_level(&game.library().packs[0], 0);
        game.board().redraw();
        board = grab();
        return game;
    }

    static Frame grab() { return read_pixels(screen()); }

    /// The clean board as the game draws it now (its mode label changes
    /// with the mode), leaving the screen as it was.
    static Frame fresh_board(Game& game)
    {
        const Frame now = grab();
        game.board().redraw();
        const Frame clean = grab();
        show(now);
        return clean;
    }

    /// Puts a frame back on the screen, to compose an expected one there.
    static void show(const Frame& frame)
    {
        write_pixels(frame, screen());
        Display::instance()->drawn_over();
    }

    /// The frame with one line drawn over it as the game draws lines, and
    /// the marks of adjust mode around the given ends.
    static Frame with_line(const Frame& frame, int x0, int y0, int x1, int y1, const Colour& colour = BLACK,
                           const std::vector<Pixel>& marks = {})
    {
        const SDL_PixelFormat* format = screen()->format;
        SDL_Surface* copy = SDL_CreateRGBSurface(SDL_SWSURFACE, screen()->w, screen()->h, 32, format->Rmask,
                                                 format->Gmask, format->Bmask, 0);
        write_pixels(frame, copy);
        Display& display = *Display::instance(font_path());
        // A refused cut's band is dashed as well as red.
        if (is(colour, WARNING_RED))
            display.draw_dashed_line(copy, x0, y0, x1, y1, colour, WARNING_DASH);
        else
            display.draw_line(copy, x0, y0, x1, y1, colour);
        for (const auto& [x, y] : marks)
            display.frame_rect(copy, end_mark(x, y), 1, MARK_BLUE);
        const Frame result = read_pixels(copy);
        SDL_FreeSurface(copy);
        return result;
    }
    /// The line of adjust mode: both placed ends marked.
    static Frame with_marked_line(const Frame& frame, int x0, int y0, int x1, int y1, bool end_placed)
    {
        std::vector<Pixel> marks{{x0, y0}};
        if (end_placed)
            marks.push_back({x1, y1});
        return with_line(frame, x0, y0, x1, y1, BLACK, marks);
    }

    /// Whether the screen is the frame, apart from the box when one is given.
    static testing::AssertionResult shows(const Frame& expected, const SDL_Rect& apart_from = SDL_Rect{0, 0, 0, 0})
    {
        const Frame actual = grab();
        const int width = screen()->w;
        std::size_t differing = 0;
        std::size_t first = 0;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            const int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
            const bool apart = x >= apart_from.x && x < apart_from.x + apart_from.w && y >= apart_from.y &&
                               y < apart_from.y + apart_from.h;
            if (!apart && actual[i] != expected[i] && differing++ == 0)
                first = i;
        }
        if (differing == 0)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << differing << " pixels differ from the expected frame, the first at ("
                                           << first % std::size_t(width) << ", " << first / std::size_t(width) << ")";
    }

    void click(Game& game, const Click& c) { game.handle(button_event(c.button, c.x, c.y)); }

    /// Waits for a search's event (the hint's, or the dead end's) and hands
    /// it to the game, as the loop would; false when none came within the
    /// search's bound and a margin.
    static bool deliver_hint(Game& game)
    {
        const Uint32 until = SDL_GetTicks() + 5000;
        while (SDL_GetTicks() < until) {
            SDL_Event event{};
            while (SDL_PollEvent(&event) == 1) {
                if (event.type == SDL_USEREVENT && event.user.code == HINT_READY) {
                    game.handle(event);
                    return true;
                }
            }
            if (!game.idle())
                SDL_Delay(5);
        }
        return false;
    }

    static void expect_no_cut(const Game& game)
    {
        EXPECT_LT(game.board().cut_start_x(), 0);
        EXPECT_LT(game.board().cut_end_x(), 0);
    }

    void expect_untouched(Game& game, const Level& before)
    {
        const Level& level = game.play_state().current_level();
        EXPECT_EQ(exact(level.parts()), exact(before.parts()));
        EXPECT_EQ(level.lines_left(), before.lines_left());
    }

    Frame board;
};

TEST_F(EventLoop, RubberBandRunsFromTheFirstPointToTheMouseOverTheCleanBoard)
{
    struct Case {
        const char* name;
        std::int32_t mode;
        std::vector<Click> clicks;
    };
    const Case cases[] = {
        {"direct, left click", 0, {{SDL_BUTTON_LEFT, PX, PY}}},
        {"direct, right click", 0, {{SDL_BUTTON_RIGHT, PX, PY}}},
        {"direct, right click moves a left click's point", 0, {{SDL_BUTTON_LEFT, 5, 595}, {SDL_BUTTON_RIGHT, PX, PY}}},
        {"adjust, right click", 1, {{SDL_BUTTON_RIGHT, PX, PY}}},
        {"adjust, second right click moves the point", 1, {{SDL_BUTTON_RIGHT, 5, 595}, {SDL_BUTTON_RIGHT, PX, PY}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_.reset();
        Display::shutdown();
        Game& game = play(c.mode);
        const Level before = game.play_state().current_level();

        for (const Click& each : c.clicks) {
            click(game, each);
            EXPECT_TRUE(shows(board));
        }
        EXPECT_EQ(game.board().cut_start_x(), PX);
        EXPECT_EQ(game.board().cut_start_y(), PY);
        EXPECT_LT(game.board().cut_end_x(), 0);

        // Adjust mode marks the placed end.
        const auto band = [&](int x0, int y0, int x1, int y1) {
            return c.mode == 1 ? with_marked_line(board, x0, y0, x1, y1, false) : with_line(board, x0, y0, x1, y1);
        };
        game.handle(motion_event(Q1X, Q1Y));
        EXPECT_TRUE(shows(band(PX, PY, Q1X, Q1Y)));
        // The first band crossed the square's outline: the outline comes back.
        game.handle(motion_event(Q2X, Q2Y));
        EXPECT_TRUE(shows(band(PX, PY, Q2X, Q2Y)));

        // A right click restores before it moves the point; no second point,
        // so no line until the mouse moves.
        click(game, {SDL_BUTTON_RIGHT, P2X, P2Y});
        EXPECT_TRUE(shows(board));
        EXPECT_EQ(game.board().cut_start_x(), P2X);
        EXPECT_EQ(game.board().cut_start_y(), P2Y);
        game.handle(motion_event(Q1X, Q1Y));
        EXPECT_TRUE(shows(band(P2X, P2Y, Q1X, Q1Y)));

        expect_untouched(game, before);
    }
}

TEST_F(EventLoop, ADragCutsFromThePressToTheRelease)
{
    struct Case {
        const char* label;
        std::int32_t mode;
        Pixel release;
        bool drag;
        bool cuts;
    };
    // Across the square from P to Q1; a release within 8 pixels is a click.
    const Case cases[] = {
        {"dragged across", 0, {Q1X, Q1Y}, true, true},
        {"a hand that shakes: 8 pixels away", 0, {PX + 8, PY}, false, false},
        {"just past it, a line that crosses nothing", 0, {PX + 6, PY + 6}, true, false},
        {"adjust mode takes no drag", 1, {Q1X, Q1Y}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        game_.reset();
        Display::shutdown();
        Game& game = play(c.mode);
        game.handle(button_event(SDL_BUTTON_LEFT, PX, PY));
        game.handle(motion_event(c.release.first, c.release.second));
        game.handle(button_event(SDL_BUTTON_LEFT, c.release.first, c.release.second, SDL_MOUSEBUTTONUP));
        EXPECT_EQ(game.play_state().cuts_made(), c.cuts ? 1u : 0u);
        if (c.drag) {
            expect_no_cut(game);
        } else if (c.mode == 0) {
            // A click: the first point stays, for the next click.
            EXPECT_EQ(game.board().cut_start_x(), PX);
        }
    }
}

TEST_F(EventLoop, HowToPlayIsShownByItsKeysAndButtonAndPutAwayByAnyKeyOrClick)
{
    struct Case {
        const char* label;
        SDL_Event show;
    };
    const Case cases[] = {
        {"F1", key_event(SDLK_F1)},
        {"?", key_event(SDLK_QUESTION)},
        {"the button", button_event(SDL_BUTTON_LEFT, HOW_TO_BUTTON.x + 5, HOW_TO_BUTTON.y + 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        game_.reset();
        Display::shutdown();
        Game& game = play(0);
        game.handle(c.show);
        EXPECT_TRUE(game.board().how_to_shown());
        EXPECT_TRUE(text_shown(HOW_TO_LINES[0], {400, HOW_TO_PANEL.y + 14}, TextSize::LARGE, Anchor::CENTRE));
        // The click that puts it away is no cut's point.
        click(game, {SDL_BUTTON_LEFT, PX, PY});
        EXPECT_FALSE(game.board().how_to_shown());
        expect_no_cut(game);
        EXPECT_TRUE(shows(board));
    }
}

TEST_F(EventLoop, TheFirstStartOpensTheFirstLevelWithHowToPlay)
{
    write_level("one", SQUARE);
    write_level("two", SQUARE);
    teach_first_start = true;
    Game& game = start_game();
    // Escape puts the how-to away, the next opens the menu, Return leaves.
    push_key(SDLK_ESCAPE);
    push_key(SDLK_ESCAPE);
    push_key(SDLK_RETURN);
    game.run();
    EXPECT_EQ(game.play_state().level_index(), NO_LEVEL);
    // With results found, the menu comes first, and the first Escape ends.
    game_.reset();
    Display::shutdown();
    Game& again = start_game();
    push_key(SDLK_ESCAPE);
    again.run();
    EXPECT_TRUE(again.quit());
}

TEST_F(EventLoop, MotionWithoutAFirstPointDrawsNothing)
{
    Game& game = play(0);
    // The notice is not in the back-buffer: any restore would erase it.
    game.handle(key_event(SDLK_m));
    const Frame with_notice = grab();
    game.handle(motion_event(Q1X, Q1Y));
    EXPECT_TRUE(shows(with_notice));
}

TEST_F(EventLoop, AdjustModeHoldsTheLineBetweenItsTwoPoints)
{
    Game& game = play(1);
    const Level before = game.play_state().current_level();
    click(game, {SDL_BUTTON_RIGHT, PX, PY});
    click(game, {SDL_BUTTON_LEFT, Q1X, Q1Y});
    EXPECT_EQ(game.board().cut_end_x(), Q1X);
    EXPECT_EQ(game.board().cut_end_y(), Q1Y);
    const Frame fixed = with_marked_line(board, PX, PY, Q1X, Q1Y, true);
    EXPECT_TRUE(shows(fixed));

    for (const auto& [x, y] : {std::pair{Q2X, Q2Y}, std::pair{0, 0}, std::pair{799, 599}}) {
        SCOPED_TRACE("mouse at " + std::to_string(x) + ", " + std::to_string(y));
        game.handle(motion_event(x, y));
        EXPECT_TRUE(shows(fixed));
    }

    // Either point may be moved; the line follows it at once.
    click(game, {SDL_BUTTON_RIGHT, P2X, P2Y});
    EXPECT_TRUE(shows(with_marked_line(board, P2X, P2Y, Q1X, Q1Y, true)));
    EXPECT_EQ(game.board().cut_end_x(), Q1X);
    click(game, {SDL_BUTTON_LEFT, Q2X, Q2Y});
    EXPECT_TRUE(shows(with_marked_line(board, P2X, P2Y, Q2X, Q2Y, true)));
    EXPECT_EQ(game.board().cut_start_x(), P2X);
    EXPECT_EQ(game.board().cut_end_x(), Q2X);

    expect_untouched(game, before);
}

TEST_F(EventLoop, AdjustModeIgnoresButtonsUntilItsPointsAreSet)
{
    Game& game = play(0);
    const Level before = game.play_state().current_level();
    game.handle(key_event(SDLK_m));
    ASSERT_EQ(game.input_mode(), 1);
    // A click puts the notice away, and does nothing else.
    const Frame adjust_board = fresh_board(game);

    for (const Uint8 button :
         {Uint8(SDL_BUTTON_LEFT), Uint8(SDL_BUTTON_MIDDLE), Uint8(SDL_BUTTON_WHEELUP), Uint8(SDL_BUTTON_WHEELDOWN)}) {
        SCOPED_TRACE("no point, button " + std::to_string(button));
        click(game, {button, Q1X, Q1Y});
        EXPECT_TRUE(shows(adjust_board));
        expect_no_cut(game);
    }

    click(game, {SDL_BUTTON_RIGHT, PX, PY});
    game.handle(motion_event(Q1X, Q1Y));
    const Frame band = grab();
    for (const Uint8 button : {Uint8(SDL_BUTTON_MIDDLE), Uint8(SDL_BUTTON_WHEELUP), Uint8(SDL_BUTTON_WHEELDOWN)}) {
        SCOPED_TRACE("first point only, button " + std::to_string(button));
        click(game, {button, Q1X, Q1Y});
        EXPECT_TRUE(shows(band));
        EXPECT_EQ(game.board().cut_start_x(), PX);
        EXPECT_LT(game.board().cut_end_x(), 0);
    }
    expect_untouched(game, before);
}

TEST_F(EventLoop, OtherButtonsDropTheCutInDirectModeAndApplyItInAdjustMode)
{
    for (const Uint8 button : {Uint8(SDL_BUTTON_MIDDLE), Uint8(SDL_BUTTON_WHEELUP), Uint8(SDL_BUTTON_WHEELDOWN)}) {
        // Both points can be pending in direct mode when they were placed in
        // adjust mode before the switch; both are dropped.
        for (const bool placed_in_adjust_mode : {false, true}) {
            SCOPED_TRACE(std::string("direct mode, button ") + std::to_string(button) +
                         (placed_in_adjust_mode ? ", points placed in adjust mode" : ""));
            game_.reset();
            Display::shutdown();
            Game& game = play(placed_in_adjust_mode ? 1 : 0);
            const Level before = game.play_state().current_level();
            if (placed_in_adjust_mode) {
                click(game, {SDL_BUTTON_RIGHT, PX, PY});
                click(game, {SDL_BUTTON_LEFT, Q2X, Q2Y});
                game.handle(key_event(SDLK_m));
                board = fresh_board(game);
            } else {
                click(game, {SDL_BUTTON_LEFT, PX, PY});
            }
            game.handle(motion_event(Q1X, Q1Y));
            click(game, {button, Q1X, Q1Y});
            EXPECT_TRUE(shows(board));
            expect_no_cut(game);
            expect_untouched(game, before);
            // Dropped for good: the next motion draws nothing.
            game.handle(motion_event(Q2X, Q2Y));
            EXPECT_TRUE(shows(board));
        }
        {
            SCOPED_TRACE("adjust mode, button " + std::to_string(button));
            game_.reset();
            Display::shutdown();
            Game& game = play(1);
            click(game, {SDL_BUTTON_RIGHT, PX, PY});
            click(game, {SDL_BUTTON_LEFT, 450, PY});
            // Where the button is pressed does not matter.
            click(game, {button, 790, 590});
            EXPECT_EQ(game.play_state().current_level().parts().size(), 2u);
            EXPECT_EQ(game.play_state().current_level().lines_left(), 1);
            expect_no_cut(game);
            const Frame after = grab();
            game.board().redraw();
            EXPECT_TRUE(shows(after));
            EXPECT_TRUE(text_shown("parts : 2/2", PARTS_COUNTER_AT));
        }
    }
}

TEST_F(EventLoop, ModeKeySwitchesTheModeAndKeepsThePendingPoints)
{
    struct Case {
        const char* name;
        std::int32_t mode;
        std::vector<Click> clicks;
        int end_x;
    };
    // After the switch the same points build the line the new mode's way:
    // a second point no longer holds it still in direct mode.
    const Case cases[] = {
        {"direct to adjust", 0, {{SDL_BUTTON_LEFT, PX, PY}}, -1},
        {"adjust to direct", 1, {{SDL_BUTTON_RIGHT, PX, PY}, {SDL_BUTTON_LEFT, Q1X, Q1Y}}, Q1X},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_.reset();
        Display::shutdown();
        Game& game = play(c.mode);
        for (const Click& each : c.clicks)
            click(game, each);
        game.handle(key_event(SDLK_m));
        EXPECT_EQ(game.input_mode(), 1 - c.mode);
        EXPECT_TRUE(notice_shown(std::string("Changed input mode: ") + (c.mode == 0 ? "adjust" : "direct")));
        EXPECT_EQ(game.board().cut_start_x(), PX);
        EXPECT_EQ(game.board().cut_start_y(), PY);
        EXPECT_EQ(game.board().cut_end_x(), c.end_x);

        // Drawn the new mode's way: the mark of the first point in adjust
        // mode; the notice stays until the next key or click.
        game.handle(motion_event(Q2X, Q2Y));
        const Frame switched = fresh_board(game);
        const std::string notice = std::string("Changed input mode: ") + (c.mode == 0 ? "adjust" : "direct");
        EXPECT_TRUE(shows(c.mode == 0 ? with_marked_line(switched, PX, PY, Q2X, Q2Y, false)
                                      : with_line(switched, PX, PY, Q2X, Q2Y),
                          text_box(notice, NOTICE_AT, TextSize::SMALL, Anchor::CENTRE)));
        EXPECT_TRUE(notice_shown(notice));
    }
}

TEST_F(EventLoop, TwoLeftClicksApplyTheCutInBoardCoordinates)
{
    struct Case {
        const char* name;
        Click second;
        bool divides;
        /// What the board says of a cut that changes nothing.
        const char* notice;
    };
    const Case cases[] = {
        {"the same pixel twice", {SDL_BUTTON_LEFT, PX, PY}, false, nullptr},
        {"an end inside the square", {SDL_BUTTON_LEFT, 300, 300}, false, "Both ends must be outside the shapes"},
        {"a line past the square", {SDL_BUTTON_LEFT, 170, 150}, false, "The line crossed nothing"},
        {"right across the square", {SDL_BUTTON_LEFT, 450, PY}, true, nullptr},
    };
    Game& game = play(0);
    const Level before = game.play_state().current_level();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.play_state().select_level(nullptr, 0);
        game.board().redraw();
        click(game, {SDL_BUTTON_LEFT, PX, PY});
        game.handle(motion_event(c.second.x, c.second.y));
        click(game, c.second);
        expect_no_cut(game);
        if (!c.divides) {
            expect_untouched(game, before);
            if (c.notice) {
                EXPECT_TRUE(notice_shown(c.notice));
                EXPECT_TRUE(shows(board, text_box(c.notice, NOTICE_AT, TextSize::SMALL, Anchor::CENTRE)));
            } else {
                EXPECT_TRUE(shows(board));
            }
            continue;
        }
        // Window row 300 is board row 200: the square splits in halves.
        const Level& level = game.play_state().current_level();
        ASSERT_EQ(level.parts().size(), 2u);
        std::vector<Box> boxes{box_of(level.parts()[0]), box_of(level.parts()[1])};
        const Box upper{100, 100, 300, 200};
        const Box lower{100, 200, 300, 300};
        EXPECT_TRUE((boxes[0] == upper && boxes[1] == lower) || (boxes[0] == lower && boxes[1] == upper));
        EXPECT_EQ(level.lines_left(), 1);
        EXPECT_TRUE(text_shown("parts : 2/2", PARTS_COUNTER_AT));
        // The first line's box reaches into the second's.
        EXPECT_TRUE(text_shown("lines : 1", LINES_COUNTER_AT, FONT_SIZE, true));
        // The new board is in the back-buffer too: a restore keeps it.
        const Frame cut_board = grab();
        click(game, {SDL_BUTTON_RIGHT, PX, PY});
        EXPECT_TRUE(shows(cut_board));
    }
}

TEST_F(EventLoop, ACutThroughAVertexAListHasTwiceIsApplied)
{
    // A pentagon folded back onto itself along board row 60, through its
    // vertex (110, 60) twice: the cutting once closed a ring of two points
    // there and reported a bad polygon. That ring goes there and back along
    // one edge, with no area, and is dropped; the cut divides the rest.
    Game& game = play(0, "1 2 2 5 20 60 110 60 70 120 50 80 110 60");
    const Level before = game.play_state().current_level();
    click(game, {SDL_BUTTON_LEFT, 160, 140});
    game.handle(motion_event(210, 250));
    testing::internal::CaptureStderr();
    click(game, {SDL_BUTTON_LEFT, 210, 250});
    testing::internal::GetCapturedStderr();

    expect_no_cut(game);
    EXPECT_FALSE(text_shown("bad polygon", FAILURE_NOTICE_AT));
    const Level& level = game.play_state().current_level();
    EXPECT_GT(level.parts().size(), before.parts().size());
    EXPECT_EQ(level.lines_left(), before.lines_left() - 1);
}

TEST_F(EventLoop, EscapeDropsAPendingCutThenOpensTheMenuWhereALevelStartsAfresh)
{
    Game& game = play(0);
    click(game, {SDL_BUTTON_LEFT, PX, PY});
    click(game, {SDL_BUTTON_LEFT, 450, PY});
    ASSERT_EQ(game.play_state().current_level().parts().size(), 2u);
    const Frame cut_once = fresh_board(game);
    click(game, {SDL_BUTTON_LEFT, PX, PY});
    game.handle(motion_event(Q1X, Q1Y));

    // The first Escape drops the pending cut, whoever placed its end.
    game.handle(key_event(SDLK_ESCAPE));
    expect_no_cut(game);
    EXPECT_TRUE(shows(cut_once));
    EXPECT_EQ(game.play_state().current_level().parts().size(), 2u);

    // The second opens the menu; choosing the same level starts it afresh.
    push_motion(100, 100);
    push_button(SDL_BUTTON_LEFT, 100, 100);
    game.handle(key_event(SDLK_ESCAPE));
    EXPECT_FALSE(game.quit());
    EXPECT_EQ(game.play_state().level_index(), 0u);
    EXPECT_EQ(game.play_state().current_level().parts().size(), 1u);
    EXPECT_TRUE(shows(board));
    expect_no_cut(game);

    // The line started before the menu is gone: the mouse draws nothing.
    game.handle(motion_event(Q2X, Q2Y));
    EXPECT_TRUE(shows(board));
}

TEST_F(EventLoop, ClosingTheWindowEndsTheLoopAfterTheCurrentEvent)
{
    write_level("one", SQUARE);
    Game& game = start_game(0);
    push_motion(100, 100);
    push_button(SDL_BUTTON_LEFT, 100, 100);
    push_button(SDL_BUTTON_LEFT, PX, PY);
    push_quit();
    // Never handled: it would have cut the square.
    push_button(SDL_BUTTON_LEFT, 450, PY);
    game.run();

    EXPECT_TRUE(game.quit());
    EXPECT_EQ(game.board().cut_start_x(), PX);
    EXPECT_EQ(game.play_state().current_level().parts().size(), 1u);
    EXPECT_EQ(read_file(".quandrel"), "0|[-1]\n");
}

TEST_F(EventLoop, AWinningCutIsSavedWhenTheGameEnds)
{
    write_level("one", SQUARE_ONE_LINE);
    Game& game = start_game(0);
    push_motion(100, 100);
    push_button(SDL_BUTTON_LEFT, 100, 100);
    push_button(SDL_BUTTON_LEFT, PX, PY);
    push_button(SDL_BUTTON_LEFT, 450, PY);
    // The result screen waits for a key; the pack has no next level, so the
    // menu opens, and Escape there ends the game.
    push_key(SDLK_SPACE);
    push_key(SDLK_ESCAPE);
    game.run();

    EXPECT_TRUE(game.quit());
    EXPECT_EQ(read_file(".quandrel"), "0|[6]\n");
}

} // namespace

namespace {

// The board's feedback: what it says of cuts and keys, and what it shows of
// the level, the pack and the mode.
using BoardFeedback = EventLoop;

/// Two squares side by side, window rows 200 to 300, with three lines,
/// wanting three parts: a cut through both makes four, one too many.
const char TWO_SQUARES[] = "2 3 3 4 50 100 150 100 150 200 50 200 4 250 100 350 100 350 200 250 200";

TEST_F(BoardFeedback, ADeadEndIsToldAtOnceWithTheKeyThatHelps)
{
    // Each level can be won from its start; the cuts leave it lost.
    struct Case {
        const char* label;
        const char* level;
        std::vector<std::pair<int, int>> cuts;
        const char* at_once;
        const char* then;
    };
    const Case cases[] = {
        // Thirds with two lines: a quarter cut off leaves 25 and 75, and
        // 75 in two is 37.5, more than ten points from 25.
        {"parts too unequal",
         "1 2 3 4 100 100 300 100 300 300 100 300",
         {{250, 250}},
         "No cut can win now",
         "No cut can win now: press u to take back the last cut"},
        // A U in three with two lines: across both arms, three parts and a
        // line left that would add a fourth.
        {"the parts wanted, and a line left",
         "1 2 3 8 100 100 160 100 160 250 240 250 240 100 300 100 300 300 100 300",
         {{-1, 250}},
         "No cut can win now",
         "No cut can win now: press u to take back the last cut"},
        // Lost, then cut on: the level before the last cut is lost too.
        {"lost before the last cut too",
         "1 3 4 4 100 100 300 100 300 300 100 300",
         {{220, 250}, {-1, 250}},
         "No cut can win now: press r to start again",
         nullptr},
    };
    const auto status_shown = [](const std::string& text) {
        return text_shown(text, STATUS_AT, TextSize::SMALL, Anchor::CENTRE, WARNING_RED);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        game_.reset();
        Display::shutdown();
        std::filesystem::remove("levels/one");
        Game& game = play(0, c.level);
        EXPECT_EQ(game.board().dead_end(), DeadEnd::NONE);
        // x for a line down at window x, -1 x for one across at window y.
        for (const auto& [x, y] : c.cuts) {
            if (x >= 0) {
                click(game, {SDL_BUTTON_LEFT, x, 20});
                click(game, {SDL_BUTTON_LEFT, x, 480});
            } else {
                click(game, {SDL_BUTTON_LEFT, 20, y});
                click(game, {SDL_BUTTON_LEFT, 780, y});
            }
        }
        ASSERT_EQ(game.play_state().cuts_made(), c.cuts.size());
        EXPECT_TRUE(status_shown(c.at_once));
        if (c.then) {
            ASSERT_TRUE(deliver_hint(game));
            EXPECT_TRUE(status_shown(c.then));
            // The key it names takes the dead end away.
            game.handle(key_event(SDLK_u));
            EXPECT_EQ(game.board().dead_end(), DeadEnd::NONE);
            EXPECT_FALSE(status_shown(c.then));
        }
    }
}

TEST_F(BoardFeedback, TheRubberBandTurnsRedWhileAnEndLiesInAPart)
{
    struct Case {
        const char* name;
        int start_x, start_y, to_x, to_y;
        bool counts;
    };
    const Case cases[] = {
        {"both ends outside", PX, PY, Q1X, Q1Y, true},
        {"the moving end inside", PX, PY, 300, 300, false},
        {"the moving end on the outline", PX, PY, 300, 200, false},
        {"the fixed start inside", 250, 250, Q1X, Q1Y, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_.reset();
        Display::shutdown();
        Game& game = play(0);
        click(game, {SDL_BUTTON_LEFT, c.start_x, c.start_y});
        game.handle(motion_event(c.to_x, c.to_y));
        EXPECT_TRUE(shows(with_line(board, c.start_x, c.start_y, c.to_x, c.to_y, c.counts ? BLACK : WARNING_RED)));
    }
}

TEST_F(BoardFeedback, TheCornersNameThePackTheLevelTheKeysAndTheMode)
{
    Game& game = play(0);
    EXPECT_TRUE(text_shown("Default pack, level 1 of 1", LEVEL_LABEL_AT, TextSize::SMALL, Anchor::RIGHT));
    // The controls along the foot name their keys.
    for (const BoardControl& control : BOARD_CONTROLS) {
        SCOPED_TRACE(control.label);
        const SDL_Rect box = text_box(control.label, {0, 0}, TextSize::TINY);
        EXPECT_TRUE(
            text_shown(control.label,
                       {control.rect.x + control.rect.width / 2, control.rect.y + (control.rect.height - box.h) / 2},
                       TextSize::TINY, Anchor::CENTRE));
    }
    EXPECT_TRUE(text_shown("mode: direct", MODE_LABEL_AT, TextSize::SMALL, Anchor::RIGHT));
    game.handle(key_event(SDLK_m));
    EXPECT_TRUE(notice_shown("Changed input mode: adjust"));
    // The label is part of the board: a restore keeps it, the notice goes.
    click(game, {SDL_BUTTON_RIGHT, PX, PY});
    EXPECT_TRUE(text_shown("mode: adjust", MODE_LABEL_AT, TextSize::SMALL, Anchor::RIGHT));
    EXPECT_FALSE(notice_shown("Changed input mode: adjust"));
}

TEST_F(BoardFeedback, UndoAndRestartBringTheLevelBackExactly)
{
    Game& game = play(0, TWO_SQUARES);
    const Level start = game.play_state().current_level();
    const auto cut_along = [&](int y) {
        click(game, {SDL_BUTTON_LEFT, 20, y});
        click(game, {SDL_BUTTON_LEFT, 780, y});
    };
    // The first cut halves both squares: four parts of three wanted. The
    // board says so at once; three lines for three parts from two could
    // never win, so only starting again is worth a word.
    const auto status_shown = [](const std::string& text) {
        return text_shown(text, STATUS_AT, TextSize::SMALL, Anchor::CENTRE, WARNING_RED);
    };
    cut_along(250);
    const Level after_one = game.play_state().current_level();
    ASSERT_EQ(after_one.parts().size(), 4u);
    EXPECT_TRUE(status_shown("No cut can win now: press r to start again"));
    // A line that crosses nothing is not a cut to take back.
    cut_along(560);
    ASSERT_EQ(game.play_state().cuts_made(), 1u);

    for (const SDLKey key : {SDLK_u, SDLK_BACKSPACE}) {
        SCOPED_TRACE(key == SDLK_u ? "u" : "Backspace");
        game.play_state().select_level(nullptr, 0);
        game.board().redraw();
        cut_along(250);
        click(game, {SDL_BUTTON_LEFT, PX, PY});
        game.handle(key_event(key));
        expect_untouched(game, start);
        expect_no_cut(game);
        EXPECT_TRUE(notice_shown("Took back the last cut"));
        game.handle(key_event(key));
        EXPECT_TRUE(notice_shown("No cut to take back"));
        expect_untouched(game, start);
    }

    // Two cuts taken back one at a time, then a restart after two more.
    cut_along(250);
    cut_along(220);
    ASSERT_EQ(game.play_state().current_level().parts().size(), 6u);
    game.handle(key_event(SDLK_u));
    EXPECT_EQ(exact(game.play_state().current_level().parts()), exact(after_one.parts()));
    EXPECT_EQ(game.play_state().current_level().lines_left(), after_one.lines_left());
    game.handle(key_event(SDLK_u));
    expect_untouched(game, start);
    cut_along(250);
    game.handle(key_event(SDLK_r));
    expect_untouched(game, start);
    EXPECT_TRUE(notice_shown("Started the level again"));
    EXPECT_EQ(game.play_state().cuts_made(), 0u);
    EXPECT_EQ(game.library().packs[0].progress.results(), std::vector<std::int32_t>{NO_RESULT});
}

} // namespace

namespace {

// The hint: the solver's cut for the level as it stands, drawn dashed over
// the board until the next restore.
class Hints : public EventLoop {
protected:
    /// The hint's dashes on the screen: pixels of its grey above the
    /// notices, apart from the how-to's button, whose text's edge has greys
    /// of its own.
    static int hint_pixels()
    {
        int count = 0;
        for (int y = 0; y < 500; ++y) {
            for (int x = 0; x < 800; ++x)
                count += !HOW_TO_BUTTON.reaches(x, y) && is(colour_at(x, y), HINT_GREY);
        }
        return count;
    }

    /// The two marked ends of the hint on the screen: squares framed in the
    /// marks' orange, found by their corners.
    static std::vector<std::pair<int, int>> hint_ends()
    {
        std::vector<std::pair<int, int>> ends;
        for (int y = HINT_MARK_REACH; y + HINT_MARK_REACH < 600 && ends.size() < 2; ++y) {
            for (int x = HINT_MARK_REACH; x + HINT_MARK_REACH < 800; ++x) {
                const ScreenRect mark = hint_mark(x, y);
                if (is(colour_at(mark.x, mark.y), HINT_MARK_ORANGE) &&
                    is(colour_at(mark.x + mark.width - 1, mark.y), HINT_MARK_ORANGE) &&
                    is(colour_at(mark.x, mark.y + mark.height - 1), HINT_MARK_ORANGE) &&
                    is(colour_at(mark.x + mark.width - 1, mark.y + mark.height - 1), HINT_MARK_ORANGE))
                    ends.push_back({x, y});
            }
        }
        return ends;
    }
};

TEST_F(Hints, AHintIsDrawnDashedAndLeadsToAWinWhenPlayed)
{
    for (const bool threaded : {true, false}) {
        SCOPED_TRACE(threaded ? "on a thread" : "in slices");
        game_.reset();
        Display::shutdown();
        Game& game = play(0, SQUARE_ONE_LINE);
        if (!threaded)
            game.search_hints_in_slices();
        const int none = hint_pixels();
        game.handle(key_event(SDLK_h));
        EXPECT_TRUE(notice_shown("Looking for a hint..."));
        ASSERT_TRUE(deliver_hint(game));
        EXPECT_TRUE(notice_shown("Hint: this cut leads to a perfect split"));
        EXPECT_GT(hint_pixels(), 50);
        EXPECT_EQ(hint_ends().size(), 2u);
        // It stays while the player places a point, drops it or reads the
        // keys, and goes when asked for again.
        click(game, {SDL_BUTTON_RIGHT, PX, PY});
        click(game, {SDL_BUTTON_MIDDLE, PX, PY});
        game.handle(key_event(SDLK_a));
        game.handle(motion_event(Q1X, Q1Y));
        EXPECT_GT(hint_pixels(), 50);
        EXPECT_FALSE(notice_shown("Hint: this cut leads to a perfect split"));
        game.handle(key_event(SDLK_h));
        EXPECT_EQ(hint_pixels(), none);
        ASSERT_TRUE(deliver_hint(game));
        EXPECT_GT(hint_pixels(), 50);
    }
}

TEST_F(Hints, AHintGoesWithTheCutAfterIt)
{
    // Thirds of a square with two lines: the hint's cut, then the level's
    // next version has its own hint or none.
    for (const SDLKey undo_or_restart : {SDLK_UNKNOWN, SDLK_u, SDLK_r}) {
        SCOPED_TRACE(undo_or_restart == SDLK_u ? "u" : undo_or_restart == SDLK_r ? "r" : "a cut");
        game_.reset();
        Display::shutdown();
        std::filesystem::remove("levels/one");
        Game& game = play(0, "1 2 3 4 100 100 300 100 300 300 100 300");
        game.search_hints_in_slices();
        const int none = hint_pixels();
        if (undo_or_restart != SDLK_UNKNOWN) {
            // 30 and 70: the 70 halved wins.
            click(game, {SDL_BUTTON_LEFT, 260, 20});
            click(game, {SDL_BUTTON_LEFT, 260, 480});
            ASSERT_EQ(game.play_state().cuts_made(), 1u);
        }
        game.handle(key_event(SDLK_h));
        ASSERT_TRUE(deliver_hint(game));
        ASSERT_GT(hint_pixels(), 50);
        if (undo_or_restart == SDLK_UNKNOWN) {
            click(game, {SDL_BUTTON_LEFT, 20, 300});
            click(game, {SDL_BUTTON_LEFT, 780, 300});
            ASSERT_EQ(game.play_state().cuts_made(), 1u);
        } else {
            game.handle(key_event(undo_or_restart));
        }
        EXPECT_EQ(hint_pixels(), none);
        EXPECT_TRUE(hint_ends().empty());
    }
}

TEST_F(Hints, TheHintsCutIsTheOneItDraws)
{
    Game& game = play(0, SQUARE_ONE_LINE);
    game.search_hints_in_slices();
    game.handle(key_event(SDLK_h));
    ASSERT_TRUE(deliver_hint(game));
    const std::vector<std::pair<int, int>> ends = hint_ends();
    ASSERT_EQ(ends.size(), 2u);
    // Played with two clicks there, the level is won perfectly.
    push_key(SDLK_SPACE);
    push_key(SDLK_ESCAPE);
    click(game, {SDL_BUTTON_LEFT, ends[0].first, ends[0].second});
    click(game, {SDL_BUTTON_LEFT, ends[1].first, ends[1].second});
    EXPECT_EQ(game.library().packs[0].progress.results(), std::vector<std::int32_t>{MAX_SCORE});
}

TEST_F(Hints, AWinWithAHintIsRecordedAsAnyAndMarkedInTheMenu)
{
    // Two levels: the first won with its hint, the second without; then a
    // game after it reads the unaided results back, a damaged line aside.
    write_level("two", SQUARE_ONE_LINE);
    const std::string unaided = std::string(std::getenv("HOME")) + "/.config/quandrel/unaided";
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "the next game" : "the game that won");
        game_.reset();
        Display::shutdown();
        Game& game = play(0, SQUARE_ONE_LINE);
        if (!again) {
            game.search_hints_in_slices();
            game.handle(key_event(SDLK_h));
            ASSERT_TRUE(deliver_hint(game));
            const std::vector<std::pair<int, int>> ends = hint_ends();
            ASSERT_EQ(ends.size(), 2u);
            push_key(SDLK_SPACE);
            click(game, {SDL_BUTTON_LEFT, ends[0].first, ends[0].second});
            click(game, {SDL_BUTTON_LEFT, ends[1].first, ends[1].second});
            // The second, unaided, down its middle; the menu after it left.
            push_key(SDLK_SPACE);
            push_key(SDLK_ESCAPE);
            click(game, {SDL_BUTTON_LEFT, 300, 150});
            click(game, {SDL_BUTTON_LEFT, 300, 450});
            // Both recorded as wins, at once; only the second as unaided.
            EXPECT_EQ(game.library().packs[0].progress.results(), (std::vector<std::int32_t>{6, 6}));
            EXPECT_EQ(read_file(".quandrel"), "0|[6|6]\n");
            EXPECT_EQ(read_file(unaided), "0|[-1|6]\n");
            write_file(unaided, read_file(unaided) + "garbage\n");
        }
        push_key(SDLK_ESCAPE);
        game.show_menu();
        const MenuGrid grid(2);
        const auto marked = [&](unsigned cell) {
            const ScreenRect b = grid.band_rect(cell);
            int orange = 0;
            for (int y = b.y; y < b.y + b.height; ++y) {
                for (int x = b.x; x < b.x + b.width; ++x)
                    orange += is(colour_at(x, y), HINTED_ORANGE);
            }
            return orange > 0;
        };
        EXPECT_TRUE(marked(0));
        EXPECT_FALSE(marked(1));
    }
}

TEST_F(Hints, TheEndsKeepOffTheCountersAndTheNotice)
{
    // A bar the board's height, halved only by the vertical through it: a
    // level line through its middle would cut the block beside it too,
    // which leaves no whole unit between them for an end. The hint's ends
    // stop short of the rows of the counters and of its own notice.
    Game& game = play(0, "2 1 3 4 50 0 150 0 150 400 50 400 4 151 150 351 150 351 250 151 250");
    game.search_hints_in_slices();
    game.handle(key_event(SDLK_h));
    ASSERT_TRUE(deliver_hint(game));
    EXPECT_TRUE(notice_shown("Hint: this cut leads to a perfect split"));
    const std::vector<std::pair<int, int>> ends = hint_ends();
    ASSERT_EQ(ends.size(), 2u);
    for (const auto& [x, y] : ends) {
        EXPECT_GT(y - MARK_REACH, RESULT_COUNTERS_AREA.bottom) << x << "," << y;
        EXPECT_LT(y + MARK_REACH, NOTICE_AT.y) << x << "," << y;
    }
}

TEST_F(Hints, ALostCauseSaysSoAndAStaleHintIsDropped)
{
    // Two squares, three parts wanted, two lines: a cut across both makes
    // four, and nothing can win any more.
    Game& game = play(0, "2 2 3 4 50 100 150 100 150 200 50 200 4 250 100 350 100 350 200 250 200");
    game.search_hints_in_slices();
    click(game, {SDL_BUTTON_LEFT, 20, 250});
    click(game, {SDL_BUTTON_LEFT, 780, 250});
    // The level is known to be lost at once: no search.
    game.handle(key_event(SDLK_h));
    EXPECT_TRUE(notice_shown("No cut can win now: press r to start again"));

    // A hint asked for, then the level changed before it came: no hint.
    game.handle(key_event(SDLK_r));
    game.handle(key_event(SDLK_h));
    click(game, {SDL_BUTTON_LEFT, 20, 250});
    click(game, {SDL_BUTTON_LEFT, 300, 250});
    ASSERT_EQ(game.play_state().current_level().parts().size(), 3u);
    const Frame before = grab();
    while (game.idle()) {
    }
    SDL_Event event{};
    while (SDL_PollEvent(&event) == 1)
        game.handle(event);
    EXPECT_TRUE(shows(before));
}

TEST_F(Hints, HintsTakenBackOnALevelOfManyVerticesLeaveTheGameAtOnce)
{
    // Twenty rounds of a thousand vertices: a hint's search makes its first
    // state's cuts for seconds. Twenty cuts, each hinted at and taken back,
    // then the game ends: each search stops within about a cut, and nothing
    // waits for one.
    Game& game = play(0, level_text(round_polygons(20, 1000, 40)));
    ASSERT_EQ(game.play_state().current_level().parts().size(), 20u);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        click(game, {SDL_BUTTON_LEFT, 20, 250});
        click(game, {SDL_BUTTON_LEFT, 780, 250});
        ASSERT_EQ(game.play_state().cuts_made(), 1u);
        game.handle(key_event(SDLK_h));
        game.handle(key_event(SDLK_u));
        game.handle(key_event(SDLK_h));
        game.handle(key_event(SDLK_r));
    }
    game_.reset();
    // Far above the stops (milliseconds each) and far below the searches
    // left to themselves (seconds each), loaded or sanitized.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
}

TEST_F(Hints, ABudgetBeyondTheClocksReachStillSearches)
{
    // As QUANDREL_HINT_MILLISECONDS=9223372036854775807 gives it: once the
    // deadline wrapped round into the past, and no hint was ever found.
    write_level("one", SQUARE_ONE_LINE);
    GameOptions options;
    options.hint_budget = std::chrono::milliseconds::max();
    Game& game = start_game(0, options);
    game.play_state().select_level(&game.library().packs[0], 0);
    game.board().redraw();
    game.handle(key_event(SDLK_h));
    ASSERT_TRUE(deliver_hint(game));
    EXPECT_TRUE(notice_shown("Hint: this cut leads to a perfect split"));
}

} // namespace

namespace {

// The board with the keyboard alone, and with its controls.
class BoardKeys : public EventLoop {
protected:
    /// A press and its release, as a player's finger makes them.
    static void press(Game& game, SDLKey key, SDLMod mod = KMOD_NONE)
    {
        SDL_Event down = key_event(key);
        down.key.keysym.mod = mod;
        game.handle(down);
        SDL_Event up = key_event(key, SDL_KEYUP);
        up.key.keysym.mod = mod;
        game.handle(up);
    }
};

TEST_F(BoardKeys, TheArrowsMoveTheCursorTenPixelsAPressOneWithShiftFasterWhenHeld)
{
    Game& game = play(0);
    game.handle(motion_event(400, 300));
    EXPECT_FALSE(game.board().cursor_shown());
    press(game, SDLK_RIGHT);
    EXPECT_TRUE(game.board().cursor_shown());
    EXPECT_EQ(game.board().cursor().x, 410);
    press(game, SDLK_DOWN, KMOD_LSHIFT);
    EXPECT_EQ(game.board().cursor().y, 301);
    // Pressed again and again, each press is its own step.
    for (int i = 0; i < 20; ++i)
        press(game, SDLK_LEFT);
    EXPECT_EQ(game.board().cursor().x, 210);
    // Held: its repeats come without a release between them, and speed up.
    for (int i = 0; i < 20; ++i)
        game.handle(key_event(SDLK_UP));
    game.handle(key_event(SDLK_UP, SDL_KEYUP));
    EXPECT_LT(game.board().cursor().y, 301 - 20 * CURSOR_STEP);
    // Never past the window's edges, however long held.
    for (int i = 0; i < 200; ++i)
        game.handle(key_event(SDLK_UP));
    EXPECT_EQ(game.board().cursor().y, 0);
    for (int i = 0; i < 200; ++i)
        game.handle(key_event(SDLK_LEFT));
    EXPECT_EQ(game.board().cursor().x, 0);
    // The mouse takes over where it is, the cursor out of sight.
    game.handle(motion_event(123, 456));
    EXPECT_FALSE(game.board().cursor_shown());
    EXPECT_EQ(game.board().cursor().x, 123);
}

TEST_F(BoardKeys, TabGoesToTheNotablePointsInReadingOrderAndEnterCuts)
{
    // The square: vertices (200, 200) to (400, 400) in the window; Tab from
    // the top left goes first to where the lines down through the top
    // vertices and middles leave the window's top edge.
    Game& game = play(0, SQUARE_ONE_LINE);
    game.handle(motion_event(0, 0));
    press(game, SDLK_TAB);
    EXPECT_EQ(game.board().cursor().x, 200);
    EXPECT_EQ(game.board().cursor().y, 0);
    press(game, SDLK_TAB);
    EXPECT_EQ(game.board().cursor().x, 300);
    press(game, SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(game.board().cursor().x, 200);
    // Down the middle by keys alone: the top edge's middle, Enter, then the
    // bottom's, Space: a perfect win.
    press(game, SDLK_TAB);
    ASSERT_EQ(game.board().cursor().x, 300);
    press(game, SDLK_RETURN);
    EXPECT_EQ(game.board().cut_start_x(), 300);
    for (int i = 0; i < 3; ++i)
        press(game, SDLK_TAB, KMOD_LSHIFT);
    const ScreenPoint last = game.board().cursor();
    EXPECT_EQ(last.y, WINDOW_HEIGHT - 1);
    EXPECT_EQ(last.x, 300);
    push_key(SDLK_RETURN);
    push_key(SDLK_ESCAPE);
    press(game, SDLK_SPACE);
    EXPECT_EQ(game.library().packs[0].progress.results(), std::vector<std::int32_t>{MAX_SCORE});
}

TEST_F(BoardKeys, InAdjustModeTheArrowsAimTheEndPlacedLast)
{
    Game& game = play(1);
    game.handle(motion_event(PX, PY));
    press(game, SDLK_RETURN);
    EXPECT_EQ(game.board().cut_start_x(), PX);
    // One end: the arrows move the cursor as in direct mode.
    press(game, SDLK_RIGHT);
    press(game, SDLK_RIGHT);
    press(game, SDLK_RETURN);
    EXPECT_EQ(game.board().cut_end_x(), PX + 20);
    // Both: the end placed last, by one pixel, ten with Shift.
    press(game, SDLK_RIGHT);
    EXPECT_EQ(game.board().cut_end_x(), PX + 21);
    press(game, SDLK_UP, KMOD_LSHIFT);
    EXPECT_EQ(game.board().cut_end_y(), PY - 10);
    EXPECT_EQ(game.board().cut_start_x(), PX);
}

TEST_F(BoardKeys, EachControlDoesWhatItsKeyDoesAndIsNoEndOfACut)
{
    Game& game = play(0);
    const auto tap = [&](const BoardControl& control) {
        click(game,
              {SDL_BUTTON_LEFT, control.rect.x + control.rect.width / 2, control.rect.y + control.rect.height / 2});
    };
    const auto control = [](SDLKey key) -> const BoardControl& {
        for (const BoardControl& c : BOARD_CONTROLS) {
            if (c.key == key)
                return c;
        }
        return BOARD_CONTROLS[0];
    };
    // A cut made, then taken back and the level started again by taps.
    click(game, {SDL_BUTTON_LEFT, PX, PY});
    click(game, {SDL_BUTTON_LEFT, 450, PY});
    ASSERT_EQ(game.play_state().cuts_made(), 1u);
    tap(control(SDLK_u));
    EXPECT_EQ(game.play_state().cuts_made(), 0u);
    EXPECT_TRUE(notice_shown("Took back the last cut"));
    tap(control(SDLK_m));
    EXPECT_EQ(game.input_mode(), 1);
    tap(control(SDLK_m));
    // A first point placed, then a control: still the one point.
    click(game, {SDL_BUTTON_LEFT, PX, PY});
    tap(control(SDLK_s));
    EXPECT_EQ(game.board().cut_start_x(), PX);
    EXPECT_LT(game.board().cut_end_x(), 0);
    EXPECT_EQ(game.play_state().cuts_made(), 0u);
    tap(control(SDLK_s));
    // Escape's control drops the point, then opens the menu.
    tap(control(SDLK_ESCAPE));
    expect_no_cut(game);
    push_key(SDLK_RETURN);
    tap(control(SDLK_ESCAPE));
    EXPECT_TRUE(game.quit());
    // Every control, the how-to's button too, is large enough and keeps off
    // the window's edges.
    std::vector<std::pair<std::string, ScreenRect>> controls{{"?", HOW_TO_BUTTON}};
    for (const BoardControl& c : BOARD_CONTROLS)
        controls.emplace_back(c.label, c.rect);
    for (const auto& [label, rect] : controls) {
        SCOPED_TRACE(label);
        EXPECT_GE(rect.width, 24);
        EXPECT_GE(rect.height, 24);
        EXPECT_GE(rect.x, CONTROL_MARGIN);
        EXPECT_GE(rect.y, CONTROL_MARGIN);
        EXPECT_LE(rect.x + rect.width, WINDOW_WIDTH - CONTROL_MARGIN);
        EXPECT_LE(rect.y + rect.height, WINDOW_HEIGHT - CONTROL_MARGIN);
    }
}

} // namespace

namespace {

/// A stored solution's cuts, window pixels of their ends, by level path.
std::map<std::string, std::vector<std::pair<ScreenPoint, ScreenPoint>>> stored_solutions()
{
    std::map<std::string, std::vector<std::pair<ScreenPoint, ScreenPoint>>> solutions;
    std::ifstream in(QUANDREL_SHIPPED_SOLUTIONS);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string path, cut;
        words >> path;
        while (words >> cut) {
            ScreenPoint a{}, b{};
            if (std::sscanf(cut.c_str(), "(%d,%d)-(%d,%d)", &a.x, &a.y, &b.x, &b.y) == 4)
                solutions[path].push_back({a, b});
        }
    }
    return solutions;
}

using KeyboardPlay = HeadlessTest;

TEST_F(KeyboardPlay, EveryShippedLevelIsWonPerfectlyWithTheKeysAlone)
{
    // Each stored solution, played on the board by Tab, the arrows and
    // Enter, as a player would press them: the fewest presses to each end.
    LevelLibrary library;
    library.levels_folder = std::string(QUANDREL_SHIPPED_LEVELS);
    testing::internal::CaptureStdout();
    load_library(library);
    testing::internal::GetCapturedStdout();
    // The files of each pack, in the packs' order and the levels'.
    std::vector<PackFiles> files;
    ASSERT_TRUE(list_library(QUANDREL_SHIPPED_LEVELS, files));
    ASSERT_EQ(files.size(), library.packs.size());
    const auto solutions = stored_solutions();
    Display& display = open_display();
    SoundPlayer silent;
    PlayState play(&library.packs[0]);
    BoardScreen board(display, play, silent, DIRECT_INPUT);
    std::vector<std::size_t> per_cut;
    std::size_t levels = 0;
    const auto press = [&](const KeyPress& p) {
        SDL_Event down = key_event(p.key);
        down.key.keysym.mod = p.mod;
        SDL_Event up = key_event(p.key, SDL_KEYUP);
        up.key.keysym.mod = p.mod;
        const Next next = board.handle(down);
        board.handle(up);
        return next;
    };
    for (std::size_t p = 0; p < library.packs.size(); ++p) {
        LevelPack& pack = library.packs[p];
        ASSERT_EQ(files[p].paths.size(), pack.levels.size());
        for (std::uint32_t i = 0; i < pack.levels.size(); ++i) {
            const std::string path = files[p].paths[i].substr(std::string(QUANDREL_SHIPPED_LEVELS).size() + 1);
            SCOPED_TRACE(path);
            const auto solution = solutions.find(path);
            ASSERT_NE(solution, solutions.end());
            play.select_level(&pack, i);
            board.enter();
            Next next = Next::STAY;
            for (const auto& [start, end] : solution->second) {
                std::size_t presses = 0;
                for (const ScreenPoint& target : {start, end}) {
                    const std::vector<KeyPress> keys =
                        presses_to(tab_points(play.current_level()), board.cursor(), target);
                    for (const KeyPress& key : keys)
                        press(key);
                    ASSERT_EQ(board.cursor().x, target.x);
                    ASSERT_EQ(board.cursor().y, target.y);
                    next = press({SDLK_RETURN, KMOD_NONE});
                    presses += keys.size() + 1;
                }
                per_cut.push_back(presses);
            }
            EXPECT_EQ(next, Next::RESULT);
            EXPECT_EQ(board.finished_score(), MAX_SCORE);
            ++levels;
        }
    }
    EXPECT_EQ(levels, solutions.size());
    std::sort(per_cut.begin(), per_cut.end());
    std::cout << "Keys pressed per cut, over " << per_cut.size() << " cuts of " << levels << " levels: median "
              << per_cut[per_cut.size() / 2] << ", worst " << per_cut.back() << "\n";
}

} // namespace
