// The language switch as a player makes it: the home screen's settings button opens the
// language picker; each language plays its own levels and keeps its own progress and
// saved boards, coins are shared, and a new run starts in the language last chosen.
#include <gtest/gtest.h>

#include "FrontTestApp.h"
#include "content/WordBoard.h"
#include "play/SentenceWord.h"
#include "play/WordRegion.h"
#include "state/DataManager.h"
#include "state/LanguageManager.h"
#include "ui/LanguageDialog.h"
#include "ui/SettingDialog.h"

namespace ink::test {
namespace {

GameTestApp::Options Shipped() {
    GameTestApp::Options o = BaseContent(/*bCreatePersistent=*/false);
    o.AssetsDir = INKLING_ASSETS_DIR;
    return o;
}

class LanguageSwitch : public ::testing::Test {
protected:
    FrontTestApp app{Shipped()};

    void SetUp() override {
        app.Enter(kStartSceneName);
        ASSERT_TRUE(ReachHome());
        // Tutorials are their own tests; here they would only stand in front of the buttons.
        for (int n = 1; n <= 11; ++n) app.data().SetGuideFinished(n);
        app.data().ToGetDialyReward();  // and today's gift is taken
    }
    bool ReachHome() {
        return app.RunUntil([&] { return app.Scene() == kHomeSceneName; }, 6.f) &&
               app.RunUntil([] { return LoadingManager::instance && LoadingManager::instance->IntroDone(); }, 3.f);
    }
    /// Settings, then its language row: the picker opens over the settings.
    void OpenPicker() {
        ASSERT_TRUE(app.Click("BtSetting"));
        app.Advance(0.7f);
        ASSERT_TRUE(app.Click("BtLanguage"));
        app.Advance(0.7f);
    }
    /// The picker, then the language's button, then the reloaded home screen.
    void SwitchTo(CountryType type) {
        OpenPicker();
        LanguageDialog* dialog = LoadingManager::instance->m_dialogLanguage;
        ASSERT_TRUE(dialog && dialog->IsShown());
        ASSERT_TRUE(app.Click(std::string("BtLanguage") + CountryTypeName(type)));
        app.Frame();
        ASSERT_TRUE(ReachHome());
        ASSERT_EQ(app.language().GetCurrentCountryType(), type);
    }
    void EnterLevel() {
        ASSERT_TRUE(app.Click("BtPlay"));
        ASSERT_TRUE(app.RunUntil([&] { return app.Scene() == kPlaySceneName && PlayManager::instance; }, 3.f));
        app.Advance(1.5f);
    }
    void ReturnHome() {
        app.Advance(1.5f);  // the head bar slides in with the level
        ASSERT_TRUE(app.Click("BtReturn"));
        ASSERT_TRUE(ReachHome());
    }
};

TEST_F(LanguageSwitch, EachLanguageKeepsItsProgressAndBoardsAndARestartKeepsTheChoice) {
    DataManager& dm = app.data();
    EXPECT_TRUE(app.ShowsText("Play"));
    EnterLevel();
    ASSERT_TRUE(app.WinLevel());  // English level 1, by dragging
    ASSERT_TRUE(app.RunUntil([] { return PlayManager::instance != nullptr; }, 3.f));
    ReturnHome();
    const int nGold = dm.GetCurrencyCount(Currency::Gold);
    ASSERT_EQ(dm.CurrentLevel(), 2);

    SwitchTo(CountryType::Spain);
    EXPECT_TRUE(app.ShowsText("Jugar"));
    EXPECT_FALSE(app.ShowsText("Play"));
    EXPECT_EQ(app.analytics().Count("setting:click:language"), 1u);
    EXPECT_EQ(dm.CurrentLevel(), 1);
    EnterLevel();
    ASSERT_TRUE(app.WinLevel());  // "Poco a poco se va lejos."
    ASSERT_TRUE(app.RunUntil([] { return PlayManager::instance && WordRegion::instance; }, 3.f));
    app.Advance(1.5f);
    // Level 2 half done: TARDE found, NUNCA to go.
    ASSERT_TRUE(app.LinkChosenWord());
    app.Advance(1.5f);
    ASSERT_EQ(dm.CurrentBoard->FoundedWords, std::vector<std::string>{"TARDE"});
    ReturnHome();
    const int nSpanishGold = dm.GetCurrencyCount(Currency::Gold);
    EXPECT_GE(nSpanishGold, nGold) << "coins are shared and only grew";

    SwitchTo(CountryType::French);
    EXPECT_TRUE(app.ShowsText("Jouer"));
    EXPECT_EQ(dm.CurrentLevel(), 1);
    EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), nSpanishGold);

    SwitchTo(CountryType::English);
    EXPECT_TRUE(app.ShowsText("Play"));
    EXPECT_EQ(dm.CurrentLevel(), 2);
    EXPECT_TRUE(dm.IsLevelPassed(1));
    EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), nSpanishGold);
    EXPECT_EQ(app.prefs().GetInt("es_CurrentLevel"), 2);
    EXPECT_EQ(app.prefs().GetInt("fr_CurrentLevel", 1), 1);

    SwitchTo(CountryType::Spain);
    app.Restart();
    app.Enter(kStartSceneName);
    ASSERT_TRUE(ReachHome());
    EXPECT_EQ(app.language().GetCurrentCountryType(), CountryType::Spain);
    EXPECT_TRUE(app.ShowsText("Jugar"));
    EXPECT_EQ(app.data().CurrentLevel(), 2);
    EnterLevel();
    // The half-done board came back through the restart.
    EXPECT_EQ(app.data().CurrentBoard->FoundedWords, std::vector<std::string>{"TARDE"});
    ASSERT_NE(WordRegion::instance->CurrentChoosenWord, nullptr);
    EXPECT_EQ(WordRegion::instance->CurrentChoosenWord->GetUpperWord(), "NUNCA");
}

TEST_F(LanguageSwitch, ThePickerMarksTheLanguageInPlayAndClosesWithoutSwitching) {
    OpenPicker();
    EXPECT_TRUE(app.ShowsText("\u2713 English"));
    EXPECT_TRUE(app.ShowsText("Español"));
    EXPECT_TRUE(app.ShowsText("Français"));
    const size_t nEvents = app.analytics().Events().size();
    ASSERT_TRUE(app.Click("BtLanguageEnglish"));  // the language in play: nothing to do
    app.Advance(0.5f);
    EXPECT_FALSE(LoadingManager::instance->m_dialogLanguage->IsShown());
    EXPECT_TRUE(LoadingManager::instance->m_dialogSetting->IsShown()) << "back to the settings it was opened from";
    app.Tap(LoadingManager::instance->m_dialogSetting->BtClose->CanvasPosition());
    app.Advance(0.2f);
    OpenPicker();
    app.Tap(LoadingManager::instance->m_dialogLanguage->BtClose->CanvasPosition());
    app.Advance(0.5f);
    EXPECT_FALSE(LoadingManager::instance->m_dialogLanguage->IsShown());
    EXPECT_EQ(app.language().GetCurrentCountryType(), CountryType::English);
    EXPECT_FALSE(app.prefs().HasKey("CurrentCountry")) << "English players keep exactly their stored keys";
    for (size_t i = nEvents; i < app.analytics().Events().size(); ++i)
        EXPECT_NE(app.analytics().Events()[i].Name, "setting:click:language");
}

// Every Spanish and French level is won by the bot, which drags across the wheel's
// letters as a player does. The sanitizer build, many times slower, plays the first
// theme of each.
struct LanguageCase {
    const char* Name;
    CountryType Type;
};

class EveryLevel : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(EveryLevel, IsWonByDraggingInItsLanguage) {
    FrontTestApp app(Shipped());
    app.prefs().SetInt("CurrentCountry", static_cast<int>(GetParam().Type));
    Autoplay* bot = nullptr;
    app.Enter(kStartSceneName);
    ASSERT_EQ(app.language().GetCurrentCountryType(), GetParam().Type);
    const int nLevels = static_cast<int>(app.data().LevelAsset->levelArray.size());
    ASSERT_GE(nLevels, 80);
    bot = Autoplay::Create(app.engine(), nLevels);
    bot->WhenDone = [] {};
    for (int i = 0; i < nLevels * 60 * 60 && !bot->IsDone(); ++i) app.Frame();
    ASSERT_TRUE(bot->IsDone()) << "won " << bot->LevelsWon() << " of " << nLevels;
    for (int n = 1; n <= nLevels; ++n) EXPECT_TRUE(app.data().IsLevelPassed(n)) << "level " << n;
    EXPECT_FALSE(app.prefs().HasKey("Level1Passed")) << "English progress untouched";
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryLevel,
                         ::testing::Values(LanguageCase{"Spanish", CountryType::Spain},
                                           LanguageCase{"French", CountryType::French}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace ink::test
