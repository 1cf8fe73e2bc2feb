// Leaving the level-complete dialog: Next and its flight, Skip, the interstitial after
// a level (at most one a minute, from the threshold level on) and the end of the content.
#include <gtest/gtest.h>

#include "WinTestApp.h"
#include "platform/clients/AdClient.h"
#include "services/SdkManager.h"

namespace ink::test {
namespace {

TEST(WinFlow, NextFliesTheSentenceForTwoSecondsThenLoadsTheNextLevel) {
    WinApp app;
    app.WinLevel(1);
    app.Settle();
    const int nNext = app.Sounds(AudioEffect::Next);
    ASSERT_TRUE(app.Click("BtNext"));
    EXPECT_EQ(app.analytics().Count("settlement:click:next"), 1u);
    EXPECT_EQ(app.Sounds(AudioEffect::Next), nNext + 1);
    EXPECT_FALSE(app.Clickable("BtNext"));
    EXPECT_TRUE(app.Shown("BtSkip"));
    EXPECT_TRUE(app.Shown("ImgKuang"));
    EXPECT_TRUE(app.Win().IsFlying());

    ASSERT_TRUE(app.Click("BtNext")) << "a second tap does nothing";
    EXPECT_EQ(app.analytics().Count("settlement:click:next"), 1u);

    app.Advance(1.05f);
    Node* trail = app.Find("FlySentenceParticle");
    EXPECT_TRUE(trail->ActiveInHierarchy());
    const Vec2 target = app.Find("BtCollect")->WorldPosition();
    app.Advance(0.8f);  // 1.88 s: still on its way
    EXPECT_EQ(app.engine().ActiveScene(), "Play");
    EXPECT_EQ(app.data().CurrentBoard->Level, 1);
    EXPECT_GT((trail->WorldPosition() - target).Length(), 0.f);
    app.Advance(0.15f);  // 2.03 s
    EXPECT_EQ(app.data().CurrentBoard->Level, 2);
    EXPECT_EQ(app.data().CurrentLevel(), 2);
    EXPECT_FALSE(app.Win().GetNode()->ActiveInHierarchy()) << "the new scene's dialog waits for its win";
}

TEST(WinFlow, SkipLoadsAtOnceAndStillChecksTheInterstitial) {
    WinApp app;
    app.WinLevel(3);  // the next level, 4, has reached the interstitial level (3)
    app.Settle();
    ASSERT_TRUE(app.Click("BtNext"));
    app.Advance(0.3f);
    ASSERT_TRUE(app.Click("BtSkip"));
    EXPECT_EQ(app.data().CurrentBoard->Level, 4);
    EXPECT_EQ(app.Ads.InterstitialRequests, std::vector<std::string>{"chaping"});
    EXPECT_TRUE(app.data().levelCD);
}

// Level ends go through Next (and its flight) each time; what the ad service answers
// and how much time has passed decide whether an interstitial is asked for.
TEST(WinFlow, AtMostOneInterstitialAMinuteFromTheThresholdLevelOn) {
    struct Case {
        const char* Name;
        int FirstLevel;      // levels FirstLevel and FirstLevel + 1 are won in turn
        bool Shown;          // what the ad service answers
        float Gap;           // seconds between the two level ends
        size_t Requests;
        bool CoolDownAfter;
    };
    const std::vector<Case> cases = {
        {"the next level reaches the threshold", 1, true, 0.f, 1, true},  // next levels 2, then 3
        {"two ends within a minute", 2, true, 10.f, 1, true},
        {"two ends a minute apart", 2, true, 61.f, 2, true},
        {"no advert to show", 2, false, 10.f, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WinApp app;
        app.Ads.InterstitialShown = c.Shown;
        for (int k = 0; k < 2; ++k) {
            app.WinLevel(c.FirstLevel + k);
            app.Settle();
            ASSERT_TRUE(app.Click("BtNext"));
            app.Advance(2.1f);
            ASSERT_EQ(app.data().CurrentBoard->Level, c.FirstLevel + k + 1);
            if (k == 0) app.Advance(c.Gap);
        }
        EXPECT_EQ(app.Ads.InterstitialRequests.size(), c.Requests);
        EXPECT_EQ(app.data().levelCD, c.CoolDownAfter);
    }
}

TEST(WinFlow, TheCoolDownClearsAfterSixtySecondsOfPlay) {
    WinApp app;
    app.WinLevel(3);
    app.Settle();
    ASSERT_TRUE(app.Click("BtNext"));
    app.Advance(2.1f);
    ASSERT_TRUE(app.data().levelCD);
    app.Advance(57.f);  // 57.1 s since the advert
    EXPECT_TRUE(app.data().levelCD);
    app.Advance(3.f);
    EXPECT_FALSE(app.data().levelCD);
    EXPECT_FLOAT_EQ(app.data().levelFrame, 0.f);
}

TEST(WinFlow, TheLastLevelOfTheContentLeadsHomeWithLevelOneCurrent) {
    struct Case {
        bool Passed;
        bool Skip;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::string(c.Passed ? "replay" : "first pass") + (c.Skip ? ", skipped" : ""));
        WinApp app;
        app.WinLevel(4, c.Passed);
        ASSERT_EQ(app.data().HighestLevel(), 5);
        app.Settle();
        ASSERT_TRUE(app.Click("BtNext"));
        if (c.Skip) {
            app.Advance(0.2f);
            ASSERT_TRUE(app.Click("BtSkip"));
        } else {
            app.Advance(2.1f);
        }
        EXPECT_EQ(app.engine().ActiveScene(), "Loading");
        EXPECT_TRUE(app.data().ThemeFinished);
        EXPECT_EQ(app.data().CurrentLevel(), 1);
        EXPECT_EQ(app.data().HighestLevel(), 1);
        EXPECT_TRUE(app.Ads.InterstitialRequests.empty()) << "level 1 is below the interstitial level";
    }
}

TEST(WinFlow, TheBoxRewardOnTheLastLevelAlsoLeadsHome) {
    WinApp app;
    app.data().SetLevelBox(9);
    app.WinLevel(4);
    app.Settle();
    ASSERT_TRUE(app.Click("BtNo"));
    app.Advance(1.f);
    ASSERT_TRUE(app.Click("BtClose"));
    app.Advance(2.f);
    EXPECT_EQ(app.engine().ActiveScene(), "Loading");
    EXPECT_EQ(app.data().CurrentLevel(), 1);
}

// The real ad facade with a client that always has an interstitial ready.
struct ReadyInterstitials : IAdClient {
    std::vector<std::string> Shown;
    void Init(const std::string&, AdKind) override {}
    void SetListener(IAdListener*) override {}
    bool IsRewardedVideoAvailable() const override { return false; }
    void ShowRewardedVideo(const std::string&) override {}
    void LoadInterstitial() override {}
    bool IsInterstitialReady() const override { return true; }
    void ShowInterstitial(const std::string& sPlacement) override { Shown.push_back(sPlacement); }
    void LoadBanner(const AdBannerRequest&) override {}
    void DisplayBanner() override {}
    void HideBanner() override {}
};

TEST(WinFlow, TheInterstitialGoesThroughTheAdFacade) {
    WinApp app;
    auto ads = std::make_shared<ReadyInterstitials>();
    SdkManager::instance().SetAdClient(ads);
    for (int nLevel : {2, 3}) {
        app.WinLevel(nLevel);
        app.Win().ShowInterstitial = nullptr;  // the dialog's own default
        app.Settle();
        ASSERT_TRUE(app.Click("BtNext"));
        app.Advance(2.1f);
    }
    EXPECT_EQ(ads->Shown, std::vector<std::string>{"chaping"}) << "the second end falls in the cool-down";
    EXPECT_TRUE(app.data().levelCD);
    SdkManager::instance().SetAdClient(nullptr);
}

}  // namespace
}  // namespace ink::test
