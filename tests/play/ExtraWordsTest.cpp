// Extra words in the real Play scene: new, found again, not yet enabled, the payout,
// and the list dialog.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "SentenceSceneTestApp.h"
#include "play/Combo.h"
#include "play/Extra.h"
#include "play/ExtraDialog.h"
#include "play/GameHead.h"
#include "ui/Palette.h"

namespace ink::test {
namespace {

struct ExtraScene : SentenceScene {
    explicit ExtraScene(bool bShown = true, int nLevel = 12) {
        if (bShown) data().SetExtraShow();
        Open(Board(nLevel, "Old **0** walls", {"stone"}));
        for (const char* w : {"TONE", "NOTE", "ONES", "NEST"}) EXPECT_TRUE(data().IsExtraWord(w)) << w;
    }
    Extra& Button() { return *PlayManager::instance->BtExtra; }
    std::string Count() { return Button().TextCount->Text->Content; }
    // Red only while there is something to count.
    bool BadgeRed() { return Button().TextCount->Parent()->Image->Tint == Palette::Badge; }
};

TEST(ExtraWords, NewWordFliesInAddsAKnowledgePointAndIsSaved) {
    ExtraScene s;
    int nCount = s.data().ExtraCount();
    s.audio().ClearPlayed();
    s.Link("TONE");
    EXPECT_TRUE(s.Played(AudioEffect::FlyExtra));
    EXPECT_EQ(s.Stored(12).ExtraWords, std::vector<std::string>{"TONE"});
    EXPECT_EQ(s.data().GetCurrentExtra(), "TONE;");
    EXPECT_EQ(s.data().ExtraCount(), nCount + 1);
    EXPECT_EQ(s.Region().WrongTimes(), 0);
    // Four letters: the last leaves 0.3 s after the first and lands 0.6 s later.
    double t0 = s.engine().Time();
    ASSERT_GE(s.Button().LetterList.size(), 4u);
    EXPECT_TRUE(s.Button().LetterList[3]->ActiveInHierarchy());
    s.RunUntil(t0 + 0.9 - SentenceScene::kFrame);
    EXPECT_TRUE(s.Button().LetterList[3]->ActiveInHierarchy());
    EXPECT_EQ(s.Count(), "0");
    s.Frame();
    EXPECT_FALSE(s.Button().LetterList[3]->ActiveInHierarchy());
    // Knowledge and the count follow at n * 0.1 + 0.6 s.
    s.RunUntil(t0 + 1.0 - SentenceScene::kFrame);
    EXPECT_EQ(s.Count(), "0");
    EXPECT_FALSE(s.BadgeRed());
    s.Frame();
    EXPECT_EQ(s.Count(), "1");
    EXPECT_TRUE(s.BadgeRed());
    EXPECT_EQ(s.Button().TextKnowledge->Text->Content, "+1");
    EXPECT_EQ(s.data().GetLevelKnowledge(12), 1);
    EXPECT_FALSE(s.Blank(0)->IsDone());
}

TEST(ExtraWords, FoundAgainOnlyPulsesTheButton) {
    ExtraScene s;
    s.Link("NOTE");
    s.Advance(1.5f);
    s.Link("ESNTO");  // wrong, so the wrong count is not zero
    int nWrong = s.Region().WrongTimes();
    int nCount = s.data().ExtraCount();
    int nKnowledge = s.data().GetLevelKnowledge(12);
    s.audio().ClearPlayed();
    s.Link("NOTE");
    EXPECT_TRUE(s.Played(AudioEffect::ExistExtra));
    EXPECT_FALSE(s.Played(AudioEffect::FlyExtra));
    EXPECT_FALSE(s.Played(AudioEffect::LinkWrong));
    s.Advance(0.15f);
    EXPECT_NEAR(s.Button().GetNode()->Scale.x, 1.15f, 0.02f);
    s.Advance(1.5f);
    EXPECT_NEAR(s.Button().GetNode()->Scale.x, 1.f, 1e-3);
    EXPECT_EQ(s.Region().WrongTimes(), nWrong);
    EXPECT_EQ(s.data().ExtraCount(), nCount);
    EXPECT_EQ(s.data().GetLevelKnowledge(12), nKnowledge);
    EXPECT_EQ(s.Stored(12).ExtraWords, std::vector<std::string>{"NOTE"});
}

TEST(ExtraWords, BeforeTheyAreEnabledBelowTheGuideLevelAnExtraWordIsWrong) {
    struct Case {
        int level;
        bool accepted;
    };
    for (Case c : {Case{3, false}, Case{12, true}}) {
        ExtraScene s(false, c.level);
        s.audio().ClearPlayed();
        s.Link("ONES");
        EXPECT_EQ(s.Played(AudioEffect::LinkWrong), !c.accepted) << c.level;
        EXPECT_EQ(s.Stored(c.level).ExtraWords.size(), c.accepted ? 1u : 0u) << c.level;
        EXPECT_EQ(s.Region().WrongTimes(), c.accepted ? 0 : 1);
        // The first extra word ever shows the button.
        EXPECT_EQ(s.Button().GetNode()->ActiveSelf(), c.accepted) << c.level;
    }
}

TEST(ExtraWords, PayoutAtFullExtra) {
    ExtraScene s;
    DataManager& dm = s.data();
    ASSERT_EQ(dm.FullExtra, 5);
    dm.SetExtraCount(4);
    int nGold = dm.GetCurrencyCount(Currency::Gold);
    s.Link("NEST");
    // Paid, counted down and stored at once, before the letters fly.
    EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), nGold + 25);
    ASSERT_NE(s.analytics().Last("asset:add:2001"), nullptr);
    EXPECT_EQ(dm.ExtraCount(), 0);
    EXPECT_TRUE(s.Stored(12).ExtraWords.empty());
    EXPECT_EQ(dm.GetCurrentExtra(), "");
    double t0 = s.engine().Time();
    s.RunUntil(t0 + 0.4 + 0.6 + 0.25 - SentenceScene::kFrame);
    EXPECT_EQ(s.Count(), "1") << "the landed word is shown until the coins fly";
    EXPECT_TRUE(s.BadgeRed());
    s.Frame();
    EXPECT_EQ(s.Count(), "0");
    EXPECT_FALSE(s.BadgeRed());
    EXPECT_TRUE(dm.CurrentBoard->ExtraWords.empty());
    // The coins fly to the head bar, whose counter shows the new total when they land.
    s.Advance(2.0f);
    EXPECT_EQ(GameHead::instance->GoldCount->Text->Content, std::to_string(nGold + 25));
}

// The level is left while the paying word's letters and coins are still flying: the
// payout is made once, the board comes back without the paid words, and the win counts
// only the extra words found after it.
TEST(ExtraWords, APayoutInterruptedByLeavingIsPaidOnceAndNotCountedAtTheWin) {
    struct Case {
        const char* Name;
        bool Restart;  // the game restarts (killed), else the scene is loaded again
    };
    for (const Case& c : {Case{"scene left", false}, Case{"game restarted", true}}) {
        ExtraScene s;
        s.data().SetExtraCount(4);
        int nGold = s.data().GetCurrencyCount(Currency::Gold);
        s.Link("NEST");
        s.Advance(0.3f);  // the letters are in the air
        if (c.Restart) s.Restart();
        s.engine().LoadScene("Play");
        s.Frame();
        s.Advance(1.5f);
        DataManager& dm = s.data();
        EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), nGold + 25) << c.Name;
        EXPECT_EQ(dm.ExtraCount(), 0) << c.Name;
        EXPECT_TRUE(dm.CurrentBoard->ExtraWords.empty()) << c.Name;
        EXPECT_EQ(s.Count(), "0") << c.Name;

        s.Link("TONE");
        s.Advance(1.5f);
        EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), nGold + 25) << c.Name << ": the next extra word pays nothing";
        EXPECT_EQ(dm.ExtraCount(), 1) << c.Name;
        EXPECT_EQ(s.Count(), "1") << c.Name;
        int nKnowledge = dm.KnowledgeCount();
        s.Link("STONE");
        ASSERT_TRUE(s.Region().IsWin()) << c.Name;
        EXPECT_EQ(dm.KnowledgeCount(), nKnowledge + 5 + 1) << c.Name << ": the letters and the one unpaid extra word";
    }
}

// The payout's writes are one commit: with the disk failing right after the first commit
// of the word and the game killed, the payout is stored whole or not at all.
TEST(ExtraWords, APayoutIsStoredWholeOrNotAtAll) {
    for (int nCommitsThatWork : {0, 1}) {
        ExtraScene s;
        s.data().SetExtraCount(4);
        const int nGold = s.data().GetCurrencyCount(Currency::Gold);
        int nCommit = 0;
        s.prefs().CommitFault = [&] { return ++nCommit > nCommitsThatWork ? SQLITE_FULL : 0; };
        s.Link("NEST");
        s.prefs().CommitFault = nullptr;
        s.Restart();
        DataManager& dm = s.data();
        const bool bPaid = nCommitsThatWork > 0;
        EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), bPaid ? nGold + 25 : nGold) << nCommitsThatWork;
        EXPECT_EQ(dm.ExtraCount(), bPaid ? 0 : 4) << nCommitsThatWork;
        EXPECT_EQ(s.Stored(12).ExtraWords.empty(), true) << nCommitsThatWork;
    }
}

TEST(ExtraWords, DialogListsTheWordsInRowsWithTheProgress) {
    ExtraScene s;
    for (const char* w : {"TONE", "NOTE", "ONES"}) {
        s.Link(w);
        s.Advance(1.5f);
    }
    int nCount = s.data().ExtraCount();
    ASSERT_TRUE(s.Click("BtExtra"));
    s.Advance(0.8f);
    ExtraDialog* d = PlayManager::instance->m_dialogExtra;
    ASSERT_TRUE(d->IsShown());
    EXPECT_TRUE(PlayManager::instance->IsDialogShowing());
    EXPECT_EQ(d->AllWordsList.size(), ExtraDialog::kChipCount);
    ASSERT_EQ(d->UsedWordsList.size(), 3u);
    EXPECT_FLOAT_EQ(d->ImgLoadingFill->Image->Fill, float(nCount) / 5.f);
    float w = d->Content->Size.x;
    Node* first = d->UsedWordsList[0];
    EXPECT_EQ(first->Child("TextWord")->Text->Content, "TONE");
    EXPECT_FLOAT_EQ(first->Position.y, 183.f);
    EXPECT_FLOAT_EQ(first->Position.x, -w / 2 + 10 + first->Size.x / 2);
    EXPECT_FLOAT_EQ(d->UsedWordsList[1]->Position.x, first->Position.x + first->Size.x / 2 + 10 + d->UsedWordsList[1]->Size.x / 2);
    EXPECT_TRUE(s.ShowsText("ONES"));
    ASSERT_TRUE(s.Click("BtClose"));
    EXPECT_FALSE(d->IsShown());
    EXPECT_TRUE(d->UsedWordsList.empty());
}

TEST(ExtraWords, ExtraWordsNeitherCountNorEndAPraiseSeries) {
    SentenceScene s;
    s.data().SetExtraShow();
    s.Open(SentenceScene::Board(12, "**0** **1** **2**", {"stone", "notes", "tones"}));
    s.Link("STONE");
    s.Advance(1.5f);
    s.Link("NEST");
    s.Advance(1.5f);
    EXPECT_EQ(s.Region().RightTimes(), 1);
    s.Link("NOTES");
    EXPECT_EQ(Combo::instance->TextCombo->Text->Content, "GREAT");
}

}  // namespace
}  // namespace ink::test
