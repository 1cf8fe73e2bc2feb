// The home screen's update check against the operator's configuration on a real
// service: which prompt appears, the per-day limit, and what its buttons do.
#include <chrono>
#include <fstream>
#include <thread>

#include "CloudTestSupport.h"
#include "frontend/FrontTestApp.h"
#include "platform/Os.h"
#include "ui/UpdateDialog.h"

namespace ink::test {
namespace {

using nlohmann::json;

// Runs a live service and the app in one test process. StartWith writes the configuration and
// waits for the app to fetch it; EnterHome, called after it, hands back the dialog that came of
// it.
class UpdatePrompt : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pScratch = std::make_unique<ScratchStore>(StoreKind::Sqlite);
        cloud::CloudService::Options options;
        options.ConfigFile = m_pScratch->Dir() / "config.json";
        std::ofstream(options.ConfigFile) << "{}";
        m_pLive = std::make_unique<LiveService>(m_pScratch->Open(), options);
        Os::SetUrlOpener({"/bin/true"});  // no browser during tests
    }
    void TearDown() override { Os::SetUrlOpener({}); }
    // The operator's configuration, then the facade started and its fetch delivered.
    void StartWith(const json& update)
    {
        // The update settings travel as JSON text inside a JSON string, hence the inner dump. The
        // temporary stream closes at the end of the statement, so the reload below reads a
        // complete file.
        std::ofstream(m_pScratch->Dir() / "config.json")
            << json{{"APP_CFG_UPDATE", update.dump()}, {"APP_CFG_LINK_DOWNLOAD", "https://store.inkling.test/app"}}.dump();
        m_pLive->Service().ReloadConfig();
        std::filesystem::create_directories(m_app.DataDir() / "assets");
        // The app's bundled configuration is empty, so a prompt has to come from what the service
        // sends.
        std::ofstream(m_app.DataDir() / "assets" / SdkManager::kConfigResource) << "{}";
        SdkManager& sdk = SdkManager::instance();
        sdk.SetEnvironment({m_app.DataDir() / "data", m_app.DataDir() / "assets", &m_app.clock(), &m_app.prefs(), true});
        sdk.SetCloudTarget("http://127.0.0.1:" + std::to_string(m_pLive->Port()), {});
        sdk.InitSdk();
        // The wait is bounded by real time, not by the app's own clock. Frames have to keep
        // running meanwhile so that the fetched result is delivered.
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!sdk.IsRemoteConfigFetched() && std::chrono::steady_clock::now() < tEnd) {
            m_app.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Enters the home screen and lets its intro end; the dialog, when one opened.
    UpdateDialog* EnterHome()
    {
        m_app.Enter(kHomeSceneName);
        m_app.Advance(2.f);
        UpdateDialog* dlg = LoadingManager::instance ? LoadingManager::instance->m_dialogUpdate : nullptr;
        return dlg && dlg->IsShown() ? dlg : nullptr;
    }

    // Destroyed in reverse order: the app first, then the service, and last the scratch store
    // whose folder holds the service's config file.
    std::unique_ptr<ScratchStore> m_pScratch;
    std::unique_ptr<LiveService> m_pLive;
    FrontTestApp m_app;
};

TEST_F(UpdatePrompt, TheOperatorsConfigurationDecidesThePrompt)
{
    const std::string sApp = Os::AppVersion();
    struct Case {
        const char* sWhat;
        json update;
        int nShown;  // 0 none, 1 optional, 2 forced
    };
    const std::vector<Case> listCases = {
        {"no update", {{"NeedUpdate", false}}, 0},
        {"forced at the app's own version", {{"NeedUpdate", true}, {"IsForced", true}, {"ForcedVer", sApp}}, 2},
        {"forced below the app's version is optional",
         {{"NeedUpdate", true}, {"IsForced", true}, {"ForcedVer", "0.0.0.1"}, {"DayLimited", 0}}, 1},
        {"a field of the wrong type", {{"NeedUpdate", "yes"}}, 0},
    };
    for (const Case& c : listCases) {
        SCOPED_TRACE(c.sWhat);
        // The singleton outlives a case; a fetched state left over would end the wait in StartWith
        // before the new configuration arrived.
        SdkManager::instance().Reset();
        StartWith(c.update);
        UpdateDialog* dlg = EnterHome();
        ASSERT_EQ(dlg != nullptr, c.nShown != 0);
        if (!dlg) continue;
        EXPECT_EQ(dlg->BtNo->ActiveInHierarchy(), c.nShown == 1);
        EXPECT_EQ(dlg->BtExit->ActiveInHierarchy(), c.nShown == 2);
        dlg->Hide();
    }
}

TEST_F(UpdatePrompt, TheOptionalPromptKeepsToItsDailyLimitAndItsButtonsDoWhatTheySay)
{
    StartWith({{"NeedUpdate", true}, {"IsForced", false}, {"DayLimited", 2}});
    UpdateDialog* dlg = EnterHome();
    ASSERT_NE(dlg, nullptr);
    // Update opens the store page and leaves the prompt up; not now closes it.
    m_app.Tap(dlg->GetNode()->Find("BtYes")->CanvasPosition());
    EXPECT_TRUE(dlg->IsShown());
    m_app.Tap(dlg->BtNo->CanvasPosition());
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_FALSE(Os::QuitRequested());
    // The prompt answered above was the first of the two allowed for the day, so this one uses up
    // the limit.
    EXPECT_NE(EnterHome(), nullptr) << "second entry of the day";
    EXPECT_EQ(EnterHome(), nullptr) << "third entry of the day";
    m_app.clock().AdvanceDays(1);
    EXPECT_NE(EnterHome(), nullptr) << "a new day";
}

TEST_F(UpdatePrompt, TheForcedPromptsExitLeavesTheGame)
{
    StartWith({{"NeedUpdate", true}, {"IsForced", true}, {"ForcedVer", "999.0.0.0"}});
    UpdateDialog* dlg = EnterHome();
    ASSERT_NE(dlg, nullptr);
    m_app.Tap(dlg->BtExit->CanvasPosition());
    EXPECT_TRUE(Os::QuitRequested());
    // The quit request is kept outside the fixture and would still be set for a later test that
    // expects none.
    Os::ClearQuitRequest();
}

}  // namespace
}  // namespace ink::test
