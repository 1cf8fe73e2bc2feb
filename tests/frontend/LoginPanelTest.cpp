// The daily login reward through the real home and level scenes: when it is offered
// (calendar days of the local clock, across time zones, daylight saving and clocks set
// back), what a pick credits and logs, the video that doubles it, the flight to the
// counters, and a game killed between the credit and the day's flag.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FrontTestApp.h"
#include "frontend/LoginPanel.h"
#include "platform/clients/HouseAdClient.h"
#include "play/CoinFlyObject.h"
#include "play/GameHead.h"
#include "services/SdkTestSupport.h"

namespace ink::test {
namespace {

class DailyApp : public FrontTestApp {
public:
    DailyApp() {
        // The fixture's rating tutorial shares the daily level; move it out of the way.
        data().RateGuideLevel = 99;
    }

    void FinishDailyGuide() { data().SetGuideFinished(10); }

    // A visit of the home screen up to the end of its intro, when the gift is offered.
    void VisitHome() {
        Enter(kHomeSceneName);
        Advance(1.f);
    }
    LoginPanel* Panel() { return LoginPanel::instance; }
    bool Offered() { return Panel() && Panel()->IsShown() && Panel()->ChoosePart->ActiveSelf(); }

    void Pick(int nBox) {
        Advance(0.7f);  // the panel has popped in
        Tap(Panel()->GiftsTrans[static_cast<size_t>(nBox)]->CanvasPosition());
    }
    // Picks, collects without a video, and waits for the flight to end.
    void TakeGift(int nBox = 0) {
        Pick(nBox);
        Advance(LoginPanel::kBoxFly + 0.1f);
        ASSERT_TRUE(Click("NOVideoButton"));
        ASSERT_TRUE(RunUntil([this] { return !Panel()->IsShown(); }, 4.f));
    }
    int Count(Currency c) { return data().GetCurrencyCount(c); }

    // The house ads of the desktop build, with a video loaded.
    HouseAdClient* StartHouseAds() {
        const auto dir = DataDir() / "assets";
        WriteSdkConfig(dir, {{"KEY_AdService", "house"}});
        SdkManager::instance().SetEnvironment({DataDir(), dir, &clock(), &prefs(), false});
        SdkManager::instance().InitSdk();
        auto* client = dynamic_cast<HouseAdClient*>(SdkManager::instance().AdClient());
        if (client) Advance(client->GetOptions().LoadSeconds + 0.1f);
        return client;
    }
};

TEST(DailyGift, TheDaysGiftIsTheSameAfterARestartAndChangesWithTheDay) {
    DailyApp app;
    app.FinishDailyGuide();
    app.data().SetCurrentLevel(app.data().DialyLevel + 1);
    app.VisitHome();
    ASSERT_TRUE(app.Offered());
    const auto drawn = app.Panel()->currentGoods;
    // Other draws in between, then the game closed before a pick and opened again.
    for (int i = 0; i < 7; ++i) app.data().Rng().Next64();
    app.Restart();
    app.VisitHome();
    ASSERT_TRUE(app.Offered());
    EXPECT_EQ(app.Panel()->currentGoods.GoodsId, drawn.GoodsId);
    EXPECT_EQ(app.Panel()->currentGoods.GoodsNum, drawn.GoodsNum);

    std::set<std::pair<int, int>> seen;
    for (int day = 0; day < 20; ++day) {
        app.clock().AdvanceDays(1);
        app.VisitHome();
        ASSERT_TRUE(app.Offered()) << "day " << day;
        seen.insert({app.Panel()->currentGoods.GoodsId, app.Panel()->currentGoods.GoodsNum});
    }
    EXPECT_GE(seen.size(), 3u) << "the gift still varies from day to day";
}

TEST(DailyGift, NotBeforeTheDailyLevelThenOnceADayAlsoAfterARestart) {
    DailyApp app;
    app.VisitHome();
    EXPECT_FALSE(app.Offered()) << "a new player has not reached the daily level";
    // Play up to the daily level through the level scene; its win opens the gift.
    app.Enter(kPlaySceneName);
    while (app.data().CurrentLevel() < app.data().DialyLevel) ASSERT_TRUE(app.WinLevel());
    EXPECT_TRUE(app.data().IsGuideFinished(10));

    app.VisitHome();
    ASSERT_TRUE(app.Offered());
    app.TakeGift();
    app.VisitHome();
    EXPECT_FALSE(app.Offered()) << "the same day";
    app.Restart();
    app.VisitHome();
    EXPECT_FALSE(app.Offered()) << "the same day, after a restart";

    app.clock().Set({2026, 1, 1, 23, 59, 30});
    app.VisitHome();
    EXPECT_FALSE(app.Offered());
    app.clock().Advance(60);  // past local midnight
    app.VisitHome();
    EXPECT_TRUE(app.Offered());
}

TEST(DailyGift, TheLevelSceneOffersItAtTheDailyLevelToAPlayerWhoNeverHadIt) {
    DailyApp app;
    app.data().SetCurrentLevel(app.data().DialyLevel - 1);
    app.Enter(kPlaySceneName);
    ASSERT_TRUE(app.WinLevel());  // the win of the level before sets the daily flag
    ASSERT_EQ(app.Scene(), kPlaySceneName);
    ASSERT_EQ(app.data().CurrentLevel(), app.data().DialyLevel);
    app.Frames(2);
    ASSERT_TRUE(app.Offered()) << "offered at once, in the daily level";
    app.Advance(0.7f);
    // Closed there, the home screen offers it as well; taken there, it is not.
    ASSERT_TRUE(app.Click("CloseButton"));
    EXPECT_FALSE(app.Panel()->IsShown());
    app.VisitHome();
    ASSERT_TRUE(app.Offered());
    app.TakeGift();

    // Once any date is stored the level scene never offers it, even on a later day.
    app.clock().AdvanceDays(1);
    app.Enter(kPlaySceneName);
    app.Frames(2);
    EXPECT_FALSE(app.Offered());
}

// Each step moves the clock, visits home, and takes the gift when it is offered.
TEST(DailyGift, CalendarDaysOfTheLocalClockAcrossZonesDaylightSavingAndClocksSetBack) {
    enum class Op { Set, Advance, Zone };
    struct Step {
        Op Type;
        DateTime At;       // Set
        int64_t Seconds;   // Advance, Zone
        bool Offered;
    };
    auto set = [](DateTime t, bool b) { return Step{Op::Set, t, 0, b}; };
    auto advance = [](int64_t s, bool b) { return Step{Op::Advance, {}, s, b}; };
    auto zone = [](int64_t s, bool b) { return Step{Op::Zone, {}, s, b}; };
    constexpr int64_t kHour = 3600, kDay = 86400;
    struct Row {
        const char* Name;
        std::vector<Step> Steps;
        const char* Stored = nullptr;  // a date found in the preferences before the first step
    };
    const Row listRows[] = {
        {"same day, then the next",
         {set({2026, 3, 10, 9, 0, 0}, true), set({2026, 3, 10, 23, 59, 0}, false), advance(120, true)}},
        {"flight east across midnight opens the new local day",
         {set({2026, 3, 10, 22, 0, 0}, true), zone(9 * kHour, true), zone(-9 * kHour, false)}},
        {"flight west after midnight keeps the day already paid",
         {set({2026, 3, 11, 0, 30, 0}, true), zone(-14 * kHour, false), advance(14 * kHour, false),
          advance(kDay, true)}},
        {"widest zones: UTC+14 to UTC-12",
         {set({2026, 3, 12, 0, 10, 0}, true), zone(-26 * kHour, false), advance(kDay, false),
          advance(kDay, false), advance(kDay, true)}},
        {"daylight saving at 02:00 moves no day",
         {set({2026, 3, 29, 1, 30, 0}, true), zone(kHour, false), set({2026, 10, 25, 2, 30, 0}, true),
          zone(-kHour, false)}},
        {"daylight saving ending at midnight pays the repeated hour's day once",
         {set({2026, 10, 25, 0, 20, 0}, true), zone(-kHour, false), advance(kHour, false), advance(kDay, true)}},
        {"clock set back a day",
         {set({2026, 3, 10, 12, 0, 0}, true), set({2026, 3, 9, 12, 0, 0}, false), set({2026, 3, 10, 18, 0, 0}, false),
          set({2026, 3, 11, 8, 0, 0}, true)}},
        {"clock set years ahead, gift taken, clock put right",
         {set({2030, 1, 1, 12, 0, 0}, true), set({2026, 3, 10, 12, 0, 0}, false), advance(kHour, false),
          advance(kDay, true)}},
        {"a stored date years ahead locks out for the rest of today only",
         {set({2026, 3, 10, 12, 0, 0}, false), set({2026, 3, 10, 23, 0, 0}, false), advance(2 * kHour, true)},
         "2031-05-05 00:00:00"},
    };
    for (const Row& row : listRows) {
        SCOPED_TRACE(row.Name);
        DailyApp app;
        app.FinishDailyGuide();
        if (row.Stored) app.prefs().SetString("LastDialyTime", row.Stored);
        int nTaken = 0;
        for (size_t i = 0; i < row.Steps.size(); ++i) {
            const Step& s = row.Steps[i];
            if (s.Type == Op::Set) app.clock().Set(s.At);
            if (s.Type == Op::Advance) app.clock().Advance(s.Seconds);
            if (s.Type == Op::Zone) app.clock().ShiftZone(s.Seconds);
            app.VisitHome();
            EXPECT_EQ(app.Offered(), s.Offered) << "step " << i << " at " << app.clock().Now().ToText();
            if (app.Offered()) {
                app.TakeGift();
                ++nTaken;
            }
        }
        EXPECT_EQ(app.analytics().Count("loginreward:click:close"), static_cast<size_t>(nTaken)) << "one pick each";
    }
}

TEST(DailyGift, EachKindIsCreditedOnceAtThePickAndFliesToItsCounter) {
    struct Case {
        GoodsInfo Goods;
        Currency Kind;
        const char* Counter;  // where it lands: the head bar, or a counter on the panel
        float FlightEnds;
    };
    const Case listCases[] = {
        // Coins land one after another; the last lands when the head bar's flight ends.
        {{GoodsInfo::kGold, 100}, Currency::Gold, nullptr, 1.f + CoinFlyObject::Lag(CoinFlyObject::kCoins - 1)},
        {{GoodsInfo::kHint, 3}, Currency::Hint, "BrushPartCount", 2.1f},
        {{GoodsInfo::kMagic, 1}, Currency::Magic, "MagicPartCount", 2.1f},
    };
    for (const Case& c : listCases) {
        SCOPED_TRACE(c.Goods.GoodsId);
        DailyApp app;
        app.FinishDailyGuide();
        app.VisitHome();
        ASSERT_TRUE(app.Offered());
        app.Panel()->currentGoods = c.Goods;
        const int nBefore = app.Count(c.Kind);
        const int nHeadBefore = GameHead::instance->ShownGold();

        app.Pick(1);
        app.Tap(app.Panel()->GiftsTrans[1]->CanvasPosition());  // tapped twice
        app.Tap(app.Panel()->GiftsTrans[2]->CanvasPosition());  // and another box
        EXPECT_EQ(app.Count(c.Kind), nBefore + c.Goods.GoodsNum) << "credited at the pick, once";
        EXPECT_EQ(app.analytics().Count("asset:add:" + std::to_string(c.Goods.GoodsId)), 1u);
        const RecordedEvent* e = app.analytics().Last("asset:add:" + std::to_string(c.Goods.GoodsId));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Fields, (EventFields{{"assetId", c.Goods.GoodsId},
                                          {"amount", c.Goods.GoodsNum},
                                          {"remain", nBefore + c.Goods.GoodsNum},
                                          {"reason", "good:add"}}));
        const RecordedEvent* pick = app.analytics().Last("loginreward:click:close");
        ASSERT_NE(pick, nullptr);
        EXPECT_EQ(pick->Fields, (EventFields{{"boxId", 1}}));
        EXPECT_EQ(app.analytics().Count("loginreward:click:close"), 1u);
        EXPECT_EQ(app.data().Preferences().GetString("LastDialyTime"), "2026-01-01 00:00:00");

        // The chosen box flies to the reward view, which opens with its rays turning.
        app.Advance(LoginPanel::kBoxFly);
        EXPECT_TRUE(app.Panel()->RewardPart->ActiveInHierarchy());
        EXPECT_FALSE(app.Panel()->ChoosePart->ActiveInHierarchy());
        EXPECT_FALSE(app.Panel()->CloseButton->ActiveInHierarchy());
        EXPECT_EQ(app.Panel()->GoodsNumText->Text->Content, "x" + std::to_string(c.Goods.GoodsNum));
        const float fRay = app.Panel()->GoodsLight->Rotation;
        app.Advance(1.f);
        EXPECT_NEAR(app.Panel()->GoodsLight->Rotation - fRay, 36.f, 1.f) << "180 degrees in 5 s";

        ASSERT_TRUE(app.Click("NOVideoButton"));
        EXPECT_EQ(app.analytics().Count("loginreward:click:Collecte"), 1u);
        app.Advance(c.FlightEnds - 0.15f);
        EXPECT_TRUE(app.Panel()->IsShown()) << "still flying";
        if (c.Kind == Currency::Gold) {
            EXPECT_LT(GameHead::instance->ShownGold(), nBefore + c.Goods.GoodsNum);
        }
        app.Advance(0.3f);
        EXPECT_FALSE(app.Panel()->IsShown());
        if (c.Counter) {
            EXPECT_EQ(app.engine().FindNode(c.Counter)->Text->Content, std::to_string(nBefore + c.Goods.GoodsNum));
            EXPECT_EQ(GameHead::instance->ShownGold(), nHeadBefore);
        } else {
            EXPECT_EQ(GameHead::instance->ShownGold(), nBefore + c.Goods.GoodsNum);
        }
        EXPECT_EQ(app.Count(c.Kind), nBefore + c.Goods.GoodsNum) << "the flight credits nothing more";
    }
}

TEST(DailyGift, OnlyAFinishedVideoPaysTheSecondShare) {
    enum class Watch { ToTheEnd, ClosedEarly, NoneReady };
    struct Case {
        Watch How;
        int Shares;
    };
    for (const Case c : {Case{Watch::ToTheEnd, 2}, Case{Watch::ClosedEarly, 1}, Case{Watch::NoneReady, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.How));
        DailyApp app;
        HouseAdClient* ads = c.How == Watch::NoneReady ? nullptr : app.StartHouseAds();
        app.FinishDailyGuide();
        app.VisitHome();
        ASSERT_TRUE(app.Offered());
        app.Panel()->currentGoods = {GoodsInfo::kGold, 100};
        const int nBefore = app.Count(Currency::Gold);
        app.Pick(0);
        app.Advance(LoginPanel::kBoxFly + 0.1f);
        ASSERT_TRUE(app.Click("VideoButton"));
        EXPECT_EQ(app.analytics().Count("loginreward:click:video"), 1u);
        if (ads) {
            app.Advance(c.How == Watch::ToTheEnd ? ads->GetOptions().VideoSeconds + 0.1f : 2.f);
            ASSERT_TRUE(app.Click(HouseAdClient::kVideoCloseName));
            app.Frames(2);
        }
        EXPECT_EQ(app.Count(Currency::Gold), nBefore + c.Shares * 100);
        EXPECT_EQ(app.analytics().Count("asset:add:2001"), static_cast<size_t>(c.Shares));
        for (const RecordedEvent& e : app.analytics().Events())
            if (e.Name == "asset:add:2001") {
                EXPECT_EQ(*e.Fields.Find("amount"), EventValue{100}) << "one share each";
            }
        EXPECT_EQ(app.Panel()->GoodsNumText->Text->Content, c.Shares == 2 ? "x200" : "x100");
        EXPECT_EQ(app.Panel()->OKPart->ActiveInHierarchy(), c.Shares == 2);
        EXPECT_EQ(app.Panel()->VideoPart->ActiveInHierarchy(), c.Shares == 1) << "the player can still collect";
        ASSERT_TRUE(app.Click(c.Shares == 2 ? "OKButton" : "NOVideoButton"));
        EXPECT_EQ(app.analytics().Count(c.Shares == 2 ? "loginreward:click:ok" : "loginreward:click:Collecte"), 1u);
        ASSERT_TRUE(app.RunUntil([&] { return !app.Panel()->IsShown(); }, 3.f));
        EXPECT_EQ(app.Count(Currency::Gold), nBefore + c.Shares * 100);
        EXPECT_EQ(GameHead::instance->ShownGold(), nBefore + c.Shares * 100);
    }
}

// The turning rays are decoration: left alone, the reward view ends its motion and the
// screen is not drawn again until the player is back.
TEST(DailyGift, LeftAloneTheRaysHoldWhereTheyLookAsAtTheStartUntilThePlayerIsBack) {
    DailyApp app;
    app.engine().AmbientRestAfter = 5.f;
    app.FinishDailyGuide();
    app.data().SetCurrentLevel(app.data().DialyLevel + 1);
    app.VisitHome();
    ASSERT_TRUE(app.Offered());
    app.Pick(1);
    app.Advance(LoginPanel::kBoxFly + 0.1f);
    ASSERT_TRUE(app.Panel()->RewardPart->ActiveInHierarchy());
    Node* light = app.Panel()->GoodsLight;
    const float fStepDegrees = 360.f / LoginGoodsLight::kRaySteps;
    // 5 s after the pick the screen rests; the home screen's pulse behind the view ends
    // its round within a few seconds more.
    app.Advance(12.f);
    ASSERT_TRUE(app.engine().AmbientResting());
    const float fHeld = light->Rotation;
    const float fSteps = fHeld / fStepDegrees;
    EXPECT_NEAR(fSteps, std::round(fSteps), 1e-3f) << fHeld << " degrees: not where the rays look as at the start";
    const uint64_t nDrawn = app.engine().PresentedFrames();
    app.Advance(20.f);
    EXPECT_EQ(light->Rotation, fHeld);
    EXPECT_EQ(app.engine().PresentedFrames(), nDrawn) << "the idle reward view draws nothing";
    app.Tap({-330, -600});  // nowhere in particular
    EXPECT_FALSE(app.engine().AmbientResting());
    const float fWoken = light->Rotation;
    app.Advance(1.f);
    EXPECT_NEAR(std::fmod(light->Rotation - fWoken + 360.f, 360.f), 36.f, 1.f) << "turning again at its speed";
}

TEST(DailyGift, LeavingTheScreenDuringTheFlightLosesNothingAndPaysNothingTwice) {
    DailyApp app;
    app.FinishDailyGuide();
    app.VisitHome();
    app.Panel()->currentGoods = {GoodsInfo::kHint, 2};
    app.Pick(2);
    app.Advance(LoginPanel::kBoxFly + 0.1f);
    ASSERT_TRUE(app.Click("NOVideoButton"));
    app.Advance(0.8f);
    app.Enter(kPlaySceneName);
    app.Advance(2.f);
    EXPECT_EQ(app.Count(Currency::Hint), 2);
    app.VisitHome();
    EXPECT_FALSE(app.Offered());
    EXPECT_EQ(app.Count(Currency::Hint), 2);
}

TEST(DailyGift, EscapeClosesWhileChoosingAndCollectsAfterThePick) {
    DailyApp app;
    app.FinishDailyGuide();
    app.VisitHome();
    app.Advance(0.7f);
    app.engine().PushKey(Key::Escape);
    app.Frame();
    EXPECT_FALSE(app.Panel()->IsShown());
    EXPECT_EQ(app.Count(Currency::Gold), app.data().DefaultGold) << "closing credits nothing";
    app.VisitHome();
    ASSERT_TRUE(app.Offered()) << "and the day is still to take";
    // The keyboard picks a box too: the focus ring starts on the panel's first control.
    app.Advance(0.7f);
    app.Panel()->currentGoods = {GoodsInfo::kMagic, 1};
    for (int i = 0; i < 2; ++i) app.engine().PushKey(Key::Tab);
    app.engine().PushKey(Key::Enter);
    app.Frame();
    ASSERT_TRUE(app.Panel()->isCilckGift);
    EXPECT_EQ(app.Count(Currency::Magic), 1);
    app.Advance(LoginPanel::kBoxFly + 0.1f);
    app.engine().PushKey(Key::Escape);
    app.Frame();
    EXPECT_EQ(app.analytics().Count("loginreward:click:Collecte"), 1u);
    ASSERT_TRUE(app.RunUntil([&] { return !app.Panel()->IsShown(); }, 3.f));
    EXPECT_EQ(app.Count(Currency::Magic), 1);
}

// The game is killed at a moment of the pick, in a child process; this process then
// starts over the preferences it left. The day and the reward must be one commit: a
// kill before it leaves neither, and there is no later commit of the pick to kill.
TEST(DailyGift, AKillBetweenTheCreditAndTheDaysFlagNeverPaysTwiceNorLosesTheGift) {
    struct Case {
        int KillBeforeCommit;  // of the pick's commits, 1 for the first; 0: after the pick
        bool Paid;
    };
    const Case listCases[] = {{1, false}, {2, true}, {0, true}};
    for (const Case& c : listCases) {
        SCOPED_TRACE(c.KillBeforeCommit);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            DailyApp child;
            child.FinishDailyGuide();
            child.VisitHome();
            const std::string sFile = child.PrefsFile().string();
            if (write(fds[1], sFile.c_str(), sFile.size()) != static_cast<ssize_t>(sFile.size())) _exit(3);
            close(fds[1]);
            if (!child.Offered()) _exit(4);
            child.Panel()->currentGoods = {GoodsInfo::kHint, 5};
            child.Advance(0.7f);
            int nCommits = 0;
            child.prefs().CommitFault = [&nCommits, &c] {
                if (++nCommits == c.KillBeforeCommit) _exit(0);
                return 0;
            };
            child.Tap(child.Panel()->GiftsTrans[0]->CanvasPosition());
            _exit(c.KillBeforeCommit == 1 ? 5 : 0);  // the pick must have committed once
        }
        close(fds[1]);
        std::string sFile;
        char buf[512];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) sFile.append(buf, static_cast<size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);

        DailyApp app;
        app.AdoptPrefsFile(sFile);
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(sFile).parent_path(), ec);
        EXPECT_EQ(app.Count(Currency::Hint), c.Paid ? 5 : 0);
        app.VisitHome();
        EXPECT_EQ(app.Offered(), !c.Paid) << "a gift not paid is offered again";
        if (app.Offered()) {
            app.Panel()->currentGoods = {GoodsInfo::kHint, 5};
            app.TakeGift();
        }
        EXPECT_EQ(app.Count(Currency::Hint), 5) << "paid exactly once in the end";
        app.VisitHome();
        EXPECT_FALSE(app.Offered());
    }
}

}  // namespace
}  // namespace ink::test
