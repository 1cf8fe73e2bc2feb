// SQLite: one file in WAL mode, synchronous=FULL, so a committed request survives
// the process being killed.
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <unordered_map>

#include "cloud/SqlConnection.h"

namespace ink::cloud {

namespace {

// One SQLite handle opened with NOMUTEX, so one thread at a time may use it; SqlStore's Lease sees
// to that. m_db is null after a failed open, and Exec then returns false.
class SqliteConnection : public ISqlConnection {
public:
    explicit SqliteConnection(const std::string& sFile)
    {
        if (sqlite3_open_v2(sFile.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // SQLite hands out a handle even when the open fails, unless memory ran out; the
            // message must be read before the close.
            m_sError = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            m_db = nullptr;
            return;
        }
        sqlite3_busy_timeout(m_db, 5000);
        if (!Exec("PRAGMA journal_mode=WAL", {}, nullptr) || !Exec("PRAGMA synchronous=FULL", {}, nullptr)) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~SqliteConnection() override
    {
        // Statements go first: sqlite3_close refuses a handle that still has some.
        for (auto& [sSql, stmt] : m_mapStatements) sqlite3_finalize(stmt);
        sqlite3_close(m_db);
    }

    bool IsOpen() const override { return m_db != nullptr; }

    bool Exec(const std::string& sSql, const std::vector<std::string>& listParams, std::vector<SqlRow>* pRows) override
    {
        if (!m_db) return false;
        sqlite3_stmt* stmt = Prepare(sSql);
        if (!stmt) return false;
        // Parameters count from 1 and are bound as text; SQLite stores '5' as a number in a BIGINT
        // or INTEGER column.
        for (size_t i = 0; i < listParams.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), listParams[i].data(), static_cast<int>(listParams[i].size()),
                              SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (!pRows) continue;
            SqlRow row;
            const int nCols = sqlite3_column_count(stmt);
            for (int c = 0; c < nCols; ++c) {
                // Text before bytes: the first call may convert the value, and the second then
                // gives the length of that text.
                const unsigned char* p = sqlite3_column_text(stmt, c);
                if (p) row.emplace_back(std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt, c)));
                else row.emplace_back(std::nullopt);
            }
            // Rows are appended to what pRows holds, so a body that may run again clears the
            // vector itself.
            pRows->push_back(std::move(row));
        }
        // The statement is cached for the next call, so it is reset on failure too; left open, it
        // could hold its locks.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) {
            m_nLastCode = rc;
            m_sError = sqlite3_errmsg(m_db);
            return false;
        }
        return true;
    }

    // IMMEDIATE: the write lock is taken at the start, so a transaction never fails halfway for it.
    bool Begin() override { return Exec("BEGIN IMMEDIATE", {}, nullptr); }
    bool Commit() override { return Exec("COMMIT", {}, nullptr); }
    void Rollback() override
    {
        // SQLite ends the transaction itself on some errors, and a failed Begin opened none;
        // autocommit is then on, and a ROLLBACK would be an error.
        if (m_db && !sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool LastErrorRetryable() const override
    {
        // Extended codes keep the primary one in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
        // 517 & 0xff is 5, SQLITE_BUSY.
        const int primary = m_nLastCode & 0xff;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    }
    const std::string& LastError() const override { return m_sError; }

private:
    // Keeps each compiled statement under its SQL text until the destructor. Values are bound, so
    // the same texts come back and the map stays small.
    sqlite3_stmt* Prepare(const std::string& sSql)
    {
        auto it = m_mapStatements.find(sSql);
        if (it != m_mapStatements.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, sSql.c_str(), -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            m_nLastCode = rc;
            m_sError = sqlite3_errmsg(m_db);
            return nullptr;
        }
        m_mapStatements.emplace(sSql, stmt);
        return stmt;
    }

    sqlite3* m_db = nullptr;
    int m_nLastCode = 0;
    std::string m_sError;
    std::unordered_map<std::string, sqlite3_stmt*> m_mapStatements;
};

}  // namespace

// Returns an object even if the open failed, so the caller can check IsOpen and read LastError.
std::unique_ptr<ISqlConnection> OpenSqlite(const std::string& sFile)
{
    return std::make_unique<SqliteConnection>(sFile);
}

}  // namespace ink::cloud
