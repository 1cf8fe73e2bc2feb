/*
 * Checks the progress values DataManager keeps in preferences: their defaults, the exact keys and
 * values its setters write, which of them reach the player data sink, and how quiz levels advance.
 * Values go in through setters or as raw preferences and are read back through getters or straight
 * from app.prefs(). Per-language progress is stored under the country's prefix, empty for English
 * and "es_" for Spain, while currencies, guides and similar flags share one unprefixed key.
 * Restart, or a delayed CreatePersistent, makes the manager read the stored values anew.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <variant>

#include "GameTestApp.h"

namespace ink {
namespace {

using test::GameTestApp;
using Stored = std::variant<int, std::string>;

TEST(DataManagerProgressTest, FreshInstallReadsTheDefaults)
{
    GameTestApp app;
    DataManager& dm = app.data();
    // Flags convert to 0 or 1, so they share one int table with the counts. The getters run while
    // the table is built, before anything is set. Not every default is zero: levels, MentalityMode
    // and PlayClick start at 1 and CollectCorner starts true, so reading a missing key as 0 would
    // fail here.
    struct Case {
        const char* Name;
        int Actual;
        int Expected;
    } cases[] = {
        {"CurrentLevel", dm.CurrentLevel(), 1},
        {"HighestLevel", dm.HighestLevel(), 1},
        {"theme 1 unlocked", dm.IsThemeLock(1), false},
        {"theme 2 locked", dm.IsThemeLock(2), true},
        {"gold", dm.GetCurrencyCount(Currency::Gold), app.content().Settings.DefaultGold},
        {"hints", dm.GetCurrencyCount(Currency::Hint), 0},
        {"magics", dm.GetCurrencyCount(Currency::Magic), 0},
        {"ThemeFinishedLevel", dm.GetThemeFinishedLevel(1), 0},
        {"UnlockVideoTimes", dm.GetThemeUnlockVideoTimes(2), 0},
        {"LevelPassed", dm.IsLevelPassed(1), false},
        {"LevelKnowledge", dm.GetLevelKnowledge(1), 0},
        {"ExtraCount", dm.ExtraCount(), 0},
        {"KnowledgeCount", dm.KnowledgeCount(), 0},
        {"LevelBox", dm.LevelBox(), 0},
        {"QuizEnable", dm.IsQuizEnable(), false},
        {"QuizModeEnable", dm.IsQuizModeEnable(QuizType::Grammar), false},
        {"quiz current", dm.GetCurrentQuizLevel(QuizType::Mentality), 1},
        {"quiz highest", dm.GetHighestQuizLevel(QuizType::Mentality), 1},
        {"quiz best", dm.GetQuizBestScore(QuizType::Grammar), 0},
        {"QuizCorner", dm.QuizCornerEnable(), false},
        {"MentalityMode", dm.MentalityMode(), 1},
        {"guide", dm.IsGuideFinished(10), false},
        {"prop show", dm.IsPropShow(PropType::Hint), false},
        {"ExtraShow", dm.IsExtraShow(), false},
        {"CollectEnable", dm.IsCollectEnable(), false},
        {"CollectCorner", dm.IsCollectCorner(), true},
        {"ThemeEnable", dm.IsThemeEnable(), false},
        {"PlayClick", dm.PlayClick(), 1},
        {"FacebookGoldReceived", dm.FacebookGoldReceived(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Actual, c.Expected) << c.Name;
    EXPECT_EQ(dm.GetCurrentExtra(), "");
    EXPECT_EQ(dm.QuizEndTime(), "");
    // Theme 1 is open from the start without being stored; the UnlockTheme key appears only with
    // the first added theme.
    EXPECT_EQ(dm.UnlockThemeList, std::vector<int>{1});
}

// Each setter, under a language whose prefix is not empty: the exact key, the stored
// value (booleans as 1) and whether it went to the cloud mirror.
TEST(DataManagerProgressTest, SettersWriteTheirExactKeysAndMirrorUnlessLocal)
{
    GameTestApp app;
    app.language().SwitchCountry(CountryType::Spain);
    const std::string P = app.language().GetCountryData()->PrefsPre;
    // Stops the test if the prefix is empty, since a setter that forgot the prefix would then pass
    // unnoticed.
    ASSERT_EQ(P, "es_");
    DataManager& dm = app.data();
    std::map<std::string, Stored> mapMirror;
    // The sink receives each mirrored write as key and value. The map keeps the last value per
    // key, so writing a key twice still counts as one entry.
    SdkManager::instance().SetPlayerDataSink(
        [&](const std::string& k, const SdkManager::PlayerDataValue& v) { mapMirror[k] = v; });

    // The setters are wrapped in lambdas so that each runs in its own turn of the loop. The rows
    // share one app and build on its state: AddLevelKnowledge gives 0 + 7 = 7, and
    // AddUnlockTheme(2) stores "1;2;" because theme 1 is already in the list.
    struct Case {
        std::function<void()> Set;
        std::string Key;
        Stored Value;
        bool Mirrored;
    } cases[] = {
        {[&] { dm.SetHighestLevel(9); }, P + "HighestLevel", 9, true},
        {[&] { dm.SetThemeFinishedLevel(3, 4); }, P + "Theme3FinishedLevel", 4, true},
        {[&] { dm.SetThemeUnlockVideoTimes(5, 2); }, P + "Theme5UnlockVideoTimes", 2, true},
        {[&] { dm.SetLevelPassed(12); }, P + "Level12Passed", 1, true},
        {[&] { dm.AddLevelKnowledge(12, 7); }, P + "Level12Knowledge", 7, false},
        {[&] { dm.SetCurrentExtra("SOL;MAR;"); }, P + "CurrentExtra", std::string("SOL;MAR;"), true},
        {[&] { dm.SetExtraCount(3); }, P + "ExtraCount", 3, true},
        {[&] { dm.SetKnowledgeCount(40); }, P + "KnowledgeCount", 40, true},
        {[&] { dm.SetLevelBox(11); }, P + "LevelBox", 11, true},
        {[&] { dm.SetQuizEnable(); }, P + "QuizEnable", 1, true},
        {[&] { dm.SetQuizModeEnable(QuizType::Mentality); }, P + "QuizTypeMentalityEnable", 1, true},
        {[&] { dm.SetCurrentQuizLevel(6, QuizType::Grammar); }, P + "QuizGrammarCurrentLevel", 6, true},
        {[&] { dm.SetHighestQuizLevel(8, QuizType::Vocabulary); }, P + "QuizVocabularyHighestLevel", 8, true},
        {[&] { dm.SetQuizBestScore(70, QuizType::Grammar); }, P + "QuizGrammarBestScore", 70, true},
        {[&] { dm.SetQuizCornerEnable(true); }, P + "QuizCorner", 1, true},
        {[&] { dm.SetMentalityMode(0); }, P + "MentalityMode", 0, true},
        {[&] { dm.SetQuizEndTime("2026-01-01 12:03:00"); }, P + "QuizEndTime", std::string("2026-01-01 12:03:00"), true},
        {[&] { dm.AddUnlockTheme(2); }, P + "UnlockTheme", std::string("1;2;"), true},
        {[&] { dm.SetCurrencyCount(Currency::Gold, 77); }, "CurrencyGold", 77, true},
        {[&] { dm.SetCurrencyCount(Currency::Magic, 2); }, "CurrencyMagic", 2, true},
        {[&] { dm.SetGuideFinished(4); }, "Guide4Finished", 1, true},
        {[&] { dm.SetPropShow(PropType::Shuffle); }, "PropShuffleShow", 1, true},
        {[&] { dm.SetExtraShow(); }, "ExtraShow", 1, true},
        {[&] { dm.SetCollectEnable(true); }, "CollectEnable", 1, false},
        {[&] { dm.SetCollectCorner(false); }, "CollectCorner", 0, false},
        {[&] { dm.SetThemeEnable(); }, "ThemeEnable", 1, true},
        {[&] { dm.SetPlayClick(2); }, "PlayClick", 2, true},
        {[&] { dm.SetFacebookGoldReceived(true); }, "FacebookGoldReceived", 1, true},
    };
    for (const Case& c : cases) {
        // Cleared before each setter, so whatever the map holds afterwards came from this row.
        mapMirror.clear();
        c.Set();
        ASSERT_TRUE(app.prefs().HasKey(c.Key)) << c.Key;
        // The fallbacks -12345 and "?" match no expected value, so a read that ends in its default
        // cannot pass.
        if (std::holds_alternative<int>(c.Value))
            EXPECT_EQ(app.prefs().GetInt(c.Key, -12345), std::get<int>(c.Value)) << c.Key;
        else
            EXPECT_EQ(app.prefs().GetString(c.Key, "?"), std::get<std::string>(c.Value)) << c.Key;
        if (c.Mirrored) {
            // This has to stop the test before the next line, where operator[] would insert a
            // missing key as int 0. MentalityMode expects 0, so its missing mirror write would
            // then look correct.
            ASSERT_EQ(mapMirror.count(c.Key), 1u) << c.Key << " not mirrored";
            EXPECT_EQ(mapMirror[c.Key], c.Value) << c.Key;
        } else {
            // The whole map is checked, not just this key, so a local value mirrored under another
            // name fails too.
            EXPECT_TRUE(mapMirror.empty()) << c.Key << " is local but was mirrored";
        }
    }
    // Enumeration parts of keys are names, never numbers.
    EXPECT_FALSE(app.prefs().HasKey("Currency0"));
    EXPECT_FALSE(app.prefs().HasKey("Currency2"));
}

TEST(DataManagerProgressTest, OnlyTheStoredOneCountsAsTrue)
{
    GameTestApp app;
    // 2 and -1 are the telling values: a plain non-zero test would read them as true.
    // CollectCorner also shows that a stored 0 wins over its default of true.
    for (int nStored : {0, 1, 2, -1}) {
        app.prefs().SetInt("ThemeEnable", nStored);
        app.prefs().SetInt("CollectCorner", nStored);
        EXPECT_EQ(app.data().IsThemeEnable(), nStored == 1) << nStored;
        EXPECT_EQ(app.data().IsCollectCorner(), nStored == 1) << nStored;
    }
}

TEST(DataManagerProgressTest, CurrentLevelRaisesButNeverLowersHighestLevel)
{
    // With 10 reached, going back to level 3 leaves the highest at 10, while moving on to 12
    // raises it to 12. Equal values change nothing.
    struct Case {
        int Highest, Set, ExpectHighest;
    } cases[] = {{10, 3, 10}, {10, 12, 12}, {1, 1, 1}, {5, 5, 5}, {1, 2, 2}};
    for (const Case& c : cases) {
        // A new app for each case, or the highest level 12 from the second case would carry over
        // into the third.
        GameTestApp app;
        app.data().SetHighestLevel(c.Highest);
        app.data().SetCurrentLevel(c.Set);
        EXPECT_EQ(app.data().CurrentLevel(), c.Set);
        EXPECT_EQ(app.data().HighestLevel(), c.ExpectHighest) << c.Highest << " then " << c.Set;
        // Written even when unchanged.
        EXPECT_TRUE(app.prefs().HasKey("HighestLevel"));
    }
}

TEST(DataManagerProgressTest, UnlockedThemesStoreEachIdOnceWithASemicolon)
{
    GameTestApp app;
    EXPECT_FALSE(app.prefs().HasKey("UnlockTheme"));
    app.data().AddUnlockTheme(2);
    // The repeated id must not be appended, or the text would become "1;2;2;".
    app.data().AddUnlockTheme(2);
    EXPECT_EQ(app.prefs().GetString("UnlockTheme"), "1;2;");
    EXPECT_FALSE(app.data().IsThemeLock(2));
    app.Restart();
    EXPECT_EQ(app.data().UnlockThemeList, (std::vector<int>{1, 2}));
}

TEST(DataManagerProgressTest, UnreadableUnlockedThemesKeepTheReadableIdsAndTheFirstTheme)
{
    // Unreadable and empty pieces are skipped and repeats are dropped, so "1;x;3;" gives 1 and 3.
    // Theme 1 is filled in only when no id at all can be read: "2;;4" stays 2 and 4.
    struct Case {
        const char* Stored;
        std::vector<int> Expected;
    } cases[] = {
        {"1;2;", {1, 2}}, {"1;x;3;", {1, 3}}, {"garbage", {1}}, {"", {1}}, {"2;;4", {2, 4}}, {"3;3;", {3}},
    };
    for (const Case& c : cases) {
        // The manager is created late because it reads the unlock list at creation, after the raw
        // text has been planted.
        GameTestApp app({.CreatePersistent = false});
        app.prefs().SetString("UnlockTheme", c.Stored);
        app.CreatePersistent();
        EXPECT_EQ(app.data().UnlockThemeList, c.Expected) << c.Stored;
    }
}

TEST(DataManagerProgressTest, TwoLanguagesKeepTheirProgressAndShareTheRest)
{
    GameTestApp app;
    DataManager& dm = app.data();
    // The level, theme, quiz score and knowledge belong to the language and must look fresh after
    // the switch. The two currencies, the guide and the daily reward are shared and must carry
    // over.
    dm.SetCurrentLevel(7);
    dm.AddUnlockTheme(2);
    dm.SetQuizBestScore(50, QuizType::Grammar);
    dm.SetKnowledgeCount(30);
    dm.SetCurrencyCount(Currency::Gold, 321);
    dm.SetCurrencyCount(Currency::Hint, 4);
    dm.SetGuideFinished(10);
    dm.ToGetDialyReward();

    // The same DataManager goes on serving after a switch, so dm stays valid and its values must
    // follow the new language.
    app.language().SwitchCountry(CountryType::Spain);
    EXPECT_EQ(dm.CurrentLevel(), 1);
    EXPECT_EQ(dm.HighestLevel(), 1);
    EXPECT_TRUE(dm.IsThemeLock(2));
    EXPECT_EQ(dm.GetQuizBestScore(QuizType::Grammar), 0);
    EXPECT_EQ(dm.KnowledgeCount(), 0);
    EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), 321);
    EXPECT_EQ(dm.GetCurrencyCount(Currency::Hint), 4);
    EXPECT_TRUE(dm.IsGuideFinished(10));
    EXPECT_FALSE(dm.CanGetDialyReward());  // the reward taken today counts for both

    // Written under Spanish, so that reading 7 again in English shows the switch back restored
    // that language's own value.
    dm.SetCurrentLevel(3);
    app.language().SwitchCountry(CountryType::English);
    EXPECT_EQ(dm.CurrentLevel(), 7);
    EXPECT_FALSE(dm.IsThemeLock(2));
    EXPECT_EQ(dm.GetQuizBestScore(QuizType::Grammar), 50);
    EXPECT_EQ(app.prefs().GetInt("es_CurrentLevel"), 3);
}

TEST(DataManagerProgressTest, ValuesSurviveANewRunOverTheSamePreferences)
{
    GameTestApp app;
    {
        // The inner scope ends this reference before Restart; the manager is fetched again
        // afterwards.
        DataManager& dm = app.data();
        dm.SetCurrentLevel(14);
        // Going back from 14 to 6 leaves two different numbers, so the restart check can tell the
        // current level from the highest.
        dm.SetCurrentLevel(6);
        dm.SetCurrencyCount(Currency::Gold, 999);
        dm.SetLevelPassed(5);
        dm.AddLevelKnowledge(5, 3);
        // Knowledge adds up instead of replacing: 3 + 2 = 5 after the restart.
        dm.AddLevelKnowledge(5, 2);
        dm.SetCollectCorner(false);
        dm.SetQuizEndTime("2026-01-01 12:00:00");
        dm.SetCurrentQuizLevel(4, QuizType::Mentality);
    }
    app.Restart();
    DataManager& dm = app.data();
    EXPECT_EQ(dm.CurrentLevel(), 6);
    EXPECT_EQ(dm.HighestLevel(), 14);
    EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), 999);
    EXPECT_TRUE(dm.IsLevelPassed(5));
    EXPECT_EQ(dm.GetLevelKnowledge(5), 5);
    EXPECT_FALSE(dm.IsCollectCorner());
    EXPECT_EQ(dm.QuizEndTime(), "2026-01-01 12:00:00");
    EXPECT_EQ(dm.GetCurrentQuizLevel(QuizType::Mentality), 4);
}

TEST(DataManagerProgressTest, QuizLevelsFollowTheCurrentKindWhenNoneIsGiven)
{
    GameTestApp app;
    DataManager& dm = app.data();
    // Calls that name no kind use this one, so the level set below lands on Mentality and Grammar
    // keeps its default of 1.
    dm.CurrentQuizType = QuizType::Mentality;
    dm.SetCurrentQuizLevel(5);
    EXPECT_EQ(dm.GetCurrentQuizLevel(QuizType::Mentality), 5);
    EXPECT_EQ(dm.GetCurrentQuizLevel(QuizType::Grammar), 1);
    EXPECT_EQ(dm.GetQuizAsset(), dm.MentalityAsset.get());
    EXPECT_EQ(dm.GetQuizAsset(QuizType::Grammar), dm.GrammarAsset.get());
    // Picks the question for the current kind at its current level, so the item must carry level
    // 5.
    dm.CreateQuizItem();
    ASSERT_NE(dm.CurrentQuizItem, nullptr);
    EXPECT_EQ(dm.CurrentQuizItem->level, 5);
}

TEST(DataManagerProgressTest, NextQuizWalksForwardThenAsksRandomQuestions)
{
    GameTestApp app;
    DataManager& dm = app.data();
    dm.CurrentQuizType = QuizType::Grammar;
    const int c = static_cast<int>(dm.GrammarAsset->quizList.size());
    // With more than two questions, the step from 1 to 2 is still inside the list and does not
    // reach its end.
    ASSERT_GT(c, 2);

    dm.NextQuiz();
    EXPECT_EQ(dm.GetCurrentQuizLevel(), 2);
    EXPECT_EQ(dm.GetHighestQuizLevel(), 2);

    // Once the highest level equals the number of questions, NextQuiz stops stepping forward and
    // draws at random.
    dm.SetHighestQuizLevel(c);
    std::set<int> setSeen;
    // Many draws give a value outside 1 to c a good chance to show up, and every drawn level must
    // also yield a question.
    for (int i = 0; i < 200; ++i) {
        dm.NextQuiz();
        const int n = dm.GetCurrentQuizLevel();
        ASSERT_GE(n, 1);
        ASSERT_LE(n, c);
        setSeen.insert(n);
        dm.CreateQuizItem();
        ASSERT_NE(dm.CurrentQuizItem, nullptr) << n;
    }
    // Random draws move the current level only; the highest stays where it was set.
    EXPECT_EQ(dm.GetHighestQuizLevel(), c);
    EXPECT_GT(setSeen.size(), 10u);  // random, not stuck on one question
}

TEST(DataManagerProgressTest, AKindWithoutQuestionsHasNoItem)
{
    GameTestApp app;
    DataManager& dm = app.data();
    dm.CurrentQuizType = QuizType::Vocabulary;  // authored without questions
    // With no questions there is nothing to step to or draw from, so the level stays at 1.
    dm.NextQuiz();
    EXPECT_EQ(dm.GetCurrentQuizLevel(), 1);
    dm.CreateQuizItem();
    EXPECT_EQ(dm.CurrentQuizItem, nullptr);
    // None has no asset behind it, so callers of GetQuizAsset have to expect null.
    dm.CurrentQuizType = QuizType::None;
    EXPECT_EQ(dm.GetQuizAsset(), nullptr);
}

}  // namespace
}  // namespace ink
