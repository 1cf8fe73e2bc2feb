#pragma once
// Installs of the game against the real cloud service on a loopback port: a fixture that
// owns a scratch store and the service on it (the cloud database switched on, as the
// social features need), the start of an install's facade with the game's login screen,
// and the frame pumps that wait while the service answers from its own thread.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "CloudTestSupport.h"
#include "cloud/client/ServiceCloudClient.h"
#include "services/SdkManager.h"
#include "ui/SocialLoginDialog.h"

namespace ink::test {

// Base is ::testing::Test or ::testing::TestWithParam<...>. The members stay open: a test
// takes the service away (m_pLive.reset()) and starts it again on the same store.
template <class Base>
class LiveServiceFixture : public Base {
protected:
    void StartService(StoreKind kind)
    {
        m_pScratch = std::make_unique<ScratchStore>(kind);
        m_pStore = m_pScratch->Open();
        WriteConfig(nlohmann::json{{"APP_CFG_DB_OPEN", true}});
        cloud::CloudService::Options options;
        options.ConfigFile = ConfigFile();
        m_pLive = std::make_unique<LiveService>(m_pStore, options);
    }
    std::filesystem::path ConfigFile() const { return m_pScratch->Dir() / "config.json"; }
    // A running service reads the new configuration at once.
    void WriteConfig(const nlohmann::json& j)
    {
        std::ofstream(ConfigFile()) << j.dump();
        if (m_pLive) m_pLive->Service().ReloadConfig();
    }
    int Port() const { return m_pLive->Port(); }

    std::unique_ptr<ScratchStore> m_pScratch;
    std::shared_ptr<cloud::ICloudStore> m_pStore;
    std::unique_ptr<LiveService> m_pLive;
};

// Frames until cond holds or nSeconds pass. The facade's main-thread queue is run too:
// where two installs share an engine, its bridge serves only one of them.
template <class App, class F>
bool PumpUntil(App& app, F cond, int nSeconds)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    while (!cond() && std::chrono::steady_clock::now() < tEnd) {
        app.Frame();
        SdkManager::instance().RunMainThreadQueue();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

// Until every mirrored value has reached the service: an answer may send more, so a few rounds.
template <class App>
void SettleCloud(App& app)
{
    auto* pCloud = dynamic_cast<cloud::ServiceCloudClient*>(SdkManager::instance().CloudClient());
    ASSERT_NE(pCloud, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pCloud->WaitIdle(std::chrono::seconds(10)));
        app.Frames(2);
        SdkManager::instance().RunMainThreadQueue();
    }
}

// Starts the facade of an install whose data folder is dir, against the service on nPort
// (0: the one embedded in the game), with the game's login screen; waits for the sign-in
// and the remote configuration.
template <class App>
void StartSocialInstall(App& app, const std::filesystem::path& dir, int nPort)
{
    std::filesystem::create_directories(dir / "assets");
    std::ofstream(dir / "assets" / SdkManager::kConfigResource) << R"({"WebHost":"","DefaultShareLink":""})";
    SdkManager& sdk = SdkManager::instance();
    sdk.SetEnvironment({dir, dir / "assets", &app.clock(), &app.prefs(), true});
    sdk.SetCloudTarget(nPort ? "http://127.0.0.1:" + std::to_string(nPort) : "", {});
    sdk.SetSocialLoginScreen([](std::shared_ptr<ISocialLoginForm> form) { SocialLoginDialog::Open(std::move(form)); });
    sdk.InitSdk();
    EXPECT_TRUE(PumpUntil(app, [&] { return !sdk.Uid().empty() && sdk.IsRemoteConfigFetched(); }, 20));
}

}  // namespace ink::test
