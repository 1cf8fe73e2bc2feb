// How a run ends and what it pays: the continue by video (watched or closed early),
// the pause holding the whole run still, the best score of each kind, and the coins,
// paid once and doubled once whatever the player presses and whenever the scene ends.
#include <gtest/gtest.h>

#include "content/TextIds.h"
#include "ui/TipsDialog.h"
#include "ui/Widgets.h"

#include "QuizTestApp.h"
#include "frontend/RewardDialog.h"

namespace ink::test {
namespace {

using Form = QuizApp::Form;

// Loses every heart with wrong answers after nRight right ones; the fail dialog is open
// and its buttons awake at the end.
void PlayToFail(QuizApp& app, int nRight) {
    // Waiting for the next question after each right answer keeps the following answer from
    // falling on a question that already has one.
    for (int k = 0; k < nRight; ++k) {
        app.AnswerRight();
        ASSERT_TRUE(app.WaitNextQuestion());
    }
    // No heart count is needed here: the loop answers wrongly until the fail dialog itself
    // appears. Each wait ends on either event, the dialog or CheckBg going inactive, after which
    // another wrong answer can be given. A timeout fails the ASSERT, which returns from this
    // helper only and not from the test that called it.
    while (!app.Ctl().m_dialogFail->IsShown()) {
        app.AnswerWrong();
        ASSERT_TRUE(app.RunUntil([&] { return app.Ctl().m_dialogFail->IsShown() || app.Sentence().CheckBg->ActiveSelf() == false; }, 4.f));
    }
    // Callers click BtWatch or BtNo, or measure BtWatch at full scale, straight after this
    // returns, so the time the buttons need is spent here.
    app.Advance(1.8f);
}

// Runs the same failed game twice, once with the video played to its end and once with it closed
// early. Two right answers give a score of 20, which has to survive both outcomes.
TEST(QuizOutcome, AContinueNeedsAVideoWatchedToItsEnd) {
    for (bool bWatch : {true, false}) {
        SCOPED_TRACE(bWatch ? "watched" : "closed early");
        QuizApp app;
        ASSERT_NE(app.UseHouseAds(), nullptr);
        app.StartFromHome(Form::Grammar);
        PlayToFail(app, 2);
        ASSERT_TRUE(app.Ctl().m_dialogFail->IsShown());
        // Taken before the video, because a granted continue moves on to a new question (number
        // plus one) while a refused one stays where it was.
        const int nQuestion = app.Question();
        ASSERT_TRUE(app.Click("BtWatch"));
        ASSERT_TRUE(app.FinishVideo(bWatch));
        app.Frame();
        EXPECT_EQ(app.Ctl().m_dialogFail->IsShown(), !bWatch);
        EXPECT_EQ(app.Hearts(), bWatch ? 3 : 0);
        EXPECT_EQ(app.HeartsShown(), bWatch ? 3 : 0);
        EXPECT_EQ(app.Ctl().m_nScore, 20) << "a continue keeps the score";
        EXPECT_EQ(app.Text("TextScore"), "20");
        EXPECT_EQ(app.Question(), nQuestion + (bWatch ? 1 : 0));
        EXPECT_EQ(app.analytics().Count("quiz:open:video_life"), bWatch ? 1u : 0u);
        if (bWatch) {
            // The continued run is timed from its first question on.
            app.Advance(10.1f);
            // Nobody answers, so the time limit has to take the heart, 3 to 2. The pause test
            // measures the bar falling by about 0.1 a second, so a bar of 1 lasts about 10 s and
            // 10.1 s is just past its end; the further 2 s leave room for the heart to go.
            EXPECT_TRUE(app.RunUntil([&] { return app.Hearts() == 2; }, 2.f));
        } else {
            // Both ways out still work.
            ASSERT_TRUE(app.Click("BtNo"));
            EXPECT_TRUE(app.Ctl().m_dialogAccount->IsShown());
        }
    }
}

// The button's resting size has to be its full size, not whatever scale it had while growing in.
// The press is held for 0.2 s to read the dip, then released elsewhere.
TEST(QuizOutcome, TheVideoButtonDipsFromItsFullSizeThoughItGrowsInFromNothing) {
    QuizApp app;
    app.StartFromHome(Form::Grammar);
    PlayToFail(app, 0);
    Node* bt = app.engine().FindNode("BtWatch");
    ASSERT_NEAR(bt->Scale.x, 1.f, 1e-3f);
    app.Press(bt->CanvasPosition());
    app.Advance(0.2f);
    // 0.9 is nine tenths of the full scale of 1. A dip worked out from the scale at the start of
    // the grow-in would come out near 0 instead.
    EXPECT_NEAR(bt->Scale.x, 0.9f, 1e-3f);
    app.Release(bt->CanvasPosition() + Vec2{0, 500});  // away from it: no video
    app.Advance(0.2f);
    EXPECT_NEAR(bt->Scale.x, 1.f, 1e-3f);
    EXPECT_TRUE(app.Ctl().m_dialogFail->IsShown());
}

// Each case takes a snapshot right after the pause, lets 30 s go by, compares, then resumes and
// checks that the held step or the bar carries on from the same point.
TEST(QuizOutcome, PauseHoldsTheBarTheStepsAndTheCharacters) {
    struct Case {
        const char* Name;
        Form How;
        bool AfterWrong;  // paused in the 1.5 s between a wrong answer and its heart
    };
    const Case cases[] = {
        {"grammar, timed question", Form::Grammar, false},
        {"grammar, heart about to go", Form::Grammar, true},
        {"moles, heart about to go", Form::Mole, true},
        {"monster, sweet falling", Form::Monster, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QuizApp app;
        app.StartFromHome(c.How);
        app.AnswerRight();
        ASSERT_TRUE(app.WaitNextQuestion());
        // Two seconds into the second question the bar has visibly run down, so both a bar that
        // goes on falling and one that is refilled would differ from the snapshot.
        app.Advance(2.f);
        if (c.AfterWrong) {
            app.AnswerWrong();
            // 0.4 s lies inside the 1.5 s between the wrong answer and its heart, so the loss is
            // still pending when the pause begins.
            app.Advance(0.4f);
        }
        ASSERT_TRUE(app.Click("BtPause"));
        const float fBar = app.Bar();
        const int nQuestion = app.Question();
        const size_t nSteps = app.Ctl().PendingSteps();
        const double fRunTime = app.Ctl().RunTime();
        EXPECT_TRUE(app.Ctl().m_dialogPause->IsShown());
        EXPECT_EQ(app.Text("Icon"), QuizHead::instance->StartSpr);
        Node* monster = app.Choose().MonsterAnim;
        const Vec2 monsterAt = monster->Position;
        // 30 s is far longer than both the question's time limit and the 1.5 s heart delay, so any
        // clock still running behind the panel would cost a heart or change the question.
        app.Advance(30.f);
        EXPECT_FLOAT_EQ(app.Bar(), fBar);
        // This holds for the wrong-answer cases too: their heart is still owed, and it goes only
        // after the resume, where 2 is expected.
        EXPECT_EQ(app.Hearts(), 3);
        EXPECT_EQ(app.Question(), nQuestion);
        EXPECT_EQ(app.Ctl().PendingSteps(), nSteps);
        EXPECT_NEAR(app.Ctl().RunTime(), fRunTime, 0.05);
        EXPECT_EQ(monster->Position, monsterAt);
        // Nothing behind the panel can be pressed.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(app.PickIsUnder(app.SlotButton(i)->CanvasPosition(), app.Ctl().m_dialogPause->GetNode()));

        ASSERT_TRUE(app.Click("BtResume"));
        EXPECT_EQ(app.Text("Icon"), QuizHead::instance->PauseSpr);
        if (c.AfterWrong) {
            ASSERT_TRUE(app.WaitNextQuestion(3.f));
            EXPECT_EQ(app.Hearts(), 2);
        } else {
            app.Advance(1.f);
            // One second of play costs a tenth of the bar: from 0.8 it should read about 0.7. Had
            // the 30 s of pause counted, it would have run out.
            EXPECT_NEAR(app.Bar(), fBar - 0.1f, 0.02f) << "the bar goes on from where it stood";
        }
    }
}

// One right answer has already scored 10 points, so there is something that could be paid or kept
// as a best score; leaving by BtReturn must do neither.
TEST(QuizOutcome, LeavingFromThePauseRecordsNothing) {
    QuizApp app;
    const int nCoins = app.Coins();
    app.StartFromHome(Form::Grammar);
    app.AnswerRight();
    ASSERT_TRUE(app.WaitNextQuestion());
    ASSERT_TRUE(app.Click("BtPause"));
    ASSERT_TRUE(app.Click("BtReturn"));
    app.Frame();
    EXPECT_EQ(app.Scene(), kHomeSceneName);
    EXPECT_EQ(app.Coins(), nCoins);
    EXPECT_EQ(app.data().GetQuizBestScore(QuizType::Grammar), 0);
    EXPECT_TRUE(app.data().QuizEndTime().empty());
    EXPECT_EQ(app.analytics().Count("quiz:open:back"), 1u);
}

TEST(QuizOutcome, TheBestScoreIsKeptPerKindAndShownAsItStoodBefore) {
    QuizApp app;
    app.data().SetQuizBestScore(20, QuizType::Grammar);
    app.data().SetQuizBestScore(50, QuizType::Mentality);
    struct Run {
        Form How;
        int Right;
        int BestShown;
        int GrammarAfter, MentalityAfter;
    };
    // The runs share one app, so their order matters: the first raises the grammar best from 20 to
    // 30, and the second must then show 30. The third scores 20 against the mentality best of 50
    // and leaves both values alone.
    const Run runs[] = {
        {Form::Grammar, 3, 20, 30, 50},   // beaten
        {Form::Grammar, 1, 30, 30, 50},   // not beaten
        {Form::Mole, 2, 50, 30, 50},      // the other kind's own best
    };
    for (const Run& r : runs) {
        // The end time is reset before each run, as the restart case further down does, so that a
        // finished run does not bar the next one.
        app.data().SetQuizEndTime("");
        app.StartFromHome(r.How);
        EXPECT_EQ(app.Text("TextBest"), std::to_string(r.BestShown));
        PlayToFail(app, r.Right);
        ASSERT_TRUE(app.Click("BtNo"));
        // The dialog shows the best from before this run even when it was just beaten: in the
        // first run it reads 20 while the stored value is already 30.
        EXPECT_EQ(app.Ctl().m_dialogAccount->TextBest->Text->Content, std::to_string(r.BestShown));
        EXPECT_EQ(app.Ctl().m_dialogAccount->TextScore->Text->Content, std::to_string(10 * r.Right));
        EXPECT_EQ(app.data().GetQuizBestScore(QuizType::Grammar), r.GrammarAfter);
        EXPECT_EQ(app.data().GetQuizBestScore(QuizType::Mentality), r.MentalityAfter);
    }
}

// Ends a run with nRight right answers and opens the account dialog.
void OpenAccount(QuizApp& app, int nRight) {
    app.StartFromHome(Form::Grammar);
    PlayToFail(app, nRight);
    ASSERT_TRUE(app.Click("BtNo"));
    ASSERT_TRUE(app.Ctl().m_dialogAccount->IsShown());
}

// Each case leaves the account dialog in a different way, and all meet the same final check: the
// coins have grown by exactly 10 for each right answer, no matter when the payment was cut short
// or how often a button was pressed.
TEST(QuizOutcome, TheScoreIsPaidOnceWhicheverWayThePlayerLeaves) {
    enum class Way { Close, CloseTwice, CloseAtOnce, RestartAndClose, SceneEndsInFlight, ZeroScore };
    struct Case {
        const char* Name;
        Way How;
        int Right;
    };
    const Case cases[] = {
        {"home", Way::Close, 3},
        {"home pressed twice", Way::CloseTwice, 3},
        {"home before the payment fell due", Way::CloseAtOnce, 3},
        {"again and home in one frame", Way::RestartAndClose, 3},
        {"the scene ends during the coin flight", Way::SceneEndsInFlight, 2},
        {"a score of 0", Way::ZeroScore, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QuizApp app;
        const int nCoins = app.Coins();
        OpenAccount(app, c.Right);
        QuizAccountDialog& acc = *app.Ctl().m_dialogAccount;
        // The reference acc must not be used once the scene is gone. This handle can still be
        // asked then, and yields null when the dialog's node no longer exists.
        const NodeRef account = acc.GetNode()->Ref();
        EXPECT_EQ(acc.BtVideo->ActiveSelf(), c.Right != 0);
        EXPECT_EQ(app.Text("TextCoin"), std::to_string(10 * c.Right));
        EXPECT_EQ(acc.TextGold->Text->Content, std::to_string(nCoins)) << "the count waits for the coins to land";
        // Positions are copied now because the taps go to screen points, not to named buttons. The
        // second tap can then be sent whatever state the button is in.
        const Vec2 close = acc.BtClose->CanvasPosition();
        const Vec2 restart = acc.BtRestart->CanvasPosition();
        switch (c.How) {
        case Way::Close:
        case Way::ZeroScore:
            app.Advance(0.3f);
            app.Tap(close);
            break;
        case Way::CloseTwice:
            app.Advance(0.3f);
            app.Tap(close);
            app.Advance(0.3f);
            app.Tap(close);
            break;
        case Way::CloseAtOnce:
            // Down and up are queued together and handled in a single frame, with no time advanced
            // since the dialog opened, so home is pressed before the payment is due.
            app.engine().PushPointer({PointerEvent::Kind::Down, close});
            app.engine().PushPointer({PointerEvent::Kind::Up, close});
            app.Frame();
            break;
        case Way::RestartAndClose:
            app.data().SetQuizEndTime("");  // so that "again" is allowed
            app.Advance(0.3f);
            // Both clicks reach the same frame, restart first. The first one decides: the quiz
            // scene is expected afterwards, and the score is still paid once.
            for (Vec2 p : {restart, close}) {
                app.engine().PushPointer({PointerEvent::Kind::Down, p});
                app.engine().PushPointer({PointerEvent::Kind::Up, p});
            }
            app.Frame();
            break;
        case Way::SceneEndsInFlight:
            app.Advance(0.3f);
            app.Tap(close);
            app.Advance(0.4f);
            // The scene is replaced from outside, 0.4 s after the tap, so the payment cannot
            // depend on the coins landing.
            app.engine().LoadScene(kHomeSceneName);
            app.Frame();
            break;
        }
        if (c.How == Way::ZeroScore) {
            app.Frame();
            EXPECT_EQ(app.Scene(), kHomeSceneName) << "nothing to fly: home at once";
        }
        // Waiting for the old node to vanish also works for the restart, where the new scene has
        // the same name as the old one and the name alone would show no change.
        ASSERT_TRUE(app.RunUntil([&] { return !account.Get(); }, 4.f)) << "the scene ends after the coins land";
        EXPECT_EQ(app.Scene(), c.How == Way::RestartAndClose ? kQuizSceneName : kHomeSceneName);
        app.Advance(1.f);
        // The extra second before this gives a late second payment time to show up. Three right
        // answers must add 30, and a score of 0 must add nothing.
        EXPECT_EQ(app.Coins(), nCoins + 10 * c.Right);
        EXPECT_EQ(app.analytics().Count("asset:add:2001"), 0u) << "the score is paid without a reason";
    }
}

TEST(QuizOutcome, DoublingPaysTheSecondHalfOnceAndOnlyForAWatchedVideo) {
    for (bool bWatch : {true, false}) {
        SCOPED_TRACE(bWatch ? "watched" : "closed early");
        QuizApp app;
        ASSERT_NE(app.UseHouseAds(), nullptr);
        const int nCoins = app.Coins();
        OpenAccount(app, 4);
        app.Advance(0.3f);
        // The first half is paid before the video is even requested, so four right answers are
        // worth 40 here, and closing the video early takes nothing back.
        EXPECT_EQ(app.Coins(), nCoins + 40);
        ASSERT_TRUE(app.Click("BtVideo"));
        ASSERT_TRUE(app.FinishVideo(bWatch));
        app.Frame();
        QuizAccountDialog& acc = *app.Ctl().m_dialogAccount;
        if (!bWatch) {
            EXPECT_EQ(app.Coins(), nCoins + 40);
            EXPECT_TRUE(acc.IsShown());
            EXPECT_TRUE(acc.BtClose->Button->Interactable) << "a failed video gives the buttons back";
            continue;
        }
        EXPECT_FALSE(acc.IsShown());
        EXPECT_EQ(app.Coins(), nCoins + 80);
        RewardDialog& reward = *app.Ctl().m_dialogReward;
        ASSERT_TRUE(reward.IsShown());
        // The reward dialog names the whole sum, 80, although only the second 40 is paid at this
        // point. That second payment carries a reason in its event, unlike the plain score.
        EXPECT_EQ(reward.ImgCoin->Find("TextReward")->Text->Content, "80");
        const RecordedEvent* e = app.analytics().Last("asset:add:2001");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Fields.Find("reason")->Text(), "quiz:open:video_double");
        app.Advance(0.8f);
        const Vec2 ok = reward.BtClose->CanvasPosition();
        // Two taps on the same spot try to collect twice; the coins must stay at 80 above the
        // start, with a single doubling event.
        app.Tap(ok);
        app.Tap(ok);
        ASSERT_TRUE(app.RunUntil([&] { return app.Scene() == kHomeSceneName; }, 4.f));
        EXPECT_EQ(app.Coins(), nCoins + 80);
        EXPECT_EQ(app.analytics().Count("quiz:open:video_double"), 1u);
    }
}

// A share tells its outcome in the scene's message box, over the result dialog, as a
// level's does; the box closes with its OK or Escape and leaves the result dialog open.
TEST(QuizOutcome, ShareHidesItsButtonOnlyWhenSharedAndSaysHowItWent) {
    QuizApp app;
    OpenAccount(app, 1);
    QuizAccountDialog& acc = *app.Ctl().m_dialogAccount;
    auto box = [] { return TipsDialog::instance; };
    // The outcome is handed straight to the callback, so no real share is needed: 0 is a failed
    // share and keeps the button for another try, 1 is a completed one and hides it.
    acc.WhenShareEnd(0);
    EXPECT_TRUE(acc.BtShare->ActiveSelf());
    ASSERT_TRUE(box() && box()->IsShown());
    EXPECT_EQ(box()->TextTips->Text->Content, Ui::Localized(TextId::ShareFailed, "Not shared"));
    const Vec2 ok = box()->BtClose->CanvasPosition();
    EXPECT_TRUE(app.PickIsUnder(ok, box()->GetNode())) << "drawn over the result dialog";
    app.Tap(ok);
    EXPECT_FALSE(box()->IsShown());
    ASSERT_TRUE(app.Click("BtShare"));
    EXPECT_EQ(app.analytics().Count("settlement:click:share"), 1u);
    acc.WhenShareEnd(1);
    EXPECT_FALSE(acc.BtShare->ActiveSelf());
    ASSERT_TRUE(box()->IsShown());
    EXPECT_EQ(box()->TextTips->Text->Content, app.language().GetTextById(TextId::Shared));
    app.engine().PushKey(Key::Escape);
    app.Frame();
    EXPECT_FALSE(box()->IsShown());
    EXPECT_TRUE(acc.IsShown()) << "Escape closed the box only";
}

}  // namespace
}  // namespace ink::test

namespace ink::test {
namespace {

// Leaving the run from the pause panel at any moment of an answer's animations: the
// scene goes with every step, tween and character it started, and nothing of it runs
// on the home screen.
TEST(QuizOutcome, LeavingInTheMiddleOfAnyAnimationLeavesNothingBehind) {
    // The moments run from just after the answer to past its end. For a wrong answer, 1.45 s is
    // just before the heart goes at 1.5 s and 1.7 s just after. With three forms and right or
    // wrong, that makes 36 runs, each in a fresh app.
    const float listAt[] = {0.05f, 0.3f, 0.7f, 1.0f, 1.45f, 1.7f};
    for (Form form : {Form::Grammar, Form::Mole, Form::Monster}) {
        for (bool bRight : {true, false}) {
            for (float fAt : listAt) {
                SCOPED_TRACE(std::to_string(static_cast<int>(form)) + (bRight ? " right at " : " wrong at ") + std::to_string(fAt));
                QuizApp app;
                app.Enter(kHomeSceneName);
                app.Advance(1.2f);
                // The baseline is counted on the settled home screen before the quiz starts, since
                // home has timers of its own that must not be taken for leftovers.
                const size_t nHomeTimers = app.engine().TimerCount();
                app.StartFromHome(form);
                app.AnswerRight();
                ASSERT_TRUE(app.WaitNextQuestion());
                if (bRight) {
                    app.AnswerRight();
                } else {
                    app.AnswerWrong();
                }
                app.Advance(fAt);
                ASSERT_TRUE(app.Click("BtPause"));
                ASSERT_TRUE(app.Click("BtReturn"));
                app.Frame();
                ASSERT_EQ(app.Scene(), kHomeSceneName);
                EXPECT_EQ(QuizController::instance, nullptr);
                EXPECT_EQ(ChooseContainer::instance, nullptr);
                // 4 s is longer than the delays of an answer, so a step that outlived the quiz
                // scene would come due here, with the controller and the choices already gone.
                app.Advance(4.f);
                // One timer more than the baseline is tolerated on the new home screen; anything
                // beyond that counts as left over from the run.
                EXPECT_LE(app.engine().TimerCount(), nHomeTimers + 1);
                EXPECT_EQ(app.data().QuizEndTime(), "") << "leaving records nothing";
            }
        }
    }
}

}  // namespace
}  // namespace ink::test
