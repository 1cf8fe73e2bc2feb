// The facade's ad rules over a client the test scripts by hand: availability, loads and
// their failures, and exactly the callback each caller gave.
#include <gtest/gtest.h>

#include "SdkTestSupport.h"
#include "TestApp.h"
#include "services/SdkManager.h"

namespace ink {
namespace {

// Runs the facade against a scripted client. SdkManager is one object shared by the whole process,
// so it is reset on both sides of a test. Nothing starts in SetUp: a test calls Start itself and
// then raises client events through m_pClient.
class SdkAdsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset comes first so that state from an earlier test cannot leak in. The scripted client
        // is handed over before Start, so InitSdk finds it in place.
        SdkManager::instance().Reset();
        m_pClient = std::make_shared<test::ScriptedAdClient>();
        SdkManager::instance().SetAdClient(m_pClient);
    }
    void TearDown() override { SdkManager::instance().Reset(); }

    void Start(const std::string& sAdKey = "house")
    {
        // InitSdk reads the key from this folder, so the file has to be written and the
        // environment set before it is called. The two null pointers are the clock and the prefs,
        // which these tests do not supply.
        const auto dir = m_app.DataDir() / "assets";
        test::WriteSdkConfig(dir, {{"KEY_AdService", sAdKey}});
        SdkManager::instance().SetEnvironment({m_app.DataDir(), dir, nullptr, nullptr, false});
        SdkManager::instance().InitSdk();
    }
    // Makes a video available the way the client reports it.
    void VideoReady()
    {
        // Showing a video needs two things to agree: the client's own answer and the last
        // availability report. This helper sets both.
        m_pClient->VideoAvailable = true;
        m_pClient->Events().RewardedVideoAvailabilityChangedEvent(true);
    }

    test::TestApp m_app;
    std::shared_ptr<test::ScriptedAdClient> m_pClient;
    SdkManager& m_sdk = SdkManager::instance();
};

TEST_F(SdkAdsTest, StartUpInitialisesEveryKindInOrderAndLoadsTheFirstInterstitial)
{
    Start("house-key");
    using P = std::pair<std::string, AdKind>;
    // Comparing whole vectors checks the order and the number of calls as well as the key, so a
    // swapped pair or a fifth start would fail.
    EXPECT_EQ(m_pClient->ListInit, (std::vector<P>{{"house-key", AdKind::RewardedVideo},
                                                   {"house-key", AdKind::Interstitial},
                                                   {"house-key", AdKind::Offerwall},
                                                   {"house-key", AdKind::Banner}}));
    EXPECT_EQ(m_pClient->InterstitialLoads, 1);
    EXPECT_TRUE(m_pClient->ListBannerLoads.empty()) << "the first ShowAdBanner loads it";
    EXPECT_FALSE(m_sdk.VideoIsLoad());
}

TEST_F(SdkAdsTest, WithoutAKeyTheClientIsNotStartedAndNoVideoIsOffered)
{
    Start("");
    EXPECT_TRUE(m_pClient->ListInit.empty());
    EXPECT_EQ(m_pClient->Listener, nullptr);
    // The flag is set directly rather than through VideoReady, because no listener was registered
    // to receive the event.
    m_pClient->VideoAvailable = true;  // even a client that claims one
    int nCalls = 0;
    EXPECT_FALSE(m_sdk.ShowAdRewardVideo("levelbox", [&] { ++nCalls; }, [&] { ++nCalls; }));
    EXPECT_TRUE(m_pClient->ListVideoShown.empty());
    // The other show calls still reach the client.
    EXPECT_FALSE(m_sdk.ShowAdBanner());
    // ShowAdBanner returned false because nothing was displayed yet. The recorded load request is
    // what proves that the call reached the client.
    EXPECT_EQ(m_pClient->ListBannerLoads.size(), 1u);
    EXPECT_EQ(nCalls, 0);
}

TEST_F(SdkAdsTest, AvailabilityFollowsTheClientsReports)
{
    Start();
    int nCalls = 0;
    // Both actions share one counter, so a final 0 shows that none of the three refusals ran the
    // success or the failure action. The return value is the caller's sole sign of a refusal.
    auto count = [&] { ++nCalls; };
    EXPECT_FALSE(m_sdk.ShowAdRewardVideo("levelbox", count, count)) << "nothing reported yet";
    VideoReady();
    EXPECT_TRUE(m_sdk.VideoIsLoad());
    m_pClient->Events().RewardedVideoAvailabilityChangedEvent(false);
    m_pClient->VideoAvailable = false;
    EXPECT_FALSE(m_sdk.ShowAdRewardVideo("levelbox", count, count));
    // The facade's flag alone is not enough: the client must also say it has one.
    m_pClient->Events().RewardedVideoAvailabilityChangedEvent(true);
    // The report now says true while VideoAvailable is still false from above, so this refusal
    // comes from asking the client at show time.
    EXPECT_FALSE(m_sdk.ShowAdRewardVideo("levelbox", count, count));
    EXPECT_TRUE(m_pClient->ListVideoShown.empty());
    EXPECT_EQ(nCalls, 0);
}

// The close event decides which action runs. An "ended" or a "rewarded" seen since the opening
// selects success; without either, the failure action runs.
TEST_F(SdkAdsTest, ARewardedVideoRunsExactlyTheActionOfHowItClosed)
{
    Start();
    struct Case {
        const char* Name;
        std::vector<const char*> Events;  // between opened and closed
        // Expected call counts for the two actions. Exactly one of them is 1 in each row, so a
        // case where both or neither run fails.
        int Over, Fail;
    } cases[] = {
        {"watched to the end", {"started", "ended"}, 1, 0},
        {"rewarded after the end", {"started", "ended", "rewarded"}, 1, 0},
        {"rewarded without an end", {"rewarded"}, 1, 0},
        {"closed early", {"started", "clicked"}, 0, 1},
        {"closed at once", {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one facade, so order matters: "closed early" follows three successful
        // showings and would count as watched if their result were carried over.
        VideoReady();
        int nOver = 0, nFail = 0;
        ASSERT_TRUE(m_sdk.ShowAdRewardVideo("levelbox", [&] { ++nOver; }, [&] { ++nFail; }));
        EXPECT_EQ(m_pClient->ListVideoShown.back(), "levelbox");
        IAdListener& ev = m_pClient->Events();
        ev.RewardedVideoAdOpenedEvent();
        // Copying into a std::string makes the comparisons below compare text; two const char
        // pointers would compare addresses.
        for (const std::string s : c.Events) {
            if (s == "started") ev.RewardedVideoAdStartedEvent();
            if (s == "ended") ev.RewardedVideoAdEndedEvent();
            if (s == "rewarded") ev.RewardedVideoAdRewardedEvent("levelbox");
            if (s == "clicked") ev.RewardedVideoAdClickedEvent("levelbox");
        }
        EXPECT_EQ(nOver + nFail, 0) << "nothing runs before the close";
        ev.RewardedVideoAdClosedEvent();
        EXPECT_EQ(nOver, c.Over);
        EXPECT_EQ(nFail, c.Fail);
    }
}

TEST_F(SdkAdsTest, TwoVideosInARowEachCallTheirOwnPairAndAShowFailureCallsNeither)
{
    Start();
    int nOverA = 0, nFailA = 0, nOverB = 0, nFailB = 0;
    VideoReady();
    ASSERT_TRUE(m_sdk.ShowAdRewardVideo("pic_icon", [&] { ++nOverA; }, [&] { ++nFailA; }));
    m_pClient->Events().RewardedVideoAdOpenedEvent();
    m_pClient->Events().RewardedVideoAdEndedEvent();
    m_pClient->Events().RewardedVideoAdClosedEvent();
    VideoReady();
    ASSERT_TRUE(m_sdk.ShowAdRewardVideo("ma_reward", [&] { ++nOverB; }, [&] { ++nFailB; }));
    // The first showing ended, the second closes without "ended" or "rewarded". A result left over
    // from the first would run nOverB instead of nFailB, giving (1, 0, 1, 0) rather than (1, 0, 0,
    // 1).
    m_pClient->Events().RewardedVideoAdOpenedEvent();  // the new showing starts unwatched
    m_pClient->Events().RewardedVideoAdClosedEvent();
    EXPECT_EQ(std::make_tuple(nOverA, nFailA, nOverB, nFailB), std::make_tuple(1, 0, 0, 1));

    VideoReady();
    int nOverC = 0, nFailC = 0;
    ASSERT_TRUE(m_sdk.ShowAdRewardVideo("themevideo", [&] { ++nOverC; }, [&] { ++nFailC; }));
    // The failure arrives in place of the opened and closed events. The show call had already
    // returned true, so a caller cannot rely on one of its actions running after that.
    m_pClient->Events().RewardedVideoAdShowFailedEvent("no fill");
    EXPECT_EQ(nOverC + nFailC, 0);
    // Absent actions are allowed.
    VideoReady();
    // Calling an empty std::function throws std::bad_function_call, so the facade has to test the
    // action before running it on close.
    ASSERT_TRUE(m_sdk.ShowAdRewardVideo("answer_life", {}, {}));
    m_pClient->Events().RewardedVideoAdOpenedEvent();
    EXPECT_NO_THROW(m_pClient->Events().RewardedVideoAdClosedEvent());
}

TEST_F(SdkAdsTest, InterstitialShownOnlyWhenReadyAndTheNextOneLoadedAfterItCloses)
{
    Start();
    // Start-up has already asked for one interstitial, so later counts are taken relative to this
    // baseline.
    const int nStartLoads = m_pClient->InterstitialLoads;
    int nClosed = 0;
    // This refused request and the accepted one below raise the same counter. If the refused
    // action were kept, nClosed would end at 2.
    EXPECT_FALSE(m_sdk.ShowAdInterstitial([&] { ++nClosed; }, "start_advert"));
    EXPECT_EQ(m_pClient->InterstitialLoads, nStartLoads + 1) << "not ready: a load is asked for";
    EXPECT_TRUE(m_pClient->ListInterstitialShown.empty());

    m_pClient->InterstitialReady = true;
    m_pClient->Events().InterstitialAdReadyEvent();
    // Without a second argument the placement falls back to "chaping", which the next line checks.
    EXPECT_TRUE(m_sdk.ShowAdInterstitial([&] { ++nClosed; }));
    EXPECT_EQ(m_pClient->ListInterstitialShown, std::vector<std::string>{"chaping"});
    // Puts the client in its state after a showing, with nothing ready, before the close event
    // triggers the next load.
    m_pClient->InterstitialReady = false;
    const int nBeforeClose = m_pClient->InterstitialLoads;
    m_pClient->Events().InterstitialAdOpenedEvent();
    m_pClient->Events().InterstitialAdShowSucceededEvent();
    EXPECT_EQ(nClosed, 0);
    m_pClient->Events().InterstitialAdClosedEvent();
    EXPECT_EQ(nClosed, 1) << "the refused request's action was never stored";
    EXPECT_EQ(m_pClient->InterstitialLoads, nBeforeClose + 1);
}

TEST_F(SdkAdsTest, LoadFailuresAreRetriedAtOnce)
{
    Start();
    const int nLoads = m_pClient->InterstitialLoads;
    // Each failure event produces one further load before it returns, with no frame or delay
    // between them. After the third, the count is nLoads + 3.
    for (int i = 1; i <= 3; ++i) {
        m_pClient->Events().InterstitialAdLoadFailedEvent("timeout");
        EXPECT_EQ(m_pClient->InterstitialLoads, nLoads + i);
    }

    EXPECT_FALSE(m_sdk.ShowAdBanner());
    ASSERT_EQ(m_pClient->ListBannerLoads.size(), 1u);
    m_pClient->Events().BannerAdLoadFailedEvent("no fill");
    ASSERT_EQ(m_pClient->ListBannerLoads.size(), 2u);
    const AdBannerRequest expected{"BANNER", AdPosition::Bottom, "banner"};
    EXPECT_EQ(m_pClient->ListBannerLoads[0], expected);
    // The retry repeats the original request unchanged, including size, position and placement.
    EXPECT_EQ(m_pClient->ListBannerLoads[1], expected);
    EXPECT_EQ(m_pClient->BannerDisplays, 0);
}

// The first call merely starts a load and returns false; the loaded event then displays the banner
// by itself. Later calls display the loaded banner again and return true without another load.
TEST_F(SdkAdsTest, TheBannerShowsWhenItsFirstLoadCompletesAndOnEveryLaterCall)
{
    Start();
    EXPECT_FALSE(m_sdk.ShowAdBanner());
    EXPECT_EQ(m_pClient->BannerDisplays, 0);
    m_pClient->Events().BannerAdLoadedEvent();
    EXPECT_TRUE(m_sdk.BannerLoad());
    EXPECT_EQ(m_pClient->BannerDisplays, 1) << "displayed without a second call";
    EXPECT_TRUE(m_sdk.ShowAdBanner());
    EXPECT_EQ(m_pClient->BannerDisplays, 2);
    EXPECT_EQ(m_pClient->ListBannerLoads.size(), 1u) << "loaded once, never again";
    m_sdk.HideAdBanner();
    EXPECT_EQ(m_pClient->BannerHides, 1);
}

}  // namespace
}  // namespace ink
