#pragma once
// The little a store needs from an SQL engine: statements with bound text
// parameters (written with '?'), rows of nullable texts, and transactions. The
// SQLite and PostgreSQL connections differ only here.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ink::cloud {

using SqlRow = std::vector<std::optional<std::string>>;

class ISqlConnection {
public:
    virtual ~ISqlConnection() = default;
    virtual bool IsOpen() const = 0;
    // Runs one statement. Parameters are always bound, never spliced into the text.
    virtual bool Exec(const std::string& sSql, const std::vector<std::string>& listParams,
                      std::vector<SqlRow>* pRows = nullptr) = 0;
    virtual bool Begin() = 0;
    virtual bool Commit() = 0;
    virtual void Rollback() = 0;
    // The last failure was a conflict with another transaction; running it again may work.
    virtual bool LastErrorRetryable() const = 0;
    virtual const std::string& LastError() const = 0;
};

std::unique_ptr<ISqlConnection> OpenSqlite(const std::string& sFile);
std::unique_ptr<ISqlConnection> OpenPostgres(const std::string& sConnInfo);

}  // namespace ink::cloud
