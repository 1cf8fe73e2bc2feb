/*
 * Turns a plain request value into a response value, with no knowledge of the transport that
 * carried it. Handle passes the request to Route, which picks a handler by target and method and,
 * outside the health, sign-in and social routes, first resolves the bearer token to an install's
 * uid. The handlers check their input in full and only then touch the store, which all of them
 * share along with the options fixed at construction. Sign-in and authentication meet in
 * HashToken: the store gets the hash at sign-in and is asked for the same hash later.
 */
#include "cloud/CloudService.h"

#include <sodium.h>
#include <spdlog/spdlog.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "cloud/CloudPath.h"
#include "cloud/Rights.h"
#include "cloud/SocialAccounts.h"

namespace ink::cloud {

namespace {

// 64 MiB, or 67,108,864 bytes. Storage reads a whole file into one string, so this also bounds the
// memory that one download takes.
constexpr size_t kMaxStoredFileBytes = 64u << 20;
constexpr size_t kMaxEventsPerRequest = 500;
constexpr size_t kMaxEventName = 100;
constexpr size_t kMaxEventParams = 100;

Response JsonOk(const nlohmann::json& j)
{
    // dump throws when a string is not valid UTF-8. Inside a route that ends in Handle's catch and
    // becomes a 500.
    return Response{200, "application/json", j.dump()};
}

std::string RandomText(size_t nLength)
{
    static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s;
    s.reserve(nLength);
    // randombytes_uniform draws without the bias of a modulo. Its bound must stay equal to the
    // alphabet's length: 10 digits and twice 26 letters make 62.
    for (size_t i = 0; i < nLength; ++i) s += kAlphabet[randombytes_uniform(62)];
    return s;
}

std::string Hex(const unsigned char* p, size_t n)
{
    std::string s(n * 2, '\0');
    // sodium_bin2hex also writes a closing NUL and wants room for it. The extra byte is the
    // string's own terminator, so 32 bytes give a string of size 64.
    sodium_bin2hex(s.data(), s.size() + 1, p, n);
    return s;
}

// Nesting is bounded so that nothing later walks a value deeper than the stack allows.
bool DepthWithin(const nlohmann::json& j, int nLeft)
{
    if (!j.is_structured()) return true;
    // nLeft counts the containers still allowed, and a scalar costs nothing. With nLeft 1, [5]
    // passes, while [[5]] fails because the inner array arrives here with 0.
    if (nLeft <= 0) return false;
    for (const auto& child : j) {
        if (!DepthWithin(child, nLeft - 1)) return false;
    }
    return true;
}

bool StartsWith(const std::string& s, const char* sPrefix)
{
    return s.rfind(sPrefix, 0) == 0;
}

}  // namespace

Response JsonError(int nStatus, const std::string& sMessage)
{
    return Response{nStatus, "application/json", nlohmann::json{{"error", sMessage}}.dump()};
}

// m_config reads m_options and not the parameter, which has been moved from by then. This relies
// on m_options being declared before m_config in the class.
CloudService::CloudService(std::shared_ptr<ICloudStore> store, Options options)
    : m_pStore(std::move(store)), m_options(std::move(options)), m_config(m_options.ConfigFile)
{
    // libsodium must be started before its other functions are used. A repeated call returns 1
    // rather than an error, so several services can live in one process.
    if (sodium_init() < 0) spdlog::critical("cloud: libsodium did not start");
    // For a store without accounts m_pSocial stays null, and Route then answers the social routes
    // with 404.
    if (auto accounts = MakeAccountStore(m_pStore))
        m_pSocial = std::make_unique<SocialAccounts>(std::move(accounts), m_options.Social);
}

// Defined here because the header only declares SocialAccounts, and unique_ptr needs the complete
// type to delete it.
CloudService::~CloudService() = default;

// The hash takes no key and no salt, so one token gives the same text each time and can be looked
// up by it. Changing the algorithm or the output length would leave the tokens of existing
// installs unmatched.
std::string CloudService::HashToken(const std::string& sToken)
{
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(sToken.data()), sToken.size(), nullptr, 0);
    return Hex(hash, sizeof hash);
}

Response CloudService::Handle(const Request& request)
{
    try {
        return Route(request);
    } catch (const std::exception& e) {
        // The log gets the exception's text, and the caller only a general message. The
        // Authorization value stays out of the log.
        spdlog::error("cloud: {} {} failed: {}", request.Method, request.Target, e.what());
        return JsonError(500, "internal error");
    }
}

std::optional<std::string> CloudService::Authenticate(const Request& request)
{
    static constexpr const char* kBearer = "Bearer ";
    if (!StartsWith(request.Authorization, kBearer)) return std::nullopt;
    const std::string sToken = request.Authorization.substr(7);
    // This is exactly the form SignIn hands out: 32 bytes as 64 lower-case hex digits. Anything
    // else is turned down without hashing it or asking the store.
    if (sToken.size() != 64 || sToken.find_first_not_of("0123456789abcdef") != std::string::npos) return std::nullopt;
    return m_pStore->FindInstall(HashToken(sToken));
}

Response CloudService::Route(const Request& request)
{
    if (request.Body.size() > kMaxBodyBytes) return JsonError(413, "the body is over 1 MiB");
    const std::string& t = request.Target;
    // The method is part of the match here and for sign-in. A POST to /health therefore falls
    // through to the unknown routes and gets 404, not 405.
    if (t == "/health" && request.Method == "GET")
        return JsonOk({{"ok", m_pStore->IsOpen()}, {"store", m_pStore->Describe()}});
    if (t == "/v1/signin" && request.Method == "POST") return SignIn();
    if (StartsWith(t, "/v1/social/")) {
        if (!m_pSocial) return JsonError(404, "this service keeps no social accounts");
        // Only the takeover acts for an install as well as for an account.
        const std::optional<std::string> uid = t == "/v1/social/takeover" ? Authenticate(request) : std::nullopt;
        return m_pSocial->Handle(request, uid);
    }

    const bool bKnown = StartsWith(t, "/v1/db/") || t == "/v1/session" || t == "/v1/config" || StartsWith(t, "/v1/storage/") ||
                        t == "/v1/messaging/token" || t == "/v1/analytics";
    // Tested before the token, so an unknown route is a 404 with or without one. A new route that
    // needs a token must be added to bKnown as well as to the branches below.
    if (!bKnown) return JsonError(404, "no such route");
    const std::optional<std::string> uid = Authenticate(request);
    if (!uid) return JsonError(401, "a valid access token is needed");

    // 7 is the length of "/v1/db/", as 12 is that of "/v1/storage/" below. The rest is still
    // percent-encoded, and the handler decodes it.
    if (StartsWith(t, "/v1/db/")) return Database(request, *uid, t.substr(7));
    if (t == "/v1/session") {
        if (request.Method != "GET") return JsonError(405, "use GET");
        return JsonOk({{"uid", *uid}});
    }
    if (t == "/v1/config") {
        if (request.Method != "GET") return JsonError(405, "the configuration is read only");
        return JsonOk(m_config.Values());
    }
    if (StartsWith(t, "/v1/storage/")) {
        if (request.Method != "GET") return JsonError(405, "storage is read only");
        return Storage(t.substr(12));
    }
    if (t == "/v1/messaging/token") {
        if (request.Method != "PUT") return JsonError(405, "use PUT");
        return MessagingToken(request, *uid);
    }
    // Only /v1/analytics is left at this point. A route added to bKnown without a branch of its
    // own would end up here.
    if (request.Method != "POST") return JsonError(405, "use POST");
    return Analytics(request, *uid);
}

Response CloudService::SignIn()
{
    // 28 characters of 62 and a 256-bit token: neither can be guessed.
    unsigned char token[32];
    randombytes_buf(token, sizeof token);
    const std::string sToken = Hex(token, sizeof token);
    for (int nAttempt = 0; nAttempt < 3; ++nAttempt) {
        const std::string sUid = RandomText(28);
        // Each attempt draws a new uid but keeps the token, of which the store sees only the hash.
        // The answer below is the one place where the token itself is given out.
        if (m_pStore->CreateInstall(sUid, HashToken(sToken), std::time(nullptr)))
            return JsonOk({{"uid", sUid}, {"token", sToken}});
    }
    return JsonError(503, "the store cannot take a new install now");
}

Response CloudService::Database(const Request& request, const std::string& sUid, const std::string& sEncodedPath)
{
    // Decoding comes before splitting, so an escaped slash separates parts like a plain one:
    // "a%2Fb" becomes the two parts "a" and "b". The rights check and the store then work on the
    // same parts.
    const std::optional<std::string> sPath = PercentDecode(sEncodedPath);
    if (!sPath) return JsonError(400, "the path has a broken escape");
    std::string sWhy;
    const auto path = SplitPath(*sPath, &sWhy);
    if (!path) return JsonError(400, sWhy);
    const bool bRead = request.Method == "GET";
    const bool bWrite = request.Method == "PUT" || request.Method == "PATCH" || request.Method == "DELETE";
    if (!bRead && !bWrite) return JsonError(405, "use GET, PUT, PATCH or DELETE");
    Caller caller{sUid, {}};
    const bool bLink = path->size() >= 4 && (*path)[0] == "uc_ids";
    if (bLink && m_pSocial) {
        // The social token is looked at only for paths in the link table. Without a proven account
        // the list stays empty, and MayAccess decides on the uid alone.
        if (const auto sAccount = m_pSocial->ProvenAccount(request)) caller.ProvenSocialIds.push_back(*sAccount);
    }
    if (!MayAccess(caller, *path, bRead ? Verb::Read : Verb::Write))
        return JsonError(403, "this install may not reach that path");

    if (bRead) {
        const auto value = m_pStore->Get(*path);
        // An empty optional means that the read failed. A path with no value is a successful read
        // of JSON null and answers 200.
        if (!value) return JsonError(503, "the store cannot be read now");
        return JsonOk(*value);
    }
    const nlohmann::json body =
        request.Method == "DELETE" ? nlohmann::json() : nlohmann::json::parse(request.Body, nullptr, false);
    // Placed ahead of the DELETE branch so that removing a link also goes through the social
    // accounts, and not straight to the store.
    if (bLink) return m_pSocial->WriteLink(caller, *path, request.Method, body);
    if (request.Method == "DELETE") {
        if (!m_pStore->Delete(*path)) return JsonError(503, "the store cannot be written now");
        return JsonOk({{"ok", true}});
    }
    // The parse above was told not to throw, so broken JSON arrives as a discarded value and
    // becomes a 400 here instead of a 500 from Handle.
    if (body.is_discarded()) return JsonError(400, "the body is not JSON");
    if (!DepthWithin(body, kMaxPathParts + 8)) return JsonError(400, "the body nests too deep");
    if (request.Method == "PATCH" && !body.is_object()) return JsonError(400, "a merge takes an object of children");
    // Keys that cannot stand as path parts are refused before anything is written.
    std::function<bool(const nlohmann::json&, size_t)> keysOk = [&](const nlohmann::json& j, size_t nDepth) {
        if (!j.is_object()) return true;
        // Depth counts from the root of the database, not of the body. At a path of 30 parts the
        // body's own object is checked at 30 and nested objects at 31 and 32; one more level makes
        // 33 and is refused.
        if (nDepth > kMaxPathParts) return false;
        for (const auto& [k, v] : j.items())
            if (!IsValidPart(k) || !keysOk(v, nDepth + 1)) return false;
        return true;
    };
    if (!keysOk(body, path->size())) return JsonError(400, "a key of the body is empty, '.', '..', holds '/' or nests too deep");
    // GET and DELETE have returned by now and other methods were refused, so whatever is not PUT
    // is PATCH.
    const bool bOk = request.Method == "PUT" ? m_pStore->Set(*path, body) : m_pStore->Merge(*path, body);
    if (!bOk) return JsonError(503, "the store cannot be written now");
    return JsonOk({{"ok", true}});
}

Response CloudService::Storage(const std::string& sEncodedName)
{
    const std::optional<std::string> sName = PercentDecode(sEncodedName);
    if (!sName || !IsSafeStorageName(*sName)) return JsonError(400, "the file name leaves the storage");
    if (m_options.StorageDir.empty()) return JsonError(404, "no such file");
    std::error_code ec;
    const auto root = std::filesystem::weakly_canonical(m_options.StorageDir, ec);
    const auto file = std::filesystem::weakly_canonical(m_options.StorageDir / *sName, ec);
    // A link inside the folder must not lead out of it either.
    const std::string sRoot = root.string() + "/";
    // The slash at the end of sRoot matters: without it a sibling such as "/data/files2/x" would
    // pass for a file inside "/data/files".
    if (ec || file.string().rfind(sRoot, 0) != 0) return JsonError(400, "the file name leaves the storage");
    if (!std::filesystem::is_regular_file(file, ec)) return JsonError(404, "no such file");
    const auto nSize = std::filesystem::file_size(file, ec);
    if (ec || nSize > kMaxStoredFileBytes) return JsonError(413, "the file is too large to serve");
    std::ifstream in(file, std::ios::binary);
    std::string sBytes(nSize, '\0');
    // A file that shrank after its size was taken gives a short read, which fails here rather than
    // sending a tail of NUL bytes.
    if (!in.read(sBytes.data(), static_cast<std::streamsize>(nSize))) return JsonError(503, "the file cannot be read now");
    return Response{200, "application/octet-stream", std::move(sBytes)};
}

Response CloudService::MessagingToken(const Request& request, const std::string& sUid)
{
    const nlohmann::json body = nlohmann::json::parse(request.Body, nullptr, false);
    // The order of the tests matters: body is const, and operator[] on a const object must not be
    // given a missing key. A failed parse is not an object, so it stops at the first test.
    if (!body.is_object() || !body.contains("token") || !body["token"].is_string())
        return JsonError(400, "the body needs a text \"token\"");
    const std::string sToken = body["token"].get<std::string>();
    if (sToken.size() > 4096) return JsonError(400, "the token is too long");
    if (!m_pStore->SetMessagingToken(sUid, sToken)) return JsonError(503, "the store cannot be written now");
    return JsonOk({{"ok", true}});
}

Response CloudService::Analytics(const Request& request, const std::string& sUid)
{
    const nlohmann::json body = nlohmann::json::parse(request.Body, nullptr, false);
    if (!body.is_object() || !body.contains("events") || !body["events"].is_array())
        return JsonError(400, "the body needs an array \"events\"");
    const nlohmann::json& events = body["events"];
    if (events.size() > kMaxEventsPerRequest) return JsonError(400, "too many events in one request");
    // Events gather here until the last one has passed its checks, so one bad event refuses the
    // whole request and none of its neighbours is stored.
    std::vector<StoreEvent> list;
    for (const nlohmann::json& e : events) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) return JsonError(400, "an event needs a text \"name\"");
        StoreEvent ev;
        ev.Name = e["name"].get<std::string>();
        if (ev.Name.empty() || ev.Name.size() > kMaxEventName) return JsonError(400, "an event name is empty or too long");
        // Parameters are optional. When present they are an array of pairs, which keeps their
        // order and lets a name occur twice.
        if (e.contains("params")) {
            const nlohmann::json& params = e["params"];
            if (!params.is_array() || params.size() > kMaxEventParams) return JsonError(400, "\"params\" is a short array of pairs");
            for (const nlohmann::json& p : params) {
                if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
                    return JsonError(400, "a parameter is a pair of texts");
                ev.Params.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
            }
        }
        list.push_back(std::move(ev));
    }
    // The whole list goes in one call with one time, the server's clock in seconds. An empty
    // "events" array is accepted and answers with "kept" 0.
    if (!m_pStore->AppendEvents(sUid, list, std::time(nullptr))) return JsonError(503, "the store cannot be written now");
    return JsonOk({{"ok", true}, {"kept", list.size()}});
}

}  // namespace ink::cloud
