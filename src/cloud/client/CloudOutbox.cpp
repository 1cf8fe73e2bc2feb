/*
 * Keeps key and value rows that wait to be sent in one SQLite table, each stamped with a rising
 * sequence number. Put writes a batch in one transaction, Oldest reads rows back in stamp order,
 * and Remove deletes a row only if its stamp is still the one that was read. When the database
 * cannot be opened or set up, the handle stays null and the calls answer false, zero or an empty
 * list.
 */
#include "cloud/client/CloudOutbox.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

namespace ink::cloud {

namespace {

struct Stmt {
    // A failed prepare leaves p null, which callers test before they step; finalize accepts null.
    Stmt(sqlite3* db, const char* sSql) { sqlite3_prepare_v2(db, sSql, -1, &p, nullptr); }
    ~Stmt() { sqlite3_finalize(p); }
    // SQLITE_TRANSIENT makes SQLite take its own copy, so Put can pass the temporary that dump()
    // returns.
    void Text(int i, const std::string& s) { sqlite3_bind_text(p, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT); }
    sqlite3_stmt* p = nullptr;
};

}  // namespace

CloudOutbox::CloudOutbox(const std::filesystem::path& file)
{
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        spdlog::error("cloud outbox: cannot open {}: {}", file.string(), m_db ? sqlite3_errmsg(m_db) : "");
        // SQLite usually hands out a handle even when opening fails, and it must be closed as
        // well.
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    // The game's own writes to the same file wait for ours, which are short.
    sqlite3_busy_timeout(m_db, 2000);
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") ||
        !Exec("CREATE TABLE IF NOT EXISTS cloud_outbox(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL, "
              "seq INTEGER NOT NULL)")) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    // Numbering goes on from the highest stored stamp, so rows left by an earlier run sort before
    // new ones. An empty table gives 0, and the first row gets 1.
    Stmt s(m_db, "SELECT COALESCE(MAX(seq), 0) FROM cloud_outbox");
    if (s.p && sqlite3_step(s.p) == SQLITE_ROW) m_nSeq = sqlite3_column_int64(s.p, 0);
}

CloudOutbox::~CloudOutbox()
{
    sqlite3_close(m_db);
}

bool CloudOutbox::Exec(const char* sSql)
{
    char* sError = nullptr;
    if (sqlite3_exec(m_db, sSql, nullptr, nullptr, &sError) == SQLITE_OK) return true;
    spdlog::error("cloud outbox: {}: {}", sSql, sError ? sError : "");
    sqlite3_free(sError);
    return false;
}

bool CloudOutbox::Put(const std::vector<std::pair<std::string, nlohmann::json>>& listValues)
{
    if (!m_db || listValues.empty()) return m_db != nullptr;
    // IMMEDIATE takes the write lock here, so waiting for another writer happens before the first
    // insert.
    if (!Exec("BEGIN IMMEDIATE")) return false;
    Stmt s(m_db, "INSERT INTO cloud_outbox(key, value, seq) VALUES (?, ?, ?) "
                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value, seq = excluded.seq");
    bool bOk = s.p != nullptr;
    const int64_t nSeqBefore = m_nSeq;
    for (const auto& [sKey, value] : listValues) {
        if (!bOk) break;
        s.Text(1, sKey);
        s.Text(2, value.dump());
        // A rewritten key moves to the back: with a=1 and b=2, putting a again stamps it 3, and
        // Oldest then gives b before a.
        sqlite3_bind_int64(s.p, 3, ++m_nSeq);
        bOk = sqlite3_step(s.p) == SQLITE_DONE;
        sqlite3_reset(s.p);
    }
    if (bOk && Exec("COMMIT")) return true;
    spdlog::error("cloud outbox: cannot keep {} values: {}", listValues.size(), sqlite3_errmsg(m_db));
    Exec("ROLLBACK");
    // The rows that used the newer numbers were rolled back, so the counter goes back with them.
    m_nSeq = nSeqBefore;
    return false;
}

std::vector<CloudOutbox::Entry> CloudOutbox::Oldest(size_t nLimit)
{
    std::vector<Entry> list;
    if (!m_db) return list;
    Stmt s(m_db, "SELECT key, value, seq FROM cloud_outbox ORDER BY seq LIMIT ?");
    if (!s.p) return list;
    sqlite3_bind_int64(s.p, 1, static_cast<int64_t>(nLimit));
    while (sqlite3_step(s.p) == SQLITE_ROW) {
        Entry e;
        e.Key = reinterpret_cast<const char*>(sqlite3_column_text(s.p, 0));
        e.Value = nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(s.p, 1)), nullptr, false);
        e.Seq = sqlite3_column_int64(s.p, 2);
        if (!e.Value.is_discarded()) list.push_back(std::move(e));
    }
    return list;
}

bool CloudOutbox::Remove(const std::vector<Entry>& listSent)
{
    if (!m_db) return false;
    if (!Exec("BEGIN IMMEDIATE")) return false;
    // An entry read with stamp 1 whose row now has stamp 3 matches nothing. The step still ends in
    // SQLITE_DONE, so that counts as success.
    Stmt s(m_db, "DELETE FROM cloud_outbox WHERE key = ? AND seq = ?");
    bool bOk = s.p != nullptr;
    for (const Entry& e : listSent) {
        if (!bOk) break;
        s.Text(1, e.Key);
        sqlite3_bind_int64(s.p, 2, e.Seq);
        bOk = sqlite3_step(s.p) == SQLITE_DONE;
        sqlite3_reset(s.p);
    }
    if (bOk && Exec("COMMIT")) return true;
    Exec("ROLLBACK");
    return false;
}

size_t CloudOutbox::Size()
{
    if (!m_db) return 0;
    Stmt s(m_db, "SELECT COUNT(*) FROM cloud_outbox");
    if (s.p && sqlite3_step(s.p) == SQLITE_ROW) return static_cast<size_t>(sqlite3_column_int64(s.p, 0));
    return 0;
}

}  // namespace ink::cloud
