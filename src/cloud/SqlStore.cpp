/*
 * Stores a JSON tree as one row per leaf, keyed by its slash-joined path, with tables for installs
 * and events beside it. Writes flatten a value into leaves and clear whatever they replace; reads
 * fetch a range of paths and build the tree again. Database work goes through Transaction, which
 * borrows a connection from a shared pool, waits if none is free, and reruns its body on a
 * conflict. Bodies must therefore be repeatable and reset what they collect. GetIn and SetIn work
 * on a connection already in a transaction, so several can be combined into one atomic change.
 */
#include "cloud/SqlStore.h"

#include <spdlog/spdlog.h>

#include "cloud/CloudPath.h"

namespace ink::cloud {

namespace {

// Counts the first run too, so a conflict is retried at most four times.
constexpr int kMaxAttempts = 5;

// The range of paths strictly below sPath: ['p/', 'p0'), since '0' follows '/'.
std::pair<std::string, std::string> DescendantRange(const std::string& sPath)
{
    return {sPath + "/", sPath + "0"};
}

// Leaves of a value: objects are opened up, anything else is one leaf.
void Flatten(const std::string& sPath, const nlohmann::json& value, std::vector<std::pair<std::string, std::string>>& out)
{
    // At path a, {"b":1,"c":{"d":"x"}} gives the leaves a/b with 1 and a/c/d with "x". An array
    // isn't opened and stays one leaf.
    if (value.is_object()) {
        for (const auto& [sKey, child] : value.items()) Flatten(sPath + "/" + sKey, child, out);
        return;
    }
    // Null has no row, and neither has an empty object, so both read back as null. This is also
    // how writing null deletes.
    if (value.is_null()) return;
    out.emplace_back(sPath, value.dump());
}

// Keys of an object must each be a valid part, to any depth, or the leaves would
// name paths nobody can address.
bool KeysValid(const nlohmann::json& value, size_t nDepth)
{
    // Arrays pass unchecked because they are stored whole, so keys inside them never become part
    // of a path.
    if (!value.is_object()) return true;
    if (nDepth > kMaxPathParts) return false;
    for (const auto& [sKey, child] : value.items())
        if (!IsValidPart(sKey) || !KeysValid(child, nDepth + 1)) return false;
    return true;
}

}  // namespace

// Holds one pooled connection for the length of a scope and gives it back on every way out,
// exceptions included. A thread that already holds one and asks again may wait for itself, forever
// if the pool has a single connection.
class SqlStore::Lease {
public:
    explicit Lease(SqlStore& store) : m_store(store)
    {
        std::unique_lock lock(store.m_mutex);
        store.m_cvFree.wait(lock, [&] { return !store.m_listFree.empty(); });
        m_pConn = std::move(store.m_listFree.back());
        store.m_listFree.pop_back();
    }
    ~Lease()
    {
        {
            std::lock_guard lock(m_store.m_mutex);
            m_store.m_listFree.push_back(std::move(m_pConn));
        }
        m_store.m_cvFree.notify_one();
    }
    ISqlConnection& operator*() { return *m_pConn; }

private:
    SqlStore& m_store;
    std::unique_ptr<ISqlConnection> m_pConn;
};

SqlStore::SqlStore(Engine engine, std::string sDescription, std::function<std::unique_ptr<ISqlConnection>()> open,
                   int nConnections)
    : m_engine(engine), m_sDescription(std::move(sDescription))
{
    // Opens at least one connection, even for zero or a negative count. If one fails, those
    // already open are dropped too, so the pool is either complete or empty.
    for (int i = 0; i < std::max(1, nConnections); ++i) {
        auto pConn = open();
        if (!pConn || !pConn->IsOpen()) {
            spdlog::error("cloud store {}: cannot connect: {}", m_sDescription, pConn ? pConn->LastError() : "");
            m_listFree.clear();
            return;
        }
        m_listFree.push_back(std::move(pConn));
    }
    // The schema runs while m_bOpen is still false; Transaction lets it through because the pool
    // is already filled.
    m_bOpen = CreateSchema(*m_listFree.front());
    // An empty pool with m_bOpen false makes Transaction return at once. With m_bOpen true, an
    // empty pool just means that all connections are in use.
    if (!m_bOpen) m_listFree.clear();
}

bool SqlStore::CreateSchema(ISqlConnection&)
{
    const bool bPg = m_engine == Engine::Postgres;
    // Paths compare byte by byte so that a subtree is one range.
    const std::string sPathType = bPg ? "TEXT COLLATE \"C\"" : "TEXT";
    const std::vector<std::string> listDdl = {
        "CREATE TABLE IF NOT EXISTS installs (uid TEXT PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE, "
        "created BIGINT NOT NULL, messaging_token TEXT)",
        "CREATE TABLE IF NOT EXISTS nodes (path " + sPathType + " PRIMARY KEY, value TEXT NOT NULL)",
        std::string("CREATE TABLE IF NOT EXISTS events (id ") +
            (bPg ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT") +
            ", uid TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL, at BIGINT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS events_name ON events (name)",
    };
    // Several processes may start on one database at once: the schema is made under a lock.
    return Transaction("schema", [&](ISqlConnection& conn) {
        if (bPg && !conn.Exec("SELECT pg_advisory_xact_lock(7313001)", {})) return false;
        for (const std::string& sDdl : listDdl)
            if (!conn.Exec(sDdl, {})) return false;
        return true;
    });
}

// Runs body between Begin and Commit and returns true once the commit succeeded. A failure in any
// of the three rolls back, and the whole body runs again if the connection calls the error
// retryable.
bool SqlStore::Transaction(const char* sWhat, const std::function<bool(ISqlConnection&)>& body)
{
    if (m_listFree.empty() && !m_bOpen) return false;
    Lease lease(*this);
    ISqlConnection& c = *lease;
    for (int nAttempt = 1; nAttempt <= kMaxAttempts; ++nAttempt) {
        if (c.Begin() && body(c) && c.Commit()) return true;
        // Taken before Rollback, which runs on the same connection and could replace the error.
        const std::string sError = c.LastError();
        const bool bRetry = c.LastErrorRetryable();
        c.Rollback();
        if (!bRetry || nAttempt == kMaxAttempts) {
            spdlog::error("cloud store {}: {} failed: {}", m_sDescription, sWhat, sError);
            return false;
        }
    }
    return false;
}

// The uid and the token hash must both be new, or a constraint makes the insert fail. The
// messaging token stays NULL until SetMessagingToken.
bool SqlStore::CreateInstall(const std::string& sUid, const std::string& sTokenHash, int64_t nNow)
{
    return Transaction("create install", [&](ISqlConnection& c) {
        return c.Exec("INSERT INTO installs (uid, token_hash, created) VALUES (?, ?, ?)",
                      {sUid, sTokenHash, std::to_string(nNow)});
    });
}

std::optional<std::string> SqlStore::FindInstall(const std::string& sTokenHash)
{
    std::vector<SqlRow> rows;
    const bool bOk = Transaction("find install", [&](ISqlConnection& c) {
        rows.clear();
        return c.Exec("SELECT uid FROM installs WHERE token_hash = ?", {sTokenHash}, &rows);
    });
    if (!bOk || rows.empty() || rows[0].empty() || !rows[0][0]) return std::nullopt;
    return rows[0][0];
}

bool SqlStore::SetMessagingToken(const std::string& sUid, const std::string& sToken)
{
    // An unknown uid matches no row, which SQL doesn't treat as an error, so true doesn't prove
    // that the install exists.
    return Transaction("messaging token", [&](ISqlConnection& c) {
        return c.Exec("UPDATE installs SET messaging_token = ? WHERE uid = ?", {sToken, sUid});
    });
}

std::optional<std::string> SqlStore::MessagingToken(const std::string& sUid)
{
    std::vector<SqlRow> rows;
    const bool bOk = Transaction("read messaging token", [&](ISqlConnection& c) {
        rows.clear();
        return c.Exec("SELECT messaging_token FROM installs WHERE uid = ?", {sUid}, &rows);
    });
    if (!bOk || rows.empty() || !rows[0][0]) return std::nullopt;
    return rows[0][0];
}

// Nothing stored at path gives JSON null; nullopt means the read itself failed.
std::optional<nlohmann::json> SqlStore::Get(const PathParts& path)
{
    std::optional<nlohmann::json> result;
    const bool bOk = Transaction("read", [&](ISqlConnection& c) {
        result = GetIn(c, path);
        return result.has_value();
    });
    if (!bOk) return std::nullopt;
    return result;
}

std::optional<nlohmann::json> SqlStore::GetIn(ISqlConnection& c, const PathParts& path)
{
    const std::string sPath = JoinPath(path);
    const auto range = DescendantRange(sPath);
    const std::string& sLow = range.first;
    const std::string& sHigh = range.second;
    std::vector<SqlRow> rows;
    if (!c.Exec("SELECT path, value FROM nodes WHERE path = ? OR (path >= ? AND path < ?) ORDER BY path",
                {sPath, sLow, sHigh}, &rows))
        return std::nullopt;
    nlohmann::json result = nullptr;
    // For path a, the rows a/b/c = 1 and a/b/d = 2 become {"b":{"c":1,"d":2}}. Each row's path
    // below a is split at the slashes and walked from the root, adding objects on the way.
    for (const SqlRow& row : rows) {
        if (row.size() < 2 || !row[0] || !row[1]) continue;
        nlohmann::json leaf = nlohmann::json::parse(*row[1], nullptr, false);
        if (leaf.is_discarded()) {
            spdlog::error("cloud store {}: the value at {} is not JSON; left out", m_sDescription, *row[0]);
            continue;
        }
        if (*row[0] == sPath) return leaf;  // a leaf has no children
        nlohmann::json* pNode = &result;
        const std::string sRel = row[0]->substr(sPath.size() + 1);
        size_t nStart = 0;
        while (true) {
            // A node just made by operator[] is null and must become an object before it can take
            // a key.
            if (!pNode->is_object()) *pNode = nlohmann::json::object();
            const size_t nSlash = sRel.find('/', nStart);
            const std::string sKey = sRel.substr(nStart, nSlash == std::string::npos ? std::string::npos : nSlash - nStart);
            pNode = &(*pNode)[sKey];
            if (nSlash == std::string::npos) break;
            nStart = nSlash + 1;
        }
        *pNode = std::move(leaf);
    }
    return result;
}

// Replaces everything at path within the caller's transaction, which must roll back if this
// returns false, since some rows may already be gone. It doesn't check keys; Set and Merge do that
// beforehand.
bool SqlStore::SetIn(ISqlConnection& c, const PathParts& path, const nlohmann::json& value)
{
    const std::string sPath = JoinPath(path);
    const auto [sLow, sHigh] = DescendantRange(sPath);
    // A value here replaces any leaf above it and anything below it.
    std::string sAncestor;
    // Writing a/b/c removes rows at a and a/b: a leaf there would make GetIn return it and hide
    // the new value.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        sAncestor += (i ? "/" : "") + path[i];
        if (!c.Exec("DELETE FROM nodes WHERE path = ?", {sAncestor})) return false;
    }
    if (!c.Exec("DELETE FROM nodes WHERE path >= ? AND path < ?", {sLow, sHigh})) return false;
    std::vector<std::pair<std::string, std::string>> listLeaves;
    Flatten(sPath, value, listLeaves);
    if (listLeaves.empty()) return c.Exec("DELETE FROM nodes WHERE path = ?", {sPath});
    for (const auto& [sLeafPath, sValue] : listLeaves)
        if (!c.Exec("INSERT INTO nodes (path, value) VALUES (?, ?) ON CONFLICT (path) DO UPDATE SET value = excluded.value",
                    {sLeafPath, sValue}))
            return false;
    // An object has no row of its own, so a leaf left from before must go. If a/b held 5 and now
    // gets {"c":1}, the old row would otherwise still be read as the value of a/b.
    if (value.is_object()) return c.Exec("DELETE FROM nodes WHERE path = ?", {sPath});
    return true;
}

bool SqlStore::Set(const PathParts& path, const nlohmann::json& value)
{
    if (path.empty() || !KeysValid(value, path.size())) return false;
    return Transaction("write", [&](ISqlConnection& c) { return SetIn(c, path, value); });
}

// Replaces each named child whole and leaves the others alone; a null child is deleted. The
// children are written in one transaction, so a failure leaves none of them changed.
bool SqlStore::Merge(const PathParts& path, const nlohmann::json& children)
{
    if (path.empty() || !children.is_object() || !KeysValid(children, path.size())) return false;
    return Transaction("merge", [&](ISqlConnection& c) {
        for (const auto& [sKey, child] : children.items()) {
            PathParts childPath = path;
            childPath.push_back(sKey);
            if (!SetIn(c, childPath, child)) return false;
        }
        return true;
    });
}

bool SqlStore::AppendEvents(const std::string& sUid, const std::vector<StoreEvent>& listEvents, int64_t nNow)
{
    return Transaction("analytics", [&](ISqlConnection& c) {
        for (const StoreEvent& e : listEvents) {
            nlohmann::json params = nlohmann::json::array();
            // Stored as an array of [key, value] pairs, which keeps order and repeated keys where
            // an object would lose them.
            for (const auto& [k, v] : e.Params) params.push_back({k, v});
            if (!c.Exec("INSERT INTO events (uid, name, params, at) VALUES (?, ?, ?, ?)",
                        {sUid, e.Name, params.dump(), std::to_string(nNow)}))
                return false;
        }
        return true;
    });
}

// A failed query also gives 0, so the result can't tell an error from no events.
int64_t SqlStore::CountEvents(const std::string& sName)
{
    std::vector<SqlRow> rows;
    Transaction("count events", [&](ISqlConnection& c) {
        rows.clear();
        return c.Exec("SELECT COUNT(*) FROM events WHERE name = ?", {sName}, &rows);
    });
    if (rows.empty() || !rows[0][0]) return 0;
    return std::stoll(*rows[0][0]);
}

// Returns the oldest events first, up to nLimit. An event whose params can't be read is still
// listed, without the pairs that don't fit.
std::vector<StoreEvent> SqlStore::Events(size_t nLimit)
{
    std::vector<SqlRow> rows;
    Transaction("list events", [&](ISqlConnection& c) {
        rows.clear();
        return c.Exec("SELECT name, params FROM events ORDER BY id LIMIT ?", {std::to_string(nLimit)}, &rows);
    });
    std::vector<StoreEvent> list;
    for (const SqlRow& row : rows) {
        if (row.size() < 2 || !row[0] || !row[1]) continue;
        StoreEvent e;
        e.Name = *row[0];
        const nlohmann::json params = nlohmann::json::parse(*row[1], nullptr, false);
        if (params.is_array())
            for (const auto& p : params)
                if (p.is_array() && p.size() == 2 && p[0].is_string() && p[1].is_string())
                    e.Params.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
        list.push_back(std::move(e));
    }
    return list;
}

std::unique_ptr<ICloudStore> OpenSqliteStore(const std::string& sFile, std::string* pError)
{
    auto fail = [&](std::string s) -> std::unique_ptr<ICloudStore> {
        if (pError) *pError = std::move(s);
        return nullptr;
    };
    // SQLite takes an empty name as a temporary database that is gone once closed, so it is
    // refused.
    if (sFile.empty()) return fail("sqlite: needs a file name");
    // One connection: SQLite serialises writers anyway, and a single writer never waits on a lock.
    auto pStore = std::make_unique<SqlStore>(SqlStore::Engine::Sqlite, "sqlite:" + sFile,
                                             [sFile] { return OpenSqlite(sFile); }, 1);
    if (!pStore->IsOpen()) return fail("cannot open the store " + pStore->Describe() + " (see the log)");
    return pStore;
}

}  // namespace ink::cloud
