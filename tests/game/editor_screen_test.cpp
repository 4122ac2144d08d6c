#include "support/headless.h"

#include "editor/level_draft.h"
#include "game/editor_screen.h"
#include "game/menu.h"
#include "levels/level_text.h"
#include "solver/level_solver.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char SQUARE[] = "1 1 2\n4 100 100 300 100 300 300 100 300\n";

class Editor : public HeadlessTest {
protected:
    std::string own() const { return std::filesystem::current_path().string() + "/own"; }

    /// The game in the menu, its own levels under ./own, searching in
    /// slices so that a test can run a proof to its end.
    Game& start()
    {
        write_level("square", SQUARE);
        GameOptions options;
        options.data_home = own();
        Game& game = start_game(0, options);
        game.search_hints_in_slices();
        game.start();
        game.step();
        return game;
    }

    static void send(Game& game, const SDL_Event& event)
    {
        game.dispatch(event);
        game.step();
    }
    static void key(Game& game, SDLKey key, SDLMod mod = KMOD_NONE)
    {
        SDL_Event event = key_event(key);
        event.key.keysym.mod = mod;
        send(game, event);
    }
    static void click(Game& game, int x, int y)
    {
        send(game, motion_event(x, y));
        send(game, button_event(SDL_BUTTON_LEFT, x, y));
        send(game, button_event(SDL_BUTTON_LEFT, x, y, SDL_MOUSEBUTTONUP));
    }
    /// A triangle on the board, in window pixels, closed on its first vertex.
    static void draw_triangle(Game& game)
    {
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{200, 150}, {500, 150}, {350, 400}, {201, 151}})
            click(game, x, y);
    }
    /// Runs the proof under way to its end and hands its answer to the game.
    static void finish_proof(Game& game)
    {
        while (game.idle()) {
        }
        SDL_Event event;
        while (SDL_PollEvent(&event))
            send(game, event);
    }
};

TEST_F(Editor, TheMenuOpensItByKeyAndByItsControlAndEscapeComesBack)
{
    Game& game = start();
    key(game, SDLK_n);
    ASSERT_NE(game.editor(), nullptr);
    key(game, SDLK_ESCAPE);
    EXPECT_EQ(game.editor(), nullptr);
    click(game, NEW_LEVEL_BUTTON.x + 5, NEW_LEVEL_BUTTON.y + 5);
    ASSERT_NE(game.editor(), nullptr);
    // Every control is large enough for a finger and clear of the edges.
    for (const EditorControl& control : EDITOR_CONTROLS) {
        SCOPED_TRACE(control.label);
        EXPECT_GE(control.rect.width, 24);
        EXPECT_GE(control.rect.height, 24);
        EXPECT_GE(control.rect.x, CONTROL_MARGIN);
        EXPECT_GE(control.rect.y, CONTROL_MARGIN);
        EXPECT_LE(control.rect.x + control.rect.width, WINDOW_WIDTH - CONTROL_MARGIN);
        EXPECT_LE(control.rect.y + control.rect.height, WINDOW_HEIGHT - CONTROL_MARGIN);
    }
}

TEST_F(Editor, ACopyOfAnyLevelIsEditedAfterEThenALevelOrWithTheFocusOnIt)
{
    Game& game = start();
    // The control, then a tap on the level.
    click(game, EDIT_COPY_BUTTON.x + 5, EDIT_COPY_BUTTON.y + 5);
    EXPECT_EQ(game.editor(), nullptr);
    click(game, 150, 120);
    ASSERT_NE(game.editor(), nullptr);
    EXPECT_EQ(game.editor()->editor().draft(), LevelDraft::from_level(read_level_text(SQUARE)));
    // The copy is a step: z leaves a new level.
    key(game, SDLK_z);
    EXPECT_TRUE(game.editor()->editor().draft().polygons.empty());
    key(game, SDLK_ESCAPE);
    // With the keyboard's focus on the level.
    key(game, SDLK_RIGHT);
    key(game, SDLK_e);
    ASSERT_NE(game.editor(), nullptr);
    EXPECT_EQ(game.editor()->editor().draft().polygons.size(), 1u);
}

TEST_F(Editor, ATestPlayComesBackToTheEditorAsItWasHistoryAndAll)
{
    Game& game = start();
    key(game, SDLK_n);
    draw_triangle(game);
    const LevelEditor& editor = game.editor()->editor();
    ASSERT_TRUE(editor.saveable());
    const LevelDraft drawn = editor.draft();
    const std::size_t steps = editor.history().undo_steps();
    key(game, SDLK_t);
    ASSERT_TRUE(game.test_playing());
    ASSERT_TRUE(game.play_state().has_level());
    EXPECT_EQ(game.play_state().current_level().parts().size(), 1u);
    // Escape goes back; so does a win, from the result screen.
    key(game, SDLK_ESCAPE);
    EXPECT_FALSE(game.test_playing());
    key(game, SDLK_t);
    // The triangle's axis, from outside it to outside it.
    click(game, 350, 20);
    click(game, 350, 550);
    ASSERT_TRUE(game.test_playing());
    key(game, SDLK_RETURN);
    EXPECT_FALSE(game.test_playing());
    ASSERT_NE(game.editor(), nullptr);
    EXPECT_EQ(game.editor()->editor().draft(), drawn);
    EXPECT_EQ(game.editor()->editor().history().undo_steps(), steps);
    // Nothing of it went to the library's results.
    for (const std::int32_t result : game.library().packs[0].progress.results())
        EXPECT_EQ(result, NO_RESULT);
}

TEST_F(Editor, AProvenLevelIsSavedToMyLevelsAndJoinsTheMenuAfterTheShippedPacks)
{
    Game& game = start();
    key(game, SDLK_n);
    draw_triangle(game);
    key(game, SDLK_s);
    ASSERT_TRUE(game.editor()->proving());
    finish_proof(game);
    const std::string saved = own() + "/levels/level-001";
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(read_file(saved), game.editor()->editor().draft().level_text());
    ASSERT_NE(game.editor()->solution(), nullptr);
    // The solution wins the level perfectly.
    Level level = read_level_text(read_file(saved));
    EXPECT_EQ(replay(level, *game.editor()->solution()), 6);
    // Saved again unchanged, nothing is written twice; changed, the same file is.
    key(game, SDLK_s);
    EXPECT_FALSE(game.editor()->proving());
    key(game, SDLK_ESCAPE);
    ASSERT_EQ(game.library().packs.size(), 2u);
    EXPECT_EQ(game.library().packs.back().name, OWN_PACK_NAME);
    EXPECT_EQ(game.library().packs.back().levels.size(), 1u);
    // The editor's work is kept in a level: nothing is left to recover.
    EXPECT_FALSE(std::filesystem::exists(game.editor_places().recovery_file));
}

TEST_F(Editor, ALevelWithoutAPerfectSolutionIsKeptAsADraftAndStaysInTheEditor)
{
    Game& game = start();
    key(game, SDLK_n);
    // A square of 70 % and a triangle of 30 %, three parts wanted with one
    // line: the square halved wins with 35, 35 and 30, and nothing is perfect.
    LevelDraft draft;
    draft.polygons.push_back({{{0, 0}, {70, 0}, {70, 100}, {0, 100}}, true});
    draft.polygons.push_back({{{200, 0}, {260, 0}, {200, 100}}, true});
    draft.lines = 1;
    draft.parts = 3;
    game.editor()->replace_draft(draft);
    ASSERT_TRUE(game.editor()->editor().saveable());
    game.editor()->set_proof_budget(std::chrono::milliseconds(300));
    key(game, SDLK_s);
    finish_proof(game);
    EXPECT_TRUE(std::filesystem::exists(own() + "/drafts/draft-001"));
    EXPECT_FALSE(std::filesystem::exists(own() + "/levels"));
    EXPECT_EQ(game.editor()->solution(), nullptr);
    // The work stays to be recovered: it is no level yet.
    key(game, SDLK_ESCAPE);
    EXPECT_TRUE(std::filesystem::exists(game.editor_places().recovery_file));
    EXPECT_EQ(game.library().packs.size(), 1u);
}

TEST_F(Editor, ALevelThatTheChecksRefuseCannotBeSavedOrPlayed)
{
    Game& game = start();
    key(game, SDLK_n);
    // Two vertices only, open.
    click(game, 200, 200);
    click(game, 400, 200);
    key(game, SDLK_s);
    EXPECT_FALSE(game.editor()->proving());
    key(game, SDLK_t);
    EXPECT_FALSE(game.test_playing());
    EXPECT_FALSE(std::filesystem::exists(own() + "/levels"));
}

TEST_F(Editor, EveryChangeIsWrittenForRecoveryAndTheNextEditorOffersItBack)
{
    {
        Game& game = start();
        key(game, SDLK_n);
        click(game, 200, 200);
        click(game, 400, 200);
        // The game ends here as a crash would end it: nothing said, nothing left.
    }
    game_.reset();
    Display::shutdown();
    Game& game = start();
    // The menu says so at once.
    const char* kept = "Your level in progress is kept: n opens it";
    const SDL_Rect box = text_box(kept, MENU_NOTICE_AT, TextSize::SMALL, Anchor::CENTRE);
    EXPECT_TRUE(text_shown(kept, box.x, box.y, point_size(TextSize::SMALL), true));
    key(game, SDLK_n);
    ASSERT_NE(game.editor(), nullptr);
    const LevelDraft& draft = game.editor()->editor().draft();
    ASSERT_EQ(draft.polygons.size(), 1u);
    EXPECT_EQ(draft.polygons[0].vertices.size(), 2u);
    EXPECT_FALSE(draft.polygons[0].closed);
}

TEST_F(Editor, TheKeyboardAloneDrawsMovesAndClosesAPolygon)
{
    Game& game = start();
    key(game, SDLK_n);
    // Enter shows the cursor, the next places a point; the arrows step by the grid.
    key(game, SDLK_RETURN);
    key(game, SDLK_RETURN);
    for (int i = 0; i < 10; ++i)
        key(game, SDLK_RIGHT);
    key(game, SDLK_RETURN);
    for (int i = 0; i < 10; ++i)
        key(game, SDLK_DOWN);
    key(game, SDLK_RETURN);
    key(game, SDLK_c);
    const LevelEditor& editor = game.editor()->editor();
    ASSERT_EQ(editor.draft().polygons.size(), 1u);
    EXPECT_TRUE(editor.draft().polygons[0].closed);
    const std::vector<Point>& v = editor.draft().polygons[0].vertices;
    ASSERT_EQ(v.size(), 3u);
    EXPECT_TRUE(same_point(v[0], Point(300, 200)));
    EXPECT_TRUE(same_point(v[1], Point(400, 200)));
    EXPECT_TRUE(same_point(v[2], Point(400, 300)));
    // Tab to a vertex, Enter takes it, the arrows carry it, Enter leaves it.
    key(game, SDLK_TAB);
    key(game, SDLK_RETURN);
    key(game, SDLK_LEFT);
    key(game, SDLK_LEFT);
    key(game, SDLK_RETURN);
    EXPECT_FALSE(editor.dragging());
    EXPECT_TRUE(same_point(editor.draft().polygons[0].vertices[0], Point(280, 200)));
}

TEST_F(Editor, AProvenLevelIsSharedAsACodeThatTheEditorAndTheGameReadBack)
{
    Game& game = start();
    key(game, SDLK_n);
    // Not proven yet: nothing to share.
    draw_triangle(game);
    key(game, SDLK_e);
    EXPECT_FALSE(game.editor()->code_panel_open());
    key(game, SDLK_s);
    finish_proof(game);
    testing::internal::CaptureStdout();
    key(game, SDLK_e);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(game.editor()->code_panel_open());
    const std::string code = game.editor()->shared_code();
    EXPECT_EQ(code.rfind(SHARE_CODE_PREFIX, 0), 0u);
    EXPECT_EQ(printed, "share code: " + code + "\n");
    const LevelDraft triangle = game.editor()->editor().draft();

    // Read back into a new level, typed in two pastes; a bad code first.
    key(game, SDLK_ESCAPE);
    key(game, SDLK_n);
    key(game, SDLK_i);
    game.paste(code.substr(0, code.size() - 1) + (code.back() == 'A' ? "B" : "A"));
    key(game, SDLK_RETURN);
    ASSERT_TRUE(game.editor()->code_panel_open());
    EXPECT_TRUE(game.editor()->editor().draft().polygons.empty());
    for (int i = 0; i < 40; ++i)
        key(game, SDLK_BACKSPACE);
    game.paste(code.substr(0, 10));
    game.paste(" " + code.substr(10) + "\n");
    key(game, SDLK_RETURN);
    EXPECT_FALSE(game.editor()->code_panel_open());
    EXPECT_EQ(game.editor()->editor().draft(), triangle);
    ASSERT_NE(game.editor()->solution(), nullptr);

    // The game plays it, and keeps no result of it.
    key(game, SDLK_ESCAPE);
    EXPECT_NE(game.play_code("Q1-AAAA"), "");
    EXPECT_FALSE(game.play_state().has_level());
    EXPECT_EQ(game.play_code(code), "");
    ASSERT_TRUE(game.play_state().has_level());
    EXPECT_EQ(game.play_state().pack()->name, "Shared level");
    click(game, 350, 20);
    click(game, 350, 550);
    key(game, SDLK_RETURN);
    EXPECT_FALSE(game.play_state().has_level());
    for (const LevelPack& pack : game.library().packs) {
        for (const std::int32_t result : pack.progress.results())
            EXPECT_EQ(result, NO_RESULT) << pack.name;
    }
}

} // namespace
