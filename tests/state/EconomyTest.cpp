/*
 * Checks how DataManager spends and gains coins, hints and magics, and how it gates ads, rewarded
 * videos, the daily reward, delayed calls and the network dialog. The tests work through
 * GameTestApp, whose recorders keep the analytics events and the sounds played, while hooks set on
 * DataManager count the refreshes and dialogs it asks for. Spending and gaining are checked by
 * comparing balances, events and sounds after the call, with the recorders cleared beforehand
 * where older records would count. Tests that depend on time advance the app or its clock
 * themselves.
 */
#include <gtest/gtest.h>

#include "GameTestApp.h"

namespace ink {
namespace {

using test::GameTestApp;

// Keeps the order of playing and drops sounds of other kinds, so a caller can compare the whole
// list or look at its last entry.
std::vector<std::string> PlayedEffects(SilentAudio& audio)
{
    std::vector<std::string> list;
    for (const PlayedSound& s : audio.Played())
        if (s.Kind == AudioKind::Effect) list.push_back(s.Name);
    return list;
}

TEST(EconomyTest, SpendingAndItsEvents)
{
    // Cost counts units of Spend, so a hint row costs 1 hint and the coin price comes from
    // HintCost. Stock goes first: with 2 hints and 30 coins, one hint is used and the coins stay
    // at 30. With no hints, 30 coins at a price of 25 leave 5, and the event then carries the coin
    // id 2001 with amount 25, not the hint id.
    struct Case {
        const char* Name;
        Currency Spend;
        int Cost;
        int Gold, Hints, Magics;                  // before
        int ExpectGold, ExpectHints, ExpectMagics;  // after
        bool Paid;
        const char* Event;  // "" for none
        int EventId, Remain, Amount;
        bool CoinSound;
    } cases[] = {
        {"hint from coins", Currency::Hint, 1, 30, 0, 0, 5, 0, 0, true, "asset:add:2001", 2001, 5, 25, false},
        {"hint short of coins", Currency::Hint, 1, 20, 0, 0, 20, 0, 0, false, "", 0, 0, 0, false},
        {"hint from stock", Currency::Hint, 1, 30, 2, 0, 30, 1, 0, true, "asset:add:1001", 1001, 1, 1, false},
        {"magic from coins", Currency::Magic, 1, 60, 0, 0, 10, 0, 0, true, "asset:add:2001", 2001, 10, 50, false},
        {"magic from stock", Currency::Magic, 1, 0, 0, 3, 0, 0, 2, true, "asset:add:1002", 1002, 2, 1, false},
        {"coins", Currency::Gold, 40, 100, 0, 0, 60, 0, 0, true, "asset:add:2001", 2001, 60, 40, true},
        {"coins short", Currency::Gold, 140, 100, 0, 0, 100, 0, 0, false, "", 0, 0, 0, false},
        {"exactly enough", Currency::Gold, 100, 100, 0, 0, 0, 0, 0, true, "asset:add:2001", 2001, 0, 100, true},
    };
    for (const Case& c : cases) {
        GameTestApp app;
        DataManager& dm = app.data();
        // The prices are fixed here so that the numbers in the rows hold whatever the content
        // sets.
        dm.HintCost = 25;
        dm.MagicCost = 50;
        dm.SetCurrencyCount(Currency::Gold, c.Gold);
        dm.SetCurrencyCount(Currency::Hint, c.Hints);
        dm.SetCurrencyCount(Currency::Magic, c.Magics);
        // Clearing comes after the balances are set, so the event count below belongs to the
        // spending call alone.
        app.analytics().Clear();
        app.audio().ClearPlayed();

        EXPECT_EQ(dm.ConsumeCurrency(c.Spend, c.Cost, "level:click:lamp"), c.Paid) << c.Name;
        EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), c.ExpectGold) << c.Name;
        EXPECT_EQ(dm.GetCurrencyCount(Currency::Hint), c.ExpectHints) << c.Name;
        EXPECT_EQ(dm.GetCurrencyCount(Currency::Magic), c.ExpectMagics) << c.Name;
        const auto& events = app.analytics().Events();
        // A refused payment leaves no event at all, just as it leaves the three balances as they
        // were.
        if (std::string(c.Event).empty()) {
            EXPECT_TRUE(events.empty()) << c.Name;
        } else {
            // Indexing the first event needs this to be an ASSERT. It also ends the whole test, so
            // later rows do not run after a failure here.
            ASSERT_EQ(events.size(), 1u) << c.Name;
            EXPECT_EQ(events[0].Name, c.Event) << c.Name;
            const EventFields& f = events[0].Fields;
            EXPECT_EQ(f.Find("assetid")->Int(), c.EventId) << c.Name;
            EXPECT_EQ(f.Find("remain")->Int(), c.Remain) << c.Name;
            EXPECT_EQ(f.Find("amount")->Int(), c.Amount) << c.Name;
            EXPECT_EQ(f.Find("reason")->Text(), "level:click:lamp") << c.Name;
        }
        // The empty check must come first, because back() on an empty vector is undefined. The
        // coin sound belongs to spending coins directly; coins that pay for a missing hint or
        // magic stay silent.
        const bool bCoinSound = !PlayedEffects(app.audio()).empty() &&
                                PlayedEffects(app.audio()).back() == app.audioManager().UseCoinClip;
        EXPECT_EQ(bCoinSound, c.CoinSound) << c.Name;
    }
}

TEST(EconomyTest, GainsLogWithAReasonAndSoundOnlyWhenRefreshed)
{
    GameTestApp app;
    DataManager& dm = app.data();
    int nGoldRefresh = 0;
    std::vector<Currency> listPropRefresh;
    dm.RefreshGoldCountHook = [&] { ++nGoldRefresh; };
    dm.RefreshPropCountHook = [&](Currency c) { listPropRefresh.push_back(c); };
    // The starting balance is read, not assumed, so the sums below hold for any default.
    const int nStart = dm.GetCurrencyCount(Currency::Gold);

    dm.AddCurrency(Currency::Gold, 25, "level:word:extra");
    EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), nStart + 25);
    EXPECT_EQ(nGoldRefresh, 1);
    // Comparing the full list also proves that the sound played once and that no other effect came
    // with it.
    EXPECT_EQ(PlayedEffects(app.audio()), std::vector<std::string>{app.audioManager().GetCoinClip});
    const RecordedEvent* pEvent = app.analytics().Last("asset:add:2001");
    ASSERT_NE(pEvent, nullptr);
    EXPECT_EQ(pEvent->Fields.Find("remain")->Int(), nStart + 25);
    EXPECT_EQ(pEvent->Fields.Find("amount")->Int(), 25);

    app.analytics().Clear();
    app.audio().ClearPlayed();
    // The balance still grows, from 25 to 35 above the start, while the refresh count stays at 1
    // and neither an event nor a sound appears.
    dm.AddCurrency(Currency::Gold, 10, "", false);  // no reason, no refresh
    EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), nStart + 35);
    EXPECT_EQ(nGoldRefresh, 1);
    EXPECT_TRUE(app.audio().Played().empty());
    EXPECT_TRUE(app.analytics().Events().empty());

    // Magics report through the prop hook, which receives the currency, and not through the coin
    // hook. The reason given here brings the event back.
    dm.AddCurrency(Currency::Magic, 2, "loginreward:click:Collecte");
    EXPECT_EQ(listPropRefresh, std::vector<Currency>{Currency::Magic});
    EXPECT_TRUE(app.audio().Played().empty());  // only coins ring
    EXPECT_EQ(app.analytics().Count("asset:add:1002"), 1u);
}

TEST(EconomyTest, PropCanUse)
{
    // A hint or magic is usable with one in stock or with enough coins for its price, and the
    // price itself is enough: 30 coins buy a hint, 29 do not. Shuffle needs neither stock nor
    // coins.
    struct Case {
        PropType Prop;
        int Gold, Hints, Magics;
        bool CanUse;
    } cases[] = {
        {PropType::Shuffle, 0, 0, 0, true},  {PropType::Hint, 0, 1, 0, true},   {PropType::Hint, 30, 0, 0, true},
        {PropType::Hint, 29, 0, 0, false},   {PropType::Magic, 0, 0, 1, true},  {PropType::Magic, 59, 0, 0, false},
        {PropType::Magic, 60, 5, 0, true},
    };
    // One app serves all the rows because each row overwrites all three balances before asking.
    GameTestApp app;
    DataManager& dm = app.data();
    dm.HintCost = 30;
    dm.MagicCost = 60;
    for (const Case& c : cases) {
        dm.SetCurrencyCount(Currency::Gold, c.Gold);
        dm.SetCurrencyCount(Currency::Hint, c.Hints);
        dm.SetCurrencyCount(Currency::Magic, c.Magics);
        EXPECT_EQ(dm.PropCanUse(c.Prop), c.CanUse) << PropTypeName(c.Prop) << " " << c.Gold << "/" << c.Hints;
    }
}

TEST(EconomyTest, AssetIdsAndPlacements)
{
    GameTestApp app;
    EXPECT_EQ(app.data().GetCurrencyID(Currency::Gold), 2001);
    EXPECT_EQ(app.data().GetCurrencyID(Currency::Hint), 1001);
    EXPECT_EQ(app.data().GetCurrencyID(Currency::Magic), 1002);
    // A value outside the named currencies gives id 0 instead of one of the real asset ids.
    EXPECT_EQ(CurrencyId(static_cast<Currency>(7)), 0);
    // The last row casts 0 to the type and expects an empty placement, the answer for a kind with
    // no placement of its own.
    const std::pair<VideoType, const char*> placements[] = {
        {VideoType::Prop, "props"},           {VideoType::Changzhu, "freecoins"},   {VideoType::Level, "levelbox"},
        {VideoType::Dialy, "ma_reward"},      {VideoType::Theme, "themevideo"},     {VideoType::Fly, "pic_icon"},
        {VideoType::ResumeQuiz, "answer_life"}, {VideoType::QuizReward, "answer_double"},
        {VideoType::QuizRestart, "answer_time"}, {static_cast<VideoType>(0), ""},
    };
    for (const auto& [type, sName] : placements) EXPECT_EQ(VideoPlacement(type), sName);
}

TEST(EconomyTest, ARewardedVideoThatCannotStartRunsNoContinuationAndChangesNothing)
{
    // Neither run can start a video; offline, the network dialog is the one visible difference.
    for (bool bOnline : {true, false}) {
        GameTestApp app({.Online = bOnline});
        DataManager& dm = app.data();
        int nOver = 0, nFail = 0, nNetwork = 0;
        dm.ShowNetworkDialogHook = [&] { ++nNetwork; };
        const int nGold = dm.GetCurrencyCount(Currency::Gold);
        dm.ShowRewardVideo(VideoType::Level, [&] { ++nOver; }, [&] { ++nFail; });
        // The failure callback may be null, so this call must get through without one.
        dm.ShowRewardVideo(VideoType::Dialy, [&] { ++nOver; }, nullptr);
        // A second of play gives a continuation that was merely postponed the chance to show up in
        // the counts.
        app.Advance(1.f);
        EXPECT_EQ(nOver, 0);
        EXPECT_EQ(nFail, 0);
        // Each of the two calls opens the dialog when offline, hence 2.
        EXPECT_EQ(nNetwork, bOnline ? 0 : 2) << "the network dialog opens when offline";
        EXPECT_EQ(dm.GetCurrencyCount(Currency::Gold), nGold);
    }
}

TEST(EconomyTest, PlayButtonInterstitialEveryThirdEligiblePress)
{
    GameTestApp app;
    DataManager& dm = app.data();
    // This is the lowest level at which a press counts: level 4 is refused and level 5 is
    // eligible.
    dm.InterstitialPlay = 5;
    dm.SetCurrentLevel(4);
    EXPECT_FALSE(dm.CanPlayInterstitialPlay());
    EXPECT_EQ(dm.PlayClick(), 1);  // below the level the counter is untouched
    dm.SetCurrentLevel(5);
    std::vector<bool> listShown;
    // The counter starts at 1, so the first true comes on the second press and the next ones on
    // presses 5 and 8, three apart.
    for (int i = 0; i < 8; ++i) listShown.push_back(dm.CanPlayInterstitialPlay());
    EXPECT_EQ(listShown, (std::vector<bool>{false, true, false, false, true, false, false, true}));
}

TEST(EconomyTest, AdLevelThresholds)
{
    GameTestApp app;
    DataManager& dm = app.data();
    // Both thresholds are inclusive. At level 3 the banner is allowed while the interstitial, set
    // to 4, is not; at level 4 both are.
    dm.BannerLevel = 3;
    dm.InterstitialLevel = 4;
    struct Case {
        int Level;
        bool Banner, Interstitial;
    } cases[] = {{1, false, false}, {3, true, false}, {4, true, true}, {20, true, true}};
    for (const Case& c : cases) {
        dm.SetCurrentLevel(c.Level);
        EXPECT_EQ(dm.CanPlayBanner(), c.Banner) << c.Level;
        EXPECT_EQ(dm.CanPlayInterstitialNext(), c.Interstitial) << c.Level;
    }
}

TEST(EconomyTest, InterstitialCoolDownLastsAMinuteOfPlay)
{
    GameTestApp app;
    DataManager& dm = app.data();
    dm.levelCD = true;
    app.Advance(59.f);
    EXPECT_TRUE(dm.levelCD);
    // This brings the total to 60.1 seconds, past the minute with some margin for rounding. The
    // elapsed time goes back to 0 along with the flag.
    app.Advance(1.1f);
    EXPECT_FALSE(dm.levelCD);
    EXPECT_FLOAT_EQ(dm.levelFrame, 0.f);
    app.Restart();
    EXPECT_FALSE(app.data().levelCD);  // memory only
}

TEST(EconomyTest, DailyRewardByCalendarDay)
{
    // Starting a minute before midnight lets a two-minute step reach the next calendar day, which
    // shows that the date decides and not 24 elapsed hours.
    GameTestApp app({.Start = DateTime{2026, 5, 10, 23, 59, 0}});
    DataManager& dm = app.data();
    EXPECT_FALSE(dm.CanGetDialyReward());  // the daily-reward tutorial comes first
    EXPECT_FALSE(app.prefs().HasKey("LastDialyTime"));

    dm.SetGuideFinished(10);
    // Asking is not a pure read: with nothing stored it writes the day before, here May 9 for May
    // 10, so the reward stays due. The order of the next calls therefore matters.
    EXPECT_TRUE(dm.CanGetDialyReward(true));  // first time: offered at once, in the level too
    EXPECT_EQ(app.prefs().GetString("LastDialyTime"), "2026-05-09 00:00:00");
    EXPECT_FALSE(dm.CanGetDialyReward(true));  // a date is stored now: never in the level
    EXPECT_TRUE(dm.CanGetDialyReward());       // not taken there: the home screen offers it

    // Taking the reward stores today's date, so even the home screen stops offering it.
    dm.ToGetDialyReward();
    EXPECT_FALSE(dm.CanGetDialyReward());
    app.clock().Advance(2 * 60);  // 00:01 the next day
    EXPECT_TRUE(dm.CanGetDialyReward());
    // After a restart the answer rests on the stored date, and having asked before has not used
    // the reward up.
    app.Restart();
    EXPECT_TRUE(app.data().CanGetDialyReward());
}

TEST(EconomyTest, AnUnreadableDailyDateCountsAsNeverTaken)
{
    GameTestApp app;
    app.data().SetGuideFinished(10);
    app.prefs().SetString("LastDialyTime", "yesterday-ish");
    EXPECT_TRUE(app.data().CanGetDialyReward());
    // Asking also replaced the bad text with a date that parses, so the next question no longer
    // meets it.
    EXPECT_TRUE(DateTime::FromText(app.prefs().GetString("LastDialyTime")).has_value());
}

// A small behaviour to own delayed calls.
class Owner : public Behaviour {};

TEST(EconomyTest, CountTimeBelongsToTheCaller)
{
    GameTestApp app;
    Node* pLive = app.engine().CreateNode("Live");
    Node* pGone = app.engine().CreateNode("Gone");
    Node* pHidden = app.engine().CreateNode("Hidden");
    int nLive = 0, nGone = 0, nHidden = 0;
    app.data().CountTime(*pLive->AddBehaviour<Owner>(), 1.f, [&] { ++nLive; });
    app.data().CountTime(*pGone->AddBehaviour<Owner>(), 1.f, [&] { ++nGone; });
    app.data().CountTime(*pHidden->AddBehaviour<Owner>(), 1.f, [&] { ++nHidden; });
    // A null callback is turned down, and the result converts to false.
    EXPECT_FALSE(app.data().CountTime(*pLive->GetBehaviour<Owner>(), 1.f, nullptr));
    app.Advance(0.5f);
    // One owner is destroyed and another hidden at 0.5 seconds, before any call is due. Both lose
    // their call, while the live owner's call is still waiting at 0.9 and has run by 1.1.
    pGone->Destroy();
    pHidden->SetActive(false);
    app.Advance(0.4f);
    EXPECT_EQ(nLive, 0);
    app.Advance(0.2f);
    EXPECT_EQ(nLive, 1);
    EXPECT_EQ(nGone, 0);
    EXPECT_EQ(nHidden, 0);
    app.Advance(2.f);
    EXPECT_EQ(nLive, 1);  // once
}

TEST(EconomyTest, CheckNetworkOpensTheDialogOnlyOffline)
{
    GameTestApp app;
    int nShown = 0;
    app.data().ShowNetworkDialogHook = [&] { ++nShown; };
    app.data().CheckNetwork();
    EXPECT_EQ(nShown, 0);
    Os::SetReachabilityOverride(false);
    app.data().CheckNetwork();
    EXPECT_EQ(nShown, 1);
    // Reachability is still overridden to offline here, so the check does get to the point of
    // opening the dialog and must cope with an empty hook.
    app.data().ShowNetworkDialogHook = nullptr;
    EXPECT_NO_THROW(app.data().CheckNetwork());  // no scene controller: nothing to open
}

}  // namespace
}  // namespace ink
