// Every dialog of the home screen and the level, opened and closed with the keyboard:
// the focus ring reaches the button that opens it, stays inside the dialog while it is
// on top, and Escape closes it (or, where a choice must be made, Enter on its button).
// Dialogs that open by themselves in the game (the update prompt, the offline notice,
// rewards) are opened as the game opens them and then closed by keys.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../quiz/QuizTestApp.h"
#include "frontend/HelpDialog.h"
#include "frontend/LoginPanel.h"
#include "frontend/RewardDialog.h"
#include "frontend/RewardVideoDialog.h"
#include "play/ExtraDialog.h"
#include "progression/LevelDialog.h"
#include "progression/ThemeDialog.h"
#include "quiz/ConfirmQuizDialog.h"
#include "ui/CollectDialog.h"
#include "ui/FacebookDialog.h"
#include "ui/LanguageDialog.h"
#include "ui/NetworkDialog.h"
#include "ui/SettingDialog.h"
#include "ui/TipsDialog.h"
#include "ui/UpdateDialog.h"
#include "ui/Widgets.h"

namespace ink::test {
namespace {

struct KeyApp : QuizApp {
    KeyApp() {
        data().SetThemeEnable();
        data().SetCollectEnable(true);
        data().SetExtraShow();
    }
    void Key(ink::Key k, bool bShift = false) {
        engine().PushKey(k, bShift);
        Frame();
    }
    // The ring walks (arrows) onto the first ready button of that name inside root; Enter.
    bool Press(Node* root, const std::string& sName, const std::string& sTag = "") {
        for (int i = 0; i < 60; ++i) {
            Node* f = engine().Focused();
            if (f && f->Name == sName && (sTag.empty() || f->Tag == sTag) && Inside(f, root)) {
                Key(Key::Enter);
                return true;
            }
            Key(Key::Right);
        }
        ADD_FAILURE() << "the ring never reached " << sName;
        return false;
    }
    static bool Inside(const Node* n, const Node* root) {
        for (; n; n = n->Parent())
            if (n == root) return true;
        return false;
    }
    // Open, settled, and the ring's every stop inside it.
    void ExpectOnTop(Node* dialog, const char* sName) {
        Advance(0.8f);
        ASSERT_TRUE(dialog->ActiveInHierarchy()) << sName << " did not open";
        const auto ring = engine().FocusRing();
        EXPECT_FALSE(ring.empty()) << sName << ": nothing to focus";
        for (Node* n : ring) {
            EXPECT_TRUE(Inside(n, dialog)) << sName << ": the ring left it for " << n->Name;
            // Nothing the player cannot see (a carousel's other cards) takes the ring.
            const Vec2 c = n->CanvasPosition();
            EXPECT_TRUE(std::abs(c.x) <= kCanvasWidth / 2 && std::abs(c.y) <= kCanvasHeight / 2)
                << sName << ": " << n->Name << " " << n->Tag << " is off the screen";
        }
    }
    void ExpectClosedBy(Node* dialog, ink::Key k, const char* sName) {
        Key(k);
        // A reward's coins fly to their counter before it closes.
        RunUntil([dialog] { return !dialog->ActiveInHierarchy(); }, 3.f);
        EXPECT_FALSE(dialog->ActiveInHierarchy()) << sName << " stayed open";
    }
};

struct HomeRow {
    const char* Name;
    const char* Opener;  // a button of the home screen, or "" when the game opens it
    std::function<Node*(LoadingManager&)> Dialog;
    std::function<void(LoadingManager&)> Open;  // for those the game opens by itself
    ink::Key Close = Key::Escape;
};

TEST(DialogKeys, EveryHomeDialogOpensAndClosesWithTheKeyboard) {
    const HomeRow rows[] = {
        {"quiz mode", "BtQuiz", [](LoadingManager& m) { return m.m_dialogQuizMode->GetNode(); }, {}},
        {"themes", "BtThemeShop", [](LoadingManager& m) { return m.m_dialogTheme->GetNode(); }, {}},
        {"collection", "BtCollect", [](LoadingManager& m) { return m.m_dialogCollect->GetNode(); }, {}},
        {"settings", "BtSetting", [](LoadingManager& m) { return m.m_dialogSetting->GetNode(); }, {}},
        {"language", "", [](LoadingManager& m) { return m.m_dialogLanguage->GetNode(); },
         [](LoadingManager& m) {
             m.m_dialogSetting->Show();
             m.m_dialogSetting->OnClickBtLanguage();
         }},
        {"social offer", "BtFacebook", [](LoadingManager& m) { return m.m_dialogFacebook->GetNode(); }, {}},
        {"overwrite question", "", [](LoadingManager& m) { return m.m_dialogFacebook->GetNode(); },
         [](LoadingManager& m) { m.m_dialogFacebook->Show(false); }},
        {"message", "", [](LoadingManager& m) { return m.m_dialogTips->GetNode(); },
         [](LoadingManager& m) { m.m_dialogTips->ShowTips("A message"); }},
        {"update prompt", "", [](LoadingManager& m) { return m.m_dialogUpdate->GetNode(); },
         [](LoadingManager& m) { m.m_dialogUpdate->Show(false); }},
        {"testers' panel", "", [](LoadingManager& m) { return m.m_dialogHelp->GetNode(); },
         [](LoadingManager& m) { m.m_dialogHelp->Show(); }},
        {"reward", "", [](LoadingManager& m) { return m.m_dialogReward->GetNode(); },
         [](LoadingManager& m) { m.m_dialogReward->Show("test", {{2001, 10}}); }},
        {"video offer", "", [](LoadingManager& m) { return m.m_dialogRewardVideo->GetNode(); },
         [](LoadingManager& m) { m.m_dialogRewardVideo->Show(VideoType::Dialy, 20, true); }},
    };
    for (const HomeRow& row : rows) {
        SCOPED_TRACE(row.Name);
        KeyApp app;
        app.Enter(kHomeSceneName);
        app.Advance(1.5f);
        LoadingManager& home = *LoadingManager::instance;
        Node* dialog = row.Dialog(home);
        if (*row.Opener) ASSERT_TRUE(app.Press(app.SceneRoot().Get(), row.Opener));
        else row.Open(home);
        app.ExpectOnTop(dialog, row.Name);
        app.ExpectClosedBy(dialog, row.Close, row.Name);
        EXPECT_EQ(app.Scene(), kHomeSceneName);
    }
}

TEST(DialogKeys, TheLevelListOpensFromTheThemesAndEscapeStepsBack) {
    KeyApp app;
    app.Enter(kHomeSceneName);
    app.Advance(1.5f);
    LoadingManager& home = *LoadingManager::instance;
    Node* themes = home.m_dialogTheme->GetNode();
    Node* levels = home.m_dialogLevel->GetNode();
    ASSERT_TRUE(app.Press(app.SceneRoot().Get(), "BtThemeShop"));
    app.ExpectOnTop(themes, "themes");
    ASSERT_TRUE(app.Press(themes, "ThemeItem", "theme:1"));
    app.ExpectOnTop(levels, "levels");
    app.ExpectClosedBy(levels, Key::Escape, "levels");
    EXPECT_TRUE(themes->ActiveInHierarchy()) << "one step back at a time";
    app.ExpectClosedBy(themes, Key::Escape, "themes");
}

TEST(DialogKeys, TheOfflineNoticeAndTheForcedUpdateWaitForTheirButton) {
    KeyApp app;
    app.Enter(kHomeSceneName);
    app.Advance(1.5f);
    LoadingManager& home = *LoadingManager::instance;
    Node* network = home.m_dialogNetwork->GetNode();
    home.m_dialogNetwork->ShowPanelEvent();
    app.ExpectOnTop(network, "offline");
    app.Key(Key::Escape);
    EXPECT_TRUE(network->ActiveInHierarchy()) << "the notice asks for a choice";
    ASSERT_TRUE(app.Press(network, "BtRetry"));
    app.Advance(0.3f);
    EXPECT_FALSE(network->ActiveInHierarchy());

    Node* update = home.m_dialogUpdate->GetNode();
    home.m_dialogUpdate->Show(true);
    app.ExpectOnTop(update, "forced update");
    app.Key(Key::Escape);
    EXPECT_TRUE(update->ActiveInHierarchy()) << "Escape never quits the game";
}

TEST(DialogKeys, EveryLevelDialogOpensAndClosesWithTheKeyboard) {
    struct Row {
        const char* Name;
        const char* Opener;
        std::function<Node*(PlayManager&)> Dialog;
    };
    const Row rows[] = {
        {"extra words", "BtExtra", [](PlayManager& m) { return m.m_dialogExtra->GetNode(); }},
        {"collection", "BtCollect", [](PlayManager& m) { return m.m_dialogCollect->GetNode(); }},
        {"settings", "BtSetting", [](PlayManager& m) { return m.m_dialogSetting->GetNode(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        KeyApp app;
        app.data().SetCurrentLevel(3);
        app.Enter(kPlaySceneName);
        app.Advance(2.f);
        PlayManager& play = *PlayManager::instance;
        Node* dialog = row.Dialog(play);
        ASSERT_TRUE(app.Press(app.SceneRoot().Get(), row.Opener));
        app.ExpectOnTop(dialog, row.Name);
        app.ExpectClosedBy(dialog, Key::Escape, row.Name);
        EXPECT_EQ(app.Scene(), kPlaySceneName);
    }
    // The quiz offer of the level, as the level's quiz entry opens it.
    KeyApp app;
    app.data().SetCurrentLevel(3);
    app.Enter(kPlaySceneName);
    app.Advance(2.f);
    PlayManager& play = *PlayManager::instance;
    play.m_dialogConfirmQuiz->Show(QuizType::Grammar, true);
    app.ExpectOnTop(play.m_dialogConfirmQuiz->GetNode(), "quiz offer");
    app.ExpectClosedBy(play.m_dialogConfirmQuiz->GetNode(), Key::Escape, "quiz offer");
}

}  // namespace
}  // namespace ink::test
