/*
 * Exercises how DataManager keeps unfinished word boards in preferences and looks up level
 * content. The tests act through app.data() and then check either the manager's own view of the
 * boards or the stored JSON text, which maps a level number to its board. CreateBoard works on the
 * current level, so a test sets that first when it wants a level other than 1. Stored boards are
 * loaded when the manager is created, so text planted by a test must be in place before
 * CreatePersistent or Restart.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameTestApp.h"
#include "services/SdkTestSupport.h"

namespace ink {
namespace {

using test::GameTestApp;

// Parses the stored text itself instead of asking DataManager, so a test sees what was really
// written. An absent key reads as an empty object. The ordered type keeps members in their stored
// order, which the member list check relies on.
nlohmann::ordered_json SavedJson(GameTestApp& app)
{
    return nlohmann::ordered_json::parse(app.prefs().GetString("EnglishSavedLevel", "{}"));
}

TEST(DataManagerBoardTest, FirstEntrySavesANewBoardSeededWithTheCurrentExtraWords)
{
    GameTestApp app;
    DataManager& dm = app.data();
    int nRefresh = 0;
    dm.RefreshExtraCountHook = [&] { ++nRefresh; };
    // The doubled and the trailing semicolon both leave an empty piece. Neither may become a word,
    // as the saved ExtraWords must be exactly HOUSE and GARDEN.
    dm.SetCurrentExtra("HOUSE;;GARDEN;");
    dm.SetCurrentLevel(2);

    ASSERT_TRUE(dm.CreateBoard());
    EXPECT_EQ(nRefresh, 1);
    const LevelItem* pItem = dm.GetLevelData(2);
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(dm.CurrentBoard->Level, 2);
    EXPECT_EQ(dm.CurrentBoard->AllWords, pItem->wordlist);

    const auto saved = SavedJson(app);
    ASSERT_EQ(saved.size(), 1u);
    const auto& board = saved["2"];
    // Comparing the names as an ordered list makes a renamed, missing, added or moved member fail.
    std::vector<std::string> listMembers;
    for (const auto& [sKey, value] : board.items()) listMembers.push_back(sKey);
    EXPECT_EQ(listMembers, (std::vector<std::string>{"Level", "Chapter", "Section", "Name", "Sentence", "AllWords",
                                                     "HintList", "FoundedWords", "PanLetters", "ExtraWords"}));
    // One zero per word, so three words give [0,0,0]. The inner parentheses select the
    // count-and-value constructor; braces would list the two numbers as elements.
    EXPECT_EQ(board["HintList"], nlohmann::ordered_json(std::vector<int>(pItem->wordlist.size(), 0)));
    EXPECT_TRUE(board["FoundedWords"].empty());
    EXPECT_TRUE(board["PanLetters"].empty());
    EXPECT_EQ(board["ExtraWords"], nlohmann::ordered_json({"HOUSE", "GARDEN"}));
}

TEST(DataManagerBoardTest, ALevelLeftMidwayResumesAfterARestart)
{
    GameTestApp app;
    app.data().SetCurrentLevel(3);
    ASSERT_TRUE(app.data().CreateBoard());
    WordBoard& board = *app.data().CurrentBoard;
    // A copy, because it is used as the lookup key after Restart, when the old board may be gone.
    const std::string sWord = board.AllWords[0];
    board.SetHint(sWord, 2);
    board.FoundedWords.push_back("OAKS");
    board.ExtraWords.push_back("SOAK");
    app.data().SaveLevelDictionary();

    app.Restart();
    DataManager& dm = app.data();
    // Checked before CreateBoard, which would add an entry for level 3 itself if none had been
    // loaded. The level is not set again, so it has to come back from preferences too.
    EXPECT_TRUE(dm.HasSavedBoard(3));
    ASSERT_TRUE(dm.CreateBoard());
    EXPECT_EQ(dm.CurrentBoard->GetHint(sWord), 2);
    EXPECT_EQ(dm.CurrentBoard->FoundedWords, std::vector<std::string>{"OAKS"});
    EXPECT_EQ(dm.CurrentBoard->ExtraWords, std::vector<std::string>{"SOAK"});
}

TEST(DataManagerBoardTest, CurrentBoardIsTheSavedEntrySoChangesReachTheNextSave)
{
    GameTestApp app;
    ASSERT_TRUE(app.data().CreateBoard());
    // The word is pushed through CurrentBoard alone. Were that a copy of the saved entry,
    // SaveLevelDictionary would write level 1 without it.
    app.data().CurrentBoard->FoundedWords.push_back("WISE");
    app.data().SaveLevelDictionary();
    EXPECT_EQ(SavedJson(app)["1"]["FoundedWords"], nlohmann::ordered_json({"WISE"}));
}

TEST(DataManagerBoardTest, AWonBoardIsDeletedButStaysReadableUntilTheNextLevel)
{
    GameTestApp app;
    DataManager& dm = app.data();
    ASSERT_TRUE(dm.CreateBoard());
    const std::string sSentence = dm.CurrentBoard->Sentence;

    // Deleting removes the entry and rewrites the stored text at once, yet CurrentBoard must keep
    // its board alive after the entry is gone.
    dm.DeleteFromLevelDic(1);
    EXPECT_FALSE(dm.HasSavedBoard(1));
    EXPECT_TRUE(SavedJson(app).empty());
    ASSERT_TRUE(dm.CurrentBoard);
    EXPECT_EQ(dm.CurrentBoard->Sentence, sSentence);  // the win dialog still shows it

    // Replaying the won level starts a fresh board.
    dm.CreateBoard();
    EXPECT_TRUE(dm.CurrentBoard->FoundedWords.empty());
}

TEST(DataManagerBoardTest, DeletingALevelWithoutABoardWritesNothing)
{
    GameTestApp app;
    app.data().DeleteFromLevelDic(5);
    // HasKey is used because SavedJson cannot tell an absent key from a stored "{}".
    EXPECT_FALSE(app.prefs().HasKey("EnglishSavedLevel"));
}

TEST(DataManagerBoardTest, NoLevelWithThatNumberIsTheEndOfTheContent)
{
    GameTestApp app;
    DataManager& dm = app.data();
    const int nCount = static_cast<int>(dm.LevelAsset->levelArray.size());
    int nRefresh = 0;
    dm.RefreshExtraCountHook = [&] { ++nRefresh; };
    // Levels count from 1, so these are the nearest numbers outside the range: with 160 levels, 0
    // and 161.
    for (int nLevel : {0, nCount + 1}) {
        dm.SetCurrentLevel(nLevel);
        EXPECT_FALSE(dm.CreateBoard()) << nLevel;
        EXPECT_FALSE(dm.CurrentBoard) << nLevel;
    }
    // A refused level must leave before the refresh hook and the save, both of which a successful
    // CreateBoard reaches.
    EXPECT_EQ(nRefresh, 0);
    EXPECT_FALSE(app.prefs().HasKey("EnglishSavedLevel"));
}

TEST(DataManagerBoardTest, StoredSavedLevelTexts)
{
    // Empty text and "{}" mean no boards, not damage. "[1,2,3]" is valid JSON but no map of
    // boards, so parsing alone does not decide. The one board lacks HintList, FoundedWords,
    // PanLetters and ExtraWords and still counts, so loading tolerates missing members.
    struct Case {
        const char* Name;
        std::string Stored;
        bool KeptAside;
        size_t Boards;
    } cases[] = {
        {"empty", "", false, 0},
        {"empty object", "{}", false, 0},
        {"one board",
         R"({"4":{"Level":4,"Chapter":1,"Section":4,"Name":"Wisdom","Sentence":"Brevity is the soul of **0**.","AllWords":["wit"]}})",
         false, 1},
        {"cut short", R"({"4":{"Level":4,"Chapter":1,"Sec)", true, 0},
        {"not json", "not a saved level", true, 0},
        {"wrong shape", "[1,2,3]", true, 0},
    };
    for (const Case& c : cases) {
        GameTestApp app({.CreatePersistent = false});
        app.prefs().SetString("EnglishSavedLevel", c.Stored);
        // Capture starts before CreatePersistent, since the message is logged while the manager
        // loads.
        test::LogCapture log;
        app.CreatePersistent();
        DataManager& dm = app.data();
        EXPECT_EQ(dm.SavedBoardCount(), c.Boards) << c.Name;
        // Said once in the log, naming where the text went.
        EXPECT_EQ(log.Text().find("EnglishSavedLevelBroken") != std::string::npos, c.KeptAside) << c.Name;
        if (c.KeptAside) {
            EXPECT_EQ(dm.SavedLevelBrokenKey(), "EnglishSavedLevelBroken") << c.Name;
            EXPECT_EQ(app.prefs().GetString("EnglishSavedLevelBroken"), c.Stored) << c.Name;
        } else {
            EXPECT_TRUE(dm.SavedLevelBrokenKey().empty()) << c.Name;
            EXPECT_FALSE(app.prefs().HasKey("EnglishSavedLevelBroken")) << c.Name;
        }
    }
}

TEST(DataManagerBoardTest, AnUnreadableTextIsKeptAsideAcrossRunsWithoutLosingAnEarlierOne)
{
    GameTestApp app({.CreatePersistent = false});
    app.prefs().SetString("EnglishSavedLevel", "{broken one");
    app.CreatePersistent();
    ASSERT_TRUE(app.data().CreateBoard());  // play goes on and overwrites the unreadable text
    EXPECT_EQ(SavedJson(app).size(), 1u);

    // The first broken key is taken, so this text goes to the one numbered 2. No board is created
    // afterwards, so the second Restart meets the same text again and must recognise the kept copy
    // instead of filling number 3.
    app.prefs().SetString("EnglishSavedLevel", "{broken two");
    app.Restart();
    app.Restart();  // the same unreadable text twice is kept once
    EXPECT_EQ(app.prefs().GetString("EnglishSavedLevelBroken"), "{broken one");
    EXPECT_EQ(app.prefs().GetString("EnglishSavedLevelBroken2"), "{broken two");
    EXPECT_FALSE(app.prefs().HasKey("EnglishSavedLevelBroken3"));
}

TEST(DataManagerBoardTest, EachLanguageKeepsItsBoardsUnderItsEnglishName)
{
    GameTestApp app;
    ASSERT_TRUE(app.data().CreateBoard());
    app.language().SwitchCountry(CountryType::Spain);
    EXPECT_EQ(app.data().SavedBoardCount(), 0u);
    app.data().SetCurrentLevel(2);
    ASSERT_TRUE(app.data().CreateBoard());
    EXPECT_EQ(app.data().CurrentBoard->AllWords, (std::vector<std::string>{"tarde", "nunca"}));
    EXPECT_TRUE(app.prefs().HasKey("SpanishSavedLevel"));
    EXPECT_FALSE(app.prefs().HasKey("es_SavedLevel"));

    app.language().SwitchCountry(CountryType::English);
    // Level 1 was started in English and level 2 in Spanish, so this pair shows that neither set
    // leaked into the other.
    EXPECT_TRUE(app.data().HasSavedBoard(1));
    EXPECT_FALSE(app.data().HasSavedBoard(2));
}

TEST(DataManagerBoardTest, ContentLookups)
{
    GameTestApp app({.AssetsDir = INKLING_FIXTURES_DIR "/content/base"});
    DataManager& dm = app.data();
    const int nCount = static_cast<int>(dm.LevelAsset->levelArray.size());
    EXPECT_EQ(dm.GetLevelData(0), nullptr);
    EXPECT_EQ(dm.GetLevelData(nCount + 1), nullptr);
    ASSERT_NE(dm.GetLevelData(3), nullptr);
    // The first argument is the theme and the second the level within it. Theme 1 has two levels,
    // so the first level of theme 2 is level 2 + 1 = 3.
    EXPECT_EQ(dm.GetLevelData(2, 1), dm.GetLevelData(3));
    EXPECT_EQ(dm.GetLevelData(2, 99), nullptr);
    EXPECT_EQ(dm.GetThemeLevelCount(1), 2);
    ASSERT_NE(dm.GetThemeItem(1), nullptr);
    EXPECT_EQ(dm.GetThemeItem(99), nullptr);
    EXPECT_EQ(dm.GetThemeBg(1), std::optional<std::string>("bg:1"));
    EXPECT_EQ(dm.GetThemeBg(0), std::nullopt);
    EXPECT_EQ(dm.GetThemeBg(static_cast<int>(dm.LevelBgList.size()) + 1), std::nullopt);
    EXPECT_EQ(dm.GetThemeCount(), 3);  // two themes and the coming-soon slot
}

TEST(DataManagerBoardTest, ExtraWordsMatchExactlyAsSpelledOnTheWheel)
{
    GameTestApp app;
    DataManager& dm = app.data();
    ASSERT_FALSE(dm.ExtraAsset->ExtraDataList().empty());
    const std::string sWord = dm.ExtraAsset->ExtraDataList().front();  // upper case
    std::string sLower = sWord;
    // The cast matters because tolower is undefined for negative char values.
    for (char& ch : sLower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Case and surrounding spaces both count, so the lookup must not trim or fold its input.
    struct Case {
        std::string Word;
        bool Extra;
    } cases[] = {{sWord, true}, {sLower, false}, {" " + sWord, false}, {sWord + " ", false}, {"", false}, {"QZXV", false}};
    for (const Case& c : cases) EXPECT_EQ(dm.IsExtraWord(c.Word), c.Extra) << "[" << c.Word << "]";
}

}  // namespace
}  // namespace ink
