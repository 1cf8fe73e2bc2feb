#pragma once

#include <filesystem>
#include <string>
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

    // Setters and deletes return false when the change could not be written
    // (it is kept in memory for this run and logged).
    bool SetInt(const std::string& key, int value);
    bool SetString(const std::string& key, const std::string& value);
    bool DeleteKey(const std::string& key);
    bool DeleteAll();
    // Nothing to do: each write is already durable. Kept for callers that flush after writing.
    void Flush() {}

    const std::filesystem::path& File() const { return m_pathFile; }
    // Where a damaged file was moved at start-up, empty when none was.
    const std::filesystem::path& BrokenFileKept() const { return m_pathBroken; }
    // False when no file could be opened at all and values live in memory only.
    bool IsDurable() const { return m_bDurable; }

private:
    using Value = std::variant<int, std::string>;

    bool TryOpen(const std::filesystem::path& file, std::string& sError);
    void Close();
    void MoveAside();
    bool Write(const std::string& key, const Value& value);
    bool Step(sqlite3_stmt* stmt, const char* sWhat, const std::string& key);

    std::filesystem::path m_pathFile;
    std::filesystem::path m_pathBroken;
    bool m_bDurable = false;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmtUpsert = nullptr;
    sqlite3_stmt* m_stmtDelete = nullptr;
    sqlite3_stmt* m_stmtDeleteAll = nullptr;
    std::unordered_map<std::string, Value> m_mapValues;
    // Keys whose last write failed: an equal value set again must still be written.
    std::unordered_set<std::string> m_setUnsaved;
};
