// The level browser through the home screen: which buttons open, the highlighted level,
// the page it opens on, swiping with the half-speed follow and the dots, reusing pages
// for another theme, and replaying a finished level.
#include <gtest/gtest.h>

#include "BrowserTestApp.h"
#include "state/DataManager.h"

namespace ink::test {
namespace {

// Theme 7 of the shipped content has 22 levels: two pages, the second with two buttons.
constexpr int kTwoPages = 7;

class LevelBrowser : public ::testing::Test {
protected:
    BrowserApp app;
    DataManager& dm = app.data();

    void SetUp() override { dm.SetGuideFinished(GuideSlider::kGuide); }

    /// The player has finished nFinished levels of nTheme and is at the next one.
    void Reach(int nTheme, int nFinished) {
        for (int t = 1; t < nTheme; ++t) {
            dm.AddUnlockTheme(t);
            dm.SetThemeFinishedLevel(t, dm.GetThemeLevelCount(t));
        }
        dm.AddUnlockTheme(nTheme);
        dm.SetThemeFinishedLevel(nTheme, nFinished);
        dm.SetCurrentLevel(dm.GetLevelData(nTheme, nFinished + 1)->level);
    }
    void OpenTheme(int nTheme) {
        app.OpenBrowser();
        app.CentreOn(nTheme);
        app.Tap(BrowserApp::kCard);
        ASSERT_TRUE(app.Levels().IsShown());
    }
    BtLevel* Button(int nPage, int nIndex) { return app.Levels().PageList[nPage]->LevelList[nIndex]; }
    float ContainerX() { return app.Levels().Container->Position.x; }
    int DotOf() {
        for (size_t i = 0; i < app.Levels().DotList.size(); ++i)
            if (app.Levels().ChoosenDot->Parent() == app.Levels().DotList[i]) return static_cast<int>(i);
        return -1;
    }
    void Swipe(float dx) { app.Drag({{0, 0}, {dx / 2, 0}, {dx, 0}}); }
};

TEST_F(LevelBrowser, FinishedLevelsAndTheNextOpenAndOnlyTheFurthestIsHighlighted) {
    Reach(kTwoPages, 5);
    OpenTheme(kTwoPages);
    EXPECT_EQ(app.TextOf(app.Levels().TextTitle), dm.GetThemeItem(kTwoPages)->ThemeName(CountryType::English));
    ASSERT_EQ(app.Levels().PageCount(), 2);
    for (int i = 0; i < Page::kLevels; ++i) {
        SCOPED_TRACE(i);
        BtLevel* bt = Button(0, i);
        EXPECT_EQ(app.TextOf(bt->TextLevel), std::to_string(i + 1));
        EXPECT_EQ(bt->IsOpen(), i < 6);
        EXPECT_EQ(bt->GetNode()->Button->Interactable, i < 6);
        EXPECT_EQ(app.Shown(bt->ImgLock), i >= 6);
        EXPECT_EQ(app.Shown(bt->TextLevel), i < 6);
        EXPECT_EQ(bt->IsHighest(), i == 5);
        EXPECT_EQ(bt->ImgLevel->Image->Picture, i == 5 ? bt->HighestSpr : bt->NormalSpr);
        EXPECT_EQ(bt->TextLevel->Text->Outline, i == 5 ? bt->Yellow : bt->Blue);
    }
    // A locked level does nothing.
    app.Tap(Button(0, 9)->GetNode()->CanvasPosition());
    app.Frame();
    EXPECT_EQ(app.Scene(), kHomeSceneName);
    // The second page holds the last two levels; its other buttons are hidden.
    EXPECT_TRUE(Button(1, 1)->GetNode()->ActiveSelf());
    EXPECT_FALSE(Button(1, 2)->GetNode()->ActiveSelf());
    EXPECT_EQ(Button(1, 1)->m_nThemeLevel, 22);
}

TEST_F(LevelBrowser, OpensOnThePageOfTheFurthestLevel) {
    Reach(kTwoPages, 21);
    OpenTheme(kTwoPages);
    EXPECT_FLOAT_EQ(ContainerX(), -LevelDialog::kPageSpacing);
    EXPECT_EQ(DotOf(), 1);
    EXPECT_TRUE(Button(1, 1)->IsHighest());
    EXPECT_TRUE(Button(1, 1)->IsOpen());
}

TEST_F(LevelBrowser, SwipesFollowAtHalfSpeedAndStopAtTheEnds) {
    Reach(kTwoPages, 3);
    OpenTheme(kTwoPages);
    ASSERT_EQ(DotOf(), 0);
    // A swipe right on the first page comes back to it.
    Swipe(150);
    app.Advance(0.55f);
    EXPECT_FLOAT_EQ(ContainerX(), 0.f);
    EXPECT_EQ(DotOf(), 0);
    // Mid-swipe the pages follow at half the finger's travel.
    app.Press({0, 0});
    app.MoveTo({-60, 0});
    app.MoveTo({-150, 0});
    EXPECT_FLOAT_EQ(ContainerX(), -75.f);
    app.Release({-150, 0});
    EXPECT_EQ(DotOf(), 1);
    app.Advance(0.55f);
    EXPECT_FLOAT_EQ(ContainerX(), -LevelDialog::kPageSpacing);
    // Past the last page it stays on the last page; under the threshold it stays too.
    Swipe(-150);
    app.Advance(0.55f);
    EXPECT_FLOAT_EQ(ContainerX(), -LevelDialog::kPageSpacing);
    Swipe(90);
    app.Advance(0.55f);
    EXPECT_FLOAT_EQ(ContainerX(), -LevelDialog::kPageSpacing);
    Swipe(150);
    EXPECT_EQ(DotOf(), 0);
    app.Advance(0.55f);
    EXPECT_FLOAT_EQ(ContainerX(), 0.f);
}

TEST_F(LevelBrowser, AnotherThemeReusesThePagesAndStartsOnItsOwnFirstPage) {
    Reach(8, 4);
    OpenTheme(kTwoPages);
    Swipe(-150);
    app.Advance(0.55f);
    // The head bar has a return button of its own (hidden at home): press the browser's.
    app.Tap(app.Levels().GetNode()->Find("BtReturn")->CanvasPosition());
    EXPECT_FALSE(app.Levels().IsShown());
    ASSERT_TRUE(app.Themes().IsShown());
    EXPECT_EQ(app.Centre(), kTwoPages);
    // A one-page theme: no dots, and swipes do nothing.
    app.CentreOn(2);
    app.Tap(BrowserApp::kCard);
    ASSERT_TRUE(app.Levels().IsShown());
    EXPECT_EQ(app.Levels().PageList.size(), 2u);
    EXPECT_FALSE(app.Levels().PageList[1]->GetNode()->ActiveSelf());
    EXPECT_FALSE(app.Levels().DotContainer->ActiveSelf());
    EXPECT_FLOAT_EQ(ContainerX(), 0.f);
    Swipe(-150);
    app.Advance(0.55f);
    EXPECT_FLOAT_EQ(ContainerX(), 0.f);
    for (int i = 0; i < Page::kLevels; ++i) EXPECT_TRUE(Button(0, i)->IsOpen()) << i;
}

TEST(LevelBrowserReplay, AFinishedLevelReplaysWithoutItsFirstPassRewards) {
    BrowserApp app(BaseContent());
    DataManager& dm = app.data();
    dm.SetGuideFinished(GuideSlider::kGuide);
    // Theme 1 done (levels 1 and 2), playing level 3.
    app.Enter(kPlaySceneName);
    ASSERT_TRUE(app.WinLevel());
    ASSERT_TRUE(app.WinLevel());
    ASSERT_EQ(dm.CurrentLevel(), 3);
    const int nKnowledge = dm.KnowledgeCount(), nBox = dm.LevelBox();
    app.OpenBrowser();
    app.Tap(BrowserApp::kCard);
    ASSERT_TRUE(app.Levels().IsShown());
    BtLevel* first = app.Levels().PageList[0]->LevelList[0];
    app.Tap(first->GetNode()->CanvasPosition());
    app.Frame();
    ASSERT_EQ(app.Scene(), kPlaySceneName);
    EXPECT_EQ(dm.CurrentLevel(), 1);
    EXPECT_EQ(dm.HighestLevel(), 3);
    const int nCoins = dm.GetCurrencyCount(Currency::Gold);
    ASSERT_TRUE(app.WinLevel());
    EXPECT_EQ(dm.KnowledgeCount(), nKnowledge);
    EXPECT_EQ(dm.LevelBox(), nBox);
    EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), nCoins);
    EXPECT_EQ(dm.HighestLevel(), 3);
}

}  // namespace
}  // namespace ink::test
