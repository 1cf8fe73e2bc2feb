// The social accounts of the cloud service over loopback HTTP, on both stores: accounts
// and their sessions, the rights a social account gives over the link table and the
// takeover (as one table), expiry, the lockout after wrong passwords, and that no
// password or token reaches the logs or the store in the clear.
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "CloudTestSupport.h"
#include "cloud/SocialAccounts.h"

namespace ink::test {
namespace {

using nlohmann::json;

// Runs the service on a loopback port and drives it as a client would, then compares the replies
// with what the store itself holds. The fixture builds a scratch store, a service on it and a
// caller that sends requests, in that order, since each needs the one before. The service reads
// its time from a counter in the fixture, so the tests reach expiry and lock ends by moving that
// counter instead of waiting. Most checks go over HTTP; a few call the service object directly,
// where there is no peer address or where the operator acts.
constexpr const char* kApp = "org_inkling_game";

std::string RepeatedText(const std::string& s, int n)
{
    std::string sAll;
    for (int i = 0; i < n; ++i) sAll += s;
    return sAll;
}

// A client that also makes and logs in social accounts.
class SocialCaller : public ServiceCaller {
public:
    explicit SocialCaller(int nPort) : ServiceCaller(nPort, 20) {}
    // {id, token} of a new account, logged in.
    std::pair<std::string, std::string> Create(const std::string& sName, const std::string& sPassword)
    {
        const Reply r = Call("POST", "/v1/social/accounts", json{{"name", sName}, {"password", sPassword}}.dump());
        EXPECT_EQ(r.Status, 200) << r.Body;
        // The expectation above does not stop the test, and value() throws on JSON that is no
        // object. Returning two empty strings lets the caller's own ASSERT end the test, and a
        // missing member also reads as empty.
        if (!r.Json.is_object()) return {"", ""};
        return {r.Json.value("id", ""), r.Json.value("token", "")};
    }
    // Returns the whole reply and expects nothing, unlike Create, because many callers want a
    // refusal: 401 for a wrong password, 429 for a lock.
    Reply Login(const std::string& sName, const std::string& sPassword)
    {
        return Call("POST", "/v1/social/login", json{{"name", sName}, {"password", sPassword}}.dump());
    }
};

class SocialAccountsTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override
    {
        INK_NEED_STORE(GetParam());
        m_pScratch = std::make_unique<ScratchStore>(GetParam());
        m_pStore = m_pScratch->Open();
        cloud::CloudService::Options options;
        // The lambda holds the fixture's address, so the service must not outlive the fixture. It
        // reads the counter anew at each call, which is why a test can move time while the service
        // runs.
        options.Social.Now = [this] { return m_nNow.load(); };
        // The lockout test sends exactly this many wrong guesses from one address before it
        // expects a 429, and the in-process test sends twelve to go past it. Change those loops
        // along with this number.
        options.Social.MaxFailuresPerAddress = 8;  // fewer than the default, so the test stays short
        m_pLive = std::make_unique<LiveService>(m_pStore, options);
        m_pCaller = std::make_unique<SocialCaller>(m_pLive->Port());
    }
    // The HTTP form of the path that the tests read straight from the store as {"uc_ids", "fbId",
    // kApp, id}.
    std::string LinkPath(const std::string& sId) const { return std::string("/v1/db/uc_ids/fbId/") + kApp + "/" + sId; }

    // Time in seconds, moved by the test while the service reads it, hence atomic. It is declared
    // first so that it is destroyed last, after the service whose clock points at it.
    std::atomic<int64_t> m_nNow{1'800'000'000};
    // Members are destroyed in reverse order: the caller, the service, the store handle and only
    // then the scratch store they all rest on. Keep the declarations in this order.
    std::unique_ptr<ScratchStore> m_pScratch;
    std::shared_ptr<cloud::ICloudStore> m_pStore;
    std::unique_ptr<LiveService> m_pLive;
    std::unique_ptr<SocialCaller> m_pCaller;
};

TEST_P(SocialAccountsTest, AnAccountLogsInOutAndShowsItsProfile)
{
    SocialCaller& c = *m_pCaller;
    const auto [sId, sToken] = c.Create("Ada Reader", "correct horse");
    ASSERT_EQ(sId.size(), 16u);
    ASSERT_FALSE(sToken.empty());

    // The fourth argument of Call is the install's token and the fifth the social session. The
    // profile needs the session alone, so the install's place stays empty.
    const Reply me = c.Call("GET", "/v1/social/me", "", "", sToken);
    ASSERT_EQ(me.Status, 200) << me.Body;
    EXPECT_EQ(me.Json["id"], sId);
    EXPECT_EQ(me.Json["name"], "Ada Reader");
    const std::string sPicture = me.Json["picture"]["data"]["url"].get<std::string>();
    // The picture is fetched with neither token: its URL is enough.
    const Reply picture = c.Call("GET", sPicture);
    ASSERT_EQ(picture.Status, 200);
    // These are the eight bytes every PNG file starts with. None of them is zero, so comparing
    // with a plain literal covers them all.
    EXPECT_EQ(picture.Body.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(c.Call("GET", sPicture).Body, picture.Body) << "the same picture every time";
    EXPECT_EQ(c.Call("GET", "/v1/social/picture/1234").Status, 404);

    // Names are one per player whatever their case; a second login gives a second session.
    EXPECT_EQ(c.Call("POST", "/v1/social/accounts", json{{"name", "ada reader"}, {"password", "another one"}}.dump()).Status,
              409);
    const Reply again = c.Login("ADA READER", "correct horse");
    ASSERT_EQ(again.Status, 200) << again.Body;
    EXPECT_EQ(again.Json["id"], sId);
    // The first token must stay usable after this login. The lines below end that session and
    // expect the newer one to go on working.
    EXPECT_NE(again.Json["token"], sToken);

    EXPECT_EQ(c.Call("POST", "/v1/social/logout", "", "", sToken).Status, 200);
    EXPECT_EQ(c.Call("GET", "/v1/social/me", "", "", sToken).Status, 401) << "a session ended stays ended";
    EXPECT_EQ(c.Call("GET", "/v1/social/me", "", "", again.Json["token"].get<std::string>()).Status, 200) << "the other session lives on";
}

// A password is as long as the letters the player typed: the longest allowed is the
// same for an accented one, whose letters take two bytes each.
TEST_P(SocialAccountsTest, APasswordIsCountedInLettersNotBytes)
{
    SocialCaller& c = *m_pCaller;
    // 128 letters are 256 bytes here, so a limit counted in bytes would refuse this password.
    const std::string sLongest = RepeatedText("\u00E9", 128);
    const auto [sId, sToken] = c.Create("Ines", sLongest);
    ASSERT_FALSE(sToken.empty());
    EXPECT_EQ(c.Login("Ines", sLongest).Status, 200);
    // One letter too many is a 400 when an account is made, but at login it is simply a wrong
    // password, so 401.
    EXPECT_EQ(c.Login("Ines", sLongest + "\u00E9").Status, 401);
    EXPECT_EQ(c.Create("Ivo", RepeatedText("\u00F1", 8)).first.empty(), false) << "eight letters are enough";
}

TEST_P(SocialAccountsTest, BadAccountRequestsAreRefusedAndWriteNothing)
{
    struct Case {
        const char* sWhat;
        const char* sPath;
        std::string sBody;
        int nStatus;
    };
    // The lengths sit just outside the limits: names of 2 and 25 characters, passwords of 7 and
    // 129. The four accented letters fill eight bytes and would pass a count of bytes. Logging in
    // as nobody gives 401, the same status as a wrong password for a name that exists.
    const std::vector<Case> cases = {
        {"no JSON", "/v1/social/accounts", "name=a", 400},
        {"no password", "/v1/social/accounts", json{{"name", "Bob"}}.dump(), 400},
        {"a number as name", "/v1/social/accounts", json{{"name", 12345}, {"password", "12345678"}}.dump(), 400},
        {"name too short", "/v1/social/accounts", json{{"name", "Bo"}, {"password", "12345678"}}.dump(), 400},
        {"name too long", "/v1/social/accounts", json{{"name", std::string(25, 'b')}, {"password", "12345678"}}.dump(), 400},
        {"a slash in the name", "/v1/social/accounts", json{{"name", "Bob/../x"}, {"password", "12345678"}}.dump(), 400},
        {"a quote in the name", "/v1/social/accounts", json{{"name", "Bob'; --"}, {"password", "12345678"}}.dump(), 400},
        {"password too short", "/v1/social/accounts", json{{"name", "Bob"}, {"password", "1234567"}}.dump(), 400},
        {"password too long", "/v1/social/accounts", json{{"name", "Bob"}, {"password", std::string(129, 'x')}}.dump(), 400},
        {"four accented letters (eight bytes)", "/v1/social/accounts",
         json{{"name", "Bob"}, {"password", RepeatedText("\u00E9", 4)}}.dump(), 400},
        {"129 accented letters", "/v1/social/accounts", json{{"name", "Bob"}, {"password", RepeatedText("\u00E9", 129)}}.dump(),
         400},
        {"login without body", "/v1/social/login", "", 400},
        {"login of nobody", "/v1/social/login", json{{"name", "Nobody"}, {"password", "12345678"}}.dump(), 401},
        {"unknown route", "/v1/social/everything", "", 404},
    };
    for (const Case& k : cases) {
        const Reply r = m_pCaller->Call("POST", k.sPath, k.sBody);
        EXPECT_EQ(r.Status, k.nStatus) << k.sWhat << ": " << r.Body;
        // Each refusal carries a JSON object with an "error" member, even the one for an unknown
        // route.
        EXPECT_TRUE(r.Json.is_object() && r.Json.contains("error")) << k.sWhat;
    }
    EXPECT_EQ(m_pCaller->Login("Bob", "12345678").Status, 401) << "no account was made on the way";
    EXPECT_EQ(m_pCaller->Call("GET", "/health").Status, 200);
}

// Who may read or write the link of an account, and who may take over the record it
// names: only an install holding the account's valid session, and only for itself.
TEST_P(SocialAccountsTest, TheLinkAndTheTakeoverOpenOnlyToTheAccountsHolder)
{
    SocialCaller& c = *m_pCaller;
    ServiceCaller installs(m_pLive->Port());
    const auto [sUidA, sTokA] = installs.SignIn();
    const auto [sUidB, sTokB] = installs.SignIn();
    const auto [sAda, sAdaTok] = c.Create("Ada", "ada password");
    const auto [sEve, sEveTok] = c.Create("Eve", "eve password");
    // The two records differ so that a takeover can be told from a merge, and A's has a push token
    // to show that it stays behind.
    ASSERT_TRUE(m_pStore->Set({"uc_users", sUidA}, json{{"EN_Coins", 900}, {"token", "pushA"}}));
    ASSERT_TRUE(m_pStore->Set({"uc_users", sUidB}, json{{"EN_Coins", 10}}));
    const std::string sLink = LinkPath(sAda);
    const std::string sLinkToA = json{{"afid", ""}, {"uid", sUidA}}.dump();

    // A links Ada to itself, as a first login does.
    ASSERT_EQ(c.Call("PUT", sLink, sLinkToA, sTokA, sAdaTok).Status, 200);

    // An expired session of Ada's, made for the table below.
    m_nNow -= 40 * 24 * 3600;
    // This login happens with the clock 40 days back. Once the clock is restored the session is
    // 3,456,000 seconds old, and the table counts on that being past its lifetime. A lifetime
    // longer than 40 days would make those rows fail.
    const std::string sOldTok = c.Login("Ada", "ada password").Json.value("token", "");
    m_nNow += 40 * 24 * 3600;

    // "from" must name the install the link points to at that moment. The row that passes B's own
    // uid instead gets 409.
    const std::string sTakeover = json{{"app", kApp}, {"mode", 1}, {"from", sUidA}}.dump();
    // An empty sInstall or sSocial means the request goes without that token. sWhat names the row
    // when a check fails.
    struct Case {
        const char* sWhat;
        std::string sMethod, sPath, sBody, sInstall, sSocial;
        int nStatus;
    };
    // The statuses tell the reasons apart: 401 for no install, 403 for no valid right to this
    // account or to such a write, 409 when the link and the request disagree about the install,
    // 400 for a malformed request. B holding Ada's valid session still gets 409 for writing its
    // own uid into the link, since a link changes its install only through the takeover. No row
    // may write anything, so their order does not matter.
    const std::vector<Case> cases = {
        {"read the link without an install", "GET", sLink, "", "", sAdaTok, 401},
        {"read the link without the account", "GET", sLink, "", sTokB, "", 403},
        {"read the link with another account", "GET", sLink, "", sTokB, sEveTok, 403},
        {"read the link with an expired session", "GET", sLink, "", sTokB, sOldTok, 403},
        {"read the link with a forged session", "GET", sLink, "", sTokB, std::string(96, 'a'), 403},
        {"move the link by hand to B", "PUT", sLink, json{{"afid", ""}, {"uid", sUidB}}.dump(), sTokB, sAdaTok, 409},
        {"move its uid by hand to B", "PUT", sLink + "/uid", json(sUidB).dump(), sTokB, sAdaTok, 409},
        {"point the link at a third install", "PUT", sLink, json{{"afid", ""}, {"uid", "someone"}}.dump(), sTokA, sAdaTok, 403},
        {"delete the link", "DELETE", sLink, "", sTokA, sAdaTok, 403},
        {"write below the link", "PUT", sLink + "/uid/x", json("y").dump(), sTokA, sAdaTok, 403},
        {"write Eve's link with Ada's session", "PUT", LinkPath(sEve), json{{"uid", sUidB}}.dump(), sTokB, sAdaTok, 403},
        {"read A's record from B with Ada's session", "GET", "/v1/db/uc_users/" + sUidA, "", sTokB, sAdaTok, 403},
        {"take over without the account", "POST", "/v1/social/takeover", sTakeover, sTokB, "", 403},
        {"take over with another account", "POST", "/v1/social/takeover", sTakeover, sTokB, sEveTok, 409},
        {"take over with an expired session", "POST", "/v1/social/takeover", sTakeover, sTokB, sOldTok, 403},
        {"take over without an install", "POST", "/v1/social/takeover", sTakeover, "", sAdaTok, 401},
        {"take over from a wrong install", "POST", "/v1/social/takeover",
         json{{"app", kApp}, {"mode", 1}, {"from", sUidB}}.dump(), sTokB, sAdaTok, 409},
        {"take over with a bad mode", "POST", "/v1/social/takeover", json{{"app", kApp}, {"mode", 2}, {"from", sUidA}}.dump(),
         sTokB, sAdaTok, 400},
        {"read the link as its holder", "GET", sLink, "", sTokB, sAdaTok, 200},
    };
    for (const Case& k : cases) {
        const Reply r = c.Call(k.sMethod, k.sPath, k.sBody, k.sInstall, k.sSocial);
        // Read from the store rather than over HTTP, and after each row, so that a stray write is
        // pinned to the request that made it.
        EXPECT_EQ(r.Status, k.nStatus) << k.sWhat << ": " << r.Body;
        // Nothing a refused request tried has changed anything.
        EXPECT_EQ(*m_pStore->Get({"uc_ids", "fbId", kApp, sAda, "uid"}), sUidA) << k.sWhat;
        EXPECT_EQ((*m_pStore->Get({"uc_users", sUidA}))["EN_Coins"], 900) << k.sWhat;
        EXPECT_EQ((*m_pStore->Get({"uc_users", sUidB}))["EN_Coins"], 10) << k.sWhat;
    }

    // The holder takes over: A's progress (not its push token) lands in B, A's record goes.
    const Reply r = c.Call("POST", "/v1/social/takeover", sTakeover, sTokB, sAdaTok);
    ASSERT_EQ(r.Status, 200) << r.Body;
    EXPECT_EQ(*m_pStore->Get({"uc_ids", "fbId", kApp, sAda, "uid"}), sUidB);
    // The read itself succeeds and yields JSON null: that is how a path with nothing under it
    // looks.
    EXPECT_TRUE(m_pStore->Get({"uc_users", sUidA})->is_null());
    const json b = *m_pStore->Get({"uc_users", sUidB});
    // A's 900 replaces B's 10; the two are not added up to 910.
    EXPECT_EQ(b["EN_Coins"], 900);
    EXPECT_FALSE(b.contains("token"));
    // The link names B by now, so a request that still says "from A" no longer matches it.
    EXPECT_EQ(c.Call("POST", "/v1/social/takeover", sTakeover, sTokB, sAdaTok).Status, 409) << "a takeover happens once";
}

// Two installs making the first link of one account at the same moment: exactly one
// link is made and the other install is refused as for any link to another install
// (which then offers the takeover), however the two requests interleave.
TEST_P(SocialAccountsTest, TwoFirstLinksOfOneAccountAtOnceMakeOneLink)
{
    ServiceCaller installs(m_pLive->Port());
    const auto [sUidA, sTokA] = installs.SignIn();
    const auto [sUidB, sTokB] = installs.SignIn();
    const auto [sId, sTok] = m_pCaller->Create("Racer", "racer password");
    // Each round links the account in an app of its own, so every round is a first link.
    for (int nRound = 0; nRound < 16; ++nRound) {
        const std::string sLink = "/v1/db/uc_ids/fbId/race" + std::to_string(nRound) + "/" + sId;
        // A starting gate made anew for each round: each thread counts itself in and spins until
        // both are there, so that the two PUTs leave as close together as possible.
        std::atomic<int> nReady{0};
        Reply replies[2];
        // The locals captured by reference outlive the threads because both are joined within the
        // round. Each thread makes its own caller and writes only its own slot of replies, so no
        // lock is needed; the slots are read after the joins.
        auto link = [&, sLink](int i, const std::string& sUid, const std::string& sInstallTok) {
            SocialCaller own(m_pLive->Port());
            own.Call("GET", "/health");  // connected before the start
            ++nReady;
            while (nReady.load() < 2) std::this_thread::yield();
            replies[i] = own.Call("PUT", sLink, json{{"afid", ""}, {"uid", sUid}}.dump(), sInstallTok, sTok);
        };
        std::thread a(link, 0, sUidA, sTokA), b(link, 1, sUidB, sTokB);
        a.join();
        b.join();
        // If neither request got 200, index 1 is taken and the next check fails. If both did,
        // index 0 is taken and the 409 check on the other fails. Only one 200 with one 409 passes.
        const int nWinner = replies[0].Status == 200 ? 0 : 1;
        EXPECT_EQ(replies[nWinner].Status, 200) << "round " << nRound << ": " << replies[nWinner].Body;
        EXPECT_EQ(replies[1 - nWinner].Status, 409) << "round " << nRound << ": " << replies[1 - nWinner].Body;
        // A reads the link even when B has won: reading takes the account's session and some
        // install, not the install the link names.
        const Reply now = m_pCaller->Call("GET", sLink, "", sTokA, sTok);
        EXPECT_EQ(now.Json["uid"], nWinner == 0 ? sUidA : sUidB) << "round " << nRound << ": " << now.Body;
        EXPECT_EQ(now.Json["afid"], "") << "round " << nRound;
    }
}

TEST_P(SocialAccountsTest, ASessionExpires)
{
    SocialCaller& c = *m_pCaller;
    const auto [sId, sTok] = c.Create("Timo", "timo password");
    EXPECT_EQ(c.Call("GET", "/v1/social/me", "", "", sTok).Status, 200);
    // The fixture leaves TokenSeconds at its default, so a fresh SocialOptions gives the value in
    // force. One second before the end the session still works; at exactly TokenSeconds it is
    // over. The successful call in between does not prolong it.
    m_nNow += cloud::SocialOptions{}.TokenSeconds - 1;
    EXPECT_EQ(c.Call("GET", "/v1/social/me", "", "", sTok).Status, 200);
    m_nNow += 1;
    EXPECT_EQ(c.Call("GET", "/v1/social/me", "", "", sTok).Status, 401);
    EXPECT_EQ(c.Call("GET", "/v1/social/me/friends", "", "", sTok).Status, 401);
}

TEST_P(SocialAccountsTest, WrongPasswordsLockTheNameAndTheAddressForAWhile)
{
    SocialCaller& c = *m_pCaller;
    // These are the defaults. The fixture changes only MaxFailuresPerAddress, so do not take that
    // limit from here.
    const cloud::SocialOptions limits;
    c.Create("Lena", "lena password");
    // Stops one guess short of the limit. The guess that reaches it, on the next line, is still
    // answered 401, and the lock shows from the request after that. Were the limit 5, guesses one
    // to five would get 401 and the sixth request 429.
    for (int i = 1; i < limits.MaxFailuresPerName; ++i) EXPECT_EQ(c.Login("Lena", "guess " + std::to_string(i)).Status, 401);
    EXPECT_EQ(c.Login("lena", "last guess").Status, 401) << "the name counts whatever its case";
    const Reply locked = c.Login("Lena", "lena password");
    EXPECT_EQ(locked.Status, 429) << "locked even for the right password";
    // The clock has not moved since the lock began, so the whole lock time is left.
    EXPECT_EQ(locked.Json["retryAfter"], limits.LockSeconds);
    m_nNow += limits.LockSeconds;
    EXPECT_EQ(c.Login("Lena", "lena password").Status, 200) << "the lock ends";

    // One address guessing across many names is stopped too, also for a name it never tried.
    c.Create("Mira", "mira password");
    m_nNow += limits.FailureWindow;  // Lena's failures have aged out
    int nRefused = 0;
    // The comparison binds tighter than +=, so each 401 adds one. A lock that came too early would
    // answer 429 and leave the sum below eight.
    for (int i = 0; i < 8; ++i) nRefused += c.Login("Name" + std::to_string(i), "guess").Status == 401;
    EXPECT_EQ(nRefused, 8);
    EXPECT_EQ(c.Login("Mira", "mira password").Status, 429);
    m_nNow += limits.LockSeconds;
    EXPECT_EQ(c.Login("Mira", "mira password").Status, 200);
}

// The service inside the game has no peer address: every guess there is the one
// player's, so only the name guessed wrongly is locked, not every name at once.
TEST_P(SocialAccountsTest, InTheGamesOwnProcessOnlyTheGuessedNameIsLocked)
{
    const cloud::SocialOptions limits;
    m_pCaller->Create("Mira", "mira password");
    m_pCaller->Create("Lena", "lena password");
    // Hands the request straight to the service without a socket, so no peer address is filled in.
    auto login = [&](const std::string& sName, const std::string& sPassword) {
        cloud::Request r;
        r.Method = "POST";
        r.Target = "/v1/social/login";
        r.Body = json{{"name", sName}, {"password", sPassword}}.dump();
        return m_pLive->Service().Handle(r).Status;  // RemoteAddr empty, as the embedded client sends
    };
    // Twelve is above the address limit of eight set in SetUp, and each name is tried once, so no
    // single name comes near its own limit.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(login("Name" + std::to_string(i), "guess"), 401);
    EXPECT_EQ(login("Mira", "mira password"), 200) << "more wrong names than the address limit lock nothing else";
    for (int i = 0; i < limits.MaxFailuresPerName; ++i) EXPECT_EQ(login("Lena", "guess"), 401);
    EXPECT_EQ(login("Lena", "lena password"), 429) << "the name guessed wrongly is still locked";
    // The same login over loopback, which does have an address: the guesses made inside the
    // process were not counted against it.
    EXPECT_EQ(m_pCaller->Login("Mira", "mira password").Status, 200);
}

TEST_P(SocialAccountsTest, FriendsAreLinkedByTheOperator)
{
    SocialCaller& c = *m_pCaller;
    const auto [sAda, sAdaTok] = c.Create("Ada", "ada password");
    const auto [sBen, sBenTok] = c.Create("Ben", "ben password");
    c.Create("Cyril", "cy password");
    // There is no route for this in the test; friends are linked by calling the accounts object
    // inside the running service.
    cloud::SocialAccounts& accounts = *m_pLive->Service().Social();
    std::string sError;
    EXPECT_FALSE(accounts.LinkFriends("Ada", "Nobody", &sError));
    EXPECT_NE(sError.find("Nobody"), std::string::npos);
    // The names match whatever their case, so this would link Ada to herself and is refused.
    EXPECT_FALSE(accounts.LinkFriends("Ada", "ada", &sError));
    ASSERT_TRUE(accounts.LinkFriends("ada", "Ben", &sError)) << sError;
    ASSERT_TRUE(accounts.LinkFriends("Ada", "Ben", &sError)) << "twice is harmless";
    // Ada comes second here and first in the link with Ben, yet both must appear in her list: a
    // link holds in both directions.
    ASSERT_TRUE(accounts.LinkFriends("Cyril", "Ada", &sError));

    const Reply ada = c.Call("GET", "/v1/social/me/friends", "", "", sAdaTok);
    ASSERT_EQ(ada.Status, 200);
    // Two, although Ben was linked twice. The size is asserted before the entries are read by
    // index.
    ASSERT_EQ(ada.Json["data"].size(), 2u);
    EXPECT_EQ(ada.Json["data"][0]["name"], "Ben");
    EXPECT_EQ(ada.Json["data"][1]["name"], "Cyril");
    EXPECT_TRUE(ada.Json["data"][0]["picture"]["data"].contains("url"));
    const Reply ben = c.Call("GET", "/v1/social/me/friends", "", "", sBenTok);
    // Ben sees Ada but not Cyril, who is only a friend of his friend.
    ASSERT_EQ(ben.Json["data"].size(), 1u);
    EXPECT_EQ(ben.Json["data"][0]["id"], sAda);
}

// Every line the service logs while accounts are made, used, refused and taken over,
// and every byte of the store, are free of the passwords and tokens.
TEST_P(SocialAccountsTest, NoPasswordOrTokenIsLoggedOrKeptInTheClear)
{
    std::ostringstream log;
    // The sink keeps a reference to the stream, so the logger must be out of use before the stream
    // goes out of scope.
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    auto previous = spdlog::default_logger();
    auto logger = std::make_shared<spdlog::logger>("capture", sink);
    // Trace is the lowest level, so this logger drops no line the service might write.
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);

    SocialCaller& c = *m_pCaller;
    ServiceCaller installs(m_pLive->Port());
    const auto [sUidA, sTokA] = installs.SignIn();
    const auto [sUidB, sTokB] = installs.SignIn();
    const std::string sPassword = "Secret-Pass-8731";
    const auto [sId, sTok] = c.Create("Quinn", sPassword);
    // Six wrong guesses are enough to lock the name, which the search for "locked" below relies
    // on, and stay under the address limit of eight.
    for (int i = 0; i < 6; ++i) c.Login("Quinn", "Wrong-Pass-" + std::to_string(i));
    m_nNow += cloud::SocialOptions{}.LockSeconds;
    const std::string sTok2 = c.Login("Quinn", sPassword).Json.value("token", "");
    c.Call("PUT", LinkPath(sId), json{{"afid", ""}, {"uid", sUidA}}.dump(), sTokA, sTok);
    c.Call("POST", "/v1/social/takeover", json{{"app", kApp}, {"mode", 1}, {"from", sUidA}}.dump(), sTokB, sTok2);
    c.Call("GET", "/v1/social/me", "", "", std::string(96, 'f'));
    c.Call("POST", "/v1/social/logout", "", "", sTok);
    // Put back before the text is read. No ASSERT may stand between the swap and this line: its
    // early return would leave the default logger writing to a stream that is gone.
    spdlog::set_default_logger(previous);

    const std::string sLog = log.str();
    EXPECT_NE(sLog.find("locked"), std::string::npos) << "the capture saw the service's lines:\n" << sLog;
    // The part of each session token after its first 32 characters is searched for by itself too,
    // so a token written without its beginning is also caught.
    std::vector<std::string> listSecrets = {sPassword, sTok, sTok2, sTok.substr(32), sTok2.substr(32), sTokA, sTokB};
    for (int i = 0; i < 6; ++i) listSecrets.push_back("Wrong-Pass-" + std::to_string(i));
    for (const std::string& s : listSecrets) {
        // An empty string is found in any text, so a login that failed earlier would otherwise
        // look like a leak.
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(sLog.find(s), std::string::npos) << "logged: " << s;
    }
    if (GetParam() != StoreKind::Sqlite) return;
    // The service was given the same shared store, so it goes first and the store handle after it,
    // before the files are read.
    m_pLive.reset();
    m_pStore.reset();
    std::string sBytes;
    // In write-ahead mode SQLite puts recent changes in the -wal file first, so the database file
    // alone could miss them.
    for (const char* sSuffix : {"", "-wal"}) sBytes += ReadFileText(m_pScratch->Dir() / (std::string("cloud.db") + sSuffix));
    // The name is kept in the clear, so finding it proves that the account is in these bytes.
    // Without that, finding no secret would prove nothing.
    ASSERT_NE(sBytes.find("Quinn"), std::string::npos) << "the file was read";
    // The prefix of an encoded Argon2id hash: the store keeps that in place of the password.
    EXPECT_NE(sBytes.find("$argon2id$"), std::string::npos);
    for (const std::string& s : listSecrets) EXPECT_EQ(sBytes.find(s), std::string::npos) << "stored: " << s;
}

// Runs each test above once per store; StoreKindName supplies the ending of the test's name.
INSTANTIATE_TEST_SUITE_P(Stores, SocialAccountsTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         StoreKindName);

}  // namespace
}  // namespace ink::test
