// Every stored value of the player, one row each: the exact key, whether it carries the
// language prefix, its default, whether it goes to the cloud record, and the accessors
// that read and write it. A key spelled differently by the getter and the setter, or a
// prefix on a shared value, would strand a player's progress; each row catches both.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "GameTestApp.h"

namespace ink {
namespace {

using test::GameTestApp;
using Stored = std::variant<int, std::string>;

// Describes one stored value so that a single test can check them all the same way. Comparing two
// Stored values compares the type as well as the content, so a number saved as text does not pass.
// Read and Write get both managers because the music and sound switches belong to AudioManager and
// the other values to DataManager.
struct KeyRow {
    std::string Key;      // without the language prefix
    bool PerLanguage;     // true: the key begins with the current language's prefix
    Stored Default;       // what the getter reads before any write (booleans as 0 and 1)
    Stored Sample;        // a value different from the default
    bool Mirrored;        // sent to the cloud record on every write
    std::function<Stored(DataManager&, AudioManager&)> Read;
    std::function<void(DataManager&, AudioManager&)> Write;  // writes Sample
    std::vector<std::string> AlsoWritten = {};                // other keys the setter writes
};

// Returning std::string lets the key literals be joined to the name with plus.
std::string Name(QuizType t) { return QuizTypeName(t); }

// Rebuilds the list from the stored text before reading it, since the list in memory may be older
// than the key. Each theme number is followed by a semicolon, so themes 1 and 3 give 1;3; which is
// the stored form, and one Sample serves for both the raw text and the getter.
std::string UnlockedText(DataManager& dm)
{
    dm.FillUnlockThemeList();
    std::string s;
    for (int n : dm.UnlockThemeList) s += std::to_string(n) + ";";
    return s;
}

// Builds the whole table. The default number of coins is a parameter because it comes from the
// content settings, while the other defaults are written out here.
std::vector<KeyRow> AllRows(int nDefaultGold)
{
    using DM = DataManager;
    using AM = AudioManager;
    // Getters that return a boolean are cast to int so that they compare with the 0 and 1 in the
    // table. Setting the current level to 6 also raises the highest level from 1, so that row
    // names HighestLevel as a second written key. The UnlockTheme row adds theme 3 to the default
    // 1; and expects 1;3; as the result.
    std::vector<KeyRow> rows = {
        // ---- Per language.
        {"CurrentLevel", true, 1, 6, true, [](DM& dm, AM&) -> Stored { return dm.CurrentLevel(); },
         [](DM& dm, AM&) { dm.SetCurrentLevel(6); }, {"HighestLevel"}},
        {"HighestLevel", true, 1, 9, true, [](DM& dm, AM&) -> Stored { return dm.HighestLevel(); },
         [](DM& dm, AM&) { dm.SetHighestLevel(9); }},
        {"UnlockTheme", true, std::string("1;"), std::string("1;3;"), true,
         [](DM& dm, AM&) -> Stored { return UnlockedText(dm); }, [](DM& dm, AM&) { dm.AddUnlockTheme(3); }},
        {"Theme3FinishedLevel", true, 0, 4, true, [](DM& dm, AM&) -> Stored { return dm.GetThemeFinishedLevel(3); },
         [](DM& dm, AM&) { dm.SetThemeFinishedLevel(3, 4); }},
        {"Theme5UnlockVideoTimes", true, 0, 2, true,
         [](DM& dm, AM&) -> Stored { return dm.GetThemeUnlockVideoTimes(5); },
         [](DM& dm, AM&) { dm.SetThemeUnlockVideoTimes(5, 2); }},
        {"Level12Passed", true, 0, 1, true, [](DM& dm, AM&) -> Stored { return int(dm.IsLevelPassed(12)); },
         [](DM& dm, AM&) { dm.SetLevelPassed(12); }},
        {"Level12Knowledge", true, 0, 7, false, [](DM& dm, AM&) -> Stored { return dm.GetLevelKnowledge(12); },
         [](DM& dm, AM&) { dm.AddLevelKnowledge(12, 7); }},
        {"CurrentExtra", true, std::string(), std::string("SOL;MAR;"), true,
         [](DM& dm, AM&) -> Stored { return dm.GetCurrentExtra(); }, [](DM& dm, AM&) { dm.SetCurrentExtra("SOL;MAR;"); }},
        {"ExtraCount", true, 0, 3, true, [](DM& dm, AM&) -> Stored { return dm.ExtraCount(); },
         [](DM& dm, AM&) { dm.SetExtraCount(3); }},
        {"KnowledgeCount", true, 0, 40, true, [](DM& dm, AM&) -> Stored { return dm.KnowledgeCount(); },
         [](DM& dm, AM&) { dm.SetKnowledgeCount(40); }},
        {"LevelBox", true, 0, 11, true, [](DM& dm, AM&) -> Stored { return dm.LevelBox(); },
         [](DM& dm, AM&) { dm.SetLevelBox(11); }},
        {"QuizEnable", true, 0, 1, true, [](DM& dm, AM&) -> Stored { return int(dm.IsQuizEnable()); },
         [](DM& dm, AM&) { dm.SetQuizEnable(); }},
        {"QuizCorner", true, 0, 1, true, [](DM& dm, AM&) -> Stored { return int(dm.QuizCornerEnable()); },
         [](DM& dm, AM&) { dm.SetQuizCornerEnable(true); }},
        {"MentalityMode", true, 1, 0, true, [](DM& dm, AM&) -> Stored { return dm.MentalityMode(); },
         [](DM& dm, AM&) { dm.SetMentalityMode(0); }},
        {"QuizEndTime", true, std::string(), std::string("2026-01-01 12:03:00"), true,
         [](DM& dm, AM&) -> Stored { return dm.QuizEndTime(); },
         [](DM& dm, AM&) { dm.SetQuizEndTime("2026-01-01 12:03:00"); }},

        // ---- Shared by all languages.
        {"ExtraShow", false, 0, 1, true, [](DM& dm, AM&) -> Stored { return int(dm.IsExtraShow()); },
         [](DM& dm, AM&) { dm.SetExtraShow(); }},
        {"CollectEnable", false, 0, 1, false, [](DM& dm, AM&) -> Stored { return int(dm.IsCollectEnable()); },
         [](DM& dm, AM&) { dm.SetCollectEnable(true); }},
        {"CollectCorner", false, 1, 0, false, [](DM& dm, AM&) -> Stored { return int(dm.IsCollectCorner()); },
         [](DM& dm, AM&) { dm.SetCollectCorner(false); }},
        {"TapToLink", false, 0, 1, false, [](DM& dm, AM&) -> Stored { return int(dm.IsTapToLink()); },
         [](DM& dm, AM&) { dm.SetTapToLink(true); }},
        {"ThemeEnable", false, 0, 1, true, [](DM& dm, AM&) -> Stored { return int(dm.IsThemeEnable()); },
         [](DM& dm, AM&) { dm.SetThemeEnable(); }},
        {"PlayClick", false, 1, 2, true, [](DM& dm, AM&) -> Stored { return dm.PlayClick(); },
         [](DM& dm, AM&) { dm.SetPlayClick(2); }},
        {"FacebookGoldReceived", false, 0, 1, true,
         [](DM& dm, AM&) -> Stored { return int(dm.FacebookGoldReceived()); },
         [](DM& dm, AM&) { dm.SetFacebookGoldReceived(true); }},
        {"MusicStatus", false, 1, 0, false, [](DM&, AM& am) -> Stored { return int(am.MusicStatus()); },
         [](DM&, AM& am) { am.SetMusicStatus(false); }},
        {"SoundStatus", false, 1, 0, false, [](DM&, AM& am) -> Stored { return int(am.SoundStatus()); },
         [](DM&, AM& am) { am.SetSoundStatus(false); }},
    };

    // Quiz kinds by name, asked for explicitly and through the current kind.
    for (QuizType t : {QuizType::Grammar, QuizType::Mentality, QuizType::Vocabulary}) {
        // The name becomes part of each quiz key, so a kind named Grammar would give
        // QuizGrammarBestScore.
        const std::string n = Name(t);
        // The kind is captured by value, because these functions run long after the loop variable
        // is gone.
        rows.push_back({"QuizType" + n + "Enable", true, 0, 1, true,
                        [t](DM& dm, AM&) -> Stored { return int(dm.IsQuizModeEnable(t)); },
                        [t](DM& dm, AM&) { dm.SetQuizModeEnable(t); }});
        // Unlike the main level, setting the current quiz level is expected to write no other key,
        // so the highest quiz level needs its own setter.
        rows.push_back({"Quiz" + n + "CurrentLevel", true, 1, 6, true,
                        [t](DM& dm, AM&) -> Stored { return dm.GetCurrentQuizLevel(t); },
                        [t](DM& dm, AM&) { dm.SetCurrentQuizLevel(6, t); }});
        rows.push_back({"Quiz" + n + "HighestLevel", true, 1, 8, true,
                        [t](DM& dm, AM&) -> Stored { return dm.GetHighestQuizLevel(t); },
                        [t](DM& dm, AM&) { dm.SetHighestQuizLevel(8, t); }});
        rows.push_back({"Quiz" + n + "BestScore", true, 0, 70, true,
                        [t](DM& dm, AM&) -> Stored { return dm.GetQuizBestScore(t); },
                        [t](DM& dm, AM&) { dm.SetQuizBestScore(70, t); }});
        // The same key again, this time with the kind left out so that CurrentQuizType decides.
        // Both functions set it first, because the getter is also called before the setter has
        // run. The value 55 is unlike the 70 above, and repeated keys do not clash since every row
        // gets its own app.
        rows.push_back({"Quiz" + n + "BestScore", true, 0, 55, true,
                        [t](DM& dm, AM&) -> Stored {
                            dm.CurrentQuizType = t;
                            return dm.GetQuizBestScore();
                        },
                        [t](DM& dm, AM&) {
                            dm.CurrentQuizType = t;
                            dm.SetQuizBestScore(55);
                        }});
        // The current level gets the same second row, with 3 where the explicit form used 6.
        rows.push_back({"Quiz" + n + "CurrentLevel", true, 1, 3, true,
                        [t](DM& dm, AM&) -> Stored {
                            dm.CurrentQuizType = t;
                            return dm.GetCurrentQuizLevel();
                        },
                        [t](DM& dm, AM&) {
                            dm.CurrentQuizType = t;
                            dm.SetCurrentQuizLevel(3);
                        }});
    }
    // Coins alone begin with a balance; hints and magics start at 0.
    const std::pair<Currency, int> currencies[] = {
        {Currency::Gold, nDefaultGold}, {Currency::Hint, 0}, {Currency::Magic, 0}};
    for (const auto& [c, nDefault] : currencies) {
        // Adding 17 keeps the sample different from the default whatever the content sets. A
        // default of 100 would give 117.
        rows.push_back({std::string("Currency") + CurrencyName(c), false, nDefault, nDefault + 17, true,
                        [c](DM& dm, AM&) -> Stored { return dm.GetCurrencyCount(c); },
                        [c, n = nDefault](DM& dm, AM&) { dm.SetCurrencyCount(c, n + 17); }});
    }
    for (PropType p : {PropType::Shuffle, PropType::Hint, PropType::Magic}) {
        rows.push_back({std::string("Prop") + PropTypeName(p) + "Show", false, 0, 1, true,
                        [p](DM& dm, AM&) -> Stored { return int(dm.IsPropShow(p)); },
                        [p](DM& dm, AM&) { dm.SetPropShow(p); }});
    }
    // Guides are numbered from 1 and the number sits inside the key, as in Guide10Finished. They
    // are shared, so a tutorial finished in one language stays finished in the others.
    for (int n = 1; n <= 11; ++n) {
        rows.push_back({"Guide" + std::to_string(n) + "Finished", false, 0, 1, true,
                        [n](DM& dm, AM&) -> Stored { return int(dm.IsGuideFinished(n)); },
                        [n](DM& dm, AM&) { dm.SetGuideFinished(n); }});
    }
    return rows;
}

// Writes straight to the preferences and bypasses the managers, so the getter is tested without
// help from its own setter. The type held by the value chooses between the int and the text store.
void Plant(Prefs& prefs, const std::string& sKey, const Stored& value)
{
    if (const int* p = std::get_if<int>(&value))
        prefs.SetInt(sKey, *p);
    else
        prefs.SetString(sKey, std::get<std::string>(value));
}

// Reads past the managers as well. The third argument only tells which type to ask for, and the
// fallbacks match no sample in the table, so a missing key cannot look like a stored one.
Stored Read(Prefs& prefs, const std::string& sKey, const Stored& like)
{
    if (std::holds_alternative<int>(like)) return prefs.GetInt(sKey, -12345);
    return prefs.GetString(sKey, "<missing>");
}

// Text is shown in quotes so that a failure message tells the number 7 from the text 7.
std::string Show(const Stored& v)
{
    if (const int* p = std::get_if<int>(&v)) return std::to_string(*p);
    return "\"" + std::get<std::string>(v) + "\"";
}

TEST(StoredKeysTest, EveryValueUsesItsExactKeyDefaultAndMirror)
{
    // The temporary app lives until the end of this statement, so it is gone before the first row
    // creates its own; the number is copied out in time.
    const int nDefaultGold = GameTestApp().content().Settings.DefaultGold;
    // A default of 0 would look the same as a getter that ignores the content setting, so the coin
    // row needs a positive one.
    ASSERT_GT(nDefaultGold, 0);
    for (const KeyRow& row : AllRows(nDefaultGold)) {
        // The rows share one test body, and this puts the key of the current row into each failure
        // message.
        SCOPED_TRACE(row.Key + (row.PerLanguage ? " (per language)" : " (shared)"));
        // A new app for each row keeps the values written by one row away from the defaults
        // expected by the next.
        GameTestApp app;
        // Spanish has a prefix, so a missing or extra prefix shows.
        app.language().SwitchCountry(CountryType::Spain);
        // The prefix is copied because the language changes again further down and it is still
        // needed to build the key names until then.
        const std::string P = app.language().GetCountryData()->PrefsPre;
        ASSERT_EQ(P, "es_");
        // In Spanish the level row looks for es_CurrentLevel, while the music row looks for plain
        // MusicStatus.
        const std::string sKey = (row.PerLanguage ? P : std::string()) + row.Key;
        DataManager& dm = app.data();
        AudioManager& am = app.audioManager();

        // The default has to be read first, before anything is planted under the key.
        EXPECT_EQ(row.Read(dm, am), row.Default) << "default";

        // The getter reads exactly this key.
        Plant(app.prefs(), sKey, row.Sample);
        EXPECT_EQ(row.Read(dm, am), row.Sample) << "a value stored under " << sKey << " is not read";
        // Removing the planted value makes the setter do the work. If it stayed, the checks after
        // the write would pass even for a setter that wrote nothing.
        app.prefs().DeleteKey(sKey);
        // Deleting the key does not touch the list of unlocked themes held in memory. It is filled
        // again so that theme 3 is gone from there too before the setter adds it.
        dm.FillUnlockThemeList();
        ASSERT_EQ(row.Read(dm, am), row.Default);

        // The setter writes exactly this key, and mirrors it (only it) unless it is local.
        std::map<std::string, Stored> mapMirror;
        // The sink is installed just before the write, so the map records what the setter sends
        // and nothing from the language switch or the planting.
        SdkManager::instance().SetPlayerDataSink(
            [&](const std::string& k, const SdkManager::PlayerDataValue& v) { mapMirror[k] = v; });
        row.Write(dm, am);
        // The sink refers to a local map and the manager is a shared instance, so it is removed
        // before the map goes out of scope and before the next language switch can write anything.
        SdkManager::instance().SetPlayerDataSink(nullptr);
        // Without the key the comparisons that follow would only report fallback values, so the
        // test stops here.
        ASSERT_TRUE(app.prefs().HasKey(sKey)) << sKey << " was not written";
        EXPECT_EQ(Read(app.prefs(), sKey, row.Sample), row.Sample) << "stored " << Show(Read(app.prefs(), sKey, row.Sample));
        EXPECT_EQ(row.Read(dm, am), row.Sample);
        std::set<std::string> setExpected;
        // For the level row the expected set is es_CurrentLevel and es_HighestLevel. For a row
        // that stays local it remains empty, so any key sent for it is an error.
        if (row.Mirrored) {
            setExpected.insert(sKey);
            for (const std::string& sAlso : row.AlsoWritten) setExpected.insert((row.PerLanguage ? P : "") + sAlso);
            EXPECT_EQ(mapMirror[sKey], row.Sample) << "mirrored value";
        }
        // The keys are compared as whole sets, so a key sent in addition to the expected ones
        // fails too, for example one without its prefix.
        std::set<std::string> setMirrored;
        for (const auto& [k, v] : mapMirror) setMirrored.insert(k);
        EXPECT_EQ(setMirrored, setExpected) << "keys sent to the cloud record";

        // Another language sees its own per-language value and the same shared one.
        app.language().SwitchCountry(CountryType::English);
        // English has an empty prefix, so its per-language keys are the bare names. A Spanish
        // setter that forgot its prefix would have written into them, and the next check would
        // then read the sample where the default is expected.
        ASSERT_EQ(app.language().GetCountryData()->PrefsPre, "");
        EXPECT_EQ(row.Read(dm, am), row.PerLanguage ? row.Default : row.Sample) << "in English";
    }
}

// The daily reward's date is shared and stored as text; it is read back as the same day.
TEST(StoredKeysTest, TheDailyRewardDateIsOneSharedMirroredText)
{
    GameTestApp app;
    DataManager& dm = app.data();
    // Guide 10 opens the daily reward. Without it the final check would be false for that reason
    // and say nothing about the stored date.
    dm.SetGuideFinished(10);
    app.language().SwitchCountry(CountryType::French);
    std::map<std::string, Stored> mapMirror;
    SdkManager::instance().SetPlayerDataSink(
        [&](const std::string& k, const SdkManager::PlayerDataValue& v) { mapMirror[k] = v; });
    // Confirms that the date found below was written by taking the reward and not by the switch to
    // French.
    EXPECT_FALSE(app.prefs().HasKey("LastDialyTime"));
    dm.ToGetDialyReward();
    // Removed before the switch to English, so the map holds only what taking the reward sent.
    SdkManager::instance().SetPlayerDataSink(nullptr);
    ASSERT_TRUE(app.prefs().HasKey("LastDialyTime"));
    // A date kept under the French prefix would let a player collect once in each language on the
    // same day.
    EXPECT_FALSE(app.prefs().HasKey("fr_LastDialyTime"));
    const std::string sToday = app.prefs().GetString("LastDialyTime", "");
    EXPECT_FALSE(sToday.empty());
    // The count is checked before the lookup by key, because indexing a map creates a missing
    // entry.
    ASSERT_EQ(mapMirror.count("LastDialyTime"), 1u);
    // The same text must reach both places, so the cloud record and the local preferences agree on
    // the day.
    EXPECT_EQ(mapMirror["LastDialyTime"], Stored(sToday));
    app.language().SwitchCountry(CountryType::English);
    EXPECT_FALSE(dm.CanGetDialyReward()) << "taken today in French, so not again in English";
}

}  // namespace
}  // namespace ink
