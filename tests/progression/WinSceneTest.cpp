// The level-complete dialog in the real Play scene: a level won by dragging across the
// wheel opens it over the faded scene, and its Next plays on into the next level.
#include <gtest/gtest.h>

#include "../play/PlaySceneTestApp.h"
#include "frontend/RewardDialog.h"
#include "frontend/RewardVideoDialog.h"
#include "progression/WinDialog.h"

namespace ink::test {
namespace {

// Drags one chosen word after another until the sentence region reports the win, so the level ends
// through real input and not a direct call to the dialog. It returns void because ASSERT_NE needs
// that; the assertion also ends the loop when no word is chosen, before LinkChosen runs.
void WinByDragging(PlaySceneApp& app, int nLevel) {
    app.StartLevel(nLevel);
    while (!app.Region().IsWin()) {
        ASSERT_NE(app.Chosen(), nullptr);
        app.LinkChosen();
    }
}

TEST(WinScene, AWonLevelOpensTheDialogAndNextPlaysOn) {
    PlaySceneApp app;
    const int n = PlaySceneApp::kThreeBlankLevel;
    // Taken before the win, so that the difference checked further down holds just what this level
    // adds.
    const int nKnowledge = app.data().KnowledgeCount();
    WinByDragging(app, n);
    WinDialog& win = *app.Manager().m_dialogWin;
    // The last drag alone doesn't show the dialog; it appears during the four seconds that follow.
    EXPECT_FALSE(win.GetNode()->ActiveInHierarchy());
    app.Advance(4.f);  // the closing animation, then the dialog
    ASSERT_TRUE(win.GetNode()->ActiveInHierarchy());
    EXPECT_FALSE(app.Manager().BgNode->ActiveInHierarchy()) << "the level's background gives way";
    EXPECT_FALSE(app.Manager().IsDialogShowing()) << "level complete is not among the blocking dialogs";
    EXPECT_EQ(win.Sentence(),
              "Those friends thou hast, and their adoption tried, grapple them unto thy soul with hoops of steel.");
    EXPECT_EQ(app.IntField(app.analytics().Last("settlement:open"), "level"), n);

    app.Advance(12.f);
    // By now the running count has caught up with the stored total.
    EXPECT_EQ(win.CurGrade(), app.data().KnowledgeCount());
    // The gain matches the letters of the three words: 7 + 7 + 4 = 18.
    EXPECT_EQ(win.TargetGrade() - nKnowledge, 18) << "FRIENDS, GRAPPLE and SOUL";
    // The dialog's own head bar is the one that counts coins now.
    ASSERT_NE(GameHead::instance, nullptr);
    EXPECT_TRUE(win.GetNode()->Find("GameHead") == GameHead::instance->GetNode());

    ASSERT_TRUE(app.Click("BtNext"));
    // Just past the two-second flight, after which the next level loads.
    app.Advance(2.1f);
    ASSERT_NE(PlayManager::instance, nullptr);
    EXPECT_EQ(app.Manager().Board()->Level, n + 1);
    // Fetched again through the manager, since win was bound before the next level's scene was
    // loaded.
    EXPECT_FALSE(app.Manager().m_dialogWin->GetNode()->ActiveInHierarchy());
    EXPECT_NE(GameHead::instance->GetNode()->Parent(), app.Manager().m_dialogWin->GetNode())
        << "the new level's own bar again";
}

TEST(WinScene, TheCollectionIconLightsAtTheOpeningOnlyWhenTheCollectionWasOpenAndAlwaysOnNext) {
    // Each case builds its own app, so the first case's win and lit icon can't leak into the
    // second.
    for (const bool bCollect : {false, true}) {
        SCOPED_TRACE(bCollect ? "collection open" : "collection closed");
        PlaySceneApp app;
        app.data().SetCollectEnable(bCollect);
        WinByDragging(app, PlaySceneApp::kThreeBlankLevel);
        app.Advance(4.f);
        WinDialog& win = *app.Manager().m_dialogWin;
        ASSERT_TRUE(win.GetNode()->ActiveInHierarchy());
        ASSERT_TRUE(win.BtCollect && win.BtCollect->Image);
        // Compares two booleans: the tint must be white with the collection open and must differ
        // from white with it closed.
        EXPECT_EQ(win.BtCollect->Image->Tint == Color::White(), bCollect);
        ASSERT_TRUE(app.Manager().BelowShadow && app.Manager().BelowShadow->Image);
        EXPECT_EQ(app.Manager().BelowShadow->Image->Tint.a, 0.f) << "the dimming layer clears";

        app.Advance(12.f);
        ASSERT_TRUE(app.Click("BtNext"));
        // Checked with no time advanced after the tap: the icon lights on the click itself, while
        // win still belongs to the current scene.
        EXPECT_EQ(win.BtCollect->Image->Tint, Color::White()) << "the flight's target lights up";
    }
}

TEST(WinScene, TheVideoButtonOffersFiftyCoinsPlainly) {
    PlaySceneApp app;
    app.StartLevel(10);  // the button flies on multiples of five
    Node* ad = app.Find("BtAd");
    ASSERT_TRUE(ad->ActiveInHierarchy());
    const int nCoins = app.data().GetCurrencyCount(Currency::Gold);
    app.Advance(15.f);  // slow enough here to be caught mid-lane
    // The position is read after the wait because the button keeps moving.
    app.Tap(ad->CanvasPosition());
    RewardVideoDialog& offer = *app.Manager().m_dialogRewardVideo;
    ASSERT_TRUE(offer.IsShown());
    EXPECT_EQ(offer.Type(), VideoType::Fly);
    EXPECT_EQ(offer.Count(), 50);
    EXPECT_FALSE(offer.IsDouble());
    EXPECT_TRUE(app.Manager().IsDialogShowing());
    EXPECT_EQ(app.data().GetCurrencyCount(Currency::Gold), nCoins) << "a plain offer credits nothing until watched";
    app.Advance(0.7f);
    ASSERT_TRUE(app.Click("BtNo"));
    EXPECT_FALSE(offer.IsShown());
    // Declining closes the offer without passing on to the reward dialog, and the balance stays at
    // the value read before the tap.
    EXPECT_FALSE(app.Manager().m_dialogReward->IsShown());
    EXPECT_EQ(app.data().GetCurrencyCount(Currency::Gold), nCoins);
}

}  // namespace
}  // namespace ink::test
