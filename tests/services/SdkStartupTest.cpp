/*
 * Starts the SdkManager singleton over local clients in a test's own folders and checks what comes
 * out: the events each client receives, the signed-in uid, remote values, share links and update
 * prompts. A fixture test adjusts Config or swaps a client, calls Start, acts through the manager,
 * then reads back the files, the cloud's database and an in-memory recorder. The cloud answers
 * from its own thread and its answers arrive during frames, so tests must run frames before
 * relying on the sign-in. The plain tests at the end check configuration parsing and small
 * utilities without starting the manager.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "PipeFeeder.h"
#include "SdkTestSupport.h"
#include "TestApp.h"
#include "platform/Clock.h"
#include "platform/Os.h"
#include "platform/Prefs.h"
#include "cloud/client/ServiceCloudClient.h"
#include "platform/clients/HouseAdClient.h"
#include "services/SdkBridge.h"
#include "services/SdkManager.h"

namespace ink {
namespace {

using test::ReadJsonLines;

// A started facade over the local clients, in a test's own folders.
class SdkStartupTest : public ::testing::Test {
protected:
    // The manager is one object for the whole process, so it is reset before the test as well as
    // after it. Config starts with every key and link empty; a test fills in what it needs before
    // Start writes it out.
    void SetUp() override
    {
        SdkManager::instance().Reset();
        Config = {{"KEY_AdService", ""}, {"KEY_Analytics", ""}, {"IsDebug", false}, {"WebHost", ""},
                  {"DefaultShareLink", ""}, {"AppGUID_Attribution", ""}};
    }
    // TearDown runs before the fixture's members are destroyed, so the manager is reset while the
    // clock and the prefs, which it was given by raw pointer, are still alive.
    void TearDown() override { SdkManager::instance().Reset(); }

    // The configuration goes here and the clients' output goes to Data(). Keeping them apart lets
    // a test search all files in Data() for a key without meeting the configuration that rightly
    // holds it.
    std::filesystem::path Assets() const { return m_app.DataDir() / "assets"; }
    std::filesystem::path Data() const { return m_app.DataDir() / "data"; }

    // InitSdk as the start scene calls it, then the frames that deliver the cloud's answers.
    void Start(SdkManager::RemoteConfigMap defaults = {}, bool bDeliver = true)
    {
        // The configuration file, the environment and both analytics clients are put in place
        // before InitSdk, which reads the keys and starts the clients that have one.
        test::WriteSdkConfig(Assets(), Config);
        std::filesystem::create_directories(Data());
        SdkManager& sdk = SdkManager::instance();
        sdk.SetEnvironment({Data(), Assets(), &m_clock, m_pPrefs.get(), false});
        // Two analytics clients get the same events: this one shows what ends up in a file, with
        // numbers written as texts, while the recorder shows the values exactly as the manager
        // handed them over.
        m_pFile = std::make_shared<JsonLinesAnalytics>(Data() / JsonLinesAnalytics::kFileName, m_clock,
                                                       JsonLinesAnalytics::ValueForm::Text);
        sdk.AddAnalyticsClient(m_pFile);
        sdk.AddAnalyticsClient(m_pRecorder);
        sdk.InitSdk(std::move(defaults));
        if (bDeliver) PumpUntilSignedIn();
    }
    // The cloud answers from its own thread: frames run until the sign-in's "login" event.
    void PumpUntilSignedIn()
    {
        // The limit is real time, because the thread being waited for runs in real time; m_clock
        // would not move on its own.
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The recorder outlives a Reset, so after a second Start it still holds the first run's
        // "login". Comparing with the count at entry makes the loop wait for a new one.
        const size_t nBefore = m_pRecorder->Count("login");
        m_app.Frames(3);
        // The three frames above give the cloud's check a chance to be delivered. If the cloud is
        // still not up after them, as with a failed check, no sign-in is coming and the loop is
        // skipped instead of using up the ten seconds.
        while (m_pRecorder->Count("login") == nBefore && SdkManager::instance().IsCloudInited() &&
               std::chrono::steady_clock::now() < tEnd) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            m_app.Frame();
        }
    }

    // The clients' lines, without the sign-in's own "login" event.
    static std::vector<nlohmann::json> WithoutLogin(std::vector<nlohmann::json> list)
    {
        // The whole name must match, so "login" is dropped while a test's own "login:open" stays.
        // A line without an "event" reads as an empty name and is kept.
        std::erase_if(list, [](const nlohmann::json& j) { return j.value("event", "") == "login"; });
        return list;
    }
    std::vector<nlohmann::json> Analytics() const { return WithoutLogin(ReadJsonLines(Data() / JsonLinesAnalytics::kFileName)); }
    std::vector<nlohmann::json> Social() const { return WithoutLogin(ReadJsonLines(Data() / LocalSocialClient::kEventsFile)); }
    // The events the embedded cloud service kept, in the form of the other clients' lines.
    std::vector<nlohmann::json> Cloud() const
    {
        // A test may have put in another kind of cloud client, which has no database to read; the
        // list is then empty.
        auto* pClient = dynamic_cast<cloud::ServiceCloudClient*>(SdkManager::instance().CloudClient());
        if (!pClient) return {};
        // Events reach the store from the client's own thread, so the queue must drain before the
        // database is opened, or the last events could be absent from the list.
        EXPECT_TRUE(pClient->WaitIdle(std::chrono::seconds(10)));
        std::vector<nlohmann::json> list;
        auto store = cloud::OpenStore("sqlite:" + (Data() / "cloud.db").string());
        for (const cloud::StoreEvent& e : store->Events(1000)) {
            if (e.Name == "login") continue;  // the sign-in's own event
            nlohmann::json fields = nlohmann::json::array();
            // The type is filled in here, not read from the store, so that FieldsOf can take these
            // lines like those of the other clients.
            for (const auto& [k, v] : e.Params) fields.push_back({{"name", k}, {"type", "text"}, {"value", v}});
            list.push_back({{"event", e.Name}, {"fields", fields}});
        }
        return list;
    }

    // Members are initialised in the order they are declared, and the prefs file is placed in this
    // app's folder, so m_app has to stay above m_pPrefs.
    test::TestApp m_app;
    // A fixed moment, so that a logged line can be compared with the exact text "2026-05-06
    // 07:08:09".
    ManualClock m_clock{DateTime{2026, 5, 6, 7, 8, 9}, 1778051289};
    std::unique_ptr<Prefs> m_pPrefs = std::make_unique<Prefs>(m_app.DataDir() / "prefs.db");
    nlohmann::json Config;
    std::shared_ptr<JsonLinesAnalytics> m_pFile;
    // One recorder serves the whole test, even across several starts, so its counts add up.
    std::shared_ptr<RecordingAnalytics> m_pRecorder = std::make_shared<RecordingAnalytics>();
};

// The field list of a line as name -> (type, value).
std::map<std::string, std::pair<std::string, nlohmann::json>> FieldsOf(const nlohmann::json& line)
{
    // A map forgets the order of the fields and keeps the last of two with the same name, so a
    // test that cares about order must read the array itself. The line has to contain "fields":
    // indexing a const json value does not add a missing key.
    std::map<std::string, std::pair<std::string, nlohmann::json>> map;
    for (const auto& f : line["fields"]) map[f["name"]] = {f["type"], f["value"]};
    return map;
}

// Sends one event in each form LogEvent takes here: a bare name, a name with one value, and a name
// with a field list. The expected fields of all three include the uid, though only the last caller
// passes one.
TEST_F(SdkStartupTest, EachFormReachesTheThreeClientsWithTheirOwnNamesAndTypes)
{
    Start();
    const std::string sUid = SdkManager::instance().Uid();
    ASSERT_FALSE(sUid.empty()) << "the local cloud signs in anonymously";

    SdkManager& sdk = SdkManager::instance();
    sdk.LogEvent("quiz:open:over");
    sdk.LogEvent("level:open", "level", 25);
    // The caller's own "uid" must not get through: the signed-in one is expected in its place.
    sdk.LogEvent("asset:add:2001", EventFields{{"assetid", 2001}, {"uid", "forged"}, {"reason", "level:click:lamp"}});

    // The cloud's names have underscores for colons, so "asset:add:2001" is expected there as
    // "asset_add_2001", while the other two clients keep the name as given.
    struct Case {
        const char* Name;
        const char* CloudName;
        std::vector<std::pair<std::string, nlohmann::json>> Fields;  // as the social log keeps them
    } cases[] = {
        {"quiz:open:over", "quiz_open_over", {{"uid", sUid}}},
        {"level:open", "level_open", {{"level", 25}, {"uid", sUid}}},
        {"asset:add:2001", "asset_add_2001", {{"assetid", 2001}, {"uid", sUid}, {"reason", "level:click:lamp"}}},
    };
    const auto analytics = Analytics(), social = Social(), cloud = Cloud();
    ASSERT_EQ(analytics.size(), 3u);
    ASSERT_EQ(social.size(), 3u);
    ASSERT_EQ(cloud.size(), 3u);
    // The recorder's list is not filtered, and the sign-in came before these events. With one
    // login, event i is therefore found at i + 1.
    const size_t nLogin = m_pRecorder->Count("login");
    ASSERT_EQ(m_pRecorder->Events().size(), 3u + nLogin);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(analytics[i]["event"], c.Name);
        EXPECT_EQ(social[i]["event"], c.Name);
        EXPECT_EQ(cloud[i]["event"], c.CloudName);
        EXPECT_EQ(analytics[i]["time"], "2026-05-06 07:08:09");
        const auto a = FieldsOf(analytics[i]), s = FieldsOf(social[i]), k = FieldsOf(cloud[i]);
        // Equal sizes together with the lookups by name below prove that no field is missing and
        // none was added.
        ASSERT_EQ(s.size(), c.Fields.size());
        ASSERT_EQ(a.size(), c.Fields.size());
        ASSERT_EQ(k.size(), c.Fields.size());
        for (const auto& [sName, value] : c.Fields) {
            // Numbers stay numbers only in the social log; the other two take texts.
            EXPECT_EQ(s.at(sName).second, value) << sName;
            EXPECT_EQ(s.at(sName).first, value.is_number() ? "int" : "text") << sName;
            // dump() would put quotes around a string, so strings are taken as they are and only
            // other values are dumped. Level 25 is thus expected as the number 25 in the social
            // log and as the text "25" in the other two.
            const std::string sText = value.is_string() ? value.get<std::string>() : value.dump();
            EXPECT_EQ(a.at(sName), (std::pair<std::string, nlohmann::json>{"text", sText})) << sName;
            EXPECT_EQ(k.at(sName), (std::pair<std::string, nlohmann::json>{"text", sText})) << sName;
            // The facade hands over texts, not just a client that writes texts.
            const EventValue* pHanded = m_pRecorder->Events()[i + nLogin].Fields.Find(sName);
            ASSERT_NE(pHanded, nullptr) << sName;
            EXPECT_EQ(*pHanded, EventValue(sText)) << sName;
        }
    }
    // The fields keep the caller's order, "uid" replaced in place.
    std::vector<std::string> listOrder;
    for (const auto& f : social[2]["fields"]) listOrder.push_back(f["name"]);
    EXPECT_EQ(listOrder, (std::vector<std::string>{"assetid", "uid", "reason"}));
}

TEST_F(SdkStartupTest, BeforeTheCloudAnswersEventsCarryNoUidAndSkipTheCloud)
{
    // No frame runs after InitSdk, so the cloud's answer is not delivered yet, even if its thread
    // has already finished.
    Start({}, false);
    SdkManager::instance().LogEvent("login:open");
    EXPECT_FALSE(SdkManager::instance().IsCloudInited());
    PumpUntilSignedIn();
    ASSERT_TRUE(SdkManager::instance().IsCloudInited());
    SdkManager::instance().LogEvent("login:open");

    const auto analytics = Analytics(), social = Social(), cloud = Cloud();
    ASSERT_EQ(analytics.size(), 2u);
    EXPECT_TRUE(analytics[0]["fields"].empty());
    EXPECT_TRUE(social[0]["fields"].empty());
    EXPECT_EQ(FieldsOf(analytics[1]).count("uid"), 1u);
    // The early event is dropped for the cloud, not queued until the sign-in; the other two
    // clients have both events.
    ASSERT_EQ(cloud.size(), 1u) << "only the event after the cloud started";
    EXPECT_EQ(cloud[0]["event"], "login_open");
}

TEST_F(SdkStartupTest, TheUidIsKeptAcrossRunsOfOneInstall)
{
    Start();
    const std::string sFirst = SdkManager::instance().Uid();
    // Reset stands for the end of a run. The folders and the prefs stay, so the second Start has
    // to find the uid there, not in the manager's memory.
    SdkManager::instance().Reset();
    Start();
    EXPECT_EQ(SdkManager::instance().Uid(), sFirst);
    EXPECT_EQ(sFirst.size(), 28u);
}

// A cloud whose check fails at once, inside the call. Any later attempt to start it or sign in
// fails the test on the spot, while events are collected so that a test can assert there were
// none.
class FailingCloud : public ICloudClient {
public:
    void CheckAndFixDependencies(std::function<void(CloudDependencyStatus)> onDone) override
    {
        onDone(CloudDependencyStatus::UnavailableOther);
    }
    void SetAnalyticsCollectionEnabled(bool) override { ADD_FAILURE() << "the cloud was started"; }
    void LogEvent(const std::string& sName, const CloudParameters&) override { ListEvents.push_back(sName); }
    void SignInAnonymously(std::function<void(bool, const std::string&)>) override { ADD_FAILURE() << "signed in"; }
    std::vector<std::string> ListEvents;
};

TEST_F(SdkStartupTest, AFailedCloudCheckLeavesTheCloudOffAndEventsFlowElsewhere)
{
    auto cloud = std::make_shared<FailingCloud>();
    // Set after SetUp's reset and before InitSdk, so that the start-up check already goes to this
    // client.
    SdkManager::instance().SetCloudClient(cloud);
    Start();
    SdkManager::instance().LogEvent("level:open", "level", 3);
    EXPECT_FALSE(SdkManager::instance().IsCloudInited());
    EXPECT_TRUE(SdkManager::instance().Uid().empty());
    EXPECT_TRUE(cloud->ListEvents.empty());
    EXPECT_EQ(Analytics().size(), 1u);
    EXPECT_EQ(Social().size(), 1u);
    // No remote configuration either: no share link, no update prompt.
    EXPECT_EQ(SdkManager::instance().AppUpdateStatus(), 0);
}

TEST_F(SdkStartupTest, AnEmptyAnalyticsKeyLeavesTheClientUnstartedYetItGetsEveryEvent)
{
    Start();
    // Being started and receiving events are separate: with an empty key IsStarted stays false,
    // yet the event below still reaches the client's file.
    EXPECT_FALSE(m_pFile->IsStarted());
    SdkManager::instance().LogEvent("login:open");
    EXPECT_EQ(m_pRecorder->Count("login:open"), 1u);
    EXPECT_EQ(Analytics().size(), 1u);
    EXPECT_FALSE(SdkManager::instance().AttributionClient()->IsStarted());
}

TEST_F(SdkStartupTest, KeysStartTheirClientsButNeverReachALogAFileOrTheScreen)
{
    // Three different texts, so that a failure tells which key got out.
    const std::vector<std::string> listSecret = {"ad-secret-7f3a", "an-secret-91cd", "attr-secret-55e2"};
    Config["KEY_AdService"] = listSecret[0];
    Config["KEY_Analytics"] = listSecret[1];
    Config["AppGUID_Attribution"] = listSecret[2];
    Config["WebHost"] = "https://share.inkling.test";
    Config["DefaultShareLink"] = "quote";
    // Capturing begins before Start, because the keys are read and handed to the clients during
    // start-up.
    test::LogCapture log;
    Start();
    SdkManager& sdk = SdkManager::instance();
    EXPECT_TRUE(m_pFile->IsStarted());
    EXPECT_TRUE(sdk.AttributionClient()->IsStarted());
    ASSERT_NE(sdk.AdClient(), nullptr);
    // Run everything that logs: events, every kind of ad, a share.
    sdk.LogEvent("login:open", "from", "test");
    sdk.ShowAdBanner();
    // Ads take time to load before they can be shown.
    m_app.Advance(3);
    ASSERT_TRUE(sdk.ShowAdInterstitial({}));
    m_app.Frames(2);
    ASSERT_TRUE(m_app.Click(HouseAdClient::kInterstitialCloseName));
    ASSERT_TRUE(sdk.ShowAdRewardVideo("levelbox", {}, {}));
    m_app.Frames(2);
    // The screen is searched while the video is still up, since its texts are gone once it is
    // closed.
    for (const std::string& sSecret : listSecret) {
        for (const auto& d : m_app.engine().GetDrawList().Items) {
            if (d.Type != DrawItem::Kind::Text) continue;
            EXPECT_EQ(d.Text->Content.find(sSecret), std::string::npos);
        }
    }
    // The video has to play to its end before the click on its close button.
    m_app.Advance(6);
    ASSERT_TRUE(m_app.Click(HouseAdClient::kVideoCloseName));
    sdk.FBShareLink(sdk.GetShareLink("101"));

    const std::string sLog = log.Text();
    // An empty log would let every search below succeed without proving anything.
    EXPECT_FALSE(sLog.empty());
    for (const std::string& sSecret : listSecret) {
        EXPECT_EQ(sLog.find(sSecret), std::string::npos) << sSecret << " was logged";
        // Only plain files directly in the folder are read; subfolders such as "upd" are passed
        // over.
        for (const auto& entry : std::filesystem::directory_iterator(Data())) {
            if (!entry.is_regular_file()) continue;
            EXPECT_EQ(test::ReadWholeFile(entry.path()).find(sSecret), std::string::npos)
                << sSecret << " reached " << entry.path().filename();
        }
    }
}

TEST_F(SdkStartupTest, StartUpRunsOnceAndTheBridgeOutlivesSceneChanges)
{
    m_app.engine().RegisterScene("Empty", [](Engine&) {});
    Start({{"APP_CFG_DB_OPEN", true}});
    Node* pBridge = m_app.engine().FindNode(SdkBridge::kNodeName);
    ASSERT_NE(pBridge, nullptr);
    EXPECT_TRUE(pBridge->Persistent);
    ASSERT_EQ(SdkBridge::instance, pBridge->GetBehaviour<SdkBridge>());
    EXPECT_NE(pBridge->GetBehaviour<DebugConsole>(), nullptr);
    EXPECT_EQ(DebugConsole::DebugLogLevel, 1);
    EXPECT_TRUE(std::filesystem::is_directory(Data() / "upd"));
    EXPECT_EQ(SdkManager::instance().UpdPath(), Data() / "upd");
    EXPECT_TRUE(SdkManager::instance().GetRemoteConfigBooleanValue("APP_CFG_DB_OPEN")) << "the caller's default";

    // Counted after the first start, so that any node made by the second InitSdk, called without a
    // Reset, shows as a difference.
    const size_t nNodes = m_app.engine().NodeCount();
    SdkManager::instance().InitSdk();
    m_app.Frames(2);
    EXPECT_EQ(m_app.engine().NodeCount(), nNodes) << "a second start made something";
    m_app.engine().LoadScene("Empty");
    m_app.Frames(2);
    // The same pointer, not just the same name: the node was carried over, not made again.
    EXPECT_EQ(m_app.engine().FindNode(SdkBridge::kNodeName), pBridge);
    // The bridge keeps delivering main-thread work after the scene change.
    int nRuns = 0;
    SdkManager::instance().PostToMainThread([&] { ++nRuns; });
    // Posted work does not run inside the call, even when posted from the main thread; it waits
    // for the next frame.
    EXPECT_EQ(nRuns, 0);
    m_app.Frame();
    EXPECT_EQ(nRuns, 1);
}

// The values kept from an earlier run come from a plain file only: a pipe in its place is
// not waited on at the start, nor taken for the file when something writes into it.
TEST_F(SdkStartupTest, APipeInPlaceOfTheKeptValuesIsNotWaitedOn)
{
    // Start would make this folder too, but the pipe has to be in place before it.
    std::filesystem::create_directories(Data());
    const auto file = Data() / SdkManager::kRemoteConfigFile;
    test::PipeFeeder pipe(file, R"({"APP_CFG_LINK_DOWNLOAD": "https://pipe.example/"})");
    ASSERT_TRUE(pipe.Made());
    Start({}, /*bDeliver=*/false);
    // The kept values are read as the cloud comes up, before its first fetch is delivered.
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Frames stop as soon as the cloud is up, to look at the kept values alone.
    while (!SdkManager::instance().IsCloudInited() && std::chrono::steady_clock::now() < tEnd) {
        m_app.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Without this, the empty link below could just mean that the kept values had not been looked
    // for yet.
    ASSERT_TRUE(SdkManager::instance().IsCloudInited());
    EXPECT_EQ(SdkManager::instance().GetRemoteConfigStringValue("APP_CFG_LINK_DOWNLOAD"), "");
}

TEST_F(SdkStartupTest, ShareLinksAndTheUpdatePrompt)
{
    // With a host and no remote table, the default page is shared.
    Config["WebHost"] = "https://share.inkling.test";
    Config["DefaultShareLink"] = "quote.html";
    Start({{"APP_CFG_UPDATE", std::string(R"({"NeedUpdate":true,"IsForced":false,"DayLimited":2})")}});
    SdkManager& sdk = SdkManager::instance();
    // The host and the page are joined with a slash. The id plays no part without a table, so
    // "201" below gives the same link as "101".
    EXPECT_EQ(sdk.GetShareLink("101"), "https://share.inkling.test/quote.html");

    // Starts at -1, which is neither result, so the 1 can only come from the callback. It is
    // checked right after the call, so the callback must have run inside it.
    int nResult = -1;
    sdk.FBShareLink(sdk.GetShareLink("201"), [&](int n) { nResult = n; });
    EXPECT_EQ(nResult, 1);
    const auto shares = ReadJsonLines(Data() / LocalSocialClient::kSharesFile);
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]["link"], "https://share.inkling.test/quote.html");
    sdk.FBShareLink("", [&](int n) { nResult = n; });
    EXPECT_EQ(nResult, 0);

    // "DayLimited" 2: the optional prompt twice a day, then not; the next day again.
    EXPECT_EQ(sdk.AppUpdateStatus(), 1);
    EXPECT_EQ(sdk.AppUpdateStatus(), 1);
    // Asking is what uses up the day's allowance: the two calls above each returned 1 and were
    // counted, so the third gets 0 although nothing else changed.
    EXPECT_EQ(sdk.AppUpdateStatus(), 0);
    // The day is taken from the injected clock, so moving it on by one is enough to renew the
    // allowance.
    m_clock.AdvanceDays(1);
    EXPECT_EQ(sdk.AppUpdateStatus(), 1);
    EXPECT_FALSE(sdk.FBIsLoggedIn());
}

TEST_F(SdkStartupTest, WithoutAShareHostThereIsNoLink)
{
    // Config keeps its empty host and no defaults are passed, so there is neither a link to build
    // nor an update entry to prompt from.
    Start();
    EXPECT_EQ(SdkManager::instance().GetShareLink("101"), "");
    EXPECT_EQ(SdkManager::instance().AppUpdateStatus(), 0);
}

TEST(SdkConfigTest, ParsesPresentKeysAndLeavesTheRestEmpty)
{
    std::string sError;
    // Parse returns a usable configuration in every case and reports trouble only through the
    // error text; absent keys are not trouble.
    auto cfg = SdkManager::SdkConfig::Parse(R"({"KEY_AdService":"a","IsDebug":true,"WebHost":"https://h"})", &sError);
    EXPECT_TRUE(sError.empty());
    EXPECT_EQ(cfg.KEY_AdService, "a");
    EXPECT_TRUE(cfg.IsDebug);
    EXPECT_EQ(cfg.WebHost, "https://h");
    EXPECT_TRUE(cfg.KEY_Analytics.empty());
    EXPECT_TRUE(cfg.AppGUID_Attribution.empty());

    // A value of the wrong type counts as missing, and the message names the key only.
    cfg = SdkManager::SdkConfig::Parse(R"({"KEY_Analytics":12345678,"IsDebug":"yes"})", &sError);
    EXPECT_TRUE(cfg.KEY_Analytics.empty());
    EXPECT_FALSE(cfg.IsDebug);
    EXPECT_NE(sError.find("KEY_Analytics"), std::string::npos);
    // The rejected value could be a real key, so it must not appear in a message that may be
    // logged.
    EXPECT_EQ(sError.find("12345678"), std::string::npos);

    // Nothing at all, an array, broken text, and valid JSON that is not an object: each must give
    // an error and an empty configuration. The error is cleared each round so that an earlier
    // message cannot pass for a new one.
    for (const char* sBad : {"", "[1,2]", "{not json", "\"text\""}) {
        sError.clear();
        cfg = SdkManager::SdkConfig::Parse(sBad, &sError);
        EXPECT_FALSE(sError.empty()) << sBad;
        EXPECT_TRUE(cfg.KEY_AdService.empty());
    }
}

TEST(SdkConfigTest, TheShippedResourceHoldsNoDeploymentSecrets)
{
    std::string sError;
    // Reads the resource from the real assets folder, not one written by a test.
    auto cfg = SdkManager::SdkConfig::Parse(test::ReadWholeFile(std::filesystem::path(INKLING_ASSETS_DIR) /
                                                                SdkManager::kConfigResource),
                                            &sError);
    EXPECT_TRUE(sError.empty()) << sError;
    EXPECT_TRUE(cfg.KEY_Analytics.empty());
    EXPECT_TRUE(cfg.AppGUID_Attribution.empty());
    EXPECT_FALSE(cfg.KEY_AdService.empty()) << "the house ads run by default; --no-ads turns them off";
}

TEST(SdkUtilitiesTest, VersionNumbers)
{
    struct Case {
        const char* Text;
        std::optional<int64_t> Normal, Short;
    } cases[] = {
        {"1.0.0.0", 1'000'000'000, 10'000'000},
        {"1.2.3.4", 1'020'300'004, 10'020'003},
        {"2.1.0.3", 2'010'000'003, 20'010'000},
        {"3.0.0.0", 3'000'000'000, 30'000'000},  // past 32 bits
        {"1.2.3.4.9", 1'020'300'004, 10'020'003},  // further parts ignored
        {"1.2.3", std::nullopt, std::nullopt},     // the short form needs four parts too
        {"1.2.x.4", std::nullopt, std::nullopt},
        {"1..3.4", std::nullopt, std::nullopt},
        {"-1.0.0.0", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdkManager::GetVersionNum(c.Text), c.Normal) << c.Text;
        EXPECT_EQ(SdkManager::GetVersionNum(c.Text, true), c.Short) << c.Text;
    }
    // The program's own version must be in the four-part form too.
    EXPECT_TRUE(SdkManager::GetVersionNum(Os::AppVersion()).has_value());
}

TEST(SdkUtilitiesTest, TimeStampDeviceIdAndNetwork)
{
    const int64_t nBefore = static_cast<int64_t>(std::time(nullptr));
    const int64_t nStamp = SdkManager::GetCurTimeStamp();
    // The stamp is held between two readings of the system clock, with one second to spare at the
    // upper end.
    EXPECT_GE(nStamp, nBefore);
    EXPECT_LE(nStamp, static_cast<int64_t>(std::time(nullptr)) + 1);

    const std::string sId = SdkManager::GetAndroidID();
    EXPECT_FALSE(sId.empty());
    EXPECT_EQ(sId, Os::DeviceId());

    for (bool bReachable : {true, false}) {
        Os::SetReachabilityOverride(bReachable);
        EXPECT_EQ(SdkManager::instance().NetworkAvailable(), bReachable);
    }
    // The override is shared by the whole process, so it is removed for the tests that run later.
    Os::SetReachabilityOverride(std::nullopt);
}

}  // namespace
}  // namespace ink
