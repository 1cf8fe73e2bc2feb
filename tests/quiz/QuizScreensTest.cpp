// Pictures of every quiz screen, for a person to look at: set INKLING_SHOTS_DIR to a
// folder and run this test; without it the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "QuizTestApp.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "play/PlayManager.h"
#include "quiz/ConfirmQuizDialog.h"
#include "ui/TipsDialog.h"

namespace ink::test {
namespace {

// Each block makes its own app and drives it to the moments worth a picture. The results of Click
// are ignored here, so a button that was not hit shows as a wrong picture, not as a failed check.
TEST(QuizScreens, CaptureEveryScreen) {
    const char* sDir = std::getenv("INKLING_SHOTS_DIR");
    if (!sDir) GTEST_SKIP() << "set INKLING_SHOTS_DIR to take the pictures";
    const std::filesystem::path dir(sDir);
    std::filesystem::create_directories(dir);
    InstallOffscreenRenderer();
    using Form = QuizApp::Form;
    auto shot = [&](QuizApp& app, const std::string& sName) {
        EXPECT_TRUE(app.engine().SaveScreenshot((dir / (sName + ".png")).string())) << sName;
    };
    {
        QuizApp app;
        app.data().SetQuizCornerEnable(true);
        app.Enter(kHomeSceneName);
        app.Advance(1.5f);
        shot(app, "home_quiz_button");
        app.Click("BtQuiz");
        app.Advance(0.8f);
        shot(app, "quiz_mode_dialog");
        app.Click("BtGrammar");
        // Two frames, as in StartFromHome: the first brings in the quiz scene, which that helper
        // asserts, and the second runs before time is advanced.
        app.Frame();
        app.Frame();
        app.Advance(0.5f);
        shot(app, "grammar_first_question");
        app.AnswerRight();
        app.Advance(0.3f);
        shot(app, "grammar_right");
        app.WaitNextQuestion();
        app.Advance(4.f);
        shot(app, "grammar_time_bar");
        app.AnswerWrong();
        app.Advance(0.35f);
        shot(app, "grammar_wrong_heart_break");
        app.WaitNextQuestion();
        app.Advance(1.f);
        app.Click("BtPause");
        app.Advance(0.1f);
        shot(app, "pause_dialog");
        app.Click("BtResume");
        // With the wrong answer given before the pause, these two make three. Only the first is
        // followed by a wait for another question; after the second the fail dialog is what the
        // picture needs.
        for (int k = 0; k < 2; ++k) {
            app.AnswerWrong();
            app.RunUntil([&] { return app.Ctl().m_dialogFail->IsShown(); }, 2.f);
            if (k == 0) app.WaitNextQuestion();
        }
        app.Advance(2.f);
        shot(app, "fail_dialog");
        app.Click("BtNo");
        app.Advance(0.5f);
        shot(app, "account_dialog");
        // The share's end is reported by hand with 0, the result for a link that was not shared.
        app.Ctl().m_dialogAccount->WhenShareEnd(0);
        app.Frame();
        shot(app, "account_share_not_shared");
        // Closed through its own instance, since several dialogs have a "BtClose" and a click by
        // name could meet another one.
        TipsDialog::instance->OnClickBtClose();
        app.Click("BtRestart");
        app.Advance(0.7f);
        shot(app, "wait_dialog");
        app.Click("BtClose");
        app.Click("BtClose");
        app.RunUntil([&] { return app.Scene() == kHomeSceneName; }, 3.f);
        app.Advance(1.5f);
        shot(app, "home_cool_down_clock");
    }
    {
        QuizApp app;
        // The helper stores switch 1 for Mole and the mode dialog flips it to 0, the value for
        // which SlotButton takes its nodes from MouseBtArray. Monster goes the other way, from 0
        // to 1, and gets SugarBtArray.
        app.StartFromHome(Form::Mole);
        app.Advance(0.6f);
        shot(app, "moles");
        app.AnswerRight();
        app.Advance(0.6f);
        shot(app, "mole_right_dizzy");
        app.WaitNextQuestion();
        app.Advance(0.5f);
        app.AnswerWrong();
        app.Advance(0.6f);
        shot(app, "mole_wrong_crying");
    }
    {
        QuizApp app;
        app.StartFromHome(Form::Monster);
        app.Advance(0.5f);
        shot(app, "monster");
        // The right sweet away from the monster, so it walks.
        for (int k = 0; k < 20; ++k) {
            int nCount = 0, nIndex = 0;
            // Slot 0 holds the right sweet, and index 1 is the middle of three places. While it
            // lies there, the question is answered and the next one tried, at most twenty times.
            app.Choose().SugarBtArray[0]->GetSelfPos(nCount, nIndex);
            if (nIndex != 1) break;
            app.AnswerRight();
            app.WaitNextQuestion();
        }
        app.AnswerRight();
        app.Advance(0.25f);
        shot(app, "monster_mid_walk");
        app.RunUntil([&] { return app.Choose().MonsterAnim->Skeleton->Tracks.rbegin()->second.Animation == "zhangzui"; },
                     3.f);
        app.Advance(0.35f);
        shot(app, "monster_eats");
        app.WaitNextQuestion();
        app.AnswerWrong();
        app.Advance(0.7f);
        shot(app, "monster_wrong_sweet_falls");
    }
    {
        QuizApp app;
        app.engine().RegisterScene(kPlaySceneName, [](Engine& e) { BuildPlayScene(e); });
        app.data().SetCurrentLevel(app.data().QuizGuideLevel);
        app.Enter(kPlaySceneName);
        app.Advance(2.f);
        // Without a play manager or its dialog the picture is still taken, showing the bare level.
        if (PlayManager::instance && PlayManager::instance->m_dialogConfirmQuiz)
            PlayManager::instance->m_dialogConfirmQuiz->Show(QuizType::Grammar, false);
        app.Advance(0.8f);
        shot(app, "confirm_quiz_dialog");
    }
}

}  // namespace
}  // namespace ink::test
