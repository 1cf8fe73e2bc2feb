// Whole levels through the real scene: won by dragging, saved after every word, resumed
// after a scene reload, a restart and a killed process.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "PlaySceneTestApp.h"
#include "progression/WinDialog.h"
#include "play/LinkLineController.h"

namespace ink::test {

namespace {
const std::vector<std::string> kWords{"FRIENDS", "GRAPPLE", "SOUL"};
}

TEST(PlaySceneLevel, WonByDraggingEachBlankInTurnSavingAfterEveryWord) {
    PlaySceneApp app;
    const int n = PlaySceneApp::kThreeBlankLevel;
    app.StartLevel(n);
    ASSERT_TRUE(app.HasSavedBoard(n)) << "the new board is saved before any word";
    EXPECT_TRUE(app.SavedBoard(n).FoundedWords.empty());

    for (size_t i = 0; i < kWords.size(); ++i) {
        ASSERT_EQ(app.Chosen(), app.Region().GetBlankWord(static_cast<int>(i)));
        ASSERT_EQ(app.Chosen()->GetUpperWord(), kWords[i]);
        app.Link(kWords[i]);
        // Saved at once, before the next blank is chosen.
        if (i + 1 < kWords.size()) {
            std::vector<std::string> want(kWords.begin(), kWords.begin() + static_cast<long>(i) + 1);
            EXPECT_EQ(app.SavedBoard(n).FoundedWords, want) << "after " << kWords[i];
            app.Advance(1.6f);
        }
    }
    // The win records the level at once and drops its board.
    EXPECT_TRUE(app.Region().IsWin());
    EXPECT_EQ(app.data().CurrentLevel(), n + 1);
    EXPECT_TRUE(app.data().IsLevelPassed(n));
    EXPECT_FALSE(app.HasSavedBoard(n));
    // The level-complete dialog follows the closing animation; its Next loads the next level.
    app.Advance(6.f);
    ASSERT_NE(PlayManager::instance, nullptr);
    ASSERT_TRUE(app.Manager().m_dialogWin->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(app.Manager().Board()->Level, n);
    app.Advance(12.f);
    ASSERT_TRUE(app.Click("BtNext"));
    app.Advance(2.1f);
    ASSERT_NE(PlayManager::instance, nullptr);
    EXPECT_EQ(app.Manager().Board()->Level, n + 1);
    EXPECT_EQ(app.IntField(app.analytics().Last("level:open"), "levelid"), n + 1);
    EXPECT_EQ(app.analytics().Count("level:open"), 2u);
}

// A board part-way through: first word found, two hints on the second, one extra word.
static void PlayPartOfTheLevel(PlaySceneApp& app) {
    app.data().SetExtraShow();
    app.data().SetPropShow(PropType::Hint);
    app.data().SetCurrencyCount(Currency::Hint, 5);
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);
    app.Link("FIND");  // an extra word from FRIENDS' letters
    app.Advance(1.f);
    app.LinkChosen();
    ASSERT_EQ(app.Chosen()->GetUpperWord(), "GRAPPLE");
    ASSERT_TRUE(app.Click("BtHint"));
    app.Advance(0.6f);
    ASSERT_TRUE(app.Click("BtHint"));
    app.Advance(0.6f);
}

static void ExpectResumedPartOfTheLevel(PlaySceneApp& app) {
    const int n = PlaySceneApp::kThreeBlankLevel;
    ASSERT_NE(WordRegion::instance, nullptr);
    const WordBoard& b = *app.Manager().Board();
    EXPECT_EQ(b.Level, n);
    EXPECT_EQ(b.FoundedWords, std::vector<std::string>{"FRIENDS"});
    EXPECT_EQ(b.ExtraWords, std::vector<std::string>{"FIND"});
    EXPECT_EQ(b.GetHint("grapple"), 2);
    EXPECT_TRUE(app.Region().GetBlankWord(0)->IsDone());
    EXPECT_FALSE(app.Region().GetBlankWord(1)->IsDone());
    EXPECT_EQ(app.Region().GetBlankWord(1)->GetHintCount(), 2);
    // The first unfound blank is chosen again and its letters are on the wheel.
    EXPECT_EQ(app.Chosen(), app.Region().GetBlankWord(1));
    EXPECT_FALSE(app.LetterPath("GRAPPLE").empty());
    EXPECT_EQ(app.data().GetCurrencyCount(Currency::Hint), 3);
    // And it plays on to the win from there.
    app.LinkChosen();
    app.Link("SOUL");
    EXPECT_TRUE(app.Region().IsWin());
}

TEST(PlaySceneLevel, ALevelLeftInTheMiddleResumesWhenTheSceneLoadsAgain) {
    PlaySceneApp app;
    PlayPartOfTheLevel(app);
    app.LoadPlay();
    ExpectResumedPartOfTheLevel(app);
}

TEST(PlaySceneLevel, ALevelLeftInTheMiddleResumesAfterARestart) {
    PlaySceneApp app;
    PlayPartOfTheLevel(app);
    app.Restart();
    app.LoadPlay();
    ExpectResumedPartOfTheLevel(app);
}

TEST(PlaySceneLevel, ALevelResumesAfterTheProcessPlayingItWasKilled) {
    PlaySceneApp app;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child owns the store from here: its own connection, then play and wait
        // to be killed without any chance to close or flush anything.
        close(fds[0]);
        app.Restart();
        PlayPartOfTheLevel(app);
        char ok = testing::Test::HasFailure() ? 'F' : 'R';
        (void)!write(fds[1], &ok, 1);
        for (;;) pause();
    }
    close(fds[1]);
    char c = 0;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    close(fds[0]);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(c, 'R') << "the child failed while playing";
    ASSERT_TRUE(WIFSIGNALED(status));

    app.Restart();
    app.LoadPlay();
    ExpectResumedPartOfTheLevel(app);
}

// Shipped levels whose answers repeat a word. Each is played up to and including the
// first time the repeated word is found, the game restarts, and the level must resume
// with exactly that many blanks done and still be winnable.
struct RepeatedWordCase {
    int Level;
    std::vector<std::string> Words;  // the answers in blank order
    size_t Linked;                   // how many answers are linked before the restart
};

std::ostream& operator<<(std::ostream& os, const RepeatedWordCase& c) { return os << "level " << c.Level; }

class PlaySceneRepeatedWord : public ::testing::TestWithParam<RepeatedWordCase> {};

TEST_P(PlaySceneRepeatedWord, ResumesWithOnlyTheBlanksFoundAndPlaysOnToTheWin) {
    const RepeatedWordCase& c = GetParam();
    PlaySceneApp app;
    app.StartLevel(c.Level);
    ASSERT_EQ(app.Manager().Board()->AllWords.size(), c.Words.size());
    for (size_t i = 0; i < c.Linked; ++i) {
        ASSERT_EQ(app.Chosen()->GetUpperWord(), c.Words[i]);
        app.LinkChosen();
    }
    app.Restart();
    app.LoadPlay();

    ASSERT_NE(WordRegion::instance, nullptr);
    for (size_t i = 0; i < c.Words.size(); ++i)
        EXPECT_EQ(app.Region().GetBlankWord(static_cast<int>(i))->IsDone(), i < c.Linked) << "blank " << i;
    ASSERT_EQ(app.Chosen(), app.Region().GetBlankWord(static_cast<int>(c.Linked)));
    EXPECT_FALSE(app.LetterPath(c.Words[c.Linked]).empty()) << "the wheel holds the chosen blank's letters";
    for (size_t i = c.Linked; i < c.Words.size(); ++i) {
        ASSERT_NE(app.Chosen(), nullptr) << "no blank chosen before answer " << i;
        ASSERT_EQ(app.Chosen()->GetUpperWord(), c.Words[i]);
        app.LinkChosen();
    }
    EXPECT_TRUE(app.Region().IsWin());
    EXPECT_EQ(app.data().CurrentLevel(), c.Level + 1);
}

INSTANTIATE_TEST_SUITE_P(Shipped, PlaySceneRepeatedWord,
                         ::testing::Values(RepeatedWordCase{70, {"CHANGE", "CHANGE"}, 1},
                                           RepeatedWordCase{100, {"REWARD", "DONE", "DONE"}, 2}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.Level); });

TEST(PlaySceneLevel, ACurrentLevelWithoutARecordGoesBackToLevelOne) {
    PlaySceneApp app;
    app.data().SetCurrentLevel(100000);
    app.engine().LoadScene(kPlaySceneName);
    app.Frame();
    // Nothing starts on a missing board, and no event claims a level opened.
    EXPECT_EQ(app.analytics().Count("level:open"), 0u);
    EXPECT_EQ(app.data().CurrentLevel(), 1);
    app.Advance(1.5f);
    ASSERT_NE(PlayManager::instance, nullptr);
    ASSERT_NE(app.Manager().Board(), nullptr);
    EXPECT_EQ(app.Manager().Board()->Level, 1);
    EXPECT_EQ(app.IntField(app.analytics().Last("level:open"), "levelid"), 1);
    EXPECT_EQ(app.data().HighestLevel(), 100000) << "the furthest level reached is kept";
}

}  // namespace ink::test
