#pragma once
// What the cloud tests share: a store of each engine in a place of its own (a temporary
// SQLite file, or a fresh database on the test PostgreSQL cluster), the real service on
// a loopback port, and a small client that speaks to it.
//
// PostgreSQL tests use the cluster named by INKLING_TEST_PG (a connection URL to a
// database whose user may create databases). Without it they are skipped, unless
// INKLING_REQUIRE_PG=1 (CI), where a missing cluster is a failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "cloud/CloudService.h"
#include "cloud/CloudStore.h"
#include "cloud/HttpServer.h"
#include "cloud/SqlConnection.h"

namespace httplib {
class Client;
}

namespace ink::test {

enum class StoreKind { Sqlite, Postgres };

inline std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info)
{
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

inline std::string RandomSuffix()
{
    std::random_device rd;
    return std::to_string(rd()) + std::to_string(rd());
}

inline std::string ReadFileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string PgAdminUrl()
{
    const char* s = std::getenv("INKLING_TEST_PG");
    return s ? s : "";
}

// Skips (or fails, in CI) when no PostgreSQL cluster was given.
#define INK_NEED_STORE(kind)                                                                       \
    do {                                                                                           \
        if ((kind) == ::ink::test::StoreKind::Postgres && ::ink::test::PgAdminUrl().empty()) {     \
            const char* sRequire = std::getenv("INKLING_REQUIRE_PG");                               \
            if (sRequire && std::string(sRequire) == "1")                                           \
                FAIL() << "INKLING_REQUIRE_PG=1 but INKLING_TEST_PG names no PostgreSQL cluster";  \
            GTEST_SKIP() << "no PostgreSQL cluster (set INKLING_TEST_PG)";                          \
        }                                                                                          \
    } while (0)

// A store of one engine that nobody else uses, removed afterwards.
class ScratchStore {
public:
    explicit ScratchStore(StoreKind kind) : m_kind(kind)
    {
        m_dir = std::filesystem::temp_directory_path() / ("inkling-cloud-test-" + RandomSuffix());
        std::filesystem::create_directories(m_dir);
        if (kind == StoreKind::Sqlite) {
            m_sSpec = "sqlite:" + (m_dir / "cloud.db").string();
            return;
        }
        m_sDb = "ink_test_" + RandomSuffix();
        auto admin = cloud::OpenPostgres(PgAdminUrl());
        // A database name cannot be a bound parameter; this one is made of digits here.
        if (admin->IsOpen() && admin->Exec("CREATE DATABASE " + m_sDb, {}, nullptr)) m_sSpec = UrlFor(m_sDb);
        else ADD_FAILURE() << "cannot create a test database: " << admin->LastError();
    }
    ~ScratchStore()
    {
        if (!m_sDb.empty()) {
            auto admin = cloud::OpenPostgres(PgAdminUrl());
            admin->Exec("DROP DATABASE IF EXISTS " + m_sDb + " WITH (FORCE)", {}, nullptr);
        }
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // The --store text of this store.
    const std::string& Spec() const { return m_sSpec; }
    std::shared_ptr<cloud::ICloudStore> Open() const
    {
        std::string sError;
        std::shared_ptr<cloud::ICloudStore> p = cloud::OpenStore(m_sSpec, &sError);
        EXPECT_TRUE(p) << sError;
        return p;
    }
    const std::filesystem::path& Dir() const { return m_dir; }

private:
    static std::string UrlFor(const std::string& sDb)
    {
        // The admin URL ends in "/DBNAME" (optionally followed by "?..."); swap the name.
        std::string sUrl = PgAdminUrl();
        const size_t nQuery = sUrl.find('?');
        const std::string sQuery = nQuery == std::string::npos ? "" : sUrl.substr(nQuery);
        sUrl = sUrl.substr(0, nQuery);
        return sUrl.substr(0, sUrl.rfind('/') + 1) + sDb + sQuery;
    }

    StoreKind m_kind;
    std::filesystem::path m_dir;
    std::string m_sSpec;
    std::string m_sDb;
};

struct Reply {
    int Status = 0;
    nlohmann::json Json;
    std::string Body;
};

// Speaks to a service on 127.0.0.1:port. The HTTP client lives in CloudTestSupport.cpp, so
// the files that include this one do not each compile it.
class ServiceCaller {
public:
    explicit ServiceCaller(int nPort, int nReadSeconds = 10);
    ~ServiceCaller();
    // sToken is the install's; sSocialToken a social account's session, when the call needs one.
    Reply Call(const std::string& sMethod, const std::string& sPath, const std::string& sBody = "",
               const std::string& sToken = "", const std::string& sSocialToken = "");
    // A new install: {uid, token}.
    std::pair<std::string, std::string> SignIn();

private:
    std::unique_ptr<httplib::Client> m_pClient;
};

// The real service over HTTP on a free loopback port, for one test.
class LiveService {
public:
    LiveService(std::shared_ptr<cloud::ICloudStore> store, cloud::CloudService::Options options = {}, int nPort = 0)
        : m_pService(std::make_shared<cloud::CloudService>(std::move(store), std::move(options))), m_server(m_pService)
    {
        EXPECT_TRUE(m_server.Bind("127.0.0.1", nPort));
        m_server.Start();
    }
    int Port() const { return m_server.Port(); }
    cloud::CloudService& Service() { return *m_pService; }

private:
    std::shared_ptr<cloud::CloudService> m_pService;
    cloud::HttpServer m_server;
};

}  // namespace ink::test
