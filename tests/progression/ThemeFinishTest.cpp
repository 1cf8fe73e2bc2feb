// The photo ceremony at the end of a theme, through the real level scene: the hand-over
// one second after the check, every stage on its schedule, sharing (done, failed, none),
// the next level or home at the end of the content, and leaving mid-ceremony.
#include <gtest/gtest.h>

#include "frontend/FrontTestApp.h"
#include "progression/ThemeDialog.h"
#include "progression/ThemeFinishDialog.h"
#include "progression/ThemeItem.h"
#include "progression/WinDialog.h"
#include "state/DataManager.h"

namespace ink::test {
namespace {

// Holds one running game and the steps that lead to the ceremony. GoogleTest builds a new fixture
// for each test, so progress and recorded sounds do not carry over.
class ThemeFinish : public ::testing::Test {
protected:
    FrontTestApp app;
    // Bound to the data inside app, so it must stay declared after app: members are initialised in
    // the order of their declaration.
    DataManager& dm = app.data();

    /// Plays level nLevel (the fixture's last of its theme) until the ceremony opens.
    ThemeFinishDialog* WinUntilCeremony(int nLevel) {
        // Passes every level before nLevel but not nLevel itself. The win must be a first one,
        // because a replay of a theme's last level shows no ceremony.
        for (int k = 1; k < nLevel; ++k) dm.SetLevelPassed(k);
        dm.SetThemeFinishedLevel(1, 2);
        dm.SetCurrentLevel(nLevel);
        app.Enter(kPlaySceneName);
        // PlayManager appears some frames after the scene is entered, so it has to be awaited
        // before it is used. EXPECT is used because the ASSERT macros need a function that returns
        // void.
        EXPECT_TRUE(app.RunUntil([] { return PlayManager::instance != nullptr; }, 1.f));
        ThemeFinishDialog* dlg = PlayManager::instance->m_dialogThemeFinish;
        // Link words until the dialog takes over, then let the dialog run by itself.
        for (int i = 0; i < 60 * 30 && !dlg->IsShown(); ++i) {
            // Once the win dialog is up only frames pass. PlayStep would go on playing and press
            // Next, which could load another level before the ceremony takes over.
            if (PlayManager::instance->m_dialogWin->GetNode()->ActiveSelf()) app.Frame();
            else app.PlayStep();
        }
        EXPECT_TRUE(dlg->IsShown());
        return dlg;
    }
    // Counts how often the effect's clip was played since the game started, so tests compare
    // totals. The match is by clip name: two effects sharing one clip would be counted together.
    int Sounds(AudioEffect e) {
        const std::string& sClip = app.audioManager().EffectClip(e);
        int n = 0;
        for (const auto& p : app.audio().Played())
            if (p.Kind == AudioKind::Effect && p.Name == sClip) ++n;
        return n;
    }
    // Gives a marker text for a missing node or text, so a comparison fails with a readable
    // message where a null pointer would crash the run.
    std::string TextOf(Node* n) { return n && n->Text ? n->Text->Content : "<no text>"; }
};

TEST_F(ThemeFinish, TheLastLevelOfAThemeRunsEveryStageOnScheduleThenTheNextLevel) {
    ThemeFinishDialog* dlg = WinUntilCeremony(2);
    WinDialog* win = PlayManager::instance->m_dialogWin;
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Theme(), 1);
    EXPECT_EQ(dlg->ImgBg->Image->Picture, *dm.GetThemeBg(1));
    EXPECT_EQ(dlg->ImgTheme->Image->Picture, *dm.GetThemeBg(1));
    EXPECT_FALSE(win->BtNext->Button->Interactable) << "Next waits under the ceremony";
    EXPECT_EQ(Sounds(AudioEffect::Photo), 0);

    // (seconds since Show, viewfinder position) while it wobbles.
    const std::pair<float, Vec2> listShot[] = {{0.5f, {-10, 10}}, {1.f, {10, -10}}, {1.5f, {-10, -20}}, {1.98f, {0, 0}}};
    float fNow = 0.f;
    for (const auto& [fAt, pos] : listShot) {
        app.Advance(fAt - fNow);
        fNow = fAt;
        EXPECT_NEAR(dlg->ImgShot->Position.x, pos.x, 0.6f) << fAt;
        EXPECT_NEAR(dlg->ImgShot->Position.y, pos.y, 0.6f) << fAt;
        EXPECT_FALSE(dlg->ImgKuang->ActiveSelf());
    }
    // The flash: up in 0.2 s, the frame appears, down in 0.5 s.
    app.Advance(2.21f - fNow);
    EXPECT_EQ(Sounds(AudioEffect::Photo), 1);
    EXPECT_NEAR(dlg->ImgLamp->GetAlpha(), 1.f, 0.1f);
    EXPECT_TRUE(dlg->ImgKuang->ActiveSelf());
    app.Advance(0.3f);  // 2.51
    // About 0.3 s into the fall of 0.5 s. Loose bounds on both sides only require that the flash
    // is fading, neither still full nor already gone.
    EXPECT_GT(dlg->ImgLamp->GetAlpha(), 0.05f);
    EXPECT_LT(dlg->ImgLamp->GetAlpha(), 0.9f);
    // The photo: the viewfinder and the flash go, the frame shrinks to half in 0.5 s.
    app.Advance(0.24f);  // 2.75
    EXPECT_FALSE(dlg->ImgShot->ActiveSelf());
    EXPECT_FALSE(dlg->ImgLamp->ActiveSelf());
    EXPECT_FALSE(dlg->BtShare->ActiveSelf());
    app.Advance(0.5f);  // 3.25
    EXPECT_NEAR(dlg->ImgKuang->Scale.x, 0.5f, 0.01f);
    EXPECT_TRUE(dlg->BtShare->ActiveSelf());
    // The countdown, a second a step; Share goes a quarter second after "(0)".
    const std::pair<float, const char*> listCount[] = {{3.3f, "(5)"}, {4.3f, "(4)"}, {5.3f, "(3)"},
                                                       {6.3f, "(2)"}, {7.3f, "(1)"}, {8.3f, "(0)"}};
    // The time reached by the steps above: 2.21 + 0.3 + 0.24 + 0.5. Each label is then read
    // shortly after it changes, so small frame errors cannot pick the neighbouring one.
    fNow = 3.25f;
    for (const auto& [fAt, sText] : listCount) {
        app.Advance(fAt - fNow);
        fNow = fAt;
        EXPECT_EQ(TextOf(dlg->TextTime), sText) << fAt;
        EXPECT_TRUE(dlg->BtShare->ActiveSelf()) << fAt;
    }
    app.Advance(8.5f - fNow);
    EXPECT_FALSE(dlg->BtShare->ActiveSelf());
    EXPECT_FALSE(dlg->BtTheme->ActiveSelf());
    // The flight into the themes button: a second of three turns down to a tenth.
    app.Advance(0.3f);  // 8.8
    EXPECT_TRUE(dlg->BtTheme->ActiveSelf());
    app.Advance(0.95f);  // 9.75
    EXPECT_FALSE(dlg->ImgKuang->ActiveSelf());
    // Three full turns are 3 * 360 = 1080 degrees. The frame is already hidden here but keeps its
    // final rotation, scale and position, so the end of the flight can still be read.
    EXPECT_NEAR(dlg->ImgKuang->Rotation, 1080.f, 0.5f);
    EXPECT_NEAR(dlg->ImgKuang->Scale.x, 0.1f, 0.005f);
    EXPECT_NEAR(dlg->ImgKuang->Position.x, dlg->BtTheme->Position.x, 0.5f);
    EXPECT_EQ(app.Scene(), kPlaySceneName);
    // The next level loads the same scene name, so the name cannot show that anything changed. The
    // root node is a different one after each load, which makes it the proof.
    const NodeRef scene = app.SceneRoot();
    app.Advance(0.25f);  // 10.0: the next level
    EXPECT_NE(app.SceneRoot(), scene);
    EXPECT_EQ(dm.CurrentLevel(), 3);
    EXPECT_EQ(dm.CurrentBoard->Level, 3);
    EXPECT_EQ(Sounds(AudioEffect::Photo), 1) << "the ceremony runs once";
}

TEST(ThemeFinishShare, SharingHidesTheButtonWhenDoneSaysSoWhenNotAndNeverStopsTheCountdown) {
    struct Case {
        const char* Name;
        std::string Link;
        // Handed to the callback only if a share is really started. In the row without an address
        // the 1 is never delivered, so the button stays and no tip appears.
        int Result;  // what the share reports
        bool ButtonAfter, TipAfter;
    };
    const Case cases[] = {
        {"shared", "https://inkling.example/t", 1, false, false},
        {"failed or cancelled", "https://inkling.example/t", 0, true, true},
        {"no address", "", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new game for each row, so the event count starts at 0 and a button hidden by one row
        // cannot affect the next.
        FrontTestApp fresh;
        DataManager& d = fresh.data();
        d.SetLevelPassed(1);
        d.SetThemeFinishedLevel(1, 1);
        d.SetCurrentLevel(2);
        fresh.Enter(kPlaySceneName);
        ASSERT_TRUE(fresh.RunUntil([] { return PlayManager::instance != nullptr; }, 1.f));
        ThemeFinishDialog* dlg = PlayManager::instance->m_dialogThemeFinish;
        for (int i = 0; i < 60 * 30 && !dlg->IsShown(); ++i) {
            if (PlayManager::instance->m_dialogWin->GetNode()->ActiveSelf()) fresh.Frame();
            else fresh.PlayStep();
        }
        ASSERT_TRUE(dlg->IsShown());
        std::vector<std::string> listLinks;
        // Replaces the lookup of the address and, below, the share itself, so the test decides
        // both answers. The two functions refer to c and listLinks and may therefore only be
        // called during this round of the loop.
        dlg->GetShareLink = [&](const std::string& sPage) {
            EXPECT_EQ(sPage, "201");
            return c.Link;
        };
        dlg->ShareLink = [&](const std::string& sLink, std::function<void(int)> done) {
            listLinks.push_back(sLink);
            // Answers within the call, so the button and the tip are already in their final state
            // when Tap returns and can be checked without another frame.
            done(c.Result);
        };
        fresh.Advance(4.3f);  // "(4)"
        ASSERT_TRUE(dlg->BtShare->ActiveSelf());
        fresh.Tap(dlg->BtShare->CanvasPosition());
        EXPECT_EQ(fresh.analytics().Count("settlement:click:share"), 1);
        // An empty address stops the share before ShareLink is reached, although the click itself
        // is still recorded.
        EXPECT_EQ(listLinks.size(), c.Link.empty() ? 0u : 1u);
        EXPECT_EQ(dlg->BtShare->ActiveSelf(), c.ButtonAfter);
        EXPECT_EQ(dlg->TextShareTip->ActiveSelf(), c.TipAfter);
        // The countdown goes on from where it was, and the ceremony ends on time.
        fresh.Advance(1.f);
        EXPECT_EQ(dlg->TextTime->Text->Content, "(3)");
        fresh.Advance(2.f);
        EXPECT_FALSE(dlg->TextShareTip->ActiveSelf());
        const NodeRef scene = fresh.SceneRoot();
        // Reaches 10.3 s in total, just past the end of the ceremony at 10 s, whatever the share
        // reported.
        fresh.Advance(3.f);
        EXPECT_NE(fresh.SceneRoot(), scene);
        EXPECT_EQ(fresh.data().CurrentLevel(), 3);
    }
}

TEST_F(ThemeFinish, TheLastLevelOfTheContentGoesHomeOnTheComingSoonCard) {
    dm.SetGuideFinished(9);
    dm.AddUnlockTheme(2);
    ThemeFinishDialog* dlg = WinUntilCeremony(4);
    ASSERT_TRUE(dlg->IsShown());
    EXPECT_EQ(dlg->Theme(), 2);
    // The ceremony takes 10 s, so 11 s leave one second of slack for the change of scene.
    ASSERT_TRUE(app.RunUntil([&] { return app.Scene() == kHomeSceneName; }, 11.f));
    app.Frame();
    EXPECT_TRUE(dm.ThemeFinished);
    // At the end of the content the current and the highest level both go back to 1, and this flag
    // makes the home screen open the browser on its last card.
    EXPECT_EQ(dm.CurrentLevel(), 1);
    EXPECT_EQ(dm.HighestLevel(), 1);
    ThemeDialog* themes = LoadingManager::instance->m_dialogTheme;
    ASSERT_TRUE(themes->IsShown());
    EXPECT_EQ(themes->CentreItem()->ThemeId, dm.GetThemeCount());
    EXPECT_FALSE(themes->CentreItem()->IsAvailable());
}

TEST_F(ThemeFinish, TheBoxOfferClosedByItsCrossStillLeadsToTheCeremony) {
    dm.SetLevelPassed(1);
    dm.SetThemeFinishedLevel(1, 1);
    dm.SetLevelBox(9);  // this win fills the box
    dm.SetCurrentLevel(2);
    app.Enter(kPlaySceneName);
    ASSERT_TRUE(app.RunUntil([] { return PlayManager::instance != nullptr; }, 1.f));
    // A reference that can be asked whether the node still exists. PlayStep may load the next
    // level and destroy the dialog, and a plain pointer would then be left dangling.
    const NodeRef ceremony = PlayManager::instance->m_dialogThemeFinish->GetNode()->Ref();
    const NodeRef scene = app.SceneRoot();
    bool bShown = false;
    // Stops at whichever comes first: the ceremony, a new scene, or 2400 steps. The checks after
    // the loop tell these apart, since success needs the ceremony in the original scene.
    for (int i = 0; i < 60 * 40 && app.SceneRoot() == scene && !bShown; ++i) {
        app.PlayStep();  // closes the offer with its cross, then presses Next
        bShown = ceremony.Get() && ceremony.Get()->ActiveInHierarchy();
    }
    EXPECT_TRUE(bShown) << "the theme's end went by without its ceremony";
    EXPECT_EQ(app.SceneRoot(), scene);
}

TEST_F(ThemeFinish, AReplayOfTheLastLevelShowsNoCeremonyAndNextPlaysOn) {
    dm.SetLevelPassed(1);
    dm.SetLevelPassed(2);
    dm.SetThemeFinishedLevel(1, 2);
    dm.SetCurrentLevel(3);
    // With levels 1 and 2 passed and level 3 visited first, returning to 2 gives the state of a
    // player who has moved on and replays the last level of theme 1.
    dm.SetCurrentLevel(2);
    app.Enter(kPlaySceneName);
    ASSERT_TRUE(app.RunUntil([] { return PlayManager::instance != nullptr; }, 1.f));
    ThemeFinishDialog* dlg = PlayManager::instance->m_dialogThemeFinish;
    bool bShown = false;
    const NodeRef scene = app.SceneRoot();
    // The scene is compared before dlg is used in each round. Once the next level has loaded, the
    // old dialog is gone and must not be touched.
    for (int i = 0; i < 60 * 40 && app.SceneRoot() == scene; ++i) {
        bShown = bShown || dlg->IsShown();
        app.PlayStep();
    }
    EXPECT_FALSE(bShown);
    EXPECT_NE(app.SceneRoot(), scene);
}

TEST(ThemeFinishLeave, LeavingTheSceneMidCeremonyLeavesNoTweenOrCallBehind) {
    // One moment from each stage: the wobbling viewfinder, the rising flash, the countdown and the
    // flight into the themes button. Each has its own tweens or timers to clean up.
    for (float fAt : {0.7f, 2.1f, 4.f, 9.1f}) {
        SCOPED_TRACE(fAt);
        FrontTestApp app;
        DataManager& dm = app.data();
        dm.SetGuideFinished(9);
        // The counts of the home screen entered from a level that had no ceremony.
        app.Enter(kPlaySceneName);
        app.Advance(0.5f);
        app.Enter(kHomeSceneName);
        app.Advance(2.f);
        // Taken on the home screen after 2 s, exactly as in the comparison at the end. That leaves
        // the interrupted ceremony as the difference between the two visits.
        const size_t nNodes = app.engine().NodeCount(), nTweens = app.engine().TweenCount();
        const size_t nTimers = app.engine().TimerCount();
        dm.SetLevelPassed(1);
        dm.SetThemeFinishedLevel(1, 1);
        dm.SetCurrentLevel(2);
        app.Enter(kPlaySceneName);
        ASSERT_TRUE(app.RunUntil([] { return PlayManager::instance != nullptr; }, 1.f));
        ThemeFinishDialog* dlg = PlayManager::instance->m_dialogThemeFinish;
        for (int i = 0; i < 60 * 30 && !dlg->IsShown(); ++i) {
            if (PlayManager::instance->m_dialogWin->GetNode()->ActiveSelf()) app.Frame();
            else app.PlayStep();
        }
        ASSERT_TRUE(dlg->IsShown());
        app.Advance(fAt);
        app.Enter(kHomeSceneName);
        app.Advance(2.f);
        EXPECT_EQ(app.engine().NodeCount(), nNodes);
        EXPECT_EQ(app.engine().TweenCount(), nTweens);
        EXPECT_EQ(app.engine().TimerCount(), nTimers);
        EXPECT_EQ(app.Scene(), kHomeSceneName);
    }
}

}  // namespace
}  // namespace ink::test
