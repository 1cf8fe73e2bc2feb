// The social login of the game, end to end: installs (each a whole game state with its
// own data folder) against the real cloud service on a loopback port, the login screen
// driven as a player drives it, the link check's 0, 1 and 2, both answers to the
// overwrite question with the restore into the preferences and the reload of the home
// scene, and the logins that must leave nothing behind.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "../cloud/LiveInstall.h"
#include "GameTestApp.h"
#include "cloud/client/ServiceCloudClient.h"
#include "cloud/client/ServiceSocialClient.h"
#include "frontend/HelpDialog.h"
#include "frontend/HomeScene.h"
#include "frontend/StartManager.h"
#include "frontend/StartScene.h"
#include "platform/TextEdit.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "ui/SocialLoginDialog.h"

namespace ink::test {
namespace {

using nlohmann::json;

// The progress the takeover must carry, read through the game's own accessors.
struct Progress {
    int Current = 0, Highest = 0, Coins = 0, Hints = 0, ThemeLevels = 0, Best = 0;
    std::string Boards;
    bool Guide = false, Quiz = false;
    bool operator==(const Progress&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Progress& p)
{
    return o << "level " << p.Current << "/" << p.Highest << " coins " << p.Coins << " hints " << p.Hints << " theme "
             << p.ThemeLevels << " best " << p.Best << " guide " << p.Guide << " quiz " << p.Quiz << " boards "
             << p.Boards;
}

// One install of the game: its whole state, started against a service.
class Player {
public:
    // nPort 0: the service embedded in the game, on the install's own data folder.
    // adoptPrefs: the preferences another run left behind, read as this run's own.
    explicit Player(int nPort, std::filesystem::path keepDir = {}, bool bRealHome = false,
                    const std::filesystem::path& adoptPrefs = {})
    {
        m_pApp = std::make_unique<GameTestApp>();
        if (!adoptPrefs.empty()) m_pApp->AdoptPrefsFile(adoptPrefs);
        m_dir = keepDir.empty() ? m_pApp->DataDir() / "install" : keepDir;
        if (bRealHome) m_pApp->engine().RegisterScene(kHomeSceneName, [](Engine& e) { BuildHomeScene(e); });
        else m_pApp->engine().RegisterScene("Loading", [](Engine& e) { e.CreateNode("HomeScreen"); });
        StartSocialInstall(*m_pApp, m_dir, nPort);
    }
    ~Player() { SdkManager::instance().Reset(); }

    GameTestApp& App() { return *m_pApp; }
    // The preferences as a kill would leave them on disk, copied to file (and its log).
    void KeepPrefsAs(const std::filesystem::path& file)
    {
        for (const char* sSuffix : {"", "-wal"}) {
            const std::filesystem::path src = m_pApp->PrefsFile().string() + sSuffix;
            std::error_code ec;
            std::filesystem::remove(file.string() + sSuffix, ec);
            if (std::filesystem::exists(src)) std::filesystem::copy_file(src, file.string() + sSuffix, ec);
            EXPECT_FALSE(ec) << ec.message();
        }
    }
    DataManager& Data() { return m_pApp->data(); }
    const std::filesystem::path& Dir() const { return m_dir; }

    template <class F>
    bool PumpUntil(F cond, int nSeconds = 20)
    {
        return test::PumpUntil(*m_pApp, cond, nSeconds);
    }
    void Settle() { SettleCloud(*m_pApp); }

    SocialLoginDialog* Screen() const
    {
        Node* n = m_pApp->engine().FindNode(SocialLoginDialog::kNodeName);
        return n ? n->GetBehaviour<SocialLoginDialog>() : nullptr;
    }
    std::string Message() const
    {
        SocialLoginDialog* p = Screen();
        return p && p->TextMessage->ActiveSelf() ? p->TextMessage->Text->Content : "";
    }
    // Types into the screen and presses a button, as the player does; then waits for an answer.
    void Type(const std::string& sName, const std::string& sPassword, const char* sButton)
    {
        SocialLoginDialog* p = Screen();
        ASSERT_NE(p, nullptr) << "no login screen";
        TextEdit::SetValue(*p->TextName->TextField, sName);
        TextEdit::SetValue(*p->TextPassword->TextField, sPassword);
        ASSERT_TRUE(m_pApp->Click(sButton));
        PumpUntil([&] { return !Screen() || !Screen()->Busy(); });
    }

    // FBLogin with the screen answered; the result code, or -1 for the failure action.
    std::optional<int> LogIn(const std::string& sName, const std::string& sPassword, bool bCreate = false)
    {
        std::optional<int> result;
        SdkManager::instance().FBLogin([&](int n) { result = n; }, [&] { result = -1; });
        m_pApp->Frame();
        EXPECT_EQ(m_pApp->engine().TimeScale(), 0.f) << "the game stands still behind the login screen";
        Type(sName, sPassword, bCreate ? "BtCreate" : "BtLogin");
        PumpUntil([&] { return result.has_value(); });
        EXPECT_EQ(m_pApp->engine().TimeScale(), 1.f);
        return result;
    }

    Progress Read()
    {
        DataManager& d = Data();
        Progress p;
        p.Current = d.CurrentLevel();
        p.Highest = d.HighestLevel();
        p.Coins = d.GetCurrencyCount(Currency::Gold);
        p.Hints = d.GetCurrencyCount(Currency::Hint);
        p.ThemeLevels = d.GetThemeFinishedLevel(1);
        p.Best = d.GetQuizBestScore(QuizType::Grammar);
        p.Boards = m_pApp->prefs().GetString(d.SavedLevelKey());
        p.Guide = d.IsGuideFinished(3);
        p.Quiz = d.IsQuizEnable();
        return p;
    }

private:
    std::unique_ptr<GameTestApp> m_pApp;
    std::filesystem::path m_dir;
};

class SocialLoginTest : public LiveServiceFixture<::testing::Test> {
protected:
    void SetUp() override { StartService(StoreKind::Sqlite); }
    json At(const cloud::PathParts& path) { return *m_pStore->Get(path); }
    json Link(const std::string& sId) { return At({"uc_ids", "fbId", SdkManager::ApplicationId(), sId}); }
};

// Progress played in the first moments of a new install, mirrored before the sign-in has
// made the player record, is still there once the record is made (it used to be replaced).
// What the login screen is told of each answer the service can give.
TEST(SocialLoginAnswer, EachAnswerOfTheServiceIsOneReasonForTheScreen)
{
    using Kind = LoginAnswer::Kind;
    using Reason = LoginAnswer::Reason;
    struct Case {
        const char* What;
        int Status;
        const char* Body;
        bool Create;
        const char* Name;
        Kind Outcome;
        Reason Why;
        int Minutes;
    };
    const char* sSession = R"({"id":"a1","name":"Ada","token":"t0k3n","expires":99})";
    const Case listCases[] = {
        {"logged in", 200, sSession, false, "Ada", Kind::LoggedIn, Reason::None, 0},
        {"account made", 200, sSession, true, "Ada", Kind::LoggedIn, Reason::None, 0},
        {"no token", 200, R"({"id":"a1"})", false, "Ada", Kind::Unreachable, Reason::NotUnderstood, 0},
        {"a token that is no text", 200, R"({"id":"a1","token":7})", false, "Ada", Kind::Unreachable,
         Reason::NotUnderstood, 0},
        {"no JSON", 200, "<html>", false, "Ada", Kind::Unreachable, Reason::NotUnderstood, 0},
        {"no answer", 0, "", false, "Ada", Kind::Unreachable, Reason::NoService, 0},
        {"service down", 503, R"({"error":"the accounts cannot be read now"})", false, "Ada", Kind::Unreachable,
         Reason::NoService, 0},
        {"locked 30 s", 429, R"({"retryAfter":30})", false, "Ada", Kind::Locked, Reason::TooManyTries, 1},
        {"locked 61 s", 429, R"({"retryAfter":61})", false, "Ada", Kind::Locked, Reason::TooManyTries, 2},
        {"locked, no time said", 429, R"({"error":"x"})", false, "Ada", Kind::Locked, Reason::TooManyTries, 1},
        {"locked, a time that is no number", 429, R"({"retryAfter":"soon"})", false, "Ada", Kind::Locked,
         Reason::TooManyTries, 1},
        {"wrong password", 401, R"({"error":"wrong name or password"})", false, "Ada", Kind::Refused,
         Reason::WrongPassword, 0},
        {"name taken", 409, R"({"error":"that name is taken"})", true, "Ada", Kind::Refused, Reason::NameTaken, 0},
        {"a name with an accent", 400, R"({"error":"a name is ..."})", true, "Jos\u00E9", Kind::Refused,
         Reason::NameNotAllowed, 0},
        {"a name too short", 400, R"({"error":"a name is ..."})", true, "Al", Kind::Refused, Reason::NameNotAllowed, 0},
        {"a good name: the password", 400, R"({"error":"a password is ..."})", true, "Ada", Kind::Refused,
         Reason::PasswordNotAllowed, 0},
        {"a login's bad request", 400, R"({"error":"the body needs ..."})", false, "Ada", Kind::Refused, Reason::Other,
         0},
        {"forbidden", 403, R"({"error":"no"})", false, "Ada", Kind::Refused, Reason::Other, 0},
    };
    for (const Case& c : listCases) {
        SCOPED_TRACE(c.What);
        const LoginAnswer a = cloud::LoginAnswerOf({c.Status, "application/json", c.Body}, c.Create, c.Name);
        EXPECT_EQ(a.Outcome, c.Outcome);
        EXPECT_EQ(a.Why, c.Why);
        EXPECT_EQ(a.RetryMinutes, c.Minutes);
    }
}

TEST_F(SocialLoginTest, ValuesMirroredBeforeTheRecordIsMadeAreKept)
{
    GameTestApp app;
    const auto dir = app.DataDir() / "install";
    std::filesystem::create_directories(dir / "assets");
    std::ofstream(dir / "assets" / SdkManager::kConfigResource) << "{}";
    std::ofstream(dir / SdkManager::kRemoteConfigFile) << R"({"APP_CFG_DB_OPEN": true})";  // from an earlier run
    SdkManager& sdk = SdkManager::instance();
    sdk.SetEnvironment({dir, dir / "assets", &app.clock(), &app.prefs(), true});
    sdk.SetCloudTarget("http://127.0.0.1:" + std::to_string(Port()), {});
    sdk.InitSdk();
    auto* pCloud = dynamic_cast<cloud::ServiceCloudClient*>(sdk.CloudClient());
    ASSERT_NE(pCloud, nullptr);
    // Signed in, the record's read on its way: the first value goes out before the record is made.
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sdk.Uid().empty() && std::chrono::steady_clock::now() < tEnd) {
        sdk.RunMainThreadQueue();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(sdk.Uid().empty());
    sdk.SavePlayerData("EN_CurrentLevel", 3);
    ASSERT_TRUE(pCloud->WaitIdle(std::chrono::seconds(10)));
    while (app.analytics().Count("login") == 0 && std::chrono::steady_clock::now() < tEnd) {
        sdk.RunMainThreadQueue();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The record's own write may still be on its way after the login event: wait for it.
    json record;
    do {
        ASSERT_TRUE(pCloud->WaitIdle(std::chrono::seconds(10)));
        sdk.RunMainThreadQueue();
        record = At({"uc_users", sdk.Uid()});
    } while (!record.contains("regTime") && std::chrono::steady_clock::now() < tEnd);
    EXPECT_EQ(record["EN_CurrentLevel"], 3) << record;
    EXPECT_TRUE(record.contains("regTime")) << record;
    sdk.Reset();
}

// A's progress: levels, coins, themes, a saved board, flags, the quiz.
void PlayOn(Player& p, int nLevel)
{
    DataManager& d = p.Data();
    ASSERT_TRUE(HelpDialog::UnlockUpTo(d, nLevel));
    d.SetCurrencyCount(Currency::Gold, 777);
    d.SetCurrencyCount(Currency::Hint, 4);
    d.SetQuizBestScore(130, QuizType::Grammar);
    ASSERT_TRUE(d.CreateBoard());  // the current level's board, saved
}

// Install A: plays on to level 14, then links a new account (its first login anywhere).
struct LinkedInstall {
    std::string Uid;
    Progress Played;
};

LinkedInstall PlayAndLink(int nPort, const std::string& sName, const std::string& sPassword)
{
    LinkedInstall linked;
    Player a(nPort);
    linked.Uid = SdkManager::instance().Uid();
    PlayOn(a, 14);
    a.Settle();
    EXPECT_EQ(a.LogIn(sName, sPassword, true), 1) << "the first login of the account anywhere";
    linked.Played = a.Read();
    a.Settle();
    return linked;
}

TEST_F(SocialLoginTest, YesCarriesTheFirstInstallsProgressToTheSecond)
{
    std::string sUidA, sAda;
    Progress progressA;
    {
        Player a(Port());
        sUidA = SdkManager::instance().Uid();
        PlayOn(a, 14);
        a.Settle();
        EXPECT_EQ(a.LogIn("Ada", "ada password", true), 1) << "the first login of the account anywhere";
        sAda = SdkManager::instance().FBUserId();
        EXPECT_EQ(Link(sAda)["uid"], sUidA);
        EXPECT_EQ(SdkManager::instance().FBUserName(), "Ada");
        SdkManager::instance().FBLogout();
        EXPECT_FALSE(SdkManager::instance().FBIsLoggedIn());
        EXPECT_EQ(a.LogIn("ada", "ada password"), 0) << "the same account again on the same install";
        progressA = a.Read();
        a.Settle();
    }
    ASSERT_EQ(progressA.Current, 14);
    ASSERT_FALSE(progressA.Boards.empty());

    Player b(Port());
    const std::string sUidB = SdkManager::instance().Uid();
    ASSERT_NE(sUidB, sUidA);
    b.Data().SetCurrentLevel(2);
    b.Data().SetCurrencyCount(Currency::Gold, 55);
    b.Settle();
    EXPECT_EQ(b.LogIn("Ada", "ada password"), 2) << "the account belongs to another install";
    EXPECT_EQ(SdkManager::instance().TmpOldUid(), sUidA);

    // Yes: take over, read the merged record, restore it, reload the home scene.
    bool bReloaded = false;
    int nRestored = 0;
    SdkManager::instance().FBLoadGameData(1, [&] {
        SdkManager::instance().GetPlayerData([&](const SdkManager::PlayerData& data) {
            nRestored = b.Data().RestorePlayerData(data);
            Engine::Get().LoadScene("Loading");
            bReloaded = true;
        });
    });
    ASSERT_TRUE(b.PumpUntil([&] { return bReloaded; }));
    b.App().Frame();
    EXPECT_EQ(b.App().engine().ActiveScene(), "Loading");
    EXPECT_GT(nRestored, 20);
    EXPECT_EQ(b.Read(), progressA);
    EXPECT_TRUE(b.Data().HasSavedBoard(14)) << "the saved boards were read again";
    EXPECT_TRUE(At({"uc_users", sUidA}).is_null()) << "A's record is gone";
    EXPECT_EQ(Link(sAda)["uid"], sUidB);
    EXPECT_EQ(SdkManager::instance().TmpOldUid(), "");
    EXPECT_NE(At({"uc_users", sUidB})["token"], json()) << "B keeps its own push token";
}

TEST_F(SocialLoginTest, NoKeepsThisInstallsProgressAndEndsTheOthersRecord)
{
    std::string sUidA;
    {
        Player a(Port());
        sUidA = SdkManager::instance().Uid();
        PlayOn(a, 9);
        a.Settle();
        ASSERT_EQ(a.LogIn("Boris", "bo password", true), 1);
    }
    Player b(Port());
    const std::string sUidB = SdkManager::instance().Uid();
    b.Data().SetCurrencyCount(Currency::Gold, 55);
    b.Settle();
    const Progress before = b.Read();
    ASSERT_EQ(b.LogIn("Boris", "bo password"), 2);
    bool bDone = false;
    SdkManager::instance().FBLoadGameData(0, [&] { bDone = true; });
    ASSERT_TRUE(b.PumpUntil([&] { return bDone; }));
    EXPECT_EQ(b.Read(), before);
    EXPECT_TRUE(At({"uc_users", sUidA}).is_null());
    EXPECT_TRUE(At({"uc_users", sUidB}).is_object());
    EXPECT_EQ(Link(SdkManager::instance().FBUserId())["uid"], sUidB);
    SdkManager::instance().FBLogout();
    EXPECT_EQ(b.LogIn("Boris", "bo password"), 0) << "linked here now";
}

// Nothing of a login that did not happen is written: no session, no link, no preference.
TEST_F(SocialLoginTest, CancelWrongPasswordAndAnUnreachableServiceLeaveNothing)
{
    {
        ServiceCaller(Port()).Call("POST", "/v1/social/accounts", json{{"name", "Cleo"}, {"password", "cleo password"}}.dump());
    }
    Player a(Port());
    SdkManager& sdk = SdkManager::instance();
    const Progress before = a.Read();
    int nSucceeded = 0, nFailed = 0;
    sdk.FBLogin([&](int) { ++nSucceeded; }, [&] { ++nFailed; });
    sdk.FBLogin([&](int) { ++nSucceeded; }, [&] { ++nFailed; });  // a second tap while the screen is up
    a.App().Frame();
    ASSERT_NE(a.Screen(), nullptr);
    EXPECT_EQ(a.App().engine().TimeScale(), 0.f);

    a.Type("Cleo", "not her password", "BtLogin");
    EXPECT_NE(a.Screen(), nullptr) << "a wrong password keeps the screen";
    EXPECT_EQ(a.Message(), "Wrong name or password. Please try again.");
    EXPECT_EQ(a.Screen()->TextPassword->TextField->Value, "") << "ready for another try";
    a.Type("Cleo", "short", "BtCreate");
    EXPECT_EQ(a.Message(), "A password needs at least 8 characters.");
    a.Type("Cleo", "cleo password", "BtCreate");
    EXPECT_EQ(a.Message(), "That name is taken. Choose another one.");

    m_pLive.reset();  // the service goes away
    a.Type("Cleo", "cleo password", "BtLogin");
    ASSERT_NE(a.Screen(), nullptr);
    EXPECT_EQ(a.Message(), "The service cannot be reached. Check the connection and try again.");
    EXPECT_EQ(nSucceeded + nFailed, 0) << "the screen is still up";

    ASSERT_TRUE(a.App().Click("BtCancel"));
    a.PumpUntil([&] { return nFailed > 0; }, 2);
    EXPECT_EQ(a.Screen(), nullptr);
    EXPECT_EQ(nFailed, 1) << "one cancelled login, reported once";
    EXPECT_EQ(nSucceeded, 0);
    EXPECT_EQ(a.App().engine().TimeScale(), 1.f) << "the game goes on";
    EXPECT_FALSE(sdk.FBIsLoggedIn());
    EXPECT_FALSE(std::filesystem::exists(a.Dir() / cloud::ServiceSocialClient::kSessionFile));
    EXPECT_EQ(a.Read(), before);
    EXPECT_FALSE(a.Data().FacebookGoldReceived());
    m_pLive = std::make_unique<LiveService>(m_pStore);
    EXPECT_TRUE(At({"uc_ids"}).is_null()) << "no link was made";

    // The scene changing under the screen ends the login as cancelled.
    sdk.FBLogin([&](int) { ++nSucceeded; }, [&] { ++nFailed; });
    a.App().Frame();
    ASSERT_NE(a.Screen(), nullptr);
    Engine::Get().LoadScene("Loading");
    a.App().Frames(2);
    EXPECT_EQ(nFailed, 2);
    EXPECT_EQ(a.App().engine().TimeScale(), 1.f);
}

// The screen as the player meets it over the home screen: focused on the name, typed
// into with the keyboard, the password shown as dots. INKLING_SHOTS_DIR=DIR saves it.
TEST_F(SocialLoginTest, TheLoginScreenCoversTheHomeScreenAndTakesTyping)
{
    Player a(Port(), {}, true);
    Engine& engine = a.App().engine();
    engine.LoadScene(kHomeSceneName);
    a.App().Advance(3);
    const char* sShots = std::getenv("INKLING_SHOTS_DIR");
    if (sShots) InstallOffscreenRenderer();
    auto shot = [&](const char* sName) {
        a.App().Frame();
        if (sShots) {
            EXPECT_TRUE(engine.SaveScreenshot((std::filesystem::path(sShots) / sName).string()));
        }
    };
    std::optional<int> result;
    SdkManager::instance().FBLogin([&](int n) { result = n; });
    a.App().Frames(2);
    ASSERT_NE(a.Screen(), nullptr);
    for (const char* s : {"Social account", "Log in", "Create account", "Cancel", "Your name", "At least 8 characters"})
        EXPECT_TRUE(a.App().ShowsText(s)) << s;
    EXPECT_EQ(engine.Focused(), a.Screen()->TextName);
    shot("social-login.png");

    engine.PushText("Eli");
    engine.PushKey(Key::Enter);  // on to the password
    engine.PushText("wrong pass");
    a.App().Frames(2);
    EXPECT_EQ(a.Screen()->TextName->TextField->Value, "Eli");
    EXPECT_TRUE(a.App().ShowsText("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"));
    EXPECT_FALSE(a.App().ShowsText("wrong pass")) << "a password is never drawn";
    shot("social-login-typed.png");
    engine.PushKey(Key::Enter);  // logs in
    a.App().Frame();
    a.PumpUntil([&] { return !a.Screen()->Busy(); });
    EXPECT_TRUE(a.App().ShowsText("Wrong name or password. Please try again."));
    shot("social-login-wrong.png");
    engine.PushKey(Key::Escape);
    a.App().Frames(2);
    EXPECT_EQ(a.Screen(), nullptr);
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(engine.TimeScale(), 1.f);
}

// The default game: the service inside the game itself, and a session kept across runs.
TEST_F(SocialLoginTest, TheEmbeddedServiceLinksAndTheSessionOutlivesARestart)
{
    // The install's folder outlives the two runs' own temporary folders.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("inkling-social-" + RandomSuffix());
    std::filesystem::create_directories(dir);
    std::string sId;
    {
        Player a(0, dir);
        EXPECT_EQ(a.LogIn("Dana", "dana password", true), 1);
        sId = SdkManager::instance().FBUserId();
        std::optional<json> me;
        SdkManager::instance().FBGetMyInfo([&](const std::optional<json>& j) { me = j.value_or(json("none")); });
        ASSERT_TRUE(a.PumpUntil([&] { return me.has_value(); }));
        EXPECT_EQ((*me)["name"], "Dana");
        EXPECT_EQ((*me)["id"], sId);
    }
    {
        Player again(0, dir);
        EXPECT_TRUE(SdkManager::instance().FBIsLoggedIn());
        EXPECT_EQ(SdkManager::instance().FBUserId(), sId);
        std::optional<int> result;
        SdkManager::instance().CheckLoginUserId(sId, [&](int n) { result = n; });
        ASSERT_TRUE(again.PumpUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, 0) << "the kept session still opens the account's link";
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// Stands between the game and the service, passing every request on; the hook runs
// before a request is passed, to make something happen at exactly that moment, and
// says what becomes of the request.
enum class Pass { On, Refuse, OnThenLose };  // Refuse and OnThenLose answer 503
class Interposer {
public:
    using Hook = std::function<Pass(const httplib::Request&)>;
    Interposer(int nTarget, Hook hook) : m_nTarget(nTarget), m_fnHook(std::move(hook))
    {
        auto pass = [this](const httplib::Request& req, httplib::Response& res) {
            const Pass what = m_fnHook ? m_fnHook(req) : Pass::On;
            if (what == Pass::Refuse) {
                res.status = 503;
                res.set_content(R"({"error":"refused on the way"})", "application/json");
                return;
            }
            httplib::Client c("127.0.0.1", m_nTarget);
            httplib::Headers headers;
            for (const char* sKey : {"Authorization", "X-Social-Token"})
                if (req.has_header(sKey)) headers.emplace(sKey, req.get_header_value(sKey));
            const char* sType = "application/json";
            httplib::Result r = req.method == "GET"     ? c.Get(req.target.c_str(), headers)
                                : req.method == "POST"  ? c.Post(req.target.c_str(), headers, req.body, sType)
                                : req.method == "PUT"   ? c.Put(req.target.c_str(), headers, req.body, sType)
                                : req.method == "PATCH" ? c.Patch(req.target.c_str(), headers, req.body, sType)
                                                        : c.Delete(req.target.c_str(), headers, req.body, sType);
            if (!r || what == Pass::OnThenLose) {
                res.status = 503;
                res.set_content(R"({"error":"lost on the way"})", "application/json");
                return;
            }
            res.status = r->status;
            res.set_content(r->body, r->get_header_value("Content-Type").c_str());
        };
        m_server.Get(".*", pass);
        m_server.Post(".*", pass);
        m_server.Put(".*", pass);
        m_server.Patch(".*", pass);
        m_server.Delete(".*", pass);
        m_nPort = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::yield();
    }
    ~Interposer()
    {
        m_server.stop();
        m_thread.join();
    }
    int Port() const { return m_nPort; }

private:
    int m_nTarget;
    Hook m_fnHook;
    httplib::Server m_server;
    int m_nPort = 0;
    std::thread m_thread;
};

// Another install makes the account's first link between this install's read of the link
// and its own write: this install is asked the takeover question (2), it does not get a
// second first-login reward (1) and the other install's link stays.
TEST_F(SocialLoginTest, AFirstLinkMadeElsewhereAMomentBeforeAsksTheQuestion)
{
    ServiceCaller direct(Port());
    const auto [sUidOther, sTokOther] = direct.SignIn();
    const Reply made =
        ServiceCaller(Port()).Call("POST", "/v1/social/accounts", json{{"name", "Rhea"}, {"password", "rhea password"}}.dump());
    ASSERT_EQ(made.Status, 200) << made.Body;
    const std::string sRhea = made.Json["id"], sRheaTok = made.Json["token"];
    const std::string sLinkPath = "/v1/db/uc_ids/fbId/" + SdkManager::ApplicationId() + "/" + sRhea;
    std::atomic<int> nRaced{0};
    Interposer between(Port(), [&](const httplib::Request& req) {
        if (req.method != "PUT" || req.target != sLinkPath || nRaced++) return Pass::On;
        const Reply r = ServiceCaller(Port()).Call("PUT", sLinkPath, json{{"afid", ""}, {"uid", sUidOther}}.dump(), sTokOther, sRheaTok);
        EXPECT_EQ(r.Status, 200) << "the other install links first: " << r.Body;
        return Pass::On;
    });
    Player b(between.Port());
    EXPECT_EQ(b.LogIn("Rhea", "rhea password"), 2);
    EXPECT_EQ(nRaced.load(), 1) << "the link was written once from here";
    EXPECT_EQ(SdkManager::instance().TmpOldUid(), sUidOther);
    EXPECT_EQ(Link(sRhea)["uid"], sUidOther) << "the first link stays";
    EXPECT_FALSE(b.Data().FacebookGoldReceived());
}

// A's record as the takeover must carry it: every child but this install's own.
json CarriedValues(json record)
{
    for (const char* sKey : {"token", "afid", "regTime", "lastLoginTime"}) record.erase(sKey);
    return record;
}

// B's values mirrored but not yet taken by the service when the player answers yes reach
// B's record before A's are merged over it: sent later, they would overwrite what was
// taken over (here B's 55 coins over A's 777) in the record while the preferences show A's.
TEST_F(SocialLoginTest, ValuesStillOnTheirWayAtTheTakeoverDoNotOverwriteTheMergedRecord)
{
    const LinkedInstall first = PlayAndLink(Port(), "Oona", "oona password");
    ASSERT_FALSE(HasFailure());
    const std::string& sUidA = first.Uid;
    const Progress& progressA = first.Played;
    const json carried = CarriedValues(At({"uc_users", sUidA}));
    ASSERT_GT(carried.size(), 20u);
    std::atomic<bool> bHold{false};
    std::atomic<int> nHeld{0};
    Interposer between(Port(), [&](const httplib::Request& req) {
        if (!bHold || req.method != "PATCH" || req.target.rfind("/v1/db/uc_users/", 0) != 0) return Pass::On;
        ++nHeld;
        return Pass::Refuse;
    });
    Player b(between.Port());
    const std::string sUidB = SdkManager::instance().Uid();
    b.Settle();
    ASSERT_EQ(b.LogIn("Oona", "oona password"), 2);
    // B plays on while the service does not take its values: they wait in the outbox.
    bHold = true;
    b.Data().SetCurrentLevel(2);
    b.Data().SetCurrencyCount(Currency::Gold, 55);
    ASSERT_TRUE(b.PumpUntil([&] { return nHeld > 0; }));
    auto* pCloud = dynamic_cast<cloud::ServiceCloudClient*>(SdkManager::instance().CloudClient());
    ASSERT_GT(pCloud->OutboxSize(), 0u);
    bHold = false;

    bool bReloaded = false;
    SdkManager::instance().FBLoadGameData(1, [&] {
        SdkManager::instance().GetPlayerData([&](const SdkManager::PlayerData& data) {
            EXPECT_GT(b.Data().RestorePlayerData(data), 20);
            bReloaded = true;
        });
    });
    ASSERT_TRUE(b.PumpUntil([&] { return bReloaded; }));
    b.Settle();
    EXPECT_EQ(b.Read(), progressA);
    EXPECT_EQ(pCloud->OutboxSize(), 0u);
    const json record = At({"uc_users", sUidB});
    for (const auto& [sKey, value] : carried.items()) EXPECT_EQ(record[sKey], value) << sKey;
}

// The player answered yes and the game was killed before the restore ended, at each step
// of the way. The marked takeover survives the kill, nothing of B is mirrored over the
// merged record meanwhile, and the next start finishes it: B shows A's progress, the
// mark is gone, the record holds A's values, the link names B and A's record is gone.
TEST_F(SocialLoginTest, AYesCutShortByAKillIsFinishedAtTheNextStart)
{
    enum class Cut { BeforeTheServiceHearsIt, AfterTheServiceDidItUnheard, AfterTheTakeover, AfterTheRecordsRead };
    const std::vector<std::pair<Cut, const char*>> cases = {
        {Cut::BeforeTheServiceHearsIt, "before the service hears of it"},
        {Cut::AfterTheServiceDidItUnheard, "after the service did it, its answer lost"},
        {Cut::AfterTheTakeover, "after the takeover's answer"},
        {Cut::AfterTheRecordsRead, "after the merged record was read"},
    };
    int nCase = 0;
    for (const auto& [cut, sWhat] : cases) {
        SCOPED_TRACE(sWhat);
        const std::string sName = "Kim " + std::to_string(nCase++);
        const LinkedInstall first = PlayAndLink(Port(), sName, "kim password");
        ASSERT_FALSE(HasFailure());
        const std::string& sUidA = first.Uid;
        const Progress& progressA = first.Played;
        const json carried = CarriedValues(At({"uc_users", sUidA}));
        std::atomic<Pass> takeover{Pass::On};
        std::string sRecordB;  // set before the hold is
        std::atomic<bool> bHoldRecord{false};
        std::atomic<int> nRecordHeld{0};
        Interposer between(Port(), [&](const httplib::Request& req) {
            if (bHoldRecord && req.method == "GET" && req.target == sRecordB) {
                ++nRecordHeld;
                while (bHoldRecord) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return req.target == "/v1/social/takeover" ? takeover.load() : Pass::On;
        });
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("inkling-cut-" + RandomSuffix());
        std::filesystem::create_directories(dir);
        const std::filesystem::path kept = dir / "prefs-at-kill.db";
        std::string sUidB, sAccount;
        Progress progressB;
        {
            Player b(between.Port(), dir / "install");
            sUidB = SdkManager::instance().Uid();
            b.Data().SetCurrentLevel(2);
            b.Data().SetCurrencyCount(Currency::Gold, 55);
            b.Settle();
            ASSERT_EQ(b.LogIn(sName, "kim password"), 2);
            sAccount = SdkManager::instance().FBUserId();
            progressB = b.Read();
            if (cut == Cut::BeforeTheServiceHearsIt) takeover = Pass::Refuse;
            if (cut == Cut::AfterTheServiceDidItUnheard) takeover = Pass::OnThenLose;
            bool bStop = false;
            SdkManager::instance().FBLoadGameData(1, [&] {
                if (cut != Cut::AfterTheRecordsRead) {
                    bStop = true;
                    return;
                }
                SdkManager::instance().GetPlayerData([&](const SdkManager::PlayerData& data) {
                    EXPECT_FALSE(data.empty());
                    bStop = true;  // killed before the restore
                });
            });
            ASSERT_TRUE(b.PumpUntil([&] { return bStop; }));
            EXPECT_TRUE(SdkManager::instance().RestorePending());
            // What B plays meanwhile is kept here but not sent over the record.
            b.Data().SetCurrencyCount(Currency::Hint, 9);
            b.Settle();
            b.KeepPrefsAs(kept);
        }
        takeover = Pass::On;
        const bool bServiceDidIt = cut != Cut::BeforeTheServiceHearsIt;
        EXPECT_EQ(Link(sAccount)["uid"], bServiceDidIt ? sUidB : sUidA);
        if (bServiceDidIt) {
            const json record = At({"uc_users", sUidB});
            for (const auto& [sKey, value] : carried.items()) EXPECT_EQ(record[sKey], value) << "before the start: " << sKey;
        }

        {
            Player again(between.Port(), dir / "install", false, kept);
            SdkManager& sdk = SdkManager::instance();
            ASSERT_EQ(sdk.Uid(), sUidB) << "the same install starts again";
            EXPECT_TRUE(sdk.RestorePending());
            EXPECT_EQ(again.Read().Coins, progressB.Coins) << "the kill left B's own preferences";
            // The start scene finishes it; its full bar waits while the record is slow to come.
            Engine& engine = again.App().engine();
            engine.RegisterScene(kStartSceneName, [](Engine& e) {
                BuildStartScene(e, [] { return DataManager::instance ? DataManager::instance->GetNode() : nullptr; });
            });
            sRecordB = "/v1/db/uc_users/" + sUidB;
            bHoldRecord = true;
            engine.LoadScene(kStartSceneName);
            again.App().Frame();
            // Waited out in real time with no frame, so the bar's own time does not run out meanwhile.
            auto waitFor = [&](auto cond) {
                const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!cond() && std::chrono::steady_clock::now() < tEnd) {
                    sdk.RunMainThreadQueue();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                return cond();
            };
            ASSERT_TRUE(waitFor([&] { return nRecordHeld > 0; }));
            again.App().Advance(StartManager::kLoadingTime + 1.f);
            EXPECT_EQ(engine.ActiveScene(), kStartSceneName) << "home waits for the restore";
            EXPECT_EQ(again.Read().Coins, progressB.Coins);
            bHoldRecord = false;
            EXPECT_TRUE(waitFor([&] { return !sdk.RestorePending(); }));
            again.App().Frames(2);
            EXPECT_EQ(engine.ActiveScene(), kHomeSceneName);
            EXPECT_FALSE(again.App().prefs().HasKey(SdkManager::kRestorePendingKey));
            EXPECT_EQ(again.Read(), progressA);
            again.Settle();
            EXPECT_EQ(Link(sAccount)["uid"], sUidB);
            EXPECT_TRUE(At({"uc_users", sUidA}).is_null()) << "A's record is gone";
            const json record = At({"uc_users", sUidB});
            for (const auto& [sKey, value] : carried.items()) EXPECT_EQ(record[sKey], value) << sKey;
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

// A yes whose answer was lost and whose link could not be read either, then a second yes
// in the same run: the service refuses to move a link it already moved here, and that
// refusal must not end the mark, or this install would go on with its own progress over
// a merged record whose other half is already deleted.
TEST_F(SocialLoginTest, ASecondYesAfterALostAnswerStillRestoresTheMergedRecord)
{
    const LinkedInstall first = PlayAndLink(Port(), "Lia", "lia password");
    ASSERT_FALSE(HasFailure());
    const Progress& progressA = first.Played;
    std::atomic<bool> bLose{false};
    Interposer between(Port(), [&](const httplib::Request& req) {
        if (!bLose) return Pass::On;
        if (req.target == "/v1/social/takeover") return Pass::OnThenLose;
        return req.target.rfind("/v1/db/uc_ids/", 0) == 0 ? Pass::Refuse : Pass::On;
    });
    Player b(between.Port());
    b.Data().SetCurrencyCount(Currency::Gold, 55);
    b.Settle();
    ASSERT_EQ(b.LogIn("Lia", "lia password"), 2);
    SdkManager& sdk = SdkManager::instance();
    auto finish = [&] {
        std::optional<bool> restored;
        sdk.FinishPendingRestore([&](const SdkManager::PlayerData& data) { return b.Data().RestorePlayerData(data) >= 0; },
                                 [&](bool bRestored) { restored = bRestored; });
        EXPECT_TRUE(b.PumpUntil([&] { return restored.has_value(); }));
        return restored.value_or(false);
    };
    bLose = true;
    bool bDone = false;
    sdk.FBLoadGameData(1, [&] { bDone = true; });
    ASSERT_TRUE(b.PumpUntil([&] { return bDone; }));
    EXPECT_FALSE(finish()) << "the link cannot be read: nothing is restored yet";
    EXPECT_EQ(b.Read().Coins, 55);
    bLose = false;

    bDone = false;
    sdk.FBLoadGameData(1, [&] { bDone = true; });  // the player taps yes again
    ASSERT_TRUE(b.PumpUntil([&] { return bDone; }));
    ASSERT_TRUE(sdk.RestorePending()) << "the refusal left the mark";
    EXPECT_TRUE(finish());
    EXPECT_EQ(b.Read(), progressA);
    EXPECT_FALSE(sdk.RestorePending());
}

// A profile query the service refuses (the session ended elsewhere) answers nothing, not
// the refusal's error object as if it were the profile.
TEST_F(SocialLoginTest, AProfileQueryTheServiceRefusesAnswersNothing)
{
    Player a(Port());
    ASSERT_EQ(a.LogIn("Ivo", "ivo password", true), 1);
    SdkManager& sdk = SdkManager::instance();
    const std::string sToken = sdk.SocialClient()->SessionToken();
    ASSERT_EQ(ServiceCaller(Port()).Call("POST", "/v1/social/logout", "", "", sToken).Status, 200);
    std::optional<std::optional<json>> answer;
    sdk.FBGetMyInfo([&](const std::optional<json>& j) { answer = j; });
    ASSERT_TRUE(a.PumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::nullopt) << **answer;
    EXPECT_FALSE(sdk.FBIsLoggedIn()) << "the ended session is dropped here too";
    answer.reset();
    sdk.FBGetMyInfo([&](const std::optional<json>& j) { answer = j; });
    ASSERT_TRUE(answer.has_value()) << "logged out, the query still answers";
    EXPECT_EQ(*answer, std::nullopt);
}

}  // namespace
}  // namespace ink::test
