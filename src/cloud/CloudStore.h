#pragma once
// What the cloud service keeps: installs (uid, a hash of the access token, the push
// token), the JSON tree of the database, and analytics events. Every call is one
// transaction: it is whole when it returns true and absent when it returns false.
// Implementations are safe to call from several threads at once.
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ink::cloud {

using PathParts = std::vector<std::string>;

struct StoreEvent {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Params;
};

class ICloudStore {
public:
    virtual ~ICloudStore() = default;

    // False when the store cannot be reached or written; the reason is logged.
    virtual bool IsOpen() const = 0;
    virtual std::string Describe() const = 0;

    virtual bool CreateInstall(const std::string& sUid, const std::string& sTokenHash, int64_t nNow) = 0;
    // The uid whose token hashes to sTokenHash, or none.
    virtual std::optional<std::string> FindInstall(const std::string& sTokenHash) = 0;
    virtual bool SetMessagingToken(const std::string& sUid, const std::string& sToken) = 0;
    virtual std::optional<std::string> MessagingToken(const std::string& sUid) = 0;

    // The tree below a path: none when the read failed, JSON null when nothing is there.
    virtual std::optional<nlohmann::json> Get(const PathParts& path) = 0;
    // Replaces what is at the path (null or an empty object deletes it).
    virtual bool Set(const PathParts& path, const nlohmann::json& value) = 0;
    // Replaces each named child of the path, keeps the others (an object of children).
    virtual bool Merge(const PathParts& path, const nlohmann::json& children) = 0;
    bool Delete(const PathParts& path) { return Set(path, nullptr); }

    virtual bool AppendEvents(const std::string& sUid, const std::vector<StoreEvent>& listEvents, int64_t nNow) = 0;
    virtual int64_t CountEvents(const std::string& sName) = 0;
    // The first nLimit events in the order they were kept.
    virtual std::vector<StoreEvent> Events(size_t nLimit) = 0;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."). None with a message
// for anything else.
std::unique_ptr<ICloudStore> OpenStore(const std::string& sSpec, std::string* pError = nullptr);
// A store on the SQLite file sFile only: the game's embedded service, which so never
// links PostgreSQL's client.
std::unique_ptr<ICloudStore> OpenSqliteStore(const std::string& sFile, std::string* pError = nullptr);

}  // namespace ink::cloud
