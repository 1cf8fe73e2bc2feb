#pragma once
// The one door to outside services. Game code logs analytics, mirrors player data
// and asks for ads only through here; each service sits behind a client interface.
// This is the small core: analytics routing, the player-data mirror and the
// rewarded-video entry point, which refuses until an ad client is attached.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/clients/AnalyticsClient.h"

namespace ink {

class SdkManager {
public:
    // Created on first use, lives for the process.
    static SdkManager& instance();

    // Back to a fresh start: no clients, no uid, no mirror sink. For tests; references
    // to the instance stay valid.
    void Reset();

    // Analytics. Every form ends in the last one; once a uid is set, every event
    // carries it as the field "uid", replacing any value the caller put there.
    void LogEvent(const std::string& sEventName);
    void LogEvent(const std::string& sEventName, const std::string& sFieldKey, EventValue fieldVal);
    void LogEvent(const std::string& sEventName, EventFields fields);

    void AddAnalyticsClient(std::shared_ptr<IAnalyticsClient> client);
    void ClearAnalyticsClients() { m_listAnalytics.clear(); }

    // The cloud user id once signed in; empty before.
    const std::string& Uid() const { return m_sUid; }
    void SetUid(std::string sUid) { m_sUid = std::move(sUid); }

    // Mirrors one stored value to the player's cloud record. Until a cloud record is
    // attached this goes only to the sink, when one is set.
    using PlayerDataValue = std::variant<int, std::string>;
    using PlayerDataSink = std::function<void(const std::string& sKey, const PlayerDataValue& value)>;
    void SavePlayerData(const std::string& sKey, int nValue);
    void SavePlayerData(const std::string& sKey, const std::string& sValue);
    void SetPlayerDataSink(PlayerDataSink sink) { m_fnPlayerDataSink = std::move(sink); }

    // Starts a rewarded video for a placement; later exactly one of the continuations
    // runs. Returns false, running neither, when no video is ready, which is always
    // the case until an ad client exists.
    bool ShowAdRewardVideo(const std::string& sPlacement, std::function<void()> onSuccess,
                           std::function<void()> onFail);
    // Shows the banner when an ad client has one; does nothing until then.
    void ShowAdBanner();

    // True unless the machine reports that no network is reachable.
    bool NetworkAvailable() const;

private:
    SdkManager() = default;

    std::vector<std::shared_ptr<IAnalyticsClient>> m_listAnalytics;
    std::string m_sUid;
    PlayerDataSink m_fnPlayerDataSink;
};

}  // namespace ink
