// The start scene: player state made once, the 3 s loading bar, and, offline, the wait
// behind the network dialog when a service in use lives on another machine.
#include <gtest/gtest.h>

#include "FrontTestApp.h"
#include "frontend/StartManager.h"
#include "platform/Os.h"
#include "services/SdkManager.h"
#include "state/DataManager.h"
#include "ui/NetworkDialog.h"

namespace ink::test {
namespace {

float BarFill(FrontTestApp& app) { return app.engine().FindNode("ImgLoading")->Image->Fill; }

int CountRootNodes(FrontTestApp& app, const std::string& sName) {
    int n = 0;
    for (const auto& c : app.engine().Root()->Children())
        if (c->Name == sName && !c->IsDestroyed()) ++n;
    return n;
}

TEST(StartScene, MakesThePlayerStateThenFillsTheBarAndOpensHome) {
    FrontTestApp app(BaseContent(/*bCreatePersistent=*/false));
    ASSERT_EQ(DataManager::instance, nullptr);
    ASSERT_FALSE(SdkManager::instance().IsSdkInited());
    app.engine().LoadScene(kStartSceneName);
    // The services come up as the controller is made; the player state on its first frame.
    EXPECT_TRUE(SdkManager::instance().IsSdkInited());
    EXPECT_EQ(DataManager::instance, nullptr);
    app.Frame();
    app.Frame();
    ASSERT_NE(DataManager::instance, nullptr);
    EXPECT_EQ(app.persistentNode(), DataManager::instance->GetNode());
    EXPECT_LT(BarFill(app), 0.05f);
    EXPECT_FALSE(app.engine().FindNode("NetworkDialog")->ActiveSelf());

    app.Advance(1.5f);
    // Half the time with the default out-quad ease: three quarters full.
    EXPECT_NEAR(BarFill(app), 0.75f, 0.03f);
    app.Advance(1.4f);
    EXPECT_EQ(app.Scene(), kStartSceneName);
    app.Advance(0.15f);
    EXPECT_EQ(app.Scene(), kHomeSceneName);
    EXPECT_EQ(CountRootNodes(app, kPersistentNodeName), 1);
}


TEST(StartScene, OfflineWithOnlyLocalServicesStartsAsOnline) {
    FrontTestApp app(BaseContent(/*bCreatePersistent=*/false, /*bOnline=*/false));
    ASSERT_FALSE(SdkManager::instance().NeedsNetwork());
    app.Enter(kStartSceneName);
    app.Advance(1.5f);
    EXPECT_FALSE(app.engine().FindNode("NetworkDialog")->ActiveSelf());
    EXPECT_GT(BarFill(app), 0.5f);
    app.Advance(1.7f);
    EXPECT_EQ(app.Scene(), kHomeSceneName);
}

TEST(StartScene, OfflineWithARemoteServiceWaitsUntilARetryFindsTheNetwork) {
    FrontTestApp app(BaseContent(/*bCreatePersistent=*/false, /*bOnline=*/false));
    SdkManager::instance().SetCloudClient(std::make_shared<RemoteCloudStub>());
    app.Enter(kStartSceneName);
    app.Advance(10.f);
    EXPECT_EQ(app.Scene(), kStartSceneName);
    EXPECT_EQ(BarFill(app), 0.f);
    auto* dialog = app.engine().FindNode("NetworkDialog")->GetBehaviour<NetworkDialog>();
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->BtOffline->ActiveInHierarchy());

    // Still offline: the retry closes the dialog and opens it again from the start of
    // its entrance, and the bar does not move.
    ASSERT_TRUE(app.Click("BtRetry"));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_LT(dialog->PanelImage->Group->Alpha, 0.5f);
    app.Advance(4.f);
    EXPECT_EQ(app.Scene(), kStartSceneName);
    EXPECT_EQ(BarFill(app), 0.f);

    Os::SetReachabilityOverride(true);
    ASSERT_TRUE(app.Click("BtRetry"));
    EXPECT_FALSE(dialog->IsShown());
    app.Advance(1.5f);
    EXPECT_GT(BarFill(app), 0.5f);
    app.Advance(1.7f);
    EXPECT_EQ(app.Scene(), kHomeSceneName);
}

TEST(StartScene, OfflineWithARemoteServiceCanPlayOffline) {
    FrontTestApp app(BaseContent(/*bCreatePersistent=*/false, /*bOnline=*/false));
    SdkManager::instance().SetCloudClient(std::make_shared<RemoteCloudStub>());
    app.Enter(kStartSceneName);
    app.Advance(1.f);
    auto* dialog = app.engine().FindNode("NetworkDialog")->GetBehaviour<NetworkDialog>();
    ASSERT_TRUE(dialog->IsShown());
    ASSERT_TRUE(app.Click("BtOffline"));
    EXPECT_FALSE(dialog->IsShown());
    app.Advance(3.2f);
    EXPECT_EQ(app.Scene(), kHomeSceneName);
}

TEST(StartScene, ALaterVisitKeepsThePlayerStateAndShowsTheCurrentTheme) {
    FrontTestApp app;  // the player state exists already, as after a first start
    DataManager* dm = &app.data();
    dm->SetCurrentLevel(3);  // the first level of theme 2
    ASSERT_FALSE(SdkManager::instance().IsSdkInited());
    app.Enter(kStartSceneName);
    app.Frame();
    EXPECT_EQ(DataManager::instance, dm);
    // With the player state there the services count as up: not started a second time.
    EXPECT_FALSE(SdkManager::instance().IsSdkInited());
    EXPECT_EQ(CountRootNodes(app, kPersistentNodeName), 1);
    EXPECT_EQ(app.engine().FindNode("ImgBg")->Image->Picture, "bg:2");
    app.Advance(3.2f);
    EXPECT_EQ(app.Scene(), kHomeSceneName);
    EXPECT_EQ(DataManager::instance, dm);
}

}  // namespace
}  // namespace ink::test
