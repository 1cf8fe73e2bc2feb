#include "cloud/client/ServiceSocialClient.h"

#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "cloud/SocialAccounts.h"

namespace ink::cloud {

namespace {

// Gives the injected clock, or a shared system clock when there is none. The fallback is static so
// that the reference stays valid after the return.
const IClock& ClockOf(const IClock* pClock)
{
    static SystemClock s_clock;
    return pClock ? *pClock : s_clock;
}

bool Succeeded(const Response& r)
{
    return r.Status >= 200 && r.Status < 300;
}

std::string ErrorText(const Response& r)
{
    // With exceptions turned off, a body that is not JSON becomes a discarded value, fails
    // is_object and falls through to the status text.
    const nlohmann::json j = nlohmann::json::parse(r.Body, nullptr, false);
    if (j.is_object() && j.contains("error") && j["error"].is_string()) return j["error"].get<std::string>();
    return "status " + std::to_string(r.Status);
}

// A login answer without its token: what may go to the debug log.
std::string Loggable(const Response& r)
{
    nlohmann::json j = nlohmann::json::parse(r.Body, nullptr, false);
    if (!j.is_object()) return "status " + std::to_string(r.Status);
    j.erase("token");
    return j.dump();
}

}  // namespace

LoginAnswer LoginAnswerOf(const Response& r, bool bCreate, const std::string& sName)
{
    using Kind = LoginAnswer::Kind;
    using Reason = LoginAnswer::Reason;
    LoginAnswer a;
    auto set = [&a](Kind kind, Reason why) {
        a.Outcome = kind;
        a.Why = why;
        return a;
    };
    const nlohmann::json j = nlohmann::json::parse(r.Body, nullptr, false);
    if (Succeeded(r)) {
        auto filled = [&j](const char* sKey) {
            const auto it = j.find(sKey);
            return it != j.end() && it->is_string() && !it->get<std::string>().empty();
        };
        const bool bSession = j.is_object() && filled("token") && filled("id");
        return bSession ? set(Kind::LoggedIn, Reason::None) : set(Kind::Unreachable, Reason::NotUnderstood);
    }
    if (r.Status == 0 || r.Status >= 500) return set(Kind::Unreachable, Reason::NoService);
    if (r.Status == 429) {
        int64_t nWait = 60;
        const auto it = j.is_object() ? j.find("retryAfter") : j.end();
        if (it != j.end() && it->is_number_integer()) nWait = it->get<int64_t>();
        a.RetryMinutes = static_cast<int>(std::clamp<int64_t>((nWait + 59) / 60, 1, 24 * 60));
        return set(Kind::Locked, Reason::TooManyTries);
    }
    if (r.Status == 401) return set(Kind::Refused, Reason::WrongPassword);
    if (r.Status == 409) return set(Kind::Refused, Reason::NameTaken);
    // A new account is refused for its name or its password, and the service checks the
    // name by the same rule as here.
    if (r.Status == 400 && bCreate)
        return set(Kind::Refused, SocialAccounts::NameKey(sName) ? Reason::PasswordNotAllowed : Reason::NameNotAllowed);
    return set(Kind::Refused, Reason::Other);
}

// The login screen's side of one login: it lives while the screen is shown.
class ServiceSocialClient::Form : public ISocialLoginForm {
public:
    explicit Form(ServiceSocialClient& client) : m_client(client) {}
    void Submit(bool bCreate, const std::string& sName, const std::string& sPassword,
                std::function<void(const LoginAnswer&)> onAnswer) override
    {
        if (m_bClosed || m_bBusy) return;
        m_bBusy = true;
        const nlohmann::json body = {{"name", sName}, {"password", sPassword}};
        std::weak_ptr<Form> weak = std::static_pointer_cast<Form>(m_client.m_pForm);
        ServiceSocialClient* pClient = &m_client;
        m_client.Post([pClient, weak, bCreate, sName, sBody = body.dump(), onAnswer] {
            const Response r =
                pClient->Call("POST", bCreate ? "/v1/social/accounts" : "/v1/social/login", sBody, "");
            const LoginAnswer answer = LoginAnswerOf(r, bCreate, sName);
            Session session;
            if (answer.Outcome == LoginAnswer::Kind::LoggedIn) {
                const nlohmann::json j = nlohmann::json::parse(r.Body, nullptr, false);
                auto text = [&j](const char* sKey) {
                    const auto it = j.find(sKey);
                    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
                };
                const auto expires = j.find("expires");
                session = {text("id"), text("name"), text("token"),
                           expires != j.end() && expires->is_number_integer() ? expires->get<int64_t>() : int64_t{0}};
            } else if (answer.Why == LoginAnswer::Reason::Other || answer.Why == LoginAnswer::Reason::NotUnderstood) {
                // The screen says only that it failed; the service's own words are for the log.
                spdlog::warn("social: login refused: status {}: {}", r.Status, ErrorText(r));
            }
            const std::string sRaw = Succeeded(r) ? Loggable(r) : "status " + std::to_string(r.Status) + ": " + ErrorText(r);
            pClient->ToMain([pClient, weak, answer, session, sRaw, onAnswer] {
                auto pForm = weak.lock();
                if (!pForm || pForm->m_bClosed) {
                    // Cancelled meanwhile: the login that came too late is ended, not kept.
                    if (!session.Token.empty())
                        pClient->Post([pClient, sToken = session.Token] { pClient->Call("POST", "/v1/social/logout", "", sToken); });
                    return;
                }
                pForm->m_bBusy = false;
                if (!session.Token.empty()) pClient->SaveSession(session);
                if (answer.Outcome == LoginAnswer::Kind::LoggedIn) pForm->m_bClosed = true;
                if (onAnswer) onAnswer(answer);
                if (answer.Outcome == LoginAnswer::Kind::LoggedIn) pClient->EndLogin(true, sRaw);
            });
        });
    }
    void Cancel() override
    {
        if (m_bClosed) return;
        m_bClosed = true;
        m_client.EndLogin(false, "cancelled");
    }
    bool m_bClosed = false;
    bool m_bBusy = false;

private:
    ServiceSocialClient& m_client;
};

// The base is built before m_options, so options.DataDir and options.Clock are read before the
// move empties them.
ServiceSocialClient::ServiceSocialClient(Options options)
    : LocalSocialClient(options.DataDir, ClockOf(options.Clock)), m_options(std::move(options))
{
    LoadSession();
    // Started last, so the worker finds the session loaded and the other members built.
    m_thread = std::thread([this] { Run(); });
}

ServiceSocialClient::~ServiceSocialClient()
{
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void ServiceSocialClient::Init(std::function<void()> onInit, std::function<void(bool)> onHideGame)
{
    // Copied first, because the next line moves the callback into the base class.
    m_fnHideGame = onHideGame;
    LocalSocialClient::Init(std::move(onInit), std::move(onHideGame));
}

void ServiceSocialClient::Post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_listJobs.push_back(std::move(job));
    }
    m_cv.notify_one();
}

void ServiceSocialClient::Run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        // Stop is tested before the queue, so jobs still waiting when the destructor runs are not
        // executed.
        m_cv.wait(lock, [&] { return m_bStop || !m_listJobs.empty(); });
        if (m_bStop) break;
        auto job = std::move(m_listJobs.front());
        m_listJobs.pop_front();
        m_bBusy = true;
        // The job runs without the lock; otherwise Post would block the main thread for a whole
        // request, and a job that posts another would deadlock.
        lock.unlock();
        job();
        lock.lock();
        m_bBusy = false;
        if (m_listJobs.empty()) m_cvIdle.notify_all();
    }
}

bool ServiceSocialClient::WaitIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // An empty queue alone is not idle, since Run removes a job before executing it. Callbacks
    // already handed to PostToMain are not waited for.
    return m_cvIdle.wait_for(lock, timeout, [&] { return m_listJobs.empty() && !m_bBusy; });
}

void ServiceSocialClient::ToMain(std::function<void()> fn)
{
    // Without PostToMain the function runs at once on the calling thread, which for answers is the
    // worker.
    if (m_options.PostToMain) m_options.PostToMain(std::move(fn));
    else fn();
}

Response ServiceSocialClient::Call(const std::string& sMethod, const std::string& sTarget, const std::string& sBody,
                                   const std::string& sToken)
{
    Request r;
    r.Method = sMethod;
    r.Target = sTarget;
    r.Body = sBody;
    r.SocialToken = sToken;
    return m_options.Transport ? m_options.Transport->Call(r) : Response{0, "", ""};
}

void ServiceSocialClient::LoadSession()
{
    std::ifstream in(m_options.DataDir / kSessionFile);
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    const nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
    // A session of another service is not offered to this one; a damaged file is no session.
    if (!j.is_object() || !m_options.Transport || j.value("service", "") != m_options.Transport->ServiceName()) return;
    // at() and get() throw on a missing or mistyped field, so the session is taken whole or not at
    // all. An expired one is loaded too, but IsLoggedIn refuses it.
    try {
        Session s{j.at("id").get<std::string>(), j.at("name").get<std::string>(), j.at("token").get<std::string>(),
                  j.at("expires").get<int64_t>()};
        std::lock_guard lock(m_mutexSession);
        m_session = std::move(s);
    } catch (const nlohmann::json::exception&) {
        spdlog::warn("social: the kept session is damaged; logged out");
    }
}

void ServiceSocialClient::SaveSession(const Session& s)
{
    {
        // Memory comes first, so the login holds for this run even when the file cannot be
        // written.
        std::lock_guard lock(m_mutexSession);
        m_session = s;
    }
    const auto file = m_options.DataDir / kSessionFile;
    const auto tmp = m_options.DataDir / (std::string(kSessionFile) + ".tmp");
    {
        // The token is the player's key to their account: readable by the player alone.
        std::ofstream out(tmp, std::ios::trunc | std::ios::binary);
        // Done while the file is still empty, before the token goes in.
        chmod(tmp.c_str(), 0600);
        out << nlohmann::json{{"service", m_options.Transport ? m_options.Transport->ServiceName() : ""},
                               {"id", s.Id}, {"name", s.Name}, {"token", s.Token}, {"expires", s.Expires}}.dump();
        // The flush brings out a write error before the rename, so a half-written file does not
        // replace the old one.
        if (!out.flush()) {
            spdlog::warn("social: cannot keep the session in {}; it lasts this run only", file.string());
            return;
        }
    }
    std::error_code ec;
    // Renaming swaps the finished file in as a whole, after the block above has closed it.
    std::filesystem::rename(tmp, file, ec);
}

void ServiceSocialClient::DropSession()
{
    {
        std::lock_guard lock(m_mutexSession);
        m_session = {};
    }
    std::error_code ec;
    // The error code form does not throw, and a file that is already gone is no error.
    std::filesystem::remove(m_options.DataDir / kSessionFile, ec);
}

bool ServiceSocialClient::IsLoggedIn() const
{
    const int64_t nNow = ClockOf(m_options.Clock).UnixSeconds();
    std::lock_guard lock(m_mutexSession);
    // Expires is in Unix seconds and is itself too late: with Expires 1000, second 999 is logged
    // in and second 1000 is not.
    return !m_session.Token.empty() && m_session.Expires > nNow;
}

SocialUser ServiceSocialClient::CurrentUser() const
{
    // Asked before the lock is taken, because IsLoggedIn locks the same non-recursive mutex.
    if (!IsLoggedIn()) return {};
    std::lock_guard lock(m_mutexSession);
    return {m_session.Id, m_session.Name};
}

std::string ServiceSocialClient::SessionToken() const
{
    if (!IsLoggedIn()) return "";
    std::lock_guard lock(m_mutexSession);
    return m_session.Token;
}

void ServiceSocialClient::LogIn(const std::vector<std::string>& /*listPermissions*/,
                                std::function<void(const LoginResult&)> onDone)
{
    // Every account grants the same profile fields, so the permissions ask for nothing more.
    if (m_pForm) return;  // the screen is up already; its answer goes to the first caller
    if (!m_fnScreen) {
        LoginResult r;
        r.Raw = "no login screen in this build";
        if (onDone) onDone(r);
        return;
    }
    m_fnLoginDone = std::move(onDone);
    m_pForm = std::make_shared<Form>(*this);
    // The callback gets false when the login screen opens and true when EndLogin closes it.
    if (m_fnHideGame) m_fnHideGame(false);
    m_fnScreen(m_pForm);
}

void ServiceSocialClient::EndLogin(bool bLoggedIn, const std::string& sRaw)
{
    m_pForm.reset();
    if (m_fnHideGame) m_fnHideGame(true);
    LoginResult r;
    // A session that arrives already expired gives neither LoggedIn nor Cancelled.
    r.LoggedIn = bLoggedIn && IsLoggedIn();
    r.Cancelled = !bLoggedIn;
    r.Raw = sRaw;
    // Moved out and cleared before the call, so the callback can start a new LogIn without its own
    // callback being wiped afterwards.
    auto fn = std::move(m_fnLoginDone);
    m_fnLoginDone = nullptr;
    if (fn) fn(r);
}

void ServiceSocialClient::LogOut()
{
    const std::string sToken = SessionToken();
    DropSession();
    if (sToken.empty()) return;
    // The service forgets the session too, when it can be reached; here it is gone already.
    Post([this, sToken] {
        const Response r = Call("POST", "/v1/social/logout", "", sToken);
        if (!Succeeded(r)) spdlog::debug("social: logout not confirmed by the service ({})", r.Status);
    });
}

void ServiceSocialClient::GraphGet(const std::string& sQuery, std::function<void(bool, const std::string&)> onDone)
{
    const std::string sPath = sQuery.substr(0, sQuery.find('?'));
    const std::string sTarget = sPath == "me" ? "/v1/social/me" : sPath == "me/friends" ? "/v1/social/me/friends" : "";
    const std::string sToken = SessionToken();
    if (sTarget.empty() || sToken.empty()) {
        ToMain([onDone] {
            if (onDone) onDone(false, "");
        });
        return;
    }
    Post([this, sTarget, sToken, onDone] {
        const Response r = Call("GET", sTarget, "", sToken);
        // The service no longer knows the session (expired, or ended elsewhere): logged out here too.
        if (r.Status == 401 && SessionToken() == sToken) DropSession();
        ToMain([onDone, bOk = Succeeded(r), sBody = r.Body] {
            if (onDone) onDone(bOk, sBody);
        });
    });
}

}  // namespace ink::cloud
