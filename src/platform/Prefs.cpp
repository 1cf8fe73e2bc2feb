#include "platform/Prefs.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <system_error>

namespace fs = std::filesystem;

namespace {

enum class OpenResult { Ok, Damaged, Failed };

constexpr int kKindInt = 0;
constexpr int kKindString = 1;

bool IsDamageCode(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string BrokenSuffix()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, ".broken-%Y%m%d-%H%M%S", &local);
    return buf;
}

// Runs a statement that returns at most one text row and gives that text back.
int QueryText(sqlite3* db, const char* sql, std::string& out)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

} // namespace

Prefs::Prefs(fs::path file) : m_pathFile(std::move(file))
{
    std::error_code ec;
    if (m_pathFile.has_parent_path())
        fs::create_directories(m_pathFile.parent_path(), ec);

    std::string sError;
    OpenResult result = ec ? OpenResult::Failed : OpenResult::Ok;
    if (ec)
        sError = "cannot create folder: " + ec.message();
    else if (!TryOpen(m_pathFile, sError))
        result = m_db == nullptr && sError.rfind("damaged", 0) == 0 ? OpenResult::Damaged : OpenResult::Failed;

    if (result == OpenResult::Damaged) {
        spdlog::error("preferences {} are unreadable ({}); keeping them aside and starting fresh", m_pathFile.string(),
                      sError);
        MoveAside();
        if (!m_pathBroken.empty() && TryOpen(m_pathFile, sError))
            result = OpenResult::Ok;
        else
            result = OpenResult::Failed;
    }
    if (result == OpenResult::Ok) {
        m_bDurable = true;
        return;
    }

    // Keep the game playable; nothing set in this run will be saved, and setters say so.
    spdlog::error("preferences {} cannot be opened ({}); this run keeps them in memory only", m_pathFile.string(),
                  sError);
    m_mapValues.clear();
    if (!TryOpen(":memory:", sError))
        spdlog::critical("in-memory preferences failed too: {}", sError);
}

Prefs::~Prefs()
{
    Close();
}

void Prefs::Close()
{
    for (sqlite3_stmt** stmt : {&m_stmtUpsert, &m_stmtDelete, &m_stmtDeleteAll}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// On failure m_db is left closed and sError starts with "damaged" when the file
// itself is at fault (not a database, corrupt, or someone else's schema).
bool Prefs::TryOpen(const fs::path& file, std::string& sError)
{
    Close();
    m_mapValues.clear();
    bool bDamaged = false;
    auto fail = [&](int rc, const std::string& sWhat) {
        bDamaged = bDamaged || IsDamageCode(rc);
        sError = (bDamaged ? "damaged: " : "") + sWhat + ": "
            + (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        Close();
        return false;
    };

    int rc = sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc, "open");
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 2000);

    std::string sMode;
    if ((rc = QueryText(m_db, "PRAGMA journal_mode=WAL", sMode)) != SQLITE_OK)
        return fail(rc, "journal mode");
    // FULL syncs the log on every commit: a value survives power loss too, not just a killed process.
    if ((rc = sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc, "synchronous");

    std::string sCheck;
    if ((rc = QueryText(m_db, "PRAGMA quick_check", sCheck)) != SQLITE_OK)
        return fail(rc, "integrity check");
    if (sCheck != "ok") {
        bDamaged = true;
        return fail(SQLITE_CORRUPT, "integrity check says " + sCheck);
    }

    rc = sqlite3_exec(m_db,
                      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc, "create table");

    // A prefs table without our columns is another program's file: keep it aside too.
    auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
        const int r = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (r == SQLITE_ERROR)
            bDamaged = true;
        return r;
    };
    if ((rc = prepare("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                      &m_stmtUpsert))
            != SQLITE_OK
        || (rc = prepare("DELETE FROM prefs WHERE key = ?1", &m_stmtDelete)) != SQLITE_OK
        || (rc = prepare("DELETE FROM prefs", &m_stmtDeleteAll)) != SQLITE_OK)
        return fail(rc, "prepare");

    sqlite3_stmt* select = nullptr;
    if ((rc = prepare("SELECT key, kind, value FROM prefs", &select)) != SQLITE_OK)
        return fail(rc, "prepare");
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string sKey(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        const int kind = sqlite3_column_int(select, 1);
        if (kind == kKindInt && sqlite3_column_type(select, 2) == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(select, 2);
            if (v >= INT_MIN && v <= INT_MAX) {
                m_mapValues[sKey] = static_cast<int>(v);
                continue;
            }
        } else if (kind == kKindString && sqlite3_column_type(select, 2) == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            m_mapValues[sKey] = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select, 2)));
            continue;
        }
        spdlog::warn("preferences: ignoring key \"{}\" with a value of unexpected type", sKey);
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE)
        return fail(rc, "read");
    return true;
}

void Prefs::MoveAside()
{
    const std::string base = m_pathFile.string() + BrokenSuffix();
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n)
        target = base + "-" + std::to_string(n);

    fs::rename(m_pathFile, target, ec);
    if (ec) {
        spdlog::error("cannot move {} aside: {}", m_pathFile.string(), ec.message());
        return;
    }
    // The log may hold the newest writes, so it goes with the file; the shared-memory index is rebuilt.
    for (const char* suffix : {"-wal", "-journal"}) {
        std::error_code e;
        if (fs::exists(m_pathFile.string() + suffix, e))
            fs::rename(m_pathFile.string() + suffix, target + suffix, e);
    }
    std::error_code e;
    fs::remove(m_pathFile.string() + "-shm", e);
    m_pathBroken = target;
    spdlog::warn("damaged preferences kept as {}", target);
}

bool Prefs::Step(sqlite3_stmt* stmt, const char* sWhat, const std::string& key)
{
    if (!stmt)
        return false;
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE)
        return true;
    spdlog::error("preferences: {} \"{}\" not saved: {}", sWhat, key, sqlite3_errmsg(m_db));
    return false;
}

bool Prefs::Write(const std::string& key, const Value& value)
{
    auto it = m_mapValues.find(key);
    if (it != m_mapValues.end() && it->second == value && m_bDurable && !m_setUnsaved.count(key))
        return true; // already on disk

    bool bOk = m_stmtUpsert != nullptr;
    if (bOk) {
        sqlite3_bind_text(m_stmtUpsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const int* n = std::get_if<int>(&value)) {
            sqlite3_bind_int(m_stmtUpsert, 2, kKindInt);
            sqlite3_bind_int(m_stmtUpsert, 3, *n);
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_int(m_stmtUpsert, 2, kKindString);
            sqlite3_bind_text(m_stmtUpsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        bOk = Step(m_stmtUpsert, "set", key);
    }
    m_mapValues[key] = value;
    bOk = bOk && m_bDurable;
    if (bOk)
        m_setUnsaved.erase(key);
    else
        m_setUnsaved.insert(key);
    return bOk;
}

int Prefs::GetInt(const std::string& key, int def) const
{
    auto it = m_mapValues.find(key);
    const int* n = it == m_mapValues.end() ? nullptr : std::get_if<int>(&it->second);
    return n ? *n : def;
}

std::string Prefs::GetString(const std::string& key, const std::string& def) const
{
    auto it = m_mapValues.find(key);
    const std::string* s = it == m_mapValues.end() ? nullptr : std::get_if<std::string>(&it->second);
    return s ? *s : def;
}

bool Prefs::HasKey(const std::string& key) const
{
    return m_mapValues.count(key) != 0;
}

bool Prefs::SetInt(const std::string& key, int value)
{
    return Write(key, value);
}

bool Prefs::SetString(const std::string& key, const std::string& value)
{
    return Write(key, value);
}

bool Prefs::DeleteKey(const std::string& key)
{
    if (!m_mapValues.count(key) && !m_setUnsaved.count(key))
        return m_bDurable;
    bool bOk = m_stmtDelete != nullptr;
    if (bOk) {
        sqlite3_bind_text(m_stmtDelete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        bOk = Step(m_stmtDelete, "delete", key);
    }
    m_mapValues.erase(key);
    bOk = bOk && m_bDurable;
    if (bOk)
        m_setUnsaved.erase(key);
    else
        m_setUnsaved.insert(key);
    return bOk;
}

bool Prefs::DeleteAll()
{
    const bool bOk = Step(m_stmtDeleteAll, "delete all", "*") && m_bDurable;
    m_mapValues.clear();
    if (bOk)
        m_setUnsaved.clear();
    return bOk;
}
