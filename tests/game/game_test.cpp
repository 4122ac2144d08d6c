#include "game/game.h"

#include "support/headless.h"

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

TEST_F(GameStart, PaintsTheWelcomeFrameWithoutPresentingIt)
{
    start_game();
    EXPECT_TRUE(is(colour_at(0, 599), WHITE));
    EXPECT_TRUE(text_shown("Welcome in\n", 300, 5));
    // The line feed's glyph reaches into the second line's box.
    EXPECT_TRUE(text_shown("Quandrel", 400, 45, FONT_SIZE, true));
    EXPECT_FALSE(text_shown("Quandrel", 401, 45, FONT_SIZE, true));
}

} // namespace
