#pragma once
// The social network's client over the cloud service's accounts, embedded or over HTTP.
// It keeps the local client's app-event log and shares, and adds the accounts: its own
// login screen (shown through the app's SocialLoginScreen), a session kept in the data
// folder across runs (readable by the player alone), logout and the profile queries.
// Requests run on a worker thread of their own; every answer reaches the caller on the
// main thread through PostToMain.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "cloud/client/CloudTransport.h"
#include "platform/Clock.h"
#include "platform/clients/SocialClient.h"

namespace ink::cloud {

// What the login screen is told of the service's answer to a login (bCreate: a new
// account named sName).
LoginAnswer LoginAnswerOf(const Response& r, bool bCreate, const std::string& sName);

class ServiceSocialClient : public LocalSocialClient {
public:
    struct Options {
        std::filesystem::path DataDir;
        const IClock* Clock = nullptr;
        std::shared_ptr<ICloudTransport> Transport;
        std::function<void(std::function<void()>)> PostToMain;
    };
    static constexpr const char* kSessionFile = "social_session.json";

    explicit ServiceSocialClient(Options options);
    // Stops the worker after the request it is running.
    ~ServiceSocialClient() override;

    void Init(std::function<void()> onInit, std::function<void(bool)> onHideGame) override;
    bool IsLoggedIn() const override;
    void LogIn(const std::vector<std::string>& listPermissions, std::function<void(const LoginResult&)> onDone) override;
    void LogOut() override;
    SocialUser CurrentUser() const override;
    std::string SessionToken() const override;
    void GraphGet(const std::string& sQuery, std::function<void(bool, const std::string&)> onDone) override;
    void SetLoginScreen(SocialLoginScreen screen) override { m_fnScreen = std::move(screen); }
    bool NeedsNetwork() const override { return m_options.Transport && m_options.Transport->NeedsNetwork(); }

    bool LoginShown() const { return m_pForm != nullptr; }
    // For tests: waits until the worker has nothing to do.
    bool WaitIdle(std::chrono::milliseconds timeout);

private:
    class Form;
    struct Session {
        std::string Id, Name, Token;
        int64_t Expires = 0;
    };
    void Post(std::function<void()> job);
    void Run();
    void ToMain(std::function<void()> fn);
    // Worker only.
    Response Call(const std::string& sMethod, const std::string& sTarget, const std::string& sBody,
                  const std::string& sToken);
    void LoadSession();
    void SaveSession(const Session& s);
    void DropSession();
    // Main thread: the login screen has closed.
    void EndLogin(bool bLoggedIn, const std::string& sRaw);

    Options m_options;
    std::function<void(bool)> m_fnHideGame;
    SocialLoginScreen m_fnScreen;
    std::shared_ptr<Form> m_pForm;  // while the login screen is shown
    std::function<void(const LoginResult&)> m_fnLoginDone;

    mutable std::mutex m_mutexSession;
    Session m_session;

    std::mutex m_mutex;
    std::condition_variable m_cv, m_cvIdle;
    std::deque<std::function<void()>> m_listJobs;
    bool m_bBusy = false;
    bool m_bStop = false;
    std::thread m_thread;
};

}  // namespace ink::cloud
