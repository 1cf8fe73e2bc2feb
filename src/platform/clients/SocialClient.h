#pragma once
// The social network's client: initialisation, an app-event log, login with the
// client's own login screen, the profile queries and link sharing. The local client
// keeps its app events and shares as JSON lines in the data folder and has no accounts;
// the accounts of the cloud service come with its client (cloud/client).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clients/AnalyticsClient.h"

class IClock;

namespace ink {

struct ShareResult {
    bool Shared = false;
    bool Cancelled = false;
    std::string Error;  // empty when none
};

struct SocialUser {
    std::string Id;    // the network's user id
    std::string Name;
};

struct LoginResult {
    bool LoggedIn = false;
    bool Cancelled = false;
    std::string Raw;  // the client's answer as text, for the debug log (never a token)
};

// What the login screen asks of the client while it is shown. Answers come on the main thread.
struct LoginAnswer {
    enum class Kind { LoggedIn, Refused, Locked, Unreachable };
    // What the screen tells the player, in the player's language.
    enum class Reason {
        None,                // logged in
        WrongPassword,       // or an unknown name: the same answer either way
        NameTaken,           // a new account's name is in use
        NameNotAllowed,      // a new account's name breaks the network's rule
        PasswordNotAllowed,  // a new account's password is too short or too long
        TooManyTries,        // locked for RetryMinutes
        NoService,           // out of reach
        NotUnderstood,       // an answer the client cannot read
        Other,               // refused for a reason the client does not know
    };
    Kind Outcome = Kind::Refused;
    Reason Why = Reason::WrongPassword;
    int RetryMinutes = 0;  // with TooManyTries: whole minutes, at least 1
};
class ISocialLoginForm {
public:
    virtual ~ISocialLoginForm() = default;
    // Creates the account (bCreate) or logs in; onAnswer runs once. The screen closes on LoggedIn.
    virtual void Submit(bool bCreate, const std::string& sName, const std::string& sPassword,
                        std::function<void(const LoginAnswer&)> onAnswer) = 0;
    virtual void Cancel() = 0;
};
// Shows the login screen for a form; the app supplies it (the screen is drawn by the game's UI).
using SocialLoginScreen = std::function<void(std::shared_ptr<ISocialLoginForm>)>;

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
    // Shows the login screen; onDone runs once, on the main thread, when it closes.
    virtual void LogIn(const std::vector<std::string>& /*listPermissions*/, std::function<void(const LoginResult&)> onDone)
    {
        LoginResult r;
        r.Raw = "this client has no accounts";
        if (onDone) onDone(r);
    }
    virtual void LogOut() {}
    // The logged-in user; empty when logged out.
    virtual SocialUser CurrentUser() const { return {}; }
    // The session's token, for the cloud service's link rights; empty when logged out.
    virtual std::string SessionToken() const { return ""; }
    // A profile query ("me?fields=..." or "me/friends?fields=..."): onDone(bOk, raw answer), on
    // the main thread.
    virtual void GraphGet(const std::string& /*sQuery*/, std::function<void(bool, const std::string&)> onDone)
    {
        if (onDone) onDone(false, "");
    }
    virtual void SetLoginScreen(SocialLoginScreen /*screen*/) {}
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
