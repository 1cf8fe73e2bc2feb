// The resource update against a real service's storage: files arrive one at a time,
// a file that fails is tried again within the process's retry budget, the local
// version moves only when every file is there, and a listed path that would leave the
// update folder refuses the update.
#include <chrono>
#include <fstream>
#include <thread>

#include "CloudTestSupport.h"
#include "TestApp.h"
#include "cloud/client/ServiceCloudClient.h"
#include "platform/Prefs.h"
#include "services/SdkManager.h"

namespace ink::test {
namespace {

using nlohmann::json;

// The real client, except that one file's download fails a given number of times.
class FlakyDownloads : public ICloudClient {
public:
    // sFailing is compared with the end of a location, and nFailures is how many of its downloads
    // fail before the inner client gets to serve it.
    FlakyDownloads(std::shared_ptr<ICloudClient> inner, std::string sFailing, int nFailures)
        : m_pInner(std::move(inner)), m_sFailing(std::move(sFailing)), m_nLeft(nFailures) {}
    // Apart from Download, calls go straight to the real client, so sign-in and the config fetch
    // run against the live service.
    void CheckAndFixDependencies(std::function<void(CloudDependencyStatus)> f) override { m_pInner->CheckAndFixDependencies(f); }
    void SetAnalyticsCollectionEnabled(bool b) override { m_pInner->SetAnalyticsCollectionEnabled(b); }
    void LogEvent(const std::string& n, const CloudParameters& p) override { m_pInner->LogEvent(n, p); }
    void SignInAnonymously(std::function<void(bool, const std::string&)> f) override { m_pInner->SignInAnonymously(f); }
    void GetData(const std::string& p, DataDone f) override { m_pInner->GetData(p, f); }
    void SetData(const std::string& p, json v, WriteDone f) override { m_pInner->SetData(p, v, f); }
    void MergeData(const std::string& p, json v, WriteDone f) override { m_pInner->MergeData(p, v, f); }
    void FetchRemoteConfig(DataDone f) override { m_pInner->FetchRemoteConfig(f); }
    void Download(const std::string& sLocation, const std::filesystem::path& dest, Progress p,
                  std::function<void(bool, const std::string&)> onDone) override
    {
        // The request is noted before its outcome is decided, so failed attempts show in ListAsked
        // as well and a test can count the retries.
        ListAsked.push_back(sLocation);
        if (sLocation.ends_with(m_sFailing) && m_nLeft > 0) {
            --m_nLeft;
            // onDone is called before Download returns, and nothing is written to dest. The caller
            // has to cope with a failure that arrives inside its own call.
            onDone(false, "the connection dropped");
            return;
        }
        m_pInner->Download(sLocation, dest, p, onDone);
    }
    std::vector<std::string> ListAsked;

private:
    std::shared_ptr<ICloudClient> m_pInner;
    std::string m_sFailing;
    int m_nLeft;
};

class ResourceUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pScratch = std::make_unique<ScratchStore>(StoreKind::Sqlite);
        const auto v = m_pScratch->Dir() / "storage" / "default" / "upd" / "v1.0.0.2";
        std::filesystem::create_directories(v / "sub");
        // Each file holds a different letter, so a test can tell that the right content landed
        // under the right name.
        std::ofstream(v / "a.json") << "A";
        std::ofstream(v / "sub" / "b.json") << "B";
        std::ofstream(v / "c.json") << "C";
        cloud::CloudService::Options options;
        options.ConfigFile = m_pScratch->Dir() / "config.json";
        options.StorageDir = m_pScratch->Dir() / "storage";
        // The service is started on an empty config. Start writes the real one later, which is why
        // it has to ask for a reload.
        std::ofstream(options.ConfigFile) << "{}";
        m_pLive = std::make_unique<LiveService>(m_pScratch->Open(), options);
    }
    // This runs before the fixture's members are destroyed, so SdkManager is reset while the Prefs
    // it was handed by raw pointer still exists.
    void TearDown() override { SdkManager::instance().Reset(); }

    // Brings the SDK to the point where the config is fetched but no update has begun. The order
    // matters: config file and reload, then prefs and client, then the environment, and InitSdk
    // after all of them.
    void Start(const json& resUpd, int nFailures)
    {
        // resUpd is dumped to text first and stored as a string value, the form in which the
        // update is kept in the config.
        std::ofstream(m_pScratch->Dir() / "config.json") << json{{"APP_CFG_RES_UPD", resUpd.dump()}}.dump();
        m_pLive->Service().ReloadConfig();
        const auto data = m_app.DataDir() / "data";
        std::filesystem::create_directories(m_app.DataDir() / "assets");
        std::ofstream(m_app.DataDir() / "assets" / SdkManager::kConfigResource) << "{}";
        m_pPrefs = std::make_unique<Prefs>(data / "prefs.db");
        cloud::ServiceCloudClient::Options o;
        o.DataDir = data;
        o.OutboxFile = data / "prefs.db";
        o.Transport = std::make_shared<cloud::HttpTransport>("http://127.0.0.1:" + std::to_string(m_pLive->Port()));
        // The file that fails is fixed to sub/b.json, the second in the tests' lists. With
        // nFailures 0 the wrapper passes every download on.
        m_pFlaky = std::make_shared<FlakyDownloads>(std::make_shared<cloud::ServiceCloudClient>(o), "sub/b.json", nFailures);
        SdkManager& sdk = SdkManager::instance();
        // These cases start the update themselves, step by step.
        sdk.SetEnvironment({data, m_app.DataDir() / "assets", nullptr, m_pPrefs.get(), true, false});
        sdk.SetCloudClient(m_pFlaky);
        sdk.InitSdk();
        // The tests ask for the update's status next, and that needs the fetched config to compare
        // with the stored version.
        Pump([&] { return sdk.IsRemoteConfigFetched(); });
    }
    // Runs frames until cond holds or ten seconds have passed. cond is asked once more at the end,
    // so a result that comes in with the last frame still counts, and a timeout returns false.
    template <class F>
    bool Pump(F cond)
    {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!cond() && std::chrono::steady_clock::now() < tEnd) {
            m_app.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return cond();
    }

    std::unique_ptr<ScratchStore> m_pScratch;
    std::unique_ptr<LiveService> m_pLive;
    TestApp m_app;
    std::unique_ptr<Prefs> m_pPrefs;
    std::shared_ptr<FlakyDownloads> m_pFlaky;
};

TEST_F(ResourceUpdate, ThreeFilesWhoseSecondFailsTwiceAllArriveWithOneRetryLeft)
{
    // Two failures are fewer than the three retries the process has, so the update can still
    // finish.
    Start({{"ResVer", "1.0.0.2"}, {"ResSize", 3}, {"ResList", {"a.json", "sub/b.json", "c.json"}}}, 2);
    SdkManager& sdk = SdkManager::instance();
    // ResUpdateStatus fills the list of files to fetch; ResUpdateStart then works through it. The
    // list is checked in between, before downloads shorten it.
    sdk.ResUpdateStatus();
    EXPECT_EQ(sdk.UpdFileList(), (std::vector<std::string>{"a.json", "sub/b.json", "c.json"}));
    sdk.ResUpdateStart();
    // Both conditions are needed: the list must be used up and the operation over before files and
    // version are looked at.
    ASSERT_TRUE(Pump([&] { return sdk.UpdFileList().empty() && !sdk.OperationInProgress(); }));
    const auto upd = m_app.DataDir() / "data" / "upd";
    EXPECT_EQ(ReadFileText(upd / "a.json"), "A");
    EXPECT_EQ(ReadFileText(upd / "sub" / "b.json"), "B");
    EXPECT_EQ(ReadFileText(upd / "c.json"), "C");
    EXPECT_EQ(m_pPrefs->GetString("LocalResVer"), "1.0.0.2");
    EXPECT_EQ(sdk.RetryIndex(), 2) << "one retry is left for the rest of the process";
    // Five requests for three files: a once, b three times (two failures and the success), c once.
    // c comes after b's last try, so a failing file is repeated on the spot and not put off to the
    // end.
    EXPECT_EQ(m_pFlaky->ListAsked,
              (std::vector<std::string>{"upd/v1.0.0.2/a.json", "upd/v1.0.0.2/sub/b.json", "upd/v1.0.0.2/sub/b.json",
                                        "upd/v1.0.0.2/sub/b.json", "upd/v1.0.0.2/c.json"}));
    // The file name comes first and the folder second. A missing file gives nullopt, which stays
    // distinct from an empty one.
    EXPECT_EQ(sdk.LoadResBundle("b.json", "sub"), "B");
    EXPECT_EQ(sdk.LoadResBundle("none.json"), std::nullopt);

    // Up to date now: nothing more is listed.
    sdk.ResUpdateStatus();
    EXPECT_TRUE(sdk.UpdFileList().empty());
}

TEST_F(ResourceUpdate, AFileThatKeepsFailingAbandonsTheUpdateWithoutStoringTheVersion)
{
    // Ten failures are more than the retries can absorb, so sub/b.json never arrives.
    Start({{"ResVer", "1.0.0.2"}, {"ResList", {"a.json", "sub/b.json", "c.json"}}}, 10);
    SdkManager& sdk = SdkManager::instance();
    sdk.ResUpdateStatus();
    sdk.ResUpdateStart();
    // An abandoned update empties its list too, so this wait ends just as for a success. The
    // stored version is what tells the two apart.
    ASSERT_TRUE(Pump([&] { return sdk.UpdFileList().empty() && !sdk.OperationInProgress(); }));
    EXPECT_EQ(sdk.RetryIndex(), 3);
    EXPECT_EQ(m_pPrefs->GetString("LocalResVer", "1.0.0.0"), "1.0.0.0");
    // c.json stands behind the failing file and is never reached.
    EXPECT_FALSE(std::filesystem::exists(m_app.DataDir() / "data" / "upd" / "c.json"));
}

TEST_F(ResourceUpdate, APathThatLeavesTheUpdateFolderRefusesTheUpdate)
{
    // The ways out of the folder: straight up, up from within a subfolder, an absolute path,
    // backslashes as separators, and an empty name that is no file at all.
    for (const char* sBad : {"../prefs.db", "sub/../../x", "/etc/passwd", "a\\..\\b", ""}) {
        SCOPED_TRACE(sBad);
        // Start runs once per path within a single test and replaces m_pPrefs, so SdkManager is
        // reset first, while the old Prefs is still alive.
        SdkManager::instance().Reset();
        // The harmless a.json stands before the bad path, so an empty list afterwards shows that
        // the update is refused as a whole and not merely trimmed.
        Start({{"ResVer", "1.0.0.2"}, {"ResList", {"a.json", sBad}}}, 0);
        SdkManager::instance().ResUpdateStatus();
        EXPECT_TRUE(SdkManager::instance().UpdFileList().empty());
        EXPECT_TRUE(SdkManager::instance().UpdResVer().empty());
    }
}

}  // namespace
}  // namespace ink::test
