// The reward dialog: which lines it shows, what it credits, and the coin flight that
// ends every showing with coins.
#include <gtest/gtest.h>

#include <cmath>

#include "RewardTestApp.h"

namespace ink::test {
namespace {

// Coins() jumps by 500 as soon as Show returns, while the TextGold label keeps the old number
// until the coin flight, started by the close button, brings it up. The checks follow both numbers
// through one showing.
TEST(RewardDialog, SocialRewardIsCreditedAtOnceAndCountedUpByTheFlight) {
    RewardApp app;
    const int nBefore = app.Coins();
    int nActions = 0;
    app.Reward().Show("facebook", {GoodsInfo{GoodsInfo::kGold, 500}}, false, [&] { ++nActions; });
    EXPECT_EQ(app.Coins(), nBefore + 500);
    // The pointer is asserted before its fields are read, since a null one would crash the run
    // instead of failing this test.
    const RecordedEvent* e = app.analytics().Last("asset:add:2001");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Fields.Find("reason")->Text(), "facebook");
    EXPECT_EQ(e->Fields.Find("amount")->Int(), 500);
    EXPECT_EQ(app.TextIn(app.Reward(), "TextGold"), std::to_string(nBefore)) << "the old count, until the coins land";
    EXPECT_EQ(app.CoinTileText(), "500");
    EXPECT_EQ(app.Sounds(AudioEffect::GetCoin), 0) << "credited without the refresh and its sound";

    app.Advance(0.7f);
    ASSERT_TRUE(app.ClickIn(app.Reward(), "BtClose"));
    // The second tap is accepted as a click but must change nothing: a repeated callback would
    // leave nActions at 2 further down.
    ASSERT_TRUE(app.ClickIn(app.Reward(), "BtClose")) << "a second tap during the flight";
    // This stops about 0.1 s short of the last landing, so the label is part way between the two
    // totals; the 0.15 s added below passes it.
    app.Advance(1.7f);
    EXPECT_TRUE(app.Reward().IsShown()) << "the last coin lands after 1.8 s";
    EXPECT_EQ(nActions, 0);
    const int nShown = std::stoi(app.TextIn(app.Reward(), "TextGold"));
    EXPECT_GT(nShown, nBefore);
    EXPECT_LT(nShown, nBefore + 500);
    app.Advance(0.15f);
    EXPECT_FALSE(app.Reward().IsShown());
    EXPECT_EQ(app.TextIn(app.Reward(), "TextGold"), std::to_string(nBefore + 500));
    EXPECT_EQ(nActions, 1) << "one close, one action";
    EXPECT_EQ(app.Sounds(AudioEffect::GetCoin), 1);
    EXPECT_EQ(app.Coins(), nBefore + 500);
}

// Each case gets a fresh app and two showings: the first checks tiles, numbers and credit, the
// second checks when the action runs.
TEST(RewardDialog, ShowsEachKindOfLineAndCreditsOnlyCoins) {
    struct Case {
        const char* Name;
        std::vector<GoodsInfo> Lines;
        bool Coin, Hint, Magic;
        int Credited;
    };
    const std::vector<Case> cases = {
        {"coins", {{2001, 40}}, true, false, false, 40},
        {"hint and magic", {{1001, 2}, {1002, 1}}, false, true, true, 0},
        {"everything", {{1002, 3}, {2001, 25}, {1001, 1}}, true, true, true, 25},
        {"unknown goods", {{3001, 9}}, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RewardApp app;
        const int nCoins = app.Coins();
        const int nHints = app.data().GetCurrencyCount(Currency::Hint);
        app.Reward().Show("test", c.Lines);
        EXPECT_EQ(app.Reward().CoinAndAd->ActiveSelf(), c.Coin);
        EXPECT_EQ(app.Reward().ImgCoin->ActiveSelf(), c.Coin);
        // Props is on when either prop is present, so a reward of coins alone must hide it, and
        // the unknown id 3001 leaves it off too.
        EXPECT_EQ(app.Reward().Props->ActiveSelf(), c.Hint || c.Magic);
        EXPECT_EQ(app.Reward().ImgHint->ActiveSelf(), c.Hint);
        EXPECT_EQ(app.Reward().ImgMagic->ActiveSelf(), c.Magic);
        for (const GoodsInfo& g : c.Lines) {
            // An id with no tile of its own, such as 3001, gives null and skips the text check.
            Node* tile = g.GoodsId == 2001 ? app.Reward().ImgCoin : g.GoodsId == 1001 ? app.Reward().ImgHint
                       : g.GoodsId == 1002 ? app.Reward().ImgMagic : nullptr;
            if (tile) {
                EXPECT_EQ(tile->Find("TextReward")->Text->Content, std::to_string(g.GoodsNum));
            }
        }
        EXPECT_EQ(app.Coins(), nCoins + c.Credited);
        EXPECT_EQ(app.data().GetCurrencyCount(Currency::Hint), nHints) << "the caller credits props";

        int nActions = 0;
        app.Reward().Hide();
        // Only this showing is given an action, so nActions counts nothing from the first.
        app.Reward().Show("test", c.Lines, true, [&] { ++nActions; });
        app.Advance(0.7f);
        ASSERT_TRUE(app.ClickIn(app.Reward(), "BtClose"));
        // Without coins the dialog closes at once; with them after the flight.
        EXPECT_EQ(nActions, c.Coin ? 0 : 1);
        // Two seconds outlast the 1.8 s flight; for rewards without coins they show that the
        // action does not run a second time.
        app.Advance(2.f);
        EXPECT_EQ(nActions, 1);
        EXPECT_FALSE(app.Reward().IsShown());
    }
}

// Nothing hides the dialog between the two calls, so Show itself must clear the coin and hint left
// by the first reward.
TEST(RewardDialog, ANewShowingForgetsTheLastOne) {
    RewardApp app;
    app.Reward().Show("test", {{2001, 10}, {1001, 1}}, true);
    app.Reward().Show("test", {{1002, 2}}, true);
    EXPECT_FALSE(app.Reward().HasCoin());
    EXPECT_FALSE(app.Reward().HasHint());
    EXPECT_TRUE(app.Reward().HasMagic());
    EXPECT_FALSE(app.Reward().ImgCoin->ActiveSelf());
}

TEST(RewardDialog, TheLightTurnsClockwiseThirtyDegreesASecond) {
    RewardApp app;
    app.Reward().Show("test", {{2001, 10}}, true);
    const float fStart = app.Reward().ImgLight->Rotation;
    app.Advance(2.f);
    // Clockwise is negative: 2 s at 30 degrees a second make -60, and 0.6 allows for 0.02 s of
    // turning.
    EXPECT_NEAR(app.Reward().ImgLight->Rotation - fStart, -60.f, 0.6f);
}

// Left alone, the rays end their step and hold, and the screen is not drawn again until
// the player is back; then they turn on from where they stood.
TEST(RewardDialog, LeftAloneTheLightHoldsWhereItLooksAsAtTheStartUntilThePlayerIsBack) {
    RewardApp app;
    app.engine().AmbientRestAfter = 5.f;
    app.Reward().Show("test", {{2001, 10}}, true);
    Node* light = app.Reward().ImgLight;
    // Eight seconds without input pass the 5 s limit set above and leave 3 s for the light to end
    // its step.
    app.Advance(8.f);
    ASSERT_TRUE(app.engine().AmbientResting());
    const float fHeld = light->Rotation;
    // The held angle must be a whole number of steps from zero. A ratio of -8.0004 would pass and
    // -8.5 would fail.
    const float fSteps = fHeld / RewardDialog::kLightStep;
    EXPECT_NEAR(fSteps, std::round(fSteps), 1e-3f) << fHeld << " degrees: not where the rays look as at the start";
    const uint64_t nDrawn = app.engine().PresentedFrames();
    app.Advance(20.f);
    EXPECT_EQ(light->Rotation, fHeld);
    EXPECT_EQ(app.engine().PresentedFrames(), nDrawn) << "the idle reward dialog draws nothing";
    app.Tap({-330, -600});  // nowhere in particular
    EXPECT_FALSE(app.engine().AmbientResting());
    // Reading the angle after the tap keeps the time at rest out of the measured second.
    const float fWoken = light->Rotation;
    app.Advance(1.f);
    EXPECT_NEAR(light->Rotation - fWoken, -30.f, 0.6f) << "turning again at its speed";
}

}  // namespace
}  // namespace ink::test
