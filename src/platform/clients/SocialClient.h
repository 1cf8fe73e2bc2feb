#pragma once
// The social network's client: initialisation, an app-event log, the login state and
// link sharing. The local client keeps its app events and shares as JSON lines in the
// data folder; logging in arrives with the social dialogs.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/clients/AnalyticsClient.h"

class IClock;

namespace ink {

struct ShareResult {
    bool Shared = false;
    bool Cancelled = false;
    std::string Error;  // empty when none
};

class ISocialClient {
public:
    virtual ~ISocialClient() = default;
    virtual bool IsInitialized() const = 0;
    // onInit runs when initialisation ends (either way); onHideGame(bShown) when the
    // client covers (false) or uncovers (true) the game with its own screens.
    virtual void Init(std::function<void()> onInit, std::function<void(bool bGameShown)> onHideGame) = 0;
    virtual void ActivateApp() = 0;
    // Field values keep their types: numbers stay numbers.
    virtual void LogAppEvent(const std::string& sName, std::optional<double> valueToSum, const EventFields& fields) = 0;
    virtual bool IsLoggedIn() const = 0;
    // Whether the network's accounts are reached over the network.
    virtual bool NeedsNetwork() const { return false; }
    virtual void ShareLink(const std::string& sUrl, std::function<void(const ShareResult&)> onDone) = 0;
};

class LocalSocialClient : public ISocialClient {
public:
    static constexpr const char* kEventsFile = "social_events.jsonl";
    static constexpr const char* kSharesFile = "social_shares.jsonl";

    LocalSocialClient(const std::filesystem::path& dataDir, const IClock& clock);

    bool IsInitialized() const override { return m_bInitialized; }
    void Init(std::function<void()> onInit, std::function<void(bool)> onHideGame) override;
    void ActivateApp() override { ++m_nActivations; }
    void LogAppEvent(const std::string& sName, std::optional<double> valueToSum, const EventFields& fields) override;
    bool IsLoggedIn() const override { return false; }
    // The link is written to the shares file; an empty link is an error.
    void ShareLink(const std::string& sUrl, std::function<void(const ShareResult&)> onDone) override;

    int Activations() const { return m_nActivations; }

private:
    std::filesystem::path m_dataDir;
    const IClock& m_clock;
    JsonLinesAnalytics m_events;
    std::function<void(bool)> m_fnHideGame;
    bool m_bInitialized = false;
    int m_nActivations = 0;
};

}  // namespace ink
