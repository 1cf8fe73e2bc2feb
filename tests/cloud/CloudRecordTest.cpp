// Installs (each its own data folder) signing in to one real service on a loopback
// port: the player record, the "login" event, the push token, the mirrored values
// with the database switch off and on, and the outbox while the service is away.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <fstream>
#include <thread>

#include "LiveInstall.h"
#include "TestApp.h"
#include "cloud/client/ServiceCloudClient.h"
#include "platform/Prefs.h"
#include "platform/clients/AnalyticsClient.h"
#include "services/SdkManager.h"

namespace ink::test {
namespace {

using nlohmann::json;

// One install: a data folder with its preferences, started against the service.
class Install {
public:
    // A second install shares the first one's engine (one engine at a time) and keeps
    // its own data folder beside the first one's.
    explicit Install(int nPort, Install* pShareEngine = nullptr)
        : m_nPort(nPort),
          m_pApp(pShareEngine ? pShareEngine->m_pApp : std::make_shared<TestApp>()),
          m_sFolder(pShareEngine ? "second" : "first")
    {
        std::filesystem::create_directories(Assets());
        std::ofstream(Assets() / SdkManager::kConfigResource) << R"({"WebHost":"","DefaultShareLink":""})";
    }
    ~Install() { SdkManager::instance().Reset(); }
    std::filesystem::path Assets() const { return m_pApp->DataDir() / m_sFolder / "assets"; }
    std::filesystem::path Data() const { return m_pApp->DataDir() / m_sFolder / "data"; }
    Prefs& Preferences() { return *m_pPrefs; }
    RecordingAnalytics& Events() { return *m_pRecorder; }

    // A start of the game: the facade comes up and frames run until the sign-in's
    // "login" event (or the fetch of the configuration) has arrived.
    void Start()
    {
        SdkManager& sdk = SdkManager::instance();
        sdk.Reset();
        m_pPrefs = std::make_unique<Prefs>(Data() / "prefs.db");
        sdk.SetEnvironment({Data(), Assets(), nullptr, m_pPrefs.get(), true});
        sdk.SetCloudTarget("http://127.0.0.1:" + std::to_string(m_nPort), {});
        m_pRecorder = std::make_shared<RecordingAnalytics>();
        sdk.AddEventObserver(m_pRecorder);
        sdk.InitSdk();
        PumpUntil([&] { return m_pRecorder->Count("login") > 0; });
        Settle();
    }
    template <class F>
    bool PumpUntil(F cond)
    {
        return test::PumpUntil(*m_pApp, cond, 10);
    }
    void Settle() { SettleCloud(*m_pApp); }

private:
    int m_nPort;
    std::shared_ptr<TestApp> m_pApp;
    std::string m_sFolder;
    std::unique_ptr<Prefs> m_pPrefs;
    std::shared_ptr<RecordingAnalytics> m_pRecorder;
};

class CloudRecordTest : public LiveServiceFixture<::testing::TestWithParam<StoreKind>> {
protected:
    void SetUp() override
    {
        INK_NEED_STORE(GetParam());
        StartService(GetParam());
    }
    json Record(const std::string& sUid) { return *m_pStore->Get({"uc_users", sUid}); }
};

TEST_P(CloudRecordTest, FirstAndSecondStartOfTwoInstalls)
{
    Install a(m_pLive->Port());
    Install b(m_pLive->Port(), &a);
    a.Start();
    const std::string sUidA = SdkManager::instance().Uid();
    ASSERT_EQ(sUidA.size(), 28u);
    const json first = Record(sUidA);
    ASSERT_TRUE(first.is_object()) << first;
    EXPECT_EQ(first["regTime"], first["lastLoginTime"]);
    EXPECT_FALSE(first["token"].get<std::string>().empty()) << "the push token arrived with the sign-in";
    EXPECT_EQ(first["token"], a.Preferences().GetString("Key_fcm_token"));
    EXPECT_EQ(first["afid"], "");
    ASSERT_EQ(a.Events().Count("login"), 1u);
    const RecordedEvent& login = *std::find_if(a.Events().Events().begin(), a.Events().Events().end(),
                                               [](const RecordedEvent& e) { return e.Name == "login"; });
    std::vector<std::string> listNames;
    for (const auto& [sName, value] : login.Fields) listNames.push_back(sName);
    EXPECT_EQ(listNames, (std::vector<std::string>{"appVersion", "appID", "deviceName", "deviceModel", "deviceType",
                                                   "deviceID", "deviceOS", "country", "deviceLanguage", "uid",
                                                   "appPlatform", "loginTime", "androidID"}));
    EXPECT_EQ(*login.Fields.Find("uid"), EventValue(sUidA));
    EXPECT_EQ(*login.Fields.Find("country"), *login.Fields.Find("deviceLanguage"));
    EXPECT_EQ(m_pStore->CountEvents("login"), 1) << "the cloud's analytics kept it too";

    b.Start();
    const std::string sUidB = SdkManager::instance().Uid();
    EXPECT_NE(sUidB, sUidA);
    EXPECT_TRUE(Record(sUidB).is_object());

    // Second start of A, its record aged and its token lost: the login time moves, the
    // registration stays, and the stored push token fills the empty token.
    ASSERT_TRUE(m_pStore->Merge({"uc_users", sUidA}, json{{"regTime", 1000}, {"lastLoginTime", 1000}, {"token", ""}}));
    a.Start();
    EXPECT_EQ(SdkManager::instance().Uid(), sUidA);
    const json second = Record(sUidA);
    EXPECT_EQ(second["regTime"], 1000);
    EXPECT_GT(second["lastLoginTime"].get<int64_t>(), 1000);
    EXPECT_EQ(second["token"], a.Preferences().GetString("Key_fcm_token"));

    // A token already there is left alone.
    ASSERT_TRUE(m_pStore->Merge({"uc_users", sUidA}, json{{"token", "kept"}}));
    a.Start();
    EXPECT_EQ(Record(sUidA)["token"], "kept");
}

// A record made only by values mirrored before the sign-in read it (they can arrive
// first) is a new install's: the start gives it its registration time and keeps them.
TEST_P(CloudRecordTest, ARecordOfMirroredValuesOnlyIsGivenItsRegistration)
{
    Install a(m_pLive->Port());
    a.Start();
    const std::string sUid = SdkManager::instance().Uid();
    ASSERT_TRUE(m_pStore->Set({"uc_users", sUid}, json{{"EN_CurrentLevel", 3}}));
    a.Start();
    const json record = Record(sUid);
    EXPECT_EQ(record["EN_CurrentLevel"], 3);
    ASSERT_TRUE(record.contains("regTime")) << record;
    EXPECT_EQ(record["regTime"], record["lastLoginTime"]);
    EXPECT_TRUE(record.contains("afid")) << record;
}

TEST_P(CloudRecordTest, MirroredValuesFollowTheDatabaseSwitch)
{
    WriteConfig(json{{"APP_CFG_DB_OPEN", false}});
    Install a(m_pLive->Port());
    a.Start();
    SdkManager& sdk = SdkManager::instance();
    const std::string sUid = sdk.Uid();
    sdk.SavePlayerData("EN_CurrentLevel", 3);
    std::optional<SdkManager::PlayerData> got;
    sdk.GetPlayerData([&](const SdkManager::PlayerData& m) { got = m; });
    ASSERT_TRUE(got.has_value()) << "answered at once while the database is off";
    EXPECT_TRUE(got->empty());
    a.Settle();
    EXPECT_FALSE(Record(sUid).contains("EN_CurrentLevel"));

    // The operator opens the database; the next start fetches it.
    WriteConfig(json{{"APP_CFG_DB_OPEN", true}});
    a.Start();
    ASSERT_TRUE(sdk.GetRemoteConfigBooleanValue("APP_CFG_DB_OPEN"));
    sdk.SavePlayerData("EN_CurrentLevel", 4);
    sdk.SavePlayerData("EN_Board", std::string("{\"w\":[1]}"));
    sdk.SavePlayerData("EN_CurrentLevel", 5);
    a.Settle();
    EXPECT_EQ(Record(sUid)["EN_CurrentLevel"], 5);
    EXPECT_EQ(Record(sUid)["EN_Board"], "{\"w\":[1]}");
    got.reset();
    sdk.GetPlayerData([&](const SdkManager::PlayerData& m) { got = m; });
    ASSERT_TRUE(a.PumpUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->at("EN_CurrentLevel"), 5);
    EXPECT_TRUE(got->count("regTime"));
}

TEST_P(CloudRecordTest, AReadThatFailsEndsWithAnEmptyMap)
{
    Install a(m_pLive->Port());
    a.Start();
    SdkManager& sdk = SdkManager::instance();
    m_pLive.reset();  // the service goes away
    std::optional<SdkManager::PlayerData> got;
    sdk.GetPlayerData([&](const SdkManager::PlayerData& m) { got = m; });
    ASSERT_TRUE(a.PumpUntil([&] { return got.has_value(); })) << "the loading dialog would wait for ever";
    EXPECT_TRUE(got->empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, CloudRecordTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         StoreKindName);

// The outbox on its own: the service is away while the player plays ten levels.
TEST(CloudOutbox, WritesWaitWhileTheServiceIsAwayAndArriveOnceWhenItIsBack)
{
    ScratchStore scratch(StoreKind::Sqlite);
    auto store = scratch.Open();
    auto live = std::make_unique<LiveService>(store);
    const int nPort = live->Port();
    const auto data = scratch.Dir() / "install";
    std::filesystem::create_directories(data);
    auto makeClient = [&] {
        cloud::ServiceCloudClient::Options options;
        options.DataDir = data;
        options.OutboxFile = data / "prefs.db";
        options.Transport = std::make_shared<cloud::HttpTransport>("http://127.0.0.1:" + std::to_string(nPort), 1, 2);
        options.BackoffMin = std::chrono::milliseconds(20);
        options.BackoffMax = std::chrono::milliseconds(200);
        return std::make_unique<cloud::ServiceCloudClient>(options);
    };
    auto client = makeClient();
    std::string sUid;
    client->SignInAnonymously([&](bool, const std::string& s) { sUid = s; });
    ASSERT_TRUE(client->WaitIdle(std::chrono::seconds(10)));
    ASSERT_FALSE(sUid.empty());

    live.reset();
    // Ten levels: each writes its level, coins and board; the last value of each key counts.
    const auto t0 = std::chrono::steady_clock::now();
    for (int nLevel = 1; nLevel <= 10; ++nLevel) {
        client->MirrorValue("EN_CurrentLevel", nLevel + 1);
        client->MirrorValue("EN_Gold", 100 + nLevel * 10);
        client->MirrorValue("EN_Board_" + std::to_string(nLevel), "done");
    }
    const auto tCaller = std::chrono::steady_clock::now() - t0;
    EXPECT_LT(tCaller, std::chrono::milliseconds(50)) << "the caller never waits for the network";
    client->WaitIdle(std::chrono::seconds(2));
    EXPECT_EQ(client->OutboxSize(), 12u) << "one row per key, kept durably";

    // The game is closed and opened again before the service is back: the rows are still there.
    client.reset();
    live = std::make_unique<LiveService>(store, cloud::CloudService::Options{}, nPort);
    client = makeClient();
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (client->OutboxSize() > 0 && std::chrono::steady_clock::now() < tEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(client->OutboxSize(), 0u);
    json expected = {{"EN_CurrentLevel", 11}, {"EN_Gold", 200}};
    for (int nLevel = 1; nLevel <= 10; ++nLevel) expected["EN_Board_" + std::to_string(nLevel)] = "done";
    EXPECT_EQ(*store->Get({"uc_users", sUid}), expected);
}

// The outbox's disk refuses writes (full; here another connection holds the write lock,
// which fails the same way once the wait runs out). Nothing is lost, and the worker waits
// out a pause instead of trying again and again: before, a batch the service took but the
// outbox could not remove was sent again at once, for ever, and a value that could not be
// kept was retried at once, for ever.
TEST(CloudOutbox, AnOutboxThatCannotBeWrittenWaitsAPauseAndLosesNothing)
{
    ScratchStore scratch(StoreKind::Sqlite);
    const auto data = scratch.Dir() / "install";
    std::filesystem::create_directories(data);
    // Counts the batches sent to the record; can take the outbox's write lock as a batch
    // goes out, so the batch is taken but cannot be removed.
    struct Counting : cloud::ICloudTransport {
        std::shared_ptr<cloud::ICloudTransport> Inner;
        std::function<void()> OnBatch;
        std::atomic<int> Batches{0};
        cloud::Response Call(const cloud::Request& r) override {
            if (r.Method == "PATCH" && r.Target.rfind("/v1/db/uc_users/", 0) == 0) {
                ++Batches;
                if (OnBatch) OnBatch();
            }
            return Inner->Call(r);
        }
        std::string ServiceName() const override { return Inner->ServiceName(); }
    };
    auto transport = std::make_shared<Counting>();
    transport->Inner = cloud::MakeEmbeddedTransport(scratch.Dir() / "cloud.db", {}, scratch.Dir() / "storage");
    ASSERT_TRUE(transport->Inner);
    // A second connection to the preferences, as the game has, that holds the write lock.
    sqlite3* pLocker = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &pLocker), SQLITE_OK);
    std::atomic<bool> bLocked{false};
    auto lock = [&] { bLocked = sqlite3_exec(pLocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK; };
    auto unlock = [&] { sqlite3_exec(pLocker, "COMMIT", nullptr, nullptr, nullptr); };

    cloud::ServiceCloudClient::Options options;
    options.DataDir = data;
    options.OutboxFile = data / "prefs.db";
    options.Transport = transport;
    options.BackoffMin = std::chrono::minutes(10);  // no second try within the test, unless asked for at once
    options.BackoffMax = std::chrono::minutes(10);
    auto client = std::make_unique<cloud::ServiceCloudClient>(options);
    std::string sUid;
    client->SignInAnonymously([&](bool, const std::string& s) { sUid = s; });
    ASSERT_TRUE(client->WaitIdle(std::chrono::seconds(10)));
    ASSERT_FALSE(sUid.empty());

    // A batch taken by the service whose rows cannot be removed: one send, then a pause.
    transport->OnBatch = [&] {
        lock();
        transport->OnBatch = nullptr;
    };
    client->MirrorValue("EN_Gold", 300);
    EXPECT_TRUE(client->WaitIdle(std::chrono::seconds(20))) << "the worker went on sending the same batch";
    ASSERT_TRUE(bLocked);
    EXPECT_EQ(transport->Batches.load(), 1);

    // A value that cannot be kept while the lock is held: kept in memory, tried after a pause.
    client->MirrorValue("EN_Gold", 400);
    EXPECT_TRUE(client->WaitIdle(std::chrono::seconds(20))) << "the worker went on trying to keep the value";
    EXPECT_EQ(transport->Batches.load(), 1);

    // The disk takes writes again: at the next start everything arrives, the latest value winning.
    unlock();
    client.reset();
    options.BackoffMin = std::chrono::milliseconds(20);
    options.BackoffMax = std::chrono::milliseconds(200);
    client = std::make_unique<cloud::ServiceCloudClient>(options);
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (client->OutboxSize() > 0 && std::chrono::steady_clock::now() < tEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(client->OutboxSize(), 0u);
    ASSERT_TRUE(client->WaitIdle(std::chrono::seconds(10)));
    auto& embedded = static_cast<cloud::EmbeddedTransport&>(*transport->Inner);
    const auto record = embedded.Service().Store().Get({"uc_users", sUid});
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["EN_Gold"], 400);
    client.reset();
    sqlite3_close(pLocker);
}

// Only a cloud on another machine makes an offline start wait (the start scene asks).
TEST(CloudTransport, OnlyAServerOnAnotherMachineNeedsTheNetwork) {
    struct Case {
        const char* Url;
        bool Needs;
    };
    for (const Case& c : {Case{"http://localhost:8080", false}, Case{"http://127.0.0.1:9", false},
                          Case{"http://[::1]:8080", false}, Case{"http://cloud.example.org:8080", true},
                          Case{"http://10.0.0.5:80", true}, Case{"http://localhost.example.org:80", true}}) {
        cloud::HttpTransport transport(c.Url);
        EXPECT_EQ(transport.NeedsNetwork(), c.Needs) << c.Url;
    }
    EXPECT_FALSE(cloud::EmbeddedTransport(nullptr, "embedded").NeedsNetwork());
}

}  // namespace
}  // namespace ink::test
