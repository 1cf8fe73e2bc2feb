#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

// The player's local preferences: ints and strings by key, in a SQLite file.
//
// Every setter is one committed transaction in WAL mode with synchronous=FULL:
// when it returns, the value is on disk and survives the process being killed
// and the machine losing power. Reads come from a copy held in memory.
// A Transaction scope groups several writes into one commit: all of them reach
// the disk or none does. A value whose write failed stays in memory and goes
// out again with the next commit, so every commit brings the file level with
// memory and a failed group is never stored in part.
// A file that is damaged or not a database is kept aside as
// "<name>.broken-YYYYMMDD-HHMMSS" and a fresh one is started.
// One Prefs per file; used from the main thread.
class Prefs {
public:
    explicit Prefs(std::filesystem::path file);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The stored int, or def when the key is missing or holds a string.
    int GetInt(const std::string& key, int def = 0) const;
    // The stored string, or def when the key is missing or holds an int.
    std::string GetString(const std::string& key, const std::string& def = "") const;
    bool HasKey(const std::string& key) const;

    // Writes between its making and Commit (or its end) are one transaction;
    // a scope made while another is open joins the outermost one.
    class Transaction {
    public:
        explicit Transaction(Prefs& prefs);
        ~Transaction();  // commits when Commit was not called
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // Ends this scope. The outermost one commits and says whether its writes are on
        // disk; an inner one says true (its writes are judged with the outermost).
        bool Commit();

    private:
        Prefs& m_prefs;
        bool m_bOpen = true;
    };

    // Setters and deletes return false when the change could not be written
    // (it is kept in memory for this run, logged and written with the next commit).
    // Inside a transaction they return true; Commit tells.
    bool SetInt(const std::string& key, int value);
    bool SetString(const std::string& key, const std::string& value);
    bool DeleteKey(const std::string& key);
    bool DeleteAll();
    // Nothing to do: each write is already durable. Kept for callers that flush after writing.
    void Flush() {}

    bool InTransaction() const { return m_nDepth > 0; }
    // Runs fn once the writes made so far are committed: at once when nothing waits,
    // else after the commit that carries them (a failed commit keeps it waiting).
    void AfterCommit(std::function<void()> fn);
    // Values in memory that the file does not hold yet.
    bool HasUnsaved() const { return !m_setUnsaved.empty(); }
    // Writes every unsaved value in one commit; true when the file is level with memory.
    bool RetryUnsaved();
    // The reason of the last failed commit, as the store gave it; empty after a success.
    const std::string& LastError() const { return m_sLastError; }
    // The SQLite result code of the last failed commit (SQLITE_FULL, ...); 0 after a success.
    int LastErrorCode() const { return m_nLastErrorCode; }

    // Test seam: called before each commit; a non-zero SQLite code fails that commit as
    // the disk would (nothing of it is written).
    std::function<int()> CommitFault;

    const std::filesystem::path& File() const { return m_pathFile; }
    // Where a damaged file was moved at start-up, empty when none was.
    const std::filesystem::path& BrokenFileKept() const { return m_pathBroken; }
    // False while the file cannot be opened for writing and values wait in memory.
    bool IsDurable() const { return m_bDurable; }
    // False when a file is there but could not be read at all: playing on would start a
    // new game over the player's progress, so the game must not start.
    bool IsReadable() const { return m_bReadable; }

private:
    using Value = std::variant<int, std::string>;

    bool TryOpen(const std::filesystem::path& file, std::string& sError);
    void Close();
    void MoveAside();
    void LoadReadOnly();
    // Reads every value of the file sName names; false when it cannot be read at all.
    bool ReadValues(const std::string& sName, int nFlags);
    bool Reopen();
    bool Write(const std::string& key, const Value& value);
    bool Step(sqlite3_stmt* stmt, const char* sWhat, const std::string& key);
    void Begin() { ++m_nDepth; }
    bool End();
    bool CommitUnsaved();
    bool Fail(int code, const std::string& sWhat);
    void WarnType(const std::string& key, const char* sWanted) const;

    std::filesystem::path m_pathFile;
    std::filesystem::path m_pathBroken;
    bool m_bDurable = false;
    bool m_bReadable = true;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmtUpsert = nullptr;
    sqlite3_stmt* m_stmtDelete = nullptr;
    sqlite3_stmt* m_stmtDeleteAll = nullptr;
    std::unordered_map<std::string, Value> m_mapValues;
    // Keys changed in memory and not yet on disk (a missing key is a delete).
    std::unordered_set<std::string> m_setUnsaved;
    int m_nDepth = 0;
    bool m_bDeleteAll = false;
    std::vector<std::function<void()>> m_listAfterCommit;
    std::string m_sLastError;
    int m_nLastErrorCode = 0;
    mutable std::unordered_set<std::string> m_setTypeWarned;
};
