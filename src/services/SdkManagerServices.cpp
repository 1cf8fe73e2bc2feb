// The facade's cloud, remote configuration and social parts, as far as this version of
// the game uses them: sign-in for the uid, the configuration defaults behind the update
// prompt and the share links, and link sharing.
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>
#include <random>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Os.h"
#include "platform/Prefs.h"
#include "services/SdkManager.h"

namespace ink {

// ---- Cloud -----------------------------------------------------------------------

void SdkManager::SignInAnonymously()
{
    // Without a started cloud the call ends silently: no retry is set up here, and m_sUid stays as
    // it was.
    if (!m_bCloudInited || !m_pCloud) return;
    // The answer may arrive on the client's own thread, so the callback only copies its values and
    // hands them to PostToMainThread. The members below are touched on the main thread alone,
    // without a lock.
    m_pCloud->SignInAnonymously([this](bool bOk, const std::string& sUid) {
        PostToMainThread([this, bOk, sUid] {
            if (!bOk) {
                spdlog::warn("sdk: anonymous sign-in failed; events go without a uid");
                return;
            }
            // The order matters: the uid is stored first, because the action in m_fnAfterSignIn is
            // FinishPendingRestore, which would park itself again if it still found m_sUid empty.
            AuthStateChanged(sUid);
            WhenSignedIn(sUid);
            // The slot is emptied before the action runs, so the action runs once and may itself
            // store a new one without losing it.
            if (auto fn = std::exchange(m_fnAfterSignIn, nullptr)) fn();
            // A sign-in that waited for the service to come back: this run's fetch failed
            // then, and the service can answer it now.
            if (m_bFetchDone && !m_bFetchOk) FetchDataAsync();
        });
    });
}

// Reads the player's record to tell a first start from a later one, merges the matching fields
// into it, and then logs the "login" event. Both the merge and the event wait for a successful
// read. The merge gets no callback, so the event does not depend on its result.
void SdkManager::WhenSignedIn(const std::string& sUid)
{
    spdlog::debug("sdk: signed in; reading the player record");
    const std::string sPath = "uc_users/" + sUid;
    m_pCloud->GetData(sPath, [this, sUid, sPath](bool bOk, const nlohmann::json& record) {
        PostToMainThread([this, bOk, record, sUid, sPath] {
            // Without the record a first start cannot be told from a later one, and a merge on a
            // guess could replace the stored regTime with today's. The uid from AuthStateChanged
            // stays in use.
            if (!bOk) {
                spdlog::warn("sdk: the player record cannot be read; no login is recorded this time");
                return;
            }
            m_sUid = sUid;
            // Taken once, so that regTime, lastLoginTime and the event's loginTime hold the same
            // second.
            const int64_t nNow = GetCurTimeStamp();
            // Values mirrored since the sign-in can reach the service before this read and
            // make a record of their own: without a registration time it is still a first start.
            if (record.is_object() && record.contains("regTime")) {
                // regTime is left out of this merge on purpose: it keeps the moment of the first
                // start.
                nlohmann::json children = {{"lastLoginTime", nNow}};
                const auto it = record.find("token");
                // A missing token, one that is not text and an empty one count alike. Only then is
                // the token filled in from the preferences, so a token the record already holds is
                // not replaced here.
                const bool bEmpty = it == record.end() || !it->is_string() || it->get<std::string>().empty();
                // OnTokenReceived keeps the token in the preferences, so one received in an
                // earlier run can still reach the record, even while m_sFcmToken is empty in this
                // run.
                const std::string sStored = m_env.Preferences ? m_env.Preferences->GetString(KEY_FCM_TOKEN) : "";
                if (bEmpty && !sStored.empty()) children["token"] = sStored;
                m_pCloud->MergeData(sPath, children, nullptr);
            } else {
                // Field order as the record has always been written. Merged, not replaced:
                // values mirrored since the sign-in may already have arrived.
                nlohmann::ordered_json player = {{"regTime", nNow}, {"lastLoginTime", nNow}, {"token", m_sFcmToken}, {"afid", ""}};
                m_pCloud->MergeData(sPath, nlohmann::json::parse(player.dump()), nullptr);
            }
            EventFields fields;
            const std::string sLanguage = Os::SystemLanguage();
            fields.Set("appVersion", Os::AppVersion());
            fields.Set("appID", Os::PackageIdentifier());
            fields.Set("deviceName", Os::DeviceName());
            fields.Set("deviceModel", Os::DeviceModel());
            fields.Set("deviceType", Os::DeviceType());
            fields.Set("deviceID", Os::DeviceId());
            fields.Set("deviceOS", Os::OperatingSystem());
            fields.Set("country", sLanguage);
            fields.Set("deviceLanguage", sLanguage);
            fields.Set("uid", sUid);
            fields.Set("appPlatform", Os::PlatformName());
            fields.Set("loginTime", nNow);
            fields.Set("androidID", GetAndroidID());
            LogEvent("login", std::move(fields));
        });
    });
}

void SdkManager::AuthStateChanged(const std::string& sSignedInUid)
{
    // An empty uid is no sign-out: the uid known so far stays.
    if (sSignedInUid.empty()) return;
    m_sUid = sSignedInUid;
    spdlog::debug("sdk: signed in");
}

void SdkManager::SavePlayerData(const std::string& sKey, int nValue)
{
    // The sink comes before the conditions below, so it also sees values that are not mirrored
    // because the database is off or a restore is pending.
    if (m_fnPlayerDataSink) m_fnPlayerDataSink(sKey, nValue);
    // RestorePending is asked on each call rather than remembered, so mirroring resumes with the
    // first value saved after the mark is gone. Values held back meanwhile are not queued here.
    if (m_bCloudInited && m_pCloud && GetRemoteConfigBooleanValue("APP_CFG_DB_OPEN") && !RestorePending())
        m_pCloud->MirrorValue(sKey, nValue);
}

void SdkManager::SavePlayerData(const std::string& sKey, const std::string& sValue)
{
    // The same order and conditions as in the int form. Keep the two alike: a text value mirrored
    // during a pending restore would harm the merged record just as a number would.
    if (m_fnPlayerDataSink) m_fnPlayerDataSink(sKey, sValue);
    if (m_bCloudInited && m_pCloud && GetRemoteConfigBooleanValue("APP_CFG_DB_OPEN") && !RestorePending())
        m_pCloud->MirrorValue(sKey, sValue);
}

void SdkManager::GetPlayerData(std::function<void(const PlayerData&)> onGotData)
{
    if (!onGotData) return;
    // This answer comes at once, before GetPlayerData returns, while the one below comes later
    // from the main-thread queue. Callers must cope with both.
    if (!m_bCloudInited || !m_pCloud || m_sUid.empty() || !GetRemoteConfigBooleanValue("APP_CFG_DB_OPEN")) {
        onGotData({});
        return;
    }
    m_pCloud->GetData("uc_users/" + m_sUid, [this, onGotData](bool bOk, const nlohmann::json& record) {
        PostToMainThread([bOk, record, onGotData] {
            PlayerData map;
            // A read that succeeds but finds no object gives an empty map without a warning: it
            // simply means there is no record. The caller cannot tell this from a failed read.
            if (bOk && record.is_object())
                for (const auto& [sKey, value] : record.items()) map.emplace(sKey, value);
            else if (!bOk) spdlog::warn("sdk: the player record cannot be read; answering with nothing");
            onGotData(map);
        });
    });
}

void SdkManager::OnMessageReceived(const std::string& sMessage)
{
    spdlog::debug("sdk: push message: {}", sMessage);
}

void SdkManager::OnTokenReceived(const std::string& sToken)
{
    // The token goes to three places: the member serves a new record in WhenSignedIn, the
    // preferences serve later runs, and the cloud client gets it directly. It may come before the
    // client exists, hence the check below.
    m_sFcmToken = sToken;
    if (m_env.Preferences) m_env.Preferences->SetString(KEY_FCM_TOKEN, sToken);
    if (m_pCloud) m_pCloud->SetMessagingToken(sToken);
}

void SdkManager::RemoveCloudHandler()
{
    // m_bCloudInited stays set afterwards, so methods that test only that flag go on using the
    // client. What ends here is the handler flag and the list of update files.
    if (!m_bCloudInited) return;
    m_bCloudHandlers = false;
    m_listUpdFile.clear();
}

// ---- Remote configuration --------------------------------------------------------

void SdkManager::InitializeRemoteConfig()
{
    // Leaving here keeps m_bRemoteConfigReady false, and both getters then answer "" or false,
    // even for keys the caller gave a default.
    if (!m_bCloudInited) return;
    // With APP_CFG_DB_OPEN false here, no player data is mirrored or read until the caller's
    // default, the kept file or a fetch turns it on.
    for (const auto& [sKey, value] : RemoteConfigMap{{"APP_CFG_UPDATE", std::string()},
                                                     {"APP_CFG_LINK_DOWNLOAD", std::string()},
                                                     {"APP_CFG_DB_OPEN", false},
                                                     {"APP_CFG_RES_UPD", std::string()}})
        m_mapDefaultRemoteConfig.emplace(sKey, value);  // the caller's defaults win
    // The values activated in an earlier run serve until this run's fetch completes.
    // Read only from a plain file: a pipe in its place would hold the start at the open.
    std::error_code ec;
    // The error-code form does not throw: a missing file or an unreadable folder just counts as no
    // file.
    if (!m_env.DataDir.empty() && std::filesystem::is_regular_file(m_env.DataDir / kRemoteConfigFile, ec)) {
        std::ifstream in(m_env.DataDir / kRemoteConfigFile, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // Parsing without exceptions turns a damaged file into a discarded value, which is not an
        // object, so the active values stay empty and the defaults serve.
        const nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
        if (j.is_object()) m_activeRemoteConfig = j;
    }
    // Must come before GetShareLink below, whose lookup would otherwise find the getters closed
    // and get "".
    m_bRemoteConfigReady = true;
    FetchDataAsync();
    GetShareLink("101");  // fills the share-table cache from the values active now
}

void SdkManager::FetchDataAsync()
{
    if (!m_pCloud) return;
    // The values are copied into the queued function, because the reference is only good while the
    // client's callback runs.
    m_pCloud->FetchRemoteConfig([this](bool bOk, const nlohmann::json& values) {
        PostToMainThread([this, bOk, values] { FetchComplete(bOk, values); });
    });
}

// Takes in the result of a fetch on the main thread: activates the values, keeps them on disk for
// the next start and starts the resource update. A failed fetch changes only m_bFetchDone and
// perhaps the share table.
void SdkManager::FetchComplete(bool bOk, const nlohmann::json& values)
{
    spdlog::debug("sdk: remote configuration fetch {}", bOk ? "completed" : "failed");
    // Set on failure too. Done without m_bFetchOk is the state in which SignInAnonymously fetches
    // again after a late sign-in.
    m_bFetchDone = true;
    GetShareLink("101");
    if (!bOk) {
        spdlog::info("sdk: remote configuration fetch failed; the earlier values stay");
        return;
    }
    m_bFetchOk = true;
    // Replaced as a whole, not merged: a key that the service no longer sends falls back to its
    // default, not to the value of the earlier fetch.
    m_activeRemoteConfig = values;
    if (!m_env.DataDir.empty()) {
        const auto file = m_env.DataDir / kRemoteConfigFile;
        const auto tmp = m_env.DataDir / (std::string(kRemoteConfigFile) + ".tmp");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the rename. Writing beside the real file means that a kill during the write
        // leaves the earlier values readable.
        std::ofstream(tmp, std::ios::binary | std::ios::trunc) << values.dump();
        std::error_code ec;
        // An error is ignored: the new values are already active for this run, and only the next
        // start would begin with older ones.
        std::filesystem::rename(tmp, file, ec);
    }
    spdlog::debug("sdk: remote configuration activated at {}", GetCurTimeStamp());
    // New resources (content packs among them) come down once per process, in the
    // background; what arrives is used from the next start.
    if (m_env.UpdateResources && !m_bResUpdateStarted) {
        // Set only after a successful fetch, so a failed first fetch leaves the update to a later
        // one, while a second successful fetch does not start it again.
        m_bResUpdateStarted = true;
        ResUpdateStatus();
        if (!m_listUpdFile.empty()) ResUpdateStart();
    }
}

std::string SdkManager::GetRemoteConfigStringValue(const std::string& sKey) const
{
    // Before InitializeRemoteConfig has run, the answer is "" whatever the defaults say.
    if (!m_bRemoteConfigReady) return "";
    std::string sValue;
    if (auto a = m_activeRemoteConfig.find(sKey); a != m_activeRemoteConfig.end()) {
        // A value that is not text is given as its JSON text: true becomes "true" and an object
        // becomes its source form. AppUpdateStatus can therefore parse APP_CFG_UPDATE whether the
        // service sends it as an object or as a string holding one.
        sValue = a->is_string() ? a->get<std::string>() : a->dump();
    } else if (auto it = m_mapDefaultRemoteConfig.find(sKey); it != m_mapDefaultRemoteConfig.end()) {
        sValue = std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                 : (std::get<bool>(it->second) ? "true" : "false");
    }
    spdlog::debug("sdk: remote {} = {}", sKey, sValue);
    return sValue;
}

bool SdkManager::GetRemoteConfigBooleanValue(const std::string& sKey) const
{
    if (!m_bRemoteConfigReady) return false;
    bool b = false;
    if (auto a = m_activeRemoteConfig.find(sKey); a != m_activeRemoteConfig.end()) {
        // A fetched value decides even when its type does not fit: the number 1 or the text "True"
        // gives false, and the default is not consulted. Only a boolean true or the exact text
        // "true" counts.
        b = a->is_boolean() ? a->get<bool>() : (a->is_string() && a->get<std::string>() == "true");
    } else if (auto it = m_mapDefaultRemoteConfig.find(sKey); it != m_mapDefaultRemoteConfig.end()) {
        b = std::holds_alternative<bool>(it->second) ? std::get<bool>(it->second)
                                                     : std::get<std::string>(it->second) == "true";
    }
    spdlog::debug("sdk: remote {} = {}", sKey, b);
    return b;
}

// Works out the prompt from the JSON in APP_CFG_UPDATE: first whether one is needed, then whether
// it is forced, then the daily limit. This is not a plain query: answering 1 under a daily limit
// records one prompt in the preferences, so call it once for each prompt to be shown.
int SdkManager::AppUpdateStatus()
{
    const std::string sCfg = GetRemoteConfigStringValue("APP_CFG_UPDATE");
    if (sCfg.empty()) return 0;
    const nlohmann::json j = nlohmann::json::parse(sCfg, nullptr, false);
    if (!j.is_object()) {
        spdlog::warn("sdk: APP_CFG_UPDATE is not a JSON object; no update prompt");
        return 0;
    }
    // A field of the wrong type, or one the steps need and miss, means no prompt.
    auto flag = [&](const char* sKey) -> std::optional<bool> {
        auto it = j.find(sKey);
        if (it == j.end() || !it->is_boolean()) return std::nullopt;
        return it->get<bool>();
    };
    // A missing or mistyped flag is kept apart from false only for the warning; both end in no
    // prompt.
    const auto bNeed = flag("NeedUpdate");
    if (!bNeed) {
        spdlog::warn("sdk: APP_CFG_UPDATE has no boolean NeedUpdate; no update prompt");
        return 0;
    }
    if (!*bNeed) return 0;
    const auto bForced = flag("IsForced");
    if (!bForced) return 0;
    if (*bForced) {
        auto it = j.find("ForcedVer");
        if (it == j.end() || !it->is_string()) return 0;
        const auto nForced = GetVersionNum(it->get<std::string>());
        const auto nApp = GetVersionNum(Os::AppVersion());
        // GetVersionNum gives none for fewer than four parts, so a ForcedVer of "1.2.0" leads to
        // no prompt at all, not to an optional one.
        if (!nForced || !nApp) return 0;
        if (*nForced >= *nApp) return 2;
    }
    auto itLimit = j.find("DayLimited");
    // The limit must be a JSON integer; 2.5 or the text "2" means no prompt.
    if (itLimit == j.end() || !itLimit->is_number_integer()) return 0;
    const int nLimit = itLimit->get<int>();
    // A negative limit means no limit, and nothing is counted.
    if (nLimit < 0) return 1;
    Prefs* pPrefs = m_env.Preferences;
    if (!pPrefs) return 1;
    const DateTime today = Clock().Now();
    char sToday[16];
    // The day becomes a fixed-width key, for example "20240307" for 7 March 2024, so that a plain
    // text comparison tells whether the stored count belongs to today.
    std::snprintf(sToday, sizeof sToday, "%04d%02d%02d", today.Year, today.Month, today.Day);
    if (pPrefs->GetString("KEY_APP_UPDATE_TIP") == sToday) {
        // The default 1 covers a stored day without a number: that day has had at least one
        // prompt.
        const int nCount = pPrefs->GetInt("KEY_APP_UPDATE_TIP_NUM", 1);
        // With DayLimited 3 the first call of a day takes the other branch and stores 1, the
        // second stores 2, the third stores 3, and the fourth finds 3 >= 3 and answers 0. A limit
        // of 0 acts like 1, because the day's first prompt is given without looking at the limit.
        if (nCount >= std::max(nLimit, 1)) return 0;
        pPrefs->SetInt("KEY_APP_UPDATE_TIP_NUM", nCount + 1);
    } else {
        pPrefs->SetString("KEY_APP_UPDATE_TIP", sToday);
        pPrefs->SetInt("KEY_APP_UPDATE_TIP_NUM", 1);
    }
    return 1;
}

std::string SdkManager::GetShareLink(const std::string& sPageType)
{
    if (m_sWebCfgUrl.empty()) return "";
    // Looked up on each call until it is not empty and then kept, so a table that arrives with a
    // later fetch does not replace one already in use.
    if (m_sWebCfgShare.empty()) m_sWebCfgShare = GetRemoteConfigStringValue("WEB_CFG_SHARE");
    std::string sPage;
    if (!m_sWebCfgShare.empty()) {
        const nlohmann::json j = nlohmann::json::parse(m_sWebCfgShare, nullptr, false);
        if (j.is_object()) {
            auto it = j.find(sPageType);
            // An empty array is kept out here because size() - 1 below would wrap around. It falls
            // through to the default page.
            if (it != j.end() && it->is_array() && !it->empty()) {
                static std::mt19937 s_rng{std::random_device{}()};
                // Both bounds are inclusive: with three pages the index is 0, 1 or 2. The
                // generator is static, so it is seeded once and successive calls go on drawing
                // from it.
                const auto& pick = (*it)[std::uniform_int_distribution<size_t>(0, it->size() - 1)(s_rng)];
                if (pick.is_string()) sPage = pick.get<std::string>();
            } else if (it != j.end() && it->is_string()) {
                sPage = it->get<std::string>();
            }
        }
    }
    // The common fallback for a missing table, broken JSON, an unknown page type and an entry that
    // is not text. For host H and default page "p" the result is "H/p".
    if (sPage.empty()) sPage = m_sDefaultShareLink;
    return m_sWebCfgUrl + "/" + sPage;
}

// ---- Social ----------------------------------------------------------------------

void SdkManager::InitFacebook()
{
    if (!m_pSocial) return;
    // A client that is already running is only activated again; Init is not repeated.
    if (m_pSocial->IsInitialized()) {
        m_pSocial->ActivateApp();
        return;
    }
    m_pSocial->Init([this] { InitCallback(); }, [this](bool bShown) { OnHideGame(bShown); });
}

void SdkManager::InitCallback()
{
    // Init's callback does not itself mean success, so the client is asked again before it is
    // activated.
    if (m_pSocial && m_pSocial->IsInitialized()) m_pSocial->ActivateApp();
    else spdlog::debug("sdk: the social client did not start");
}

void SdkManager::OnHideGame(bool bGameShown)
{
    // Everything timed stands still while the social client covers the game.
    if (Engine* pEngine = Engine::Current()) pEngine->SetTimeScale(bGameShown ? 1.f : 0.f);
}

bool SdkManager::FBIsLoggedIn() const
{
    return m_pSocial && m_pSocial->IsLoggedIn();
}

void SdkManager::SetSocialLoginScreen(SocialLoginScreen screen)
{
    // Kept even when there is no social client yet; a client already present gets its copy at
    // once.
    m_fnLoginScreen = std::move(screen);
    if (m_pSocial) m_pSocial->SetLoginScreen(m_fnLoginScreen);
}

void SdkManager::FBLogin(std::function<void(int)> onFBLoginSucceed, std::function<void()> onFBLoginFaild)
{
    if (!m_pSocial) {
        spdlog::debug("[SdkManager FBLogin] Null Response");
        // Called before FBLogin returns, unlike the answer of a real login.
        if (onFBLoginFaild) onFBLoginFaild();
        return;
    }
    if (m_bLoginPending) {
        // Neither callback of this second call is kept or run; the first login goes on with its
        // own.
        spdlog::debug("sdk: a social login is already on the screen");
        return;
    }
    // Set before LogIn, because a client that answers within the call clears it in the callback.
    // Set afterwards, it would stay true and block later logins.
    m_bLoginPending = true;
    const std::vector<std::string> listPermissions(std::begin(kReadPermissions), std::end(kReadPermissions));
    m_pSocial->LogIn(listPermissions, [this, onFBLoginSucceed, onFBLoginFaild](const LoginResult& r) {
        m_bLoginPending = false;
        // The client is asked besides the result, since CheckLoginUserId below needs a session and
        // a user that still exist.
        if (!r.LoggedIn || !m_pSocial || !m_pSocial->IsLoggedIn()) {
            spdlog::debug("[SdkManager FBLogin] Failed Response: {}", r.Raw);
            if (onFBLoginFaild) onFBLoginFaild();
            return;
        }
        spdlog::debug("[SdkManager FBLogin] Success Response: {}", r.Raw);
        // Handed over before the link check, so that the cloud client holds the account's session
        // for the requests that follow, Takeover among them.
        if (m_pCloud) m_pCloud->SetSocialToken(m_pSocial->SessionToken());
        CheckLoginUserId(m_pSocial->CurrentUser().Id, onFBLoginSucceed, onFBLoginFaild);
    });
}

void SdkManager::FBLogout()
{
    if (!m_pSocial) return;
    m_pSocial->LogOut();
    if (m_pCloud) m_pCloud->SetSocialToken("");
    // The unsettled conflict belonged to the account just logged out. A takeover mark in the
    // preferences stays, and FinishPendingRestore waits for that account to return.
    m_sTmpOldUid.clear();
}

std::string SdkManager::FBUserId() const
{
    return m_pSocial ? m_pSocial->CurrentUser().Id : "";
}

std::string SdkManager::FBUserName() const
{
    return m_pSocial ? m_pSocial->CurrentUser().Name : "";
}

std::string SdkManager::ApplicationId()
{
    std::string s = Os::PackageIdentifier();
    // For example "com.example.game" becomes "com_example_game". The result is part of the link's
    // path, so changing this rule would lose sight of the existing links.
    std::replace(s.begin(), s.end(), '.', '_');
    return s;
}

// Reads the account's link and answers by what it names: this install gives 0, another gives 2,
// and no link makes it write one and give 1. If that write fails, the link is read once more to
// see whether another install was faster. Exactly one of the two callbacks is chosen on each path.
void SdkManager::CheckLoginUserId(const std::string& sUserId, std::function<void(int)> onLoginSucceed,
                                  std::function<void()> onFailed)
{
    auto done = [onLoginSucceed](int n) {
        if (onLoginSucceed) onLoginSucceed(n);
    };
    if (!m_bCloudInited || !m_pCloud || !GetRemoteConfigBooleanValue("APP_CFG_DB_OPEN")) {
        // With the database off there is nothing to link, so the login itself still counts as a
        // success.
        done(0);
        return;
    }
    // Without this install's own record there is nothing to link the account to.
    if (m_sUid.empty() || sUserId.empty()) {
        spdlog::warn("sdk: the social account cannot be linked before the cloud sign-in");
        if (onFailed) onFailed();
        return;
    }
    const std::string sPath = "uc_ids/fbId/" + ApplicationId() + "/" + sUserId;
    // The link's uid, or none when there is no link.
    auto linkedUid = [](const nlohmann::json& link) -> std::optional<std::string> {
        // Three answers: none when there is no link object, "" for a link without a text uid, else
        // the uid. Only none leads to writing a new link.
        if (!link.is_object()) return std::nullopt;
        const auto it = link.find("uid");
        return it != link.end() && it->is_string() ? it->get<std::string>() : "";
    };
    m_pCloud->GetData(sPath, [this, sPath, done, onFailed, linkedUid](bool bOk, const nlohmann::json& link) {
        PostToMainThread([this, sPath, done, onFailed, linkedUid, bOk, link] {
            if (!bOk) {
                spdlog::warn("sdk: the social account's link cannot be read; the login is not checked");
                if (onFailed) onFailed();
                return;
            }
            if (const std::optional<std::string> sLinked = linkedUid(link)) {
                if (*sLinked == m_sUid) {
                    done(0);
                } else {
                    // May be "" when the link has no uid. ChangeGamePlayerData then sees no other
                    // install to settle, and its mode 0 writes this install's uid into the link.
                    m_sTmpOldUid = *sLinked;
                    done(2);
                }
                return;
            }
            nlohmann::ordered_json ids = {{"afid", ""}, {"uid", m_sUid}};
            // The first-login reward follows from 1, so 1 is only reported once the link exists.
            m_pCloud->SetData(sPath, nlohmann::json::parse(ids.dump()), [this, sPath, done, onFailed, linkedUid](bool bWritten) {
                PostToMainThread([this, sPath, done, onFailed, linkedUid, bWritten] {
                    if (bWritten) {
                        done(1);
                        return;
                    }
                    // Refused when another install linked the account a moment before: that
                    // install's progress is then offered here as for any later login.
                    m_pCloud->GetData(sPath, [this, done, onFailed, linkedUid](bool bRead, const nlohmann::json& now) {
                        PostToMainThread([this, done, onFailed, linkedUid, bRead, now] {
                            const std::optional<std::string> sLinked = bRead ? linkedUid(now) : std::nullopt;
                            // Only a link that names another install turns the failed write into a
                            // conflict. A failed read, a missing or empty uid, or this install's
                            // own uid ends in onFailed, and a new login checks again.
                            if (sLinked && !sLinked->empty() && *sLinked != m_sUid) {
                                m_sTmpOldUid = *sLinked;
                                done(2);
                                return;
                            }
                            spdlog::warn("sdk: the social account's link cannot be written; the login is not checked");
                            if (onFailed) onFailed();
                        });
                    });
                });
            });
        });
    });
}

// Settles the conflict in m_sTmpOldUid, or confirms the link when there is none. onLoadComplete
// runs on each path and says only that the attempt is over, not that it succeeded.
void SdkManager::ChangeGamePlayerData(int nMode, const std::string& sUserId, std::function<void()> onLoadComplete)
{
    auto complete = [onLoadComplete] {
        if (onLoadComplete) onLoadComplete();
    };
    // This install's own progress is kept: a yes that did not get through is not finished later.
    if (nMode == 0 && m_env.Preferences && RestorePending()) m_env.Preferences->DeleteKey(kRestorePendingKey);
    if (!m_bCloudInited || !m_pCloud || !GetRemoteConfigBooleanValue("APP_CFG_DB_OPEN") || m_sUid.empty()) {
        complete();
        return;
    }
    if (m_sTmpOldUid.empty()) {
        // No other install to settle: mode 0 only makes sure the link names this one.
        if (nMode != 0 || sUserId.empty()) {
            complete();
            return;
        }
        // Addresses the uid field alone, not the whole link as CheckLoginUserId does when it
        // creates one.
        m_pCloud->SetData("uc_ids/fbId/" + ApplicationId() + "/" + sUserId + "/uid", m_sUid,
                          [this, complete](bool) { PostToMainThread(complete); });
        return;
    }
    // The outcome is dropped here: refused and failed takeovers complete as well.
    TakeOver(nMode, sUserId, [complete](ICloudClient::TakeoverOutcome) { complete(); });
}

// Callers must have checked m_pCloud and set m_sTmpOldUid, and onDone must not be empty, since it
// is called unchecked. The mark for mode 1 has to be on disk before the request leaves.
void SdkManager::TakeOver(int nMode, const std::string& sUserId, std::function<void(ICloudClient::TakeoverOutcome)> onDone)
{
    Prefs* pPrefs = m_env.Preferences;
    // Mode 0 replaces nothing on this install, so it needs no mark. Without preferences there is
    // nowhere to keep one, and the takeover goes ahead unmarked.
    if (nMode == 1 && pPrefs) {
        const std::string sMark = nlohmann::json{{"from", m_sTmpOldUid}, {"account", sUserId}}.dump();
        if (!pPrefs->SetString(kRestorePendingKey, sMark)) {
            // Unmarked, a kill before the restore would leave this install half taken over.
            spdlog::error("sdk: the takeover cannot be marked on disk; it is not started");
            // Removes whatever the failed store may have left, since a leftover mark would hold
            // back mirroring for a takeover that did not start.
            pPrefs->DeleteKey(kRestorePendingKey);
            onDone(ICloudClient::TakeoverOutcome::Failed);
            return;
        }
    }
    // The link moves, the old record is merged (mode 1) and deleted, in one step on the
    // service, which allows it only to the holder of the account's session.
    m_pCloud->Takeover(ApplicationId(), nMode, m_sTmpOldUid, [this, nMode, onDone](ICloudClient::TakeoverOutcome o) {
        PostToMainThread([this, nMode, onDone, o] {
            // m_sTmpOldUid is cleared where the conflict is over for this install and kept after a
            // missing record or a failure, so the same takeover can be asked for again. No branch
            // removes the mark; that is left to the restore.
            switch (o) {
            case ICloudClient::TakeoverOutcome::Done:
                spdlog::debug("sdk: the social account now belongs to this install (mode {})", nMode);
                m_sTmpOldUid.clear();
                break;
            case ICloudClient::TakeoverOutcome::OldRecordMissing:
                spdlog::debug("sdk: the other install's record is gone; nothing taken over");
                break;
            case ICloudClient::TakeoverOutcome::Refused:
                spdlog::warn("sdk: the service refused to move the social account's link");
                m_sTmpOldUid.clear();
                // The mark stays: an earlier try whose answer was lost may have moved the
                // link here already, which only the link can tell.
                break;
            case ICloudClient::TakeoverOutcome::Failed:
                // The service may have done it without our hearing: the mark stays.
                spdlog::warn("sdk: the social account's link could not be moved now");
                break;
            }
            // Called after the switch, so the receiver already sees the final m_sTmpOldUid.
            onDone(o);
        });
    });
}

bool SdkManager::RestorePending() const
{
    return m_env.Preferences && m_env.Preferences->HasKey(kRestorePendingKey);
}

// Goes through the mark, the login and the link in turn, and uses the link to learn how far the
// takeover got. If it names this install, only the restore is left; if it names the old one, the
// takeover is run again first. The link is what decides, because a lost answer leaves this install
// unable to know.
void SdkManager::FinishPendingRestore(RestoreAction restore, std::function<void(bool)> onDone)
{
    auto finish = [onDone](bool bRestored) {
        if (onDone) onDone(bRestored);
    };
    Prefs* pPrefs = m_env.Preferences;
    if (!RestorePending() || !m_pCloud || !restore) {
        finish(false);
        return;
    }
    if (m_sUid.empty()) {
        // There is one slot, so a second call before the sign-in takes the place of the first. The
        // conditions above are checked again when it runs.
        m_fnAfterSignIn = [this, restore, onDone] { FinishPendingRestore(restore, onDone); };
        return;
    }
    const nlohmann::json mark = nlohmann::json::parse(pPrefs->GetString(kRestorePendingKey), nullptr, false);
    auto text = [&mark](const char* sKey) {
        // Broken JSON parses to a discarded value; the object test keeps the lookup off it and
        // yields "", which is then treated as a damaged mark.
        const auto it = mark.is_object() ? mark.find(sKey) : mark.end();
        return mark.is_object() && it != mark.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string sFrom = text("from"), sAccount = text("account");
    if (sFrom.empty() || sAccount.empty()) {
        spdlog::warn("sdk: a damaged takeover mark is dropped");
        pPrefs->DeleteKey(kRestorePendingKey);
        finish(false);
        return;
    }
    // Being logged in to a different account counts as not logged in: that account's link says
    // nothing about this takeover. The mark stays for a later call.
    if (!FBIsLoggedIn() || FBUserId() != sAccount) {
        spdlog::warn("sdk: a takeover waits to be finished; it needs the account's login");
        finish(false);
        return;
    }
    // The merged record into the preferences; restore clears the mark with them.
    auto restoreMerged = [this, restore, finish] {
        GetPlayerData([restore, finish](const PlayerData& data) {
            // Empty can mean a failed read, a database switched off or no record. Restoring from
            // it could replace the player's values with nothing, so the mark is kept instead.
            if (data.empty()) {
                spdlog::warn("sdk: the taken-over record cannot be read now; the restore waits");
                finish(false);
                return;
            }
            // The mark is not removed here after a success: an action that left it in place would
            // keep mirroring held back.
            finish(restore(data));
        });
    };
    const std::string sPath = "uc_ids/fbId/" + ApplicationId() + "/" + sAccount;
    m_pCloud->GetData(sPath, [this, sFrom, sAccount, finish, restoreMerged](bool bOk, const nlohmann::json& link) {
        PostToMainThread([this, sFrom, sAccount, finish, restoreMerged, bOk, link] {
            const auto it = link.is_object() ? link.find("uid") : link.end();
            const std::string sLinked = link.is_object() && it != link.end() && it->is_string() ? it->get<std::string>() : "";
            // Must be tested before the uid: a failed read also leaves sLinked empty, and the last
            // branch would then drop a mark that can still be finished.
            if (!bOk) {
                finish(false);
            } else if (sLinked == m_sUid) {
                spdlog::info("sdk: finishing the restore of a takeover cut short");
                restoreMerged();
            } else if (sLinked == sFrom) {
                // Cut short before the service moved anything: the player's choice is carried out now.
                spdlog::info("sdk: finishing a takeover cut short");
                // TakeOver reads the other install from this member, which is empty after a
                // restart, so it is set again from the mark.
                m_sTmpOldUid = sFrom;
                TakeOver(1, sAccount, [finish, restoreMerged](ICloudClient::TakeoverOutcome o) {
                    // A missing old record is no failure here: this install's own record is still
                    // there to be restored from.
                    if (o == ICloudClient::TakeoverOutcome::Done || o == ICloudClient::TakeoverOutcome::OldRecordMissing)
                        restoreMerged();
                    else
                        finish(false);
                });
            } else {
                // A link that is missing or has no uid ends here too, as it names neither install.
                spdlog::warn("sdk: the account moved on to another install; the takeover mark is dropped");
                m_env.Preferences->DeleteKey(kRestorePendingKey);
                finish(false);
            }
        });
    });
}

void SdkManager::FBLoadGameData(int nMode, std::function<void()> onLoadComplete)
{
    ChangeGamePlayerData(nMode, FBUserId(), std::move(onLoadComplete));
}

namespace {

// Shared by both profile queries. Logged out, it answers none before returning; otherwise the
// client's raw text is parsed, and only a JSON object is passed on.
void GraphQuery(ISocialClient* pSocial, const char* sQuery, SdkManager::GraphAnswer onAnswer)
{
    if (!pSocial || !pSocial->IsLoggedIn()) {
        if (onAnswer) onAnswer(std::nullopt);
        return;
    }
    pSocial->GraphGet(sQuery, [onAnswer](bool bOk, const std::string& sRaw) {
        spdlog::debug("sdk: profile query {}", bOk ? "answered" : "failed");
        if (!onAnswer) return;
        // A refusal's body is an error object, not a profile.
        const nlohmann::json j = bOk ? nlohmann::json::parse(sRaw, nullptr, false) : nlohmann::json();
        // Broken text, an array and the null used for a failed query all take the other branch, so
        // the receiver does not have to check the type.
        if (j.is_object()) onAnswer(j);
        else onAnswer(std::nullopt);
    });
}

}  // namespace

void SdkManager::FBGetMyInfo(GraphAnswer onGotMyInfo)
{
    GraphQuery(m_pSocial.get(), "me?fields=id,name,picture", std::move(onGotMyInfo));
}

void SdkManager::FBGetFriendInGame(GraphAnswer onGotFBFriendInGame)
{
    // Static, so it has no object of its own and borrows the client of the one instance.
    GraphQuery(instance().m_pSocial.get(), "me/friends?fields=id,name,picture", std::move(onGotFBFriendInGame));
}

void SdkManager::FBShareLink(const std::string& sUrl, std::function<void(int)> onShareCompleted)
{
    if (!m_pSocial) {
        if (onShareCompleted) onShareCompleted(0);
        return;
    }
    m_pSocial->ShareLink(sUrl, [onShareCompleted](const ShareResult& r) {
        if (!r.Error.empty()) spdlog::debug("sdk: share failed: {}", r.Error);
        else spdlog::debug("sdk: share {}", r.Cancelled ? "cancelled" : "done");
        // All three signs must agree: a result marked as shared that also carries an error or a
        // cancel counts as 0.
        if (onShareCompleted) onShareCompleted(r.Shared && !r.Cancelled && r.Error.empty() ? 1 : 0);
    });
}

void SdkManager::OnFBShareCallback(const std::string& sMessage)
{
    spdlog::debug("sdk: share callback {}", sMessage);
    // The action is taken out and the slot cleared before it runs, so it may start another share
    // without its new action being wiped. The explicit nullptr is needed because a moved-from
    // std::function has no guaranteed state.
    auto fn = std::move(m_fnFBShareCbAction);
    m_fnFBShareCbAction = nullptr;
    // Only the exact text "1" means shared; other messages, an empty one included, give 0. A
    // repeated answer finds the slot empty and does nothing.
    if (fn) fn(sMessage == "1" ? 1 : 0);
}

}  // namespace ink
