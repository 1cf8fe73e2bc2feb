// The facade's core: start-up, analytics routing, the main-thread queue and the
// device utilities. Ads, cloud, remote configuration and social live in their own files.
#include "services/SdkManager.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Os.h"
#include "cloud/client/ServiceCloudClient.h"
#include "cloud/client/ServiceSocialClient.h"
#include "platform/Prefs.h"
#include "platform/clients/HouseAdClient.h"
#include "services/SdkBridge.h"

namespace ink {

// The one facade, made on the first call and destroyed at program exit.
SdkManager& SdkManager::instance()
{
    static SdkManager s_instance;
    return s_instance;
}

// The listener is cut first because the ad client is shared and may outlive this object. The cloud
// and social clients go before the transport they were given.
SdkManager::~SdkManager()
{
    if (m_pAdClient) m_pAdClient->SetListener(nullptr);
    m_pCloud.reset();
    m_pSocial.reset();
    m_pTransport.reset();
    m_pShareActivity.reset();
    m_pAdClient.reset();
    m_pAttribution.reset();
    m_listAnalytics.clear();
    m_listObservers.clear();
}

// Returns the facade to its state before InitSdk, so that it can be started again. Clients,
// observers and the login screen set from outside are dropped too and have to be attached anew.
void SdkManager::Reset()
{
    if (m_pAdClient) m_pAdClient->SetListener(nullptr);
    m_env = {};
    m_sCloudUrl.clear();
    m_pathCloudDb.clear();
    m_bSdkInited = false;
    m_bIsDebug = false;
    m_listAnalytics.clear();
    m_listObservers.clear();
    m_pAdClient.reset();
    m_pSocial.reset();
    m_pShareActivity.reset();
    m_pCloud.reset();
    m_pAttribution.reset();
    m_sUid.clear();
    m_fnPlayerDataSink = nullptr;
    m_sKeyAdService.clear();
    m_sKeyAnalytics.clear();
    m_sAppGuidAttribution.clear();
    m_bVideoIsLoad = m_bIsWatchOver = m_bBannerLoad = false;
    m_fnRewardOverEvent = m_fnRewardFailEvent = m_fnInterstitialCloseEvent = nullptr;
    m_bCloudInited = m_bCloudHandlers = m_bRemoteConfigReady = false;
    m_sFcmToken.clear();
    m_mapDefaultRemoteConfig.clear();
    m_activeRemoteConfig = nlohmann::json::object();
    m_bFetchDone = m_bFetchOk = m_bResUpdateStarted = false;
    m_pathUpd.clear();
    m_listUpdFile.clear();
    m_nRetryIndex = 0;
    m_sUpdResVer.clear();
    m_bOperationInProgress = false;
    // A new flag rather than a cleared one: work that still holds the old pointer keeps seeing the
    // old value.
    m_pCancel = std::make_shared<std::atomic<bool>>(false);
    m_sWebCfgUrl.clear();
    m_sWebCfgShare.clear();
    m_sDefaultShareLink.clear();
    m_sSupportEmail.clear();
    m_sPrivacyUrl.clear();
    m_fnFBShareCbAction = nullptr;
    m_pTransport.reset();
    m_fnLoginScreen = nullptr;
    m_bLoginPending = false;
    m_sTmpOldUid.clear();
    m_fnAfterSignIn = nullptr;
    // Other threads may be posting, so the queue is emptied under its lock. Steps still waiting
    // are dropped without being run.
    std::lock_guard lock(m_mutexQueue);
    m_listMainQueue.clear();
}

// The old client loses its listener before it is replaced, as someone else may still hold it. A
// client set before InitSdk is kept, since MakeLocalClients only fills an empty place.
void SdkManager::SetAdClient(std::shared_ptr<IAdClient> client)
{
    if (m_pAdClient) m_pAdClient->SetListener(nullptr);
    m_pAdClient = std::move(client);
}

// The fallback is static, so the returned reference stays valid when the environment brings no
// clock.
const IClock& SdkManager::Clock() const
{
    static SystemClock s_clock;
    return m_env.Clock ? *m_env.Clock : s_clock;
}

// ---- Start-up --------------------------------------------------------------------

SdkManager::SdkConfig SdkManager::SdkConfig::Parse(const std::string& sText, std::string* pError)
{
    SdkConfig cfg;
    // With exceptions switched off, broken JSON gives a discarded value, which is not an object
    // and ends in the same error as, say, an array. The caller then gets the defaults.
    const nlohmann::json j = nlohmann::json::parse(sText, nullptr, false);
    if (!j.is_object()) {
        if (pError) *pError = "not a JSON object";
        return cfg;
    }
    // A value of the wrong type is treated as missing; the message names the key, never its value.
    std::vector<std::string> listBad;
    // A missing key is no error and leaves the default; only a present key of the wrong type is
    // reported.
    auto text = [&](const char* sKey, std::string& out) {
        auto it = j.find(sKey);
        if (it == j.end()) return;
        if (it->is_string()) out = it->get<std::string>();
        else listBad.emplace_back(sKey);
    };
    text("KEY_AdService", cfg.KEY_AdService);
    text("KEY_Analytics", cfg.KEY_Analytics);
    text("WebHost", cfg.WebHost);
    text("DefaultShareLink", cfg.DefaultShareLink);
    text("AppGUID_Attribution", cfg.AppGUID_Attribution);
    text("CloudUrl", cfg.CloudUrl);
    text("SupportEmail", cfg.SupportEmail);
    text("PrivacyUrl", cfg.PrivacyUrl);
    if (auto it = j.find("IsDebug"); it != j.end()) {
        if (it->is_boolean()) cfg.IsDebug = it->get<bool>();
        else listBad.emplace_back("IsDebug");
    }
    // The message is written only when there is something to say, so the caller should pass an
    // empty string. A WebHost of 5 and an IsDebug of "yes" give "wrong type for WebHost IsDebug".
    if (pError && !listBad.empty()) {
        std::string s = "wrong type for";
        for (const std::string& k : listBad) s += " " + k;
        *pError = s;
    }
    return cfg;
}

void SdkManager::MakeLocalClients()
{
    if (!m_pAttribution) m_pAttribution = std::make_shared<LocalAttributionClient>();
    if (!m_pAdClient) {
        HouseAdClient::Options options;
        options.NoFill = m_env.NoAds;
        m_pAdClient = std::make_shared<HouseAdClient>(options);
    }
}

void SdkManager::MakeCloudTransport(const std::string& sConfigUrl)
{
    // A cloud client attached by a test brings its own back end.
    if (m_pTransport || m_pCloud || m_env.DataDir.empty()) return;
    // An address set on the facade wins over the one from the settings.
    const std::string sUrl = !m_sCloudUrl.empty() ? m_sCloudUrl : sConfigUrl;
    if (!sUrl.empty()) {
        auto http = std::make_shared<cloud::HttpTransport>(sUrl);
        // An address that is not valid leaves the transport empty and does not fall back to the
        // embedded one. The cloud then stays off and the social client is the local one.
        if (http->IsValid()) m_pTransport = http;
    } else {
        // With no address at all the service runs embedded, with its database, configuration and
        // storage in the data folder unless another database path was set.
        const auto db = m_pathCloudDb.empty() ? m_env.DataDir / "cloud.db" : m_pathCloudDb;
        m_pTransport = cloud::MakeEmbeddedTransport(db, m_env.DataDir / "cloud" / "config.json",
                                                    m_env.DataDir / "cloud" / "storage");
    }
}

// Has to run after MakeCloudTransport: whether a transport exists decides between the local client
// and the one that shares the cloud's service.
void SdkManager::MakeSocialClient()
{
    if (m_pSocial || m_env.DataDir.empty()) return;
    if (!m_pTransport) {
        m_pSocial = std::make_shared<LocalSocialClient>(m_env.DataDir, Clock());
        return;
    }
    // The social network's accounts live in the same service as the player records.
    cloud::ServiceSocialClient::Options options;
    options.DataDir = m_env.DataDir;
    options.Clock = m_env.Clock;
    options.Transport = m_pTransport;
    // Completions go through the main-thread queue, so they run in RunMainThreadQueue and not on
    // the client's own thread.
    options.PostToMain = [this](std::function<void()> fn) { PostToMainThread(std::move(fn)); };
    m_pSocial = std::make_shared<cloud::ServiceSocialClient>(std::move(options));
}

void SdkManager::MakeCloudClient()
{
    if (m_pCloud || !m_pTransport) return;  // without a transport the cloud stays off, as when its check fails
    cloud::ServiceCloudClient::Options options;
    options.DataDir = m_env.DataDir;
    // The outbox goes into the preferences' own file, or prefs.db in the data folder when there
    // are no preferences.
    options.OutboxFile = m_env.Preferences ? m_env.Preferences->File() : m_env.DataDir / "prefs.db";
    options.Transport = m_pTransport;
    m_pCloud = std::make_shared<cloud::ServiceCloudClient>(std::move(options));
}

// Starts everything once. The flag is set before any work, so a second call returns at once, even
// one made during the start.
void SdkManager::InitSdk(RemoteConfigMap defaultRemoteCfg)
{
    if (m_bSdkInited) return;
    m_bSdkInited = true;
    m_bIsDebug = false;
    // The bridge comes first because InitHelper copies the debug setting to it.
    if (Engine* pEngine = Engine::Current()) SdkBridge::Create(*pEngine);
    MakeLocalClients();
    InitResUpdate(std::move(defaultRemoteCfg));
    InitHelper();
}

void SdkManager::InitResUpdate(RemoteConfigMap defaultRemoteCfg)
{
    m_listUpdFile.clear();
    m_nRetryIndex = 0;
    // Stored before the check for a data folder, so the defaults are there even when no update
    // folder can be made.
    m_mapDefaultRemoteConfig = std::move(defaultRemoteCfg);
    if (m_env.DataDir.empty()) return;
    m_pathUpd = m_env.DataDir / "upd";
    std::error_code ec;
    // The error code form does not throw; a failure is logged and the start goes on.
    std::filesystem::create_directories(m_pathUpd, ec);
    if (ec) spdlog::warn("sdk: cannot make the update folder {}: {}", m_pathUpd.string(), ec.message());
}

// Reads the settings resource and starts the services it has keys for. A missing or broken file is
// logged and leaves the default settings, with which the remaining steps still run.
void SdkManager::InitHelper()
{
    SdkConfig cfg;
    const std::filesystem::path file = m_env.AssetsDir / kConfigResource;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        spdlog::error("sdk: the settings resource {} is missing; every outside service stays off", file.string());
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        std::string sError;
        cfg = SdkConfig::Parse(ss.str(), &sError);
        if (!sError.empty()) spdlog::error("sdk: {}: {}", file.string(), sError);
    }

    m_sKeyAnalytics = cfg.KEY_Analytics;
    m_sKeyAdService = cfg.KEY_AdService;
    m_bIsDebug = cfg.IsDebug;
    if (SdkBridge::instance) SdkBridge::instance->IsDebug = cfg.IsDebug;
    m_sWebCfgUrl = cfg.WebHost;
    m_sDefaultShareLink = cfg.DefaultShareLink;
    m_sAppGuidAttribution = cfg.AppGUID_Attribution;
    m_sSupportEmail = cfg.SupportEmail;
    m_sPrivacyUrl = cfg.PrivacyUrl;

    // Attribution needs its app id before Start, and without an id it is not started at all.
    if (!m_sAppGuidAttribution.empty() && m_pAttribution) {
        m_pAttribution->SetAppId(m_sAppGuidAttribution);
        m_pAttribution->SetLogLevel(LocalAttributionClient::kMostDetailed);
        m_pAttribution->Start();
    }
    // The order matters: the transport decides which social client is made, and the cloud client
    // below uses the same transport.
    MakeCloudTransport(cfg.CloudUrl);
    MakeSocialClient();
    // The login screen may have been set before the client existed, so it is passed on now.
    if (m_pSocial && m_fnLoginScreen) m_pSocial->SetLoginScreen(m_fnLoginScreen);
    InitFacebook();
    if (!m_sKeyAnalytics.empty()) InitAnalytics();
    if (!m_sKeyAdService.empty()) InitAdSDK();
    MakeCloudClient();
    // A session kept from an earlier run opens the account's link at once.
    if (m_pCloud && m_pSocial) m_pCloud->SetSocialToken(m_pSocial->SessionToken());
    // Comes last, after the cloud client has the session token, because a successful check leads
    // on to the anonymous sign-in.
    InitCloud();
}

void SdkManager::InitAnalytics()
{
    AnalyticsStartOptions options;  // crash reports, most verbose logging, messaging, location
    // Starts the clients added so far; one added later is started by AddAnalyticsClient.
    for (const auto& client : m_listAnalytics) client->Start(m_sKeyAnalytics, options);
}

void SdkManager::InitCloud()
{
    if (!m_pCloud) {
        spdlog::info("sdk: no cloud back end; its services stay off");
        return;
    }
    // The answer is moved to the main-thread queue, so InitializeCloud runs from there even if the
    // check answers at once.
    m_pCloud->CheckAndFixDependencies([this](CloudDependencyStatus status) {
        PostToMainThread([this, status] {
            if (status == CloudDependencyStatus::Available) {
                InitializeCloud();
            } else {
                spdlog::warn("sdk: the cloud back end is not available (status {}); its services stay off",
                             static_cast<int>(status));
            }
        });
    });
}

void SdkManager::InitializeCloud()
{
    // Guards against a second successful check, which would set the handlers and sign in again.
    if (m_bCloudInited || !m_pCloud) return;
    m_pCloud->SetAnalyticsCollectionEnabled(true);
    // This also opens the cloud branch of LogEvent; events logged earlier do not reach the cloud.
    m_bCloudInited = true;
    m_bCloudHandlers = true;  // messages and tokens, sign-in state
    // Both handlers post to the main thread and test the flag again there, so clearing it also
    // silences messages that are already queued.
    m_pCloud->SetMessagingHandlers(
        [this](const std::string& sToken) { PostToMainThread([this, sToken] { if (m_bCloudHandlers) OnTokenReceived(sToken); }); },
        [this](const std::string& sMessage) { PostToMainThread([this, sMessage] { if (m_bCloudHandlers) OnMessageReceived(sMessage); }); });
    SignInAnonymously();
    InitializeRemoteConfig();
}

// ---- Analytics -------------------------------------------------------------------

void SdkManager::LogEvent(const std::string& sEventName)
{
    LogEvent(sEventName, EventFields{});
}

void SdkManager::LogEvent(const std::string& sEventName, const std::string& sFieldKey, EventValue fieldVal)
{
    EventFields fields;
    fields.Set(sFieldKey, std::move(fieldVal));
    LogEvent(sEventName, std::move(fields));
}

// Sends one event to every receiver, each in its own form: observers and the social client get the
// typed fields, analytics clients and the cloud get texts. The shorter overloads end up here.
void SdkManager::LogEvent(const std::string& sEventName, EventFields fields)
{
    // Added before anyone is called, so all receivers see the uid once it is known. The fields are
    // a copy, so the caller's set does not change.
    if (!m_sUid.empty()) fields.Set("uid", m_sUid);
    // Observers see the event as the game logged it; they may add clients or observers
    // while handling it, so walk copies.
    const auto listObservers = m_listObservers;
    for (const auto& observer : listObservers) observer->LogEvent(sEventName, fields);
    if (m_pSocial && m_pSocial->IsInitialized()) m_pSocial->LogAppEvent(sEventName, std::nullopt, fields);

    // The analytics services take texts: integers in decimal, texts as they are.
    EventFields textFields;
    CloudParameters listParams;
    listParams.reserve(fields.Size());
    for (const auto& [sName, value] : fields) {
        std::string sText = value.ToText();
        // The text is copied here and moved on the next line; the other way round this set would
        // receive an emptied string.
        textFields.Set(sName, sText);
        listParams.emplace_back(sName, std::move(sText));
    }
    // Copied for the same reason as the observers: a client may add another while it handles the
    // event.
    const auto listClients = m_listAnalytics;
    for (const auto& client : listClients) client->LogEvent(sEventName, textFields);

    if (m_bCloudInited && m_pCloud) {
        // The cloud gets underscores for colons, so "quiz:open:back" arrives as "quiz_open_back";
        // the other receivers keep the colons.
        std::string sCloudName = sEventName;
        for (char& c : sCloudName)
            if (c == ':') c = '_';
        m_pCloud->LogEvent(sCloudName, listParams);
    }
}

void SdkManager::AddAnalyticsClient(std::shared_ptr<IAnalyticsClient> client)
{
    if (!client) return;
    // A filled key means the settings have been read, so the client is started on the spot. Before
    // that the key is empty, and InitAnalytics starts the client later if a key turns up.
    if (!m_sKeyAnalytics.empty()) client->Start(m_sKeyAnalytics, AnalyticsStartOptions{});
    m_listAnalytics.push_back(std::move(client));
}

// Observers are not started and need no key; they receive events from the moment they are added.
void SdkManager::AddEventObserver(std::shared_ptr<IAnalyticsClient> observer)
{
    if (observer) m_listObservers.push_back(std::move(observer));
}


// ---- Main thread -----------------------------------------------------------------

void SdkManager::PostToMainThread(std::function<void()> fn)
{
    // An empty function is refused here because calling one later would throw in the middle of the
    // queue.
    if (!fn) return;
    std::lock_guard lock(m_mutexQueue);
    m_listMainQueue.push_back(std::move(fn));
}

// Runs the waiting steps in the order they were posted, on the calling thread.
void SdkManager::RunMainThreadQueue()
{
    std::vector<std::function<void()>> listDue;
    {
        std::lock_guard lock(m_mutexQueue);
        // The list is swapped out under the lock and run after it is released. A step that posts
        // another would otherwise wait for a lock its own thread holds.
        listDue.swap(m_listMainQueue);
    }
    // What these post while running waits for the next frame.
    for (auto& fn : listDue) fn();
}

// ---- Device and version ----------------------------------------------------------

bool SdkManager::NetworkAvailable() const
{
    return Os::InternetReachable();
}

// One client in need of the network is enough; a client that was never made does not count.
bool SdkManager::NeedsNetwork() const
{
    return (m_pCloud && m_pCloud->NeedsNetwork()) || (m_pAdClient && m_pAdClient->NeedsNetwork()) ||
           (m_pSocial && m_pSocial->NeedsNetwork());
}

int64_t SdkManager::GetCurTimeStamp()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // Rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives 2, so the result can be up
    // to half a second ahead.
    return (ms + 500) / 1000;
}

std::string SdkManager::GetAndroidID()
{
    const std::string sId = Os::DeviceId();
    // Devices without an id all share the text "unknown", so the result is not empty but need not
    // be unique.
    return sId.empty() ? "unknown" : sId;
}

// Turns a dotted version into one number that can be compared. At least four numeric parts are
// required, even for the short form: "1.2.3" gives nothing, while a fifth part is ignored.
std::optional<int64_t> SdkManager::GetVersionNum(const std::string& sResVer, bool bUseShort)
{
    int64_t n[4] = {0, 0, 0, 0};
    size_t nStart = 0;
    for (int i = 0; i < 4; ++i) {
        if (nStart > sResVer.size()) return std::nullopt;
        size_t nDot = sResVer.find('.', nStart);
        const std::string sPart = sResVer.substr(nStart, nDot == std::string::npos ? std::string::npos : nDot - nStart);
        // Decimal digits only, short enough that the sums cannot overflow.
        if (sPart.empty() || sPart.size() > 9 || sPart.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        n[i] = std::stoll(sPart);
        // After the last part the start is put past the end, so a further turn of the loop finds
        // the version too short and returns nothing.
        nStart = nDot == std::string::npos ? sResVer.size() + 1 : nDot + 1;
    }
    if (bUseShort) return n[0] * 10'000'000 + n[1] * 10'000 + n[2];
    return n[0] * 1'000'000'000 + n[1] * 10'000'000 + n[2] * 100'000 + n[3];
}

}  // namespace ink
