#pragma once
// The cloud back end as far as start-up and analytics need it: the dependency check,
// its analytics collection and anonymous sign-in. Completions may arrive on any thread;
// the facade hands them to the main thread.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clients/AnalyticsClient.h"

class IClock;

namespace ink {

enum class CloudDependencyStatus { Available, UnavailableMissing, UnavailableOther };

using CloudParameters = std::vector<std::pair<std::string, std::string>>;

class ICloudClient {
public:
    virtual ~ICloudClient() = default;
    virtual void CheckAndFixDependencies(std::function<void(CloudDependencyStatus)> onDone) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool bEnabled) = 0;
    // Names reach the back end as given; parameters are texts.
    virtual void LogEvent(const std::string& sName, const CloudParameters& listParams) = 0;
    // onDone(bOk, uid).
    virtual void SignInAnonymously(std::function<void(bool, const std::string&)> onDone) = 0;
};

// Keeps the back end in the data folder: analytics as JSON lines, and an anonymous user
// id made once per install and kept in a file.
class LocalCloudClient : public ICloudClient {
public:
    static constexpr const char* kAnalyticsFile = "cloud_analytics.jsonl";
    static constexpr const char* kUserFile = "cloud_user";

    LocalCloudClient(std::filesystem::path dataDir, const IClock& clock);

    // Available when the data folder can be written.
    void CheckAndFixDependencies(std::function<void(CloudDependencyStatus)> onDone) override;
    void SetAnalyticsCollectionEnabled(bool bEnabled) override { m_bCollect = bEnabled; }
    void LogEvent(const std::string& sName, const CloudParameters& listParams) override;
    void SignInAnonymously(std::function<void(bool, const std::string&)> onDone) override;

private:
    std::filesystem::path m_dataDir;
    JsonLinesAnalytics m_analytics;
    bool m_bCollect = false;
};

}  // namespace ink
