#include "game/result_screen.h"

#include "game/menu.h"
#include "geometry/label_place.h"
#include "levels/window_layout.h"

#include "support/geometry_printing.h"
#include "support/headless.h"

#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(ResultMessage, StarsUpToFiveAndThePerfectMarkAfterThem)
{
    struct Case {
        std::int32_t score;
        const char* message;
    };
    const Case cases[] = {
        {-10, "You lose!"},  {-1, "You lose!"},    {0, "You lose!"},
        {1, "You win!*"},    {2, "You win!**"},    {3, "You win!***"},
        {4, "You win!****"}, {5, "You win!*****"}, {6, "You win!***** PERFECT!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.score));
        EXPECT_EQ(result_message(c.score), c.message);
    }
}

TEST(ShareLabel, SixSignificantDigitsWithoutTrailingZeros)
{
    struct Case {
        float percent;
        const char* label;
    };
    const Case cases[] = {
        {33.3f, "33.3"}, {66.7f, "66.7"}, {50.0f, "50"}, {12.5f, "12.5"}, {100.0f, "100"}, {0.0f, "0"}, {0.1f, "0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(share_label(c.percent), c.label);
    }
}

TEST(ResultReason, SaysWhyALevelWasWonOrLost)
{
    // The level text gives the number of polygons, the lines and the parts wanted, then each
    // polygon as its corner count and coordinates. So 1 2 3 is one polygon, two lines and three
    // parts, and cuts at 33 and 66 leave 33, 33 and 34 percent against a target of 100 / 3.
    struct Case {
        const char* label;
        const char* level;
        std::vector<float> cut_rows;
        const char* reason;
    };
    // A 100 by 100 square at the board's corner, cut along board rows.
    const Case cases[] = {
        {"an even split", "1 1 2 4 0 0 100 0 100 100 0 100", {50}, "largest 50%, smallest 50%, target 50%"},
        {"a win a little off", "1 1 2 4 0 0 100 0 100 100 0 100", {48}, "largest 52%, smallest 48%, target 50%"},
        {"thirds wanted", "1 2 3 4 0 0 100 0 100 100 0 100", {33, 66}, "largest 34%, smallest 33%, target 33.3%"},
        {"too unequal", "1 1 2 4 0 0 100 0 100 100 0 100", {30}, "parts too unequal: 70% and 30%"},
        {"one part too few", "1 1 3 4 0 0 100 0 100 100 0 100", {50}, "2 parts, 3 wanted"},
        {"a line that cut nothing", "1 1 2 4 0 0 100 0 100 100 0 100", {150}, "1 part, 2 wanted"},
        {"no parts at all", "0 1 1", {150}, "0 parts, 1 wanted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::istringstream in(c.level);
        Level level = Level::fresh();
        level.read_from(in);
        for (const float row : c.cut_rows)
            level.cut(Segment(Point(-10, row), Point(150, row)));
        const std::int32_t score = level.compute_score();
        // A wrong number of parts is named before their sizes: two equal halves where 3 are wanted
        // give "2 parts, 3 wanted".
        EXPECT_EQ(result_reason(level, score), c.reason);
    }
}

// Three squares side by side; the level's centre is the middle one's.
constexpr char THREE_SQUARES[] = "3 1 4\n"
                                 "4 0 0 100 0 100 100 0 100\n"
                                 "4 200 0 300 0 300 100 200 100\n"
                                 "4 400 0 500 0 500 100 400 100\n";
// One square to be halved by its single line.
constexpr char ONE_SQUARE[] = "1 1 2 4 0 0 100 0 100 100 0 100";

class ResultScreen : public HeadlessTest {
protected:
    /// The game on its default pack with the level at the index current.
    Game& start_on(std::uint32_t index)
    {
        // The level files must be written before this, or there is no level at the index for
        // select_level to pick. The null pack keeps the one the game started on.
        Game& game = start_game();
        game.play_state().select_level(nullptr, index);
        return game;
    }

    static std::int32_t cut_at(Game& game, float y, float to_x = 150)
    {
        // The default end at x = 150 lies between a square at 0 to 100 and the next one at 200, so
        // just the first is cut.
        return game.play_state().cut(Segment(Point(-10, y), Point(to_x, y)));
    }

    /// The type of the next event in the queue, or SDL_NOEVENT.
    static int next_queued()
    {
        SDL_Event event{};
        // Polling takes the event out of the queue, so two calls in a row look at two successive
        // events.
        return SDL_PollEvent(&event) == 1 ? int(event.type) : int(SDL_NOEVENT);
    }

    /// Empties the queue, so that a case leaves nothing to the next one.
    static void drain()
    {
        while (next_queued() != SDL_NOEVENT) {
        }
    }
};

TEST_F(ResultScreen, TheLastFrameShowsThePartsMovedApartAndLabelled)
{
    write_level("three", THREE_SQUARES);
    Game& game = start_on(0);
    // The first square cut at 40: shares 13.3 and 20, then 33.3 twice; a loss.
    ASSERT_EQ(cut_at(game, 40), -1);
    std::vector<Coordinates> means;
    for (const Polygone& part : game.play_state().current_level().parts())
        means.push_back(exact(part.mean_point()));
    ASSERT_EQ(means, (std::vector<Coordinates>{{50, 20}, {50, 70}, {250, 50}, {450, 50}}));
    push_key(SDLK_SPACE);
    push_quit();
    game.show_result(-1);
    ASSERT_FALSE(game.quit());

    // Frame 19, from the centre (250, 50): the upper piece moves by
    // (-38, -5.7) and the lower one by (-38, 3.8), both truncated toward
    // zero; the middle square stays; the last one moves by (38, 0).
    // The smallest part, the upper piece, is outlined in red.
    expect_pixels({
        {"upper piece, top", 112, 95, RED},
        {"upper piece, bottom", 112, 135, RED},
        {"upper piece, left", 62, 115, RED},
        {"upper piece, right", 162, 105, RED},
        {"above the upper piece, had it been rounded", 112, 94, WHITE},
        {"left of the upper piece", 61, 115, WHITE},
        {"where a twentieth step would put it", 60, 115, WHITE},
        {"where it stood before the animation", 100, 131, WHITE},
        {"where its top stood before the animation", 150, 100, WHITE},
        {"lower piece, top", 112, 143, BLACK},
        {"lower piece, bottom", 112, 203, BLACK},
        {"lower piece, left", 62, 173, BLACK},
        {"lower piece, right", 162, 173, BLACK},
        {"below the lower piece's top, had it been rounded", 112, 144, WHITE},
        {"below the lower piece", 112, 204, WHITE},
        {"middle square, top", 350, 100, BLACK},
        {"middle square, left", 300, 150, BLACK},
        {"middle square, right", 400, 150, BLACK},
        {"middle square, bottom", 350, 200, BLACK},
        {"above the middle square", 350, 99, WHITE},
        {"inside the middle square", 301, 150, WHITE},
        {"last square, top", 588, 100, BLACK},
        {"last square, left", 538, 150, BLACK},
        {"last square, right", 638, 150, BLACK},
        {"left of the last square", 537, 150, WHITE},
        {"where the last square stood", 500, 150, WHITE},
    });

    // Each label in the small font, centred on the moved part's mean point,
    // where each has room. The smallest is named on a tiny line under its
    // share; its label, too tall for it then, stands right of it, a line
    // leading in.
    const SDL_Rect share = text_box("13.3%", 0, 0, FONT_SIZE / 2);
    const SDL_Rect named = text_box(SMALLEST_MARK, 0, 0, TINY_FONT_SIZE);
    const int centre_x = 162 + LABEL_OFFSET + std::max(share.w, named.w) / 2;
    const int top = 115 - (share.h + named.h) / 2;
    EXPECT_TRUE(centered_text_shown("13.3%", centre_x, top + share.h / 2));
    EXPECT_TRUE(text_shown(SMALLEST_MARK, {centre_x, top + share.h}, TextSize::TINY, Anchor::CENTRE));
    EXPECT_TRUE(is(colour_at(162, 115), BLACK));
    EXPECT_TRUE(centered_text_shown("20%", 112, 173));
    EXPECT_TRUE(centered_text_shown("33.3%", 350, 150));
    EXPECT_TRUE(centered_text_shown("33.3%", 588, 150));

    EXPECT_TRUE(text_shown("parts : 4/4", PARTS_COUNTER_AT));
    EXPECT_TRUE(text_shown("lines : 0", LINES_COUNTER_AT, FONT_SIZE, true));
    EXPECT_TRUE(text_shown("You lose!", VERDICT_AT));
}

TEST_F(ResultScreen, SaysWhatAClickDoesNext)
{
    struct Case {
        const char* label;
        float row;
        std::uint32_t level;
        const char* next_step;
    };
    const Case cases[] = {
        {"a loss", 20, 0, "click to try again"},
        {"a win with a level after it", 50, 0, "click for the next level"},
        {"a win on the pack's last level", 50, 1, "click for the menu"},
    };
    write_level("a", ONE_SQUARE);
    write_level("b", ONE_SQUARE);
    Game& game = start_on(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        game.play_state().select_level(nullptr, c.level);
        const std::int32_t score = cut_at(game, c.row);
        // Looked at while the screen waits, before a key goes on; the menu
        // that may follow is left at once.
        bool shown = false;
        int waits = 0;
        game.set_event_source([&](SDL_Event* event) {
            if (waits++ == 0)
                shown = text_shown(c.next_step, NEXT_STEP_AT, TextSize::SMALL, Anchor::RIGHT);
            *event = waits == 1 ? key_event(SDLK_SPACE) : key_event(SDLK_ESCAPE);
            return 1;
        });
        game.show_result(score);
        EXPECT_TRUE(shown);
    }
}

TEST_F(ResultScreen, ALabelGoesWhereItsPieceHasRoomForIt)
{
    // An L and the square left of it, cut apart by nothing: the L's mean
    // point, (60, 60), lies in its notch, where no label may go.
    write_level("ell", "2 1 3 6 0 0 160 0 160 40 40 40 40 160 0 160 4 300 0 400 0 400 100 300 100");
    Game& game = start_on(0);
    // The square halved: 52.8, 23.6 and 23.6 percent.
    ASSERT_EQ(game.play_state().cut(Segment(Point(200, 50), Point(500, 50))), -1);
    const Polygone& ell = game.play_state().current_level().parts()[0];
    ASSERT_FALSE(box_inside(ell, ell.mean_point(), 1, 1));
    push_key(SDLK_SPACE);
    push_quit();
    game.show_result(-1);
    // Frame 19 moves the L by its drift from the level's centre; its label
    // stands at its widest point, moved alike, inside the L.
    const Point centre = game.play_state().saved_level().center();
    const Vector drift = Vector(centre, ell.mean_point()).divided_by(DRIFT_DIVISOR).times(float(RESULT_FRAMES - 1));
    const std::string label = share_label(game.play_state().current_level().part_percents()[0]) + "%";
    const SDL_Rect box = text_box(label, 0, 0, FONT_SIZE / 2);
    Point place = label_place(ell, box.w / 2.0, box.h / 2.0);
    EXPECT_TRUE(box_inside(ell, place, box.w / 2.0, box.h / 2.0));
    place.translate(float(int(drift.x())), float(int(drift.y())));
    EXPECT_TRUE(centered_text_shown(label, int(place.x() + BOARD_OFFSET), int(place.y() + BOARD_OFFSET)));
}

TEST_F(ResultScreen, ALossStartsTheSameLevelAgainWithAllItsLines)
{
    write_level("three", THREE_SQUARES);
    Game& game = start_on(0);
    const Level start = game.play_state().current_level();
    ASSERT_EQ(cut_at(game, 40), -1);
    push_button(SDL_BUTTON_LEFT, 400, 300);
    push_quit();
    game.show_result(-1);

    EXPECT_FALSE(game.quit());
    EXPECT_EQ(game.play_state().level_index(), 0u);
    const Level& level = game.play_state().current_level();
    EXPECT_EQ(exact(level.parts()), exact(start.parts()));
    EXPECT_EQ(level.lines_left(), 1);
    EXPECT_EQ(level.wanted_parts(), 4u);
}

TEST_F(ResultScreen, AWinMovesToTheNextLevelWithTheFinishedOneBackAsItStarted)
{
    write_level("a", ONE_SQUARE);
    write_level("b", "1 2 3 4 200 0 300 0 300 100 200 100");
    Game& game = start_on(0);
    const LevelPack& pack = *game.play_state().pack();
    const Level first = pack.levels[0];
    const Level second = pack.levels[1];
    ASSERT_EQ(cut_at(game, 50), 6);
    push_key(SDLK_SPACE);
    push_quit();
    game.show_result(6);

    EXPECT_FALSE(game.quit());
    // The halves' mean points, 25 above and below the centre, end 4.75
    // pixels further out, truncated to 4.
    EXPECT_TRUE(text_shown("You win!***** PERFECT!!", VERDICT_AT));
    EXPECT_TRUE(centered_text_shown("50%", 150, 125 - 4));
    EXPECT_TRUE(centered_text_shown("50%", 150, 175 + 4));
    EXPECT_EQ(game.play_state().level_index(), 1u);
    EXPECT_EQ(exact(pack.levels[0].parts()), exact(first.parts()));
    EXPECT_EQ(pack.levels[0].lines_left(), 1);
    EXPECT_EQ(exact(game.play_state().saved_level().parts()), exact(second.parts()));
    EXPECT_EQ(game.play_state().saved_level().lines_left(), 2);
}

TEST_F(ResultScreen, AWinOnTheLastLevelOfAPackOpensTheMenu)
{
    // A window closed on the result screen ends the game there, with the
    // level put back all the same; the menu is not shown.
    struct Case {
        const char* label;
        std::function<void()> push_events;
        bool menu_shown;
        Uint8 left_queued;
    };
    const Case cases[] = {
        {"a key, then Escape in the menu",
         [] {
             push_key(SDLK_SPACE);
             push_key(SDLK_ESCAPE);
         },
         true, SDL_USEREVENT},
        {"a window close",
         [] {
             push_quit();
             push_motion(0, 0);
         },
         false, SDL_MOUSEMOTION},
    };
    write_level("a", ONE_SQUARE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Game& game = start_on(0);
        const Level start = game.play_state().current_level();
        ASSERT_EQ(cut_at(game, 50), 6);
        c.push_events();
        push(typed_event(SDL_USEREVENT));
        push_quit();
        game.show_result(6);

        EXPECT_TRUE(game.quit());
        EXPECT_EQ(next_queued(), c.left_queued);
        EXPECT_EQ(text_shown("Default level pack", TITLE_AT), c.menu_shown);
        EXPECT_FALSE(game.play_state().has_level());
        const LevelPack& pack = *game.play_state().pack();
        EXPECT_EQ(exact(pack.levels[0].parts()), exact(start.parts()));
        EXPECT_EQ(pack.levels[0].lines_left(), 1);
        EXPECT_EQ(pack.progress.results(), std::vector<std::int32_t>{6});
        drain();
    }
}

TEST_F(ResultScreen, TheWaitGoesOnAtTheFirstPressAndIgnoresTheRest)
{
    struct Case {
        const char* label;
        std::function<void()> push_press;
    };
    const Case cases[] = {
        {"Enter", [] { push_key(SDLK_RETURN); }},
        {"the keypad's Enter", [] { push_key(SDLK_KP_ENTER); }},
        {"Space", [] { push_key(SDLK_SPACE); }},
        {"the left button", [] { push_button(SDL_BUTTON_LEFT, 150, 150); }},
        {"the right button", [] { push_button(SDL_BUTTON_RIGHT, 150, 150); }},
        {"the middle button", [] { push_button(SDL_BUTTON_MIDDLE, 150, 150); }},
        {"the wheel", [] { push_button(SDL_BUTTON_WHEELUP, 150, 150); }},
    };
    write_level("a", ONE_SQUARE);
    Game& game = start_on(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        game.play_state().select_level(nullptr, 0);
        ASSERT_EQ(cut_at(game, 40), -1);
        push_motion(300, 300);
        push(key_event(SDLK_a, SDL_KEYUP));
        push(button_event(SDL_BUTTON_LEFT, 0, 0, SDL_MOUSEBUTTONUP));
        push_motion(20, 20);
        // Keys that mean something elsewhere do nothing here.
        for (const SDLKey key : {SDLK_a, SDLK_m, SDLK_h, SDLK_s, SDLK_TAB})
            push_key(key);
        c.push_press();
        // What follows the press stays in the queue; the close is there only
        // to end a wait that let the press go by.
        push(typed_event(SDL_USEREVENT));
        push_quit();
        game.show_result(-1);

        EXPECT_FALSE(game.quit());
        EXPECT_EQ(next_queued(), SDL_USEREVENT);
        EXPECT_EQ(next_queued(), SDL_QUIT);
        EXPECT_EQ(game.play_state().current_level().lines_left(), 1);
        drain();
    }
}

TEST_F(ResultScreen, ALabelWithoutRoomInItsPieceStandsBesideItWithALine)
{
    // A bar 6 units wide beside a square: no share's label fits in the bar.
    // The level's centre is the middle of the parts' means, (200, 150), and
    // the bar's mean is (300, 150): the bar drifts right by 19 pixels.
    write_level("bar", "2 0 2 4 0 50 200 50 200 250 0 250 4 297 50 303 50 303 250 297 250");
    Game& game = start_on(0);
    ASSERT_EQ(cut_at(game, 20), -1);
    push_key(SDLK_SPACE);
    push_quit();
    game.show_result(-1);
    const int left = 297 + BOARD_OFFSET + 19, right = 303 + BOARD_OFFSET + 19;
    const int top = 50 + BOARD_OFFSET, bottom = 250 + BOARD_OFFSET;
    // Nothing written inside the bar, but for the line that leads to it.
    int inside = 0;
    for (int y = top + 2; y < bottom - 1; ++y) {
        for (int x = left + 2; x < right - 1; ++x)
            inside += !is(colour_at(x, y), WHITE) && !is(colour_at(x, y), BLACK);
    }
    EXPECT_EQ(inside, 0);
    // The label right of it (above it, it would come too near the bar's
    // top), and the line from it into the bar, along the bar's middle.
    const int middle = (top + bottom) / 2;
    int label = 0;
    for (int y = middle - 15; y <= middle + 15; ++y) {
        for (int x = right + LABEL_OFFSET; x <= right + LABEL_OFFSET + 70; ++x)
            label += is(colour_at(x, y), BLACK);
    }
    EXPECT_GT(label, 20);
    EXPECT_TRUE(is(colour_at(right + LABEL_OFFSET / 2, middle), BLACK));
}

TEST_F(ResultScreen, UndoRestartAndEscapeLeaveTheResultRecorded)
{
    // Two lines, thirds wanted: cuts at 30 and 60 leave 30, 30 and 40, a
    // win of one star; each key leaves it recorded.
    write_level("a", "1 2 3 4 0 0 100 0 100 100 0 100");
    write_level("b", ONE_SQUARE);
    struct Case {
        const char* label;
        SDLKey key;
        bool on_board;
        std::int32_t lines_left;
        const char* notice;
    };
    const Case cases[] = {
        {"u", SDLK_u, true, 1, "Took back the last cut"},
        {"Backspace", SDLK_BACKSPACE, true, 1, "Took back the last cut"},
        {"r", SDLK_r, true, 2, "Started the level again"},
        {"Escape", SDLK_ESCAPE, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Game& game = start_on(0);
        ASSERT_EQ(game.play_state().cut(Segment(Point(-10, 30), Point(150, 30))), LEVEL_GOES_ON);
        const std::int32_t score = game.play_state().cut(Segment(Point(-10, 60), Point(150, 60)));
        ASSERT_GT(score, 0);
        ASSERT_LT(score, MAX_SCORE);
        push_key(c.key);
        if (!c.on_board)
            push_key(SDLK_ESCAPE);
        game.show_result(score);
        EXPECT_EQ(game.play_state().pack()->progress.get(0), score);
        EXPECT_EQ(game.play_state().level_index(), c.on_board ? 0u : NO_LEVEL);
        if (c.on_board) {
            EXPECT_FALSE(game.quit());
            EXPECT_EQ(game.play_state().current_level().lines_left(), c.lines_left);
            game.handle(motion_event(0, 0));
            EXPECT_TRUE(notice_shown(c.notice));
        } else {
            // The menu, left by the second Escape.
            EXPECT_TRUE(game.quit());
            EXPECT_TRUE(text_shown("Default level pack", TITLE_AT));
        }
        game_.reset();
        Display::shutdown();
    }
}

TEST_F(ResultScreen, AWindowCloseDuringTheWaitSetsQuitAndStillRestarts)
{
    write_level("a", ONE_SQUARE);
    Game& game = start_on(0);
    ASSERT_EQ(cut_at(game, 40), -1);
    push_motion(300, 300);
    push_quit();
    push(typed_event(SDL_USEREVENT));
    game.show_result(-1);

    // A close does not skip the way out of the screen: quit is set, and the level is still put
    // back to one part with its one line.
    EXPECT_TRUE(game.quit());
    EXPECT_EQ(next_queued(), SDL_USEREVENT);
    EXPECT_EQ(game.play_state().level_index(), 0u);
    EXPECT_EQ(game.play_state().current_level().parts().size(), 1u);
    EXPECT_EQ(game.play_state().current_level().lines_left(), 1);
}

TEST_F(ResultScreen, ALevelWithoutPartsShowsTheCountersAndTheMessageAlone)
{
    // No polygon and no line: any cut finishes it, as a loss.
    write_level("bare", "0 0 1");
    Game& game = start_on(0);
    ASSERT_EQ(cut_at(game, 40), -1);
    push_key(SDLK_SPACE);
    push_quit();
    ASSERT_NO_THROW(game.show_result(-1));

    EXPECT_FALSE(game.quit());
    EXPECT_TRUE(text_shown("parts : 0/1", PARTS_COUNTER_AT));
    EXPECT_TRUE(text_shown("lines : 0", LINES_COUNTER_AT, FONT_SIZE, true));
    EXPECT_TRUE(text_shown("You lose!", VERDICT_AT));
    EXPECT_TRUE(text_shown("0 parts, 1 wanted", REASON_AT, TextSize::SMALL));
    EXPECT_TRUE(text_shown("click to try again", NEXT_STEP_AT, TextSize::SMALL, Anchor::RIGHT));
    EXPECT_EQ(
        drawn_outside({text_box("parts : 0/1", PARTS_COUNTER_AT), text_box("lines : 0", LINES_COUNTER_AT),
                       text_box("You lose!", VERDICT_AT), text_box("0 parts, 1 wanted", REASON_AT, TextSize::SMALL),
                       text_box("click to try again", NEXT_STEP_AT, TextSize::SMALL, Anchor::RIGHT),
                       text_box(RESULT_KEYS, RESULT_KEYS_AT, TextSize::TINY, Anchor::RIGHT)}),
        0);
    EXPECT_EQ(game.play_state().level_index(), 0u);
    EXPECT_EQ(game.play_state().current_level().lines_left(), 0);
}

} // namespace

namespace {

bool within(const SDL_Rect& box, const WindowArea& area)
{
    // right and bottom belong to the area, so the last pixel of the box is compared: x = 10 and w
    // = 5 cover 10 to 14 and still fit where right is 14.
    return box.x >= area.left && box.y >= area.top && box.x + box.w - 1 <= area.right &&
           box.y + box.h - 1 <= area.bottom;
}

using ResultLayout = HeadlessTest;

TEST_F(ResultLayout, TheTextsStayInTheAreasThePiecesMustLeaveAlone)
{
    open_display();
    // The longest of each text: counters of two-digit counts, the perfect
    // verdict, a long reason, the longest next step.
    const std::pair<SDL_Rect, WindowArea> texts[] = {
        {text_box("parts : 99/99", PARTS_COUNTER_AT), RESULT_COUNTERS_AREA},
        {text_box("lines : -99", LINES_COUNTER_AT), RESULT_COUNTERS_AREA},
        {text_box(result_message(6), VERDICT_AT), RESULT_VERDICT_AREA},
        {text_box("parts too unequal: 100% and 0.1%", REASON_AT, TextSize::SMALL), RESULT_VERDICT_AREA},
        {text_box("largest 33.3%, smallest 33.3%, target 33.3%", REASON_AT, TextSize::SMALL), RESULT_VERDICT_AREA},
        {text_box("click for the next level", NEXT_STEP_AT, TextSize::SMALL, Anchor::RIGHT), RESULT_VERDICT_AREA},
    };
    for (const auto& [box, area] : texts) {
        SCOPED_TRACE(std::to_string(box.x) + ", " + std::to_string(box.y));
        EXPECT_GT(box.w, 0);
        EXPECT_TRUE(within(box, area));
    }
}

} // namespace
