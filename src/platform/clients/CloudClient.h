#pragma once
// The cloud back end as the game uses it: the dependency check, analytics, anonymous
// sign-in, the JSON database, remote configuration, file storage and the messaging
// token. Completions may arrive on any thread; the facade hands them to the main thread.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ink {

enum class CloudDependencyStatus { Available, UnavailableMissing, UnavailableOther };

using CloudParameters = std::vector<std::pair<std::string, std::string>>;

class ICloudClient {
public:
    using DataDone = std::function<void(bool bOk, const nlohmann::json& value)>;
    using WriteDone = std::function<void(bool bOk)>;
    using Progress = std::function<void(int64_t nReceived, int64_t nTotal)>;

    virtual ~ICloudClient() = default;
    virtual void CheckAndFixDependencies(std::function<void(CloudDependencyStatus)> onDone) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool bEnabled) = 0;
    // Names reach the back end as given; parameters are texts.
    virtual void LogEvent(const std::string& sName, const CloudParameters& listParams) = 0;
    // onDone(bOk, uid).
    virtual void SignInAnonymously(std::function<void(bool, const std::string&)> onDone) = 0;
    // Whether the back end is reached over the network (a remote server), so that the
    // game cannot work with it while the device is offline.
    virtual bool NeedsNetwork() const { return false; }

    // The database, by path ("uc_users/UID/KEY"). A read that finds nothing gives null;
    // bOk is false when the request failed or was refused. A client without a database
    // fails every call.
    virtual void GetData(const std::string& /*sPath*/, DataDone onDone) { if (onDone) onDone(false, nullptr); }
    virtual void SetData(const std::string& /*sPath*/, nlohmann::json /*value*/, WriteDone onDone) { Fail(onDone); }
    virtual void MergeData(const std::string& /*sPath*/, nlohmann::json /*children*/, WriteDone onDone) { Fail(onDone); }
    virtual void DeleteData(const std::string& /*sPath*/, WriteDone onDone) { Fail(onDone); }
    // One value of the signed-in install's own record, sent until the back end has it:
    // kept durably meanwhile, the latest value per key winning. Cheap on the caller's thread.
    virtual void MirrorValue(const std::string& /*sKey*/, nlohmann::json /*value*/) {}

    // The remote configuration values (a JSON object).
    virtual void FetchRemoteConfig(DataDone onDone) { if (onDone) onDone(false, nullptr); }
    // A stored file ("upd/v1.0.0.1/levels.json" in the default bucket) into dest.
    virtual void Download(const std::string& /*sLocation*/, const std::filesystem::path& /*dest*/, Progress /*onProgress*/,
                          std::function<void(bool bOk, const std::string& sError)> onDone)
    {
        if (onDone) onDone(false, "no storage");
    }
    virtual void SetMessagingToken(const std::string& /*sToken*/) {}
    // The social session's token (empty: none), sent with the requests that follow so that
    // the link table opens to that account.
    virtual void SetSocialToken(const std::string& /*sToken*/) {}
    enum class TakeoverOutcome { Done, OldRecordMissing, Refused, Failed };
    // Moves the social account's link from install sFrom to this one and deletes sFrom's
    // record, taking its progress along first with nMode 1; all at once on the back end.
    virtual void Takeover(const std::string& /*sApp*/, int /*nMode*/, const std::string& /*sFrom*/,
                          std::function<void(TakeoverOutcome)> onDone)
    {
        if (onDone) onDone(TakeoverOutcome::Failed);
    }
    // The messaging client's handlers: the push token (once signed in, at every start)
    // and messages. Called on any thread.
    virtual void SetMessagingHandlers(std::function<void(const std::string&)> /*onToken*/,
                                      std::function<void(const std::string&)> /*onMessage*/) {}

private:
    static void Fail(const WriteDone& onDone)
    {
        if (onDone) onDone(false);
    }
};

}  // namespace ink
