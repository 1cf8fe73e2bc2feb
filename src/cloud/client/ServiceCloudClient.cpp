#include "cloud/client/ServiceCloudClient.h"

#include <sodium.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <utility>

#include "cloud/CloudPath.h"

namespace ink::cloud {

namespace {

constexpr size_t kBatch = 200;           // mirrored values per request
constexpr size_t kMaxQueuedEvents = 5000;  // analytics kept in memory while the service is away

bool Ok(const Response& r)
{
    return r.Status >= 200 && r.Status < 300;
}

// A failure that may pass by itself: no answer, a timeout, too many requests, a server fault.
bool MayPass(int nStatus)
{
    return nStatus == 0 || nStatus == 408 || nStatus == 429 || nStatus >= 500;
}

}  // namespace

ServiceCloudClient::ServiceCloudClient(Options options) : m_options(std::move(options))
{
    // The worker itself opens the outbox and reads the session, so constructing the client does no
    // file work.
    m_thread = std::thread([this] { Run(); });
}

ServiceCloudClient::~ServiceCloudClient()
{
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_cv.notify_all();
    // A request in flight could wait out a whole read timeout on a service that hangs:
    // the transport cuts it. Asked again until the worker is out, since a cancel that
    // falls between two requests has nothing to cut yet.
    std::unique_lock lock(m_mutex);
    // m_bRunEnded is read under the lock, but the lock is let go around Cancel: the worker needs
    // m_mutex to finish its round and set the flag.
    while (!m_bRunEnded) {
        lock.unlock();
        if (m_options.Transport) m_options.Transport->Cancel();
        lock.lock();
        m_cvEnded.wait_for(lock, std::chrono::milliseconds(20), [&] { return m_bRunEnded; });
    }
    lock.unlock();
    if (m_thread.joinable()) m_thread.join();
}

// Jobs run in the order they were posted. The mutex is released before the notify, so the woken
// worker does not run straight into a held lock.
void ServiceCloudClient::Post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_listJobs.push_back(std::move(job));
    }
    m_cv.notify_one();
}

void ServiceCloudClient::Run()
{
    m_pOutbox = std::make_unique<CloudOutbox>(m_options.OutboxFile);
    LoadSession();
    {
        std::lock_guard lock(m_mutex);
        m_bOutboxWaiting = m_pOutbox->Size() > 0;
    }
    std::unique_lock lock(m_mutex);
    while (!m_bStop) {
        const auto now = std::chrono::steady_clock::now();
        const bool bSendDue = m_bOutboxWaiting && !m_sToken.empty() && now >= m_tNextSend;
        const bool bEventsDue = !m_listEvents.empty() && !m_sToken.empty() && now >= m_tNextEvents;
        const bool bSignInDue = m_fnSignInWaiting && now >= m_tNextSignIn;
        const bool bKeepDue = !m_listMirror.empty() && now >= m_tNextKeep;
        if (!m_listJobs.empty() || bKeepDue || bEventsDue || bSendDue || bSignInDue) {
            m_bBusy = true;
            std::function<void()> job;
            if (!m_listJobs.empty()) {
                job = std::move(m_listJobs.front());
                m_listJobs.pop_front();
            }
            std::function<void(bool, const std::string&)> signIn;
            if (bSignInDue) signIn = std::exchange(m_fnSignInWaiting, nullptr);
            lock.unlock();
            if (job) job();
            if (signIn) TrySignIn(std::move(signIn));
            KeepMirrored();
            SendEvents();
            SendOutbox();
            lock.lock();
            m_bBusy = false;
            m_cvIdle.notify_all();
            continue;
        }
        m_cvIdle.notify_all();
        auto tWake = std::chrono::steady_clock::time_point::max();
        if (m_bOutboxWaiting && !m_sToken.empty()) tWake = m_tNextSend;
        if (!m_listEvents.empty() && !m_sToken.empty()) tWake = std::min(tWake, m_tNextEvents);
        if (m_fnSignInWaiting) tWake = std::min(tWake, m_tNextSignIn);
        if (!m_listMirror.empty()) tWake = std::min(tWake, m_tNextKeep);
        if (tWake == std::chrono::steady_clock::time_point::max()) m_cv.wait(lock);
        else m_cv.wait_until(lock, tWake);
    }
    // Values mirrored just before the end are kept for the next start.
    lock.unlock();
    KeepMirrored();
    lock.lock();
    m_bRunEnded = true;
    m_cvEnded.notify_all();
}

// Reads the tokens without a lock, so it may be called on the worker only. With no transport it
// answers status 0, the same as a service out of reach.
Response ServiceCloudClient::Call(const std::string& sMethod, const std::string& sTarget, const std::string& sBody)
{
    Request r;
    r.Method = sMethod;
    r.Target = sTarget;
    r.Body = sBody;
    if (!m_sToken.empty()) r.Authorization = "Bearer " + m_sToken;
    r.SocialToken = m_sSocialToken;
    return m_options.Transport ? m_options.Transport->Call(r) : Response{0, "", ""};
}

// Without a usable file the token stays empty, and the next TrySignIn asks for a new install.
// Broken JSON does not throw here: it parses to a discarded value, which is not an object.
bool ServiceCloudClient::LoadSession()
{
    std::ifstream in(m_options.DataDir / kSessionFile);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    const nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
    // A session of another service is not offered to this one.
    if (!j.is_object() || j.value("service", "") != m_options.Transport->ServiceName()) return false;
    m_sToken = j.value("token", "");
    m_sPushToken = j.value("push", "");
    std::lock_guard lock(m_mutexUid);
    m_sUid = j.value("uid", "");
    return !m_sToken.empty() && !m_sUid.empty();
}

void ServiceCloudClient::SaveSession()
{
    // Written under a second name and renamed at the end, so a stop halfway leaves the earlier
    // session file as it was.
    const auto file = m_options.DataDir / kSessionFile;
    const auto tmp = m_options.DataDir / (std::string(kSessionFile) + ".tmp");
    {
        std::ofstream out(tmp, std::ios::trunc | std::ios::binary);
        out << nlohmann::json{{"service", m_options.Transport->ServiceName()}, {"uid", Uid()}, {"token", m_sToken},
                               {"push", m_sPushToken}}.dump();
        // Flushing here brings a full disk to light before the rename could replace a good file
        // with a short one.
        if (!out.flush()) {
            spdlog::warn("cloud: cannot keep the session in {}", file.string());
            return;
        }
    }
    // The token is this install's key to its record: readable by the player alone.
    chmod(tmp.c_str(), 0600);
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
}

std::string ServiceCloudClient::Uid() const
{
    std::lock_guard lock(m_mutexUid);
    return m_sUid;
}

// Runs on the caller's thread and calls onDone before it returns. The result rests on whether the
// directory is there afterwards, so one that existed already is fine.
void ServiceCloudClient::CheckAndFixDependencies(std::function<void(CloudDependencyStatus)> onDone)
{
    std::error_code ec;
    std::filesystem::create_directories(m_options.DataDir, ec);
    const bool bOk = m_options.Transport && std::filesystem::is_directory(m_options.DataDir, ec);
    if (onDone) onDone(bOk ? CloudDependencyStatus::Available : CloudDependencyStatus::UnavailableOther);
}

void ServiceCloudClient::SetMessagingHandlers(std::function<void(const std::string&)> onToken,
                                              std::function<void(const std::string&)> /*onMessage*/)
{
    // No route delivers messages yet; the token is this install's address for them.
    Post([this, onToken] { m_fnOnToken = onToken; });
}

void ServiceCloudClient::SignInAnonymously(std::function<void(bool, const std::string&)> onDoneOuter)
{
    Post([this, onDoneOuter] {
        // Once signed in, the messaging side reports this install's push token.
        TrySignIn([this, onDoneOuter](bool bOk, const std::string& sUid) {
            if (onDoneOuter) onDoneOuter(bOk, sUid);
            if (!bOk) return;
            if (m_sPushToken.empty()) {
                unsigned char raw[16];
                randombytes_buf(raw, sizeof raw);
                // 16 bytes give 32 hex digits, and the closing zero makes 33.
                char hex[33];
                sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
                m_sPushToken = hex;
                // Saved at once, so later starts report the same push token instead of making
                // another.
                SaveSession();
            }
            if (m_fnOnToken) m_fnOnToken(m_sPushToken);
        });
    });
}

// Confirms the stored session, or asks for a new one when there is none or it was refused. With a
// stored token, a 200 or a 503 both report success with the known uid, while a 401 clears the
// token and goes on to sign in anew. If signing in fails in a way that may pass, onDone is not
// called yet but kept for Run to try again.
void ServiceCloudClient::TrySignIn(std::function<void(bool, const std::string&)> onDone)
{
    if (!m_sToken.empty()) {
        const Response r = Call("GET", "/v1/session");
        if (Ok(r)) {
            onDone(true, Uid());
            return;
        }
        // Only a refused token makes a new install; a service that is away or failing
        // for a while must not cost this install its record.
        if (r.Status != 401 && r.Status != 403) {
            spdlog::info("cloud: the service cannot confirm the session now ({}); going on as the known install",
                         r.Status);
            onDone(true, Uid());
            return;
        }
        spdlog::warn("cloud: the stored session was refused ({}); signing in anew", r.Status);
        m_sToken.clear();
    }
    const Response r = Call("POST", "/v1/signin");
    const nlohmann::json j = nlohmann::json::parse(r.Body, nullptr, false);
    // Both fields are checked before anything is stored, so a bad answer leaves the session
    // unchanged. contains comes before the [] access because j is const, and reading a missing key
    // from a const object is not allowed.
    if (!Ok(r) || !j.is_object() || !j.contains("uid") || !j.contains("token") || !j["uid"].is_string() ||
        !j["token"].is_string()) {
        if (MayPass(r.Status)) {
            // Out of reach or failing for a while: tried again later, from this worker.
            std::lock_guard lock(m_mutex);
            // With a minimum of 1 s and a maximum of 5 s, the waits are 1, 2, 4, 5 and again 5 s.
            m_signInBackoff = m_signInBackoff.count() == 0 ? m_options.BackoffMin
                                                            : std::min(m_signInBackoff * 2, m_options.BackoffMax);
            m_tNextSignIn = std::chrono::steady_clock::now() + m_signInBackoff;
            // A second sign-in asked for during the wait joins the first: one later try answers
            // both callbacks, the earlier one first. On a try started by Run the member was
            // already emptied, so prev is null.
            auto prev = std::exchange(m_fnSignInWaiting, nullptr);
            m_fnSignInWaiting = [prev, onDone](bool bOk, const std::string& sUid) {
                if (prev) prev(bOk, sUid);
                onDone(bOk, sUid);
            };
            spdlog::info("cloud: anonymous sign-in failed (status {}); next try in {} ms", r.Status,
                         m_signInBackoff.count());
            return;
        }
        // Reached by statuses such as 400, and also by a 200 whose body lacks a usable uid or
        // token. Neither is tried again.
        spdlog::warn("cloud: anonymous sign-in refused (status {})", r.Status);
        onDone(false, "");
        return;
    }
    m_sToken = j["token"].get<std::string>();
    {
        std::lock_guard lock(m_mutexUid);
        m_sUid = j["uid"].get<std::string>();
    }
    {
        // The next outage starts from the shortest wait again.
        std::lock_guard lock(m_mutex);
        m_signInBackoff = std::chrono::milliseconds(0);
    }
    SaveSession();
    onDone(true, Uid());
}

// A body of null is a good answer and gives true with a null value. A failure also passes null, so
// the flag is what tells the two apart.
void ServiceCloudClient::GetData(const std::string& sPath, DataDone onDone)
{
    Post([this, sPath, onDone] {
        const Response r = Call("GET", "/v1/db/" + PercentEncodePath(sPath));
        const nlohmann::json j = Ok(r) ? nlohmann::json::parse(r.Body, nullptr, false) : nlohmann::json();
        const bool bOk = Ok(r) && !j.is_discarded();
        if (!bOk) spdlog::warn("cloud: reading {} failed (status {})", sPath, r.Status);
        if (onDone) onDone(bOk, bOk ? j : nlohmann::json());
    });
}

// The shared path of SetData, MergeData and DeleteData. The request is tried once and a failure is
// reported through onDone; only MirrorValue keeps a value for later tries. The body is made into
// text before posting, so the worker holds its own copy.
void ServiceCloudClient::DataCall(const std::string& sMethod, const std::string& sPath, std::string sBody, WriteDone onDone)
{
    Post([this, sMethod, sPath, sBody = std::move(sBody), onDone] {
        const Response r = Call(sMethod, "/v1/db/" + PercentEncodePath(sPath), sBody);
        if (!Ok(r)) spdlog::warn("cloud: {} {} failed (status {})", sMethod, sPath, r.Status);
        if (onDone) onDone(Ok(r));
    });
}

void ServiceCloudClient::SetData(const std::string& sPath, nlohmann::json value, WriteDone onDone)
{
    DataCall("PUT", sPath, value.dump(), std::move(onDone));
}

void ServiceCloudClient::MergeData(const std::string& sPath, nlohmann::json children, WriteDone onDone)
{
    DataCall("PATCH", sPath, children.dump(), std::move(onDone));
}

void ServiceCloudClient::DeleteData(const std::string& sPath, WriteDone onDone)
{
    DataCall("DELETE", sPath, "", std::move(onDone));
}

// Returns before the value is on disk. It is stored when the worker reaches KeepMirrored, and sent
// after that.
void ServiceCloudClient::MirrorValue(const std::string& sKey, nlohmann::json value)
{
    {
        std::lock_guard lock(m_mutex);
        m_listMirror.emplace_back(sKey, std::move(value));
    }
    m_cv.notify_one();
}

void ServiceCloudClient::KeepMirrored()
{
    std::vector<std::pair<std::string, nlohmann::json>> list;
    {
        std::lock_guard lock(m_mutex);
        list.swap(m_listMirror);
    }
    if (list.empty()) return;
    if (!m_pOutbox->Put(list)) {
        // The outbox cannot be written (disk full): kept, and tried again after a pause
        // that grows as the send's does; at once, the worker would spin on the failing disk.
        std::lock_guard lock(m_mutex);
        m_listMirror.insert(m_listMirror.begin(), list.begin(), list.end());
        m_keepBackoff = m_keepBackoff.count() == 0 ? m_options.BackoffMin : std::min(m_keepBackoff * 2, m_options.BackoffMax);
        m_tNextKeep = std::chrono::steady_clock::now() + m_keepBackoff;
        return;
    }
    std::lock_guard lock(m_mutex);
    m_keepBackoff = std::chrono::milliseconds(0);
    if (!m_bOutboxWaiting) m_tNextSend = std::chrono::steady_clock::now();
    m_bOutboxWaiting = true;
}

void ServiceCloudClient::SendOutbox()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_bOutboxWaiting || std::chrono::steady_clock::now() < m_tNextSend) return;
    }
    if (m_sToken.empty() || Uid().empty()) return;
    while (true) {
        int nStatus = 0;
        switch (SendBatch(&nStatus)) {
        case Batch::Empty: {
            std::lock_guard lock(m_mutex);
            m_bOutboxWaiting = false;
            m_backoff = std::chrono::milliseconds(0);
            return;
        }
        case Batch::Sent: {
            std::lock_guard lock(m_mutex);
            m_backoff = std::chrono::milliseconds(0);
            if (!m_listJobs.empty()) return;  // let requests the game waits for go first
            continue;
        }
        case Batch::Failed: break;
        }
        std::lock_guard lock(m_mutex);
        m_backoff = m_backoff.count() == 0 ? m_options.BackoffMin : std::min(m_backoff * 2, m_options.BackoffMax);
        m_tNextSend = std::chrono::steady_clock::now() + m_backoff;
        spdlog::info("cloud: {} mirrored values wait (status {}); next try in {} ms", m_pOutbox->Size(), nStatus,
                     m_backoff.count());
        return;
    }
}

ServiceCloudClient::Batch ServiceCloudClient::SendBatch(int* pStatus)
{
    const std::string sUid = Uid();
    if (m_sToken.empty() || sUid.empty()) return Batch::Failed;  // sent once signed in, never to another record
    const std::vector<CloudOutbox::Entry> list = m_pOutbox->Oldest(kBatch);
    if (list.empty()) return Batch::Empty;
    nlohmann::json children = nlohmann::json::object();
    for (const auto& e : list) children[e.Key] = e.Value;
    const Response r = Call("PATCH", "/v1/db/uc_users/" + PercentEncodePath(sUid), children.dump());
    if (pStatus) *pStatus = r.Status;
    if (Ok(r) || (r.Status >= 400 && r.Status < 500 && r.Status != 401 && r.Status != 403 && r.Status != 408 &&
                  r.Status != 429)) {
        if (!Ok(r)) spdlog::error("cloud: the service refused {} mirrored values ({}): {}", list.size(), r.Status, r.Body);
        // Rows that stay (the disk is full) would be the next batch again at once: this
        // batch waits out a pause instead, and sending it again later does no harm.
        if (!m_pOutbox->Remove(list)) return Batch::Failed;
        return Batch::Sent;
    }
    return Batch::Failed;
}

bool ServiceCloudClient::FlushOutbox()
{
    KeepMirrored();
    while (true) {
        switch (SendBatch(nullptr)) {
        case Batch::Empty: {
            std::lock_guard lock(m_mutex);
            m_bOutboxWaiting = false;
            m_backoff = std::chrono::milliseconds(0);
            return true;
        }
        case Batch::Sent: continue;
        case Batch::Failed: return false;
        }
    }
}

void ServiceCloudClient::LogEvent(const std::string& sName, const CloudParameters& listParams)
{
    if (!m_bCollect) return;
    nlohmann::json params = nlohmann::json::array();
    // Each parameter becomes a pair in an array, not a member of an object, so order and repeated
    // names are kept.
    for (const auto& [k, v] : listParams) params.push_back({k, v});
    {
        std::lock_guard lock(m_mutex);
        // At 5000 waiting events the oldest makes room for the new one.
        if (m_listEvents.size() >= kMaxQueuedEvents) m_listEvents.erase(m_listEvents.begin());
        m_listEvents.push_back({{"name", sName}, {"params", std::move(params)}});
    }
    m_cv.notify_one();
}

// Sends all waiting events in one request. They live in memory only, so unlike mirrored values
// they do not outlast the process.
void ServiceCloudClient::SendEvents()
{
    if (m_sToken.empty()) return;
    std::vector<nlohmann::json> list;
    {
        std::lock_guard lock(m_mutex);
        if (std::chrono::steady_clock::now() < m_tNextEvents) return;
        list.swap(m_listEvents);
    }
    if (list.empty()) return;
    const Response r = Call("POST", "/v1/analytics", nlohmann::json{{"events", list}}.dump());
    // Events are given up sooner than mirrored values: a 403 or 429 ends the batch, while status
    // 0, 401 and 5xx keep it.
    if (Ok(r) || (r.Status >= 400 && r.Status < 500 && r.Status != 401)) return;
    // Kept for the next try, older first.
    std::lock_guard lock(m_mutex);
    m_listEvents.insert(m_listEvents.begin(), list.begin(), list.end());
    // New events may have come in during the request. With 4900 put back and 300 new, the 200
    // oldest of the 5200 go.
    if (m_listEvents.size() > kMaxQueuedEvents) m_listEvents.erase(m_listEvents.begin(), m_listEvents.end() - kMaxQueuedEvents);
    // A fixed pause without doubling: a BackoffMax of 60 s gives 15 s.
    m_tNextEvents = std::chrono::steady_clock::now() + m_options.BackoffMax / 4;
}

void ServiceCloudClient::FetchRemoteConfig(DataDone onDone)
{
    Post([this, onDone] {
        const Response r = Call("GET", "/v1/config");
        const nlohmann::json j = Ok(r) ? nlohmann::json::parse(r.Body, nullptr, false) : nlohmann::json();
        // Stricter than GetData: a configuration has to be an object, so a null or a list counts
        // as failure.
        const bool bOk = Ok(r) && j.is_object();
        if (onDone) onDone(bOk, bOk ? j : nlohmann::json());
    });
}

// Fetches the whole file into memory before writing it. The text given to onDone is the reason for
// a failure and empty on success.
void ServiceCloudClient::Download(const std::string& sLocation, const std::filesystem::path& dest, Progress onProgress,
                                  std::function<void(bool, const std::string&)> onDone)
{
    Post([this, sLocation, dest, onProgress, onDone] {
        const Response r = Call("GET", "/v1/storage/default/" + PercentEncodePath(sLocation));
        if (!Ok(r)) {
            if (onDone) onDone(false, "status " + std::to_string(r.Status) + " " + r.Body);
            return;
        }
        const auto nSize = static_cast<int64_t>(r.Body.size());
        // Called once, with the full size, before the file is written; onDone can still report a
        // failure after it.
        if (onProgress) onProgress(nSize, nSize);
        // Whole or not at all: written beside, then moved into place.
        const auto tmp = dest.string() + ".part";
        {
            std::ofstream out(tmp, std::ios::trunc | std::ios::binary);
            out.write(r.Body.data(), static_cast<std::streamsize>(r.Body.size()));
            if (!out.flush()) {
                if (onDone) onDone(false, "cannot write " + tmp);
                return;
            }
        }
        std::error_code ec;
        // The .part file lies in the same directory as dest, so the move stays within one file
        // system.
        std::filesystem::rename(tmp, dest, ec);
        if (onDone) onDone(!ec, ec ? ec.message() : "");
    });
}

void ServiceCloudClient::SetMessagingToken(const std::string& sToken)
{
    Post([this, sToken] {
        const Response r = Call("PUT", "/v1/messaging/token", nlohmann::json{{"token", sToken}}.dump());
        if (!Ok(r)) spdlog::info("cloud: the push token was not taken (status {})", r.Status);
    });
}

bool ServiceCloudClient::WaitIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_cvIdle.wait_for(lock, timeout, [&] {
        const bool bOutboxIdle = !m_bOutboxWaiting || std::chrono::steady_clock::now() < m_tNextSend;
        const bool bSignInIdle = !m_fnSignInWaiting || std::chrono::steady_clock::now() < m_tNextSignIn;
        const bool bKeepIdle = m_listMirror.empty() || std::chrono::steady_clock::now() < m_tNextKeep;
        return !m_bBusy && m_listJobs.empty() && bKeepIdle && bOutboxIdle && bSignInIdle;
    });
}

// Counts the rows on disk; values still in m_listMirror are not among them.
size_t ServiceCloudClient::OutboxSize()
{
    // Read on the caller's thread through the worker would need a job; a second
    // connection reads the same table.
    CloudOutbox outbox(m_options.OutboxFile);
    return outbox.Size();
}

void ServiceCloudClient::SetSocialToken(const std::string& sToken)
{
    // Set on the worker in posting order, so a Takeover asked for afterwards already carries the
    // new token.
    Post([this, sToken] { m_sSocialToken = sToken; });
}

void ServiceCloudClient::Takeover(const std::string& sApp, int nMode, const std::string& sFrom,
                                  std::function<void(TakeoverOutcome)> onDone)
{
    Post([this, sApp, nMode, sFrom, onDone] {
        // This install's values still on their way go to its record before the other
        // record is merged over it: sent later, they would overwrite what was taken over.
        if (nMode == 1 && !FlushOutbox()) {
            spdlog::warn("cloud: this install's own values cannot be sent now; nothing is taken over");
            if (onDone) onDone(TakeoverOutcome::Failed);
            return;
        }
        const Response r =
            Call("POST", "/v1/social/takeover", nlohmann::json{{"app", sApp}, {"mode", nMode}, {"from", sFrom}}.dump());
        TakeoverOutcome outcome = TakeoverOutcome::Failed;
        if (Ok(r)) {
            const nlohmann::json j = nlohmann::json::parse(r.Body, nullptr, false);
            outcome = j.is_object() && j.value("found", true) ? TakeoverOutcome::Done : TakeoverOutcome::OldRecordMissing;
        } else if (r.Status >= 400 && r.Status < 500) {
            outcome = TakeoverOutcome::Refused;
        }
        if (nMode == 1 && outcome == TakeoverOutcome::Done) {
            // Mirrored during the call, from the progress the restore is about to replace.
            std::lock_guard lock(m_mutex);
            if (!m_listMirror.empty())
                spdlog::info("cloud: {} values of the replaced progress are not sent", m_listMirror.size());
            m_listMirror.clear();
        }
        if (onDone) onDone(outcome);
    });
}

}  // namespace ink::cloud
