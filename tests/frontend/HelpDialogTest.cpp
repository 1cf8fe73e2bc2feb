// The testers' panel through the home screen started with --debug: the level field and
// its messages, the jump (with the progress playing there would have left), and the
// wipe of the local data.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "FrontTestApp.h"
#include "frontend/HelpDialog.h"
#include "frontend/LoginPanel.h"
#include "platform/Dump.h"
#include "platform/Prefs.h"

namespace ink::test {
namespace {

// Runs the game on the shipped content with the testers' panel switched on, and drives that panel
// by clicks, typed text and keys. Tests usually call OpenPanel first, then act, then compare
// Progress snapshots taken before and after.
class DebugApp : public FrontTestApp {
public:
    // ShowHelp is static and outlives the app. It is set here, before a test enters the home
    // scene, and the destructor clears it so that later tests start without the panel.
    explicit DebugApp(bool bDebug = true) : FrontTestApp(Shipped()) { LoadingManager::ShowHelp = bDebug; }
    ~DebugApp() { LoadingManager::ShowHelp = false; }

    // Replaces the small fixture content that FrontTestApp uses by default, because the level and
    // theme numbers in these tests are those of the shipped assets.
    static Options Shipped() {
        Options o;
        o.AssetsDir = INKLING_ASSETS_DIR;
        return o;
    }
    void VisitHome() {
        Enter(kHomeSceneName);
        Advance(1.f);
        // The login panel may come up by itself on the home screen. It is closed so that every
        // test starts from the bare screen.
        if (LoginPanel::instance && LoginPanel::instance->IsShown()) LoginPanel::instance->OnCloseButtonClick();
    }
    HelpDialog& Panel() { return *LoadingManager::instance->m_dialogHelp; }
    void OpenPanel() {
        VisitHome();
        // A failed ASSERT leaves only this method, not the test that called it, so the calling
        // test carries on with the panel closed.
        ASSERT_TRUE(Click("BtHelp"));
        Advance(0.7f);
        ASSERT_TRUE(Panel().IsShown());
    }
    void Type(const std::string& s) {
        engine().PushText(s);
        Frame();
    }
    void Key(ink::Key k) {
        engine().PushKey(k);
        Frame();
    }
    // A hidden message node reads as an empty string whatever text it still holds, so "" means
    // that the player sees no message.
    std::string Message() {
        Node* n = Panel().TextMessage;
        return n->ActiveInHierarchy() ? n->Text->Content : "";
    }
    // Everything a jump may write, by name.
    std::map<std::string, int> Progress() {
        DataManager& dm = data();
        std::map<std::string, int> m;
        m["CurrentLevel"] = dm.CurrentLevel();
        m["HighestLevel"] = dm.HighestLevel();
        const int nLevels = static_cast<int>(dm.LevelAsset->levelArray.size());
        // Only passed levels get an entry. A level passed in one snapshot but not in the other
        // therefore shows up as a missing key when the maps are compared.
        for (int k = 1; k <= nLevels; ++k)
            if (dm.IsLevelPassed(k)) m["Passed" + std::to_string(k)] = 1;
        for (int t = 1; t <= dm.GetThemeCount(); ++t) {
            m["ThemeLock" + std::to_string(t)] = dm.IsThemeLock(t);
            m["ThemeFinished" + std::to_string(t)] = dm.GetThemeFinishedLevel(t);
        }
        for (int g = 1; g <= 11; ++g) m["Guide" + std::to_string(g)] = dm.IsGuideFinished(g);
        for (PropType p : {PropType::Shuffle, PropType::Hint, PropType::Magic})
            m["PropShow" + std::to_string(static_cast<int>(p))] = dm.IsPropShow(p);
        m["ExtraShow"] = dm.IsExtraShow();
        m["QuizEnable"] = dm.IsQuizEnable();
        m["Grammar"] = dm.IsQuizModeEnable(QuizType::Grammar);
        m["Mentality"] = dm.IsQuizModeEnable(QuizType::Mentality);
        m["ThemeEnable"] = dm.IsThemeEnable();
        m["CollectEnable"] = dm.IsCollectEnable();
        return m;
    }
};

// Searches the dumped tree depth first and stops at the first node with the name. A node without a
// name or children is simply no match.
bool DumpHas(const nlohmann::json& j, const std::string& sName) {
    if (j.value("name", "") == sName) return true;
    if (auto it = j.find("children"); it != j.end())
        for (const auto& c : *it)
            if (DumpHas(c, sName)) return true;
    return false;
}

TEST(DebugPanel, OnlyADebugStartShowsItsButton) {
    {
        // The inner block ends this app before the next one is made. Were it to end later, its
        // destructor would clear the flag that the second app had just set.
        DebugApp app(false);
        app.VisitHome();
        EXPECT_FALSE(LoadingManager::instance->BtHelp->ActiveSelf());
        // Calls the handler directly, since hiding the button is not enough: without the debug
        // flag the handler itself must refuse to open the panel.
        LoadingManager::instance->OnClickBtHelp();
        EXPECT_FALSE(app.Panel().IsShown());
    }
    DebugApp app;
    app.OpenPanel();
    EXPECT_TRUE(DumpHas(DumpTree(*app.engine().Root()), "m_dialogHelp"));
    EXPECT_EQ(app.engine().Focused(), app.Panel().TextLevel) << "ready to type";
    app.Key(Key::Escape);
    EXPECT_FALSE(app.Panel().IsShown());
}

TEST(DebugPanel, BadNumbersSayWhyAndChangeNothing) {
    struct Case {
        const char* Typed;
        const char* Message;
    };
    // The typed text and the text the field keeps can differ. "abc-" leaves the field empty and
    // "99999" is cut to 9999, and the messages speak of what was kept, leading zeros included.
    const Case listCases[] = {
        {"", "Type a level number"},
        {"abc-", "Type a level number"},  // the field takes digits only
        {"0", "No level 0: levels go from 1 to 160"},
        {"000", "No level 000: levels go from 1 to 160"},
        {"161", "No level 161: levels go from 1 to 160"},
        {"99999", "No level 9999: levels go from 1 to 160"},  // four digits at most
    };
    DebugApp app;
    app.data().SetCurrentLevel(7);
    app.data().SetLevelPassed(3);
    app.OpenPanel();
    // Taken after the panel is open, so that anything written on the way there is not blamed on
    // the refused numbers.
    const auto before = app.Progress();
    for (const Case& c : listCases) {
        SCOPED_TRACE(c.Typed);
        // A refused number stays in the field. Six presses are more than its four digits need, and
        // extra ones on an empty field do no harm.
        for (int i = 0; i < 6; ++i) app.Key(Key::Backspace);
        app.Type(c.Typed);
        // Where nothing was accepted, as with "" and "abc-", the field did not change and the
        // previous message may still stand, so the check is skipped.
        if (!app.Panel().TextLevel->TextField->Value.empty()) {
            EXPECT_EQ(app.Message(), "") << "typing clears the last message";
        }
        app.Key(Key::Enter);
        EXPECT_EQ(app.Message(), c.Message);
        // Two frames are enough for an accepted jump to change the scene, so a wrongly accepted
        // number would be seen by the checks below.
        app.Frames(2);
        EXPECT_EQ(app.Scene(), kHomeSceneName);
        EXPECT_TRUE(app.Panel().IsShown());
        EXPECT_EQ(app.Progress(), before);
    }
    // Text the field would never take is refused all the same.
    for (const char* s : {"12a", "-3", " 7", "1e2"}) {
        int n = 0;
        std::string sError;
        // ParseLevel is called directly because the field filters such characters out before they
        // could reach it. Signs, blanks and exponents must be refused, not partly read as a
        // number.
        EXPECT_FALSE(HelpDialog::ParseLevel(app.data(), s, n, sError)) << s;
        EXPECT_EQ(sError, std::string("\"") + s + "\" is not a level number");
    }
}

// Levels of the shipped content: theme 1 holds 1-15, theme 2 16-35, theme 3 36-55;
// the quiz opens at 20, the daily gift at 10.
TEST(DebugPanel, AJumpOpensTheLevelWithTheProgressBeforeIt) {
    // Level is the jump target, and Theme and Section are where the content places it. The flags
    // are the state expected on arrival; the names ending in 8, 10 and 11 stand for the guides
    // with those numbers.
    struct Case {
        int Level;
        int Theme, Section;
        bool Quiz, Grammar8, Daily10, ThemeEnable, Mentality, Guide11;
    };
    const Case listCases[] = {
        {1, 1, 1, false, false, false, false, false, false},
        {15, 1, 15, false, false, true, false, false, false},  // last of a theme
        {16, 2, 1, false, false, true, true, false, false},
        {20, 2, 5, true, false, true, true, false, false},    // the quiz level: opened, not yet offered
        {36, 3, 1, true, true, true, true, true, false},      // mentality opened, offered here
        {37, 3, 2, true, true, true, true, true, true},
        {80, 5, 5, true, true, true, true, true, true},
        {160, 8, 23, true, true, true, true, true, true},     // the last of the content
    };
    for (const Case& c : listCases) {
        SCOPED_TRACE(c.Level);
        DebugApp app;
        // The table is checked against the content first, so a change to the levels fails here and
        // not as a puzzling difference in progress.
        const LevelItem* item = app.data().GetLevelData(c.Level);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->chapter, c.Theme);
        ASSERT_EQ(item->section, c.Section);
        app.OpenPanel();
        app.Type(std::to_string(c.Level));
        ASSERT_TRUE(app.Click("BtJump"));
        ASSERT_TRUE(app.RunUntil([] { return PlayManager::instance != nullptr; }, 1.f));
        app.Frame();
        EXPECT_EQ(app.Scene(), kPlaySceneName);
        ASSERT_NE(app.data().CurrentBoard, nullptr);
        EXPECT_EQ(app.data().CurrentBoard->Level, c.Level);

        DataManager& dm = app.data();
        EXPECT_EQ(dm.CurrentLevel(), c.Level);
        // Strictly below the target: the level jumped to is open for play but not yet passed.
        for (int k = 1; k <= 160; ++k) ASSERT_EQ(dm.IsLevelPassed(k), k < c.Level) << "level " << k;
        for (int t = 1; t <= dm.GetThemeCount(); ++t) {
            EXPECT_EQ(dm.IsThemeLock(t), t > c.Theme) << "theme " << t;
            // Earlier themes are complete, the target's theme counts the levels before it, and
            // later ones have none. For level 36 that gives 15 for theme 1, 20 for theme 2 and 0
            // for theme 3, where it is section 1.
            const int nFinished = t < c.Theme ? dm.GetThemeLevelCount(t) : t == c.Theme ? item->section - 1 : 0;
            EXPECT_EQ(dm.GetThemeFinishedLevel(t), nFinished) << "theme " << t;
        }
        EXPECT_EQ(dm.IsQuizEnable(), c.Quiz);
        EXPECT_EQ(dm.IsQuizModeEnable(QuizType::Grammar), c.Quiz);
        EXPECT_EQ(dm.IsGuideFinished(8), c.Grammar8);
        EXPECT_EQ(dm.IsGuideFinished(10), c.Daily10);
        EXPECT_EQ(dm.IsThemeEnable(), c.ThemeEnable);
        EXPECT_EQ(dm.IsQuizModeEnable(QuizType::Mentality), c.Mentality);
        EXPECT_EQ(dm.IsGuideFinished(11), c.Guide11);
        EXPECT_EQ(dm.IsCollectEnable(), c.Level > 1);
        // A lesson belongs to its own level, so jumping exactly onto that level leaves it still to
        // come; only a higher target counts it as done.
        EXPECT_EQ(dm.IsPropShow(PropType::Hint), c.Level > dm.HintAndShuffleGuideLevel);
        EXPECT_EQ(dm.IsPropShow(PropType::Magic), c.Level > dm.MagicGuideLevel);
        EXPECT_EQ(dm.IsGuideFinished(1), c.Level > dm.LinkGuideLevel);

        // Durable: a new run reads the same.
        const auto progress = app.Progress();
        app.Restart();
        EXPECT_EQ(app.Progress(), progress);
    }
}

TEST(DebugPanel, AJumpLeavesWhatPlayingUpToTheLevelLeft) {
    constexpr int kLevel = 12;  // past the link, prop, magic, extra and daily levels
    std::map<std::string, int> listPlayed;
    {
        DebugApp played;  // one engine at a time
        // Plays from the first level with the same steps a player would take. The assertion in the
        // loop ends the test when a level is not won in time, so it cannot run forever.
        played.Enter(kPlaySceneName);
        while (played.data().CurrentLevel() < kLevel) ASSERT_TRUE(played.WinLevel());
        // Copied into a plain map because the app and its data end with this block.
        listPlayed = played.Progress();
    }

    DebugApp jumped;
    jumped.OpenPanel();
    jumped.Type(std::to_string(kLevel));
    // Enter in the level field must jump just as a click on the button does.
    jumped.Key(Key::Enter);
    jumped.Frames(2);
    ASSERT_EQ(jumped.Scene(), kPlaySceneName);
    auto listJumped = jumped.Progress();
    // The extra-word lesson comes with the first extra word, which the bot never links.
    for (auto* list : {&listPlayed, &listJumped}) {
        list->erase("Guide6");
        list->erase("ExtraShow");
    }
    EXPECT_EQ(listJumped, listPlayed);
    // Guide 6 was taken out of the comparison above, so its value after the jump is checked by
    // itself: the lesson counts as done.
    EXPECT_TRUE(jumped.data().IsGuideFinished(6));
}

TEST(DebugPanel, ClearAllDataWipesThePreferencesAndKeepsTheBackups) {
    DebugApp app;
    DataManager& dm = app.data();
    // Touches several kinds of stored state, from level and guide to gold, themes and a bare
    // preference, so that a wipe which misses one of them is noticed.
    dm.SetCurrentLevel(42);
    dm.SetGuideFinished(10);
    dm.ToGetDialyReward();
    dm.AddCurrency(Currency::Gold, 500, "", false);
    dm.AddUnlockTheme(3);
    app.prefs().SetString("PushToken", "abc");
    // A stand-alone file in the data folder, named like a set-aside copy of the preferences. The
    // wipe must leave it in place, though only its existence is checked.
    const auto backup = app.DataDir() / "prefs.db.broken-20260101-120000";
    std::ofstream(backup) << "old";
    app.OpenPanel();
    ASSERT_TRUE(app.Click("BtClearAllData"));
    app.Frames(2);
    EXPECT_EQ(app.Scene(), kHomeSceneName);
    EXPECT_NE(LoadingManager::instance, nullptr);
    EXPECT_FALSE(app.prefs().HasKey("PushToken"));
    // Cleared values fall back to those of a new player, so gold returns to its starting amount,
    // not to zero.
    EXPECT_EQ(dm.CurrentLevel(), 1);
    EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), dm.DefaultGold);
    EXPECT_TRUE(dm.IsThemeLock(3)) << "the in-memory list was read again";
    EXPECT_FALSE(dm.IsGuideFinished(10));
    EXPECT_TRUE(std::filesystem::exists(backup));
    // The checks above could pass on values held in memory. After the restart they have to come
    // from what was stored.
    app.Restart();
    EXPECT_EQ(app.data().CurrentLevel(), 1) << "the wipe is on disk";
    EXPECT_FALSE(app.prefs().HasKey("LastDialyTime"));
}

}  // namespace
}  // namespace ink::test
