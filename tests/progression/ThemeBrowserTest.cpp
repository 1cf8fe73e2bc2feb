// The theme browser through the home screen: the carousel's order and wrap-around for
// several theme counts, paging by the arrows and by dragging (the threshold and the lock
// after a drag), unlocking with coins and with videos, and the first-time swipe lesson.
#include <gtest/gtest.h>

#include "BrowserTestApp.h"
#include "state/Accessibility.h"
#include "state/DataManager.h"

namespace ink::test {
namespace {

// Drives the home screen's theme carousel with simulated taps, drags and keys, and checks the
// cards, the stored player data and the recorded analytics. Tests that are not about the swipe
// lesson mark GuideSlider::kGuide finished before opening the browser, since the lesson would
// otherwise hold back its buttons and cards. Made-up themes come from WithThemes, which has to run
// before home is entered; prices, videos and progress are tested on the shipped content. Centre()
// changes as soon as a move is accepted while the cards take about half a second to slide, so
// after a move Settled() is checked once time has been advanced.
struct CarouselCase {
    int Themes;
    std::vector<int> Order;  // left to right after opening; the coming-soon slot is Themes + 1
};

TEST(ThemeBrowser, CarouselOrderWrapsAndEveryMoveCentresTheNeighbour) {
    // Theme 1 sits at index n / 2 of the n slots, and the ids run on from it in both directions
    // round the ring. Five themes make six slots, so theme 1 is at index 3 with 4, 5, 6 to its
    // left; seven make eight, so it is at index 4.
    const CarouselCase cases[] = {
        {1, {2, 1}},
        {2, {3, 1, 2}},
        {5, {4, 5, 6, 1, 2, 3}},
        {6, {5, 6, 7, 1, 2, 3, 4}},
        {7, {5, 6, 7, 8, 1, 2, 3, 4}},
    };
    for (const CarouselCase& c : cases) {
        SCOPED_TRACE(c.Themes);
        BrowserApp app(BaseContent());
        app.data().SetGuideFinished(GuideSlider::kGuide);
        app.WithThemes(c.Themes);
        app.OpenBrowser();
        // The coming-soon slot takes part in the ring like a theme, with n as its id.
        const int n = c.Themes + 1;
        EXPECT_EQ(app.Order(), c.Order);
        EXPECT_EQ(app.Centre(), 1);
        EXPECT_EQ(app.TextOf(app.Themes().ThemeName), "Theme1");
        EXPECT_TRUE(app.Settled());
        // With n = 6, next(5) is 5 % 6 + 1 = 6 and next(6) is 0 + 1 = 1.
        auto next = [n](int id) { return id % n + 1; };
        auto prev = [n](int id) { return id == 1 ? n : id - 1; };

        // Going right always reaches the next id; the last slot is followed by theme 1.
        int nExpect = 1;
        // One press more than there are slots: the walk passes the wrap from slot n to theme 1 and
        // takes one further step. With n = 3 the centres are 2, 3, 1, 2.
        for (int k = 0; k < n + 1; ++k) {
            ASSERT_TRUE(app.Click("BtNext"));
            nExpect = next(nExpect);
            // Read before any time passes: the new centre counts from the press, not from the end
            // of the slide.
            EXPECT_EQ(app.Centre(), nExpect) << "after " << k + 1 << " presses of next";
            app.Advance(0.55f);
            EXPECT_TRUE(app.Settled());
        }
        ASSERT_TRUE(app.Click("BtPre"));
        nExpect = prev(nExpect);
        EXPECT_EQ(app.Centre(), nExpect);
        app.Advance(0.55f);

        // A drag to the left shows the next card, to the right the previous one.
        app.DragBy(-150);
        nExpect = next(nExpect);
        EXPECT_EQ(app.Centre(), nExpect);
        // Besides finishing the slide, this outlasts the half-second lock that follows a drag;
        // without it the next drag would be ignored.
        app.Advance(0.55f);
        EXPECT_TRUE(app.Settled());
        app.DragBy(150);
        nExpect = prev(nExpect);
        EXPECT_EQ(app.Centre(), nExpect);
        app.Advance(0.55f);
        EXPECT_TRUE(app.Settled());
        // The coming-soon slot has no name, so the title above the carousel is empty there.
        const std::string sTitle = nExpect == n ? "" : "Theme" + std::to_string(nExpect);
        EXPECT_EQ(app.TextOf(app.Themes().ThemeName), sTitle);
    }
}

TEST(ThemeBrowser, DragThresholdSnapsBackAtOneHundredAndPagesJustOver) {
    struct Row {
        float Dx;
        int Centre;  // with five themes, from theme 1
    };
    // The travel must exceed 100 units to page, so exactly 100 snaps back in either direction.
    // From theme 1, 101 to the right wraps round to slot 6, the coming-soon card, and 101 to the
    // left brings theme 2.
    const Row rows[] = {{100.f, 1}, {101.f, 6}, {-100.f, 1}, {-101.f, 2}, {40.f, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Dx);
        BrowserApp app(BaseContent());
        app.data().SetGuideFinished(GuideSlider::kGuide);
        app.WithThemes(5);
        app.OpenBrowser();
        // Mid-drag the cards follow the finger one for one.
        app.Press(BrowserApp::kCard);
        app.MoveTo(BrowserApp::kCard + Vec2{r.Dx, 0});
        // Theme 1 rests at x = 0, so its position is the drag distance itself; theme 2 starts one
        // spacing to the right.
        EXPECT_NEAR(app.Card(1)->GetNode()->Position.x, r.Dx, 0.01f);
        EXPECT_NEAR(app.Card(2)->GetNode()->Position.x, ThemeDialog::kSpacing + r.Dx, 0.01f);
        app.Release(BrowserApp::kCard + Vec2{r.Dx, 0});
        EXPECT_EQ(app.Centre(), r.Centre);
        app.Advance(0.55f);
        // Holds for the rows that snap back as well as for those that page: a refused drag must
        // not leave the cards off their slots.
        EXPECT_TRUE(app.Settled());
        // A drag, even a short one, is never a press on the card.
        EXPECT_TRUE(app.Themes().IsShown());
        EXPECT_FALSE(app.Levels().IsShown());
    }
}

TEST(ThemeBrowser, ADragWithinHalfASecondOfTheLastIsIgnoredButTheArrowsAreNot) {
    BrowserApp app(BaseContent());
    app.data().SetGuideFinished(GuideSlider::kGuide);
    app.WithThemes(5);
    app.OpenBrowser();
    app.DragBy(-150);
    ASSERT_EQ(app.Centre(), 2);
    app.Advance(0.2f);
    // Inside the lock: no follow, no page, and the slide goes on undisturbed.
    app.Press(BrowserApp::kCard);
    app.MoveTo(BrowserApp::kCard + Vec2{-200, 0});
    // At 0.2 s card 2 is still arriving from the right, so its x is positive unless the cards also
    // take on the finger's 200 units to the left.
    EXPECT_GT(app.Card(2)->GetNode()->Position.x, 0.f) << "the cards followed a locked drag";
    app.Advance(0.5f);  // the lock ends while the finger is still down
    // A drag that began inside the lock stays ignored until release, even though the lock has run
    // out by now (0.2 + 0.5 = 0.7 s) and the total travel of 250 is well over the threshold.
    app.MoveTo(BrowserApp::kCard + Vec2{-250, 0});
    app.Release(BrowserApp::kCard + Vec2{-250, 0});
    EXPECT_EQ(app.Centre(), 2);
    app.Advance(0.55f);
    EXPECT_TRUE(app.Settled());
    // The arrows are not locked.
    app.DragBy(-150);
    ASSERT_EQ(app.Centre(), 3);
    // Pressed with no time passing since the drag, so both the lock and the slide are still
    // running.
    ASSERT_TRUE(app.Click("BtNext"));
    EXPECT_EQ(app.Centre(), 4);
    app.Advance(0.55f);
    EXPECT_TRUE(app.Settled());
}

TEST(ThemeBrowser, CardsShowProgressLocksPricesAndTheComingSoonSlot) {
    BrowserApp app;  // the shipped themes
    DataManager& dm = app.data();
    dm.SetGuideFinished(GuideSlider::kGuide);
    // The setup gives the first cards different states: theme 1 complete, theme 2 open and part
    // done, theme 3 locked with one video watched. Theme 4 is left as shipped, locked with a coin
    // price.
    dm.AddUnlockTheme(2);
    dm.SetThemeFinishedLevel(1, dm.GetThemeLevelCount(1));
    dm.SetThemeFinishedLevel(2, 7);
    dm.SetThemeUnlockVideoTimes(3, 1);
    app.OpenBrowser();
    // The count includes the coming-soon slot, so nSlots is also that card's id.
    const int nSlots = dm.GetThemeCount();
    ASSERT_EQ(nSlots, 9);

    ThemeItem* done = app.Card(1);
    EXPECT_EQ(app.TextOf(done->TextPercent), std::to_string(dm.GetThemeLevelCount(1)) + "/" +
                                                 std::to_string(dm.GetThemeLevelCount(1)));
    EXPECT_TRUE(app.Shown(done->ImgClear));
    EXPECT_EQ(done->ImgClear->Image->Tint, done->ClearColor);
    EXPECT_FALSE(app.Shown(done->ImgLock));

    ThemeItem* half = app.Card(2);
    EXPECT_EQ(app.TextOf(half->TextPercent), "7/20");
    // The clear mark is tinted grey until the theme is complete, when it takes ClearColor as on
    // theme 1's card.
    EXPECT_EQ(half->ImgClear->Image->Tint, half->GrayMat);
    EXPECT_NEAR(half->ImgProgress->Image->Fill, 7.f / 20.f, 1e-4f);

    ThemeItem* video = app.Card(3);
    EXPECT_TRUE(video->m_bLock);
    EXPECT_TRUE(app.Shown(video->ImgLock));
    EXPECT_TRUE(app.Shown(video->ImgShadow));
    // Videos watched over videos needed. A card shows either this label or the coin price,
    // depending on how its theme is unlocked; theme 4 below is the opposite case.
    EXPECT_EQ(app.TextOf(video->TextVideo), "1/2");
    EXPECT_TRUE(app.Shown(video->TextVideo));
    EXPECT_FALSE(app.Shown(video->TextCoin));
    EXPECT_EQ(app.TextOf(video->TextPercent), "0/20");

    ThemeItem* coin = app.Card(4);
    EXPECT_EQ(app.TextOf(coin->TextCoin), "450");
    EXPECT_TRUE(app.Shown(coin->TextCoin));
    EXPECT_FALSE(app.Shown(coin->TextVideo));

    ThemeItem* soon = app.Card(nSlots);
    EXPECT_FALSE(soon->IsAvailable());
    EXPECT_TRUE(app.Shown(soon->Multi_Coming));
    EXPECT_FALSE(app.Shown(soon->TextName));
    EXPECT_FALSE(app.Shown(soon->TextPercent));
    EXPECT_FALSE(app.Shown(soon->TextCoin));
    EXPECT_FALSE(soon->GetNode()->Button->Interactable);
    EXPECT_EQ(app.analytics().Count("theme:open"), 1);
    ASSERT_TRUE(app.Click("BtClose"));
    EXPECT_FALSE(app.Themes().IsShown());
    EXPECT_EQ(app.analytics().Count("theme:close"), 1);
}

TEST(ThemeBrowser, CoinsUnlockWithExactlyThePriceAndOneCoinShortIsRefused) {
    // 0 leaves exactly the price in the purse and 1 leaves one coin too few, which pins the
    // comparison at its boundary.
    for (int nShort : {0, 1}) {
        SCOPED_TRACE(nShort);
        BrowserApp app;
        DataManager& dm = app.data();
        dm.SetGuideFinished(GuideSlider::kGuide);
        const int nPrice = dm.GetThemeItem(2)->ThemePrice;
        dm.SetCurrencyCount(Currency::Gold, nPrice - nShort);
        app.OpenBrowser();
        app.CentreOn(2);
        ThemeItem* card = app.Card(2);
        ASSERT_TRUE(card->m_bLock);
        app.Tap(BrowserApp::kCard);
        // This event records the tap, so it is expected whether or not the purchase goes through.
        // Its remain field is the balance after the attempt: 0 when bought, price - 1 when
        // refused.
        const RecordedEvent* icon = app.analytics().Last("theme:purchase:icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->Fields.Find("themeid")->Int(), 2);
        EXPECT_EQ(icon->Fields.Find("cost")->Int(), nPrice);
        if (nShort == 0) {
            EXPECT_FALSE(card->m_bLock);
            EXPECT_FALSE(dm.IsThemeLock(2));
            EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), 0);
            EXPECT_EQ(icon->Fields.Find("remain")->Int(), 0);
            EXPECT_EQ(app.analytics().Count("theme:purchase:success"), 1);
            EXPECT_EQ(app.analytics().Last("theme:purchase:success")->Fields.Find("levelid")->Int(), 2);
            EXPECT_EQ(app.analytics().Count("asset:lack:2001"), 0);
            EXPECT_FALSE(app.Shown(card->ImgLock));
            EXPECT_FALSE(app.Shown(card->TextCoin));
            EXPECT_TRUE(card->UnlockParticle->Particles->Playing);
            EXPECT_EQ(app.TextOf(card->TextPercent), "0/20");
            EXPECT_EQ(app.TextOf(app.Themes().TextGold), "0");
            // The opened theme's card now leads to its levels, and its first level plays.
            app.Advance(0.3f);
            // The same tap at the same spot now has another effect, because the card is no longer
            // locked.
            app.Tap(BrowserApp::kCard);
            ASSERT_TRUE(app.Levels().IsShown());
            EXPECT_FALSE(app.Themes().IsShown());
            ASSERT_TRUE(app.Levels().PageList[0]->LevelList[0]->IsOpen());
            // A newly opened theme has no finished levels, so its first level is open and the
            // second is still closed.
            EXPECT_FALSE(app.Levels().PageList[0]->LevelList[1]->IsOpen());
            app.Tap(app.Levels().PageList[0]->LevelList[0]->GetNode()->CanvasPosition());
            app.Frame();
            EXPECT_EQ(app.Scene(), kPlaySceneName);
            // Level 1 of theme 2 has its own number in the game-wide sequence, and CurrentLevel
            // holds that number; GetLevelData converts between the two.
            EXPECT_EQ(dm.CurrentLevel(), dm.GetLevelData(2, 1)->level);
        } else {
            EXPECT_TRUE(card->m_bLock);
            EXPECT_TRUE(dm.IsThemeLock(2));
            EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), nPrice - 1);
            EXPECT_EQ(icon->Fields.Find("remain")->Int(), nPrice - 1);
            const RecordedEvent* lack = app.analytics().Last("asset:lack:2001");
            ASSERT_NE(lack, nullptr);
            // The reason names the event of the tap that ran short, which ties the two records
            // together.
            EXPECT_EQ(lack->Fields.Find("reason")->Text(), "theme:purchase:icon");
            EXPECT_EQ(app.analytics().Count("theme:purchase:success"), 0);
            // Counts cannot be negative, so a sum of zero means that neither event was sent: a
            // refusal must not report any movement of coins.
            EXPECT_EQ(app.analytics().Count("asset:add:2001") + app.analytics().Count("asset:consume:2001"), 0);
            EXPECT_TRUE(app.Shown(card->ImgLock));
        }
    }
}

TEST(ThemeBrowser, VideosCountAcrossARestartAndOnlyWatchedOnesCount) {
    BrowserApp app;
    // A pointer and not a reference, because Restart below replaces the data manager and dm has to
    // be pointed at the new one.
    DataManager* dm = &app.data();
    dm->SetGuideFinished(GuideSlider::kGuide);
    const Theme* theme = dm->GetThemeItem(3);
    ASSERT_EQ(theme->Type, ThemeType::Video);
    // For a video theme the price is a number of videos, so the labels below read out of 2.
    ASSERT_EQ(theme->ThemePrice, 2);
    auto ads = app.VideoReady();
    app.OpenBrowser();
    app.CentreOn(3);
    ThemeItem* card = app.Card(3);

    // Closed early, then a video that could not start: nothing counts.
    app.Tap(BrowserApp::kCard);
    ASSERT_EQ(ads->ListVideoShown, std::vector<std::string>{VideoPlacement(VideoType::Theme)});
    BrowserApp::CloseVideo(*ads, false);
    EXPECT_EQ(dm->GetThemeUnlockVideoTimes(3), 0);
    EXPECT_EQ(app.TextOf(card->TextVideo), "0/2");
    ads->VideoAvailable = false;
    app.Tap(BrowserApp::kCard);
    // The list still holds just the video that was closed early; with none available, the second
    // tap showed nothing.
    EXPECT_EQ(ads->ListVideoShown.size(), 1u);
    // Sent per tap, not per video: the early close and the failed start both count here although
    // neither adds to the stored times.
    EXPECT_EQ(app.analytics().Count("theme:purchase:video"), 2);
    ads->VideoAvailable = true;

    // One watched video counts and is stored.
    app.Tap(BrowserApp::kCard);
    // Plays the whole sequence of opened, ended, rewarded and closed; the early close above lacked
    // the middle two.
    BrowserApp::CloseVideo(*ads, true);
    EXPECT_EQ(dm->GetThemeUnlockVideoTimes(3), 1);
    EXPECT_EQ(app.TextOf(card->TextVideo), "1/2");
    EXPECT_TRUE(card->m_bLock);

    // A new run of the game: the card remembers, and the second video opens the theme.
    app.Restart();
    dm = &app.data();
    // BrowserApp calls this in its constructor, which does not run again on a restart, so it is
    // repeated for the new data manager.
    dm->SetThemeEnable();
    app.OpenBrowser();
    app.CentreOn(3);
    // The earlier card belonged to the run that ended, so it must be looked up again before use.
    card = app.Card(3);
    EXPECT_EQ(app.TextOf(card->TextVideo), "1/2");
    app.Tap(BrowserApp::kCard);
    BrowserApp::CloseVideo(*ads, true);
    // The second video brings the count to the price, and the same reward unlocks the card, the
    // stored theme and starts the particles.
    EXPECT_EQ(app.TextOf(card->TextVideo), "2/2");
    EXPECT_FALSE(card->m_bLock);
    EXPECT_FALSE(dm->IsThemeLock(3));
    EXPECT_TRUE(card->UnlockParticle->Particles->Playing);
    EXPECT_EQ(app.analytics().Count("theme:purchase:success"), 1);
    EXPECT_EQ(app.analytics().Last("theme:purchase:video")->Fields.Find("themeid")->Int(), 3);
}

TEST(ThemeBrowser, ACountAlreadyAtThePriceUnlocksWhenTheCardIsBuilt) {
    BrowserApp app;
    app.data().SetGuideFinished(GuideSlider::kGuide);
    // Theme 3 costs two videos, so the count is already complete and no further video or tap will
    // come to trigger the unlock. Building the card has to do it.
    app.data().SetThemeUnlockVideoTimes(3, 2);  // as restored from the cloud record
    app.OpenBrowser();
    EXPECT_FALSE(app.Card(3)->m_bLock);
    EXPECT_FALSE(app.data().IsThemeLock(3));
    EXPECT_FALSE(app.Shown(app.Card(3)->ImgLock));
}

TEST(ThemeBrowser, AVideoThatEndsAfterTheHomeScreenLeftStillCounts) {
    BrowserApp app;
    app.data().SetGuideFinished(GuideSlider::kGuide);
    // One video short of the price, so the single video below decides whether the theme opens.
    app.data().SetThemeUnlockVideoTimes(3, 1);
    auto ads = app.VideoReady();
    app.OpenBrowser();
    app.CentreOn(3);
    app.Tap(BrowserApp::kCard);
    ASSERT_EQ(ads->ListVideoShown.size(), 1u);
    app.Enter(kPlaySceneName);  // the home screen and its cards are gone
    // The reward arrives when the card that asked for the video no longer exists, so counting and
    // unlocking must work on the player data without touching the card.
    BrowserApp::CloseVideo(*ads, true);
    EXPECT_EQ(app.data().GetThemeUnlockVideoTimes(3), 2);
    EXPECT_FALSE(app.data().IsThemeLock(3));
}

TEST(ThemeBrowser, SwipeLessonShowsOnceLocksTheButtonsAndEndsWithTheFirstDrag) {
    BrowserApp app;
    app.OpenBrowser();
    GuideSlider* guide = app.Themes().m_guideSlider;
    ASSERT_TRUE(guide->IsShown());
    // The lesson is marked as seen when it appears, not when it ends, so leaving in the middle of
    // it does not bring it back.
    EXPECT_TRUE(app.data().IsGuideFinished(GuideSlider::kGuide));
    // The finger: from the middle, 0.25 s still, 1 s to the left, 0.25 s, then the right.
    Node* finger = guide->ImgFinger;
    // The checks fall at about 0.2, 1.25, 1.7, 2.7 and 3.25 s: the middle, the left end, the
    // middle again, the right end, and the middle at the start of the next round.
    app.Advance(0.2f);
    EXPECT_NEAR(finger->Position.x, 0.f, 0.5f);
    app.Advance(1.05f);
    EXPECT_NEAR(finger->Position.x, -GuideSlider::kReach, 0.5f);
    app.Advance(0.45f);
    EXPECT_NEAR(finger->Position.x, 0.f, 0.5f);
    app.Advance(1.0f);
    EXPECT_NEAR(finger->Position.x, GuideSlider::kReach, 0.5f);
    app.Advance(0.55f);
    EXPECT_NEAR(finger->Position.x, 0.f, 2.f);  // round again
    // While it shows, the buttons and the cards wait.
    EXPECT_TRUE(app.Click("BtClose"));
    // Click reports true although the browser stays open, so the lesson's hold on the buttons
    // shows in this check and not in the result of Click.
    EXPECT_TRUE(app.Themes().IsShown());
    app.Tap(BrowserApp::kCard);
    EXPECT_FALSE(app.Levels().IsShown());
    // A drag ends it (and pages) and the buttons answer again.
    app.DragBy(-150);
    EXPECT_FALSE(guide->IsShown());
    EXPECT_EQ(app.Centre(), 2);
    app.Advance(0.6f);
    ASSERT_TRUE(app.Click("BtClose"));
    EXPECT_FALSE(app.Themes().IsShown());
    // Never again, in this visit or the next.
    ASSERT_TRUE(app.Click("BtThemeShop"));
    EXPECT_FALSE(guide->IsShown());
    // This enters the home scene anew, so the lesson is read from the current dialog below and not
    // through the earlier guide pointer.
    app.OpenBrowser();
    EXPECT_FALSE(app.Themes().m_guideSlider->IsShown());
}

TEST(ThemeBrowser, UnderReducedMotionTheSwipeLessonsHandRestsInTheMiddle) {
    BrowserApp app;
    Accessibility::instance->SetReducedMotion(true);
    app.OpenBrowser();
    GuideSlider* guide = app.Themes().m_guideSlider;
    ASSERT_TRUE(guide->IsShown());
    float fFarthest = 0;
    // 240 frames are four seconds at 60 a second, longer than one full round of the moving hand.
    // Keeping the largest distance over all frames catches a brief move that a single late reading
    // would miss.
    for (int f = 0; f < 4 * 60; ++f) {
        app.Frame();
        fFarthest = std::max(fFarthest, std::abs(guide->ImgFinger->Position.x));
    }
    EXPECT_EQ(fFarthest, 0.f) << "the authored hand swipes " << GuideSlider::kReach << " each way";
    EXPECT_TRUE(guide->ImgFinger->ActiveInHierarchy());
    app.DragBy(-150);
    EXPECT_FALSE(guide->IsShown()) << "and a drag still ends the lesson";
}

TEST(ThemeBrowser, SwipeLessonByKeysEscapeKeepsItAndAnArrowPagesAndEndsIt) {
    struct Case {
        ink::Key Code;
        int Centre;  // the theme in the middle afterwards; 0: any but the first
    };
    // Left wraps from theme 1 to the far end of the ring, whose id depends on the shipped theme
    // count, so 0 asks merely for a change. Enter ends the lesson without paging.
    for (const Case& c : {Case{ink::Key::Right, 2}, Case{ink::Key::Left, 0}, Case{ink::Key::Enter, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.Code));
        BrowserApp app;
        app.OpenBrowser();
        GuideSlider* guide = app.Themes().m_guideSlider;
        ASSERT_TRUE(guide->IsShown());
        const int nFirst = app.Centre();
        auto key = [&](ink::Key k) {
            app.engine().PushKey(k, false);
            app.Frame();
        };
        // Escape is sent twice in this test: here it must leave both the lesson and the browser
        // open, and once the lesson is over it must close the browser.
        key(ink::Key::Escape);
        EXPECT_TRUE(guide->IsShown()) << "a tap outside ends nothing, and neither does Escape";
        EXPECT_TRUE(app.Themes().IsShown());
        key(c.Code);
        EXPECT_FALSE(guide->IsShown());
        app.Advance(0.6f);
        // The centres in the table are counted from theme 1, so they mean nothing if the browser
        // opened elsewhere.
        ASSERT_EQ(nFirst, 1);
        if (c.Centre) EXPECT_EQ(app.Centre(), c.Centre);
        else EXPECT_NE(app.Centre(), nFirst) << "paged the other way, round to the end";
        // The buttons answer again: the ring reaches the browser's close and Escape presses it.
        key(ink::Key::Escape);
        EXPECT_FALSE(app.Themes().IsShown());
    }
}

TEST(ThemeBrowser, TheEndOfTheContentOpensOnTheComingSoonCard) {
    BrowserApp app;
    app.data().SetGuideFinished(GuideSlider::kGuide);
    app.data().ThemeFinished = true;
    // A second visit shows that the flag is not used up by the first one.
    for (int nVisit = 0; nVisit < 2; ++nVisit) {
        app.Enter(kHomeSceneName);
        // No button was pressed: with ThemeFinished set, entering home opens the browser by
        // itself.
        ASSERT_TRUE(app.Themes().IsShown());
        EXPECT_EQ(app.Centre(), app.data().GetThemeCount());
        // Checked with no time advanced, so a slide still under way would fail here.
        EXPECT_TRUE(app.Settled()) << "the finished form jumps, it does not slide";
        EXPECT_EQ(app.TextOf(app.Themes().ThemeName), "");
        EXPECT_TRUE(app.Shown(app.Themes().CentreItem()->Multi_Coming));
    }
}

TEST(ThemeBrowser, LeavingHomeMidSlideLeavesNoTweenOrCallBehind) {
    BrowserApp app(BaseContent());
    app.data().SetGuideFinished(GuideSlider::kGuide);
    app.Enter(kPlaySceneName);
    app.Advance(0.5f);
    app.Enter(kHomeSceneName);
    app.Advance(2.f);
    app.Enter(kPlaySceneName);
    app.Advance(0.5f);
    // The baseline is taken after one trip from play to home and back, so whatever a first visit
    // leaves in place is already included. Both measurements come 0.5 s after entering play, which
    // puts the play scene at the same point each time.
    const size_t nTweens = app.engine().TweenCount(), nTimers = app.engine().TimerCount();
    const size_t nNodes = app.engine().NodeCount();
    app.OpenBrowser();
    app.DragBy(-150);   // a slide and the drag lock are running
    app.Click("BtNext");
    // Leaves without advancing time, while the slides from the drag and the arrow and the lock's
    // timer are still pending.
    app.Enter(kPlaySceneName);
    app.Advance(0.5f);
    // Exact equality, since a tween or timer that outlived the scene would raise the count above
    // the baseline.
    EXPECT_EQ(app.engine().TweenCount(), nTweens);
    EXPECT_EQ(app.engine().TimerCount(), nTimers);
    EXPECT_EQ(app.engine().NodeCount(), nNodes);
}

}  // namespace
}  // namespace ink::test
