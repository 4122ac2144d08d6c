#include "game/game.h"

#include "game/board_screen.h"
#include "game/menu.h"
#include "game/result_screen.h"
#include "levels/window_layout.h"
#include "support/headless.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

namespace {

using GameStart = HeadlessTest;

TEST_F(GameStart, ClosingTheFirstMenuSavesARecordForEveryPack)
{
    write_level("one", "1 1 2 4 0 0 100 0 100 100 0 100");
    write_level("easy/two", "1 1 2 4 0 0 100 0 100 100 0 100");
    Game& game = start_game();
    EXPECT_EQ(loading_output, "pack 0 : \nloading ./levels/one\npack 1 : easy\nloading ./levels/easy/two\n"
                              "no progression file found\n");
    push_quit();
    game.run();
    EXPECT_EQ(read_file(".quandrel"), "0|[-1]\n4|easy[-1]\n");
}

} // namespace

namespace {

using GameView = HeadlessTest;

const char SQUARE[] = "1 1 2 4 0 0 100 0 100 100 0 100";

/// The settings file of the test's home folder.
std::string settings_path()
{
    return std::string(std::getenv("HOME")) + "/.config/quandrel/settings";
}

TEST_F(GameView, F10CyclesTheScalesAndF11SwitchesFullscreenOnEveryScreen)
{
    write_level("one", SQUARE);
    Game& game = start_game();
    Display& display = *Display::instance();
    // A desktop of unknown size: every scale is offered.
    display.set_desktop({0, 0});
    EXPECT_EQ(display.scale(), 1);
    for (const int scale : {2, 3, 1, 2}) {
        SCOPED_TRACE("to scale " + std::to_string(scale));
        push_key(SDLK_F10);
        push_key(SDLK_RETURN);
        game.show_menu();
        EXPECT_EQ(display.scale(), scale);
        // The window is drawn at its own size.
        EXPECT_EQ(display.window_surface()->w, 800 * scale);
        EXPECT_EQ(screen()->w, 800 * scale);
    }
    // The result screen takes them too, and they do not count as its key.
    game.play_state().select_level(nullptr, 0);
    ASSERT_EQ(game.play_state().cut(Segment(Point(-10, 50), Point(150, 50))), MAX_SCORE);
    push_key(SDLK_F11);
    push_key(SDLK_F11);
    push_key(SDLK_F11);
    push_key(SDLK_SPACE);
    push_key(SDLK_ESCAPE);
    game.show_result(MAX_SCORE);
    EXPECT_TRUE(display.fullscreen());
    // F10 leaves a fullscreen view alone.
    push_key(SDLK_F10);
    push_key(SDLK_F11);
    push_key(SDLK_ESCAPE);
    game.show_menu();
    EXPECT_FALSE(display.fullscreen());
    EXPECT_EQ(display.scale(), 2);
}

TEST_F(GameView, F10OffersTheScalesThatFitTheDesktop)
{
    write_level("one", SQUARE);
    Game& game = start_game();
    Display& display = *Display::instance();
    display.set_desktop({2560, 1440});
    for (const int scale : {2, 1, 2}) {
        SCOPED_TRACE("to scale " + std::to_string(scale));
        push_key(SDLK_F10);
        push_key(SDLK_RETURN);
        game.show_menu();
        EXPECT_EQ(display.scale(), scale);
    }
}

TEST_F(GameView, ClicksOnAScaledWindowLandWhereThePlayerSeesThem)
{
    for (int i = 0; i < 5; ++i)
        write_level("l" + std::to_string(i), SQUARE);
    GameOptions options;
    options.scale = 2;
    Game& game = start_game(0, options);
    ASSERT_EQ(Display::instance()->window_surface()->w, 1600);
    // Window pixel (300, 300) shows frame pixel (150, 150): the first cell,
    // not the fifth that lies under frame pixel (300, 300).
    push_motion(300, 300);
    push_button(SDL_BUTTON_LEFT, 300, 300);
    game.show_menu();
    EXPECT_EQ(game.play_state().level_index(), 0u);
    EXPECT_TRUE(is(colour_at(2 * 68, 2 * 68), LIGHT_GREY));
}

TEST_F(GameView, TheScaleAndTheLastPackAreKeptBetweenRuns)
{
    write_level("one", SQUARE);
    write_level("easy/two", SQUARE);
    write_file(settings_path(), "future=kept\nnot a line\n");
    {
        testing::internal::CaptureStderr();
        Game& game = start_game();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "settings: line 2 of " + settings_path() + " is not key=value, ignored\n");
        Display::instance()->set_desktop({0, 0});
        // The next pack, its level chosen, then the game left; at a scale
        // of 2 the window's pixels are twice the frame's.
        push_key(SDLK_F10);
        push_button(SDL_BUTTON_LEFT, 2 * 759, 2 * 100);
        push_motion(200, 200);
        push_button(SDL_BUTTON_LEFT, 200, 200);
        push_quit();
        game.run();
    }
    EXPECT_EQ(read_file(settings_path()), "future=kept\nnot a line\nscale=2\npack=easy\n");
    game_.reset();
    Display::shutdown();

    // On a screen where scale 2 fits, whatever the driver's desktop.
    GameOptions roomy;
    roomy.desktop = PixelSize{2560, 1440};
    testing::internal::CaptureStderr();
    Game& again = start_game(0, roomy);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(again.library().menu_pack, 1u);
    EXPECT_EQ(Display::instance()->scale(), 2);
    game_.reset();
    Display::shutdown();

    // The command line wins over the settings.
    GameOptions options;
    options.scale = 3;
    testing::internal::CaptureStderr();
    start_game(0, options);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Display::instance()->window_surface()->w, 2400);
}

TEST_F(GameView, F10AndF11SayWhatTheyDid)
{
    write_level("one", SQUARE);
    struct Case {
        const char* label;
        PixelSize desktop;
        std::vector<SDLKey> keys;
        const char* notice;
    };
    const Case cases[] = {
        {"a scale up", {3840, 2160}, {SDLK_F10}, "Scale 2"},
        {"back to 1, 3 not fitting", {2560, 1440}, {SDLK_F10, SDLK_F10}, "Scale 1: scale 3 does not fit this screen"},
        {"no larger scale", {1920, 1080}, {SDLK_F10}, "Scale 2 does not fit this screen"},
        {"fullscreen", {1920, 1080}, {SDLK_F11}, "Fullscreen"},
        {"F10 in fullscreen", {1920, 1080}, {SDLK_F11, SDLK_F10}, "Leave fullscreen (F11) to change the scale"},
        {"back to a window", {1920, 1080}, {SDLK_F11, SDLK_F11}, "Scale 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        game_.reset();
        Display::shutdown();
        Game& game = start_game();
        Display::instance()->set_desktop(c.desktop);
        // In the menu; the notice stays there until the next key or click.
        for (const SDLKey key : c.keys)
            push_key(key);
        push(motion_event(5, 590));
        push_key(SDLK_RETURN);
        game.show_menu();
        EXPECT_TRUE(text_shown(c.notice, MENU_NOTICE_AT, TextSize::SMALL, Anchor::CENTRE));
    }
}

TEST_F(GameView, AStoredScaleTooLargeForTheScreenIsNotUsed)
{
    write_level("one", SQUARE);
    write_file(settings_path(), "scale=3\n");
    // Chosen on a 4K screen, the game now starts on a 1440-line one.
    GameOptions options;
    options.desktop = PixelSize{2560, 1440};
    Game& game = start_game(0, options);
    EXPECT_EQ(Display::instance()->scale(), 2);
    push_quit();
    game.run();
    // Kept for the screen it was chosen on.
    EXPECT_EQ(read_file(settings_path()), "scale=3\n");
}

TEST_F(GameView, ASettingOutOfRangeIsNamedOnceAndIgnored)
{
    write_level("one", SQUARE);
    write_file(settings_path(), "scale=7\nsound=loud\nscale=" + std::string(100, '9') + "\n");
    testing::internal::CaptureStderr();
    Game& game = start_game();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "settings: scale=" + std::string(40, '9') + "... in " +
                                                          settings_path() +
                                                          " is not 1, 2 or 3: ignored\nsettings: sound=loud in " +
                                                          settings_path() + " is not on or off: ignored\n");
    EXPECT_EQ(Display::instance()->scale(), 1);
    EXPECT_TRUE(game.sound().enabled());
}

TEST_F(GameView, WithoutItsViewKeysTheFrameStaysAtOneAndF10AndF11DoNothing)
{
    write_level("one", SQUARE);
    write_level("two", SQUARE);
    write_file(settings_path(), "scale=2\n");
    GameOptions options;
    options.scale = 3;
    options.view_keys = false;
    Game& game = start_game(0, options);
    Display& display = *Display::instance();
    display.set_desktop({0, 0});
    EXPECT_EQ(display.scale(), 1);
    EXPECT_EQ(display.window_surface()->w, 800);
    // Taken from every screen all the same: on the result screen they are
    // not the key that goes on, the a is.
    game.play_state().select_level(&game.library().packs[0], 0);
    ASSERT_EQ(game.play_state().cut(Segment(Point(50, -50), Point(50, 150))), MAX_SCORE);
    push_key(SDLK_F10);
    push_key(SDLK_F11);
    push_key(SDLK_SPACE);
    game.show_result(MAX_SCORE);
    EXPECT_EQ(game.play_state().level_index(), 1u);
    SDL_Event left{};
    EXPECT_EQ(SDL_PollEvent(&left), 0);
    EXPECT_EQ(display.scale(), 1);
    EXPECT_FALSE(display.fullscreen());
    push_quit();
    game.run();
    EXPECT_EQ(read_file(settings_path()), "scale=2\n");
}

/// Whether the text's box lies within the rectangle.
testing::AssertionResult inside(const SDL_Rect& text, const ScreenRect& box)
{
    if (text.w > 0 && text.x >= box.x && text.y >= box.y && text.x + text.w <= box.x + box.width &&
        text.y + text.h <= box.y + box.height)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "a box of " << text.w << "x" << text.h << " at " << text.x << "," << text.y
                                       << " outside " << box.width << "x" << box.height << " at " << box.x << ","
                                       << box.y;
}

/// Whether two texts' boxes leave each other alone.
bool apart(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
}

TEST_F(GameView, ShownSmallTheSmallTextsGrowOnEveryScreenAndKeepToTheirBoxes)
{
    // As the web page plays it: a step at a time, the scale told between.
    write_level("one", SQUARE);
    write_level("two", SQUARE);
    teach_first_start = true;
    GameOptions options;
    options.view_keys = false;
    Game& game = start_game(0, options);
    const Display& display = *Display::instance();
    game.start();
    game.step();
    const ScreenRect& panel = HOW_TO_PANEL;
    const ScreenRect lines{panel.x + HOW_TO_MARGIN, panel.y, panel.width - 2 * HOW_TO_MARGIN, panel.height};
    const auto how_to_line = [&](std::size_t i) {
        return ScreenPoint{lines.x, panel.y + HOW_TO_FIRST_LINE_Y + int(i - 1) * HOW_TO_LINE_STEP};
    };
    ASSERT_EQ(display.font_size(TextSize::TINY), TINY_FONT_SIZE);
    EXPECT_TRUE(text_shown(HOW_TO_LINES[1], how_to_line(1), TextSize::TINY));

    // Two thirds of its size: only the tiny font needs to grow, and the
    // how-to over the board is drawn again in it.
    game.set_shown_scale(0.65);
    game.step();
    ASSERT_EQ(display.font_size(TextSize::TINY), 16);
    ASSERT_EQ(display.font_size(TextSize::SMALL), FONT_SIZE / 2);
    for (std::size_t i = 1; i + 1 < HOW_TO_LINE_COUNT; ++i) {
        SCOPED_TRACE(HOW_TO_LINES[i]);
        EXPECT_TRUE(text_shown(HOW_TO_LINES[i], how_to_line(i), TextSize::TINY));
        EXPECT_TRUE(inside(text_box(HOW_TO_LINES[i], how_to_line(i), TextSize::TINY), lines));
    }
    game.dispatch(key_event(SDLK_SPACE));
    game.step();

    // Smaller still: both grow as far as their boxes allow.
    game.set_shown_scale(0.3);
    game.step();
    ASSERT_EQ(display.font_size(TextSize::TINY), TINY_FONT_LARGEST);
    ASSERT_EQ(display.font_size(TextSize::SMALL), SMALL_FONT_LARGEST);
    ASSERT_EQ(display.font_size(TextSize::LARGE), FONT_SIZE);
    for (const BoardControl& control : BOARD_CONTROLS) {
        SCOPED_TRACE(control.label);
        const int height = text_box(control.label, {0, 0}, TextSize::TINY).h;
        const ScreenPoint at{control.rect.x + control.rect.width / 2,
                             control.rect.y + (control.rect.height - height) / 2};
        EXPECT_TRUE(text_shown(control.label, at, TextSize::TINY, Anchor::CENTRE));
        EXPECT_TRUE(inside(text_box(control.label, at, TextSize::TINY, Anchor::CENTRE), control.rect));
    }
    const SDL_Rect label = text_box("Default pack, level 1 of 2", LEVEL_LABEL_AT, TextSize::SMALL, Anchor::RIGHT);
    EXPECT_TRUE(text_shown("Default pack, level 1 of 2", LEVEL_LABEL_AT, TextSize::SMALL, Anchor::RIGHT));
    EXPECT_LE(label.y + label.h, HOW_TO_BUTTON.y);
    EXPECT_TRUE(inside(
        text_box("?", {HOW_TO_BUTTON.x + HOW_TO_BUTTON.width / 2, HOW_TO_BUTTON.y}, TextSize::SMALL, Anchor::CENTRE),
        HOW_TO_BUTTON));
    // The notices above the status line, the status line above the controls.
    const SDL_Rect notice =
        text_box("Hint: this cut leads to a perfect split", NOTICE_AT, TextSize::SMALL, Anchor::CENTRE);
    EXPECT_LE(notice.y + notice.h, STATUS_AT.y);
    for (const DeadEnd dead_end : {DeadEnd::UNDECIDED, DeadEnd::TAKE_BACK, DeadEnd::RESTART}) {
        SCOPED_TRACE(dead_end_text(dead_end));
        const SDL_Rect status = text_box(dead_end_text(dead_end), STATUS_AT, TextSize::SMALL, Anchor::CENTRE);
        EXPECT_TRUE(inside(status, {0, STATUS_AT.y, WINDOW_WIDTH, CONTROLS_Y - STATUS_AT.y}));
    }

    // The result screen: the next step above the keys, which stand clear
    // of the verdict, the reason and the stars.
    game.dispatch(button_event(SDL_BUTTON_LEFT, 20, 150));
    game.dispatch(button_event(SDL_BUTTON_LEFT, 780, 150));
    for (int frame = 0; frame <= RESULT_FRAMES; ++frame)
        game.step();
    ASSERT_EQ(game.library().packs[0].progress.get(0), MAX_SCORE);
    EXPECT_TRUE(text_shown(RESULT_KEYS, RESULT_KEYS_AT, TextSize::TINY, Anchor::RIGHT));
    EXPECT_TRUE(text_shown("click for the next level", NEXT_STEP_AT, TextSize::SMALL, Anchor::RIGHT));
    const SDL_Rect keys = text_box(RESULT_KEYS, RESULT_KEYS_AT, TextSize::TINY, Anchor::RIGHT);
    const SDL_Rect next_step = text_box("click for the next level", NEXT_STEP_AT, TextSize::SMALL, Anchor::RIGHT);
    const SDL_Rect stars{Sint16(RESULT_STARS_AT.x - 4 * RESULT_STAR_SPACING - int(RESULT_STAR_RADIUS)),
                         Sint16(RESULT_STARS_AT.y - int(RESULT_STAR_RADIUS)),
                         Uint16(4 * RESULT_STAR_SPACING + 2 * int(RESULT_STAR_RADIUS) + 1),
                         Uint16(2 * int(RESULT_STAR_RADIUS) + 1)};
    EXPECT_TRUE(apart(keys, next_step));
    EXPECT_TRUE(apart(keys, stars));
    EXPECT_TRUE(apart(keys, text_box("You win!***** PERFECT!!", VERDICT_AT)));
    EXPECT_TRUE(apart(keys, text_box("largest 50%, smallest 50%, target 50%", REASON_AT, TextSize::SMALL)));
    EXPECT_TRUE(apart(next_step, text_box("You win!***** PERFECT!!", VERDICT_AT)));
    // Shown at its size again, it is the desktop's once more.
    game.set_shown_scale(1);
    game.step();
    ASSERT_EQ(display.font_size(TextSize::TINY), TINY_FONT_SIZE);
    EXPECT_TRUE(text_shown(RESULT_KEYS, RESULT_KEYS_AT, TextSize::TINY, Anchor::RIGHT));

    // The menu's bands hold their numbers and the next level's word.
    game.dispatch(key_event(SDLK_ESCAPE));
    game.step();
    game.set_shown_scale(0.3);
    game.step();
    const MenuGrid grid(2);
    for (const unsigned i : {0u, 1u}) {
        SCOPED_TRACE("cell " + std::to_string(i));
        const ScreenRect band = grid.band_rect(i);
        const int top = band.y + (band.height - text_box("1", {0, 0}, TextSize::TINY).h) / 2;
        const ScreenPoint number{band.x + 4, top};
        EXPECT_TRUE(text_shown(std::to_string(i + 1), number, TextSize::TINY));
        EXPECT_TRUE(inside(text_box(std::to_string(i + 1), number, TextSize::TINY), band));
        const ScreenPoint next{band.x + band.width - 4, top};
        EXPECT_EQ(text_shown("next", next, TextSize::TINY, Anchor::RIGHT, NEXT_BLUE, true), i == 1);
        EXPECT_TRUE(inside(text_box("next", next, TextSize::TINY, Anchor::RIGHT), band));
    }
}

TEST_F(GameView, AGameThatChangedNothingWritesNoSettings)
{
    write_level("one", SQUARE);
    Game& game = start_game();
    push_quit();
    game.run();
    EXPECT_FALSE(std::filesystem::exists(settings_path()));
}

} // namespace

namespace {

// The game's sounds, heard through a recording output.
class GameSound : public HeadlessTest {
protected:
    Game& start_recording()
    {
        GameOptions options;
        options.audio = [this] { return std::make_unique<RecordingOutput>(record_); };
        return start_game(0, options);
    }

    /// What was played since the last look.
    std::vector<SoundEffect> played()
    {
        std::vector<SoundEffect> plays = record_.plays;
        record_.plays.clear();
        return plays;
    }

    AudioRecord record_;
};

TEST_F(GameSound, EachKindOfMoveHasItsSound)
{
    // A square with two lines wanting three parts, then one with one line.
    write_level("a", "1 2 3 4 100 100 300 100 300 300 100 300");
    write_level("b", SQUARE);
    Game& game = start_recording();
    EXPECT_EQ(record_.loads.size(), ALL_SOUND_EFFECTS.size());
    push_motion(100, 100);
    push_button(SDL_BUTTON_LEFT, 100, 100);
    game.show_menu();
    EXPECT_EQ(played(), std::vector<SoundEffect>{SoundEffect::CHOICE});
    game.board().redraw();

    const auto cut = [&](int x0, int y0, int x1, int y1) {
        game.handle(button_event(SDL_BUTTON_LEFT, x0, y0));
        game.handle(button_event(SDL_BUTTON_LEFT, x1, y1));
    };
    cut(150, 300, 300, 300); // from inside the square
    cut(50, 550, 750, 550); // below it
    cut(50, 300, 750, 300); // across it
    EXPECT_EQ(played(), (std::vector<SoundEffect>{SoundEffect::REFUSED, SoundEffect::REFUSED, SoundEffect::CUT}));

    // The last line wins, unevenly; a key goes on to the next level.
    push_key(SDLK_SPACE);
    cut(250, 50, 250, 550);
    EXPECT_EQ(played(), std::vector<SoundEffect>{SoundEffect::LOST});
    game.play_state().select_level(nullptr, 1);
    push_key(SDLK_SPACE);
    push_key(SDLK_ESCAPE);
    cut(0, 150, 300, 150);
    EXPECT_EQ(played(), std::vector<SoundEffect>{SoundEffect::PERFECT});
}

TEST_F(GameSound, WithoutAnAudioDeviceTheSoundIsUnavailable)
{
    write_level("a", SQUARE);
    GameOptions options;
    options.audio = [this] { return std::make_unique<RecordingOutput>(record_, "no audio device"); };
    testing::internal::CaptureStderr();
    Game& game = start_game(0, options);
    testing::internal::GetCapturedStderr();
    game.play_state().select_level(nullptr, 0);
    game.board().redraw();
    game.handle(key_event(SDLK_s));
    EXPECT_TRUE(notice_shown("Sound unavailable"));
    EXPECT_TRUE(game.sound().enabled());
}

TEST_F(GameSound, TheSKeySwitchesTheSoundAndTheSettingsKeepIt)
{
    write_level("a", SQUARE);
    {
        Game& game = start_recording();
        game.play_state().select_level(nullptr, 0);
        game.board().redraw();
        game.handle(key_event(SDLK_s));
        EXPECT_TRUE(notice_shown("Sound off"));
        game.handle(button_event(SDL_BUTTON_LEFT, 150, 150));
        game.handle(button_event(SDL_BUTTON_LEFT, 150, 150));
        game.handle(button_event(SDL_BUTTON_LEFT, 50, 550));
        game.handle(button_event(SDL_BUTTON_LEFT, 750, 550));
        EXPECT_TRUE(played().empty());
        push_quit();
        game.run();
    }
    EXPECT_EQ(read_file(settings_path()), "sound=off\n");
    game_.reset();
    Display::shutdown();

    // Off from the start next time; s in the menu turns it on again.
    Game& again = start_recording();
    EXPECT_FALSE(again.sound().enabled());
    push_key(SDLK_s);
    push_key(SDLK_RETURN);
    again.show_menu();
    EXPECT_TRUE(again.sound().enabled());
    EXPECT_TRUE(text_shown("Sound on", MENU_NOTICE_AT, TextSize::SMALL, Anchor::CENTRE));
}

} // namespace

namespace {

// Where a game can end without a word, as a browser tab does, whatever is
// worth keeping is written as it changes: the options' changed callback.
using GameChanges = HeadlessTest;

TEST_F(GameChanges, EachResultSoundSwitchAndMenuChoiceIsToldAsItHappens)
{
    write_level("one", SQUARE);
    write_level("two", SQUARE);
    std::vector<std::string> files;
    GameOptions options;
    options.changed = [&files](Game& game) {
        game.save_files();
        files.push_back(read_file(".quandrel"));
    };
    Game& game = start_game(0, options);
    push_motion(150, 150);
    push_button(SDL_BUTTON_LEFT, 150, 150);
    game.show_menu();
    ASSERT_EQ(files, std::vector<std::string>{"0|[-1|-1]\n"});

    // The result is in the file before the result screen waits for a key.
    push_key(SDLK_SPACE);
    game.handle(button_event(SDL_BUTTON_LEFT, 150, 50));
    game.handle(button_event(SDL_BUTTON_LEFT, 150, 250));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1], "0|[6|-1]\n");
    EXPECT_EQ(game.play_state().level_index(), 1u);

    game.handle(key_event(SDLK_s));
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(read_file(settings_path()), "sound=off\n");
}

TEST_F(GameChanges, WithoutACallbackAWinIsWrittenAtOnceAndTheRestWhenTheGameEnds)
{
    write_level("one", SQUARE);
    write_level("two", SQUARE);
    Game& game = start_game();
    game.play_state().select_level(&game.library().packs[0], 0);
    game.board().redraw();
    // Looked at while the result screen waits: a kill there loses nothing.
    std::string saved_on_the_result_screen;
    game.set_event_source([&](SDL_Event* event) {
        saved_on_the_result_screen = read_file(".quandrel");
        *event = key_event(SDLK_SPACE);
        return 1;
    });
    game.handle(button_event(SDL_BUTTON_LEFT, 150, 50));
    game.handle(button_event(SDL_BUTTON_LEFT, 150, 250));
    EXPECT_EQ(saved_on_the_result_screen, "0|[6|-1]\n");
    game.set_event_source(SDL_WaitEvent);
    game.handle(key_event(SDLK_s));
    EXPECT_EQ(game.library().packs[0].progress.get(0), MAX_SCORE);
    EXPECT_FALSE(std::filesystem::exists(settings_path()));
    push_quit();
    game.run();
    EXPECT_EQ(read_file(".quandrel"), "0|[6|-1]\n");
    EXPECT_EQ(read_file(settings_path()), "sound=off\n");
}

} // namespace
