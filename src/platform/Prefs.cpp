/*
 * Keeps typed key/value pairs in a map in memory and mirrors them to one SQLite table. Opening the
 * file checks it, prepares the statements and fills the map; a damaged file is renamed and
 * replaced, and one that cannot be opened for writing is only read. Getters look in the map alone.
 * A write changes the map and marks the key as unsaved, and when the outermost scope ends, every
 * marked key goes out in one SQL transaction. Marks are dropped only after COMMIT succeeds, so a
 * failed commit is repeated by the next one.
 */
#include "platform/Prefs.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <system_error>

#include "platform/Url.h"

namespace fs = std::filesystem;

namespace {

// Damaged leads to the file being moved aside and replaced; Failed leaves it where it is and falls
// back to reading it.
enum class OpenResult { Ok, Damaged, Failed };

// These numbers are stored in the kind column, so changing them would make existing files read
// wrongly.
constexpr int kKindInt = 0;
constexpr int kKindString = 1;

bool IsDamageCode(int code)
{
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff gives 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string BrokenSuffix()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The suffix takes 23 characters and a terminator, so 32 bytes are enough.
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
        // The text belongs to the statement, so it is copied before the finalize below. A NULL
        // column gives an empty string.
        out = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// The file as an SQLite URI that opens it as one nobody changes. Every byte that a URI
// would read as more than itself is escaped, so a folder's name is only a name.
std::string ImmutableUri(const fs::path& file)
{
    // With immutable=1 SQLite takes no locks and looks for no changes. An unescaped "?" in a
    // folder's name would end the path there and start the parameters.
    return "file:" + ink::PercentEncode(file.string(), "/") + "?immutable=1";
}

} // namespace

Prefs::Prefs(fs::path file) : m_pathFile(std::move(file))
{
    std::error_code ec;
    // A bare file name has no folder to create.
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
        // MoveAside sets m_pathBroken only when the rename worked. If it stays empty, the damaged
        // file is still in place and opening it again would fail the same way.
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

    // Keep the game playable with what the file holds, if it can be read at all; writes
    // wait in memory and each commit tries to open the file again (a full disk frees up).
    spdlog::error("preferences {} cannot be opened for writing ({}); values are kept in memory until it can",
                  m_pathFile.string(), sError);
    LoadReadOnly();
}

Prefs::~Prefs()
{
    Close();
}

// Can be called repeatedly: finalizing a null statement does nothing, and each pointer is nulled
// after use. Statements go before the connection they belong to.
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
    // Starts from a closed connection and an empty map, so a caller that wants to keep values in
    // memory must copy them first, as Reopen does.
    Close();
    m_mapValues.clear();
    bool bDamaged = false;
    auto fail = [&](int rc, const std::string& sWhat) {
        bDamaged = bDamaged || IsDamageCode(rc);
        // The message is read before Close, because it belongs to the connection. Without a
        // connection, the text for the bare code is used.
        sError = (bDamaged ? "damaged: " : "") + sWhat + ": "
            + (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        Close();
        return false;
    };

    // SQLite usually hands back a connection even when opening fails, so the failure path has to
    // close it as well.
    int rc = sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc, "open");
    sqlite3_extended_result_codes(m_db, 1);
    // Another connection's lock is waited for up to two seconds before a statement gives up with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 2000);

    std::string sMode;
    // Opening alone does not read the file, so one that is not a database is first noticed here,
    // as SQLITE_NOTADB.
    if ((rc = QueryText(m_db, "PRAGMA journal_mode=WAL", sMode)) != SQLITE_OK)
        return fail(rc, "journal mode");
    // FULL syncs the log on every commit: a value survives power loss too, not just a killed process.
    if ((rc = sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc, "synchronous");

    // The full check, not quick_check: an index that lost rows passes quick_check, reads
    // well, and then refuses every write, so the game would play on without saving.
    std::string sCheck;
    if ((rc = QueryText(m_db, "PRAGMA integrity_check", sCheck)) != SQLITE_OK)
        return fail(rc, "integrity check");
    if (sCheck != "ok") {
        bDamaged = true;
        return fail(SQLITE_CORRUPT, "integrity check says " + sCheck);
    }

    // An existing table is left as it is, whatever its columns. The value column has no declared
    // type, so integers and texts come back as they were stored.
    rc = sqlite3_exec(m_db,
                      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc, "create table");

    // A prefs table without our columns is another program's file: keep it aside too.
    auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
        const int r = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        // SQLITE_ERROR is what SQLite answers for an unknown column, or for an ON CONFLICT key
        // without a unique constraint. Other codes, such as a busy file, do not count as damage
        // here.
        if (r == SQLITE_ERROR)
            bDamaged = true;
        return r;
    };
    // Both kind and value are replaced on conflict, so a key can change from int to string.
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
        // The byte count is asked for after the text, and taking the length from it keeps zero
        // bytes inside a key.
        std::string sKey(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        const int kind = sqlite3_column_int(select, 1);
        if (kind == kKindInt && sqlite3_column_type(select, 2) == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(select, 2);
            // An integer outside int's range is not cut down: 3000000000 falls through to the
            // warning below, and its row stays in the file until that key is written or deleted.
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
    // Finalized before the result is judged, since fail closes the connection.
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE)
        return fail(rc, "read");
    return true;
}

void Prefs::LoadReadOnly()
{
    m_mapValues.clear();
    std::error_code ec;
    // Nothing there to read is not a failure: the run starts from the defaults.
    m_bReadable = !fs::exists(m_pathFile, ec) || fs::file_size(m_pathFile, ec) == 0;
    // From here on m_bReadable is false, and only a successful ReadValues sets it to true.
    if (m_bReadable) return;
    if (ReadValues(m_pathFile.string(), SQLITE_OPEN_READONLY)) return;
    // On a read-only disk a reader cannot make the shared-memory index a logged file wants.
    // With no log waiting to be merged the file alone holds every value, and it can be read
    // as one nobody changes; a log with writes in it must be merged first, so not then.
    const fs::path wal = m_pathFile.string() + "-wal";
    // An empty log holds no writes, so it counts as no log. SQLITE_OPEN_URI is needed for the name
    // to be read as a URI and not as a plain path.
    const bool bNoLog = !fs::exists(wal, ec) || fs::file_size(wal, ec) == 0;
    if (bNoLog && ReadValues(ImmutableUri(m_pathFile), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI))
        spdlog::warn("preferences {} read from a disk that cannot be written", m_pathFile.string());
}

bool Prefs::ReadValues(const std::string& sName, int nFlags)
{
    sqlite3* db = nullptr;
    bool bRead = false;
    if (sqlite3_open_v2(sName.c_str(), &db, nFlags, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &select, nullptr) == SQLITE_OK) {
            // Preparing the query makes SQLite read the schema, so getting here shows that the
            // file opened and has the table, even if it holds no rows.
            m_bReadable = bRead = true;
            while (sqlite3_step(select) == SQLITE_ROW) {
                const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
                // A std::string cannot be built from a null pointer, and the key column may be
                // NULL in a table made elsewhere.
                if (!key) continue;
                const int kind = sqlite3_column_int(select, 1);
                if (kind == kKindInt && sqlite3_column_type(select, 2) == SQLITE_INTEGER) {
                    const sqlite3_int64 v = sqlite3_column_int64(select, 2);
                    if (v >= INT_MIN && v <= INT_MAX) m_mapValues[key] = static_cast<int>(v);
                } else if (kind == kKindString && sqlite3_column_type(select, 2) == SQLITE_TEXT) {
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
                    m_mapValues[key] = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select, 2)));
                }
            }
        }
        sqlite3_finalize(select);
    }
    // Closed after a failed open too, which may still have produced a connection; null is
    // accepted.
    sqlite3_close_v2(db);
    return bRead;
}

bool Prefs::Reopen()
{
    // TryOpen reloads the file; what waits in memory goes on top of it.
    const auto mapMemory = m_mapValues;
    const auto setUnsaved = m_setUnsaved;
    std::string sError;
    // TryOpen has emptied the map by the time it fails, so the copy is put back and the run goes
    // on with the same values.
    if (!TryOpen(m_pathFile, sError)) {
        m_mapValues = mapMemory;
        m_setUnsaved = setUnsaved;
        return false;
    }
    for (const std::string& key : setUnsaved) {
        // For a waiting key, memory wins: with 5 in the file and 7 waiting, the map ends with 7. A
        // waiting key that memory lacks is a delete, so the loaded value is dropped.
        auto it = mapMemory.find(key);
        if (it == mapMemory.end())
            m_mapValues.erase(key);
        else
            m_mapValues[key] = it->second;
    }
    // The keys stay marked, because so far they are only merged in memory; the commit that called
    // this writes them.
    m_setUnsaved = setUnsaved;
    m_bDurable = true;
    spdlog::info("preferences {} opened for writing", m_pathFile.string());
    return true;
}

void Prefs::MoveAside()
{
    const std::string base = m_pathFile.string() + BrokenSuffix();
    std::string target = base;
    std::error_code ec;
    // A name already taken gets "-2", then "-3" and so on, so an earlier kept file is not
    // overwritten.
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
    // Reset makes the statement usable for the next key. Clearing the bindings drops pointers to
    // the caller's strings, which were bound without a copy.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE)
        return true;
    spdlog::debug("preferences: {} \"{}\" failed: {}", sWhat, key, sqlite3_errmsg(m_db));
    return false;
}

Prefs::Transaction::Transaction(Prefs& prefs) : m_prefs(prefs)
{
    m_prefs.Begin();
}

Prefs::Transaction::~Transaction()
{
    // The result is dropped here; a failed commit shows only through LastError and HasUnsaved.
    if (m_bOpen)
        m_prefs.End();
}

bool Prefs::Transaction::Commit()
{
    // A second call must not lower the depth again, as that would end a scope belonging to someone
    // else.
    if (!m_bOpen)
        return !m_prefs.HasUnsaved();
    m_bOpen = false;
    return m_prefs.End();
}

bool Prefs::End()
{
    if (m_nDepth > 0)
        --m_nDepth;
    // With two scopes open, the inner end takes the depth from 2 to 1 and returns true without
    // touching the disk; the outer takes it to 0 and commits.
    return m_nDepth > 0 || CommitUnsaved();
}

// Returns false so that callers can return it directly. The unsaved keys are left alone, which is
// what lets the next commit try them again.
bool Prefs::Fail(int code, const std::string& sWhat)
{
    // One line per kind of failure, not one per retry.
    if (sWhat != m_sLastError)
        spdlog::error("preferences: {} values not saved to {}: {}", m_setUnsaved.size(), m_pathFile.string(), sWhat);
    m_sLastError = sWhat;
    m_nLastErrorCode = code;
    return false;
}

bool Prefs::CommitUnsaved()
{
    // The flag is tested separately because DeleteAll empties the set. With nothing to write, the
    // code below still clears the last error and runs the waiting callbacks.
    if (!m_setUnsaved.empty() || m_bDeleteAll) {
        if (!m_bDurable && !Reopen())
            return Fail(SQLITE_CANTOPEN, "the file cannot be opened");
        if (CommitFault)
            if (const int code = CommitFault())
                return Fail(code, sqlite3_errstr(code));
        // IMMEDIATE takes the write lock at once, so a busy file shows before any row is changed.
        int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        bool bOk = rc == SQLITE_OK;
        // Runs before the keys, so values set after DeleteAll are put back in the same
        // transaction.
        if (bOk && m_bDeleteAll)
            bOk = Step(m_stmtDeleteAll, "delete all", "*");
        // Each key is written once with its latest value: setting 1, 2 and 3 in one scope stores
        // only 3.
        for (auto it = m_setUnsaved.begin(); bOk && it != m_setUnsaved.end(); ++it) {
            const std::string& key = *it;
            auto found = m_mapValues.find(key);
            if (found == m_mapValues.end()) {
                // SQLITE_STATIC means SQLite keeps only the pointer; the key lives in the set
                // until Step has run and cleared it.
                sqlite3_bind_text(m_stmtDelete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
                bOk = Step(m_stmtDelete, "delete", key);
                continue;
            }
            sqlite3_bind_text(m_stmtUpsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (const int* n = std::get_if<int>(&found->second)) {
                sqlite3_bind_int(m_stmtUpsert, 2, kKindInt);
                sqlite3_bind_int(m_stmtUpsert, 3, *n);
            } else {
                const std::string& text = std::get<std::string>(found->second);
                sqlite3_bind_int(m_stmtUpsert, 2, kKindString);
                sqlite3_bind_text(m_stmtUpsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
            bOk = Step(m_stmtUpsert, "set", key);
        }
        if (bOk)
            bOk = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!bOk) {
            // Code and message are taken before ROLLBACK, which would replace them.
            const int code = sqlite3_extended_errcode(m_db);
            const std::string sWhy = sqlite3_errmsg(m_db);
            // Autocommit is on when BEGIN failed or SQLite has already rolled back by itself; then
            // there is nothing to undo.
            if (!sqlite3_get_autocommit(m_db))
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return Fail(code, sWhy);
        }
        // Reached only after COMMIT succeeded, so no mark is lost on failure.
        m_setUnsaved.clear();
        m_bDeleteAll = false;
    }
    if (!m_sLastError.empty())
        spdlog::info("preferences: saving to {} works again", m_pathFile.string());
    m_sLastError.clear();
    m_nLastErrorCode = 0;
    // Callbacks may write again; take the list first.
    std::vector<std::function<void()>> listDone;
    listDone.swap(m_listAfterCommit);
    for (auto& fn : listDone)
        fn();
    return true;
}

bool Prefs::RetryUnsaved()
{
    // Committing inside an open scope would store half of its group.
    if (m_nDepth > 0)
        return false;
    return CommitUnsaved();
}

void Prefs::AfterCommit(std::function<void()> fn)
{
    // Calling an empty std::function would throw.
    if (!fn)
        return;
    // An open scope makes fn wait even if nothing has been written in it yet.
    if (m_nDepth == 0 && m_setUnsaved.empty() && !m_bDeleteAll)
        fn();
    else
        m_listAfterCommit.push_back(std::move(fn));
}

bool Prefs::Write(const std::string& key, const Value& value)
{
    auto it = m_mapValues.find(key);
    // An equal value that is still marked does not count as the same, because the file does not
    // hold it yet.
    const bool bSame = it != m_mapValues.end() && it->second == value && !m_setUnsaved.count(key);
    if (!bSame) {
        m_mapValues[key] = value;
        m_setUnsaved.insert(key);
    }
    if (m_nDepth > 0)
        return true;
    // If other keys are waiting, even an unchanged value goes on to a commit, which retries them.
    if (bSame && m_setUnsaved.empty() && m_bDurable)
        return true; // already on disk
    Begin();
    return End();
}

void Prefs::WarnType(const std::string& key, const char* sWanted) const
{
    // insert reports true only the first time, so each key is warned about once per Prefs object.
    if (m_setTypeWarned.insert(key).second)
        spdlog::warn("preferences: \"{}\" does not hold {}; the default is used", key, sWanted);
}

int Prefs::GetInt(const std::string& key, int def) const
{
    auto it = m_mapValues.find(key);
    if (it == m_mapValues.end())
        return def;
    // Nothing is converted: a stored text "5" gives def, not 5.
    if (const int* n = std::get_if<int>(&it->second))
        return *n;
    WarnType(key, "a number");
    return def;
}

std::string Prefs::GetString(const std::string& key, const std::string& def) const
{
    auto it = m_mapValues.find(key);
    if (it == m_mapValues.end())
        return def;
    if (const std::string* s = std::get_if<std::string>(&it->second))
        return *s;
    WarnType(key, "a text");
    return def;
}

bool Prefs::HasKey(const std::string& key) const
{
    // Looks at the key alone, so it can be true while GetInt or GetString returns the default for
    // the other type.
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
    // Marked even if the key never reached the file, since deleting a missing row succeeds.
    if (m_mapValues.erase(key) != 0)
        m_setUnsaved.insert(key);
    if (m_nDepth > 0)
        return true;
    Begin();
    return End();
}

bool Prefs::DeleteAll()
{
    m_mapValues.clear();
    // Earlier marks are not needed once the whole table is to be emptied; the flag stands for them
    // and stays set until a commit succeeds.
    m_setUnsaved.clear();
    m_bDeleteAll = true;
    if (m_nDepth > 0)
        return true;
    Begin();
    return End();
}
