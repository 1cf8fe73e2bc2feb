// The settings dialog as a player uses it, on the home screen and in a level: the music
// and sound switches (kept across a restart), the feedback mail and the privacy page
// through the system's address handler, the language row, and the way into the social
// login with its one-time gift.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "frontend/FrontTestApp.h"
#include "RecordingOpener.h"
#include "platform/Url.h"
#include "play/GameHead.h"
#include "services/SdkManager.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"
#include "ui/FacebookDialog.h"
#include "ui/LanguageDialog.h"
#include "ui/AccessibilityDialog.h"
#include "ui/SettingDialog.h"
#include "ui/TipsDialog.h"
#include "content/ContentLoader.h"
#include "content/TextIds.h"

namespace ink::test {
namespace {

namespace fs = std::filesystem;

class Settings : public ::testing::Test {
protected:
    Settings() = default;
    explicit Settings(GameTestApp::Options options) : app(std::move(options)) {}
    FrontTestApp app;

    // The facade reads its deployment settings as at a start: the shipped ones, or a
    // test's own file when sConfig is given.
    void StartSdk(const std::string& sConfig = "") {
        fs::path dir = INKLING_ASSETS_DIR;
        if (!sConfig.empty()) {
            dir = app.DataDir() / "assets";
            fs::create_directories(dir);
            std::ofstream(dir / SdkManager::kConfigResource) << sConfig;
        }
        SdkManager::instance().SetEnvironment({app.DataDir(), dir, &app.clock(), &app.prefs(), true});
        SdkManager::instance().InitSdk();
    }
    void EnterHome() {
        app.data().ToGetDialyReward();  // today's gift is taken: nothing covers the head bar
        app.Enter(kHomeSceneName);
        ASSERT_NE(LoadingManager::instance, nullptr);
        app.Advance(1.5f);
    }
    SettingDialog& Dialog() {
        if (PlayManager::instance) return *PlayManager::instance->m_dialogSetting;
        return *LoadingManager::instance->m_dialogSetting;
    }
    std::string Text(int nId) { return app.language().GetTextById(nId); }
    void OpenSettings() {
        // The live screen's bar: the level-complete dialog carries a second, hidden one.
        ASSERT_NE(GameHead::instance, nullptr);
        Tap(GameHead::instance->BtSetting);
        app.Advance(0.7f);
        ASSERT_TRUE(Dialog().IsShown());
    }
    void Tap(Node* n) {
        ASSERT_NE(n, nullptr);
        ASSERT_TRUE(n->ActiveInHierarchy()) << n->Name;
        app.Tap(n->CanvasPosition());
    }
    std::string Status(const std::string& sEvent) {
        const RecordedEvent* e = app.analytics().Last(sEvent);
        const EventValue* v = e ? e->Fields.Find("status") : nullptr;
        return v ? v->ToText() : "";
    }
};

TEST_F(Settings, OpeningLogsAndTheHomeButtonOpensTheHomeDialog) {
    EnterHome();
    OpenSettings();
    EXPECT_EQ(app.analytics().Count("login:click:setting"), 1);
    EXPECT_EQ(app.analytics().Count("setting:click:open"), 1);
    EXPECT_TRUE(app.ShowsText(Text(TextId::Settings)));
    Tap(Dialog().BtClose);
    app.Frame();
    EXPECT_FALSE(Dialog().IsShown());
    EXPECT_EQ(app.analytics().Count("setting:click:close"), 1);
}

// Each switch: off, then on, each time with its event and its look, and the choice read
// again by a new run of the game.
TEST_F(Settings, EachSwitchTurnsAndIsKeptAcrossARestart) {
    struct Row {
        const char* Event;
        Node* SettingDialog::*Button;
        Node* SettingDialog::*On;
        Node* SettingDialog::*Off;
        bool (AudioManager::*Status)() const;
    };
    const Row listRows[] = {
        {"setting:click:music", &SettingDialog::BtMusic, &SettingDialog::MusicOn, &SettingDialog::MusicOff,
         &AudioManager::MusicStatus},
        {"setting:click:sound", &SettingDialog::BtSound, &SettingDialog::SoundOn, &SettingDialog::SoundOff,
         &AudioManager::SoundStatus},
    };
    for (const Row& r : listRows) {
        SCOPED_TRACE(r.Event);
        EnterHome();
        OpenSettings();
        EXPECT_TRUE((Dialog().*r.On)->ActiveSelf());
        EXPECT_FALSE((Dialog().*r.Off)->ActiveSelf());

        Tap(Dialog().*r.Button);
        EXPECT_EQ(Status(r.Event), "false");
        EXPECT_FALSE((app.audioManager().*r.Status)());
        EXPECT_FALSE((Dialog().*r.On)->ActiveSelf());
        EXPECT_TRUE(app.IsDrawn((Dialog().*r.Off)->Child("Text"))) << "the switch says Off in words";

        app.Restart();
        EnterHome();
        EXPECT_FALSE((app.audioManager().*r.Status)()) << "read again by a new run";
        OpenSettings();
        EXPECT_TRUE((Dialog().*r.Off)->ActiveSelf());
        Tap(Dialog().*r.Button);
        EXPECT_EQ(Status(r.Event), "true");
        EXPECT_TRUE((app.audioManager().*r.Status)());
        EXPECT_TRUE((Dialog().*r.On)->ActiveSelf());
        EXPECT_EQ(app.analytics().Count(r.Event), 2);
        Tap(Dialog().BtClose);
        app.analytics().Clear();
    }
}

TEST_F(Settings, MusicOffStopsTheMusicAndSoundOffSilencesTheButtons) {
    EnterHome();
    ASSERT_TRUE(app.audio().IsMusicPlaying());
    OpenSettings();
    Tap(Dialog().BtMusic);
    EXPECT_FALSE(app.audio().IsMusicPlaying());
    Tap(Dialog().BtSound);
    app.audio().ClearPlayed();
    Tap(Dialog().BtMusic);  // a button press with sound off: no click
    EXPECT_TRUE(app.audio().IsMusicPlaying());
    for (const PlayedSound& p : app.audio().Played()) EXPECT_NE(p.Kind, AudioKind::Effect) << p.Name;
}

TEST_F(Settings, TheFeedbackMailIsExactlyTheEscapedAddress) {
    StartSdk();
    RecordingOpener opener(app.DataDir());
    EnterHome();
    OpenSettings();
    Tap(Dialog().BtContact);
    // Written out by hand: blank lines, the seven asterisks, two spaces after "Version:".
    const std::string sExpected =
        "mailto:feedback@inkling.example?subject=PLAYER_FEEDBACK&body="
        "%0A%0A%0A%2A%2A%2A%2A%2A%2A%2A%0APlease%20don%27t%20delete%20the%20important%20info%20below%21"
        "%0AVersion%3A%20%20" + PercentEncode(Os::AppVersion()) +
        "%0APlatform%3A%20Linux%0APackageName%3A%20" + PercentEncode(Os::PackageIdentifier()) +
        "%0A%0ASent%20from%20my%20" + PercentEncode(Os::DeviceName());
    EXPECT_EQ(opener.Take(), sExpected);
    EXPECT_EQ(app.analytics().Count("setting:click:contact"), 1);
    EXPECT_TRUE(Dialog().IsShown()) << "the dialog stays";
}

TEST_F(Settings, WithoutAMailAppThePlayerIsToldWhereToWrite) {
    StartSdk();
    Os::SetUrlOpener({(app.DataDir() / "no-such-handler").string()});
    EnterHome();
    OpenSettings();
    Tap(Dialog().BtContact);
    Os::SetUrlOpener({});
    TipsDialog* tips = LoadingManager::instance->m_dialogTips;
    ASSERT_TRUE(tips->IsShown());
    EXPECT_NE(tips->TextTips->Text->Content.find("feedback@inkling.example"), std::string::npos);
    Tap(tips->BtClose);
    EXPECT_FALSE(tips->IsShown());
    EXPECT_TRUE(Dialog().IsShown());
}

// The privacy page is a deployment setting; only a web address reaches the system.
struct PrivacyRow {
    const char* Config;  // "" for the shipped settings
    const char* Opened;  // "" when nothing may open
};

class PrivacyPage : public Settings, public ::testing::WithParamInterface<PrivacyRow> {};

TEST_P(PrivacyPage, OpensOnlyAWebAddress) {
    const PrivacyRow& r = GetParam();
    StartSdk(r.Config);
    RecordingOpener opener(app.DataDir());
    EnterHome();
    OpenSettings();
    Tap(Dialog().BtPrivacy);
    if (*r.Opened) EXPECT_EQ(opener.Take(), r.Opened);
    else EXPECT_TRUE(opener.NothingOpened());
    EXPECT_EQ(app.analytics().Count("setting:click:privacy"), 1);
}

INSTANTIATE_TEST_SUITE_P(Settings, PrivacyPage,
                         ::testing::Values(PrivacyRow{"", "https://inkling.example/privacy"},
                                           PrivacyRow{R"({"PrivacyUrl": "https://example.org/p?x=1"})", "https://example.org/p?x=1"},
                                           PrivacyRow{R"({"PrivacyUrl": "mailto:someone@example.org"})", ""},
                                           PrivacyRow{R"({"PrivacyUrl": "file:///etc/passwd"})", ""},
                                           PrivacyRow{R"({"PrivacyUrl": "https://example.org/a b"})", ""},
                                           PrivacyRow{R"({})", ""}));

class ShippedSettings : public Settings {
protected:
    ShippedSettings() : Settings(Shipped()) {}
    static GameTestApp::Options Shipped() {
        GameTestApp::Options o = BaseContent();
        o.AssetsDir = INKLING_ASSETS_DIR;
        return o;
    }
};

TEST_F(ShippedSettings, TheLanguageRowOpensThePickerOverTheSettings) {
    EnterHome();
    OpenSettings();
    EXPECT_TRUE(app.IsDrawn(Dialog().BtLanguage->Child("Text")));
    EXPECT_EQ(Dialog().BtLanguage->Child("Text")->Text->Content, "English");
    Tap(Dialog().BtLanguage);
    app.Advance(0.7f);
    ASSERT_TRUE(Dialog().m_dialogLanguage->IsShown());
    EXPECT_TRUE(app.ShowsText("\u2713 English"));
    Tap(Dialog().m_dialogLanguage->BtClose);
    EXPECT_FALSE(Dialog().m_dialogLanguage->IsShown());
    EXPECT_TRUE(Dialog().IsShown());
    // The accessibility row opens its options over the settings as well.
    ASSERT_TRUE(Dialog().BtAccessibility->ActiveInHierarchy());
    Tap(Dialog().BtAccessibility);
    app.Advance(0.7f);
    ASSERT_NE(Dialog().m_dialogAccessibility, nullptr);
    EXPECT_TRUE(Dialog().m_dialogAccessibility->IsShown());
    EXPECT_TRUE(Dialog().IsShown());
}

// A language whose files cannot be read: the picker closes and the player is told, in the
// language still in play, instead of nothing seeming to happen.
TEST(SettingsLanguage, ARefusedSwitchTellsThePlayerInTheLanguageStillInPlay) {
    const fs::path dir = fs::temp_directory_path() / ("inkling-refused-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(INKLING_ASSETS_DIR) / "content", dir / "content");
    std::ofstream(dir / "content" / "levels_es.json", std::ios::trunc) << "{\"levelArray\": [";
    ContentLoadResult loaded = LoadGameContent(dir, CountryAssets::WhenNeeded);
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    GameTestApp::Options o = BaseContent();
    o.AssetsDir = INKLING_ASSETS_DIR;
    o.Content = std::make_shared<const GameContent>(loaded.TakeContent());
    {
        FrontTestApp app(o);
        app.data().ToGetDialyReward();
        app.Enter(kHomeSceneName);
        app.Advance(1.5f);
        SettingDialog& settings = *LoadingManager::instance->m_dialogSetting;
        app.Tap(GameHead::instance->BtSetting->CanvasPosition());
        app.Advance(0.7f);
        app.Tap(settings.BtLanguage->CanvasPosition());
        app.Advance(0.7f);
        LanguageDialog& picker = *settings.m_dialogLanguage;
        ASSERT_TRUE(picker.IsShown());
        const auto spanish = std::find_if(picker.ChoiceList.begin(), picker.ChoiceList.end(),
                                          [](const auto& c) { return c.Type == CountryType::Spain; });
        ASSERT_NE(spanish, picker.ChoiceList.end());
        app.Tap(spanish->Button->CanvasPosition());
        app.Advance(0.7f);
        EXPECT_FALSE(picker.IsShown());
        EXPECT_EQ(app.language().GetCurrentCountryType(), CountryType::English);
        ASSERT_NE(TipsDialog::instance, nullptr);
        EXPECT_TRUE(TipsDialog::instance->IsShown());
        EXPECT_TRUE(app.ShowsText("This language can't be loaded now.")) << "told in English, still in play";
        EXPECT_FALSE(app.ShowsText("Este idioma no se puede cargar ahora."));
    }
    fs::remove_all(dir);
}

// Every row is captioned in the language in play, the way into the accessibility options too.
TEST_F(ShippedSettings, EachRowIsCaptionedInTheLanguageInPlay) {
    struct Case {
        CountryType Country;
        const char* Music;
        const char* Accessibility;
    };
    for (const Case& c : {Case{CountryType::Spain, "Música", "Accesibilidad"}, Case{CountryType::French, "Musique", "Accessibilité"}}) {
        SCOPED_TRACE(c.Accessibility);
        app.language().SwitchCountry(c.Country);
        EnterHome();
        OpenSettings();
        EXPECT_EQ(Dialog().Multi_Music->Text->Content, c.Music);
        const Node* caption = Dialog().BtAccessibility->Parent()->Child("Caption");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->Text->Content, c.Accessibility);
    }
}

// Logged out: the label invites to log in; the coin shows while the gift is unpaid. With
// the gift unpaid, the social button leads to the first-login offer from either screen.
TEST_F(Settings, LoggedOutTheSocialButtonsLeadToTheOffer) {
    for (bool bPaid : {false, true}) {
        SCOPED_TRACE(bPaid);
        app.data().SetFacebookGoldReceived(bPaid);
        EnterHome();
        OpenSettings();
        EXPECT_EQ(Dialog().Multi_Facebook->Text->Content, Text(TextId::SocialLogin));
        EXPECT_EQ(Dialog().ImgCoin->ActiveSelf(), !bPaid);
        EXPECT_EQ(LoadingManager::instance->FacebookCoin->ActiveSelf(), !bPaid);
        Tap(Dialog().BtClose);
    }
    app.data().SetFacebookGoldReceived(false);
    EnterHome();
    const int nCoins = app.data().GetCurrencyCount(Currency::Gold);
    FacebookDialog* fb = LoadingManager::instance->m_dialogFacebook;
    for (int nWay = 0; nWay < 2; ++nWay) {
        SCOPED_TRACE(nWay);
        if (nWay == 0) {
            OpenSettings();
            Tap(Dialog().BtFacebook);
            EXPECT_FALSE(Dialog().IsShown()) << "the settings close";
        } else {
            ASSERT_TRUE(app.Click("BtFacebook"));  // the head bar's social button
        }
        app.Advance(0.7f);
        ASSERT_TRUE(fb->IsShown());
        EXPECT_TRUE(fb->FirstLogin->ActiveSelf());
        EXPECT_FALSE(fb->Overwrite->ActiveSelf());
        EXPECT_TRUE(app.ShowsText("+500"));
        Tap(fb->BtClose);
        EXPECT_FALSE(fb->IsShown());
    }
    EXPECT_EQ(app.data().GetCurrencyCount(Currency::Gold), nCoins) << "nothing paid by looking";
}

TEST_F(Settings, TheLevelOpensItsOwnDialogWithoutTheHomeEvent) {
    for (int n = 1; n <= 11; ++n) app.data().SetGuideFinished(n);  // no tutorial in front of the bar
    app.Enter(kPlaySceneName);
    ASSERT_NE(PlayManager::instance, nullptr);
    app.Advance(1.5f);
    OpenSettings();
    EXPECT_EQ(app.analytics().Count("login:click:setting"), 0);
    EXPECT_EQ(app.analytics().Count("setting:click:open"), 1);
    EXPECT_TRUE(PlayManager::instance->IsDialogShowing()) << "the level's input waits";
    Tap(Dialog().BtMusic);
    EXPECT_FALSE(app.audioManager().MusicStatus());
    Tap(Dialog().BtClose);
    EXPECT_FALSE(PlayManager::instance->IsDialogShowing());
}

}  // namespace
}  // namespace ink::test
