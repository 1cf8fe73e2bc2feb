#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "PipeFeeder.h"
#include "content/ContentFixture.h"
#include "content/ContentLoader.h"

namespace {

TEST(ContentLoader, ReadsEveryRecordOfTheFixture)
{
    ContentLoadResult result = LoadGameContent(AssembleContentFixture(""));
    ASSERT_TRUE(result.Ok()) << result.Error();
    const GameContent& content = result.Content();
    ASSERT_EQ(content.ThemeAsset.ThemeList.size(), 2u);
    EXPECT_EQ(content.ThemeAsset.ThemeList[1].Type, ThemeType::Video);
    EXPECT_EQ(content.ThemeAsset.ThemeList[1].ThemePrice, 2);
    const Country* pEnglish = GetCountry(content.LanguageAsset, CountryType::English);
    ASSERT_NE(pEnglish, nullptr);
    EXPECT_EQ(pEnglish->LOGOImage, std::optional<std::string>("logo:en"));
    const LevelItem* pLevel = GetLevelData(*pEnglish->LevelWordData, 4);
    ASSERT_NE(pLevel, nullptr);
    // Markers index into wordlist and need not stand in order: marker 1 is "time" and marker 0 is
    // "money", which gives "Remember that time is (money)."
    EXPECT_EQ(pLevel->sentence, "Remember that **1** is (**0**).");
    EXPECT_EQ(pLevel->wordlist, (std::vector<std::string>{"money", "time"}));
    EXPECT_EQ(pLevel->author, "Benjamin Franklin");
    // Blank lines and a Windows line end in the word list are not words.
    EXPECT_EQ(pEnglish->ExtraWordData->ExtraDataList(), (std::vector<std::string>{"HOUSE", "GARDEN", "WINTER"}));
    EXPECT_TRUE(pEnglish->QuizVocabularyData->quizList.empty());
    EXPECT_EQ(content.Settings.HintCost, 30);
    EXPECT_EQ(content.Settings.SwitchGuideLevel, 3);
    EXPECT_EQ(content.Settings.PanLetterSetList.size(), 6u);
    EXPECT_EQ(content.Blocklist, (std::vector<std::string>{"badword"}));
}

struct LoadErrorCase {
    const char* Case;
    const char* Message;  // the whole message, or its start when it ends in "..."
    bool InLanguageAssets = false;  // a language's levels, words or quizzes: read when it is needed
};

class BrokenFile : public testing::TestWithParam<LoadErrorCase> {};

TEST_P(BrokenFile, FailsWithOneMessageNamingFileAndPlace)
{
    ContentLoadResult result = LoadGameContent(AssembleContentFixture(GetParam().Case));
    ASSERT_FALSE(result.Ok());
    std::string sExpected = GetParam().Message;
    // A message that ends in three dots has them cut off and is compared as a prefix, so the JSON
    // parser's own wording after "column 15" stays out of the test. The size check keeps a bare
    // "..." from becoming an empty prefix, which would match any error.
    if (sExpected.size() > 3 && sExpected.substr(sExpected.size() - 3) == "...") {
        sExpected.resize(sExpected.size() - 3);
        EXPECT_THAT(result.Error(), testing::StartsWith(sExpected));
    } else {
        EXPECT_EQ(result.Error(), sExpected);
    }
}

const LoadErrorCase kLoadCases[] = {
    {"load_bad_json", "content/levels_en.json: not valid JSON: parse error at line 2, column 15...", true},
    {"load_wrong_type", "content/levels_en.json: at /levelArray/1/wordlist/1: expected a string", true},
    {"load_missing_member", "content/levels_en.json: at /levelArray/2: missing member \"sentence\"", true},
    {"load_unknown_member", "content/levels_en.json: at /levelArray/0: unknown member \"sentense\"", true},
    {"load_unknown_language",
     "content/theme.json: at /ThemeList/1/MultilingualNameList/0/Type: unknown language \"German\" (expected English, "
     "Spain or French)"},
    // Texts of any language, not only the one a start plays.
    {"load_text_unknown_language",
     "content/text.json: at /TextList/147/MultilingualTextList/2/Type: unknown language \"Klingon\" (expected English, "
     "Spain or French)"},
    {"load_text_wrong_type", "content/text.json: at /TextList/0/ID: expected an integer"},
    {"load_escaping_path",
     "content/language.json: at /CountryList/0/ExtraWordData: must be a plain file name inside content/"},
    {"load_missing_file", "content/quiz_missing.json: cannot be read (missing or not readable)", true},
    {"load_extra_with_space", "content/extra_en.txt: line 2: a line must hold one word without spaces", true},
    // A Windows line end is one; a carriage return inside a word is not. Accents are fine,
    // a Latin-1 byte is not.
    {"load_extra_lone_cr", "content/extra_en.txt: line 2: a line must hold one word without spaces", true},
    {"load_extra_bad_utf8", "content/extra_en.txt: line 4: not UTF-8 text", true},
    {"load_missing_setting", "content/settings.json: at /: missing member \"HintCost\""},
};

// Content whose languages wait to be read: a fault in a language's own files is found
// when that language is read, with the same message; every other fault still stops the load.
TEST_P(BrokenFile, FoundWhenTheLanguageIsReadWithTheSameMessage)
{
    const auto dir = AssembleContentFixture(GetParam().Case);
    const ContentLoadResult whole = LoadGameContent(dir);
    ASSERT_FALSE(whole.Ok());
    const ContentLoadResult lazy = LoadGameContent(dir, CountryAssets::WhenNeeded);
    if (!GetParam().InLanguageAssets) {
        ASSERT_FALSE(lazy.Ok());
        EXPECT_EQ(lazy.Error(), whole.Error());
        return;
    }
    ASSERT_TRUE(lazy.Ok()) << lazy.Error();
    const Country& english = *GetCountry(lazy.Content().LanguageAsset, CountryType::English);
    EXPECT_EQ(EnsureCountryContent(english), whole.Error());
    // Nothing half read is left behind, and the next need tries again.
    EXPECT_EQ(english.LevelWordData, nullptr);
    EXPECT_EQ(english.ExtraWordData, nullptr);
    EXPECT_EQ(english.QuizGrammarData, nullptr);
    EXPECT_EQ(EnsureAllCountryContent(lazy.Content()), whole.Error());

    // Levels first, the rest later (as a start reads its language): a fault in the levels
    // is found by the first read, any other by the second, and each keeps what was sound.
    const ContentLoadResult split = LoadGameContent(dir, CountryAssets::WhenNeeded);
    ASSERT_TRUE(split.Ok()) << split.Error();
    const Country& played = *GetCountry(split.Content().LanguageAsset, CountryType::English);
    const bool bInLevels = whole.Error().starts_with("content/levels_en.json");
    EXPECT_EQ(EnsureCountryLevels(played), bInLevels ? whole.Error() : "");
    EXPECT_EQ(played.LevelWordData == nullptr, bInLevels);
    EXPECT_EQ(played.ExtraWordData, nullptr);
    EXPECT_NE(played.Unread, nullptr);
    const auto levels = played.LevelWordData;
    EXPECT_EQ(EnsureCountryContent(played), whole.Error());
    EXPECT_EQ(played.LevelWordData, levels);
    EXPECT_EQ(played.ExtraWordData, nullptr);
    EXPECT_EQ(played.QuizGrammarData, nullptr);
    EXPECT_NE(played.Unread, nullptr);
}

// The case name is both fixture folder and test name, so it must be unique in this table and keep
// to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenFile, testing::ValuesIn(kLoadCases),
                         [](const testing::TestParamInfo<LoadErrorCase>& info) { return std::string(info.param.Case); });

// The word check reads a list several bytes at a time: a flaw or a letter beyond ASCII
// is found wherever it falls, at a chunk's edge or across one.
TEST(ContentLoader, AWordListFlawIsFoundAtEveryPlace)
{
    const auto dir = AssembleContentFixture("");
    struct Flaw {
        const char* Name;
        std::string Bytes;
        const char* Message;  // empty: the list loads
    };
    const Flaw flaws[] = {
        {"tab", "\t", "content/extra_en.txt: line 2: a line must hold one word without spaces"},
        {"space", " ", "content/extra_en.txt: line 2: a line must hold one word without spaces"},
        {"nul", std::string(1, '\0'), "content/extra_en.txt: line 2: a line must hold one word without spaces"},
        {"lone cr", "\r", "content/extra_en.txt: line 2: a line must hold one word without spaces"},
        {"bad utf-8", "\xff", "content/extra_en.txt: line 2: not UTF-8 text"},
        {"cut utf-8", "\xc3", "content/extra_en.txt: line 2: not UTF-8 text"},
        {"e acute", "\xc3\xa9", ""},
        {"euro sign", "\xe2\x82\xac", ""},
    };
    for (const Flaw& f : flaws) {
        for (size_t nAt = 0; nAt <= 17; ++nAt) {
            const std::string sWord = std::string(nAt, 'a') + f.Bytes + "bc";
            std::ofstream(dir / "content" / "extra_en.txt", std::ios::binary | std::ios::trunc)
                << "house\n" << sWord << "\ngardening\nwinter\n";
            Country country;
            country.LevelWordFile = "levels_en.json";
            country.ExtraWordFile = "extra_en.txt";
            const std::string sError = LoadCountryContent(dir, country);
            EXPECT_EQ(sError, f.Message) << f.Name << " after " << nAt << " letters";
            if (sError.empty()) {
                EXPECT_EQ(country.ExtraWordData->ExtraDataList().size(), 4u) << f.Name << " after " << nAt;
            }
        }
    }
    std::ofstream(dir / "content" / "extra_en.txt", std::ios::trunc) << "\n\n\n\n\n\n\n\n\n\n";
    Country empty;
    empty.LevelWordFile = "levels_en.json";
    empty.ExtraWordFile = "extra_en.txt";
    EXPECT_EQ(LoadCountryContent(dir, empty), "content/extra_en.txt: holds no words");
}

// A list saved by an editor that puts a byte order mark first keeps its first word: the
// mark belongs to the file, not to the word, which the player must still be able to find.
TEST(ContentLoader, AByteOrderMarkBeforeAWordListIsNoPartOfItsFirstWord)
{
    const auto dir = AssembleContentFixture("");
    const struct {
        const char* Name;
        std::string Text;
        const char* Message;
    } lists[] = {
        {"mark and words", "\xef\xbb\xbfhouse\ngardening\n", ""},
        {"mark and words, line ends of two bytes", "\xef\xbb\xbfhouse\r\ngardening\r\n", ""},
        {"mark alone", "\xef\xbb\xbf\n", "content/extra_en.txt: holds no words"},
        {"mark cut short", "\xef\xbbhouse\ngardening\n", "content/extra_en.txt: line 1: not UTF-8 text"},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.Name);
        std::ofstream(dir / "content" / "extra_en.txt", std::ios::binary | std::ios::trunc) << l.Text;
        Country country;
        country.LevelWordFile = "levels_en.json";
        country.ExtraWordFile = "extra_en.txt";
        ASSERT_EQ(LoadCountryContent(dir, country), l.Message);
        if (*l.Message) continue;
        EXPECT_EQ(country.ExtraWordData->ExtraDataList(), (std::vector<std::string>{"house", "gardening"}));
        EXPECT_TRUE(country.ExtraWordData->IsExtraWord("house"));
    }
}

// The shipped content read language by language ends as the whole load: same levels,
// words and quizzes; each language is read once, on its first need, and alone.
TEST(ContentLoader, ReadsEachLanguageOnItsFirstNeedAsAWholeLoadWould)
{
    const ContentLoadResult whole = LoadGameContent(DefaultAssetsDir());
    ASSERT_TRUE(whole.Ok()) << whole.Error();
    const ContentLoadResult lazy = LoadGameContent(DefaultAssetsDir(), CountryAssets::WhenNeeded);
    ASSERT_TRUE(lazy.Ok()) << lazy.Error();
    const auto& countries = lazy.Content().LanguageAsset.CountryList;
    ASSERT_EQ(countries.size(), whole.Content().LanguageAsset.CountryList.size());
    ASSERT_GE(countries.size(), 3u);
    for (const Country& country : countries) {
        EXPECT_NE(country.Unread, nullptr) << country.EnglishName;
        EXPECT_EQ(country.LevelWordData, nullptr) << country.EnglishName;
    }
    for (size_t i = 0; i < countries.size(); ++i) {
        const Country& country = countries[i];
        const Country& expected = whole.Content().LanguageAsset.CountryList[i];
        ASSERT_EQ(EnsureCountryContent(country), "") << country.EnglishName;
        EXPECT_EQ(country.Unread, nullptr);
        for (size_t k = i + 1; k < countries.size(); ++k) EXPECT_EQ(countries[k].LevelWordData, nullptr) << k;
        ASSERT_NE(country.LevelWordData, nullptr);
        ASSERT_EQ(country.LevelWordData->levelArray.size(), expected.LevelWordData->levelArray.size());
        EXPECT_EQ(country.LevelWordData->levelArray.back().sentence, expected.LevelWordData->levelArray.back().sentence);
        EXPECT_EQ(country.ExtraWordData->ExtraDataList(), expected.ExtraWordData->ExtraDataList());
        EXPECT_EQ(country.QuizGrammarData->quizList.size(), expected.QuizGrammarData->quizList.size());
        EXPECT_EQ(country.QuizMentalityData->quizList.size(), expected.QuizMentalityData->quizList.size());
        EXPECT_EQ(country.QuizVocabularyData->quizList.size(), expected.QuizVocabularyData->quizList.size());
        // A second need keeps what the first read.
        const auto levels = country.LevelWordData;
        EXPECT_EQ(EnsureCountryContent(country), "");
        EXPECT_EQ(country.LevelWordData, levels);
        EXPECT_EQ(EnsureCountryLevels(country), "");
        EXPECT_EQ(country.LevelWordData, levels);
    }
    // A language's levels read first are the ones it keeps when the rest follows, and the
    // rest is what a whole read gives.
    const ContentLoadResult split = LoadGameContent(DefaultAssetsDir(), CountryAssets::WhenNeeded);
    ASSERT_TRUE(split.Ok()) << split.Error();
    const Country& first = split.Content().LanguageAsset.CountryList.front();
    const Country& expected = whole.Content().LanguageAsset.CountryList.front();
    ASSERT_EQ(EnsureCountryLevels(first), "");
    ASSERT_NE(first.LevelWordData, nullptr);
    EXPECT_EQ(first.LevelWordData->levelArray.size(), expected.LevelWordData->levelArray.size());
    EXPECT_EQ(first.ExtraWordData, nullptr);
    EXPECT_EQ(first.QuizMentalityData, nullptr);
    const auto levels = first.LevelWordData;
    ASSERT_EQ(EnsureCountryContent(first), "");
    EXPECT_EQ(first.LevelWordData, levels);
    EXPECT_EQ(first.Unread, nullptr);
    ASSERT_NE(first.ExtraWordData, nullptr);
    EXPECT_EQ(first.ExtraWordData->ExtraDataList(), expected.ExtraWordData->ExtraDataList());
    EXPECT_EQ(first.QuizMentalityData->quizList.size(), expected.QuizMentalityData->quizList.size());
}

// A fault found when a language is first needed stays until the file is mended; the
// next need then reads it.
TEST(ContentLoader, ALanguageReadAfterItsFileIsMended)
{
    const auto dir = AssembleContentFixture("");
    const auto levels = dir / "content" / "levels_en.json";
    std::string sGood;
    {
        std::ifstream in(levels, std::ios::binary);
        sGood.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(levels, std::ios::binary | std::ios::trunc) << "{\"levelArray\": [";
    const ContentLoadResult lazy = LoadGameContent(dir, CountryAssets::WhenNeeded);
    ASSERT_TRUE(lazy.Ok()) << lazy.Error();
    const Country& english = lazy.Content().LanguageAsset.CountryList.at(0);
    EXPECT_THAT(EnsureCountryContent(english), testing::StartsWith("content/levels_en.json: not valid JSON"));
    EXPECT_NE(english.Unread, nullptr);
    std::ofstream(levels, std::ios::binary | std::ios::trunc) << sGood;
    EXPECT_EQ(EnsureCountryContent(english), "");
    ASSERT_NE(english.LevelWordData, nullptr);
    EXPECT_EQ(english.LevelWordData->levelArray.size(), 4u);
}

// A file of the small base set as it is shipped.
std::string BaseFixtureText(const std::string& sFile)
{
    std::ifstream in(std::filesystem::path(INKLING_FIXTURES_DIR) / "content" / "base" / "content" / sFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Something other than a plain file in a language's file's place (a folder, a pipe, a
// device) is a fault of that file, found at once: a pipe must not hold the game at its
// open until something writes to it, and a device is read as nothing.
TEST(ContentLoader, APipeFolderOrDeviceInAFilesPlaceIsRefusedWithoutWaiting)
{
    enum class Stand { Folder, Pipe, Device };
    struct Case {
        const char* Name;
        const char* File;
        Stand What;
    };
    const Case cases[] = {
        {"levels as a folder", "levels_en.json", Stand::Folder}, {"levels as a pipe", "levels_en.json", Stand::Pipe},
        {"levels as /dev/zero", "levels_en.json", Stand::Device}, {"words as a folder", "extra_en.txt", Stand::Folder},
        {"words as a pipe", "extra_en.txt", Stand::Pipe},         {"words as /dev/zero", "extra_en.txt", Stand::Device},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto dir = AssembleContentFixture("");
        const auto path = dir / "content" / c.File;
        std::filesystem::remove(path);
        std::optional<ink::test::PipeFeeder> pipe;
        switch (c.What) {
        case Stand::Folder: std::filesystem::create_directory(path); break;
        case Stand::Device: std::filesystem::create_symlink("/dev/zero", path); break;
        case Stand::Pipe:
            // Whatever opens the pipe to read gets a whole, valid file.
            pipe.emplace(path, BaseFixtureText(c.File));
            ASSERT_TRUE(pipe->Made());
            break;
        }
        const ContentLoadResult lazy = LoadGameContent(dir, CountryAssets::WhenNeeded);
        ASSERT_TRUE(lazy.Ok()) << lazy.Error();
        const Country& english = lazy.Content().LanguageAsset.CountryList.at(0);
        EXPECT_EQ(EnsureCountryContent(english),
                  std::string("content/") + c.File + ": is not a plain file (a folder, a pipe or a device is in its place)");
        EXPECT_EQ(english.LevelWordData, nullptr);
        EXPECT_NE(english.Unread, nullptr);
    }
}

// The word list stays mapped while the language is played: a list copied over in place (a
// rebuild of it while the game runs) must cost the words past the cut, not the game.
TEST(ContentLoader, AWordListCutShortWhilePlayedLosesOnlyTheWordsPastTheCut)
{
    const auto dir = AssembleContentFixture("");
    std::string sText;
    for (int i = 0; i < 4000; ++i) sText += "word" + std::to_string(100000 + i) + "\n";
    std::ofstream(dir / "content" / "extra_en.txt", std::ios::binary | std::ios::trunc) << sText;
    for (bool bIndexedBefore : {true, false}) {
        SCOPED_TRACE(bIndexedBefore ? "looked up before the cut" : "first looked up after it");
        Country country;
        country.LevelWordFile = "levels_en.json";
        country.ExtraWordFile = "extra_en.txt";
        ASSERT_EQ(LoadCountryContent(dir, country), "");
        if (bIndexedBefore) {
            EXPECT_TRUE(country.ExtraWordData->IsExtraWord("word103999"));
        }
        std::filesystem::resize_file(dir / "content" / "extra_en.txt", 8192);
        EXPECT_TRUE(country.ExtraWordData->IsExtraWord("word100000"));
        EXPECT_FALSE(country.ExtraWordData->IsExtraWord("word103999"));
        EXPECT_FALSE(country.ExtraWordData->IsExtraWord("")) << "the zeros past the cut make no word";
        std::ofstream(dir / "content" / "extra_en.txt", std::ios::binary | std::ios::trunc) << sText;
    }
}

TEST(ContentLoader, MissingFolderFailsNamingTheFirstFile)
{
    ContentLoadResult result = LoadGameContent("/nonexistent/inkling-assets");
    ASSERT_FALSE(result.Ok());
    // theme.json is read first, and the load stops there instead of collecting one fault per file.
    EXPECT_EQ(result.Error(), "content/theme.json: cannot be read (missing or not readable)");
}

TEST(ContentLoader, MapsSharedResourceNamesToFiles)
{
    EXPECT_EQ(ContentFileForResource("Assets/Theme"), "content/theme.json");
    EXPECT_EQ(ContentFileForResource("Assets/Language"), "content/language.json");
    EXPECT_EQ(ContentFileForResource("Assets/Text"), "content/text.json");
    EXPECT_EQ(ContentFileForResource("Assets/Image"), "content/image.json");
    EXPECT_EQ(ContentFileForResource("Assets/Other"), "");
}

TEST(ContentLoader, LoadsOneLanguageAloneAndLeavesItUnchangedOnError)
{
    const auto dir = AssembleContentFixture("");
    Country country;
    country.LevelWordFile = "levels_en.json";
    country.ExtraWordFile = "extra_en.txt";
    country.QuizGrammarFile = "quiz_grammar_en.json";
    // The mentality and vocabulary quiz files are left unnamed, and an empty file name is not an
    // error.
    EXPECT_EQ(LoadCountryContent(dir, country), "");
    ASSERT_NE(country.LevelWordData, nullptr);
    EXPECT_EQ(country.LevelWordData->levelArray.size(), 4u);
    EXPECT_TRUE(country.ExtraWordData->IsExtraWord("GARDEN"));

    Country broken;
    broken.LevelWordFile = "levels_en.json";
    broken.ExtraWordFile = "../extra_en.txt";
    // The place has no /CountryList/0 in front because the record was passed alone, not read from
    // a list.
    EXPECT_EQ(LoadCountryContent(dir, broken),
              "content/language.json: at /ExtraWordData: must be a plain file name inside content/");
    // The levels file is the one that loaded above, yet its data is not kept: a fault in one file
    // keeps the others' data out of the Country too.
    EXPECT_EQ(broken.LevelWordData, nullptr);
}

} // namespace
