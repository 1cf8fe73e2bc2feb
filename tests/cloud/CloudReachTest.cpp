// The cloud client when the service is out of reach or hangs: a first start offline
// gets its uid once the service comes up, a stored session survives a service that
// fails for a while, and closing the game does not wait out a request's timeout.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "CloudTestSupport.h"
#include "TestApp.h"
#include "cloud/client/CloudOutbox.h"
#include "cloud/client/ServiceCloudClient.h"
#include "platform/Prefs.h"
#include "platform/clients/AnalyticsClient.h"
#include "services/SdkManager.h"

namespace ink::test {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// A port that takes connections and never answers: the kernel completes the handshake
// for the listen queue, so a request is sent and its answer waited for.
class HangingService {
public:
    explicit HangingService(int nPort)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        int nOne = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &nOne, sizeof nOne);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(nPort));
        m_bOk = bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(m_fd, 64) == 0;
    }
    ~HangingService() { close(m_fd); }
    bool Ok() const { return m_bOk; }

private:
    int m_fd = -1;
    bool m_bOk = false;
};

// A free loopback port: one the service had and gave back.
int FreePort()
{
    ScratchStore scratch(StoreKind::Sqlite);
    LiveService live(scratch.Open());
    return live.Port();
}

cloud::ServiceCloudClient::Options ClientOptions(const std::filesystem::path& data, int nPort, int nReadSeconds)
{
    cloud::ServiceCloudClient::Options o;
    o.DataDir = data;
    o.OutboxFile = data / "prefs.db";
    o.Transport = std::make_shared<cloud::HttpTransport>("http://127.0.0.1:" + std::to_string(nPort), 2, nReadSeconds);
    o.BackoffMin = std::chrono::milliseconds(20);
    o.BackoffMax = std::chrono::milliseconds(200);
    return o;
}

TEST(CloudReach, AFirstStartOfflineGetsItsUidOnceTheServiceIsUp)
{
    ScratchStore scratch(StoreKind::Sqlite);
    const int nPort = FreePort();
    TestApp app;
    const auto data = app.DataDir() / "data";
    const auto assets = app.DataDir() / "assets";
    std::filesystem::create_directories(assets);
    std::ofstream(assets / SdkManager::kConfigResource) << R"({"WebHost":"","DefaultShareLink":""})";
    Prefs prefs(data / "prefs.db");
    SdkManager& sdk = SdkManager::instance();
    sdk.Reset();
    sdk.SetEnvironment({data, assets, nullptr, &prefs, true});
    sdk.SetCloudTarget("http://127.0.0.1:" + std::to_string(nPort), {});
    auto recorder = std::make_shared<RecordingAnalytics>();
    sdk.AddEventObserver(recorder);
    sdk.InitSdk();

    Clock::duration longest{};
    auto pump = [&](auto cond, std::chrono::milliseconds limit) {
        const auto tEnd = Clock::now() + limit;
        while (!cond() && Clock::now() < tEnd) {
            const auto t0 = Clock::now();
            app.Frame();
            longest = std::max(longest, Clock::now() - t0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return cond();
    };
    // Offline: a few failed tries, and the game plays on without a uid.
    pump([] { return false; }, std::chrono::milliseconds(1500));
    EXPECT_TRUE(sdk.Uid().empty());
    EXPECT_EQ(recorder->Count("login"), 0u);
    EXPECT_TRUE(sdk.IsRemoteConfigFetched()) << "the fetch ended as failed instead of waiting";
    EXPECT_FALSE(sdk.GetRemoteConfigBooleanValue("APP_CFG_DB_OPEN"));

    // The service comes up, with the database switched on.
    std::ofstream(scratch.Dir() / "config.json") << json{{"APP_CFG_DB_OPEN", true}}.dump();
    cloud::CloudService::Options options;
    options.ConfigFile = scratch.Dir() / "config.json";
    auto store = scratch.Open();
    LiveService live(store, options, nPort);
    ASSERT_TRUE(pump([&] { return recorder->Count("login") > 0; }, std::chrono::seconds(10)))
        << "the sign-in is tried again in the same run";
    const std::string sUid = sdk.Uid();
    EXPECT_EQ(sUid.size(), 28u);
    EXPECT_TRUE(pump([&] { return sdk.GetRemoteConfigBooleanValue("APP_CFG_DB_OPEN"); }, std::chrono::seconds(5)))
        << "the configuration that failed at the start is fetched once the service is back";
    ASSERT_TRUE(pump([&] { return store->Get({"uc_users", sUid}).value_or(nullptr).is_object(); },
                     std::chrono::seconds(5)));
    EXPECT_TRUE((*store->Get({"uc_users", sUid})).contains("regTime"));
    EXPECT_LT(longest, std::chrono::milliseconds(500)) << "a frame waited for the network";
    sdk.Reset();
}

// A service that cannot confirm a stored session for a while must not make a new
// install of this one; only a refused token does.
TEST(CloudReach, AStoredSessionIsKeptUnlessTheServiceRefusesIt)
{
    struct Case {
        int Status;
        bool KeepsUid;
    };
    for (const Case c : {Case{0, true}, Case{503, true}, Case{500, true}, Case{429, true}, Case{401, false},
                         Case{403, false}}) {
        SCOPED_TRACE(c.Status);
        ScratchStore scratch(StoreKind::Sqlite);
        auto embedded = cloud::MakeEmbeddedTransport(scratch.Dir() / "cloud.db", {}, {});
        // The session check answers with the case's status; everything else reaches the service.
        struct Answering : cloud::ICloudTransport {
            std::shared_ptr<cloud::EmbeddedTransport> Inner;
            int Status = 0;
            cloud::Response Call(const cloud::Request& r) override
            {
                if (r.Target == "/v1/session") return {Status, "application/json", R"({"error":"x"})"};
                return Inner->Call(r);
            }
            std::string ServiceName() const override { return Inner->ServiceName(); }
        };
        cloud::ServiceCloudClient::Options o;
        o.DataDir = scratch.Dir();
        o.OutboxFile = scratch.Dir() / "prefs.db";
        o.Transport = embedded;
        std::string sFirst, sSecond;
        {
            cloud::ServiceCloudClient client(o);
            client.SignInAnonymously([&](bool, const std::string& s) { sFirst = s; });
            ASSERT_TRUE(client.WaitIdle(std::chrono::seconds(10)));
        }
        ASSERT_FALSE(sFirst.empty());
        auto answering = std::make_shared<Answering>();
        answering->Inner = embedded;
        answering->Status = c.Status;
        o.Transport = answering;
        cloud::ServiceCloudClient client(o);
        client.SignInAnonymously([&](bool, const std::string& s) { sSecond = s; });
        ASSERT_TRUE(client.WaitIdle(std::chrono::seconds(10)));
        EXPECT_EQ(sSecond == sFirst, c.KeepsUid) << sFirst << " then " << sSecond;
        EXPECT_FALSE(sSecond.empty());
    }
}

TEST(CloudReach, ClosingWhileTheServiceHangsEndsAtOnceAndKeepsWhatWasNotSent)
{
    ScratchStore scratch(StoreKind::Sqlite);
    const auto data = scratch.Dir() / "install";
    std::filesystem::create_directories(data);
    int nPort = 0;
    std::string sUid;
    {
        auto live = std::make_unique<LiveService>(scratch.Open());
        nPort = live->Port();
        cloud::ServiceCloudClient client(ClientOptions(data, nPort, 30));
        client.SignInAnonymously([&](bool, const std::string& s) { sUid = s; });
        ASSERT_TRUE(client.WaitIdle(std::chrono::seconds(10)));
    }
    ASSERT_FALSE(sUid.empty());
    HangingService hanging(nPort);
    ASSERT_TRUE(hanging.Ok());

    // Read timeouts of 30 s: waiting one out would be plain.
    auto client = std::make_unique<cloud::ServiceCloudClient>(ClientOptions(data, nPort, 30));
    client->MirrorValue("EN_CurrentLevel", 7);
    client->MirrorValue("EN_Gold", 340);
    client->GetData("uc_users/" + sUid, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a request is in flight now
    client->MirrorValue("EN_Gold", 355);  // the last write, just before closing
    const auto t0 = Clock::now();
    client.reset();
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(3)) << "closing waited for the hanging request";

    cloud::CloudOutbox outbox(data / "prefs.db");
    std::map<std::string, json> kept;
    for (const auto& e : outbox.Oldest(10)) kept[e.Key] = e.Value;
    EXPECT_EQ(kept, (std::map<std::string, json>{{"EN_CurrentLevel", 7}, {"EN_Gold", 355}}));
}


// What the game does against a service that takes requests and never answers: frames
// go on at their pace, and closing (main drops the cloud client) does not wait.
TEST(CloudReach, AgainstAServiceThatHangsFramesGoOnAndClosingIsPrompt)
{
    const int nPort = FreePort();
    HangingService hanging(nPort);
    ASSERT_TRUE(hanging.Ok());
    TestApp app;
    const auto data = app.DataDir() / "data";
    const auto assets = app.DataDir() / "assets";
    std::filesystem::create_directories(assets);
    std::ofstream(assets / SdkManager::kConfigResource) << "{}";
    Prefs prefs(data / "prefs.db");
    SdkManager& sdk = SdkManager::instance();
    sdk.Reset();
    sdk.SetEnvironment({data, assets, nullptr, &prefs, true});
    sdk.SetCloudTarget("http://127.0.0.1:" + std::to_string(nPort), {});
    sdk.InitSdk();
    Clock::duration longest{};
    const auto tEnd = Clock::now() + std::chrono::milliseconds(1500);
    int nFrames = 0;
    while (Clock::now() < tEnd) {
        const auto t0 = Clock::now();
        app.Frame();
        sdk.SavePlayerData("EN_Gold", nFrames);
        longest = std::max(longest, Clock::now() - t0);
        ++nFrames;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GT(nFrames, 100);
    EXPECT_LT(longest, std::chrono::milliseconds(200)) << "a frame waited for the hanging service";
    EXPECT_TRUE(sdk.Uid().empty());
    const auto t0 = Clock::now();
    sdk.SetCloudClient(nullptr);
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(3)) << "closing waited out the request timeout";
    sdk.Reset();
}

}  // namespace
}  // namespace ink::test
