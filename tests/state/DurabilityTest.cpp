// What a player earned survives whatever stops the game: the win is one commit, a
// failed write is never shown as a stored win, and what a stop or a damaged value
// left behind is repaired at the next start instead of locking the player out.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <optional>

#include "../play/PlaySceneTestApp.h"
#include "progression/WinDialog.h"
#include "ui/SaveErrorNotice.h"

namespace ink::test {
namespace {

constexpr int kLevel = PlaySceneApp::kThreeBlankLevel;

// What the file holds now, read through a second connection as a restart would.
struct OnDisk {
    explicit OnDisk(const std::filesystem::path& file) : prefs(file) {}
    Prefs prefs;
    int Int(const std::string& key, int def) { return prefs.GetInt(key, def); }
    bool HasBoard(int nLevel)
    {
        auto parsed = ParseBoardsFromJson(prefs.GetString("EnglishSavedLevel"));
        return parsed.Boards.count(std::to_string(nLevel)) != 0;
    }
};

bool WinDialogOpen()
{
    PlayManager* pm = PlayManager::instance;
    return pm && pm->m_dialogWin && pm->m_dialogWin->GetNode()->ActiveInHierarchy();
}

// The file holds the win in full or not at all; returns whether it holds it.
bool WinIsWholeOrAbsent(PlaySceneApp& app, int nLevel, int nBoxBefore)
{
    OnDisk disk(app.PrefsFile());
    const bool bPassed = disk.Int("Level" + std::to_string(nLevel) + "Passed", 0) == 1;
    EXPECT_EQ(disk.Int("CurrentLevel", 1) == nLevel + 1, bPassed) << "level moved apart from the passed flag";
    EXPECT_EQ(disk.Int("HighestLevel", 1) >= nLevel + 1, bPassed);
    EXPECT_EQ(disk.Int("LevelBox", 0), nBoxBefore + (bPassed ? 1 : 0)) << "level box out of step";
    if (bPassed) {
        EXPECT_FALSE(disk.HasBoard(nLevel)) << "a stored win keeps no board";
    }
    return bPassed;
}

// Plays the chosen blanks until the level is won; returns false when it does not end.
void PlayToTheWin(PlaySceneApp& app)
{
    for (int k = 0; k < 6 && app.Chosen() && !app.Region().IsWin(); ++k) app.LinkChosen();
}

TEST(Durability, TheWinIsOneCommit)
{
    PlaySceneApp app;
    app.StartLevel(kLevel);
    int nCommits = 0;
    app.prefs().CommitFault = [&] {
        ++nCommits;
        return 0;
    };
    std::vector<int> listPerWord;
    while (app.Chosen()) {
        const int nBefore = nCommits;
        app.LinkChosen();
        listPerWord.push_back(nCommits - nBefore);
    }
    ASSERT_TRUE(app.Region().IsWin());
    ASSERT_GE(listPerWord.size(), 2u);
    EXPECT_EQ(listPerWord.back(), listPerWord.front()) << "the win adds no commit to its last word's";
    EXPECT_TRUE(WinIsWholeOrAbsent(app, kLevel, 0));

    // Alone, the whole record of a first win (box and its coins too) is one commit.
    DataManager& dm = app.data();
    dm.SetLevelBox(9);
    dm.SetCurrentLevel(2);
    ASSERT_TRUE(dm.CreateBoard());
    const int nGold = dm.GetCurrencyCount(Currency::Gold);
    nCommits = 0;
    EXPECT_TRUE(dm.RecordWin(*dm.CurrentBoard));
    EXPECT_EQ(nCommits, 1);
    EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), nGold + DataManager::kLevelBoxReward);
}

// The fault-injecting store fails the Nth commit of a whole level, for every N, and
// then goes on failing until the disk "comes back". While it fails no win is shown;
// once it works again the game writes what waited and the win is whole.
TEST(Durability, EveryFailedCommitOfALevelIsRecoveredAndNoUnstoredWinIsShown)
{
    int nTotal = 0;
    {
        PlaySceneApp app;
        app.prefs().CommitFault = [&] {
            ++nTotal;
            return 0;
        };
        app.StartLevel(kLevel);
        PlayToTheWin(app);
        app.Advance(8.f);
        ASSERT_TRUE(WinDialogOpen());
    }
    ASSERT_GT(nTotal, 3);
    for (int n = 1; n <= nTotal; ++n) {
        SCOPED_TRACE("commits fail from the " + std::to_string(n) + "th on");
        PlaySceneApp app;
        SaveErrorNotice* notice = SaveErrorNotice::Create(app.engine());
        int nCommit = 0;
        bool bDiskBack = false;
        app.prefs().CommitFault = [&] { return ++nCommit >= n && !bDiskBack ? SQLITE_FULL : 0; };
        app.StartLevel(kLevel);
        PlayToTheWin(app);
        ASSERT_TRUE(app.Region().IsWin()) << "a failing disk does not stop play";
        for (int k = 0; k < 16; ++k) {
            app.Advance(0.5f);
            const bool bStored = WinIsWholeOrAbsent(app, kLevel, 0);
            if (WinDialogOpen()) {
                EXPECT_TRUE(bStored) << "the dialog opened for a win that is not stored";
            }
        }
        if (nCommit >= n) {
            EXPECT_FALSE(WinDialogOpen());
            EXPECT_EQ(app.data().SaveErrorText(), "Progress can't be saved: the disk is full.");
            EXPECT_TRUE(notice->IsShown()) << "the player is told";
            EXPECT_EQ(notice->TextMessage->Text->Content, app.data().SaveErrorText());
        }
        bDiskBack = true;
        app.Advance(DataManager::kSaveRetrySeconds + 4.f);
        EXPECT_TRUE(WinDialogOpen()) << "the win is shown once it is stored";
        EXPECT_TRUE(WinIsWholeOrAbsent(app, kLevel, 0));
        EXPECT_EQ(app.data().SaveErrorText(), "");
        EXPECT_FALSE(notice->IsShown());
        if (HasFailure()) return;
    }
}

// A game stopped between the last word's save and the win (a board with every word
// found, as older versions could leave it): the next start wins the level, once.
TEST(Durability, ABoardWithEveryWordFoundWinsOnResumeExactlyOnce)
{
    PlaySceneApp app;
    app.StartLevel(kLevel);
    WordBoard board = *app.data().CurrentBoard;
    for (const std::string& w : board.AllWords) board.FoundedWords.push_back(ToUpperLetters(w));
    SavedLevelMap map{{std::to_string(kLevel), board}};
    app.prefs().SetString(app.data().SavedLevelKey(), SaveBoardsToJson(map));
    const int nKnowledge = app.data().KnowledgeCount();
    app.Restart();
    app.data().SetCurrentLevel(kLevel);
    app.LoadPlay();
    app.Advance(6.f);
    EXPECT_TRUE(app.Region().IsWin());
    EXPECT_TRUE(WinDialogOpen()) << "the resumed win is shown";
    EXPECT_TRUE(WinIsWholeOrAbsent(app, kLevel, 0));
    EXPECT_EQ(app.data().KnowledgeCount(), nKnowledge + board.GetAllWordsLetterCount());

    app.Restart();
    EXPECT_EQ(app.data().CurrentLevel(), kLevel + 1);
    EXPECT_EQ(app.data().LevelBox(), 1) << "won once";
    EXPECT_EQ(app.data().KnowledgeCount(), nKnowledge + board.GetAllWordsLetterCount());
}

// A saved board that parses but cannot be played to its end is kept aside under the
// broken-board key with a log line, and the level starts fresh.
TEST(Durability, ABoardThatDoesNotFitItsLevelIsKeptAsideAndTheLevelStartsFresh)
{
    struct Case {
        const char* Name;
        void (*Damage)(WordBoard&);
    };
    const std::vector<Case> cases = {
        {"members missing", [](WordBoard& b) { b = WordBoard{}; b.Level = kLevel; }},
        {"another level's board", [](WordBoard& b) { b.Level = 3; }},
        {"a blank with no marker", [](WordBoard& b) { b.Sentence = "no markers here"; }},
        {"wheel letters that cannot spell a word", [](WordBoard& b) { b.PanLetters = {"Q", "Z", "X"}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PlaySceneApp app;
        app.data().SetCurrentLevel(kLevel);
        ASSERT_TRUE(app.data().CreateBoard());
        WordBoard board = *app.data().CurrentBoard;
        c.Damage(board);
        const std::string sText = SaveBoardsToJson({{std::to_string(kLevel), board}});
        app.prefs().SetString(app.data().SavedLevelKey(), sText);
        app.Restart();
        app.LoadPlay();
        ASSERT_NE(app.Chosen(), nullptr) << "the level is playable";
        EXPECT_EQ(app.data().CurrentBoard->AllWords, app.data().GetLevelData(kLevel)->wordlist);
        EXPECT_TRUE(app.data().CurrentBoard->FoundedWords.empty());
        EXPECT_EQ(app.prefs().GetString("EnglishSavedLevelBroken"), sText);
        EXPECT_EQ(app.data().SavedLevelBrokenKey(), "EnglishSavedLevelBroken");
        PlayToTheWin(app);
        EXPECT_TRUE(app.Region().IsWin());
    }
}

// Values a stop, an old version or a hand edit left out of their range are brought back
// at start, so the game plays on.
TEST(Durability, StoredValuesOutOfRangeAreRepairedAtStart)
{
    struct Case {
        const char* Name;
        std::string Key;
        std::optional<int> Int;
        std::optional<std::string> Text;
        int Current, Highest, Gold;  // expected after the start; -1: the default gold
    };
    const std::vector<Case> cases = {
        {"level past the content", "CurrentLevel", 99999, {}, 160, 160, -1},
        {"highest past the content (last level's win cut short)", "HighestLevel", 161, {}, 1, 160, -1},
        {"level below 1", "CurrentLevel", -5, {}, 1, 1, -1},
        {"negative coins", "CurrencyGold", -40, {}, 1, 1, 0},
        {"coins past the cap", "CurrencyGold", INT_MAX, {}, 1, 1, DataManager::kCurrencyCap},
        {"text where the coins belong", "CurrencyGold", {}, "lots", 1, 1, -1},
        {"text where the level belongs", "CurrentLevel", {}, "12", 1, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PlaySceneApp app;
        if (c.Int) app.prefs().SetInt(c.Key, *c.Int);
        if (c.Text) app.prefs().SetString(c.Key, *c.Text);
        app.Restart();
        DataManager& dm = app.data();
        EXPECT_EQ(dm.CurrentLevel(), c.Current);
        EXPECT_EQ(dm.HighestLevel(), c.Highest);
        EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), c.Gold < 0 ? dm.DefaultGold : c.Gold);
        app.LoadPlay();
        ASSERT_NE(app.Chosen(), nullptr) << "the stored level plays";
    }
}

TEST(Durability, CountsSaturateInsteadOfOverflowing)
{
    GameTestApp app;
    DataManager& dm = app.data();
    dm.SetCurrencyCount(Currency::Gold, DataManager::kCurrencyCap - 10);
    dm.AddCurrency(Currency::Gold, INT_MAX, "");
    EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), DataManager::kCurrencyCap);
    dm.AddCurrency(Currency::Gold, INT_MIN, "");
    EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), 0);
    dm.SetKnowledgeCount(INT_MAX - 1);
    WordBoard board;
    board.Level = 1;
    board.AllWords = {"WORDS"};
    board.HintList = {0};
    dm.RecordWin(board);
    EXPECT_EQ(dm.KnowledgeCount(), INT_MAX);
}

}  // namespace
}  // namespace ink::test
