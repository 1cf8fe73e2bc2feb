// PostgreSQL through libpq: statements sent with PQexecParams, so every value
// travels as a bound parameter. A conflict with another process's transaction
// (serialization failure, deadlock, a unique key raced) may be retried.
#include <libpq-fe.h>
#include <spdlog/spdlog.h>

#include "cloud/SqlConnection.h"

namespace ink::cloud {

namespace {

// '?' placeholders become $1, $2, ... Our statements hold no '?' inside literals.
std::string Numbered(const std::string& sSql)
{
    // Numbers run in order of appearance, so the first '?' takes listParams[0]: "a = ? AND b = ?"
    // becomes "a = $1 AND b = $2".
    std::string out;
    int n = 0;
    for (char c : sSql) {
        if (c == '?') out += "$" + std::to_string(++n);
        else out += c;
    }
    return out;
}

// Owns one PGconn, null after a failed connect. It takes no lock, and libpq does not allow two
// threads on one connection at the same time.
class PostgresConnection : public ISqlConnection {
public:
    explicit PostgresConnection(const std::string& sConnInfo)
    {
        m_pConn = PQconnectdb(sConnInfo.c_str());
        if (PQstatus(m_pConn) != CONNECTION_OK) {
            // Copied before PQfinish, which frees the connection that holds the text.
            m_sError = PQerrorMessage(m_pConn);
            PQfinish(m_pConn);
            m_pConn = nullptr;
            return;
        }
        Exec("SET client_min_messages TO warning", {}, nullptr);
    }
    ~PostgresConnection() override { PQfinish(m_pConn); }

    bool IsOpen() const override { return m_pConn != nullptr; }

    bool Exec(const std::string& sSql, const std::vector<std::string>& listParams, std::vector<SqlRow>* pRows) override
    {
        if (!m_pConn) return false;
        // These point into the strings of listParams and are valid only while it stays unchanged.
        // Values go as text that ends at the first zero byte; the server infers their types.
        std::vector<const char*> listValues;
        listValues.reserve(listParams.size());
        for (const std::string& s : listParams) listValues.push_back(s.c_str());
        PGresult* res = PQexecParams(m_pConn, Numbered(sSql).c_str(), static_cast<int>(listParams.size()), nullptr,
                                     listValues.data(), nullptr, nullptr, 0);
        const ExecStatusType st = PQresultStatus(res);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            // Points into res, so it is copied before PQclear. It is null when the failure did not
            // come from the server, such as a lost connection; the state is then empty and
            // LastErrorRetryable says false.
            const char* sState = PQresultErrorField(res, PG_DIAG_SQLSTATE);
            m_sState = sState ? sState : "";
            m_sError = PQerrorMessage(m_pConn);
            PQclear(res);
            // A reset opens a new session, so a transaction that was open is gone. The statement
            // is not sent again; the caller gets false.
            if (PQstatus(m_pConn) == CONNECTION_BAD) PQreset(m_pConn);
            return false;
        }
        if (pRows) {
            const int nRows = PQntuples(res), nCols = PQnfields(res);
            for (int r = 0; r < nRows; ++r) {
                SqlRow row;
                for (int c = 0; c < nCols; ++c) {
                    // PQgetvalue gives an empty string for NULL too, so only this test keeps NULL
                    // and "" apart.
                    if (PQgetisnull(res, r, c)) row.emplace_back(std::nullopt);
                    else row.emplace_back(std::string(PQgetvalue(res, r, c), PQgetlength(res, r, c)));
                }
                pRows->push_back(std::move(row));
            }
        }
        PQclear(res);
        return true;
    }

    bool Begin() override { return Exec("BEGIN", {}, nullptr); }
    bool Commit() override { return Exec("COMMIT", {}, nullptr); }
    void Rollback() override
    {
        if (!m_pConn) return;
        // Sent without Exec, so the state and message of the statement that failed stay readable
        // after the rollback.
        PGresult* res = PQexec(m_pConn, "ROLLBACK");
        PQclear(res);
    }
    bool LastErrorRetryable() const override
    {
        return m_sState == "40001" || m_sState == "40P01" || m_sState == "23505";
    }
    const std::string& LastError() const override { return m_sError; }

private:
    PGconn* m_pConn = nullptr;
    std::string m_sError;
    std::string m_sState;
};

}  // namespace

std::unique_ptr<ISqlConnection> OpenPostgres(const std::string& sConnInfo)
{
    return std::make_unique<PostgresConnection>(sConnInfo);
}

}  // namespace ink::cloud
