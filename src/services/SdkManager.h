#pragma once
// The one door to outside services. Game code logs analytics, mirrors player data,
// asks for ads and shares only through here; each service sits behind a client
// interface in platform/clients, with a local client that works on a desktop.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/clients/AdClient.h"
#include "platform/clients/AnalyticsClient.h"
#include "platform/clients/AttributionClient.h"
#include "platform/clients/CloudClient.h"
#include "platform/clients/ShareActivity.h"
#include "platform/clients/SocialClient.h"

class IClock;
class Prefs;

namespace ink {

namespace cloud {
class ICloudTransport;
}

class SdkManager : private IAdListener {
public:
    // The deployment's settings, read from the resource "sdk_config". The keys are
    // secrets of the deployment: never logged, never shown.
    struct SdkConfig {
        std::string KEY_AdService;
        std::string KEY_Analytics;
        bool IsDebug = false;
        std::string WebHost;
        std::string DefaultShareLink;
        std::string AppGUID_Attribution;
        std::string CloudUrl;  // a shared inkling-cloud; --cloud overrides it
        std::string SupportEmail;  // where the feedback mail goes
        std::string PrivacyUrl;    // the privacy-policy page

        // A missing key leaves its field empty. Anything but a JSON object gives an
        // empty record and a message in sError.
        static SdkConfig Parse(const std::string& sText, std::string* pError = nullptr);
    };
    static constexpr const char* kConfigResource = "sdk_config.json";

    // Where the facade finds its settings and keeps its clients' files. Set by the app
    // before InitSdk; a test sets its own.
    struct Environment {
        std::filesystem::path DataDir;    // the player's data folder
        std::filesystem::path AssetsDir;  // holds kConfigResource
        const IClock* Clock = nullptr;    // the machine's clock when null
        Prefs* Preferences = nullptr;     // for the update prompt's daily count; none: no count
        bool NoAds = false;               // the house ads fill nothing
        bool UpdateResources = true;      // the resource update starts once the configuration is fetched
    };

    using RemoteValue = std::variant<std::string, bool>;
    using RemoteConfigMap = std::map<std::string, RemoteValue>;

    // Created on first use, lives for the process.
    static SdkManager& instance();

    // Back to a fresh start: no clients, no uid, no mirror sink, not started, no pending
    // callbacks. For tests; references to the instance stay valid.
    void Reset();

    void SetEnvironment(Environment env) { m_env = std::move(env); }
    const Environment& GetEnvironment() const { return m_env; }
    // Where the cloud back end is: "http://HOST:PORT" of a shared inkling-cloud (else the
    // "CloudUrl" of sdk_config), or, when neither is set, the service embedded on a SQLite
    // file (empty: cloud.db in the data folder). Set before InitSdk.
    void SetCloudTarget(std::string sUrl, std::filesystem::path dbFile)
    {
        m_sCloudUrl = std::move(sUrl);
        m_pathCloudDb = std::move(dbFile);
    }
    // Clients to use instead of the local ones; attach before InitSdk.
    void SetAdClient(std::shared_ptr<IAdClient> client);
    void SetSocialClient(std::shared_ptr<ISocialClient> client) { m_pSocial = std::move(client); }
    void SetCloudClient(std::shared_ptr<ICloudClient> client) { m_pCloud = std::move(client); }
    void SetAttributionClient(std::shared_ptr<IAttributionClient> client) { m_pAttribution = std::move(client); }
    IAdClient* AdClient() const { return m_pAdClient.get(); }
    ISocialClient* SocialClient() const { return m_pSocial.get(); }
    IAttributionClient* AttributionClient() const { return m_pAttribution.get(); }

    // Start-up: the bridge, the update folder, the settings and every client. Runs once
    // per process; later calls do nothing.
    void InitSdk(RemoteConfigMap defaultRemoteCfg = {});
    bool IsSdkInited() const { return m_bSdkInited; }
    // Unregisters the cloud handlers. The game never calls it.
    void Destroy() { RemoveCloudHandler(); }
    bool IsDebug() const { return m_bIsDebug; }
    // The deployment's support address and privacy page ("" until InitSdk read them).
    const std::string& SupportEmail() const { return m_sSupportEmail; }
    const std::string& PrivacyUrl() const { return m_sPrivacyUrl; }
    void SetIsDebug(bool b) { m_bIsDebug = b; }

    // Analytics. Every form ends in the last one; once a uid is set, every event
    // carries it as the field "uid", replacing any value the caller put there. Each
    // event goes to the social network's app-event log (when it is initialised) with
    // its values as they are, to every analytics client with every value in its text
    // form, and to the cloud back end (when it is started) with ':' turned into '_'
    // and text values.
    void LogEvent(const std::string& sEventName);
    void LogEvent(const std::string& sEventName, const std::string& sFieldKey, EventValue fieldVal);
    void LogEvent(const std::string& sEventName, EventFields fields);

    void AddAnalyticsClient(std::shared_ptr<IAnalyticsClient> client);
    void ClearAnalyticsClients() { m_listAnalytics.clear(); }
    // Sees every event as the game logged it, uid included, with its values' own
    // types; for tools and tests that check what the game asked for.
    void AddEventObserver(std::shared_ptr<IAnalyticsClient> observer);

    // The cloud user id once signed in; empty before.
    const std::string& Uid() const { return m_sUid; }
    void SetUid(std::string sUid) { m_sUid = std::move(sUid); }

    // Mirrors one stored value to the player's cloud record "uc_users"/uid/key when the
    // cloud is started and "APP_CFG_DB_OPEN" is on. The write waits in the durable outbox
    // until the service has it; the sink, when set, sees every call.
    using PlayerDataValue = std::variant<int, std::string>;
    using PlayerDataSink = std::function<void(const std::string& sKey, const PlayerDataValue& value)>;
    void SavePlayerData(const std::string& sKey, int nValue);
    void SavePlayerData(const std::string& sKey, const std::string& sValue);
    void SetPlayerDataSink(PlayerDataSink sink) { m_fnPlayerDataSink = std::move(sink); }
    // Every child of this install's record, on the main thread. An empty map when the
    // database is off, the read failed or there is no record, so a caller never waits for ever.
    using PlayerData = std::map<std::string, nlohmann::json>;
    void GetPlayerData(std::function<void(const PlayerData&)> onGotData);
    ICloudClient* CloudClient() const { return m_pCloud.get(); }

    // Ads. Each show returns whether an ad is on its way; a refused request never runs
    // the caller's actions.
    void InitAdSDK();
    // Later exactly one of the two actions runs, when the video closes: overEvent when it
    // was watched to its end, else failEvent. Either may be empty.
    bool ShowAdRewardVideo(const std::string& sPlacement, std::function<void()> overEvent,
                           std::function<void()> failEvent);
    // Not ready: starts a load and returns false. closeEvent runs once the ad closes.
    bool ShowAdInterstitial(std::function<void()> closeEvent, const std::string& sPlaceName = "chaping");
    // False until a banner has loaded; the first call loads one and it shows by itself.
    bool ShowAdBanner();
    void HideAdBanner();
    bool VideoIsLoad() const { return m_bVideoIsLoad; }
    bool BannerLoad() const { return m_bBannerLoad; }

    // Cloud back end.
    bool IsCloudInited() const { return m_bCloudInited; }
    static constexpr const char* KEY_FCM_TOKEN = "Key_fcm_token";
    const std::string& FcmToken() const { return m_sFcmToken; }
    void SignInAnonymously();
    void AuthStateChanged(const std::string& sSignedInUid);
    void IdTokenChanged() {}
    virtual void OnMessageReceived(const std::string& sMessage);
    virtual void OnTokenReceived(const std::string& sToken);
    void RemoveCloudHandler();

    // Remote configuration: the defaults, then the values of the last fetch that
    // completed, also from an earlier run (kept in the data folder).
    void InitializeRemoteConfig();
    void FetchDataAsync();
    // A fetch of this run has completed (well or not).
    bool IsRemoteConfigFetched() const { return m_bFetchDone; }
    static constexpr const char* kRemoteConfigFile = "remote_config.json";
    std::string GetRemoteConfigStringValue(const std::string& sKey) const;
    bool GetRemoteConfigBooleanValue(const std::string& sKey) const;
    // 0 no prompt, 1 an optional one, 2 a forced one.
    int AppUpdateStatus();
    // The address to share for a page type; "" when no share host is configured.
    std::string GetShareLink(const std::string& sPageType);
    const std::filesystem::path& UpdPath() const { return m_pathUpd; }

    // Resource update: the files of "APP_CFG_RES_UPD" come one at a time from the
    // storage's "upd/v{ResVer}/{path}" into the update folder; a failed file is tried
    // again while the process has retries left (three in all), and "LocalResVer" takes
    // the remote version only when every file arrived. A listed path that would leave
    // the update folder refuses the whole update.
    static constexpr const char* localResVerKey = "LocalResVer";
    static constexpr const char* localResVerDefault = "1.0.0.0";
    static constexpr int kMaxRetries = 3;
    void ResUpdateStatus();
    void ResUpdateStart();
    void ResUpdateNext();
    void ResUpdateDownload();
    void CompleteUpdate(bool bSucc = true);
    virtual void DisplayDownloadState(const std::string& sFile, int64_t nReceived, int64_t nTotal);
    void DisplayStorageException(const std::string& sError);
    void CancelOperation();
    // The bytes of "{data}/upd/{abPath/}{abName}", or none when there is no such file.
    std::optional<std::string> LoadResBundle(std::string sAbName, const std::string& sAbPath = "");
    const std::vector<std::string>& UpdFileList() const { return m_listUpdFile; }
    const std::string& UpdResVer() const { return m_sUpdResVer; }
    int RetryIndex() const { return m_nRetryIndex; }
    bool OperationInProgress() const { return m_bOperationInProgress; }

    // Social network.
    static constexpr const char* kReadPermissions[] = {"public_profile", "gaming_profile", "gaming_user_picture", "email"};
    void InitFacebook();
    bool FBIsLoggedIn() const;
    // Shows the social client's login screen (the game's time stands still meanwhile).
    // Logged in: the link check of the cloud record follows and onFBLoginSucceed gets its
    // code (0 linked here already or no database, 1 linked now, 2 linked to another
    // install). Cancelled, or the check could not be made: onFBLoginFaild, if given.
    // Ignored while the login screen is already up.
    void FBLogin(std::function<void(int)> onFBLoginSucceed, std::function<void()> onFBLoginFaild = {});
    void FBLogout();
    // The logged-in user's id and name; "" when logged out.
    std::string FBUserId() const;
    std::string FBUserName() const;
    // Settles the conflict of a login that answered 2: mode 1 takes the other install's
    // progress into this install's record, mode 0 keeps this one's; either way the account
    // ends linked here and the other record is gone.
    void FBLoadGameData(int nMode, std::function<void()> onLoadComplete);
    // The profile queries, when logged in: the answer as a JSON object, or none when it is
    // not one. Nothing happens when logged out.
    using GraphAnswer = std::function<void(const std::optional<nlohmann::json>&)>;
    void FBGetMyInfo(GraphAnswer onGotMyInfo = {});
    static void FBGetFriendInGame(GraphAnswer onGotFBFriendInGame = {});
    // Where the login screen comes from; the app sets the game's own.
    void SetSocialLoginScreen(SocialLoginScreen screen);
    // Links the social user to this install: onLoginSucceed(0, 1 or 2) as above.
    void CheckLoginUserId(const std::string& sUserId, std::function<void(int)> onLoginSucceed,
                          std::function<void()> onFailed = {});
    void ChangeGamePlayerData(int nMode, const std::string& sUserId, std::function<void()> onLoadComplete);
    // The other install a login found the account linked to; "" when none.
    const std::string& TmpOldUid() const { return m_sTmpOldUid; }

    // A takeover the player chose (mode 1) is marked in the preferences before it starts,
    // and the restore of the merged record clears the mark in its own transaction, so a
    // kill anywhere between leaves the mark. While it is there nothing is mirrored: this
    // install's values are about to be replaced and must not overwrite the merged record.
    // The mark holds {"from": other install's uid, "account": social id}.
    static constexpr const char* kRestorePendingKey = "KEY_SOCIAL_RESTORE_PENDING";
    bool RestorePending() const;
    // Finishes a marked takeover once signed in: the takeover again if the link still
    // names the other install, then the merged record through restore (which clears the
    // mark). A link that names neither install drops the mark. onDone(true) when the
    // preferences were restored; false when nothing was, the mark kept if it may still be
    // finished (service out of reach, not logged in to the account).
    using RestoreAction = std::function<bool(const PlayerData&)>;
    void FinishPendingRestore(RestoreAction restore, std::function<void(bool bRestored)> onDone);
    // The application's id in the link table: the package identifier with '.' as '_'.
    static std::string ApplicationId();
    // onShareCompleted(1) when shared, (0) when cancelled or failed.
    void FBShareLink(const std::string& sUrl, std::function<void(int)> onShareCompleted = {});
    void OnFBShareCallback(const std::string& sMessage);

    // Picture sharing through the app's share activity. Each stores its action as the one
    // pending share (replacing any earlier one); the activity's answer reaches it once
    // through OnFBShareCallback: 1 shared, 0 not.
    void SetShareActivity(std::shared_ptr<IShareActivity> activity) { m_pShareActivity = std::move(activity); }
    IShareActivity* ShareActivity() const { return m_pShareActivity.get(); }
    // The whole screen as it is drawn now, PNG-encoded; none when it cannot be read.
    std::optional<std::string> CaptureScreenshot();
    void FBShareScreenShot(std::function<void(int)> onShareCompleted = {});
    void FBShareImageBinary(const std::string& data, std::function<void(int)> onShareCompleted = {});
    void FBShareImage(const std::string& sImagePath, std::function<void(int)> onShareCompleted = {});

    // Device and version utilities.
    // True unless the machine reports that no network is reachable; contacts no server.
    bool NetworkAvailable() const;
    // Whether some outside service in use is reached over the network (a remote cloud,
    // ad or social client); the local ones run on this machine and never wait for it.
    bool NeedsNetwork() const;
    // Whole seconds since 1970-01-01 00:00 UTC, rounded to the nearest.
    static int64_t GetCurTimeStamp();
    // The device's id (the machine id on a desktop), else "unknown".
    static std::string GetAndroidID();
    // A comparable number for "a.b.c.d"; none for fewer than four parts or a part that is
    // not a decimal integer. Short form: a*10^7 + b*10^4 + c.
    static std::optional<int64_t> GetVersionNum(const std::string& sResVer, bool bUseShort = false);

    // Completions of outside clients may come from any thread; they are queued here and
    // run on the main thread by the bridge, in the order they came.
    void PostToMainThread(std::function<void()> fn);
    // Runs what is queued; the bridge calls it every frame.
    void RunMainThreadQueue();

protected:
    SdkManager() = default;
    // Ends the clients first: a worker finishing its last request posts to the
    // main-thread queue, which must still exist while the worker is joined.
    virtual ~SdkManager();

private:
    void InitResUpdate(RemoteConfigMap defaultRemoteCfg);
    void InitHelper();
    void InitAnalytics();
    void InitCloud();
    void InitializeCloud();
    void InitCallback();
    void OnHideGame(bool bGameShown);
    const IClock& Clock() const;
    void MakeLocalClients();
    std::shared_ptr<IShareActivity> MakeLocalShareActivity();
    void MakeCloudTransport(const std::string& sConfigUrl);
    void MakeSocialClient();
    void MakeCloudClient();
    void WhenSignedIn(const std::string& sUid);
    // The takeover of m_sTmpOldUid's record, marked first when mode 1.
    void TakeOver(int nMode, const std::string& sUserId, std::function<void(ICloudClient::TakeoverOutcome)> onDone);
    void FetchComplete(bool bOk, const nlohmann::json& values);

    // Ad client events.
    void RewardedVideoAvailabilityChangedEvent(bool bAvailable) override;
    void RewardedVideoAdOpenedEvent() override;
    void RewardedVideoAdEndedEvent() override;
    void RewardedVideoAdRewardedEvent(const std::string& sPlacement) override;
    void RewardedVideoAdClosedEvent() override;
    void InterstitialAdLoadFailedEvent(const std::string& sError) override;
    void InterstitialAdClosedEvent() override;
    void BannerAdLoadedEvent() override;
    void BannerAdLoadFailedEvent(const std::string& sError) override;

    Environment m_env;
    std::string m_sCloudUrl;
    std::filesystem::path m_pathCloudDb;
    bool m_bSdkInited = false;
    bool m_bIsDebug = false;

    std::vector<std::shared_ptr<IAnalyticsClient>> m_listAnalytics;
    std::vector<std::shared_ptr<IAnalyticsClient>> m_listObservers;
    std::shared_ptr<IAdClient> m_pAdClient;
    std::shared_ptr<ISocialClient> m_pSocial;
    std::shared_ptr<ICloudClient> m_pCloud;
    std::shared_ptr<IAttributionClient> m_pAttribution;
    std::shared_ptr<IShareActivity> m_pShareActivity;

    std::string m_sUid;
    PlayerDataSink m_fnPlayerDataSink;

    std::string m_sKeyAdService;
    std::string m_sKeyAnalytics;
    std::string m_sAppGuidAttribution;
    std::string m_sSupportEmail;
    std::string m_sPrivacyUrl;

    bool m_bVideoIsLoad = false;
    bool m_bIsWatchOver = false;
    bool m_bBannerLoad = false;
    std::function<void()> m_fnRewardOverEvent;
    std::function<void()> m_fnRewardFailEvent;
    std::function<void()> m_fnInterstitialCloseEvent;

    bool m_bCloudInited = false;
    bool m_bCloudHandlers = false;
    std::string m_sFcmToken;
    bool m_bRemoteConfigReady = false;
    RemoteConfigMap m_mapDefaultRemoteConfig;
    nlohmann::json m_activeRemoteConfig = nlohmann::json::object();
    bool m_bFetchDone = false;
    bool m_bFetchOk = false;
    bool m_bResUpdateStarted = false;

    std::filesystem::path m_pathUpd;
    std::vector<std::string> m_listUpdFile;
    int m_nRetryIndex = 0;
    std::string m_sUpdResVer;
    bool m_bOperationInProgress = false;
    std::shared_ptr<std::atomic<bool>> m_pCancel = std::make_shared<std::atomic<bool>>(false);
    std::string m_sWebCfgUrl;
    std::string m_sWebCfgShare;
    std::string m_sDefaultShareLink;

    std::function<void(int)> m_fnFBShareCbAction;
    std::shared_ptr<cloud::ICloudTransport> m_pTransport;
    SocialLoginScreen m_fnLoginScreen;
    bool m_bLoginPending = false;
    std::string m_sTmpOldUid;
    std::function<void()> m_fnAfterSignIn;  // a pending restore waiting for the sign-in

    std::mutex m_mutexQueue;
    std::vector<std::function<void()>> m_listMainQueue;
};

}  // namespace ink
