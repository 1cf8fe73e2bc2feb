// The scene's start, its events, the head bar and coin flight, the blocking test that
// freezes linking, the flying video button and the press effect on buttons.
#include <gtest/gtest.h>

#include "PlaySceneTestApp.h"
#include "play/CoinFlyObject.h"
#include "play/ExtraDialog.h"
#include "ui/ButtonEffect.h"
#include "ui/LoadingDialog.h"
#include "ui/NetworkDialog.h"

namespace ink::test {

// The counts are set before StartLevel because the event takes its values as the scene opens. The
// three counts differ from each other and from the level, so a value logged under the wrong key
// fails.
TEST(PlaySceneStart, LogsTheOpeningWithTheLevelAndEveryCountAsIntegers) {
    PlaySceneApp app;
    app.data().SetCurrencyCount(Currency::Gold, 345);
    app.data().SetCurrencyCount(Currency::Hint, 4);
    app.data().SetCurrencyCount(Currency::Magic, 2);
    app.StartLevel(12);
    const RecordedEvent* e = app.analytics().Last("level:open");
    ASSERT_NE(e, nullptr);
    // Pins the set of fields: a fifth one fails here even when the four below are right.
    EXPECT_EQ(e->Fields.Size(), 4u);
    EXPECT_EQ(app.IntField(e, "levelid"), 12);
    EXPECT_EQ(app.IntField(e, "2001"), 345);
    EXPECT_EQ(app.IntField(e, "1001"), 4);
    EXPECT_EQ(app.IntField(e, "1002"), 2);
    // The clip may stand anywhere among the sounds of the opening, so the whole list is searched.
    bool bEnter = false;
    for (auto& s : app.audio().Played()) bEnter |= s.Name == app.audioManager().EnterLevelClip;
    EXPECT_TRUE(bEnter);
}

TEST(PlaySceneStart, ShowsTheThemePictureAndTheUnlockedButtonsOnly) {
    PlaySceneApp app;
    app.data().SetPropShow(PropType::Hint);
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);  // theme 3
    EXPECT_EQ(app.Find("ImgBg")->Image->Picture, *app.data().GetThemeBg(3));
    EXPECT_TRUE(app.Shown("BtHint"));
    EXPECT_FALSE(app.Shown("BtMagic"));
    EXPECT_FALSE(app.Shown("BtShuffle"));
    EXPECT_FALSE(app.Shown("BtExtra"));
    EXPECT_FALSE(app.Shown("BtCollect"));
    // FRIENDS is the word of the first blank, as the linking tests below show, so it must not be
    // readable at the start.
    EXPECT_TRUE(app.ShowsText("FRIENDS") == false) << "the answer is not given away";
}

// With the quiz level at 20, the entry shows at 28, 36 and 44, which are 8, 16 and 24 levels
// later. Level 20 itself is 0 later and stays without it, and 24 and 29 are 4 and 9 later, so they
// miss the step of eight.
TEST(PlaySceneStart, QuizEntryShowsEveryEighthLevelAfterTheQuizLevel) {
    // QuizGuideLevel is 20 in the shipped settings.
    struct Case { int nLevel; bool bShown; };
    for (Case c : {Case{28, true}, Case{36, true}, Case{44, true}, Case{20, false}, Case{24, false}, Case{29, false}}) {
        // A new app for each case keeps the progress of one level from reaching the next.
        PlaySceneApp app;
        app.StartLevel(c.nLevel);
        EXPECT_EQ(app.Shown("QuizBg"), c.bShown) << "level " << c.nLevel;
    }
}

TEST(PlaySceneStart, TheVideoButtonFliesOnMultiplesOfFiveButFive) {
    struct Case { int nLevel; bool bFlies; };
    for (Case c : {Case{5, false}, Case{10, true}, Case{12, false}, Case{15, true}}) {
        PlaySceneApp app;
        app.StartLevel(c.nLevel);
        EXPECT_EQ(app.Shown("BtAd"), c.bFlies) << "level " << c.nLevel;
        // The flag and the visible node must agree, so a hidden button that still counts as flying
        // fails too.
        EXPECT_EQ(app.Manager().IsFlying(), c.bFlies) << "level " << c.nLevel;
    }
}

// The speed is 1000 / 15, about 67 units a second, so the tolerance of 2 units allows about 0.03 s
// of frame rounding.
TEST(PlaySceneStart, TheVideoButtonCrossesAtConstantSpeedAndStopsForGoodWhenClicked) {
    PlaySceneApp app;
    app.StartLevel(10);
    Node* ad = app.Find("BtAd");
    // Started at x = 500 on the first frame; 1.5 s have passed: 1000 units per 15 s.
    EXPECT_NEAR(ad->Position.x, 500 - 1000 * 1.5f / 15, 2.f);
    EXPECT_FLOAT_EQ(ad->Position.y, 85);
    // 1.5 s + 13.5 s makes one full crossing of 15 s: 500 - 1000 = -500.
    app.Advance(13.5f);
    EXPECT_NEAR(ad->Position.x, -500, 2.f);
    // Half a crossing later the button is in the middle, 500 units from either end. That is 0
    // whether it turns back or starts over at 500.
    app.Advance(7.5f);
    EXPECT_NEAR(ad->Position.x, 0, 2.f);
    // Press where the button is now; it keeps moving, so take a fresh reading.
    app.Tap(ad->CanvasPosition());
    EXPECT_EQ(app.analytics().Count("level:click:video"), 1u);
    EXPECT_FALSE(ad->ActiveSelf());
    EXPECT_FALSE(app.Manager().IsFlying());
    // Longer than a whole crossing, so a flight that started again after the click would have
    // shown the button by now.
    app.Advance(20.f);
    EXPECT_FALSE(ad->ActiveSelf());
}

TEST(PlaySceneInput, LinkingIsFrozenWhileABlockingDialogOrOverlayIsOpen) {
    PlaySceneApp app;
    // Without this the extra button stays hidden, and the click below would have nothing to press.
    app.data().SetExtraShow();
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);
    SentenceWord* first = app.Region().GetBlankWord(0);

    // The extra-word list.
    ASSERT_TRUE(app.Click("BtExtra"));
    EXPECT_EQ(app.analytics().Count("level:click:extra"), 1u);
    app.Advance(0.7f);
    EXPECT_TRUE(app.Manager().IsDialogShowing());
    // This word is accepted at the end of the test, so a refusal here comes from the open dialog
    // and not from the spelling.
    app.Link("FRIENDS");
    EXPECT_FALSE(first->IsDone());
    app.Manager().m_dialogExtra->OnClickBtClose();
    EXPECT_FALSE(app.Manager().IsDialogShowing());

    // The waiting spinner.
    app.Manager().m_dialogLoading->Show();
    EXPECT_TRUE(app.Manager().IsDialogShowing());
    app.Link("FRIENDS");
    EXPECT_FALSE(first->IsDone());
    app.Manager().m_dialogLoading->Hide();

    // The network notice does not block.
    app.Manager().m_dialogNetwork->ShowPanelEvent();
    // The notice is still open at this point; it just does not count as a blocking dialog.
    EXPECT_FALSE(app.Manager().IsDialogShowing());
    app.Manager().m_dialogNetwork->Hide();

    // The same word that was refused twice now fills the blank, so the frozen attempts left
    // nothing behind that stops a new link.
    app.Link("FRIENDS");
    EXPECT_TRUE(first->IsDone());
}

TEST(PlaySceneInput, ThePropsTutorialFreezesLinkingUntilClosed) {
    PlaySceneApp app(false);
    // Lessons 1 and 2 count as done, which leaves the props lesson to open at its level.
    app.data().SetGuideFinished(1);
    app.data().SetGuideFinished(2);
    app.StartLevel(app.data().HintAndShuffleGuideLevel);
    EXPECT_TRUE(app.Manager().IsDialogShowing());
    EXPECT_TRUE(app.Shown("BtHint")) << "the tutorial unlocks the buttons it explains";
    EXPECT_TRUE(app.Shown("BtShuffle"));
    SentenceWord* first = app.Region().GetBlankWord(0);
    // The word is read from the blank, so the test holds for whatever sentence the guide level
    // has.
    app.Link(first->GetUpperWord());
    EXPECT_FALSE(first->IsDone());
    ASSERT_TRUE(app.Click("BtClose"));
    EXPECT_FALSE(app.Manager().IsDialogShowing());
    app.Link(first->GetUpperWord());
    EXPECT_TRUE(first->IsDone());
}

TEST(PlaySceneInput, TheLinkTutorialLetsThePlayerLinkUnderIt) {
    PlaySceneApp fresh(false);
    fresh.StartLevel(fresh.data().LinkGuideLevel);
    // Unlike the props lesson, this one must not report a blocking dialog, or the link below would
    // be ignored.
    EXPECT_FALSE(fresh.Manager().IsDialogShowing());
    fresh.Advance(1.f);
    fresh.Link(fresh.Chosen()->GetUpperWord());
    EXPECT_TRUE(fresh.Region().GetBlankWord(0)->IsDone());
}

// LoadScene is called directly because StartLevel also lets time pass, which would hide a counter
// filled late. The check before the first frame catches that, and the one after it catches a frame
// that resets the text or counts up from zero.
TEST(PlaySceneHead, TheCoinCounterShowsTheBalanceAsSoonAsTheSceneIsBuilt) {
    PlaySceneApp app;
    app.data().SetCurrencyCount(Currency::Gold, 345);
    app.data().SetCurrentLevel(12);
    app.engine().LoadScene(kPlaySceneName);  // built at once, no frame yet
    ASSERT_NE(GameHead::instance, nullptr);
    EXPECT_EQ(GameHead::instance->GoldCount->Text->Content, "345");
    app.Frame();
    EXPECT_EQ(GameHead::instance->GoldCount->Text->Content, "345");
}

TEST(PlaySceneHead, SlidesInAfterTheDelayAndItsButtonsDieWithTheWin) {
    PlaySceneApp app;
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);
    // The resting places are copied from a scene that has settled. The scene is then loaded a
    // second time to watch the slide from its beginning.
    Vec2 left = GameHead::instance->LeftGroup->Position, right = GameHead::instance->RightGroup->Position;
    app.engine().LoadScene(kPlaySceneName);
    app.Frame();
    // Read again after the load, since the head of the first scene is not the one on screen now.
    GameHead& head = *GameHead::instance;
    app.Advance(0.5f);
    // After 0.5 s the delay is still running, so both groups wait 300 units outside their resting
    // places. By 1.2 s they must have arrived exactly.
    EXPECT_FLOAT_EQ(head.LeftGroup->Position.x, left.x - 300);
    EXPECT_FLOAT_EQ(head.RightGroup->Position.x, right.x + 300);
    app.Advance(0.7f);
    EXPECT_EQ(head.LeftGroup->Position, left);
    EXPECT_EQ(head.RightGroup->Position, right);

    app.LinkChosen();
    app.LinkChosen();
    // The third word fills the last blank and wins the level, which sends the head back out by the
    // same 300 units.
    app.Link("SOUL");
    app.Advance(0.35f);
    EXPECT_FLOAT_EQ(head.LeftGroup->Position.x, left.x - 300);
    EXPECT_FLOAT_EQ(head.RightGroup->Position.x, right.x + 300);
    // The count is compared with its earlier value, so just the tap below can change it.
    size_t nBack = app.analytics().Count("level:click:back");
    // Aims at where the button stands now, not at its resting place.
    app.Tap(head.BtReturn->CanvasPosition());
    EXPECT_EQ(app.analytics().Count("level:click:back"), nBack);
}

TEST(PlaySceneHead, ReturnLogsAndRestartsTheLevelFromItsBoard) {
    PlaySceneApp app;
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);
    app.LinkChosen();
    ASSERT_TRUE(app.Click("BtReturn"));
    EXPECT_EQ(app.analytics().Count("level:click:back"), 1u);
    app.Advance(1.5f);
    // One opening comes from StartLevel and the second from the restart.
    EXPECT_EQ(app.analytics().Count("level:open"), 2u);
    // The region is fetched anew from the restarted scene, so a finished first blank means that
    // the word linked before the return was kept with the board.
    EXPECT_TRUE(app.Region().GetBlankWord(0)->IsDone());
}

TEST(PlaySceneHead, CoinsFlyIntoTheCounterWhichCountsUpAndLandsOnTheTotal) {
    PlaySceneApp app;
    app.data().SetCurrencyCount(Currency::Gold, 100);
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);
    GameHead& head = *GameHead::instance;
    EXPECT_EQ(head.GoldCount->Text->Content, "100");
    Vec2 end = head.FlyEnd();

    // The second flight reuses the same coins and starts from the new total: the counter goes from
    // 100 to 125, then from 125 to 150. Coins that were not put back to the start, or a counter
    // that counts from an old value, would fail here.
    for (int nFlight = 0; nFlight < 2; ++nFlight) {
        // Paid without a refresh, as payouts are, then flown in from beside the wheel.
        app.data().AddCurrency(Currency::Gold, 25, "level:word:extra", false);
        int nTotal = app.data().GetCurrencyCount(Currency::Gold);
        int nShown = head.ShownGold();
        bool bOver = false;
        // The callback holds a reference to bOver, which lives for one pass of the loop, so the
        // flight has to end before the pass does.
        head.FlyCoin(Vec2{-3.f, -2.f}, [&] { bOver = true; });
        app.Advance(1.f);
        EXPECT_EQ(head.ShownGold(), nShown) << "no coin has landed yet";
        app.Advance(0.62f);
        // At 1.62 s some coins have landed and others have not, so in the first flight the counter
        // must read between 101 and 124. At 1.82 s it must show the exact total.
        EXPECT_GT(head.ShownGold(), nShown);
        EXPECT_LT(head.ShownGold(), nTotal);
        EXPECT_FALSE(bOver);
        app.Advance(0.2f);
        EXPECT_TRUE(bOver);
        EXPECT_EQ(head.ShownGold(), nTotal);
        for (Node* g : head.CoinFly->Golds) {
            EXPECT_NEAR(g->WorldPosition().x, end.x, 1e-3f) << "flight " << nFlight;
            EXPECT_NEAR(g->WorldPosition().y, end.y, 1e-3f) << "flight " << nFlight;
        }
    }
    bool bReward = false;
    for (auto& s : app.audio().Played()) bReward |= s.Name == app.audioManager().LevelRewardClip;
    EXPECT_TRUE(bReward);
}

TEST(PlaySceneHead, ALevelFlightStillFansOut) {
    // A flight straight to the right, with no height difference. The waypoints must still lie left
    // of the start, at x below -2, so that the coins spread before they turn to the target.
    Vec2 start{-2.f, 5.8f}, d{4.f, 0.f};
    for (int k : {2, 4, 7, 9}) {
        Vec2 w = CoinFlyObject::Waypoint(k, start, d);
        EXPECT_LT(w.x, start.x) << "coin " << k << " is thrown back first";
    }
    EXPECT_FLOAT_EQ(CoinFlyObject::Lag(9), 0.8f);
}

TEST(PlaySceneButtons, EveryButtonDipsWhilePressedAndClicks) {
    PlaySceneApp app;
    app.data().SetPropShow(PropType::Hint);
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);
    Node* bt = app.Find("BtHint");
    ASSERT_NE(bt->GetBehaviour<ButtonEffect>(), nullptr);
    // Some of these buttons are hidden at this level, so the effect has to be attached when the
    // scene is built and not when a button is first shown.
    for (const char* name : {"BtReturn", "BtSetting", "BtCollect", "BtMagic", "BtShuffle", "BtExtra", "BtAd", "BtQuiz"})
        EXPECT_NE(app.Find(name)->GetBehaviour<ButtonEffect>(), nullptr) << name;


    // A button resting at 0.8, pressed and released through the pointer.
    Node* test = app.engine().CreateNode("BtTest");
    test->Position = {0, 0};
    test->Size = {120, 120};
    test->Scale = {0.8f, 0.8f};
    // Lifts the test node above whatever the scene has in the middle, so that the press at {0, 0}
    // reaches it.
    test->OverrideSorting = true;
    test->SortingOrder = 100;
    auto* fx = ButtonEffect::Attach(test);
    app.Frame();
    app.audio().ClearPlayed();
    app.Press({0, 0});
    app.Advance(0.2f);
    // The dip takes 0.1 off the resting scale: 0.8 - 0.1 = 0.7. A factor of 0.9 would give 0.72
    // and fail, and a release that goes back to 1 instead of 0.8 fails below.
    EXPECT_NEAR(test->Scale.x, 0.7f, 1e-4f);
    ASSERT_FALSE(app.audio().Played().empty());
    EXPECT_EQ(app.audio().Played().back().Name, app.audioManager().ClickClip);
    app.Release({0, 0});
    app.Advance(0.2f);
    EXPECT_NEAR(test->Scale.x, 0.8f, 1e-4f);

    fx->ClickSound = false;
    app.audio().ClearPlayed();
    app.Press({0, 0});
    EXPECT_TRUE(app.audio().Played().empty());
    app.Release({0, 0});
}

TEST(PlaySceneDialogs, RetryReopensWhileOfflineAndStaysClosedOnceOnline) {
    PlaySceneApp app;
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);
    NetworkDialog& net = *app.Manager().m_dialogNetwork;
    Os::SetReachabilityOverride(false);
    app.data().CheckNetwork();
    ASSERT_TRUE(net.IsShown());
    // Lets the entrance finish, so that the retry button is there to be clicked.
    app.Advance(0.7f);
    ASSERT_TRUE(app.Click("BtRetry"));
    EXPECT_TRUE(net.IsShown()) << "still offline: open again";
    EXPECT_FALSE(net.BackImage->ActiveSelf()) << "with its entrance from the start";
    app.Advance(0.7f);
    EXPECT_TRUE(net.BackImage->ActiveSelf());

    Os::SetReachabilityOverride(true);
    int nOnline = 0;
    // Counts the calls, so that going online twice fails as well as not at all.
    net.WhenOnline = [&] { ++nOnline; };
    ASSERT_TRUE(app.Click("BtRetry"));
    app.Advance(0.7f);
    EXPECT_FALSE(net.IsShown());
    EXPECT_EQ(nOnline, 1);
}

TEST(PlaySceneDialogs, TheSpinnerTurnsClockwiseOnlyWhileShown) {
    PlaySceneApp app;
    app.StartLevel(PlaySceneApp::kThreeBlankLevel);
    LoadingDialog& spin = *app.Manager().m_dialogLoading;
    spin.Show();
    float r0 = spin.ImgLoad->Rotation;
    app.Advance(1.f);
    // Clockwise is negative: 150 degrees in one second. The tolerance of 3 degrees equals 0.02 s
    // of turning, about one frame.
    EXPECT_NEAR(spin.ImgLoad->Rotation - r0, -150.f, 3.f);
    spin.Hide();
    float r1 = spin.ImgLoad->Rotation;
    app.Advance(1.f);
    EXPECT_FLOAT_EQ(spin.ImgLoad->Rotation, r1);
}

}  // namespace ink::test
