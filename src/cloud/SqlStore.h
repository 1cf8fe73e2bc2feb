#pragma once
// The store over SQL: one table of installs, one of database leaves keyed by their
// full path, one of analytics events. A subtree is the range of paths that start
// with its path and "/", so a record is read with one range query and a single
// mirrored value is written as one row. Connections come from a small pool; each
// call takes one for one transaction and retries it when the engine reports a
// conflict with another writer.
#include <condition_variable>
#include <functional>
#include <mutex>

#include "cloud/CloudStore.h"
#include "cloud/SqlConnection.h"

namespace ink::cloud {

class SqlStore : public ICloudStore {
public:
    enum class Engine { Sqlite, Postgres };
    // nConnections connections made by open; the schema is created when missing.
    SqlStore(Engine engine, std::string sDescription, std::function<std::unique_ptr<ISqlConnection>()> open,
             int nConnections);

    bool IsOpen() const override { return m_bOpen; }
    std::string Describe() const override { return m_sDescription; }
    bool CreateInstall(const std::string& sUid, const std::string& sTokenHash, int64_t nNow) override;
    std::optional<std::string> FindInstall(const std::string& sTokenHash) override;
    bool SetMessagingToken(const std::string& sUid, const std::string& sToken) override;
    std::optional<std::string> MessagingToken(const std::string& sUid) override;
    std::optional<nlohmann::json> Get(const PathParts& path) override;
    bool Set(const PathParts& path, const nlohmann::json& value) override;
    bool Merge(const PathParts& path, const nlohmann::json& children) override;
    bool AppendEvents(const std::string& sUid, const std::vector<StoreEvent>& listEvents, int64_t nNow) override;
    int64_t CountEvents(const std::string& sName) override;
    std::vector<StoreEvent> Events(size_t nLimit) override;

    // For stores kept beside this one on the same connections (the social accounts).
    Engine GetEngine() const { return m_engine; }
    // Runs body in one transaction; false when it failed for good.
    bool Transaction(const char* sWhat, const std::function<bool(ISqlConnection&)>& body);
    // Within a transaction: the tree below a path (null when nothing), or none on failure.
    std::optional<nlohmann::json> GetIn(ISqlConnection& c, const PathParts& path);
    bool SetIn(ISqlConnection& c, const PathParts& path, const nlohmann::json& value);

private:
    class Lease;
    bool CreateSchema(ISqlConnection& c);

    Engine m_engine;
    std::string m_sDescription;
    bool m_bOpen = false;
    std::mutex m_mutex;
    std::condition_variable m_cvFree;
    std::vector<std::unique_ptr<ISqlConnection>> m_listFree;
};

}  // namespace ink::cloud
