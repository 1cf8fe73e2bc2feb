// The real service on a loopback port, on each store engine: sign-in, the rights
// the service enforces, and bad input that must be refused with nothing written.
#include <fstream>

#include "CloudTestSupport.h"
#include "cloud/CloudPath.h"
#include "cloud/Rights.h"

namespace ink::test {
namespace {

using nlohmann::json;

// Runs the HTTP service against a scratch store and checks both sides of each call: the reply the
// client gets, and what the store holds afterwards, read without going through HTTP. SetUp builds
// the folder, the files, the service and two signed-in installs, and gives the second install a
// record so that an unwanted change to it would show. The parameterised tests run once per engine.
// The rights table at the end calls MayAccess directly and needs no store or server.
class CloudServiceTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override
    {
        // The macro returns from the function it stands in, so it must be used directly in SetUp,
        // and first: a skipped engine then creates no folder or database, and the test body does
        // not run.
        INK_NEED_STORE(GetParam());
        m_pScratch = std::make_unique<ScratchStore>(GetParam());
        const auto storage = m_pScratch->Dir() / "storage";
        std::filesystem::create_directories(storage / "default" / "upd" / "v1.0.0.1");
        std::ofstream(storage / "default" / "upd" / "v1.0.0.1" / "levels.json") << "[1,2,3]";
        // This file lies beside the storage folder, so storage/default/../../secret.txt resolves
        // to it. A name that escaped would find a real file, and the refusal can't be mistaken for
        // a missing one.
        std::ofstream(m_pScratch->Dir() / "secret.txt") << "not for installs";
        std::ofstream(m_pScratch->Dir() / "config.json") << R"({"APP_CFG_DB_OPEN": true})";
        cloud::CloudService::Options options;
        options.StorageDir = storage;
        options.ConfigFile = m_pScratch->Dir() / "config.json";
        // The service binds port 0 by default and so gets a free port; the caller below can be
        // built only once that port is known.
        m_pLive = std::make_unique<LiveService>(m_pScratch->Open(), options);
        m_pCaller = std::make_unique<ServiceCaller>(m_pLive->Port());
        std::tie(m_sUid, m_sToken) = m_pCaller->SignIn();
        std::tie(m_sOtherUid, m_sOtherToken) = m_pCaller->SignIn();
        // The first install gets no record here, and some tests rely on that. A failed assert in
        // SetUp keeps the test body from running.
        ASSERT_EQ(Call("PUT", "/v1/db/uc_users/" + m_sOtherUid, R"({"Gold":50})", m_sOtherToken).Status, 200);
    }
    Reply Call(const std::string& m, const std::string& p, const std::string& b = "", const std::string& t = "")
    {
        return m_pCaller->Call(m, p, b, t);
    }
    // Reads the store directly, so the rights rules play no part and any install's record can be
    // checked. A record that doesn't exist comes back as JSON null.
    json Record(const std::string& sUid) { return *m_pLive->Service().Store().Get({"uc_users", sUid}); }

    // Members are destroyed in reverse order: the client, then the service, then the scratch
    // store. Keep this order, or the database and folder would be removed while the service still
    // uses them.
    std::unique_ptr<ScratchStore> m_pScratch;
    std::unique_ptr<LiveService> m_pLive;
    std::unique_ptr<ServiceCaller> m_pCaller;
    std::string m_sUid, m_sToken, m_sOtherUid, m_sOtherToken;
};

TEST_P(CloudServiceTest, AnInstallKeepsItsOwnRecord)
{
    EXPECT_EQ(m_sUid.size(), 28u);
    EXPECT_NE(m_sUid, m_sOtherUid);
    EXPECT_NE(m_sToken, m_sOtherToken);
    const std::string sRecord = "/v1/db/uc_users/" + m_sUid;
    EXPECT_TRUE(Call("GET", sRecord, "", m_sToken).Json.is_null()) << "no record before the first write";
    ASSERT_EQ(Call("PUT", sRecord, R"({"regTime":10,"lastLoginTime":10,"token":"","afid":""})", m_sToken).Status, 200);
    ASSERT_EQ(Call("PUT", sRecord + "/EN_CurrentLevel", "4", m_sToken).Status, 200);
    ASSERT_EQ(Call("PATCH", sRecord, R"({"lastLoginTime":20})", m_sToken).Status, 200);
    // The whole record is compared: PUT on a child added EN_CurrentLevel beside the others, and
    // PATCH moved lastLoginTime from 10 to 20 without dropping regTime or the empty texts.
    EXPECT_EQ(Call("GET", sRecord, "", m_sToken).Json,
              json({{"regTime", 10}, {"lastLoginTime", 20}, {"token", ""}, {"afid", ""}, {"EN_CurrentLevel", 4}}));
    ASSERT_EQ(Call("DELETE", sRecord + "/afid", "", m_sToken).Status, 200);
    EXPECT_FALSE(Record(m_sUid).contains("afid"));
    // The store keeps a hash of the token, never the token.
    EXPECT_EQ(m_pLive->Service().Store().FindInstall(m_sToken), std::nullopt);
    // Hashing the same token again must give the stored value, since that is how the install is
    // found from a token.
    EXPECT_EQ(m_pLive->Service().Store().FindInstall(cloud::CloudService::HashToken(m_sToken)), m_sUid);
}

TEST_P(CloudServiceTest, TheServiceRefusesWhatIsNotTheCallersOwn)
{
    const std::string sOther = "/v1/db/uc_users/" + m_sOtherUid;
    const std::string sLink = "/v1/db/uc_ids/fbId/com_inkling_game/1234";
    struct Case {
        std::string sMethod, sPath, sBody, sToken;
        int nStatus;
    };
    const std::string sForged(64, 'a');
    // The cases separate two refusals. A valid token used on a path outside its rights gets 403; a
    // missing or unknown token gets 401, even on the path of an existing install. The 403 cases
    // also cover whole collections and a top-level name that isn't known.
    const std::vector<Case> listCases = {
        {"GET", sOther, "", m_sToken, 403},
        {"PUT", sOther + "/Gold", "999", m_sToken, 403},
        {"PATCH", sOther, R"({"Gold":999})", m_sToken, 403},
        {"DELETE", sOther, "", m_sToken, 403},
        {"GET", sLink, "", m_sToken, 403},
        {"PUT", sLink, R"({"afid":"","uid":"x"})", m_sToken, 403},
        {"GET", "/v1/db/uc_users", "", m_sToken, 403},
        {"GET", "/v1/db/uc_ids", "", m_sToken, 403},
        {"PUT", "/v1/db/elsewhere/x", "1", m_sToken, 403},
        {"GET", sOther, "", "", 401},
        {"PUT", sOther + "/Gold", "999", sForged, 401},
        {"PUT", "/v1/db/uc_users/" + m_sUid + "/Gold", "1", sForged, 401},
        {"PUT", "/v1/db/uc_users/" + m_sUid + "/Gold", "1", m_sToken.substr(1) + "0", 401},
        {"GET", "/v1/config", "", "", 401},
        {"GET", "/v1/storage/default/upd/v1.0.0.1/levels.json", "", "", 401},
    };
    for (const Case& c : listCases) {
        const Reply r = Call(c.sMethod, c.sPath, c.sBody, c.sToken);
        EXPECT_EQ(r.Status, c.nStatus) << c.sMethod << " " << c.sPath;
        EXPECT_TRUE(r.Json.is_object() && r.Json.contains("error")) << c.sMethod << " " << c.sPath << ": " << r.Body;
    }
    // A refused write that still took effect would show here as 999, or as an empty record after
    // the DELETE.
    EXPECT_EQ(Record(m_sOtherUid), json({{"Gold", 50}}));
    EXPECT_TRUE(m_pLive->Service().Store().Get({"uc_ids"})->is_null());
    // The two writes to this install's own path carried bad tokens, so its record must still not
    // exist.
    EXPECT_TRUE(Record(m_sUid).is_null());
}

TEST_P(CloudServiceTest, BadInputIsRefusedWithNothingWrittenAndTheServiceServesOn)
{
    const std::string sMine = "/v1/db/uc_users/" + m_sUid;
    // The refused writes below use other values or keys, so any of them that got through would
    // change this record.
    ASSERT_EQ(Call("PUT", sMine, R"({"Gold":1})", m_sToken).Status, 200);
    struct Case {
        const char* sWhat;
        std::string sMethod, sPath, sBody;
        int nStatus;
    };
    // Each case sends a valid token, so the status comes from the input and not from the sign-in
    // check. The large body is 1,100,000 characters plus two quotes, above the 1,048,576 bytes of
    // 1 MiB. Dot parts are tried both plain and as %2e, because a check made before unescaping
    // would miss the second form. Keys inside a body must be usable as path parts too, at any
    // depth.
    const std::vector<Case> listCases = {
        {"malformed JSON", "PUT", sMine, R"({"Gold":)", 400},
        {"a merge of a non-object", "PATCH", sMine, "[1]", 400},
        {"a body over 1 MiB", "PUT", sMine + "/big", "\"" + std::string(1100000, 'x') + "\"", 413},
        {"an empty path part", "PUT", "/v1/db/uc_users//" + m_sUid + "/Gold", "5", 400},
        {"a '.' part", "PUT", sMine + "/./Gold", "5", 400},
        {"a '..' part", "PUT", sMine + "/../" + m_sOtherUid + "/Gold", "5", 400},
        {"an escaped '..' part", "PUT", sMine + "/%2e%2e/" + m_sOtherUid + "/Gold", "5", 400},
        {"a broken escape", "PUT", sMine + "/%zz", "5", 400},
        {"an escaped NUL", "PUT", sMine + "/a%00b", "5", 400},
        {"a key that cannot be a path part", "PATCH", sMine, R"({"a/b":1})", 400},
        {"an empty key deep down", "PUT", sMine, R"({"x":{"":1}})", 400},
        {"a body nested too deep", "PUT", sMine + "/deep", std::string(200, '[') + std::string(200, ']'), 400},
        {"a storage name that leaves its folder", "GET", "/v1/storage/default/../../secret.txt", "", 400},
        {"an escaped storage escape", "GET", "/v1/storage/default/%2e%2e/%2e%2e/secret.txt", "", 400},
        {"a missing stored file", "GET", "/v1/storage/default/upd/none.json", "", 404},
        {"an unknown route", "GET", "/v2/anything", "", 404},
        {"a method the route does not take", "POST", sMine, "1", 405},
        {"an analytics body without events", "POST", "/v1/analytics", R"({"name":"x"})", 400},
        {"an event parameter that is not a pair of texts", "POST", "/v1/analytics",
         R"({"events":[{"name":"a","params":[["k",1]]}]})", 400},
        {"a messaging token that is not text", "PUT", "/v1/messaging/token", R"({"token":5})", 400},
    };
    for (const Case& c : listCases) {
        const Reply r = Call(c.sMethod, c.sPath, c.sBody, m_sToken);
        EXPECT_EQ(r.Status, c.nStatus) << c.sWhat << ": " << r.Body;
        EXPECT_TRUE(r.Json.is_object() && r.Json.contains("error")) << c.sWhat << ": " << r.Body;
        // Asked after each case, so a request that stops the service is reported under its own
        // name. The route answers without a token.
        EXPECT_EQ(Call("GET", "/health").Status, 200) << "after " << c.sWhat;
    }
    // Comparing whole records also catches stray children such as "big", "deep" or "x".
    EXPECT_EQ(Record(m_sUid), json({{"Gold", 1}}));
    EXPECT_EQ(Record(m_sOtherUid), json({{"Gold", 50}}));
    // The refused event had a usable name, "a", and a bad parameter, so a count of 0 shows that it
    // was not stored without its parameter.
    EXPECT_EQ(m_pLive->Service().Store().CountEvents("a"), 0);
}

TEST_P(CloudServiceTest, ConfigurationFilesTokensAndEventsAreServed)
{
    EXPECT_EQ(Call("GET", "/v1/config", "", m_sToken).Json, json({{"APP_CFG_DB_OPEN", true}}));
    const Reply file = Call("GET", "/v1/storage/default/upd/v1.0.0.1/levels.json", "", m_sToken);
    EXPECT_EQ(file.Status, 200);
    EXPECT_EQ(file.Body, "[1,2,3]");
    EXPECT_EQ(Call("PUT", "/v1/messaging/token", R"({"token":"push-abc"})", m_sToken).Status, 200);
    EXPECT_EQ(m_pLive->Service().Store().MessagingToken(m_sUid), "push-abc");
    // The second event has no "params" and is still accepted; both count, which gives the 2 below.
    EXPECT_EQ(Call("POST", "/v1/analytics", R"({"events":[{"name":"login","params":[["uid","u"]]},{"name":"login"}]})", m_sToken).Status, 200);
    EXPECT_EQ(m_pLive->Service().Store().CountEvents("login"), 2);

    // The operator edits the file: a reload serves the new values, a broken edit keeps the last good ones.
    std::ofstream(m_pScratch->Dir() / "config.json") << R"({"APP_CFG_DB_OPEN": false, "APP_CFG_UPDATE": "{}"})";
    // The stream above is a temporary that closes at the end of its statement, so the full text is
    // on disk before the reload reads it.
    m_pLive->Service().ReloadConfig();
    EXPECT_EQ(Call("GET", "/v1/config", "", m_sToken).Json, json({{"APP_CFG_DB_OPEN", false}, {"APP_CFG_UPDATE", "{}"}}));
    // Opening the stream empties the file first, so the reload finds just this cut-off JSON, and
    // the reply must match the one before it.
    std::ofstream(m_pScratch->Dir() / "config.json") << R"({"APP_CFG_DB_OPEN": )";
    m_pLive->Service().ReloadConfig();
    EXPECT_EQ(Call("GET", "/v1/config", "", m_sToken).Json, json({{"APP_CFG_DB_OPEN", false}, {"APP_CFG_UPDATE", "{}"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, CloudServiceTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         StoreKindName);

// Checks the decision by itself, with callers and split paths built by hand.
TEST(CloudRights, OneTableOfCallerPathAndVerb)
{
    using cloud::Verb;
    const cloud::Caller me{"me", {}};
    // The second member lists the ids this caller has proven; "1234" opens the uc_ids paths whose
    // fourth part is that id.
    const cloud::Caller prover{"me", {"1234"}};
    const cloud::Caller nobody{"", {}};
    struct Case {
        // Held by reference, so the callers must be declared before the list and outlive it.
        const cloud::Caller& caller;
        cloud::PathParts path;
        Verb verb;
        bool bAllowed;
    };
    // "mee" shows that the uid is compared as a whole part, not as a prefix. The caller with an
    // empty uid is refused even where the path part is empty too and the two would match. A path
    // that stops at "app" is refused to the prover as well, because it would cover other people's
    // ids.
    const std::vector<Case> listCases = {
        {me, {"uc_users", "me"}, Verb::Read, true},
        {me, {"uc_users", "me"}, Verb::Write, true},
        {me, {"uc_users", "me", "EN_Gold"}, Verb::Write, true},
        {me, {"uc_users", "you"}, Verb::Read, false},
        {me, {"uc_users", "you", "Gold"}, Verb::Write, false},
        {me, {"uc_users", "mee"}, Verb::Read, false},
        {me, {"uc_users"}, Verb::Read, false},
        {me, {"uc_ids"}, Verb::Read, false},
        {me, {"uc_ids", "fbId", "app", "1234"}, Verb::Read, false},
        {me, {"uc_ids", "fbId", "app", "1234", "uid"}, Verb::Write, false},
        {prover, {"uc_ids", "fbId", "app", "1234"}, Verb::Read, true},
        {prover, {"uc_ids", "fbId", "app", "1234", "uid"}, Verb::Write, true},
        {prover, {"uc_ids", "fbId", "app", "9999"}, Verb::Read, false},
        {prover, {"uc_ids", "fbId", "app"}, Verb::Read, false},
        {nobody, {"uc_users", ""}, Verb::Read, false},
        {me, {"other", "me"}, Verb::Read, false},
    };
    for (const Case& c : listCases)
        EXPECT_EQ(cloud::MayAccess(c.caller, c.path, c.verb), c.bAllowed)
            << c.caller.Uid << " " << cloud::JoinPath(c.path) << (c.verb == Verb::Read ? " read" : " write");
}

}  // namespace
}  // namespace ink::test
