/*
 * Checks how the game picks, reads, stores and switches its language, and what stays in place when
 * a switch is refused. Most tests build a GameTestApp, act through its LanguageManager, and then
 * compare the assets the data manager holds with those of the Country in the content, so a switch
 * that moved only part of them shows up. Restart() stands for a new run over the same stored
 * preferences. Tests about late reading use LazyContent, a private copy of the content folder, and
 * share one content object with the app, so a Country they refer to shows its assets as soon as
 * they are read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "GameTestApp.h"
#include "content/TextIds.h"
#include "services/SdkTestSupport.h"
#include "state/FitLanguageItem.h"

namespace ink {
namespace {

using test::GameTestApp;

// The shipped content in a folder of its own, read as the game reads it: each language's
// levels, words and quizzes wait until the language is needed.
class LazyContent {
public:
    // The process id keeps test processes running side by side apart, and the counter does the
    // same for objects within one process: process 4242 gets "inkling-lazy-4242-0", then
    // "inkling-lazy-4242-1".
    LazyContent()
        : m_dir(std::filesystem::temp_directory_path() /
                ("inkling-lazy-" + std::to_string(::getpid()) + "-" + std::to_string(s_nNext++)))
    {
        // The parent must exist first, because copying a directory creates only the last folder of
        // the target path.
        std::filesystem::create_directories(m_dir);
        // With the default options this copies the files directly inside "content" but doesn't go
        // down into subfolders.
        std::filesystem::copy(std::filesystem::path(INKLING_ASSETS_DIR) / "content", m_dir / "content");
    }
    ~LazyContent()
    {
        // The error_code overload reports a failed removal instead of throwing; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    void Write(const std::string& sFile, const std::string& sText)
    {
        // Binary mode keeps the bytes exact, so text taken with Read() can be put back unchanged.
        // The stream is a temporary that closes at the end of the statement, so the new text is on
        // disk before the next read.
        std::ofstream(m_dir / "content" / sFile, std::ios::binary | std::ios::trunc) << sText;
    }
    std::string Read(const std::string& sFile) const
    {
        std::ifstream in(m_dir / "content" / sFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::shared_ptr<const GameContent> Load() const
    {
        // WhenNeeded puts off reading each language's files, so a damaged Spanish file doesn't
        // fail here but at the first switch to Spanish.
        ContentLoadResult result = LoadGameContent(m_dir, CountryAssets::WhenNeeded);
        // Throwing ends the test at once, since nothing after it makes sense without content.
        if (!result.Ok()) throw std::runtime_error(result.Error());
        return std::make_shared<const GameContent>(result.TakeContent());
    }

private:
    static inline int s_nNext = 0;
    // Languages are read from this folder long after Load() returns, so the object has to outlive
    // the app that uses the content. The tests declare it first, which makes it the last to be
    // destroyed.
    std::filesystem::path m_dir;
};

// Dereferences without a check, so ask only for a language the content has. The reference is valid
// while the content lives and also shows assets read later.
const Country& CountryOf(const GameContent& content, CountryType type) { return *GetCountry(content.LanguageAsset, type); }

TEST(LanguageManagerTest, WakesInEnglishWithEnglishContent)
{
    GameTestApp app;
    LanguageManager& lm = app.language();
    EXPECT_EQ(lm.GetCurrentCountryType(), CountryType::English);
    ASSERT_NE(lm.GetCountryData(), nullptr);
    const Country& english = *lm.GetCountryData();
    EXPECT_EQ(english.CountryType, CountryType::English);
    EXPECT_EQ(app.data().LevelAsset, english.LevelWordData);
    EXPECT_EQ(app.data().ExtraAsset, english.ExtraWordData);
    EXPECT_EQ(app.data().GrammarAsset, english.QuizGrammarData);
    // The saved-board key is built from the language's English name, here "EnglishSavedLevel",
    // which keeps each language's boards apart.
    EXPECT_EQ(app.data().SavedLevelKey(), english.EnglishName + "SavedLevel");
}

TEST(LanguageManagerTest, TextsAndImagesByNumber)
{
    GameTestApp app;
    LanguageManager& lm = app.language();
    EXPECT_EQ(lm.GetTextById(TextId::Play), "Play");
    // An unknown number gives an empty text, while an unknown image gives no value at all, so a
    // caller can tell a missing picture.
    EXPECT_EQ(lm.GetTextById(987654), "");
    EXPECT_EQ(lm.GetImageById(ImageId::Logo), std::optional<std::string>("logo:en"));
    EXPECT_EQ(lm.GetImageById(987654), std::nullopt);
}

TEST(LanguageManagerTest, FitLanguageItemFillsTextsAndImagesWhenTheScreenStarts)
{
    GameTestApp app;
    Node* pText = app.engine().CreateNode("TextPlay");
    pText->SetText("placeholder");
    pText->AddBehaviour<FitLanguageItem>(TextId::Play);
    Node* pLogo = app.engine().CreateNode("ImageLogo");
    pLogo->SetImage("circle");
    pLogo->Size = {10, 10};
    pLogo->AddBehaviour<FitLanguageItem>(ImageId::Logo);
    Node* pMissing = app.engine().CreateNode("ImageMissing");
    pMissing->SetImage("circle");
    pMissing->AddBehaviour<FitLanguageItem>(987654);

    // Stands in for measuring real pictures and knows one size only. It has to be set before the
    // first frame, when the items fill themselves and the logo goes from 10x10 to 320x180.
    FitLanguageItem::PictureSize = [](const std::string& s) -> std::optional<Vec2> {
        if (s == "logo:en") return Vec2{320, 180};
        return std::nullopt;
    };
    app.Frame();
    // The hook is static and would otherwise carry over into the tests that run after this one.
    FitLanguageItem::PictureSize = nullptr;

    EXPECT_EQ(pText->Text->Content, "Play");
    ASSERT_TRUE(pLogo->Image);
    EXPECT_EQ(pLogo->Image->Picture, "logo:en");
    EXPECT_EQ(pLogo->Size.x, 320);
    EXPECT_EQ(pLogo->Size.y, 180);
    EXPECT_FALSE(pMissing->Image) << "a missing image shows no picture";
    EXPECT_FALSE(app.IsDrawn(pMissing));
}

TEST(LanguageManagerTest, FitLanguageItemFollowsTheLanguageUnderAnOpenScreen)
{
    GameTestApp app;
    LanguageManager& lm = app.language();
    Node* pPlay = app.engine().CreateNode("TextPlay");
    pPlay->SetText("placeholder").FontSize = 40;
    pPlay->AddBehaviour<FitLanguageItem>(TextId::Play);
    Node* pMissing = app.engine().CreateNode("TextMissing");
    pMissing->SetText("Built in");
    pMissing->AddBehaviour<FitLanguageItem>(987654);
    // Room for the English word only: a longer one is drawn smaller, and the English
    // one at its own size again.
    Node* pNarrow = app.engine().CreateNode("TextNarrow");
    pNarrow->SetText("Play").FontSize = 40;
    // Measured at size 40 before the item is attached, with one unit to spare, so "Play" fits at
    // full size while "Jugar" and "Jouer" do not.
    const float fRoom = pNarrow->PreferredTextWidth() + 1;
    pNarrow->AddBehaviour<FitLanguageItem>(TextId::Play)->MaxWidth = fRoom;
    Node* pHidden = app.engine().CreateNode("TextHidden");
    pHidden->SetText("placeholder");
    pHidden->AddBehaviour<FitLanguageItem>(TextId::Play);
    // Lets all four items start while active; the last is hidden only afterwards, so it misses the
    // language changes made below.
    app.Frame();
    pHidden->SetActive(false);

    struct Step {
        CountryType Type;
        const char* Play;
        bool Narrowed;
    };
    // English comes last on purpose: the narrow text has already been shrunk twice and must get
    // its full size back, not merely keep it.
    for (const Step& step : {Step{CountryType::Spain, "Jugar", true}, Step{CountryType::French, "Jouer", true},
                             Step{CountryType::English, "Play", false}}) {
        SCOPED_TRACE(CountryTypeName(step.Type));
        // Sets the language directly instead of calling SwitchCountry, so the open screen isn't
        // rebuilt and the items have to notice the change themselves within a frame.
        lm.ChoosenCountry = step.Type;
        app.Frame();
        EXPECT_EQ(pPlay->Text->Content, step.Play);
        EXPECT_EQ(pPlay->Text->FontSize, 40) << "no room given, no change of size";
        EXPECT_EQ(pMissing->Text->Content, "Built in") << "no entry: the built text, not a blank";
        EXPECT_EQ(pNarrow->Text->Content, step.Play);
        EXPECT_LE(pNarrow->PreferredTextWidth(), fRoom);
        EXPECT_EQ(pNarrow->Text->FontSize < 40, step.Narrowed);
        pHidden->SetActive(true);
        // No frame runs between showing the node and this check, so the text must be refreshed by
        // the activation itself.
        EXPECT_EQ(pHidden->Text->Content, step.Play) << "a screen shown again shows the language in play";
        pHidden->SetActive(false);
    }
}

TEST(LanguageManagerTest, SwitchingMovesContentProgressTextsAndThemeNames)
{
    GameTestApp app;
    LanguageManager& lm = app.language();
    // Any level other than 1 will do: Spanish must then report level 1, which proves that it
    // doesn't inherit the English progress.
    app.data().SetCurrentLevel(5);
    lm.SwitchCountry(CountryType::Spain);

    const Country* pSpanish = lm.GetCountryData();
    ASSERT_NE(pSpanish, nullptr);
    EXPECT_EQ(pSpanish->CountryType, CountryType::Spain);
    EXPECT_EQ(app.data().LevelAsset, pSpanish->LevelWordData);
    EXPECT_EQ(app.data().ExtraAsset, pSpanish->ExtraWordData);
    EXPECT_EQ(app.data().GetLevelData(1)->wordlist, std::vector<std::string>{"lejos"});
    EXPECT_EQ(app.data().CurrentLevel(), 1);
    // The default of -1 matches no language, so a key that was never written can't pass for a
    // stored choice.
    EXPECT_EQ(app.prefs().GetInt("CurrentCountry", -1), static_cast<int>(CountryType::Spain));
    EXPECT_EQ(lm.GetCurrentCountryType(), CountryType::Spain);
    EXPECT_EQ(lm.GetTextById(TextId::Play), "Jugar");
    EXPECT_EQ(lm.GetImageById(ImageId::Logo), std::optional<std::string>("logo:es"));
    EXPECT_EQ(app.data().GetThemeItem(1)->ThemeName(lm.GetCurrentCountryType()), "Sabiduría");
}

TEST(LanguageManagerTest, SwitchingToTheLanguageInUseOrAnUnknownOneDoesNothing)
{
    GameTestApp app({.AssetsDir = INKLING_FIXTURES_DIR "/content/base"});  // English only
    app.data().CreateBoard();
    auto pBoard = app.data().CurrentBoard;
    app.language().SwitchCountry(CountryType::English);
    app.language().SwitchCountry(CountryType::French);
    // Neither call may write the key: the first names the language in use, the second one this
    // content lacks.
    EXPECT_FALSE(app.prefs().HasKey("CurrentCountry"));
    EXPECT_EQ(app.language().GetCountryData()->CountryType, CountryType::English);
    EXPECT_EQ(app.data().CurrentBoard, pBoard);
}

TEST(LanguageManagerTest, ANewRunWakesInTheLanguageLastChosen)
{
    GameTestApp app;
    app.data().SetCurrentLevel(2);
    app.language().SwitchCountry(CountryType::French);
    // Set after the switch, so it belongs to French. English stays at 2 and French at 4, and the
    // different numbers show which progress a later run picks up.
    app.data().SetCurrentLevel(4);
    app.Restart();

    const Country* pCountry = app.language().GetCountryData();
    ASSERT_NE(pCountry, nullptr);
    EXPECT_EQ(pCountry->CountryType, CountryType::French);
    EXPECT_EQ(app.language().GetCurrentCountryType(), CountryType::French);
    EXPECT_EQ(app.data().LevelAsset, pCountry->LevelWordData);
    EXPECT_EQ(app.data().SavedLevelKey(), "FrenchSavedLevel");
    EXPECT_EQ(app.data().CurrentLevel(), 4);
    EXPECT_EQ(app.language().GetTextById(TextId::Play), "Jouer");
    // English kept its own progress under its own keys.
    EXPECT_EQ(app.prefs().GetInt("CurrentLevel"), 2);
    app.language().SwitchCountry(CountryType::English);
    EXPECT_EQ(app.data().CurrentLevel(), 2);
    // A second restart checks that switching back to English was stored too, replacing the French
    // choice.
    app.Restart();
    EXPECT_EQ(app.language().GetCurrentCountryType(), CountryType::English);
}

TEST(LanguageManagerTest, ALanguageIsReadWhenItIsFirstPlayed)
{
    LazyContent folder;
    const auto content = folder.Load();
    GameTestApp app({.Content = content});
    const Country& english = CountryOf(*content, CountryType::English);
    const Country& spanish = CountryOf(*content, CountryType::Spain);
    const Country& french = CountryOf(*content, CountryType::French);
    // Unread is non-null while part of a language is still waiting and becomes null once
    // everything has been read.
    EXPECT_EQ(english.Unread, nullptr) << "the language in play is read when the state is made";
    EXPECT_EQ(app.data().LevelAsset, english.LevelWordData);
    EXPECT_EQ(spanish.LevelWordData, nullptr);
    EXPECT_EQ(french.LevelWordData, nullptr);

    app.language().SwitchCountry(CountryType::Spain);
    ASSERT_NE(spanish.LevelWordData, nullptr);
    EXPECT_EQ(app.data().LevelAsset, spanish.LevelWordData);
    EXPECT_EQ(app.data().ExtraAsset, spanish.ExtraWordData);
    EXPECT_EQ(app.data().GrammarAsset, spanish.QuizGrammarData);
    EXPECT_EQ(app.data().GetLevelData(1)->wordlist, std::vector<std::string>{"lejos"});
    EXPECT_EQ(french.LevelWordData, nullptr) << "a language nobody chose stays unread";

    // A run that finds another language stored (the last switch, a takeover) reads it then.
    app.prefs().SetInt("CurrentCountry", static_cast<int>(CountryType::French));
    // Writing the preference changes nothing by itself; the stored language is looked up when the
    // new run starts, and French is read at that point.
    app.Restart();
    ASSERT_NE(french.LevelWordData, nullptr);
    EXPECT_EQ(app.data().LevelAsset, french.LevelWordData);
    EXPECT_EQ(app.data().SavedLevelKey(), "FrenchSavedLevel");
}

// The start reads its language's levels before the first frame and the rest after it: the
// state made in between plays from those levels and takes the rest once it is read.
TEST(LanguageManagerTest, AStartsLevelsReadAloneAreLentAndTheRestJoinsWhenRead)
{
    LazyContent folder;
    const auto content = folder.Load();
    const Country& english = CountryOf(*content, CountryType::English);
    // Has to come before the app is made: with no levels read yet, making the state reads the
    // whole language, as the test above shows. An empty string means success; otherwise the result
    // is the error text.
    ASSERT_EQ(EnsureCountryLevels(english), "");
    GameTestApp app({.Content = content});
    EXPECT_NE(english.Unread, nullptr) << "making the state reads no more than the levels";
    EXPECT_EQ(app.data().LevelAsset, english.LevelWordData);
    EXPECT_NE(app.data().GetLevelData(1), nullptr);
    EXPECT_EQ(app.data().ExtraAsset, nullptr);
    EXPECT_EQ(app.data().GetQuizAsset(QuizType::Grammar), nullptr);

    ASSERT_EQ(EnsureCountryContent(english), "");
    const auto levels = app.data().LevelAsset;
    // Reading fills the Country, and this call hands the rest to the running state. The levels
    // must remain the same object, because play already uses them.
    app.data().TakeCountryAssets();
    EXPECT_EQ(app.data().LevelAsset, levels);
    EXPECT_EQ(app.data().ExtraAsset, english.ExtraWordData);
    ASSERT_NE(app.data().ExtraAsset, nullptr);
    EXPECT_TRUE(app.data().IsExtraWord(app.data().ExtraAsset->ExtraDataList().front()));
    EXPECT_EQ(app.data().GetQuizAsset(QuizType::Grammar), english.QuizGrammarData.get());
    EXPECT_EQ(app.data().VocabularyAsset, english.QuizVocabularyData);
}

// Text replaces the whole file, and Message is the part of the log line that follows the prefix
// shared by every case.
struct UnreadableLanguageCase {
    const char* Name;
    const char* File;
    const char* Text;
    const char* Message;  // what the loader says, as a start that read everything said it
};

class UnreadableLanguage : public ::testing::TestWithParam<UnreadableLanguageCase> {};

// A switch to a language whose files cannot be read changes nothing: the language in
// play, its board and the stored choice stay (so a kill in the middle finds them too), and
// the loader's message is in the log. Mended, the next switch reads it.
TEST_P(UnreadableLanguage, TheSwitchChangesNothingUntilTheFileIsMended)
{
    const UnreadableLanguageCase& c = GetParam();
    LazyContent folder;
    const std::string sGood = folder.Read(c.File);
    folder.Write(c.File, c.Text);
    // Loading succeeds although the file is already damaged, because the Spanish files are not
    // opened yet.
    const auto content = folder.Load();
    GameTestApp app({.Content = content});
    app.data().SetCurrentLevel(3);
    app.data().CreateBoard();
    const auto pBoard = app.data().CurrentBoard;
    const auto pLevels = app.data().LevelAsset;
    test::LogCapture log;
    EXPECT_FALSE(app.language().SwitchCountry(CountryType::Spain)) << "the switch says it was refused";
    EXPECT_EQ(app.language().GetCurrentCountryType(), CountryType::English);
    EXPECT_EQ(app.language().GetCountryData()->CountryType, CountryType::English);
    EXPECT_EQ(app.data().LevelAsset, pLevels);
    EXPECT_EQ(app.data().CurrentBoard, pBoard);
    EXPECT_EQ(app.data().CurrentLevel(), 3);
    EXPECT_FALSE(app.prefs().HasKey("CurrentCountry"));
    EXPECT_NE(log.Text().find(std::string("cannot switch to Spain: content cannot be read: ") + c.Message),
              std::string::npos)
        << log.Text();

    // The content object is not loaded again, so this also shows that a failed read leaves the
    // language unread and open to another try.
    folder.Write(c.File, sGood);
    EXPECT_TRUE(app.language().SwitchCountry(CountryType::Spain));
    EXPECT_EQ(app.language().GetCurrentCountryType(), CountryType::Spain);
    EXPECT_EQ(app.data().LevelAsset, CountryOf(*content, CountryType::Spain).LevelWordData);
    EXPECT_EQ(app.prefs().GetInt("CurrentCountry", -1), static_cast<int>(CountryType::Spain));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableLanguage,
    ::testing::Values(
        UnreadableLanguageCase{"Levels", "levels_es.json", "{\"levelArray\": [",
                               "content/levels_es.json: not valid JSON: parse error at line 1, column 17"},
        UnreadableLanguageCase{"ExtraWords", "extra_es.txt", "casa\nmal dicho\n",
                               "content/extra_es.txt: line 2: a line must hold one word without spaces"},
        UnreadableLanguageCase{"Quiz", "quiz_grammar_es.json", "{\"quizList\": 3}",
                               "content/quiz_grammar_es.json: at /quizList: expected an array"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct StoredLanguageCase {
    const char* Name;
    const char* AssetsDir;
    int Stored;
};

class StoredLanguageFallback : public ::testing::TestWithParam<StoredLanguageCase> {};

// A value the content cannot play (no such language, or one this content lacks) is
// reported and played as English; the stored value itself is left for a later content.
TEST_P(StoredLanguageFallback, PlaysEnglishAndSaysWhy)
{
    const StoredLanguageCase& c = GetParam();
    GameTestApp app({.AssetsDir = c.AssetsDir});
    app.prefs().SetInt("CurrentCountry", c.Stored);
    test::LogCapture log;
    // The app was made before the value was stored, so only this restart meets it. The log capture
    // starts earlier so as to catch the message.
    app.Restart();
    EXPECT_EQ(app.language().GetCurrentCountryType(), CountryType::English);
    ASSERT_NE(app.language().GetCountryData(), nullptr);
    EXPECT_EQ(app.language().GetCountryData()->CountryType, CountryType::English);
    EXPECT_EQ(app.data().SavedLevelKey(), "EnglishSavedLevel");
    EXPECT_NE(log.Text().find("stored language " + std::to_string(c.Stored) + " is not in the content"), std::string::npos)
        << log.Text();
    EXPECT_EQ(app.prefs().GetInt("CurrentCountry", -1), c.Stored);
}

// 7 and -1 are tried against the full content, while 2 is tried against the base fixture, which
// holds English only.
INSTANTIATE_TEST_SUITE_P(Cases, StoredLanguageFallback,
                         ::testing::Values(StoredLanguageCase{"UnknownNumber", INKLING_ASSETS_DIR, 7},
                                           StoredLanguageCase{"Negative", INKLING_ASSETS_DIR, -1},
                                           StoredLanguageCase{"NotInThisContent", INKLING_FIXTURES_DIR "/content/base", 2}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(LanguageManagerTest, SwitchingReloadsTheHomeScene)
{
    GameTestApp app;
    int nBuilt = 0;
    // Counts how often the scene is built, so the test sees a real rebuild and not just the
    // scene's name.
    app.engine().RegisterScene("Loading", [&](Engine&) { ++nBuilt; });
    app.language().SwitchCountry(CountryType::Spain);
    // The check waits for one frame, in which the requested scene is built, and expects exactly
    // one build for one switch.
    app.Frame();
    EXPECT_EQ(nBuilt, 1);
    EXPECT_EQ(app.engine().ActiveScene(), "Loading");
    EXPECT_NE(app.persistentNode(), nullptr) << "the persistent object survives the reload";
}

}  // namespace
}  // namespace ink
