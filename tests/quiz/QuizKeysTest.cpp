// A quiz run from the keyboard alone: the home screen's quiz button and the mode dialog
// through the focus ring, answers with the keys 1 to 4 in the order the choices stand
// on screen, Escape for the pause, the outcome dialogs and the way home.
#include <gtest/gtest.h>

#include "QuizTestApp.h"
#include "ui/Widgets.h"

namespace ink::test {
namespace {

struct Keys {
    QuizApp& app;
    void Key(ink::Key k) {
        app.engine().PushKey(k);
        app.Frame();
    }
    void Digit(int n) {
        app.engine().PushText(std::string(1, static_cast<char>('0' + n)));
        app.Frame();
    }
    // Moves the ring onto the named button of the topmost screen or dialog and presses it.
    bool Press(const std::string& sName) {
        for (int i = 0; i < 40; ++i) {
            Node* f = app.engine().Focused();
            if (f && f->Name == sName) {
                Key(Key::Enter);
                return true;
            }
            Key(Key::Right);
        }
        return false;
    }
};

// The answer slots the current form has (the sweets are fewer than four).
int SlotCount(QuizApp& app) {
    ChooseContainer& c = app.Choose();
    if (c.m_typeQuiz == QuizType::Grammar) return static_cast<int>(c.BtArray.size());
    if (app.data().MentalityMode() == 0) return static_cast<int>(c.MouseBtArray.size());
    return static_cast<int>(c.SugarBtArray.size());
}

// Which key answers slot i: its place among the choices that take an answer, rows from
// the top and left to right within a row.
int KeyOfSlot(QuizApp& app, int nSlot) {
    std::vector<Node*> shown;
    for (int i = 0; i < SlotCount(app); ++i) {
        Node* bt = app.SlotButton(i);
        if (Ui::ReadyButton(bt)) shown.push_back(bt);
    }
    const Vec2 p = app.SlotButton(nSlot)->CanvasPosition();
    int nBefore = 0;
    for (Node* bt : shown) {
        const Vec2 q = bt->CanvasPosition();
        nBefore += q.y > p.y + 24.f || (std::abs(q.y - p.y) <= 24.f && q.x < p.x);
    }
    return nBefore + 1;
}

TEST(QuizKeys, ARunPlayedWithTheKeysOneToFourInEveryForm) {
    for (QuizApp::Form form : {QuizApp::Form::Grammar, QuizApp::Form::Mole, QuizApp::Form::Monster}) {
        SCOPED_TRACE(static_cast<int>(form));
        QuizApp app;
        Keys keys{app};
        if (form != QuizApp::Form::Grammar) app.data().SetMentalityMode(form == QuizApp::Form::Mole ? 1 : 0);
        app.Enter(kHomeSceneName);
        app.Advance(1.2f);
        ASSERT_TRUE(keys.Press("BtQuiz"));
        app.Advance(0.7f);
        ASSERT_TRUE(keys.Press(form == QuizApp::Form::Grammar ? "BtGrammar" : "BtMentality"));
        app.Frame();
        ASSERT_EQ(app.Scene(), kQuizSceneName);
        app.Advance(1.f);
        EXPECT_TRUE(app.engine().TextInputOn()) << "digits arrive as typed text";

        // Two right answers, each by the key of the right answer's place.
        for (int q = 0; q < 2; ++q) {
            app.RunUntil([&] { return Ui::ReadyButton(app.SlotButton(0)); }, 3.f);
            keys.Digit(KeyOfSlot(app, 0));
            EXPECT_EQ(app.Ctl().m_nScore, 10 * (q + 1));
            ASSERT_TRUE(app.WaitNextQuestion());
        }
        // A key past the shown choices does nothing; a second key after an answer neither.
        app.RunUntil([&] { return Ui::ReadyButton(app.SlotButton(0)); }, 3.f);
        int nShown = 0;
        for (int i = 0; i < SlotCount(app); ++i) nShown += Ui::ReadyButton(app.SlotButton(i));
        if (nShown < 4) {
            keys.Digit(4);
            EXPECT_EQ(app.Hearts(), 3);
        }
        // Escape pauses, and again resumes.
        keys.Key(Key::Escape);
        EXPECT_TRUE(app.Shown("m_dialogPause"));
        keys.Digit(KeyOfSlot(app, 0));
        EXPECT_EQ(app.Ctl().m_nScore, 20) << "no answer through the pause";
        keys.Key(Key::Escape);
        EXPECT_FALSE(app.Shown("m_dialogPause"));

        // Wrong answers until the hearts are gone: each key of a wrong answer costs one.
        Node* fail = app.engine().FindNode("m_dialogFail");
        for (int i = 0; i < 20 && !fail->ActiveInHierarchy(); ++i) {
            app.RunUntil([&] { return Ui::ReadyButton(app.SlotButton(1)) || fail->ActiveInHierarchy(); }, 15.f);
            if (fail->ActiveInHierarchy()) break;
            const int nHearts = app.Hearts();
            keys.Digit(KeyOfSlot(app, 1));
            keys.Digit(KeyOfSlot(app, 0));  // too late: one answer per question
            app.RunUntil([&] { return app.Hearts() < nHearts; }, 3.f);
            EXPECT_EQ(app.Hearts(), nHearts - 1);
            EXPECT_EQ(app.Ctl().m_nScore, 20);
        }
        EXPECT_EQ(app.Hearts(), 0);
        // The continue offer declined with Escape, the score closed with Escape: home.
        ASSERT_TRUE(app.RunUntil([&] { return Ui::FirstReady(app.engine().FindNode("m_dialogFail"), {"BtNo"}); }, 6.f));
        keys.Key(Key::Escape);
        ASSERT_TRUE(app.RunUntil([&] { return Ui::FirstReady(app.engine().FindNode("m_dialogAccount"), {"BtClose"}); }, 6.f));
        keys.Key(Key::Escape);
        app.RunUntil([&] { return app.Scene() == kHomeSceneName; }, 3.f);
        EXPECT_EQ(app.Scene(), kHomeSceneName);
    }
}

}  // namespace
}  // namespace ink::test
