// The social accounts on the cloud database's own SQL store: four small tables beside
// its nodes, reached through the same connections, so the takeover of a record and the
// move of its link are one transaction.
#include <spdlog/spdlog.h>

#include "cloud/AccountStore.h"
#include "cloud/CloudPath.h"
#include "cloud/SqlStore.h"

namespace ink::cloud {

namespace {

// Turns a column's text into a number. NULL, text that doesn't start with a number and a value too
// large for 64 bits all give 0, so an unreadable expiry time reads as 1970 rather than throwing.
int64_t ToInt(const std::optional<std::string>& s)
{
    if (!s) return 0;
    try {
        return std::stoll(*s);
    } catch (const std::exception&) {
        return 0;
    }
}

// Each method is one SqlStore transaction, and the body may run several times when the database
// reports a conflict. That is why bodies clear or reassign whatever they hand back through
// captured variables. Inside a body, use the connection it is given: a nested Transaction call
// would wait for a second connection, and a SQLite store has just one, held by the outer call.
class SqlAccountStore : public IAccountStore {
public:
    explicit SqlAccountStore(std::shared_ptr<SqlStore> store) : m_pStore(std::move(store))
    {
        const bool bPg = m_pStore->GetEngine() == SqlStore::Engine::Postgres;
        // SQLite has no FOR UPDATE clause, so the suffix is empty there. On PostgreSQL it locks
        // the row read until the transaction ends, which makes read-then-write steps on that row
        // take turns.
        m_sForUpdate = bPg ? " FOR UPDATE" : "";
        const std::vector<std::string> listDdl = {
            "CREATE TABLE IF NOT EXISTS social_accounts (id TEXT PRIMARY KEY, name TEXT NOT NULL, "
            "name_key TEXT NOT NULL UNIQUE, pw_hash TEXT NOT NULL, created BIGINT NOT NULL)",
            "CREATE TABLE IF NOT EXISTS social_sessions (id TEXT PRIMARY KEY, account_id TEXT NOT NULL, "
            "secret_hash TEXT NOT NULL, expires BIGINT NOT NULL)",
            "CREATE INDEX IF NOT EXISTS social_sessions_expires ON social_sessions (expires)",
            "CREATE TABLE IF NOT EXISTS social_failures (key TEXT PRIMARY KEY, failures INTEGER NOT NULL, "
            "window_start BIGINT NOT NULL, locked_until BIGINT NOT NULL)",
            "CREATE TABLE IF NOT EXISTS social_friends (a TEXT NOT NULL, b TEXT NOT NULL, PRIMARY KEY (a, b))",
        };
        // IsOpen comes first, so a store that failed to connect makes no schema attempt. The
        // statements run at each start and do nothing for tables that exist; a column added to
        // this list therefore won't appear in a database made earlier.
        m_bOpen = m_pStore->IsOpen() && m_pStore->Transaction("social schema", [&](ISqlConnection& c) {
            // Processes starting together take turns here, and the lock goes by itself when the
            // transaction ends. Its key differs from the one SqlStore uses for its own schema, so
            // the two don't block each other.
            if (bPg && !c.Exec("SELECT pg_advisory_xact_lock(7313002)", {})) return false;
            for (const std::string& sDdl : listDdl)
                if (!c.Exec(sDdl, {})) return false;
            return true;
        });
    }

    bool IsOpen() const override { return m_bOpen; }

    // Uniqueness goes by sNameKey, while a.Name is stored as given for display. The SELECT is
    // there to tell a taken name from a database error; if two creations pass it together, the
    // UNIQUE constraint on name_key still lets just one INSERT through.
    CreateResult CreateAccount(const AccountRow& a, const std::string& sNameKey, int64_t nNow) override
    {
        bool bTaken = false;
        const bool bOk = m_pStore->Transaction("create account", [&](ISqlConnection& c) {
            std::vector<SqlRow> rows;
            if (!c.Exec("SELECT id FROM social_accounts WHERE name_key = ?", {sNameKey}, &rows)) return false;
            bTaken = !rows.empty();
            if (bTaken) return true;
            return c.Exec("INSERT INTO social_accounts (id, name, name_key, pw_hash, created) VALUES (?, ?, ?, ?, ?)",
                          {a.Id, a.Name, sNameKey, a.PasswordHash, std::to_string(nNow)});
        });
        if (!bOk) return CreateResult::Failed;
        return bTaken ? CreateResult::NameTaken : CreateResult::Created;
    }

    std::optional<AccountRow> FindAccountByName(const std::string& sNameKey) override
    {
        return FindOne("SELECT id, name, pw_hash FROM social_accounts WHERE name_key = ?", sNameKey);
    }
    std::optional<AccountRow> FindAccount(const std::string& sId) override
    {
        return FindOne("SELECT id, name, pw_hash FROM social_accounts WHERE id = ?", sId);
    }

    bool CreateSession(const std::string& sSessionId, const SessionRow& s) override
    {
        return m_pStore->Transaction("create session", [&](ISqlConnection& c) {
            return c.Exec("INSERT INTO social_sessions (id, account_id, secret_hash, expires) VALUES (?, ?, ?, ?)",
                          {sSessionId, s.AccountId, s.SecretHash, std::to_string(s.Expires)});
        });
    }

    // Returns the row even if it has expired; the caller compares Expires with its own clock and
    // checks the secret against SecretHash. An unknown id and a failed read both give nullopt.
    std::optional<SessionRow> FindSession(const std::string& sSessionId) override
    {
        std::vector<SqlRow> rows;
        const bool bOk = m_pStore->Transaction("find session", [&](ISqlConnection& c) {
            rows.clear();
            return c.Exec("SELECT account_id, secret_hash, expires FROM social_sessions WHERE id = ?", {sSessionId}, &rows);
        });
        if (!bOk || rows.empty() || rows[0].size() < 3 || !rows[0][0] || !rows[0][1]) return std::nullopt;
        return SessionRow{*rows[0][0], *rows[0][1], ToInt(rows[0][2])};
    }

    bool DeleteSession(const std::string& sSessionId) override
    {
        return m_pStore->Transaction("delete session", [&](ISqlConnection& c) {
            return c.Exec("DELETE FROM social_sessions WHERE id = ?", {sSessionId});
        });
    }

    void DropExpiredSessions(int64_t nNow) override
    {
        m_pStore->Transaction("drop sessions", [&](ISqlConnection& c) {
            // The comparison is strict: a session whose expiry equals nNow stays until a later
            // call.
            return c.Exec("DELETE FROM social_sessions WHERE expires < ?", {std::to_string(nNow)});
        });
    }

    std::optional<FailureRow> Failures(const std::string& sKey) override
    {
        std::optional<FailureRow> row;
        const bool bOk = m_pStore->Transaction("read failures", [&](ISqlConnection& c) {
            row = ReadFailures(c, sKey, "");
            return true;
        });
        if (!bOk) return std::nullopt;
        return row ? row : FailureRow{};
    }

    // Counts one failure and returns the row as stored. With nMax 5, nWindow 900 and nLockSeconds
    // 300, failures at 1000, 1010, 1020 and 1030 count 1 to 4; a fifth at 1040 sets LockedUntil to
    // 1340 and restarts the count at 0. Had the second come at 1900 instead, 1900 - 1000 reaches
    // the window, so it would count as 1 in a new window starting at 1900.
    std::optional<FailureRow> AddFailure(const std::string& sKey, int64_t nNow, int64_t nWindow, int nMax,
                                         int64_t nLockSeconds) override
    {
        FailureRow out;
        const bool bOk = m_pStore->Transaction("count failure", [&](ISqlConnection& c) {
            // The row is read with the lock suffix, so two failures for one stored key can't both
            // read the same count and lose one.
            const std::optional<FailureRow> old = ReadFailures(c, sKey, m_sForUpdate);
            out = old.value_or(FailureRow{});
            if (!old || nNow - out.WindowStart >= nWindow) {
                // LockedUntil is left alone here, so a lock still running survives the start of a
                // new window.
                out.Failures = 0;
                out.WindowStart = nNow;
            }
            ++out.Failures;
            if (out.Failures >= nMax) {
                out.LockedUntil = nNow + nLockSeconds;
                out.Failures = 0;
                out.WindowStart = nNow;
            }
            // Both statements below name their columns in this order, with the key last, so that
            // one parameter list fits either.
            const std::vector<std::string> params = {std::to_string(out.Failures), std::to_string(out.WindowStart),
                                                     std::to_string(out.LockedUntil), sKey};
            if (old)
                return c.Exec("UPDATE social_failures SET failures = ?, window_start = ?, locked_until = ? WHERE key = ?",
                              params);
            return c.Exec("INSERT INTO social_failures (failures, window_start, locked_until, key) VALUES (?, ?, ?, ?)",
                          params);
        });
        if (!bOk) return std::nullopt;
        return out;
    }

    bool ClearFailures(const std::string& sKey) override
    {
        return m_pStore->Transaction("clear failures", [&](ISqlConnection& c) {
            return c.Exec("DELETE FROM social_failures WHERE key = ?", {sKey});
        });
    }

    // Friendship is stored as two rows, one per direction, so that Friends needs to search column
    // a alone. Deleting before inserting makes a repeated link succeed instead of hitting the
    // primary key, and the shared transaction keeps a half link from being stored.
    bool LinkFriends(const std::string& sIdA, const std::string& sIdB) override
    {
        return m_pStore->Transaction("link friends", [&](ISqlConnection& c) {
            for (const auto& [a, b] : {std::pair{sIdA, sIdB}, std::pair{sIdB, sIdA}}) {
                if (!c.Exec("DELETE FROM social_friends WHERE a = ? AND b = ?", {a, b})) return false;
                if (!c.Exec("INSERT INTO social_friends (a, b) VALUES (?, ?)", {a, b})) return false;
            }
            return true;
        });
    }

    // The join leaves out links to accounts that no longer exist. An empty list means no friends,
    // while nullopt means the read failed.
    std::optional<std::vector<AccountRow>> Friends(const std::string& sId) override
    {
        std::vector<SqlRow> rows;
        const bool bOk = m_pStore->Transaction("list friends", [&](ISqlConnection& c) {
            rows.clear();
            return c.Exec("SELECT s.id, s.name FROM social_friends f JOIN social_accounts s ON s.id = f.b "
                          "WHERE f.a = ? ORDER BY s.name_key",
                          {sId}, &rows);
        });
        if (!bOk) return std::nullopt;
        std::vector<AccountRow> list;
        // The password hash isn't selected, so these rows carry an empty one and can't serve for a
        // password check.
        for (const SqlRow& r : rows)
            if (r.size() >= 2 && r[0] && r[1]) list.push_back({*r[0], *r[1], ""});
        return list;
    }

    // Points the link at sNewUid and removes the old uid's record, all in one transaction. With
    // bMerge the old record's children are first written into the new one: each replaces the child
    // of the same name whole, and the new record's other children stay. Results other than Done
    // are returned before the first write, so their commit changes nothing.
    TakeoverResult Takeover(const PathParts& linkPath, const std::string& sOldUid, const std::string& sNewUid,
                            bool bMerge) override
    {
        TakeoverResult result = TakeoverResult::Failed;
        PathParts uidPath = linkPath;
        uidPath.push_back("uid");
        const PathParts oldRecord = {"uc_users", sOldUid};
        const PathParts newRecord = {"uc_users", sNewUid};
        const bool bOk = m_pStore->Transaction("takeover", [&](ISqlConnection& c) {
            // Two installs taking over at once: the second waits here, then finds the link moved.
            std::vector<SqlRow> rows;
            if (!c.Exec("SELECT value FROM nodes WHERE path = ?" + m_sForUpdate, {JoinPath(uidPath)}, &rows)) return false;
            const nlohmann::json linked =
                rows.empty() || !rows[0][0] ? nlohmann::json() : nlohmann::json::parse(*rows[0][0], nullptr, false);
            // A missing row or a value that isn't JSON ends up here too, since neither is a
            // string. The check must follow the locked read, or another takeover could move the
            // link in between.
            if (!linked.is_string() || linked.get<std::string>() != sOldUid) {
                result = TakeoverResult::LinkMoved;
                return true;
            }
            if (bMerge) {
                const std::optional<nlohmann::json> old = m_pStore->GetIn(c, oldRecord);
                if (!old) return false;
                if (!old->is_object()) {
                    result = TakeoverResult::OldRecordMissing;
                    return true;
                }
                for (const auto& [sKey, value] : old->items()) {
                    // The new record keeps its own values for these two keys instead of getting
                    // the old record's.
                    if (sKey == "token" || sKey == "afid") continue;
                    PathParts child = newRecord;
                    child.push_back(sKey);
                    if (!m_pStore->SetIn(c, child, value)) return false;
                }
            }
            if (!m_pStore->SetIn(c, uidPath, sNewUid)) return false;
            // SetIn with null removes the record and everything below it.
            if (!m_pStore->SetIn(c, oldRecord, nullptr)) return false;
            result = TakeoverResult::Done;
            return true;
        });
        return bOk ? result : TakeoverResult::Failed;
    }

    // Writes value at path if allow accepts the link as it stands inside the transaction. allow
    // sees JSON null for a link that doesn't exist yet. It can be called several times for one
    // write, after a conflict or a lost claim, so it should only judge and leave no lasting
    // effect.
    LinkWriteResult WriteLink(const PathParts& linkPath, const PathParts& path, const nlohmann::json& value, bool bMerge,
                              const std::function<bool(const nlohmann::json&)>& allow) override
    {
        PathParts uidPath = linkPath;
        uidPath.push_back("uid");
        const std::string sUidPath = JoinPath(uidPath);
        // The uid this write gives the link, if it gives one.
        std::optional<nlohmann::json> newUid;
        // For a link at a/b, the uid arrives either as a write to a/b/uid or as the "uid" key of
        // an object written to a/b. A write to another child, such as a/b/name, leaves newUid
        // empty and needs no claim.
        if (path == uidPath) newUid = value;
        else if (path == linkPath && value.is_object() && value.contains("uid")) newUid = value["uid"];
        // A lost claim runs the whole transaction again, which then sees the winner's link.
        for (int nTry = 0; nTry < 3; ++nTry) {
            LinkWriteResult result = LinkWriteResult::Failed;
            bool bLostClaim = false;
            const bool bOk = m_pStore->Transaction("write link", [&](ISqlConnection& c) {
                // Transaction may rerun this body after a failed commit, so a claim lost in an
                // earlier attempt must not count against this one.
                bLostClaim = false;
                // Held against a takeover or another write of this link until this one ends.
                std::vector<SqlRow> rows;
                if (!c.Exec("SELECT value FROM nodes WHERE path = ?" + m_sForUpdate, {sUidPath}, &rows)) return false;
                // Read after the row lock, so an existing uid that allow judges can't change
                // before the write below.
                const std::optional<nlohmann::json> current = m_pStore->GetIn(c, linkPath);
                if (!current) return false;
                if (!allow(*current)) {
                    result = LinkWriteResult::Refused;
                    return true;
                }
                if (rows.empty() && newUid) {
                    // No uid yet: nothing to lock, so the first one is claimed; of two at once one claim is empty.
                    std::vector<SqlRow> claimed;
                    if (!c.Exec("INSERT INTO nodes (path, value) VALUES (?, ?) ON CONFLICT (path) DO NOTHING RETURNING path",
                                {sUidPath, newUid->dump()}, &claimed))
                        return false;
                    // No returned row means another transaction stored the uid first. Returning
                    // true ends this one with nothing written, and the outer loop starts again so
                    // that allow judges the winner's uid.
                    if (claimed.empty()) {
                        bLostClaim = true;
                        return true;
                    }
                }
                // A merge replaces each named child and keeps its siblings; a plain write replaces
                // everything at path. If the uid was claimed above, SetIn writes the same value
                // over it, so the claim does no harm.
                if (bMerge) {
                    for (const auto& [sKey, child] : value.items()) {
                        PathParts childPath = path;
                        childPath.push_back(sKey);
                        if (!m_pStore->SetIn(c, childPath, child)) return false;
                    }
                } else if (!m_pStore->SetIn(c, path, value)) {
                    return false;
                }
                result = LinkWriteResult::Written;
                return true;
            });
            if (!bOk) return LinkWriteResult::Failed;
            if (!bLostClaim) return result;
        }
        spdlog::error("cloud: the link at {} kept changing under its write", JoinPath(linkPath));
        return LinkWriteResult::Failed;
    }

private:
    // sSql must select id, name and pw_hash in that order and take one parameter. An unknown
    // account and a failed query both come back as nullopt.
    std::optional<AccountRow> FindOne(const char* sSql, const std::string& sParam)
    {
        std::vector<SqlRow> rows;
        const bool bOk = m_pStore->Transaction("find account", [&](ISqlConnection& c) {
            rows.clear();
            return c.Exec(sSql, {sParam}, &rows);
        });
        if (!bOk || rows.empty() || rows[0].size() < 3 || !rows[0][0] || !rows[0][1] || !rows[0][2]) return std::nullopt;
        return AccountRow{*rows[0][0], *rows[0][1], *rows[0][2]};
    }

    // Takes the caller's connection so that AddFailure can read and write in one transaction.
    // sSuffix becomes part of the statement text, so it must be fixed SQL and never outside data.
    static std::optional<FailureRow> ReadFailures(ISqlConnection& c, const std::string& sKey, const std::string& sSuffix)
    {
        std::vector<SqlRow> rows;
        if (!c.Exec("SELECT failures, window_start, locked_until FROM social_failures WHERE key = ?" + sSuffix, {sKey},
                    &rows) ||
            rows.empty() || rows[0].size() < 3)
            return std::nullopt;
        return FailureRow{static_cast<int>(ToInt(rows[0][0])), ToInt(rows[0][1]), ToInt(rows[0][2])};
    }

    std::shared_ptr<SqlStore> m_pStore;
    std::string m_sForUpdate;
    bool m_bOpen = false;
};

}  // namespace

// Gives nullptr for a store that isn't an SqlStore. A non-null result may still have failed to
// make its tables, so check IsOpen before using it. The account store shares ownership, which
// keeps the connections alive as long as it exists.
std::shared_ptr<IAccountStore> MakeAccountStore(const std::shared_ptr<ICloudStore>& store)
{
    auto pSql = std::dynamic_pointer_cast<SqlStore>(store);
    if (!pSql) return nullptr;
    return std::make_shared<SqlAccountStore>(std::move(pSql));
}

}  // namespace ink::cloud
