/*
 * Checks the way a text takes from a translator's PO file to the player: plural rules are parsed
 * and applied, PO text is read and written, catalogues go to bytes and back, and the catalogue in
 * use supplies texts, plural forms and number marks. One small French catalogue serves both the
 * tests of the bytes and those of the lookups, so a change to its entries affects both. The
 * lookups share one catalogue set by use_catalogue, which the fixture clears after each test. The
 * rest covers how a language is chosen from the setting and the environment, and the pseudo
 * language.
 */
#include "text/catalogue.h"
#include "text/language.h"
#include "text/plural_rule.h"
#include "text/po_file.h"
#include "text/pseudo_language.h"
#include "text/translation.h"

#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <sstream>

namespace {

// Three forms: 21 gives form 0, since 21%10 is 1 and 21%100 is not 11, while 11 fails that test
// and falls to form 2. 22 gives form 1, but 14 gives form 2, because 14%100 lies between 10 and
// 19.
const char RUSSIAN_RULE[] = "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
                            "(n%100<10 || n%100>=20) ? 1 : 2);";

TEST(PluralRule, EachLanguagesRuleGivesItsForms)
{
    // The last two rows are no real language's: a division by zero has to give form 0 instead of
    // ending the process, and for n=1 the negation !(1<=2) is false, so the rule goes on to 1%2,
    // form 1.
    const struct {
        const char* rule;
        std::uint64_t n;
        std::uint64_t form;
    } cases[] = {
        {"nplurals=2; plural=(n != 1);", 1, 0},
        {"nplurals=2; plural=(n != 1);", 0, 1},
        {"nplurals=2; plural=(n != 1);", 2, 1},
        {"nplurals=2; plural=(n > 1);", 0, 0},
        {"nplurals=2; plural=(n > 1);", 1, 0},
        {"nplurals=2; plural=(n > 1);", 2, 1},
        {"nplurals=1; plural=0;", 7, 0},
        {RUSSIAN_RULE, 1, 0},
        {RUSSIAN_RULE, 21, 0},
        {RUSSIAN_RULE, 11, 2},
        {RUSSIAN_RULE, 3, 1},
        {RUSSIAN_RULE, 14, 2},
        {RUSSIAN_RULE, 22, 1},
        {RUSSIAN_RULE, 5, 2},
        {"nplurals=2; plural=n/0;", 5, 0},
        {"nplurals=3; plural=!(n<=2) ? 2 : n%2;", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " n=" + std::to_string(c.n));
        const std::optional<PluralRule> rule = PluralRule::parse(c.rule);
        ASSERT_TRUE(rule);
        EXPECT_EQ(rule->form(c.n), c.form);
    }
}

TEST(PluralRule, ADamagedRuleIsRefused)
{
    // The last rule is a single string joined from two literals. Its long run of open parentheses
    // would take a recursive parser one level deeper with each of them.
    for (const char* rule :
         {"", "nplurals=2;", "nplurals=x; plural=n;", "nplurals=0; plural=0;", "nplurals=2; plural=(n != 1;",
          "nplurals=2; plural=n ? 1;", "nplurals=2; plural=m;", "nplurals=2; plural=n; more",
          "nplurals=2; plural=((((((((((((((((((((((((((((((((((((((("
          "((((((((((((((((((((((((((((((((((((((((((((((((((((((((n"}) {
        SCOPED_TRACE(rule);
        EXPECT_FALSE(PluralRule::parse(rule));
    }
}

Catalogue french()
{
    // Each entry holds a context, the English, its English plural and the translated forms. The
    // entry with empty English carries the header lines, the plural rule among them. The two under
    // the context number give the decimal mark and the percent pattern, and the last moves %1 to
    // the end, as a translation may.
    return Catalogue({
        {"", "", "", {"Language: fr\nPlural-Forms: nplurals=2; plural=(n > 1);\n"}},
        {"", "Sound on", "", {"Son activé"}},
        {"", "%1 part, %2 wanted", "%1 parts, %2 wanted", {"%1 partie, %2 voulues", "%1 parties, %2 voulues"}},
        {"number", ".", "", {","}},
        {"number", "%1%", "", {"%1\u202f%"}},
        {"", "%1, level %2 of %3", "", {"niveau %2 sur %3 de %1"}},
    });
}

TEST(Catalogue, ItsBytesReadBackTheSame)
{
    const Catalogue written = french();
    std::string why;
    const std::optional<Catalogue> read = Catalogue::read(written.bytes(), why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(read->bytes(), written.bytes());
    EXPECT_EQ(read->header("Language"), "fr");
    ASSERT_NE(read->find("", "Sound on"), nullptr);
    EXPECT_EQ(*read->find("", "Sound on"), "Son activé");
    EXPECT_EQ(read->find("", "Sound off"), nullptr);
    ASSERT_NE(read->find_plural("", "%1 part, %2 wanted", 2), nullptr);
    EXPECT_EQ(*read->find_plural("", "%1 part, %2 wanted", 2), "%1 parties, %2 voulues");
}

TEST(Catalogue, ACatalogueCutShortOrDamagedIsRefused)
{
    // The offsets below follow the MO layout: a header of seven 32-bit words, 28 bytes, then the
    // tables and texts. So 27 bytes end one short of the header, and 40 bytes end 12 past it.
    const std::string whole = french().bytes();
    std::string wrong_magic = whole;
    wrong_magic[0] = 'X';
    std::string past_end = whole;
    // Bytes 12 to 15 give the offset of the table of English texts.
    past_end[12] = char(0xff);
    std::string later_revision = whole;
    // Bytes 4 to 7 hold the revision of the format.
    later_revision[6] = 1;
    const std::map<std::string, std::string> cases = {
        {"empty", ""},
        {"its header alone", whole.substr(0, 27)},
        {"cut in its tables", whole.substr(0, 40)},
        {"cut in its texts", whole.substr(0, whole.size() - 5)},
        {"another magic number", wrong_magic},
        {"a table past its end", past_end},
        {"a later revision", later_revision},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::string why;
        EXPECT_FALSE(Catalogue::read(bytes, why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(PoFile, ReadsContextsPluralsAndEscapes)
{
    const PoFile file = read_po("# a comment\nmsgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\n"
                                "msgctxt \"number\"\nmsgid \".\"\nmsgstr \",\"\n\n"
                                "#, qt-format\nmsgid \"%1 part\"\nmsgid_plural \"%1 parts\"\n"
                                "msgstr[0] \"%1 Teil\"\nmsgstr[1] \"%1 \"\n\"Teile\"\n\n"
                                "msgid \"a \\\"quote\\\"\\n\"\nmsgstr \"ein \\\"Zitat\\\"\\n\"\n"
                                "#~ msgid \"gone\"\n#~ msgstr \"weg\"\n");
    ASSERT_TRUE(file.error.empty()) << file.error;
    // The header, the entry with a context, the plural and the quoted text make four; the lines
    // under #~ are comments and add none. The count has to hold before entries[3] is touched.
    ASSERT_EQ(file.entries.size(), 4u);
    EXPECT_EQ(file.entries[1].context, "number");
    EXPECT_EQ(file.entries[2].forms, (std::vector<std::string>{"%1 Teil", "%1 Teile"}));
    EXPECT_EQ(file.entries[3].english, "a \"quote\"\n");
    EXPECT_EQ(file.entries[3].forms.front(), "ein \"Zitat\"\n");
    EXPECT_EQ(read_po(write_po(file)).entries.size(), file.entries.size());
}

TEST(PoFile, AMalformedFileIsRefusedWithItsLine)
{
    for (const char* text : {"msgid \"a\"\n", "msgstr \"b\"\n", "msgid \"a\nmsgstr \"b\"\n",
                             "msgid \"a\"\nmsgstr[0] \"b\"\n", "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr \"b\"\n",
                             "msgid \"a\"\nmsgstr \"b\\q\"\n", "msgid \"a\"\nflavour \"b\"\n"}) {
        SCOPED_TRACE(text);
        const PoFile file = read_po(text);
        EXPECT_EQ(file.error.rfind("line ", 0), 0u);
        EXPECT_TRUE(file.entries.empty());
    }
}

class Translation : public testing::Test {
protected:
    // The catalogue in use outlives a test, so it is dropped here, which also happens after a
    // failed assertion; a French one left behind would break the test that expects English.
    void TearDown() override { use_catalogue(nullptr); }
};

TEST_F(Translation, WithoutACatalogueEveryTextIsItsEnglish)
{
    EXPECT_EQ(tr("Sound on"), "Sound on");
    EXPECT_EQ(trn("%1 part, %2 wanted", "%1 parts, %2 wanted", 1), "%1 part, %2 wanted");
    EXPECT_EQ(trn("%1 part, %2 wanted", "%1 parts, %2 wanted", 0), "%1 parts, %2 wanted");
    EXPECT_EQ(percent_text("52.2"), "52.2%");
    EXPECT_EQ(percent_text(100), "100%");
}

TEST_F(Translation, ACatalogueGivesItsFormsNumbersAndOrder)
{
    std::ostringstream messages;
    use_catalogue(std::make_shared<const Catalogue>(french()), "fr.mo", &messages);
    EXPECT_EQ(tr("Sound on"), "Son activé");
    EXPECT_EQ(format_text(trn("%1 part, %2 wanted", "%1 parts, %2 wanted", 1), 1, 3), "1 partie, 3 voulues");
    // The catalogue's own rule decides: n > 1 is false for 0, so French takes its first form where
    // English takes the plural.
    EXPECT_EQ(format_text(trn("%1 part, %2 wanted", "%1 parts, %2 wanted", 0), 0, 3), "0 partie, 3 voulues");
    EXPECT_EQ(format_text(trn("%1 part, %2 wanted", "%1 parts, %2 wanted", 4), 4, 3), "4 parties, 3 voulues");
    EXPECT_EQ(percent_text("52.2"), "52,2\u202f%");
    EXPECT_EQ(format_text(tr("%1, level %2 of %3"), "Maître", 2, 9), "niveau 2 sur 9 de Maître");
    // The C library's numbers stay the classic locale's.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_TRUE(messages.str().empty());
}

TEST_F(Translation, ATextTheCatalogueLacksIsItsEnglishSaidOnce)
{
    std::ostringstream messages;
    use_catalogue(std::make_shared<const Catalogue>(french()), "fr.mo", &messages);
    EXPECT_EQ(tr("Sound off"), "Sound off");
    EXPECT_EQ(tr("Sound unavailable"), "Sound unavailable");
    EXPECT_EQ(trn("%1 won", "%1 won", 2), "%1 won");
    const std::string said = messages.str();
    EXPECT_NE(said.find("fr.mo has no translation of \"Sound off\""), std::string::npos) << said;
    // Three texts were missing, one of them a plural, yet a single line is written, and it names
    // the first.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(FormatText, PlaceholdersInAnyOrderAndPercentSignsKept)
{
    EXPECT_EQ(format_text("%2 then %1", "a", "b"), "b then a");
    EXPECT_EQ(format_text("%1%", 45), "45%");
    EXPECT_EQ(format_text("100% %3", "a"), "100% %3");
    // What an argument brings in is not searched for placeholders again, so a name that holds %2
    // comes out unchanged.
    EXPECT_EQ(format_text("%1", "%2"), "%2");
}

TEST(Language, NamesOfLocalesMeanTheirLanguage)
{
    // Encoding and modifier do not count: fr_CA.UTF-8@euro is fr. A variant may stand for another,
    // so pt_PT gives pt_BR, but zh_TW, further down, does not give zh_CN.
    const std::map<std::string, std::string> cases = {
        {"fr_FR.UTF-8", "fr"},    {"fr_CA.UTF-8@euro", "fr"}, {"de", "de"},     {"pt_BR", "pt_BR"},
        {"pt_PT.UTF-8", "pt_BR"}, {"zh_CN.UTF-8", "zh_CN"},   {"zh", "zh_CN"},  {"zh-Hans", "zh_CN"},
        {"ja_JP.eucJP", "ja"},    {"ru_RU.KOI8-R", "ru"},     {"C", "en"},      {"POSIX", "en"},
        {"C.UTF-8", "en"},        {"en_GB.UTF-8", "en"},      {"es-419", "es"}, {"it_CH", "it"},
    };
    for (const auto& [name, code] : cases) {
        SCOPED_TRACE(name);
        const std::optional<Language> language = language_named(name);
        ASSERT_TRUE(language);
        EXPECT_EQ(language->code, code);
    }
    for (const char* name : {"nl_NL.UTF-8", "zh_TW", "xx", ""})
        EXPECT_FALSE(language_named(name)) << name;
}

TEST(Language, TheSettingThenLanguageThenTheLocale)
{
    const struct {
        const char* name;
        // No value and an empty string both leave the choice to the environment. Any other setting
        // ends the search even when it is unknown: klingon gives English, not the fr of LANGUAGE.
        std::optional<std::string> setting;
        std::map<std::string, std::string> environment;
        std::string code;
        // The names asked for and not found: nl:it:fr stops at it, so nl is listed and fr is not.
        std::vector<std::string> unknown;
    } cases[] = {
        {"nothing set", std::nullopt, {}, "en", {}},
        {"LANG", std::nullopt, {{"LANG", "de_DE.UTF-8"}}, "de", {}},
        {"LC_MESSAGES over LANG", std::nullopt, {{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}}, "fr", {}},
        {"LC_ALL over LC_MESSAGES", std::nullopt, {{"LC_ALL", "ru_RU"}, {"LC_MESSAGES", "fr_FR"}}, "ru", {}},
        {"LANGUAGE over LC_ALL", std::nullopt, {{"LC_ALL", "ru_RU"}, {"LANGUAGE", "ja"}}, "ja", {}},
        {"LANGUAGE's list in order", std::nullopt, {{"LANGUAGE", "nl:it:fr"}}, "it", {"nl"}},
        {"LANGUAGE in the C locale", std::nullopt, {{"LANGUAGE", "es"}, {"LC_ALL", "C"}}, "es", {}},
        {"C is English", std::nullopt, {{"LANG", "C"}}, "en", {}},
        {"a locale without a catalogue", std::nullopt, {{"LANG", "nl_NL.UTF-8"}}, "en", {"nl_NL.UTF-8"}},
        {"the setting over all", std::string("zh_CN"), {{"LANGUAGE", "fr"}}, "zh_CN", {}},
        {"an unknown setting is English", std::string("klingon"), {{"LANGUAGE", "fr"}}, "en", {"klingon"}},
        {"an empty setting is none", std::string(""), {{"LANGUAGE", "fr"}}, "fr", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stands in for getenv, with null for a variable that is not set, so the result does not
        // depend on the environment of the test run.
        const LanguageChoice choice = choose_language(c.setting, [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(choice.language.code, c.code);
        EXPECT_EQ(choice.unknown, c.unknown);
    }
}

TEST(PseudoLanguage, LongerAccentedWithItsPlaceholdersAndKeys)
{
    const std::string english = "u undo the last cut, %1 of %2";
    const std::string pseudo = pseudo_text(english);
    // Counted in characters: each accented letter takes two bytes or more.
    std::size_t characters = 0;
    // UTF-8 marks the second and later bytes of a character with the leading bits 10; the other
    // bytes are counted, one for each character.
    for (const char c : pseudo)
        characters += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    // At least 1.3 times as long, in whole numbers: the English has 29 characters and 29 times 13
    // is 377, so 38 are needed.
    EXPECT_GE(characters * 10, english.size() * 13);
    EXPECT_EQ(pseudo.find("undo"), std::string::npos);
    EXPECT_NE(pseudo.find("%1"), std::string::npos);
    EXPECT_NE(pseudo.find("%2"), std::string::npos);
    EXPECT_EQ(pseudo.rfind("[u ", 0), 0u);
}

} // namespace
