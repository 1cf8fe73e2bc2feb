// The social login as a player meets it through the dialogs, against the real cloud
// service on a loopback port: the first-login offer and its 500 coins paid once, the
// logout and a second login that only says the gift was had, the overwrite question
// with both answers from the home screen and from a level, and the logins that do not
// happen (cancelled, wrong password, no service), which leave the dialogs closed and
// nothing paid.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "../cloud/LiveInstall.h"
#include "content/TextIds.h"
#include "frontend/FrontTestApp.h"
#include "cloud/client/ServiceCloudClient.h"
#include "frontend/HelpDialog.h"
#include "frontend/RewardDialog.h"
#include "platform/TextEdit.h"
#include "play/GameHead.h"
#include "services/SdkManager.h"
#include "state/DataManager.h"
#include "ui/FacebookDialog.h"
#include "ui/LoadingDialog.h"
#include "ui/SettingDialog.h"
#include "ui/SocialLoginDialog.h"
#include "ui/TipsDialog.h"

namespace ink::test {
namespace {

// One install of the game, started against the service, on its home screen.
class SocialInstall {
public:
    explicit SocialInstall(int nPort) {
        m_pApp = std::make_unique<FrontTestApp>();
        StartSocialInstall(*m_pApp, m_pApp->DataDir(), nPort);
        for (int n = 1; n <= 11; ++n) Data().SetGuideFinished(n);  // no tutorial in front of the bar
        Data().ToGetDialyReward();
    }
    ~SocialInstall() { SdkManager::instance().Reset(); }

    FrontTestApp& App() { return *m_pApp; }
    DataManager& Data() { return m_pApp->data(); }
    std::string Text(int nId) { return m_pApp->language().GetTextById(nId); }

    template <class F>
    bool PumpUntil(F cond, int nSeconds = 20) {
        return test::PumpUntil(*m_pApp, cond, nSeconds);
    }
    void Settle() { SettleCloud(*m_pApp); }

    void EnterHome() {
        m_pApp->Enter(kHomeSceneName);
        m_pApp->Advance(1.5f);
    }
    void EnterLevel() {
        m_pApp->Enter(kPlaySceneName);
        m_pApp->Advance(1.5f);
    }
    LoadingManager& Home() { return *LoadingManager::instance; }
    SettingDialog& Settings() {
        return PlayManager::instance ? *PlayManager::instance->m_dialogSetting : *Home().m_dialogSetting;
    }
    FacebookDialog& Social() { return *FacebookDialog::instance; }
    void Tap(Node* n) {
        ASSERT_NE(n, nullptr);
        ASSERT_TRUE(n->ActiveInHierarchy()) << n->Name;
        m_pApp->Tap(n->CanvasPosition());
    }
    void OpenSettings() {
        Tap(GameHead::instance->BtSetting);
        m_pApp->Advance(0.7f);
    }

    SocialLoginDialog* Screen() const {
        Node* n = m_pApp->engine().FindNode(SocialLoginDialog::kNodeName);
        return n && n->ActiveInHierarchy() ? n->GetBehaviour<SocialLoginDialog>() : nullptr;
    }
    // Types into the login screen and presses one of its buttons, as the player does.
    void Answer(const std::string& sName, const std::string& sPassword, Node* SocialLoginDialog::*button) {
        ASSERT_TRUE(PumpUntil([&] { return Screen() != nullptr; }, 5)) << "no login screen";
        SocialLoginDialog* p = Screen();
        TextEdit::SetValue(*p->TextName->TextField, sName);
        TextEdit::SetValue(*p->TextPassword->TextField, sPassword);
        Tap(p->*button);
        PumpUntil([&] { return !Screen() || !Screen()->Busy(); });
    }
    // From the home screen's social button: the offer's login button, then the login screen answered.
    void LogInFromHome(const std::string& sName, const std::string& sPassword, Node* SocialLoginDialog::*button) {
        Tap(Home().BtFacebook);
        m_pApp->Advance(0.7f);
        Tap(Social().BtLogin);
        Answer(sName, sPassword, button);
    }
    // A new account "Ada" made and linked here from the home screen, its gift received.
    bool LinkNewAccount() {
        EnterHome();
        LogInFromHome("Ada", "ada password", &SocialLoginDialog::BtCreate);
        return PumpUntil([&] { return Data().FacebookGoldReceived(); });
    }
    bool AnyDialogShown() {
        for (DialogBase* d : std::initializer_list<DialogBase*>{&Settings(), &Social(), RewardDialog::instance})
            if (d && d->IsShown()) return true;
        return TipsDialog::instance && TipsDialog::instance->IsShown();
    }

private:
    std::unique_ptr<FrontTestApp> m_pApp;
};

class SocialDialogs : public LiveServiceFixture<::testing::Test> {
protected:
    void SetUp() override { StartService(StoreKind::Sqlite); }
};

TEST_F(SocialDialogs, TheFirstLoginPaysFiveHundredOnceAndTheNextOnlySaysSo) {
    SocialInstall a(Port());
    a.EnterHome();
    const int nCoins = a.Data().GetCurrencyCount(Currency::Gold);
    ASSERT_TRUE(a.Home().FacebookCoin->ActiveSelf());

    // Settings, the social row, the offer, its login button, the login screen.
    a.OpenSettings();
    a.Tap(a.Settings().BtFacebook);
    EXPECT_FALSE(a.Settings().IsShown());
    a.App().Advance(0.7f);
    ASSERT_TRUE(a.Social().FirstLogin->ActiveInHierarchy());
    a.Tap(a.Social().BtLogin);
    EXPECT_FALSE(a.Social().IsShown()) << "the offer closes at once";
    a.Answer("Ada", "ada password", &SocialLoginDialog::BtCreate);
    ASSERT_TRUE(a.PumpUntil([] { return RewardDialog::instance && RewardDialog::instance->IsShown(); }));
    EXPECT_EQ(a.Data().GetCurrencyCount(Currency::Gold), nCoins + FacebookDialog::kFirstLoginCoins);
    EXPECT_TRUE(a.Data().FacebookGoldReceived());
    const RecordedEvent* e = a.App().analytics().Last("asset:add:2001");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Fields.Find("reason")->Text(), "facebook");
    EXPECT_FALSE(a.Home().BtFacebook->ActiveSelf()) << "logged in: the home screen's login button goes";
    a.App().Advance(1.f);
    a.Tap(RewardDialog::instance->BtClose);
    a.App().Advance(2.f);

    // Logged in: the row says so and logs out, the dialog stays, the button comes back.
    a.OpenSettings();
    EXPECT_EQ(a.Settings().Multi_Facebook->Text->Content, a.Text(TextId::SocialLogout));
    EXPECT_FALSE(a.Settings().ImgCoin->ActiveSelf());
    a.Tap(a.Settings().BtFacebook);
    EXPECT_FALSE(SdkManager::instance().FBIsLoggedIn());
    EXPECT_TRUE(a.Settings().IsShown());
    EXPECT_EQ(a.Settings().Multi_Facebook->Text->Content, a.Text(TextId::SocialLogin));
    EXPECT_FALSE(a.Settings().ImgCoin->ActiveSelf()) << "the gift is paid";
    EXPECT_TRUE(a.Home().BtFacebook->ActiveSelf());
    EXPECT_FALSE(a.Home().FacebookCoin->ActiveSelf());

    // The gift paid, the row logs in at once; the same account here only says so.
    a.Tap(a.Settings().BtFacebook);
    EXPECT_FALSE(a.Settings().IsShown());
    a.Answer("Ada", "ada password", &SocialLoginDialog::BtLogin);
    ASSERT_TRUE(a.PumpUntil([] { return TipsDialog::instance && TipsDialog::instance->IsShown(); }));
    EXPECT_EQ(TipsDialog::instance->TextTips->Text->Content, a.Text(TextId::SocialRewardReceived));
    EXPECT_EQ(a.Data().GetCurrencyCount(Currency::Gold), nCoins + FacebookDialog::kFirstLoginCoins);
    EXPECT_FALSE(RewardDialog::instance->IsShown());
    a.Tap(TipsDialog::instance->BtClose);

    // And from the head bar's button, after another logout: the social dialog's own tip.
    SdkManager::instance().FBLogout();
    a.EnterHome();
    ASSERT_TRUE(a.App().Click("BtFacebook"));
    a.Answer("Ada", "ada password", &SocialLoginDialog::BtLogin);
    ASSERT_TRUE(a.PumpUntil([] { return TipsDialog::instance && TipsDialog::instance->IsShown(); }));
    EXPECT_EQ(TipsDialog::instance->TextTips->Text->Content, a.Text(TextId::SocialRewardReceived));
    EXPECT_EQ(a.Data().GetCurrencyCount(Currency::Gold), nCoins + FacebookDialog::kFirstLoginCoins);
}

// A login that does not happen calls nothing: the dialog that started it is already
// closed, no other opens, nothing is paid or written, and the game goes on.
TEST_F(SocialDialogs, ACancelledWrongOrUnreachableLoginLeavesTheDialogsClosed) {
    {
        ServiceCaller(Port()).Call("POST", "/v1/social/accounts", nlohmann::json{{"name", "Cleo"}, {"password", "cleo password"}}.dump());
    }
    SocialInstall a(Port());
    a.EnterHome();
    const int nCoins = a.Data().GetCurrencyCount(Currency::Gold);
    a.LogInFromHome("Cleo", "not her password", &SocialLoginDialog::BtLogin);
    ASSERT_NE(a.Screen(), nullptr) << "a wrong password keeps the screen up";
    m_pLive.reset();
    a.Answer("Cleo", "cleo password", &SocialLoginDialog::BtLogin);
    ASSERT_NE(a.Screen(), nullptr) << "no service: the screen says so and stays";
    a.Tap(a.Screen()->BtCancel);
    a.App().Advance(1.f);
    EXPECT_EQ(a.Screen(), nullptr);
    EXPECT_FALSE(a.AnyDialogShown());
    EXPECT_EQ(a.App().engine().TimeScale(), 1.f);
    EXPECT_EQ(a.Data().GetCurrencyCount(Currency::Gold), nCoins);
    EXPECT_FALSE(a.Data().FacebookGoldReceived());
    EXPECT_TRUE(a.Home().BtFacebook->ActiveSelf());
    EXPECT_TRUE(a.Home().FacebookCoin->ActiveSelf());
    EXPECT_TRUE(a.App().Click("BtPlay")) << "the home screen still answers";
}

// Install A links the account; install B logs in with it and is asked.
void LinkOnA(int nPort) {
    SocialInstall a(nPort);
    ASSERT_TRUE(a.LinkNewAccount());
    a.Data().SetCurrencyCount(Currency::Gold, 777);
    a.Settle();
}

// The service gone between the question and the answer: nothing is restored, the home
// screen is not reloaded with this install's own progress, and the player may try again.
TEST_F(SocialDialogs, ATakeoverThatCannotReachTheServiceSaysSoAndKeepsTheQuestion) {
    LinkOnA(Port());
    SocialInstall b(Port());
    b.Data().SetCurrencyCount(Currency::Gold, 55);
    b.EnterHome();
    b.LogInFromHome("Ada", "ada password", &SocialLoginDialog::BtLogin);
    ASSERT_TRUE(b.PumpUntil([&] { return b.Social().IsShown() && b.Social().Overwrite->ActiveSelf(); }));
    b.App().Advance(0.7f);
    const size_t nHomeEntries = b.App().analytics().Count("login:open");
    m_pLive.reset();
    b.Tap(b.Social().BtYes);
    EXPECT_TRUE(b.Home().m_dialogLoading->GetNode()->ActiveSelf()) << "the spinner while it waits";
    ASSERT_TRUE(b.PumpUntil([] { return TipsDialog::instance && TipsDialog::instance->IsShown(); }, 60));
    EXPECT_EQ(TipsDialog::instance->TextTips->Text->Content, b.Text(TextId::SocialLoadFailed));
    EXPECT_FALSE(b.Home().m_dialogLoading->GetNode()->ActiveSelf());
    EXPECT_TRUE(b.Social().IsShown()) << "the question stays, to answer again";
    EXPECT_FALSE(b.Social().IsBusy());
    EXPECT_EQ(b.App().analytics().Count("login:open"), nHomeEntries) << "no reload";
    EXPECT_EQ(b.Data().GetCurrencyCount(Currency::Gold), 55);
}

struct OverwriteCase {
    const char* Name;
    bool Yes;
    bool FromLevel;  // the question asked in a level's settings
};

class Overwrite : public SocialDialogs, public ::testing::WithParamInterface<OverwriteCase> {};

// Install A plays to level 3 with its coins; install B, with its own progress, logs in
// with A's account: yes gives B exactly A's progress on the reloaded home screen, no
// keeps B's. Either way the question closes and the account is B's now.
TEST_P(Overwrite, TheAnswerDecidesWhoseProgressStays) {
    const OverwriteCase& c = GetParam();
    int nCoinsA = 0, nLevelA = 0;
    {
        SocialInstall a(Port());
        ASSERT_TRUE(a.LinkNewAccount());
        ASSERT_TRUE(HelpDialog::UnlockUpTo(a.Data(), 3));
        a.Data().SetCurrencyCount(Currency::Gold, 777);
        nCoinsA = 777;
        nLevelA = a.Data().CurrentLevel();
        a.Settle();
    }
    SocialInstall b(Port());
    b.Data().SetCurrentLevel(2);
    b.Data().SetHighestLevel(2);
    b.Data().SetCurrencyCount(Currency::Gold, 55);
    b.Settle();
    if (c.FromLevel) b.EnterLevel();
    else b.EnterHome();
    b.OpenSettings();
    b.Tap(b.Settings().BtFacebook);
    b.App().Advance(0.7f);
    b.Tap(b.Social().BtLogin);
    b.Answer("Ada", "ada password", &SocialLoginDialog::BtLogin);
    ASSERT_TRUE(b.PumpUntil([&] { return b.Social().IsShown(); }));
    b.App().Advance(0.7f);
    ASSERT_TRUE(b.Social().Overwrite->ActiveInHierarchy());
    EXPECT_FALSE(b.Social().FirstLogin->ActiveSelf());
    EXPECT_EQ(b.Data().GetCurrencyCount(Currency::Gold), 55) << "nothing paid for an account that has had its gift";

    const size_t nHomeEntries = b.App().analytics().Count("login:open");
    b.Tap(c.Yes ? b.Social().BtYes : b.Social().BtNo);
    b.Tap(c.Yes ? b.Social().BtNo : b.Social().BtYes);  // a second answer a frame later changes nothing
    if (c.Yes) {
        ASSERT_TRUE(b.PumpUntil([&] {
            return b.App().Scene() == kHomeSceneName && b.App().analytics().Count("login:open") > nHomeEntries;
        }));
        b.App().Advance(1.5f);
        EXPECT_EQ(b.Data().GetCurrencyCount(Currency::Gold), nCoinsA);
        EXPECT_EQ(b.Data().CurrentLevel(), nLevelA);
        EXPECT_EQ(GameHead::instance->GoldCount->Text->Content, std::to_string(nCoinsA)) << "the home screen shows it";
        EXPECT_FALSE(LoadingManager::instance->m_dialogLoading->GetNode()->ActiveSelf());
    } else {
        ASSERT_TRUE(b.PumpUntil([&] { return !b.Social().IsShown(); }));
        EXPECT_EQ(b.Data().GetCurrencyCount(Currency::Gold), 55);
        EXPECT_EQ(b.Data().CurrentLevel(), 2);
    }
    b.Settle();
    EXPECT_EQ(SdkManager::instance().TmpOldUid(), "");
    // The account is this install's now: logging in again only says the gift was had.
    SdkManager::instance().FBLogout();
    b.EnterHome();
    b.OpenSettings();
    b.Tap(b.Settings().BtFacebook);
    if (c.Yes) {
        // A's record carried the gift's flag: the login starts at once.
        b.Answer("Ada", "ada password", &SocialLoginDialog::BtLogin);
    } else {
        b.App().Advance(0.7f);
        b.Tap(b.Social().BtLogin);
        b.Answer("Ada", "ada password", &SocialLoginDialog::BtLogin);
    }
    ASSERT_TRUE(b.PumpUntil([] { return TipsDialog::instance && TipsDialog::instance->IsShown(); }));
}

INSTANTIATE_TEST_SUITE_P(SocialDialogs, Overwrite,
                         ::testing::Values(OverwriteCase{"YesAtHome", true, false}, OverwriteCase{"NoAtHome", false, false},
                                           OverwriteCase{"YesInALevel", true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace ink::test
