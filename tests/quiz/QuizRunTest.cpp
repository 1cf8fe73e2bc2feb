// A quiz run through the real scenes with the pointer: from the home button to the
// fail dialog and back home in every form, the untimed first question, and exactly
// one heart per question that is not answered right, however the taps and the time
// bar fall.
#include <gtest/gtest.h>

#include "QuizTestApp.h"

namespace ink::test {
namespace {

using Form = QuizApp::Form;

// Each test builds its own QuizApp, walks from the home screen into the quiz scene and taps the
// answer slots, where slot 0 is right and slot 1 is wrong. Time moves only as the test steps
// frames, so hearts, bar and question number are read at chosen moments between a tap and its
// delayed effect. WaitNextQuestion compares against the question number at the moment of the call,
// so it has to be called before the next question appears. The checks read the live controller and
// sentence objects, the nodes on screen and the stored player data.
const char* FormName(Form f) { return f == Form::Grammar ? "grammar" : f == Form::Mole ? "mole" : "monster"; }

TEST(QuizRun, FromTheHomeButtonToTheFailDialogAndHomeInEveryForm) {
    for (Form form : {Form::Grammar, Form::Mole, Form::Monster}) {
        SCOPED_TRACE(FormName(form));
        QuizApp app;
        const int nCoins = app.Coins();
        app.StartFromHome(form);
        // Mole and Monster share one quiz type, and so one best score; only MentalityMode tells
        // them apart.
        const QuizType type = form == Form::Grammar ? QuizType::Grammar : QuizType::Mentality;
        EXPECT_EQ(app.data().CurrentQuizType, type);
        if (form != Form::Grammar) {
            // StartFromHome stores the opposite value, 1 for Mole and 0 for Monster, because the
            // mode dialog flips the switch on the way in. SlotButton depends on the flipped value,
            // where 0 means moles.
            EXPECT_EQ(app.data().MentalityMode(), form == Form::Monster ? 1 : 0);
        }
        // A fresh player's first question is the second of the list.
        ASSERT_NE(app.data().CurrentQuizItem, nullptr);
        EXPECT_EQ(app.data().CurrentQuizItem->level, 2);
        EXPECT_EQ(app.Text("TextSentence"), app.data().CurrentQuizItem->question);
        EXPECT_EQ(app.Shown("GrammarPart"), form == Form::Grammar);
        EXPECT_EQ(app.Shown("MouseMode"), form == Form::Mole);
        EXPECT_EQ(app.Shown("MonsterMode"), form == Form::Monster);
        EXPECT_EQ(app.HeartsShown(), 3);

        // The first question waits as long as the player likes.
        app.Advance(25.f);
        EXPECT_EQ(app.Hearts(), 3);
        // A bar still exactly full after 25 s, more than twice a later question's time, shows that
        // no timer has started.
        EXPECT_FLOAT_EQ(app.Bar(), 1.f);

        app.AnswerRight();
        EXPECT_EQ(app.Ctl().m_nScore, 10);
        EXPECT_EQ(app.Text("TextScore"), "10");
        ASSERT_TRUE(app.WaitNextQuestion());
        EXPECT_EQ(app.data().CurrentQuizItem->level, 3);
        // Later questions have ten seconds; the bar is running.
        app.Advance(1.f);
        // One second of ten leaves 0.9. The margin of 0.03 is 0.3 s of bar, room for the frames
        // between the new question and this reading.
        EXPECT_NEAR(app.Bar(), 0.9f, 0.03f);

        // nLeft is the number of hearts expected after the wrong answer, so the passes end at 2, 1
        // and 0. The last pass does not wait for a question, because losing the last heart leads
        // to the fail dialog.
        for (int nLeft = 2; nLeft >= 0; --nLeft) {
            app.Advance(0.5f);
            app.AnswerWrong();
            if (nLeft > 0) {
                ASSERT_TRUE(app.WaitNextQuestion());
                EXPECT_EQ(app.Hearts(), nLeft);
                EXPECT_EQ(app.HeartsShown(), nLeft);
            }
        }
        ASSERT_TRUE(app.RunUntil([&] { return app.Ctl().m_dialogFail->IsShown(); }, 4.f));
        EXPECT_EQ(app.Hearts(), 0);
        EXPECT_EQ(app.audio().Played().empty(), false);
        app.Advance(1.8f);  // the buttons wake at 1.7 s
        ASSERT_TRUE(app.Click("BtNo"));
        EXPECT_TRUE(app.Ctl().m_dialogAccount->IsShown());
        EXPECT_EQ(app.Text("TextScore"), "10");
        // The dialog still shows the best score from before this run, while the stored best is
        // already 10 a moment later.
        EXPECT_EQ(app.Text("TextBest"), "0");
        app.Advance(0.2f);
        // The run's 10 points pay 10 coins. The same sum is checked again at home, so that closing
        // the dialog cannot pay a second time.
        EXPECT_EQ(app.Coins(), nCoins + 10);
        EXPECT_EQ(app.data().GetQuizBestScore(type), 10);
        ASSERT_TRUE(app.Click("BtClose"));
        ASSERT_TRUE(app.RunUntil([&] { return app.Scene() == kHomeSceneName; }, 3.f));
        EXPECT_EQ(app.Coins(), nCoins + 10);
        EXPECT_FALSE(app.data().QuizEndTime().empty());
        // One right answer, three wrong ones and one end of run: the counts would grow if a tap or
        // the end were reported twice.
        EXPECT_EQ(app.analytics().Count("quiz:open:right"), 1u);
        EXPECT_EQ(app.analytics().Count("quiz:open:wrong"), 3u);
        EXPECT_EQ(app.analytics().Count("quiz:open:over"), 1u);
    }
}

// How a Grammar question can end badly, each of which must cost one heart.
TEST(QuizRun, ExactlyOneHeartPerQuestionNotAnsweredRight) {
    enum class Way { Wrong, WrongTwiceAndAnother, TimeOut, TapDuringBreak, WrongOnTheLastFrame, WrongOnFirst };
    struct Case {
        const char* Name;
        Way How;
    };
    const Case cases[] = {
        {"wrong", Way::Wrong},
        {"wrong tapped again and another answer in the same frame", Way::WrongTwiceAndAnother},
        {"time out", Way::TimeOut},
        {"time out, then taps during the broken heart", Way::TapDuringBreak},
        {"wrong on the frame the bar runs out", Way::WrongOnTheLastFrame},
        {"wrong on the untimed first question", Way::WrongOnFirst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QuizApp app;
        app.StartFromHome(Form::Grammar);
        // All ways but the last need a running time bar, so the untimed first question is answered
        // right to get past it. That also sets their score to 10.
        if (c.How != Way::WrongOnFirst) {
            app.AnswerRight();
            ASSERT_TRUE(app.WaitNextQuestion());
        }
        const int nQuestion = app.Question();
        double t0 = 0;  // when the answer was given or the bar ran out
        switch (c.How) {
        case Way::Wrong:
        case Way::WrongOnFirst:
            app.Advance(2.f);
            app.AnswerWrong();
            // The time is read after the tap has run, so one frame is taken off to bring t0 back
            // to the press.
            t0 = app.engine().Time() - TestApp::kFrame;
            break;
        case Way::WrongTwiceAndAnother: {
            // Both positions are read before any event is pushed, and the events go straight to
            // the engine, so that all three taps are handled within the single Frame below.
            const Vec2 wrong = app.SlotButton(1)->CanvasPosition();
            const Vec2 right = app.SlotButton(0)->CanvasPosition();
            for (Vec2 p : {wrong, wrong, right}) {
                app.engine().PushPointer({PointerEvent::Kind::Down, p});
                app.engine().PushPointer({PointerEvent::Kind::Up, p});
            }
            app.Frame();
            t0 = app.engine().Time();
            break;
        }
        case Way::TimeOut:
            // Just past the ten seconds of the bar, so the question has timed out but its heart
            // has not gone yet.
            app.Advance(10.05f);
            t0 = app.engine().Time();
            break;
        case Way::TapDuringBreak:
            app.Advance(10.05f);
            t0 = app.engine().Time();
            // Right answers are mixed in as well: a tap during the break must neither cost another
            // heart nor score.
            for (int k = 0; k < 3; ++k) {
                app.AnswerWrong();
                app.AnswerRight();
            }
            break;
        case Way::WrongOnTheLastFrame: {
            // The tap is read before the bar steps, in the frame that would end it.
            while (app.Sentence().m_tweenLoading.IsAlive() &&
                   app.Sentence().m_tweenLoading.Elapsed() < QuizSentence::kTime - 1.5f * TestApp::kFrame)
                app.Frame();
            // The loop goes on while two frames are left and stops when one is left; the half
            // frame in its limit keeps rounding from shifting that choice.
            const Vec2 wrong = app.SlotButton(1)->CanvasPosition();
            app.engine().PushPointer({PointerEvent::Kind::Down, wrong});
            app.engine().PushPointer({PointerEvent::Kind::Up, wrong});
            app.Frame();
            t0 = app.engine().Time();
            break;
        }
        }
        EXPECT_EQ(app.Ctl().m_nScore, c.How == Way::WrongOnFirst ? 0 : 10) << "no answer after the first counts";
        while (app.engine().Time() < t0 + 1.4) app.Frame();
        // Read 1.4 s after t0, just short of the 1.5 s delay, so a heart taken too early is caught
        // here.
        EXPECT_EQ(app.Hearts(), 3) << "the heart goes 1.5 s after";
        ASSERT_TRUE(app.WaitNextQuestion(2.f));
        EXPECT_EQ(app.Hearts(), 2);
        // Exactly one step on: if the tap and the time out both ended the question, the number
        // would have moved by two.
        EXPECT_EQ(app.Question(), nQuestion + 1);
        // Nothing left over from the last question takes a heart from this one.
        app.Advance(3.f);
        // Three seconds is longer than the 1.5 s delay, so a second loss still pending would have
        // landed, and shorter than ten, so the new question cannot time out by itself.
        EXPECT_EQ(app.Hearts(), 2);
        EXPECT_TRUE(app.Sentence().m_tweenLoading.IsAlive()) << "the new question's timer runs";
        // An upper bound, because the cases include time outs as well as wrong taps.
        EXPECT_LE(app.analytics().Count("quiz:open:wrong"), 1u);
    }
}

TEST(QuizRun, AWrongFirstAnswerDrainsTheBarThenBreaksTheHeart) {
    QuizApp app;
    app.StartFromHome(Form::Grammar);
    app.AnswerWrong();
    EXPECT_EQ(app.Choose().BtArray[1]->Image->Picture, app.Choose().WrongSpr.Picture);
    EXPECT_NE(app.Choose().BtArray[0]->Image->Picture, app.Choose().RightSpr.Picture) << "the right one is not revealed";
    app.Advance(0.25f);
    // The bar is sampled partway through its drain; 0.3 s later it must be empty. The wide limits
    // check only that it moves gradually instead of jumping to 0.
    EXPECT_GT(app.Bar(), 0.05f);
    EXPECT_LT(app.Bar(), 0.95f);
    const double fBreakBefore = app.Sentence().HeartBorken->Skeleton->Tint.a;
    EXPECT_EQ(fBreakBefore, 0.0);
    app.Advance(0.3f);
    EXPECT_EQ(app.Bar(), 0.f);
    EXPECT_EQ(app.Sentence().HeartBorken->Skeleton->Tint.a, 1.f) << "the broken heart shows after the drain";
    EXPECT_EQ(app.Sentence().HeartBorken->Skeleton->Tracks.begin()->second.Animation, "xin");
    // Brings the total to 2.55 s after the tap, enough for the drain and the heart's delay
    // together.
    app.Advance(2.f);
    EXPECT_EQ(app.Hearts(), 2);
    EXPECT_FALSE(app.Sentence().m_bFirst);
}

TEST(QuizRun, AListOfOneQuestionAndAnswersOfVeryDifferentLengthsStayReadable) {
    QuizApp app(GameTestApp::Options{.AssetsDir = INKLING_FIXTURES_DIR "/content/quiz_edge"});
    for (Form form : {Form::Grammar, Form::Mole, Form::Monster}) {
        SCOPED_TRACE(FormName(form));
        // Clears the record of the last run, so the same app can open the quiz again for the next
        // form without a cool-down.
        app.data().SetQuizEndTime("");
        app.StartFromHome(form);
        // Three rounds on a list of one: the same level 1 question must come back each time
        // instead of the list running out.
        for (int k = 0; k < 3; ++k) {
            ASSERT_NE(app.data().CurrentQuizItem, nullptr);
            EXPECT_EQ(app.data().CurrentQuizItem->level, 1);
            const auto& answers = app.data().CurrentQuizItem->answer;
            for (int i = 0; i < static_cast<int>(answers.size()); ++i) {
                Node* bt = app.SlotButton(i);
                ASSERT_TRUE(bt->ActiveInHierarchy());
                // The text of the slot: on the button, the mole's sign or the sweet.
                Node* text = form == Form::Grammar ? bt->Child("Text")
                             : form == Form::Mole  ? app.Choose().MouseBtArray[i]->TextWord
                                                   : app.Choose().SugarBtArray[i]->TextWord;
                EXPECT_EQ(text->Text->Content, answers[i]);
                const Vec2 size = text->PreferredTextSize();
                EXPECT_GE(text->Text->FontSize, 18.f);
                // A Grammar button keeps 50 units free around its text, so one 300 wide allows
                // 250. The other forms have a text node of their own, measured with one unit of
                // tolerance.
                EXPECT_LE(size.x, (form == Form::Grammar ? bt->Size.x - 50.f : text->Size.x + 1.f)) << answers[i];
            }
            app.AnswerRight();
            ASSERT_TRUE(app.WaitNextQuestion());
        }
        // Only right answers were given, so no fail dialog ends the run; it is left through the
        // pause dialog instead.
        ASSERT_TRUE(app.Click("BtPause"));
        ASSERT_TRUE(app.Click("BtReturn"));
        app.Frame();
    }
}

}  // namespace
}  // namespace ink::test
