// The collection from both head bars: the theme rows with their progress, the level part
// with the whole quotation of exactly the finished levels, the empty state, the row
// heights, scrolling, and the way back.
#include <gtest/gtest.h>

#include "BrowserTestApp.h"
#include "play/GameHead.h"
#include "state/DataManager.h"
#include "ui/CollectDialog.h"
#include "ui/ScrollList.h"

namespace ink::test {
namespace {

// Runs the collection dialog through pointer input and reads the result back from its nodes. Each
// test first writes finished levels and unlocked themes into the DataManager, then opens the
// dialog, from home through OpenAtHome or from the level scene through its head bar. Tapping a
// theme row switches from the theme part to the level part, and the return button goes back one
// step at a time. Row and ShownSentences find the rows to tap or check.
class Collection : public ::testing::Test {
protected:
    BrowserApp app;
    // Bound to the app's own data, so app has to be declared above it.
    DataManager& dm = app.data();

    void SetUp() override {
        // Both flags are set before any scene is entered. The corner mark starts on so that tests
        // can tell whether opening the dialog clears it.
        dm.SetCollectEnable(true);
        dm.SetCollectCorner(true);
    }
    CollectDialog* OpenAtHome() {
        app.Enter(kHomeSceneName);
        app.Advance(1.f);
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(app.Click("BtCollect"));
        return app.Home().m_dialogCollect;
    }
    CollectItem* Row(CollectDialog* dlg, int nTheme) {
        for (CollectItem* item : dlg->ThemeItemList)
            if (item->ThemeId == nTheme) return item;
        // Callers use the result unchecked, so ask only for a theme that has a row.
        return nullptr;
    }
    std::vector<SentenceItem*> ShownSentences(CollectDialog* dlg) {
        std::vector<SentenceItem*> list;
        // The list can also hold rows that are switched off, such as those left from a theme with
        // more finished levels. ActiveSelf reads the row's own flag, whatever its parents' state.
        for (SentenceItem* row : dlg->SentenceItemList)
            if (row->GetNode()->ActiveSelf()) list.push_back(row);
        return list;
    }
};

TEST_F(Collection, ThemeRowsShowProgressAndOnlyUnlockedThemesOpen) {
    // Sets up three cases side by side: theme 1 complete, theme 2 unlocked with 3 of its 20
    // levels, theme 3 left locked.
    dm.SetThemeFinishedLevel(1, dm.GetThemeLevelCount(1));
    dm.AddUnlockTheme(2);
    dm.SetThemeFinishedLevel(2, 3);
    CollectDialog* dlg = OpenAtHome();
    ASSERT_TRUE(dlg->IsShown());
    EXPECT_TRUE(dlg->ThemePart->ActiveSelf());
    EXPECT_FALSE(dlg->LevelPart->ActiveSelf());
    // One row per playable theme; the coming-soon slot has none.
    ASSERT_EQ(static_cast<int>(dlg->ThemeItemList.size()), dm.GetThemeCount() - 1);
    EXPECT_FALSE(dm.IsCollectCorner());
    EXPECT_FALSE(app.Home().BtCollect->Children().front()->ActiveSelf());

    CollectItem* done = Row(dlg, 1);
    EXPECT_EQ(app.TextOf(done->TextTheme), "Wisdom");
    EXPECT_EQ(app.TextOf(done->TextLevel), "1-" + std::to_string(dm.GetThemeLevelCount(1)));
    EXPECT_TRUE(app.Shown(done->ImgStatus));
    EXPECT_EQ(done->ImgStatus->Image->Tint, done->LightTint);
    EXPECT_FLOAT_EQ(done->ImgLoadingFill->Image->Fill, 1.f);

    CollectItem* part = Row(dlg, 2);
    EXPECT_EQ(app.TextOf(part->TextPercent), "3/20");
    EXPECT_EQ(part->ImgStatus->Image->Tint, part->DarkTint);

    CollectItem* locked = Row(dlg, 3);
    EXPECT_FALSE(app.Shown(locked->ImgStatus));
    EXPECT_TRUE(app.Shown(locked->ImgLock));
    EXPECT_FALSE(locked->BtOpen->Button->Interactable);
    // A real tap at the row's centre, so the disabled button itself has to stop the level part
    // from opening.
    app.Tap(locked->GetNode()->CanvasPosition());
    EXPECT_FALSE(dlg->IsLevelPartShown());
}

TEST_F(Collection, TheLevelPartListsExactlyTheFinishedLevelsWithTheirWholeSentences) {
    dm.AddUnlockTheme(2);
    dm.SetThemeFinishedLevel(2, 4);
    CollectDialog* dlg = OpenAtHome();
    app.Tap(Row(dlg, 2)->GetNode()->CanvasPosition());
    ASSERT_TRUE(dlg->IsLevelPartShown());
    EXPECT_FALSE(dlg->ThemePart->ActiveSelf());
    EXPECT_EQ(app.TextOf(dlg->TextTheme), "Nature");
    EXPECT_EQ(app.TextOf(dlg->TextLevel), "Levels 1-20");
    EXPECT_EQ(app.TextOf(dlg->TextPercent), "4/20");
    EXPECT_NEAR(dlg->ImgLoadingFill->Image->Fill, 0.2f, 1e-5f);
    EXPECT_FALSE(app.Shown(dlg->EmptyTip));
    const auto rows = ShownSentences(dlg);
    ASSERT_EQ(rows.size(), 4u);
    // Level numbers run on across themes while labels restart at 1 in each. The third row (i = 2)
    // therefore holds level nFirst + 2 but reads "Level 3".
    const int nFirst = dm.GetLevelData(2, 1)->level;
    // Starts far above any row, so the first row passes the overlap check.
    float fPrevBottom = 1e9f;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const LevelItem* item = dm.GetLevelData(nFirst + static_cast<int>(i));
        EXPECT_EQ(rows[i]->LevelId, item->level);
        EXPECT_EQ(app.TextOf(rows[i]->TextLevel), "Level " + std::to_string(i + 1));
        const std::string sText = app.TextOf(rows[i]->TextSentence);
        EXPECT_EQ(sText, CompleteSentence(*item));
        // The sentence data marks its answer words with double asterisks; the shown text must drop
        // the marks and keep the words.
        EXPECT_EQ(sText.find("**"), std::string::npos);
        for (const std::string& w : item->wordlist) EXPECT_NE(sText.find(w), std::string::npos) << w;
        // Each row is as tall as its text plus the label line, and none overlaps the next.
        EXPECT_FLOAT_EQ(rows[i]->Height(), rows[i]->TextSentence->PreferredTextSize().y + SentenceItem::kPadding);
        // Position is the row's centre and y grows upwards, so the top is half a height above it.
        // Rows run downwards, and touching edges are allowed.
        const float fTop = rows[i]->GetNode()->Position.y + rows[i]->Height() / 2.f;
        EXPECT_LE(fTop, fPrevBottom);
        fPrevBottom = rows[i]->GetNode()->Position.y - rows[i]->Height() / 2.f;
    }

    // Back to the themes, then into a theme with nothing collected: the empty state.
    app.Tap(dlg->GetNode()->Find("BtReturn")->CanvasPosition());
    EXPECT_TRUE(dlg->ThemePart->ActiveSelf());
    app.Tap(Row(dlg, 1)->GetNode()->CanvasPosition());
    ASSERT_TRUE(dlg->IsLevelPartShown());
    // The four rows filled for theme 2 must be switched off again here.
    EXPECT_TRUE(ShownSentences(dlg).empty());
    EXPECT_TRUE(app.Shown(dlg->EmptyTip));
    EXPECT_EQ(app.TextOf(dlg->TextPercent), "0/" + std::to_string(dm.GetThemeLevelCount(1)));
    // Return twice closes the dialog.
    app.Tap(dlg->GetNode()->Find("BtReturn")->CanvasPosition());
    app.Tap(dlg->GetNode()->Find("BtReturn")->CanvasPosition());
    EXPECT_FALSE(dlg->IsShown());
}

TEST_F(Collection, AWrappedSentenceGetsARowTallEnoughForEveryLine) {
    // A long quotation wraps over several lines; the row grows with it.
    dm.AddUnlockTheme(2);
    // Finishing the whole theme lists every one of its quotations, short and long.
    dm.SetThemeFinishedLevel(2, dm.GetThemeLevelCount(2));
    CollectDialog* dlg = OpenAtHome();
    app.Tap(Row(dlg, 2)->GetNode()->CanvasPosition());
    float fOneLine = 1e9f, fTallest = 0.f;
    for (SentenceItem* row : ShownSentences(dlg)) {
        fOneLine = std::min(fOneLine, row->Height());
        fTallest = std::max(fTallest, row->Height());
    }
    // The shortest row stands for a single line. With no rows at all the seeds 0 and 1e9 make this
    // fail, so an empty list can't pass.
    EXPECT_GT(fTallest, fOneLine + 20.f) << "no quotation of the theme wraps";
}

TEST_F(Collection, TheListScrollsWithTheFingerAndStopsAtItsEnds) {
    dm.AddUnlockTheme(2);
    dm.SetThemeFinishedLevel(2, dm.GetThemeLevelCount(2));
    CollectDialog* dlg = OpenAtHome();
    app.Tap(Row(dlg, 2)->GetNode()->CanvasPosition());
    ScrollList* list = dlg->SentenceList;
    // The list must be longer than its view, or the drags below would have nothing to scroll.
    ASSERT_GT(list->MaxOffset(), 0.f);
    // A drag up over a row moves the list with it and opens nothing.
    const Vec2 at = ShownSentences(dlg)[2]->GetNode()->CanvasPosition();
    app.Press(at);
    app.MoveTo(at + Vec2{0, 100});
    app.MoveTo(at + Vec2{0, 200});
    // The list follows the finger one to one: two moves of 100 give an offset of 200.
    EXPECT_NEAR(list->Offset(), 200.f, 0.5f);
    app.Release(at + Vec2{0, 200});
    app.Advance(1.f);
    // At least 200, since the list may glide on after the release but must not spring back.
    EXPECT_GE(list->Offset(), 200.f);
    // Far past either end it stops there.
    app.Drag({{0, -400}, {0, 400}, {0, 1200}, {0, 2000}});
    app.Advance(1.f);
    // The finger went up 2400 units, from -400 to 2000, and the offset must rest exactly on the
    // limit.
    EXPECT_FLOAT_EQ(list->Offset(), list->MaxOffset());
    app.Drag({{0, 250}, {0, -550}, {0, -1350}, {0, -2150}, {0, -2950}});
    app.Advance(1.f);
    EXPECT_FLOAT_EQ(list->Offset(), 0.f);
    // Opening again starts at the top.
    list->OnPress(0);
    // Press and release go straight to the list, 300 apart, and no time is advanced before the
    // theme is left and reopened. Neither an old offset nor a glide may carry over.
    list->OnRelease(300);
    app.Tap(dlg->GetNode()->Find("BtReturn")->CanvasPosition());
    app.Tap(Row(dlg, 2)->GetNode()->CanvasPosition());
    EXPECT_FLOAT_EQ(list->Offset(), 0.f);
}

TEST_F(Collection, TheLevelSceneHasItsOwnAndItFreezesTheLink) {
    dm.SetThemeFinishedLevel(1, 2);
    app.Enter(kPlaySceneName);
    app.Advance(1.f);
    PlayManager* pm = PlayManager::instance;
    ASSERT_NE(pm, nullptr);
    ASSERT_NE(pm->m_dialogCollect, nullptr);
    GameHead::instance->OnClickBtCollect();
    EXPECT_TRUE(pm->m_dialogCollect->IsShown());
    // The scene must count this dialog among its open ones, besides the dialog knowing that it is
    // shown.
    EXPECT_TRUE(pm->IsDialogShowing());
    EXPECT_TRUE(dm.IsCollectCorner()) << "only the home screen clears the mark";
    app.Tap(Row(pm->m_dialogCollect, 1)->GetNode()->CanvasPosition());
    // Two levels of theme 1 were finished above, so this scene's own dialog lists two rows.
    EXPECT_EQ(ShownSentences(pm->m_dialogCollect).size(), 2u);
}

}  // namespace
}  // namespace ink::test
