// The whole road by pointer: the start scene, the home screen, play, every level of the
// content won by dragging across the wheel, and back home at the end of the content.
#include <gtest/gtest.h>

#include "FrontTestApp.h"
#include "frontend/LoginPanel.h"
#include "play/PlayManager.h"
#include "progression/ThemeDialog.h"
#include "progression/ThemeItem.h"
#include "play/WordRegion.h"
#include "state/DataManager.h"

namespace ink::test {
namespace {

TEST(StartFlow, FromStartThroughEveryLevelToTheEndOfTheContent) {
    FrontTestApp app(BaseContent(/*bCreatePersistent=*/false));
    app.Enter(kStartSceneName);
    ASSERT_TRUE(app.RunUntil([&] { return app.Scene() == kHomeSceneName; }, 3.5f));
    ASSERT_TRUE(app.RunUntil([] { return LoadingManager::instance && LoadingManager::instance->IntroDone(); }, 1.5f));
    ASSERT_TRUE(app.Click("BtPlay"));
    ASSERT_TRUE(app.RunUntil([&] { return app.Scene() == kPlaySceneName; }, 1.f));

    DataManager& dm = app.data();
    const int nLevels = static_cast<int>(dm.LevelAsset->levelArray.size());
    ASSERT_GE(nLevels, 2);
    for (int nLevel = 1; nLevel <= nLevels; ++nLevel) {
        SCOPED_TRACE(nLevel);
        ASSERT_EQ(dm.CurrentLevel(), nLevel);
        ASSERT_TRUE(app.RunUntil([] { return PlayManager::instance != nullptr; }, 1.f));
        ASSERT_TRUE(app.WinLevel()) << "level " << nLevel << " was not won";
        app.Frame();
        EXPECT_TRUE(dm.IsLevelPassed(nLevel));
        if (nLevel < nLevels) {
            EXPECT_EQ(app.Scene(), kPlaySceneName);
            EXPECT_EQ(dm.CurrentLevel(), nLevel + 1);
            EXPECT_EQ(dm.HighestLevel(), nLevel + 1);
        }
    }

    // The content is exhausted: home, with the notice, and both pointers back at level 1.
    ASSERT_TRUE(app.RunUntil([&] { return app.Scene() == kHomeSceneName; }, 10.f));
    EXPECT_TRUE(dm.ThemeFinished);
    EXPECT_EQ(dm.CurrentLevel(), 1);
    EXPECT_EQ(dm.HighestLevel(), 1);
    app.Advance(1.5f);
    EXPECT_TRUE(LoadingManager::instance->ComingSoon->ActiveInHierarchy());
    // The daily gift, due since the daily level was reached, opens over it and is taken first.
    ASSERT_TRUE(LoginPanel::instance && LoginPanel::instance->IsShown());
    for (int i = 0; i < 600 && LoginPanel::instance->IsShown(); ++i) app.PlayStep();
    ASSERT_FALSE(LoginPanel::instance->IsShown());
    // The theme list is open on its coming-soon card; a swipe ends its lesson, then it closes.
    ThemeDialog* themes = LoadingManager::instance->m_dialogTheme;
    ASSERT_TRUE(themes->IsShown());
    EXPECT_FALSE(themes->CentreItem()->IsAvailable());
    app.Drag({{0, -64}, {-60, -64}, {-130, -64}});
    app.Advance(0.6f);
    app.Tap(themes->BtClose->CanvasPosition());
    ASSERT_FALSE(themes->IsShown());

    // Play starts over at the first level, which is a replay now.
    ASSERT_TRUE(app.Click("BtPlay"));
    ASSERT_TRUE(app.RunUntil([&] { return app.Scene() == kPlaySceneName; }, 1.f));
    EXPECT_EQ(dm.CurrentLevel(), 1);
    ASSERT_TRUE(app.RunUntil([] { return PlayManager::instance != nullptr; }, 1.f));
    app.Frame();  // the level starts on the scene's first frame
    EXPECT_TRUE(PlayManager::instance->IsPassedLevel());
}

}  // namespace
}  // namespace ink::test
