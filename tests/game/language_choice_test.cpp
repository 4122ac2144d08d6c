// The language a game starts in, and what it falls back from: a language
// without a catalogue, a catalogue damaged, cut short or lacking texts, a
// setting naming no language, a script's font missing. The game starts
// each time, in English (or the English of the texts missing) and the
// Latin font, says on standard error, once, what it fell back from, and
// the settings keep the player's choice.

#include "support/headless.h"

#include "game/menu.h"
#include "text/translation.h"

#include <filesystem>
#include <fstream>

namespace {

// A 200 by 200 square from (100, 100) to (300, 300). These tests look at the menu's texts and
// fonts, never at the shape, so one plain level is enough.
const char SQUARE[] = "1 1 2\n4 100 100 300 100 300 300 100 300\n";

// Paths here are relative to the current directory, so each test has its own catalogues, fonts and
// settings to damage. The language is chosen through the environment or the settings file, then
// the game is built and what it said, drew and saved is compared.
class LanguageChoiceTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        // The base class goes first: the steps below write to relative paths, and so land in
        // whatever directory is current once it returns.
        HeadlessTest::SetUp();
        // The catalogues are copied because tests overwrite and delete them. The fonts are only
        // linked, so a test must remove a link before it writes under that name.
        std::filesystem::copy(QUANDREL_TEST_CATALOGUES, "locale");
        std::filesystem::create_symlink(QUANDREL_TEST_JAPANESE_FONT, "font-ja.ttf");
        std::filesystem::create_symlink(QUANDREL_TEST_CHINESE_FONT, "font-zh.ttc");
        write_level("square", SQUARE);
    }
    void TearDown() override
    {
        // The catalogue in use is set through a free function and not held by the fixture, so it
        // is reset here to keep the language of one test out of the next.
        HeadlessTest::TearDown();
        use_catalogue(nullptr);
    }

    /// The game started, what it said on standard error, and its menu drawn.
    Game& start(std::string& said)
    {
        // The capture spans construction, start and the first frame, as a fallback may be reported
        // at any of these stages. It is closed before returning, since the test framework allows
        // one capture of standard error at a time.
        testing::internal::CaptureStderr();
        Game& game = start_game();
        game.start();
        game.step();
        said = testing::internal::GetCapturedStderr();
        return game;
    }

    static std::string settings_path()
    {
        return std::filesystem::current_path().string() + "/.config/quandrel/settings";
    }
    static void write_settings(const std::string& text)
    {
        // An output stream does not create missing folders and would fail without a word, so the
        // folder is made first. Opening the file then replaces its whole content.
        std::filesystem::create_directories(".config/quandrel");
        std::ofstream(settings_path()) << text;
    }
    static std::string read(const std::string& path)
    {
        // Binary mode keeps a catalogue's bytes as they are. A file that cannot be opened reads as
        // an empty string, so a comparison with expected text fails rather than the read.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static bool latin_font_in_use() { return Display::instance()->face().path == HeadlessTest::font_path(); }
    /// How many lines mention the language.
    static int language_lines(const std::string& said)
    {
        // Only a line that begins with the prefix counts: rfind from position 0 can match nowhere
        // else. "language: a", "other", "language: b" give 2.
        int lines = 0;
        std::istringstream in(said);
        for (std::string line; std::getline(in, line);)
            lines += line.rfind("language: ", 0) == 0;
        return lines;
    }
};

// French and Russian share the default font, while Japanese and Chinese each need their own; a
// font that is present must be taken without a message.
TEST_F(LanguageChoiceTest, EachLanguageStartsInItsCatalogueAndFont)
{
    const struct {
        const char* language;
        const char* font;
        const char* title;
    } cases[] = {
        {"fr_FR.UTF-8", "font.ttf", "Niveaux de base"},
        {"ru_RU.UTF-8", "font.ttf", "Основные уровни"},
        {"ja_JP.UTF-8", "font-ja.ttf", "基本レベルパック"},
        {"zh_CN.UTF-8", "font-zh.ttc", "默认关卡包"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const ScopedVariable lang("LANG", c.language);
        // LANGUAGE is cleared so that a value from the developer's own shell cannot choose the
        // language in place of LANG.
        const ScopedVariable language("LANGUAGE", std::nullopt);
        std::string said;
        start(said);
        EXPECT_EQ(language_lines(said), 0) << said;
        EXPECT_EQ(std::filesystem::path(Display::instance()->face().path).filename(), c.font);
        EXPECT_EQ(tr("Default level pack"), c.title);
        // The display is a single shared instance that keeps its font, so it is shut down for the
        // next row to load its own. The game that draws on it goes first.
        game_.reset();
        Display::shutdown();
    }
}

// Each row damages one thing, starts the game and expects one message, English texts and the Latin
// font. A missing font gives up the language as well, even though its catalogue is intact.
TEST_F(LanguageChoiceTest, WhatCannotBeHadFallsBackToEnglishSaidOnce)
{
    // Read before the loop, while the file is still whole; the row that cuts it short writes back
    // the first half of these bytes.
    const std::string whole = read("locale/fr.mo");
    const struct {
        const char* name;
        const char* language;
        std::function<void()> damage;
        const char* said;
    } cases[] = {
        {"a language without a catalogue", "nl_NL.UTF-8", [] {}, "no catalogue for \"nl_NL.UTF-8\""},
        {"a catalogue missing", "fr", [] { std::filesystem::remove("locale/fr.mo"); }, "no catalogue for fr"},
        {"a catalogue damaged", "fr", [] { std::ofstream("locale/fr.mo") << "not a catalogue at all, nothing"; },
         "not a compiled catalogue"},
        {"a catalogue cut short", "fr",
         [whole] { std::ofstream("locale/fr.mo", std::ios::binary) << whole.substr(0, whole.size() / 2); },
         "cut short"},
        {"a catalogue a directory", "fr",
         [] {
             // A directory cannot be created where a file of that name stands, so the file goes
             // first. The path then exists but holds no catalogue, and the message is the one for
             // a missing file.
             std::filesystem::remove("locale/fr.mo");
             std::filesystem::create_directory("locale/fr.mo");
         },
         "no catalogue for fr"},
        {"a script's font missing", "ja", [] { std::filesystem::remove("font-ja.ttf"); }, "no font for ja"},
        {"a script's font no font", "zh_CN",
         [] {
             // Without this removal the stream would follow the link and overwrite the real font
             // it points to.
             std::filesystem::remove("font-zh.ttc");
             std::ofstream("font-zh.ttc") << "not a font";
         },
         "no font for zh_CN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on the catalogues and fonts as built.
        std::filesystem::remove_all("locale");
        // Copying onto existing files is an error, hence the clearing above, which also takes away
        // the directory one row leaves at fr.mo.
        std::filesystem::copy(QUANDREL_TEST_CATALOGUES, "locale");
        // The link may already be gone after an earlier row; removing a missing path is no error,
        // whereas making a link over an existing one is.
        std::filesystem::remove("font-ja.ttf");
        std::filesystem::remove("font-zh.ttc");
        std::filesystem::create_symlink(QUANDREL_TEST_JAPANESE_FONT, "font-ja.ttf");
        std::filesystem::create_symlink(QUANDREL_TEST_CHINESE_FONT, "font-zh.ttc");
        c.damage();
        const ScopedVariable language("LANGUAGE", c.language);
        std::string said;
        Game& game = start(said);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // Together with the search above, this proves that the expected message is the single one
        // about the language.
        EXPECT_EQ(language_lines(said), 1) << said;
        EXPECT_STREQ(game.language().code, "en");
        EXPECT_TRUE(latin_font_in_use());
        EXPECT_EQ(tr("Default level pack"), "Default level pack");
        EXPECT_TRUE(text_shown("Default level pack", TITLE_AT));
        game_.reset();
        Display::shutdown();
    }
}

// A catalogue with a hole in it stays in use: the game's language is still French, and only the
// absent text is shown in English.
TEST_F(LanguageChoiceTest, ACatalogueLackingTextsShowsTheirEnglish)
{
    // French without its menu's title: the rest is French.
    std::string why;
    std::optional<Catalogue> french = Catalogue::read(read("locale/fr.mo"), why);
    // Stops the test here, as the loop below dereferences the catalogue.
    ASSERT_TRUE(french) << why;
    std::vector<Catalogue::Entry> kept;
    // In a compiled catalogue the entry for the empty text is the header, which carries the plural
    // rule. Here 0 and 1 take the first form and 2 or more the second.
    kept.push_back({"", "", "", {"Language: fr\nPlural-Forms: nplurals=2; plural=(n > 1);\n"}});
    for (const auto& [key, entry] : french->entries()) {
        if (entry.english != "Default level pack")
            kept.push_back(entry);
    }
    std::ofstream("locale/fr.mo", std::ios::binary) << Catalogue(kept).bytes();
    const ScopedVariable language("LANGUAGE", "fr");
    std::string said;
    Game& game = start(said);
    EXPECT_STREQ(game.language().code, "fr");
    EXPECT_TRUE(text_shown("Default level pack", TITLE_AT));
    EXPECT_EQ(tr(COMPLETION_LABEL), "terminé");
    // The title was already looked up while the menu was drawn. Two more lookups and another frame
    // must add nothing, so both captures are counted together.
    testing::internal::CaptureStderr();
    tr("Default level pack");
    tr("Default level pack");
    game.step();
    const std::string missing = testing::internal::GetCapturedStderr();
    EXPECT_EQ(language_lines(said + missing), 1) << said << missing;
}

// The setting is obeyed even when it names nothing known: the result is English, not the French
// that LANGUAGE asks for.
TEST_F(LanguageChoiceTest, AnUnknownSettingIsEnglishAndKept)
{
    write_settings("sound=on\nlanguage=klingon\nfavourite=blue\n");
    const ScopedVariable language("LANGUAGE", "fr");
    std::string said;
    Game& game = start(said);
    EXPECT_NE(said.find("no catalogue for \"klingon\" (the setting language=)"), std::string::npos) << said;
    EXPECT_EQ(language_lines(said), 1) << said;
    EXPECT_STREQ(game.language().code, "en");
    game.save_files();
    // The whole file is compared, so the order of its lines and the unrelated favourite=blue must
    // survive the save too.
    EXPECT_EQ(read(settings_path()), "sound=on\nlanguage=klingon\nfavourite=blue\n");
}

TEST_F(LanguageChoiceTest, TheMenusControlStepsThroughTheLanguagesAndTheSettingKeepsIt)
{
    // No language line yet, so the first game goes by the environment; LANG=C then gives English.
    write_settings("favourite=blue\n");
    const ScopedVariable language("LANGUAGE", std::nullopt);
    const ScopedVariable lang("LANG", "C");
    std::string said;
    Game& game = start(said);
    EXPECT_STREQ(game.language().code, "en");
    // The control, then the key, each to the next language.
    game.dispatch(motion_event(LANGUAGE_BUTTON.x + 5, LANGUAGE_BUTTON.y + 5));
    game.dispatch(button_event(SDL_BUTTON_LEFT, LANGUAGE_BUTTON.x + 5, LANGUAGE_BUTTON.y + 5));
    game.step();
    EXPECT_STREQ(game.language().code, "fr");
    EXPECT_TRUE(text_shown(tr("Default level pack"), TITLE_AT));
    EXPECT_EQ(tr("Language: %1"), "Langue : %1");
    game.dispatch(key_event(SDLK_l));
    game.step();
    EXPECT_STREQ(game.language().code, "de");
    game.save_files();
    // The choice is added after the lines already there, since no language line existed to
    // replace.
    EXPECT_EQ(read(settings_path()), "favourite=blue\nlanguage=de\n");
    game_.reset();
    Display::shutdown();
    // The next game opens in it, whatever the environment.
    const ScopedVariable french("LANGUAGE", "fr");
    Game& next = start(said);
    EXPECT_STREQ(next.language().code, "de");
}

TEST_F(LanguageChoiceTest, EnglishLooksAsItDidWithoutACatalogue)
{
    const ScopedVariable language("LANGUAGE", "en");
    std::string said;
    start(said);
    // The pixels are copied because shutting the display down ends the life of the screen. The
    // sizes assume 4 bytes a pixel and rows without padding.
    std::vector<Uint32> english(screen()->w * screen()->h);
    std::memcpy(english.data(), screen()->pixels, english.size() * 4);
    game_.reset();
    Display::shutdown();
    // Even the folder is gone for the second start, which must draw the same frame and report
    // nothing: English needs no catalogue.
    std::filesystem::remove_all("locale");
    const ScopedVariable none("LANGUAGE", std::nullopt);
    const ScopedVariable c("LANG", "C");
    start(said);
    EXPECT_EQ(std::memcmp(english.data(), screen()->pixels, english.size() * 4), 0);
    EXPECT_EQ(language_lines(said), 0) << said;
}

} // namespace
