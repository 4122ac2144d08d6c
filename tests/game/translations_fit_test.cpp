// The check of every language's texts: each drawn with its real font at its
// place and size, in the real screens where they come up and, for the
// passing messages, through the screens' own notice lines. A text fails on
// a character its font lacks (drawn as a box) or when it is wider than the
// room it is drawn in: its button, its cell, its panel, the window. Labels
// must fit at their size; a message line across the window may be drawn
// smaller, down to the least the display allows. The pseudo-language,
// every text longer and accented, checks the room before anyone translates.
// Every text of the catalogues' template must have been looked up while
// the checks watched. The controls' labels keep the letter of their key,
// and no two controls of a screen read the same.

#include "support/headless.h"

#include "game/board_screen.h"
#include "game/editor_screen.h"
#include "game/menu.h"
#include "game/result_screen.h"
#include "solver/dead_end.h"
#include "text/po_file.h"
#include "text/translation.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

const char SQUARE[] = "1 1 2\n4 100 100 300 100 300 300 100 300\n";
/// The same square, wanting three parts of its one line.
const char SQUARE_IN_THREE[] = "1 1 3\n4 100 100 300 100 300 300 100 300\n";

/// The widest figures a text's placeholders are filled with.
const char SAMPLE[] = "88";

/// Messages whose room is a whole line across the window: they may be drawn
/// smaller when they must.
constexpr int MESSAGE_LINE = 600;

/// The passing messages of each screen, shown through its notice line.
const char* const EVERY_SCREEN_NOTICES[] = {
    "Sound on",
    "Sound off",
    "Sound unavailable",
    "Scale %1",
    "Scale %1 could not be shown",
    "Scale 1: scale %1 does not fit this screen",
    "Scale 2 does not fit this screen",
    "Fullscreen",
    "Fullscreen could not be shown",
    "Leave fullscreen (F11) to change the scale",
};
const char* const MENU_NOTICES[] = {
    "Your level in progress is kept: n opens it", "No level here to copy",
    "Choose the level to copy (Escape: none)",    "Language: %1",
    "%1 cannot be shown: English instead",        "Changed input mode: %1",
};
const char* const BOARD_NOTICES[] = {
    "Looking for a hint...",
    "This level can no longer be won: press r to restart",
    "No hint found",
    "Hint: this cut leads to a perfect split",
    "Hint: this cut leads to a win",
    "Changed input mode: %1",
    "Took back the last cut",
    "No cut to take back",
    "Started the level again",
    "Both ends must be outside the shapes",
    "The line crossed nothing",
    "No cut can win now",
    "No cut can win now: press u to take back the last cut",
    "No cut can win now: press r to start again",
};
const char* const EDITOR_NOTICES[] = {
    "Nothing to redo",
    "Nothing to undo",
    "The arrows move the point, Enter leaves it",
    "The code's level, its solution known: t plays it, a shows the solution",
    "Save it first: a level is shared with the solution that proves it",
    "Cannot share it: %1",
    "Saving stopped: the level changed",
    "Cannot save it: %1",
    "Saved already, as it stands",
    "Looking for a perfect solution, for up to 10 seconds...",
    "Not saved: %1",
    "Kept as a draft, not perfect: %1",
    "Not saved: the folder %1 cannot be written",
    "Saved to My levels: a shows the solution, e shares it",
    "Saved to My levels, difficulty %1: a shows the solution, e shares it",
    "Grid: %1",
    "Grid: off",
    "No open polygon of three points or more to close",
    "Take a point first: click it, or Enter on it",
    "Take a point of the polygon first",
    "A new level: z brings the last one back",
    "One line at least",
    "No more lines: the searches take 64 at most",
    "One part at least",
    "No more parts",
    "Cannot play it yet: %1",
    "No solution known yet: s finds one as it saves",
    "Won, %1 of 6: the level as you left it",
    "Your level in progress, as you left it: n starts anew",
    "A copy to edit: z brings back your level in progress",
    "the best found scores %1 of 6",
    "no win found within 10 s",
};
/// What the editor's status line says of a draft: the checks' findings.
const char* const EDITOR_PROBLEMS[] = {
    "a polygon is still open: c or its first vertex closes it",
    "a polygon has two vertices at the same point",
    "polygon %1 crosses itself",
    "polygon %1 has an area below 1",
    "polygon %1: vertices %2 are the same point",
    "polygons %1 and %2 overlap",
    "polygons %1 and %2 have too many vertices for the check to tell whether one lies in the other",
    "no polygons",
    "no lines to draw",
    "no polygons to cut",
    "no lines left, and not the parts wanted",
    "cuts only add parts, and it has more than it wants",
    "too many lines for the parts wanted: every cut adds a part",
    "its parts are too unequal to end within ten points of each other",
    "polygon %1, vertex %2 (%3, %4) is off the board",
    "refused",
    "%1 and %2",
    "Click the board, or press Enter, for a polygon's first point",
    "Looking for a perfect solution...",
    "Saved to My levels",
    "Ready: t plays it, s saves it",
};
/// The same, with a count in a plural form.
const std::pair<const char*, const char*> EDITOR_PLURAL_PROBLEMS[] = {
    {"polygon %1 has %2 vertices, fewer than three", "polygon %1 has %2 vertices, fewer than three"},
    {"polygon %1 counts %2 vertices, more than the file holds",
     "polygon %1 counts %2 vertices, more than the file holds"},
    {"the level counts %1 polygons, more than the file holds",
     "the level counts %1 polygons, more than the file holds"},
    {"wants %1 parts but has %2 polygons", "wants %1 parts but has %2 polygons"},
    {"%1 (%2 more)", "%1 (%2 more)"},
};
/// What the code panel says of a code it cannot read, or of one shared.
const char* const PANEL_NOTES[] = {
    "quandrel --play CODE plays it; printed on standard output too",
    "the code's %1 is beyond what the game reads (4294967295 at most)",
    "polygon %1, vertex %2",
    "vertex count of polygon %1",
    "the code has more than %1 vertices; a shared level has at most that many",
    "%1: %2 is not a finite number",
    "%1: %2 %3 is off the board",
    "cut %1 has an end outside the window (%2 %3)",
    "polygon count",
    "the code counts %1 polygons; a shared level has at most %2",
    "line count",
    "the code counts %1 lines; a shared level has 1 to %2",
    "wanted part count",
    "a character beyond plain ASCII",
    "a control character",
    "the game's reader refuses it",
    "the code's solution does not win the level perfectly: %1",
    "cut %1 has both ends at one point",
    "cut %1 starts or ends inside a polygon",
    "cut %1 divides nothing",
    "it scores %1 of %2",
    "the game cannot cut one of its polygons",
    "one of its polygons has two vertices at one point",
    "a shared level has 1 to %1 lines, not %2",
    "a shared level has at most %1 polygons, not %2",
    "a shared level has at most %1 vertices, not %2",
    "a cut of the solution has an end outside the window",
    "there is no share code: the text is empty",
    "this is not a share code: a share code starts with %1",
    "this share code is of version %1, which this game cannot read (it reads version %2)",
    "this share code is of a version, which this game cannot read (it reads version %1)",
    "the code has %1, which no share code has (character %2)",
    "the code is cut short: characters are missing from its end",
    "the code is mistyped: its checksum does not match",
    "the code runs on: it has characters after its level ends",
    "the code runs on: its last character has bits after its level ends",
    "the game would refuse the code's level: %1",
};
const std::pair<const char*, const char*> PANEL_PLURAL_NOTES[] = {
    {"it leaves %1 parts where the level wants %2", "it leaves %1 parts where the level wants %2"},
    {"the solution has %1 cuts for %2 lines", "the solution has %1 cuts for %2 lines"},
};
/// The lines the result screen gives for a loss no cut of a player makes.
const char* const RARE_REASONS[] = {"more lines drawn than the level gives", "the parts have no area to compare"};

/// Whether the room is one of those that hold a pack's name, whose length
/// is the pack folder's: there a long name may be drawn smaller.
bool holds_a_name(const ScreenRect& room)
{
    const auto same = [&room](const ScreenRect& other) {
        return room.x == other.x && room.y == other.y && room.width == other.width && room.height == other.height;
    };
    return same(TITLE_ROOM) || same(CELEBRATION_TITLE_ROOM) || same(LEVEL_LABEL_ROOM) || same(EDITOR_TITLE_ROOM);
}

/// The text's placeholders filled with the sample figure.
std::string filled(const std::string& text)
{
    return format_text(text, SAMPLE, SAMPLE, SAMPLE, SAMPLE);
}

/// A text that failed, and why.
using Failure = std::pair<std::string, std::string>;

class TranslationsFit : public HeadlessTest, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        std::filesystem::copy(QUANDREL_TEST_CATALOGUES, "locale");
        std::filesystem::create_symlink(QUANDREL_TEST_JAPANESE_FONT, "font-ja.ttf");
        std::filesystem::create_symlink(QUANDREL_TEST_CHINESE_FONT, "font-zh.ttc");
        write_level("01-square", SQUARE);
        write_level("02-thirds", SQUARE_IN_THREE);
        write_level("03-square", SQUARE);
        // A pack of more levels than a page, for its page buttons.
        for (int i = 1; i <= 26; ++i)
            write_level("Journeyman/" + std::to_string(100 + i), SQUARE);
        language_ = std::make_unique<ScopedVariable>("LANGUAGE", GetParam());
        watch_lookups([this](const std::string& context, const std::string& english) {
            looked_up_.insert({context, english});
        });
    }

    void TearDown() override
    {
        watch_lookups(nullptr);
        HeadlessTest::TearDown();
        use_catalogue(nullptr);
        language_.reset();
    }

    bool pseudo() const { return GetParam() == "qps"; }

    void watch(Display& display)
    {
        display.set_text_watch([this](const ShownText& shown) {
            if (!shown.missing.empty()) {
                std::ostringstream characters;
                for (const std::uint32_t c : shown.missing)
                    characters << " U+" << std::hex << std::uppercase << c;
                failures_.insert({shown.text, "the font lacks" + characters.str()});
            }
            const ScreenRect& room = shown.room;
            if (shown.box.x < room.x || shown.box.x + shown.box.width > room.x + room.width)
                failures_.insert({shown.text, "wider than its room: " + std::to_string(shown.box.width) +
                                                  " pixels at " + std::to_string(shown.box.x) + " in " +
                                                  std::to_string(room.width) + " at " + std::to_string(room.x)});
            // A label is translated to fit; only the pseudo-language, and a
            // message across the window, may be drawn smaller.
            if (shown.drawn_points != shown.asked_points && !pseudo() && room.width < MESSAGE_LINE &&
                !holds_a_name(room))
                failures_.insert({shown.text, "fits its room of " + std::to_string(room.width) + " only in " +
                                                  std::to_string(shown.drawn_points) + " points, not " +
                                                  std::to_string(shown.asked_points)});
        });
    }

    static void send(Game& game, const SDL_Event& event)
    {
        game.dispatch(event);
        game.step();
    }
    static void key(Game& game, SDLKey key) { send(game, key_event(key)); }
    static void click(Game& game, int x, int y)
    {
        send(game, motion_event(x, y));
        send(game, button_event(SDL_BUTTON_LEFT, x, y));
        send(game, button_event(SDL_BUTTON_LEFT, x, y, SDL_MOUSEBUTTONUP));
    }
    /// Plays a cut of the level on the board from the menu's first cell, and
    /// the result screen's frames; then back to the menu.
    static void play_cut(Game& game, int cell, int window_x)
    {
        const ScreenRect first = MenuGrid(game.library().packs[0].levels.size()).cell_rect(unsigned(cell));
        click(game, first.x + first.width / 2, first.y + first.height / 2);
        click(game, window_x, 60);
        click(game, window_x, 480);
        for (int frame = 0; frame < RESULT_FRAMES + 2; ++frame)
            game.step();
        key(game, SDLK_ESCAPE);
    }

    std::unique_ptr<ScopedVariable> language_;
    std::set<std::pair<std::string, std::string>> looked_up_;
    std::set<Failure> failures_;
};

TEST_P(TranslationsFit, EveryTextHasItsGlyphsAndFitsItsRoom)
{
    GameOptions options;
    options.data_home = std::filesystem::current_path().string() + "/own";
    Game& game = start_game(0, options);
    ASSERT_STREQ(game.language().code, GetParam() == "en" ? "en" : GetParam().c_str());
    game.search_hints_in_slices();
    Display& display = *Display::instance();
    watch(display);
    game.start();
    game.step();

    // The menu, its notices, its marks and a pack of pages.
    for (const char* notice : EVERY_SCREEN_NOTICES)
        game.show_notice(filled(tr(notice))), game.step();
    for (const char* notice : MENU_NOTICES)
        game.show_notice(filled(tr(notice))), game.step();
    // The mode switched there and back: the cuts below are direct.
    key(game, SDLK_m);
    key(game, SDLK_m);
    key(game, SDLK_e);
    key(game, SDLK_ESCAPE);
    LevelLibrary& library = game.library();
    library.packs[0].progress.record(0, 6);
    library.packs[0].progress.record(1, 3);
    LevelLibrary unaided = library;
    unaided.packs[0].progress = Progress(library.packs[0].levels.size());
    for (std::uint32_t pack = 0; pack < library.packs.size(); ++pack) {
        library.menu_pack = pack;
        Menu menu(library, &unaided);
        menu.draw(display);
        menu.celebrate_pack();
        while (menu.idle(display)) {
        }
    }
    const std::string own_name = library.packs[1].name;
    library.packs[1].name = OWN_PACK_NAME;
    Menu(library, &unaided).draw(display);
    library.packs[1].name = own_name;
    library.menu_pack = 0;

    // The board: its counters, controls, how-to and notices, a board
    // without levels, and every result.
    play_cut(game, 0, 300);
    play_cut(game, 0, 310);
    play_cut(game, 0, 350);
    play_cut(game, 1, 300);
    play_cut(game, 2, 300);
    library.packs[0].progress.record(2, 6);
    const ScreenRect last = MenuGrid(library.packs[0].levels.size()).cell_rect(2);
    click(game, last.x + last.width / 2, last.y + last.height / 2);
    key(game, SDLK_F1);
    for (const char* notice : EVERY_SCREEN_NOTICES)
        game.show_notice(filled(tr(notice))), game.step();
    for (const char* notice : BOARD_NOTICES)
        game.show_notice(filled(tr(notice))), game.step();
    for (const DeadEnd dead_end : {DeadEnd::UNDECIDED, DeadEnd::TAKE_BACK, DeadEnd::RESTART})
        display.draw_text(dead_end_text(dead_end), STATUS_AT, TextSize::SMALL, Anchor::CENTRE, WARNING_RED,
                          STATUS_ROOM);
    display.draw_text(tr("bad polygon"), FAILURE_NOTICE_AT, TextSize::LARGE, Anchor::LEFT, BLACK, NOTICE_ROOM);
    for (const char* reason : RARE_REASONS)
        display.draw_text(tr(reason), REASON_AT, TextSize::SMALL, Anchor::LEFT, BLACK, REASON_ROOM);
    LevelPack empty({}, "");
    draw_play_state(display, PlayState(&empty), BOARD_OFFSET, BOARD_OFFSET);
    PlayState none(&library.packs[0]);
    none.select_level(&library.packs[0], NO_LEVEL);
    draw_play_state(display, none, BOARD_OFFSET, BOARD_OFFSET);
    for (const char* shown : {english("Test play"), english("Shared level")})
        display.draw_text(format_text(tr("%1, level %2 of %3"), tr(shown), SAMPLE, SAMPLE), LEVEL_LABEL_AT,
                          TextSize::SMALL, Anchor::RIGHT, BLACK, LEVEL_LABEL_ROOM);
    key(game, SDLK_ESCAPE);
    key(game, SDLK_ESCAPE);

    // The editor, new and a copy, its code panel, its notices and status.
    key(game, SDLK_n);
    // Round the grid's steps and back to none.
    for (int i = 0; i < 5; ++i)
        key(game, SDLK_g);
    key(game, SDLK_i);
    ASSERT_NE(game.editor(), nullptr);
    EditorScreen& editor = *game.editor();
    for (const char* code : {"", "nonsense", "Q7-AAAA", "Q1-AAAA"}) {
        editor.paste(code);
        key(game, SDLK_RETURN);
    }
    key(game, SDLK_ESCAPE);
    for (const char* notice : EVERY_SCREEN_NOTICES)
        game.show_notice(filled(tr(notice))), game.step();
    for (const char* notice : EDITOR_NOTICES)
        game.show_notice(filled(tr(notice))), game.step();
    for (const char* problem : EDITOR_PROBLEMS)
        display.draw_text(filled(tr(problem)), EDITOR_STATUS_AT, TextSize::SMALL, Anchor::CENTRE, PROBLEM_RED,
                          EDITOR_STATUS_ROOM);
    for (const auto& [one, many] : EDITOR_PLURAL_PROBLEMS) {
        for (const int n : {1, 2, 5, 88})
            display.draw_text(filled(trn(one, many, std::uint64_t(n))), EDITOR_STATUS_AT, TextSize::SMALL,
                              Anchor::CENTRE, PROBLEM_RED, EDITOR_STATUS_ROOM);
    }
    const ScreenRect panel{CODE_PANEL.x + 10, CODE_PANEL.y, CODE_PANEL.width - 20, CODE_PANEL.height};
    const ScreenPoint note_at{CODE_PANEL.x + CODE_PANEL.width / 2, CODE_PANEL.y + CODE_PANEL.height - 62};
    for (const char* note : PANEL_NOTES)
        display.draw_text(filled(tr(note)), note_at, TextSize::TINY, Anchor::CENTRE, PROBLEM_RED, panel);
    for (const auto& [one, many] : PANEL_PLURAL_NOTES) {
        for (const int n : {1, 2, 5, 88})
            display.draw_text(filled(trn(one, many, std::uint64_t(n))), note_at, TextSize::TINY, Anchor::CENTRE,
                              PROBLEM_RED, panel);
    }
    for (const char* title : {"The level's share code", "Escape closes this"})
        display.draw_text(tr(title), {note_at.x, CODE_PANEL.y + 12}, TextSize::TINY, Anchor::CENTRE, BLACK, panel);
    display.draw_text(tr("The level's share code"), {note_at.x, CODE_PANEL.y + 12}, TextSize::SMALL, Anchor::CENTRE,
                      BLACK, panel);
    key(game, SDLK_ESCAPE);
    key(game, SDLK_e);
    const ScreenRect cell = MenuGrid(library.packs[0].levels.size()).cell_rect(0);
    click(game, cell.x + cell.width / 2, cell.y + cell.height / 2);
    key(game, SDLK_ESCAPE);

    // The language's own control, in every language.
    for (std::size_t i = 0; i < languages().size(); ++i)
        key(game, SDLK_l);
    watch_lookups(nullptr);

    for (const Failure& failure : failures_)
        ADD_FAILURE() << GetParam() << ": \"" << failure.first << "\": " << failure.second;

    // Every text of the template was looked up, and so drawn and checked.
    std::ifstream in(QUANDREL_TEST_PO "/quandrel.pot");
    std::ostringstream text;
    text << in.rdbuf();
    const PoFile pot = read_po(text.str());
    ASSERT_TRUE(pot.error.empty()) << pot.error;
    for (const Catalogue::Entry& entry : pot.entries) {
        if (entry.english.empty() && entry.context.empty())
            continue;
        EXPECT_TRUE(looked_up_.count({entry.context, entry.english}))
            << "never drawn in the check: \"" << entry.english << "\"";
    }
}

TEST_P(TranslationsFit, EveryControlNamesItsKeyAndNoOtherControlsLabel)
{
    GameOptions options;
    options.data_home = std::filesystem::current_path().string() + "/own";
    ASSERT_STREQ(start_game(0, options).language().code, GetParam().c_str());
    // A control's label starts with the key that does the same, which a
    // translation keeps as it is; the pseudo-language's opens with a bracket.
    const auto check = [this](const std::vector<const char*>& labels) {
        std::set<std::string> shown;
        for (const char* label : labels) {
            SCOPED_TRACE(label);
            std::string translated = tr(label);
            if (pseudo() && translated.rfind('[', 0) == 0)
                translated.erase(0, 1);
            const std::string english = label;
            const std::string key = english.substr(0, english.find(' ') + 1);
            if (key.size() == 2) {
                EXPECT_TRUE(translated.rfind(key, 0) == 0) << "\"" << translated << "\" does not start with its key";
            }
            EXPECT_TRUE(shown.insert(translated).second) << "two controls read " << translated;
        }
    };
    std::vector<const char*> board;
    for (const BoardControl& control : BOARD_CONTROLS)
        board.push_back(control.label);
    check(board);
    std::vector<const char*> editor;
    for (const EditorControl& control : EDITOR_CONTROLS) {
        if (std::string(control.label).size() > 1)
            editor.push_back(control.label);
    }
    check(editor);
    check({NEW_LEVEL_LABEL, EDIT_COPY_LABEL});
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslationsFit,
                         testing::Values("en", "fr", "de", "es", "it", "pt_BR", "ru", "ja", "zh_CN", "qps"),
                         [](const testing::TestParamInfo<std::string>& tested) { return tested.param; });

} // namespace
