/*
 * Runs a SoundPlayer over a RecordingOutput, which notes in an AudioRecord what the player asked
 * it to load and play. The tests set up a temporary folder with some, all or none of the sound
 * files, construct the player, make a series of calls, and then compare the record, the player's
 * enabled() and audible() answers and the diagnostic text. The two answers are separate: enabled()
 * is the user's switch, while audible() tells whether there is an output with something to play.
 */
#include "audio/sound_player.h"

#include "support/recording_output.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The player through a recording output: what it loads, what it asks to
// play when on and off, and what it says when the device or the files are
// missing.

namespace {

// The effects as a vector, so that they can be compared with a record's plays. The "each effect in
// turn" case relies on the order here: cut, refused, won, perfect, lost, choice.
const std::vector<SoundEffect> EVERY_EFFECT(ALL_SOUND_EFFECTS.begin(), ALL_SOUND_EFFECTS.end());

/// A sounds folder holding a file for each of the effects given.
void fill_sounds(const TempFolder& folder, const std::vector<SoundEffect>& effects)
{
    // CUT gives cut.wav, holding just the four bytes "RIFF". There is no sound to decode, so these
    // tests rest on a file being present or absent, not on its content.
    for (const SoundEffect effect : effects)
        write_file(folder / (std::string(sound_name(effect)) + SOUND_FILE_SUFFIX), "RIFF");
}

/// The number of lines of a diagnostic stream's text.
int lines(const std::ostringstream& out)
{
    int count = 0;
    // The comparison adds 1 for a line feed and 0 otherwise, so a last line without its line feed
    // is not counted: "a\nb" gives 1.
    for (const char c : out.str())
        count += c == '\n';
    return count;
}

TEST(SoundPlayer, LoadsEveryEffectFromTheFolderByItsName)
{
    TempFolder sounds;
    fill_sounds(sounds, EVERY_EFFECT);
    AudioRecord record;
    std::ostringstream diagnostics;
    SoundPlayer player(std::make_unique<RecordingOutput>(record), sounds.path(), diagnostics);
    // The order counts as well as the names. No effect has been played yet, so the loads all come
    // from the constructor.
    const std::vector<std::string> expected = {
        sounds / "cut.wav",     sounds / "refused.wav", sounds / "won.wav",
        sounds / "perfect.wav", sounds / "lost.wav",    sounds / "choice.wav",
    };
    EXPECT_EQ(record.loads, expected);
    EXPECT_TRUE(record.plays.empty());
    EXPECT_EQ(diagnostics.str(), "");
    EXPECT_TRUE(player.audible());
    EXPECT_TRUE(player.enabled());
}

/// One call on the player: play an effect, toggle, or set on or off.
struct Step {
    enum Action { PLAY, TOGGLE, TURN_ON, TURN_OFF } action;
    // The default lets TOGGLE, TURN_ON and TURN_OFF be built from an action alone; the effect is
    // read only for PLAY.
    SoundEffect effect = SoundEffect::CUT;
};

Step play(SoundEffect effect)
{
    return {Step::PLAY, effect};
}
const Step TOGGLE{Step::TOGGLE};
const Step TURN_ON{Step::TURN_ON};
const Step TURN_OFF{Step::TURN_OFF};

TEST(SoundPlayer, PlaysWhatIsAskedForOnlyWhileOn)
{
    using E = SoundEffect;
    struct Case {
        const char* label;
        std::vector<Step> steps;
        // What must reach the output, in order. An effect asked for while off is dropped, not kept
        // for later: toggle, cut, toggle, won leaves only won.
        std::vector<SoundEffect> played;
        bool enabled_after;
    };
    const Case cases[] = {
        {"each effect in turn",
         {play(E::CUT), play(E::REFUSED), play(E::WON), play(E::PERFECT), play(E::LOST), play(E::CHOICE)},
         EVERY_EFFECT,
         true},
        {"the same effect twice", {play(E::CHOICE), play(E::CHOICE)}, {E::CHOICE, E::CHOICE}, true},
        {"off plays nothing", {TURN_OFF, play(E::CUT), play(E::WON)}, {}, false},
        {"a toggle switches off", {play(E::CUT), TOGGLE, play(E::LOST)}, {E::CUT}, false},
        {"a second toggle switches on again", {TOGGLE, play(E::CUT), TOGGLE, play(E::WON)}, {E::WON}, true},
        {"off, then on", {TURN_OFF, play(E::REFUSED), TURN_ON, play(E::PERFECT)}, {E::PERFECT}, true},
        {"off twice stays off", {TURN_OFF, TURN_OFF, play(E::CUT)}, {}, false},
        {"on while on stays on", {TURN_ON, play(E::CUT)}, {E::CUT}, true},
    };
    TempFolder sounds;
    fill_sounds(sounds, EVERY_EFFECT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh record and player for each case, so that neither the switch nor the plays carry
        // over from the case before.
        AudioRecord record;
        SoundPlayer player(std::make_unique<RecordingOutput>(record), sounds.path());
        for (const Step& step : c.steps) {
            switch (step.action) {
            case Step::PLAY:
                player.play(step.effect);
                break;
            case Step::TOGGLE: {
                // Read before the call, because toggle() changes the state and returns the new
                // one.
                const bool was = player.enabled();
                EXPECT_EQ(player.toggle(), !was);
                break;
            }
            case Step::TURN_ON:
                player.set_enabled(true);
                break;
            case Step::TURN_OFF:
                player.set_enabled(false);
                break;
            }
        }
        EXPECT_EQ(record.plays, c.played);
        EXPECT_EQ(player.enabled(), c.enabled_after);
    }
}

TEST(SoundPlayer, MissingFilesLeaveTheirEffectsSilentAndAreNamedOnOneLine)
{
    TempFolder sounds;
    fill_sounds(sounds, {SoundEffect::CUT, SoundEffect::LOST});
    AudioRecord record;
    std::ostringstream diagnostics;
    SoundPlayer player(std::make_unique<RecordingOutput>(record), sounds.path(), diagnostics);
    for (const SoundEffect effect : ALL_SOUND_EFFECTS)
        player.play(effect);
    // All six effects were asked for; only the two with files get as far as the output.
    EXPECT_EQ(record.plays, (std::vector<SoundEffect>{SoundEffect::CUT, SoundEffect::LOST}));
    EXPECT_TRUE(player.audible());
    // The whole text is compared: the missing names in effect order, then one reason, that of the
    // first file that failed, all on a single line.
    EXPECT_EQ(diagnostics.str(), "Sounds not loaded from " + sounds.path() +
                                     ": refused.wav, won.wav, perfect.wav, choice.wav (Couldn't open " + sounds.path() +
                                     "/refused.wav)... playing without them\n");
}

TEST(SoundPlayer, WithoutItsFolderItPlaysNothingAndSaysSoOnce)
{
    TempFolder root;
    // This folder is never created, so each load fails.
    const std::string missing = root / "sounds";
    AudioRecord record;
    std::ostringstream diagnostics;
    SoundPlayer player(std::make_unique<RecordingOutput>(record), missing, diagnostics);
    for (const SoundEffect effect : ALL_SOUND_EFFECTS)
        player.play(effect);
    EXPECT_TRUE(record.plays.empty());
    // One failed load does not stop the rest: each effect is still tried once.
    EXPECT_EQ(record.loads.size(), ALL_SOUND_EFFECTS.size());
    EXPECT_FALSE(player.audible());
    EXPECT_EQ(lines(diagnostics), 1);
    EXPECT_NE(diagnostics.str().find(missing + ": cut.wav, refused.wav"), std::string::npos) << diagnostics.str();
}

TEST(SoundPlayer, AClosedOutputLoadsAndPlaysNothingAndItsFailureIsToldOnce)
{
    struct Case {
        const char* label;
        std::string failure;
        std::string told;
    };
    const Case cases[] = {
        {"a failure to tell", "no device here", "no device here\n"},
        // The Display has said already that SDL started without sound.
        {"a failure told elsewhere", "", ""},
    };
    TempFolder sounds;
    fill_sounds(sounds, EVERY_EFFECT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AudioRecord record;
        std::ostringstream diagnostics;
        SoundPlayer player(std::make_unique<RecordingOutput>(record, c.failure), sounds.path(), diagnostics);
        player.play(SoundEffect::WON);
        // Two toggles bring the switch back on, so the silence of the next play comes from the
        // closed output and not from the switch. That is also why enabled() is true below while
        // audible() is false.
        player.toggle();
        player.toggle();
        player.play(SoundEffect::CUT);
        EXPECT_TRUE(record.loads.empty());
        EXPECT_TRUE(record.plays.empty());
        EXPECT_FALSE(player.audible());
        EXPECT_TRUE(player.enabled());
        EXPECT_EQ(diagnostics.str(), c.told);
    }
}

TEST(SoundPlayer, AfterClosingNothingPlays)
{
    TempFolder sounds;
    fill_sounds(sounds, EVERY_EFFECT);
    AudioRecord record;
    SoundPlayer player(std::make_unique<RecordingOutput>(record), sounds.path());
    player.play(SoundEffect::CUT);
    player.close();
    player.play(SoundEffect::WON);
    // Closing a second time must be harmless, and the play between the two closes must leave no
    // trace in the record.
    player.close();
    EXPECT_EQ(record.plays, std::vector<SoundEffect>{SoundEffect::CUT});
    EXPECT_FALSE(player.audible());
}

TEST(SoundPlayer, WithoutAnOutputItPlaysNothingUntilARealOneIsAssigned)
{
    TempFolder sounds;
    fill_sounds(sounds, EVERY_EFFECT);
    SoundPlayer player;
    player.play(SoundEffect::CUT);
    EXPECT_FALSE(player.audible());
    EXPECT_TRUE(player.enabled());
    AudioRecord record;
    // Replaces the player that had no output. The cut asked for earlier is not made up for: only
    // won is recorded.
    player = SoundPlayer(std::make_unique<RecordingOutput>(record), sounds.path());
    player.play(SoundEffect::WON);
    EXPECT_EQ(record.plays, std::vector<SoundEffect>{SoundEffect::WON});
    EXPECT_TRUE(player.audible());
}

TEST(SoundPlayer, MovedItKeepsItsOutputAndItsSwitch)
{
    // The game holds its player as a member, assigned once the display runs.
    TempFolder sounds;
    fill_sounds(sounds, EVERY_EFFECT);
    AudioRecord record;
    SoundPlayer first(std::make_unique<RecordingOutput>(record), sounds.path());
    // Switched off before the move, since on is the state a new player starts in: a move that lost
    // the switch would let the cut below through.
    first.set_enabled(false);
    SoundPlayer moved = std::move(first);
    moved.play(SoundEffect::CUT);
    moved.toggle();
    moved.play(SoundEffect::WON);
    EXPECT_EQ(record.plays, std::vector<SoundEffect>{SoundEffect::WON});
}

} // namespace
