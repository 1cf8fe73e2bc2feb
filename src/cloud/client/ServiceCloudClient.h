#pragma once
// The game's cloud client over the cloud service, embedded or networked. Every request
// runs on one worker thread of its own, in the order asked; completions are called
// there and the facade hands them to the main thread. Nothing the caller does waits
// for the network.
//
// Mirrored values go first into the durable outbox, then to the service in batches;
// a batch that fails is sent again with growing pauses (BackoffMin doubling up to
// BackoffMax) until the service takes it. A sign-in that finds the service out of
// reach is tried again the same way, so a first start offline gets its uid once the
// service is back.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "cloud/client/CloudOutbox.h"
#include "cloud/client/CloudTransport.h"
#include "platform/clients/CloudClient.h"

namespace ink::cloud {

class ServiceCloudClient : public ICloudClient {
public:
    struct Options {
        std::filesystem::path DataDir;     // holds the session file
        std::filesystem::path OutboxFile;  // the preferences database
        std::shared_ptr<ICloudTransport> Transport;
        std::chrono::milliseconds BackoffMin{500};
        std::chrono::milliseconds BackoffMax{30000};
    };
    static constexpr const char* kSessionFile = "cloud_session.json";

    explicit ServiceCloudClient(Options options);
    // Ends the request in flight at once (the transport cancels it) and stops the worker;
    // values not yet sent stay in the outbox for the next start.
    ~ServiceCloudClient() override;

    void CheckAndFixDependencies(std::function<void(CloudDependencyStatus)> onDone) override;
    void SetAnalyticsCollectionEnabled(bool bEnabled) override { m_bCollect = bEnabled; }
    void LogEvent(const std::string& sName, const CloudParameters& listParams) override;
    void SignInAnonymously(std::function<void(bool, const std::string&)> onDone) override;
    void GetData(const std::string& sPath, DataDone onDone) override;
    void SetData(const std::string& sPath, nlohmann::json value, WriteDone onDone) override;
    void MergeData(const std::string& sPath, nlohmann::json children, WriteDone onDone) override;
    void DeleteData(const std::string& sPath, WriteDone onDone) override;
    void MirrorValue(const std::string& sKey, nlohmann::json value) override;
    void FetchRemoteConfig(DataDone onDone) override;
    void Download(const std::string& sLocation, const std::filesystem::path& dest, Progress onProgress,
                  std::function<void(bool bOk, const std::string& sError)> onDone) override;
    void SetMessagingToken(const std::string& sToken) override;
    void SetSocialToken(const std::string& sToken) override;
    void Takeover(const std::string& sApp, int nMode, const std::string& sFrom,
                  std::function<void(TakeoverOutcome)> onDone) override;
    void SetMessagingHandlers(std::function<void(const std::string&)> onToken,
                              std::function<void(const std::string&)> onMessage) override;
    bool NeedsNetwork() const override { return m_options.Transport && m_options.Transport->NeedsNetwork(); }

    // For tests and benchmarks: waits until nothing is queued and the outbox is empty
    // or waiting out a pause; false when that did not happen within the time.
    bool WaitIdle(std::chrono::milliseconds timeout);
    size_t OutboxSize();
    std::string Uid() const;

private:
    void Post(std::function<void()> job);
    void Run();
    // Worker only.
    Response Call(const std::string& sMethod, const std::string& sTarget, const std::string& sBody = "");
    bool LoadSession();
    void SaveSession();
    void KeepMirrored();
    void TrySignIn(std::function<void(bool, const std::string&)> onDone);
    void SendOutbox();
    // One batch of the oldest outbox rows to this install's record.
    enum class Batch { Sent, Empty, Failed };
    Batch SendBatch(int* pStatus);
    // Everything mirrored so far, sent now whatever the pause; false when the service did not take it.
    bool FlushOutbox();
    void SendEvents();
    void DataCall(const std::string& sMethod, const std::string& sPath, std::string sBody, WriteDone onDone);

    Options m_options;
    std::unique_ptr<CloudOutbox> m_pOutbox;  // worker only, made there
    std::string m_sToken;                    // worker only
    std::string m_sSocialToken;              // worker only
    std::string m_sPushToken;                // worker only
    std::function<void(const std::string&)> m_fnOnToken;  // set before sign-in
    mutable std::mutex m_mutexUid;
    std::string m_sUid;

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::condition_variable m_cvIdle;
    std::deque<std::function<void()>> m_listJobs;
    std::vector<std::pair<std::string, nlohmann::json>> m_listMirror;  // not yet in the outbox
    std::chrono::steady_clock::time_point m_tNextKeep{};               // when to try the outbox again after a failed write
    std::chrono::milliseconds m_keepBackoff{0};
    std::vector<nlohmann::json> m_listEvents;
    bool m_bBusy = false;
    bool m_bStop = false;
    bool m_bOutboxWaiting = false;  // rows in the outbox, sent at m_tNextSend
    std::chrono::steady_clock::time_point m_tNextSend{};
    std::chrono::milliseconds m_backoff{0};
    std::chrono::steady_clock::time_point m_tNextEvents{};
    std::function<void(bool, const std::string&)> m_fnSignInWaiting;  // a sign-in to try again at m_tNextSignIn
    std::chrono::steady_clock::time_point m_tNextSignIn{};
    std::chrono::milliseconds m_signInBackoff{0};
    bool m_bRunEnded = false;
    std::condition_variable m_cvEnded;
    std::atomic<bool> m_bCollect{false};
    std::thread m_thread;
};

}  // namespace ink::cloud
