// The HTTP client module: what the loader refuses, a transport without a module, and
// requests through the module the game loads.
#include <gtest/gtest.h>

#include <fstream>

#include "CloudTestSupport.h"
#include "cloud/client/CloudTransport.h"
#include "cloud/client/HttpModule.h"

namespace ink::test {
namespace {

// Gives each test a temporary folder of its own for the fake module files it writes, removed
// afterwards without throwing if that fails.
class HttpModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("inkling-http-module-" + RandomSuffix());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::filesystem::path Write(const std::string& sName, const std::string& sBytes)
    {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the path is returned.
        std::ofstream(m_dir / sName, std::ios::binary) << sBytes;
        return m_dir / sName;
    }
    static std::string Head(const std::filesystem::path& file, size_t nBytes)
    {
        // The result keeps the length asked for: if the file is shorter, the rest stays zero
        // bytes.
        std::string s(nBytes, '\0');
        std::ifstream(file, std::ios::binary).read(s.data(), static_cast<std::streamsize>(nBytes));
        return s;
    }
    std::filesystem::path m_dir;
};

// Each file must be turned down with a null module and a message that names the file, so that a
// failed start can be traced to it.
TEST_F(HttpModuleTest, TheLoaderRefusesWhatIsNoModuleOfThisBuild)
{
    struct Case {
        const char* Name;
        std::filesystem::path File;
        const char* Reason;
    };
    const std::filesystem::path bin(INKLING_BIN_DIR);
    // In the "cut short" entry the literal is split after \x7f because the E of ELF is a hex digit
    // and would be read as part of the escape. The explicit length matches the seven bytes given.
    const Case cases[] = {
        {"missing", m_dir / "libinkling-http.so", "no such file"},
        {"a folder", m_dir, "no such file"},
        {"empty", Write("empty.so", ""), ""},
        {"text", Write("text.so", "not a shared object\n"), ""},
        {"cut short", Write("short.so", std::string("\x7f" "ELF\x02\x01\x01", 7)), ""},
        {"another build", bin / "libinkling-http-other-build.so", "another build"},
        // The game's own module, its first page only: loaded, it ends the process with SIGBUS.
        {"the module cut short", Write("cut.so", Head(bin / "libinkling-http.so", 4096)), "cut short"},
    };
    for (const Case& c : cases) {
        std::string sError;
        EXPECT_EQ(cloud::HttpModule::Load(c.File, &sError), nullptr) << c.Name;
        EXPECT_NE(sError.find(c.File.string()), std::string::npos) << c.Name << ": " << sError;
        EXPECT_NE(sError.find(c.Reason), std::string::npos) << c.Name << ": " << sError;
    }
}

// A live service is listening at the address, so only the missing module can explain why the call
// isn't answered.
TEST_F(HttpModuleTest, ATransportWithoutAModuleIsNeverReached)
{
    ScratchStore scratch(StoreKind::Sqlite);
    LiveService live(scratch.Open());
    cloud::HttpTransport transport("http://127.0.0.1:" + std::to_string(live.Port()), 1, 1, nullptr);
    EXPECT_FALSE(transport.IsValid());
    EXPECT_FALSE(transport.NeedsNetwork());
    const cloud::Response r = transport.Call({"POST", "/v1/signin", "", "", "", ""});
    EXPECT_EQ(r.Status, 0);
    EXPECT_FALSE(r.Body.empty()) << "an unreached call says why";
    // Nothing is checked after this; cancelling without a module just has to return.
    transport.Cancel();
}

TEST_F(HttpModuleTest, TheGamesModuleIsFoundBesideTheExecutableAndCarriesRequests)
{
    if (getenv("INKLING_HTTP_MODULE")) GTEST_SKIP() << "INKLING_HTTP_MODULE names another module";
    auto module = cloud::HttpModule::Default();
    ASSERT_TRUE(module);
    // Both sides are made canonical so that symbolic links or relative parts in either path don't
    // make equal folders look different.
    EXPECT_EQ(std::filesystem::canonical(module->File()).parent_path(),
              std::filesystem::canonical(INKLING_BIN_DIR));
    // Compares pointers: a second call must hand out the same module object.
    EXPECT_EQ(cloud::HttpModule::Default(), module) << "loaded once";

    ScratchStore scratch(StoreKind::Sqlite);
    LiveService live(scratch.Open());
    cloud::HttpTransport transport("http://127.0.0.1:" + std::to_string(live.Port()), 2, 5, module);
    ASSERT_TRUE(transport.IsValid());
    const cloud::Response in = transport.Call({"POST", "/v1/signin", "", "", "", ""});
    ASSERT_EQ(in.Status, 200) << in.Body;
    EXPECT_NE(in.ContentType.find("application/json"), std::string::npos);
    // parse and at() throw on a malformed or incomplete answer, which GoogleTest reports as a
    // failure of this test.
    const auto j = nlohmann::json::parse(in.Body);
    const std::string sAuth = "Bearer " + j.at("token").get<std::string>();
    const std::string sPath = "/v1/db/uc_users/" + j.at("uid").get<std::string>() + "/name";

    // The body and the authorization reach the service, and its answer comes back whole.
    const std::string sValue = nlohmann::json(std::string(3000, 'q') + "\xc3\xa9").dump();
    // The authorization is the third field of the request and the body the last.
    EXPECT_EQ(transport.Call({"PUT", sPath, sAuth, "", "", sValue}).Status, 200);
    const cloud::Response got = transport.Call({"GET", sPath, sAuth, "", "", ""});
    EXPECT_EQ(got.Status, 200);
    EXPECT_EQ(got.Body, sValue);
    EXPECT_EQ(transport.Call({"GET", sPath, "", "", "", ""}).Status, 401) << "no authorization, no record";

    // Cancelling lasts: the service is still running, yet the same read that gave 200 before now
    // ends with status 0.
    transport.Cancel();
    EXPECT_EQ(transport.Call({"GET", sPath, sAuth, "", "", ""}).Status, 0);

    // A server that is gone is unreached, with the client's reason.
    cloud::HttpTransport gone("http://127.0.0.1:1", 1, 1, module);
    const cloud::Response r = gone.Call({"GET", "/v1/config", "", "", "", ""});
    EXPECT_EQ(r.Status, 0);
    EXPECT_FALSE(r.Body.empty());
}

}  // namespace
}  // namespace ink::test
