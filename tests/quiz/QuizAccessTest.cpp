// The ways into a quiz run: the kinds unlock with the levels, the mode dialog keeps a
// locked kind shut and alternates the Mentality forms, the level scene offers the quiz,
// and the three-minute cool-down holds the home button (across a restart and with the
// clock set back) until it passes or a watched video skips it.
#include <gtest/gtest.h>

#include "QuizTestApp.h"
#include "play/PlayManager.h"
#include "play/PlayScene.h"
#include "quiz/ConfirmQuizDialog.h"

namespace ink::test {
namespace {

using Form = QuizApp::Form;

// Ends a run at once (three wrong answers, no continue) and comes back home.
void FinishARun(QuizApp& app) {
    // The ASSERT macros here return from this helper alone, so the calling test runs on after a
    // failure and its own checks then report the knock-on effects.
    app.StartFromHome(Form::Grammar);
    // A wrong answer either opens the fail dialog or lets the run go on, which shows as CheckBg
    // being hidden again. The wait accepts both; with the dialog alone as its goal, it would time
    // out on an answer that leaves hearts.
    while (!app.Ctl().m_dialogFail->IsShown()) {
        app.AnswerWrong();
        ASSERT_TRUE(app.RunUntil([&] { return app.Ctl().m_dialogFail->IsShown() || !app.Sentence().CheckBg->ActiveSelf(); }, 4.f));
    }
    // The dialog's buttons need this time before they take a press; BtNo clicked sooner would fail
    // the assertion.
    app.Advance(1.8f);
    ASSERT_TRUE(app.Click("BtNo"));
    ASSERT_TRUE(app.Click("BtClose"));
    app.Frame();
    ASSERT_EQ(app.Scene(), kHomeSceneName);
    app.Advance(1.2f);
}

// The texts are exact because app.clock() stands still while app.Advance runs frames: 1.2 s of
// frames pass on the home screen and the count still reads 3:00. Wall time moves by
// app.clock().Advance alone.
TEST(QuizAccess, TheCoolDownHoldsTheHomeButtonForThreeMinutes) {
    QuizApp app;
    FinishARun(app);
    Node* clock = app.engine().FindNode("QuizClock");
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->ActiveInHierarchy());
    EXPECT_EQ(app.Text("TextTime"), "3:00");
    struct Step {
        int AtSeconds;  // since the run ended
        const char* Clock;  // nullptr: hidden
        bool Opens;     // the quiz button opens the mode dialog
    };
    // Each text is 180 s less the elapsed time: 119 s leave 61 s, so 1:01. The 180 s row is the
    // edge, where the clock is already hidden but the press does not open the mode dialog yet; one
    // second later it does.
    const Step steps[] = {
        {10, "2:50", false}, {119, "1:01", false}, {179, "0:01", false}, {180, nullptr, false}, {181, nullptr, true},
    };
    int nAt = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.AtSeconds);
        // AtSeconds counts from the end of the run, so the clock moves by the difference from the
        // step before: 10, 109, 60, 1 and 1 s.
        app.clock().Advance(s.AtSeconds - nAt);
        nAt = s.AtSeconds;
        app.Frame();
        EXPECT_EQ(clock->ActiveInHierarchy(), s.Clock != nullptr);
        if (s.Clock) {
            // Looked up beneath the clock node, so a TextTime elsewhere in the scene cannot answer
            // for it.
            EXPECT_EQ(app.engine().FindNode("QuizClock")->Find("TextTime")->Text->Content, s.Clock);
        }
        ASSERT_TRUE(app.Click("BtQuiz"));
        app.Frame();
        LoadingManager* home = LoadingManager::instance;
        EXPECT_EQ(home->m_dialogQuizMode->IsShown(), s.Opens);
        // At exactly three minutes the wait opens and closes itself at once.
        EXPECT_FALSE(home->m_dialogQuizWait->IsShown() && !s.Clock);
        if (s.Clock) {
            EXPECT_TRUE(home->m_dialogQuizWait->IsShown());
            EXPECT_EQ(home->m_dialogQuizWait->TextTime->Text->Content, s.Clock);
            // Closed before the next step, which has to press the home button again.
            home->m_dialogQuizWait->OnClickBtClose();
        }
    }
    // The loop presses five times, and the four presses that do not open the mode dialog go
    // unrecorded, the one at 180 s included.
    EXPECT_EQ(app.analytics().Count("login:click:quiz"), 2u) << "the run before, and the press after the wait";
}

// Restart stands between the end of the run and the check, so the remaining time has to come from
// what was stored: 180 - 40 = 140 s, shown as 2:20.
TEST(QuizAccess, TheCoolDownSurvivesARestartAndIsNeverLongerThanThreeMinutes) {
    QuizApp app;
    FinishARun(app);
    app.clock().Advance(40);
    app.Restart();
    app.Enter(kHomeSceneName);
    app.Advance(1.2f);
    EXPECT_EQ(app.Text("TextTime"), "2:20");
    ASSERT_TRUE(app.Click("BtQuiz"));
    EXPECT_TRUE(LoadingManager::instance->m_dialogQuizWait->IsShown());
    EXPECT_FALSE(LoadingManager::instance->m_dialogQuizMode->IsShown());
    LoadingManager::instance->m_dialogQuizWait->OnClickBtClose();

    // The clock set back an hour: the wait starts again from now, three minutes at most.
    app.clock().Advance(-3600);
    // Taken from the stored end time as it stands, the wait would now be 140 + 3600 s. The frame
    // gives the home screen its chance to notice this before the text is read.
    app.Frame();
    EXPECT_EQ(app.Text("TextTime"), "3:00");
    // One second past the three minutes, because at exactly 180 s the press is still refused.
    app.clock().Advance(181);
    app.Frame();
    ASSERT_TRUE(app.Click("BtQuiz"));
    EXPECT_TRUE(LoadingManager::instance->m_dialogQuizMode->IsShown());
}

// The same dialog serves two callers, so the skip is tried from both. A watched video has to lead
// on to what that caller asked for, while one closed early has to leave the wait in place.
TEST(QuizAccess, OnlyAWatchedVideoSkipsTheWait) {
    struct Case {
        const char* Name;
        bool Quiz;   // asked from the quiz scene's "again" instead of the home button
        bool Watch;
    };
    const Case cases[] = {
        {"home, watched", false, true},
        {"home, closed early", false, false},
        {"quiz scene, watched", true, true},
        {"quiz scene, closed early", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QuizApp app;
        ASSERT_NE(app.UseHouseAds(), nullptr);
        if (c.Quiz) {
            // FinishARun does not fit here, since it closes the score dialog and goes home; this
            // case needs that dialog open for its BtRestart.
            app.StartFromHome(Form::Mole);
            while (!app.Ctl().m_dialogFail->IsShown()) {
                app.AnswerWrong();
                ASSERT_TRUE(app.RunUntil([&] { return app.Ctl().m_dialogFail->IsShown() || !app.Sentence().CheckBg->ActiveSelf(); }, 4.f));
            }
            app.Advance(1.8f);
            ASSERT_TRUE(app.Click("BtNo"));
            app.Advance(0.5f);
            ASSERT_TRUE(app.Click("BtRestart"));
            ASSERT_TRUE(app.Ctl().m_dialogQuizWait->IsShown()) << "the wait that began with this dialog";
            EXPECT_EQ(app.Ctl().m_dialogQuizWait->TextTime->Text->Content, "3:00");
        } else {
            FinishARun(app);
            ASSERT_TRUE(app.Click("BtQuiz"));
        }
        QuizWaitDialog* wait = QuizWaitDialog::instance;
        ASSERT_NE(wait, nullptr);
        app.Advance(0.7f);
        // The scene name is the same before and after a restart, so the old root is kept as a
        // reference. It turns null only when that scene has really been torn down.
        const NodeRef scene = app.SceneRoot();
        // The search is kept inside the wait dialog because the score dialog of the quiz scene has
        // a BtVideo too.
        ASSERT_TRUE(app.ClickIn(wait->GetNode(), "BtVideo"));
        ASSERT_TRUE(app.FinishVideo(c.Watch));
        app.Frame();
        app.Frame();
        // The stored end time is what the cool-down runs on. Skipping the wait means emptying it,
        // and a video closed early must leave it filled.
        EXPECT_EQ(app.data().QuizEndTime().empty(), c.Watch);
        if (!c.Watch) {
            EXPECT_TRUE(QuizWaitDialog::instance->IsShown());
            continue;
        }
        if (c.Quiz) {
            EXPECT_FALSE(scene.Get()) << "a new run of the same kind";
            EXPECT_EQ(app.Scene(), kQuizSceneName);
            EXPECT_EQ(app.data().CurrentQuizType, QuizType::Mentality);
            // Mode 0 is the mole form. Going in through the mode dialog would have flipped it to
            // 1, so 0 shows that the restart took another path.
            EXPECT_EQ(app.data().MentalityMode(), 0) << "a restart keeps the form";
            EXPECT_EQ(app.Hearts(), 3);
            // The answers of the first run had cleared this flag; seeing it set again confirms
            // that the run starts from its beginning and not from kept state.
            EXPECT_TRUE(app.Sentence().m_bFirst);
        } else {
            EXPECT_TRUE(LoadingManager::instance->m_dialogQuizMode->IsShown());
        }
    }
}

TEST(QuizAccess, TheModeDialogKeepsALockedKindShutAndAlternatesTheForms) {
    QuizApp app;
    // The lock is a preference stored under the current country's prefix. Writing it directly sets
    // up the locked state, and the assertion below makes sure that the game reads this very key.
    app.prefs().SetInt(app.data().CurrentCountry()->PrefsPre + "QuizTypeMentalityEnable", 0);
    ASSERT_FALSE(app.data().IsQuizModeEnable(QuizType::Mentality));
    app.Enter(kHomeSceneName);
    app.Advance(1.2f);
    ASSERT_TRUE(app.Click("BtQuiz"));
    app.Advance(0.7f);
    QuizModeDialog* mode = LoadingManager::instance->m_dialogQuizMode;
    EXPECT_FALSE(mode->BtArray[0]->Child("Lock")->ActiveSelf());
    EXPECT_TRUE(mode->BtArray[1]->Child("Lock")->ActiveSelf());
    // Click returns true although the kind is locked, as something at that place did take the
    // press. The scene name and the event count are what show that no run was opened.
    ASSERT_TRUE(app.Click("BtMentality"));
    app.Frame();
    EXPECT_EQ(app.Scene(), kHomeSceneName) << "the lock took the press";
    EXPECT_EQ(app.analytics().Count("quiz:open:choice"), 0u);

    app.data().SetQuizModeEnable(QuizType::Mentality);
    // Three rounds are needed: 0 then 1 would also fit a form that moves on once and stays, and
    // the third value shows that it comes back.
    for (int nExpected : {0, 1, 0}) {
        app.Enter(kHomeSceneName);
        app.Advance(1.2f);
        ASSERT_TRUE(app.Click("BtQuiz"));
        app.Advance(0.7f);
        ASSERT_TRUE(app.Click("BtMentality"));
        app.Frame();
        ASSERT_EQ(app.Scene(), kQuizSceneName);
        app.Frame();
        EXPECT_EQ(app.data().MentalityMode(), nExpected);
        EXPECT_EQ(app.Shown("MouseMode"), nExpected == 0);
    }
    const RecordedEvent* e = app.analytics().Last("quiz:open:choice");
    ASSERT_NE(e, nullptr);
    // ModeType names the kind and not the form: the last round opened form 0, and the field is
    // still 2.
    EXPECT_EQ(e->Fields.Find("ModeType")->Int(), 2);
}

TEST(QuizAccess, TheLevelSceneOffersTheQuiz) {
    QuizApp app;
    // The play scene is registered by this test itself, before the first Enter that asks for it.
    app.engine().RegisterScene(kPlaySceneName, [](Engine& e) { BuildPlayScene(e); });
    const int nGuide = app.data().QuizGuideLevel;
    // The unlock announcement, 1 s after the quiz level starts.
    app.data().SetCurrentLevel(nGuide);
    app.Enter(kPlaySceneName);
    // The checks at 0.9 s and 1.1 s bracket the one-second delay without depending on the exact
    // frame in which the dialog opens.
    app.Advance(0.9f);
    ConfirmQuizDialog* confirm = PlayManager::instance->m_dialogConfirmQuiz;
    EXPECT_FALSE(confirm->IsShown());
    app.Advance(0.2f);
    ASSERT_TRUE(confirm->IsShown());
    EXPECT_EQ(confirm->TextTitle->Text->Content, "QUIZ MODE");
    EXPECT_TRUE(confirm->TextUnlock->ActiveSelf());
    EXPECT_FALSE(confirm->TextConfirm->ActiveSelf());
    // The guide counts as finished as soon as the announcement is shown, before the player closes
    // it. This flag is what the second visit below relies on.
    EXPECT_TRUE(app.data().IsGuideFinished(ConfirmQuizDialog::kGrammarGuide));
    EXPECT_TRUE(app.data().QuizCornerEnable());
    app.Advance(0.7f);
    ASSERT_TRUE(app.ClickIn(confirm->GetNode(), "BtClose"));
    EXPECT_EQ(app.analytics().Count("level:click:close"), 1u);

    // Once seen, it is not offered again; the quiz button asks instead, and leads in.
    app.Enter(kPlaySceneName);
    // Twice the announcement's delay, so that a dialog which is merely late would be caught.
    app.Advance(2.f);
    EXPECT_FALSE(PlayManager::instance->m_dialogConfirmQuiz->IsShown());
    PlayManager::instance->OnClickBtQuiz();
    // Entering the scene again puts a new manager behind PlayManager::instance, so the dialog
    // pointer from the first visit must not be used any more.
    confirm = PlayManager::instance->m_dialogConfirmQuiz;
    EXPECT_TRUE(confirm->TextConfirm->ActiveSelf());
    app.Advance(0.7f);
    ASSERT_TRUE(app.ClickIn(confirm->GetNode(), "BtYes"));
    app.Advance(0.7f);
    ASSERT_TRUE(PlayManager::instance->m_dialogQuizMode->IsShown());
    ASSERT_TRUE(app.ClickIn(PlayManager::instance->m_dialogQuizMode->GetNode(), "BtGrammar"));
    app.Frame();
    EXPECT_EQ(app.Scene(), kQuizSceneName);
    EXPECT_EQ(app.analytics().Count("level:click:quiz_icon"), 1u);
    EXPECT_EQ(app.analytics().Count("level:click:open"), 1u);

    // The Mentality announcement on the first level of theme 3.
    const LevelItem* first3 = app.data().GetLevelData(3, 1);
    ASSERT_NE(first3, nullptr);
    // The level to play is given by the item's own level number, while GetLevelData finds the item
    // by theme and place within the theme.
    app.data().SetCurrentLevel(first3->level);
    app.Enter(kPlaySceneName);
    app.Advance(1.1f);
    confirm = PlayManager::instance->m_dialogConfirmQuiz;
    ASSERT_TRUE(confirm->IsShown());
    EXPECT_EQ(confirm->TextTitle->Text->Content, "CHALLENGE");
    EXPECT_TRUE(confirm->SecondQuiz->ActiveSelf());
    EXPECT_FALSE(confirm->FirstQuiz->ActiveSelf());
    // The two announcements keep separate flags: the Grammar one was finished above and does not
    // hold this one back.
    EXPECT_TRUE(app.data().IsGuideFinished(ConfirmQuizDialog::kMentalityGuide));
}

}  // namespace
}  // namespace ink::test
