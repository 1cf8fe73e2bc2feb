/*
 * Answers the "/v1/social" requests and guards writes to the link table. Handle picks a route;
 * creating an account and logging in both end in StartSession, which hands out the token that
 * ProvenAccount later checks for every route needing a login. Login brackets its password check
 * with the failure counts: Locked before it, ClearFailures or CountFailure after it. WriteLink
 * lets the store call CheckLinkWrite on the link as it stands, while Takeover alone moves a link
 * from one install to another. Lasting state lives in the account store; the object itself holds
 * only options, the dummy hash and a semaphore that limits password hashing.
 */
#include "cloud/SocialAccounts.h"

#include <sodium.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <ctime>

#include "cloud/CloudPath.h"
#include "cloud/ProfilePicture.h"

namespace ink::cloud {

namespace {

constexpr size_t kSessionIdBytes = 16, kSecretBytes = 32;
// Two hex digits per byte: 2 * (16 + 32) = 96 characters, the first 32 being the session id and
// the other 64 the secret. StartSession joins them in that order and ProvenAccount cuts at the
// same place, so both must change together.
constexpr size_t kTokenChars = 2 * (kSessionIdBytes + kSecretBytes);
constexpr size_t kMinName = 3, kMaxName = 24;

Response OkJson(const nlohmann::json& j)
{
    return Response{200, "application/json", j.dump()};
}

std::string ToHex(const unsigned char* p, size_t n)
{
    std::string s(n * 2, '\0');
    // libsodium also writes a closing NUL, so it is told one more byte than the digits need; that
    // byte lands on the string's own terminator.
    sodium_bin2hex(s.data(), s.size() + 1, p, n);
    return s;
}

// Gives 2 * nBytes characters from libsodium's cryptographic random source, since session secrets
// are made here.
std::string RandomHex(size_t nBytes)
{
    std::string raw(nBytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    return ToHex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

// A fast hash without salt or key is enough because the secret is 32 random bytes, not something a
// person chose; passwords go through HashPassword instead. The input is the secret's hex text, not
// its raw bytes, and must be the same form when a session is made and when it is checked.
std::string SecretHash(const std::string& sSecret)
{
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(sSecret.data()), sSecret.size(),
                       nullptr, 0);
    return ToHex(hash, sizeof hash);
}

// A social user id looks like the network's: sixteen digits, never starting with 0.
std::string NewAccountId()
{
    // The draw is 0 to 8, so the first digit is 1 to 9; the fifteen that follow may be any digit.
    std::string s(1, static_cast<char>('1' + randombytes_uniform(9)));
    for (int i = 0; i < 15; ++i) s += static_cast<char>('0' + randombytes_uniform(10));
    return s;
}

bool HasPrefix(const std::string& s, const char* sPrefix)
{
    return s.rfind(sPrefix, 0) == 0;
}

// A password's length in letters, as the player typed it: an accented letter is one,
// though UTF-8 takes two bytes or more for it.
size_t Letters(const std::string& s)
{
    // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx). An "é" is C3 A9:
    // C3 counts, A9 does not, so it is one letter.
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

struct Credentials {
    std::string Name, Password;
};

// None unless the body is a JSON object with both members as text; other members are ignored.
// Lengths and allowed characters are left to the callers, because creating an account and logging
// in treat a bad name differently.
std::optional<Credentials> ReadCredentials(const std::string& sBody)
{
    // With exceptions turned off, a body that does not parse yields a discarded value, which is
    // not an object and so fails the next test.
    const nlohmann::json j = nlohmann::json::parse(sBody, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    const auto name = j.find("name");
    const auto password = j.find("password");
    if (name == j.end() || !name->is_string() || password == j.end() || !password->is_string()) return std::nullopt;
    return Credentials{name->get<std::string>(), password->get<std::string>()};
}

}  // namespace

// The semaphore's count is held to 1 to 64: with 0 every hash would wait for ever, and 64 is the
// most its type promises to hold. It reads m_options, not the parameter, which has been moved from
// by then; this relies on m_options being declared before m_semHash.
SocialAccounts::SocialAccounts(std::shared_ptr<IAccountStore> store, SocialOptions options)
    : m_pStore(std::move(store)), m_options(std::move(options)),
      m_semHash(std::clamp(m_options.MaxConcurrentHashes, 1, 64))
{
    // A result of 1 means the library was already started, for instance by another instance, so
    // only a negative one is a failure.
    if (sodium_init() < 0) spdlog::critical("cloud: libsodium did not start");
}

const std::string& SocialAccounts::DummyHash()
{
    // Made on the first login, not at every start of the game's embedded service: a hash
    // costs 19 MiB and tens of milliseconds. Every first login pays it, so it tells no names apart.
    std::call_once(m_dummyOnce, [this] {
        // The password behind the dummy hash is random and dropped at once, so nobody knows a text
        // that matches it.
        unsigned char dummy[16];
        randombytes_buf(dummy, sizeof dummy);
        m_sDummyHash = HashPassword(ToHex(dummy, sizeof dummy));
    });
    return m_sDummyHash;
}

// Seconds since the epoch, or the clock given in the options. Expiry and lock times all come from
// here, so a replaced clock moves them together.
int64_t SocialAccounts::Now() const
{
    return m_options.Now ? m_options.Now() : static_cast<int64_t>(std::time(nullptr));
}

// The key under which a name is unique and looked up: "Ann.B-7" and "ann.b-7" share one. Only
// ASCII passes, so the byte length checked first is also the number of letters. Spaces inside are
// kept as they are, so two in a row make a different name from one.
std::optional<std::string> SocialAccounts::NameKey(const std::string& sName)
{
    if (sName.size() < kMinName || sName.size() > kMaxName) return std::nullopt;
    if (sName.front() == ' ' || sName.back() == ' ') return std::nullopt;
    std::string sKey;
    for (const char c : sName) {
        const bool bOk = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                         c == '_' || c == '-' || c == '.';
        if (!bOk) return std::nullopt;
        sKey += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return sKey;
}

std::string SocialAccounts::HashPassword(const std::string& sPassword)
{
    // Each Argon2id run takes up to MemLimit bytes of memory, so the semaphore bounds how much
    // concurrent requests use together; further callers wait their turn. An empty result means
    // hashing failed, typically for lack of memory, and must not be stored as a hash.
    char out[crypto_pwhash_STRBYTES];
    m_semHash.acquire();
    const int nRc = crypto_pwhash_str_alg(out, sPassword.data(), sPassword.size(), m_options.OpsLimit, m_options.MemLimit,
                                          crypto_pwhash_ALG_ARGON2ID13);
    m_semHash.release();
    if (nRc != 0) return "";
    return out;
}

bool SocialAccounts::VerifyPassword(const std::string& sHash, const std::string& sPassword)
{
    if (sHash.empty()) return false;
    m_semHash.acquire();
    // The stored text carries its own salt and cost settings, so hashes made under earlier
    // OpsLimit or MemLimit values still verify after the options change.
    const bool bOk = crypto_pwhash_str_verify(sHash.c_str(), sPassword.data(), sPassword.size()) == 0;
    m_semHash.release();
    return bOk;
}

Response SocialAccounts::Handle(const Request& request, const std::optional<std::string>& sInstallUid)
{
    // Comes before any route, so the handlers may use m_pStore without testing it for null.
    if (!IsOpen()) return JsonError(503, "the accounts cannot be reached now");
    const std::string& t = request.Target;
    const std::string& m = request.Method;
    if (t == "/v1/social/accounts") return m == "POST" ? CreateAccount(request) : JsonError(405, "use POST");
    if (t == "/v1/social/login") return m == "POST" ? Login(request) : JsonError(405, "use POST");
    if (t == "/v1/social/logout") return m == "POST" ? Logout(request) : JsonError(405, "use POST");
    if (t == "/v1/social/me") return m == "GET" ? Me(request, false) : JsonError(405, "use GET");
    if (t == "/v1/social/me/friends") return m == "GET" ? Me(request, true) : JsonError(405, "use GET");
    if (t == "/v1/social/takeover") return m == "POST" ? Takeover(request, sInstallUid) : JsonError(405, "use POST");
    // The prefix is 19 characters long, so substr(19) leaves just the account id; the two must be
    // kept in step.
    if (HasPrefix(t, "/v1/social/picture/")) return m == "GET" ? Picture(t.substr(19)) : JsonError(405, "use GET");
    return JsonError(404, "no such route");
}

// The last step of both a new account and a login. The store gets only the hash of the secret, so
// this answer is the one time the full token can be given out.
Response SocialAccounts::StartSession(const AccountRow& account)
{
    const std::string sSessionId = RandomHex(kSessionIdBytes);
    const std::string sSecret = RandomHex(kSecretBytes);
    const int64_t nExpires = Now() + m_options.TokenSeconds;
    if (!m_pStore->CreateSession(sSessionId, {account.Id, SecretHash(sSecret), nExpires}))
        return JsonError(503, "the accounts cannot be written now");
    // Now and then, not at every login: sessions that ended are dropped.
    if (randombytes_uniform(64) == 0) m_pStore->DropExpiredSessions(Now());
    return OkJson({{"id", account.Id}, {"name", account.Name}, {"token", sSessionId + sSecret}, {"expires", nExpires}});
}

Response SocialAccounts::CreateAccount(const Request& request)
{
    const std::optional<Credentials> cred = ReadCredentials(request.Body);
    if (!cred) return JsonError(400, "the body needs a text \"name\" and \"password\"");
    const std::optional<std::string> sKey = NameKey(cred->Name);
    if (!sKey) return JsonError(400, "a name is 3 to 24 letters, digits, spaces, '.', '_' or '-'");
    const size_t nLetters = Letters(cred->Password);
    if (nLetters < kMinPassword || nLetters > kMaxPassword)
        return JsonError(400, "a password is 8 to 128 characters");
    // The cheap checks come first, so a malformed request never costs a password hash. The name is
    // stored as typed for display, while its key decides whether it is taken.
    AccountRow account{NewAccountId(), cred->Name, HashPassword(cred->Password)};
    if (account.PasswordHash.empty()) return JsonError(503, "the password cannot be kept now");
    switch (m_pStore->CreateAccount(account, *sKey, Now())) {
    case CreateResult::Created:
        spdlog::info("cloud: social account {} created", account.Id);
        return StartSession(account);
    case CreateResult::NameTaken: return JsonError(409, "that name is taken");
    case CreateResult::Failed: break;
    }
    return JsonError(503, "the accounts cannot be written now");
}

// Returns the 429 to send, or none when the login may be tried. The later of the two locks counts:
// with the name locked until 1000, the address until 1060 and the time at 1000, "retryAfter" is
// 60. A failed read refuses the login rather than letting it pass uncounted.
std::optional<Response> SocialAccounts::Locked(const std::string& sNameKey, const std::string& sAddress)
{
    const int64_t nNow = Now();
    int64_t nUntil = 0;
    for (const std::string& sKey : {"name:" + sNameKey, "addr:" + sAddress}) {
        if (sKey == "addr:") continue;
        const std::optional<FailureRow> row = m_pStore->Failures(sKey);
        if (!row) return JsonError(503, "the accounts cannot be read now");
        nUntil = std::max(nUntil, row->LockedUntil);
    }
    if (nUntil <= nNow) return std::nullopt;
    Response r = JsonError(429, "too many wrong passwords; try again later");
    r.Body = nlohmann::json{{"error", "too many wrong passwords; try again later"}, {"retryAfter", nUntil - nNow}}.dump();
    return r;
}

// A wrong login counts against the name and the address separately, each with its own limit, so
// neither many guesses at one name nor one address trying many names goes unnoticed. The result
// changes only the log; the caller answers 401 either way, and the lock shows at the next login.
void SocialAccounts::CountFailure(const std::string& sNameKey, const std::string& sAddress)
{
    const int64_t nNow = Now();
    const auto byName = m_pStore->AddFailure("name:" + sNameKey, nNow, m_options.FailureWindow, m_options.MaxFailuresPerName,
                                             m_options.LockSeconds);
    const auto byAddress = sAddress.empty() ? std::nullopt
                                            : m_pStore->AddFailure("addr:" + sAddress, nNow, m_options.FailureWindow,
                                                                   m_options.MaxFailuresPerAddress, m_options.LockSeconds);
    if ((byName && byName->LockedUntil > nNow) || (byAddress && byAddress->LockedUntil > nNow))
        spdlog::warn("cloud: social logins locked for a while after repeated wrong passwords");
}

Response SocialAccounts::Login(const Request& request)
{
    const std::optional<Credentials> cred = ReadCredentials(request.Body);
    if (!cred) return JsonError(400, "the body needs a text \"name\" and \"password\"");
    // The game's own process has no peer address: there the name alone is counted, not
    // every name the player ever tried lumped together as one address.
    const std::string& sAddress = request.RemoteAddr;
    // A name that cannot exist is a wrong login like any other, counted under its raw text.
    const std::string sKey = NameKey(cred->Name).value_or("?" + cred->Name.substr(0, kMaxName));
    // Must precede the password check: a locked name is refused even with the right password, and
    // spends no hash.
    if (std::optional<Response> locked = Locked(sKey, sAddress)) return *locked;
    const std::string& sDummyHash = DummyHash();
    const std::optional<AccountRow> account = m_pStore->FindAccountByName(sKey);
    const bool bLengthOk = Letters(cred->Password) <= kMaxPassword;
    // An unknown name costs the same as a wrong password, so names cannot be probed by time.
    const bool bOk = VerifyPassword(account ? account->PasswordHash : sDummyHash,
                                    bLengthOk ? cred->Password : std::string()) && account && bLengthOk;
    if (!bOk) {
        CountFailure(sKey, sAddress);
        return JsonError(401, "wrong name or password");
    }
    // Only the name's count is cleared. The address keeps its own, so logging in to one account
    // does not wipe out failures made against others from the same place.
    m_pStore->ClearFailures("name:" + sKey);
    return StartSession(*account);
}

std::optional<std::string> SocialAccounts::ProvenAccount(const Request& request)
{
    const std::string& sToken = request.SocialToken;
    // Anything but 96 lowercase hex digits is turned away before the store is asked.
    if (sToken.size() != kTokenChars || sToken.find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::nullopt;
    const std::string sSessionId = sToken.substr(0, 2 * kSessionIdBytes);
    const std::optional<SessionRow> session = m_pStore->FindSession(sSessionId);
    if (!session) return std::nullopt;
    const std::string sHash = SecretHash(sToken.substr(2 * kSessionIdBytes));
    // sodium_memcmp reads the same number of bytes from both sides, so the lengths must be equal
    // first. Its time does not depend on where the two differ.
    if (sHash.size() != session->SecretHash.size() ||
        sodium_memcmp(sHash.data(), session->SecretHash.data(), sHash.size()) != 0)
        return std::nullopt;
    // A session ends at its expiry second, not after it.
    if (session->Expires <= Now()) return std::nullopt;
    return session->AccountId;
}

Response SocialAccounts::Logout(const Request& request)
{
    // The whole token is proved first, so knowing a session id without its secret does not end the
    // session.
    if (!ProvenAccount(request)) return JsonError(401, "a valid social token is needed");
    if (!m_pStore->DeleteSession(request.SocialToken.substr(0, 2 * kSessionIdBytes)))
        return JsonError(503, "the accounts cannot be written now");
    return OkJson({{"ok", true}});
}

// The picture's address is relative to the service and matches the route served by Picture. The
// same shape is used for the caller and for each friend.
nlohmann::json SocialAccounts::Profile(const AccountRow& account) const
{
    return {{"id", account.Id},
            {"name", account.Name},
            {"picture",
             {{"data",
               {{"url", "/v1/social/picture/" + account.Id},
                {"width", kProfilePictureSize},
                {"height", kProfilePictureSize}}}}}};
}

Response SocialAccounts::Me(const Request& request, bool bFriends)
{
    const std::optional<std::string> sId = ProvenAccount(request);
    if (!sId) return JsonError(401, "a valid social token is needed");
    if (!bFriends) {
        const std::optional<AccountRow> account = m_pStore->FindAccount(*sId);
        if (!account) return JsonError(404, "no such account");
        return OkJson(Profile(*account));
    }
    // None means the read failed; an account without friends gets an empty "data" array instead.
    const auto friends = m_pStore->Friends(*sId);
    if (!friends) return JsonError(503, "the accounts cannot be read now");
    nlohmann::json data = nlohmann::json::array();
    for (const AccountRow& f : *friends) data.push_back(Profile(f));
    return OkJson({{"data", data}});
}

Response SocialAccounts::Picture(const std::string& sId)
{
    // Needs no social token. The account must exist, so pictures are not drawn for made-up ids.
    if (sId.empty() || sId.size() > 32 || sId.find_first_not_of("0123456789") != std::string::npos)
        return JsonError(404, "no such account");
    if (!m_pStore->FindAccount(sId)) return JsonError(404, "no such account");
    return Response{200, "image/png", ProfilePicturePng(sId)};
}

// Needs two proofs at once: the access token names the install that receives the progress, the
// social token names the account. Neither is taken from the body, which only says which app, which
// mode and which install is expected to hold the link now.
Response SocialAccounts::Takeover(const Request& request, const std::optional<std::string>& sInstallUid)
{
    if (!sInstallUid) return JsonError(401, "a valid access token is needed");
    const std::optional<std::string> sAccount = ProvenAccount(request);
    if (!sAccount) return JsonError(403, "only the holder of the social account may move its progress");
    const nlohmann::json body = nlohmann::json::parse(request.Body, nullptr, false);
    if (!body.is_object()) return JsonError(400, "the body is not a JSON object");
    const auto app = body.find("app");
    const auto mode = body.find("mode");
    const auto from = body.find("from");
    if (app == body.end() || !app->is_string() || !IsValidPart(app->get<std::string>()) || mode == body.end() ||
        !mode->is_number_integer() || (*mode != 0 && *mode != 1) || from == body.end() || !from->is_string() ||
        !IsValidPart(from->get<std::string>()))
        return JsonError(400, "the body needs \"app\", \"mode\" 0 or 1 and \"from\"");
    const std::string sFrom = from->get<std::string>();
    if (sFrom == *sInstallUid) return JsonError(409, "the account is linked to this install already");
    const PathParts link = {"uc_ids", "fbId", app->get<std::string>(), *sAccount};
    // sFrom is what the client believes the link holds; when the link has changed since, the store
    // reports LinkMoved and the client gets a 409. A missing old record is still a success, told
    // apart by "found": false.
    switch (m_pStore->Takeover(link, sFrom, *sInstallUid, *mode == 1)) {
    case TakeoverResult::Done:
        spdlog::info("cloud: social account {} moved to another install (mode {})", *sAccount, mode->get<int>());
        return OkJson({{"ok", true}, {"found", true}});
    case TakeoverResult::OldRecordMissing: return OkJson({{"ok", true}, {"found", false}});
    case TakeoverResult::LinkMoved: return JsonError(409, "the account is no longer linked to that install");
    case TakeoverResult::Failed: break;
    }
    return JsonError(503, "the store cannot be written now");
}

std::optional<Response> SocialAccounts::CheckLinkWrite(const Caller& caller, const PathParts& path,
                                                       const std::string& sMethod, const nlohmann::json& body,
                                                       const nlohmann::json& current)
{
    // Only the link record itself ("uc_ids/fbId/app/id") or its "uid"/"afid", and only
    // written whole or set; a link is never deleted by an install.
    const bool bRecord = path.size() == 4;
    const bool bUid = path.size() == 5 && path[4] == "uid";
    const bool bAfid = path.size() == 5 && path[4] == "afid";
    if (!(bRecord || bUid || bAfid) || sMethod == "DELETE")
        return JsonError(403, "a link is only written whole, its uid or its afid");
    std::optional<std::string> sNewUid;
    // A PUT replaces the record and so must carry the uid. A PATCH may leave it out, for example
    // to change only the afid, and then sNewUid stays empty and the test of the new uid is
    // skipped.
    if (bRecord) {
        if (!body.is_object()) return JsonError(400, "a link is an object");
        for (const auto& [k, v] : body.items()) {
            if ((k != "uid" && k != "afid") || !v.is_string()) return JsonError(400, "a link holds a text uid and afid");
        }
        if (body.contains("uid")) sNewUid = body["uid"].get<std::string>();
        else if (sMethod == "PUT") return JsonError(400, "a link needs its uid");
    } else if (bUid) {
        if (!body.is_string()) return JsonError(400, "a uid is a text");
        sNewUid = body.get<std::string>();
    } else if (!body.is_string()) {
        return JsonError(400, "an afid is a text");
    }
    if (sNewUid && *sNewUid != caller.Uid) return JsonError(403, "a link may only name the caller's own install");
    // A link to another install moves only through the takeover, which also settles that
    // install's record.
    if (current.is_object() && current.contains("uid") && current["uid"] != caller.Uid)
        return JsonError(409, "the account is linked to another install; only the takeover moves it");
    return std::nullopt;
}

Response SocialAccounts::WriteLink(const Caller& caller, const PathParts& path, const std::string& sMethod,
                                   const nlohmann::json& body)
{
    std::optional<Response> refused;
    // The first four parts name the link record: a write to uc_ids/fbId/app/id/uid is checked
    // against uc_ids/fbId/app/id. The min keeps a shorter path from being read past its end;
    // CheckLinkWrite then refuses it.
    const PathParts link(path.begin(), path.begin() + std::min<size_t>(path.size(), 4));
    const LinkWriteResult result =
        m_pStore->WriteLink(link, path, body, sMethod == "PATCH", [&](const nlohmann::json& current) {
            refused = CheckLinkWrite(caller, path, sMethod, body, current);
            // A PATCH therefore works only on the whole record: a uid or afid must be text to pass
            // CheckLinkWrite, and text is not an object of children.
            if (!refused && sMethod == "PATCH" && !body.is_object())
                refused = JsonError(400, "a merge takes an object of children");
            return !refused;
        });
    switch (result) {
    case LinkWriteResult::Written: return OkJson({{"ok", true}});
    case LinkWriteResult::Refused: return refused ? *refused : JsonError(403, "the link cannot be written so");
    case LinkWriteResult::Failed: break;
    }
    return JsonError(503, "the store cannot be written now");
}

bool SocialAccounts::LinkFriends(const std::string& sNameA, const std::string& sNameB, std::string* pError)
{
    // Names go through the same key as at login, so the operator may type them in any case. A name
    // that is not allowed is reported like an unknown one.
    auto find = [&](const std::string& sName) -> std::optional<AccountRow> {
        const auto sKey = NameKey(sName);
        return sKey ? m_pStore->FindAccountByName(*sKey) : std::nullopt;
    };
    const auto a = find(sNameA), b = find(sNameB);
    if (!a || !b) {
        if (pError) *pError = "no account named '" + (!a ? sNameA : sNameB) + "'";
        return false;
    }
    if (a->Id == b->Id) {
        if (pError) *pError = "an account cannot be its own friend";
        return false;
    }
    if (!m_pStore->LinkFriends(a->Id, b->Id)) {
        if (pError) *pError = "the store cannot be written now";
        return false;
    }
    return true;
}

}  // namespace ink::cloud
