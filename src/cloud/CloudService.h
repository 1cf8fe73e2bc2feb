#pragma once
// The cloud service without its transport: a request in, a response out. The HTTP
// server hands every request here, and the game's embedded client calls it directly,
// so both run exactly the same routes and rights.
//
// Routes (JSON bodies; every route but the first two needs "Authorization: Bearer TOKEN"):
//   GET    /health                         {"ok":true,"store":...}
//   POST   /v1/signin                      a new install: {"uid","token"}
//   GET    /v1/session                     {"uid"} of the token's install
//   GET    /v1/db/PATH                     the value at PATH, null when none
//   PUT    /v1/db/PATH                     replace it with the body
//   PATCH  /v1/db/PATH                     replace the body's children, keep the others
//   DELETE /v1/db/PATH
//   GET    /v1/config                      the remote configuration values
//   GET    /v1/storage/BUCKET/NAME         a stored file's bytes
//   PUT    /v1/messaging/token             {"token"}
//   POST   /v1/analytics                   {"events":[{"name","params":[[k,v],...]}]}
//   /v1/social/...                         the social accounts (cloud/SocialAccounts.h)
// The link table "uc_ids" is reached only with the social account's token as well.
// Errors are a 4xx or 5xx status and {"error": "..."}; nothing is written by a request
// that fails.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "cloud/CloudStore.h"
#include "cloud/RemoteConfigFile.h"
#include "cloud/SocialOptions.h"

namespace ink::cloud {

class SocialAccounts;

inline constexpr size_t kMaxBodyBytes = 1 << 20;

struct Request {
    std::string Method;         // "GET", "PUT", ...
    std::string Target;         // the path, percent-encoded, without the query
    std::string Authorization;  // the header's value
    std::string SocialToken;    // the header "X-Social-Token"
    std::string RemoteAddr;     // the peer's address; empty in the game's own process
    std::string Body;
};

struct Response {
    int Status = 200;
    std::string ContentType = "application/json";
    std::string Body;
};

class CloudService {
public:
    struct Options {
        std::filesystem::path ConfigFile;  // empty: no remote values
        std::filesystem::path StorageDir;  // empty: no files
        SocialOptions Social;
    };
    CloudService(std::shared_ptr<ICloudStore> store, Options options);
    ~CloudService();

    // Thread-safe; never throws.
    Response Handle(const Request& request);
    void ReloadConfig() { m_config.Reload(); }
    ICloudStore& Store() { return *m_pStore; }
    // None when the store keeps no accounts.
    SocialAccounts* Social() { return m_pSocial.get(); }

    // What a token is kept as: its BLAKE2b hash in hex, so a copy of the store grants nothing.
    static std::string HashToken(const std::string& sToken);

private:
    Response Route(const Request& request);
    Response SignIn();
    Response Database(const Request& request, const std::string& sUid, const std::string& sPath);
    Response Storage(const std::string& sName);
    Response MessagingToken(const Request& request, const std::string& sUid);
    Response Analytics(const Request& request, const std::string& sUid);
    std::optional<std::string> Authenticate(const Request& request);

    std::shared_ptr<ICloudStore> m_pStore;
    Options m_options;
    RemoteConfigFile m_config;
    std::unique_ptr<SocialAccounts> m_pSocial;
};

Response JsonError(int nStatus, const std::string& sMessage);

}  // namespace ink::cloud
