// The house ads in the real Play scene, driven with the pointer: the overlays show above
// the scene, swallow presses meant for it, and close into exactly the caller's action.
#include <gtest/gtest.h>

#include "SdkTestSupport.h"
#include "platform/clients/HouseAdClient.h"
#include "play/PlaySceneTestApp.h"
#include "services/SdkManager.h"

namespace ink {
namespace {

// Runs a level with the house ad client behind SdkManager and checks what each kind of ad shows,
// blocks and reports back. SetUp starts a level with the hint button visible; each test then calls
// Start, which writes the config, sets the environment and initialises the SDK, in that order. Ads
// are asked for through DataManager or SdkManager as the game does, while m_pClient is used to
// read options and state. Callbacks only count, so a missing or a repeated call shows up as a
// wrong number. A separate test feeds a scripted client's events in an awkward order.
class HouseAdTest : public ::testing::Test {
protected:
    void Start(bool bNoAds = false)
    {
        const auto dir = m_app.DataDir() / "assets";
        test::WriteSdkConfig(dir, {{"KEY_AdService", "house"}});
        SdkManager::instance().SetEnvironment({m_app.DataDir(), dir, &m_app.clock(), &m_app.prefs(), bNoAds});
        SdkManager::instance().InitSdk();
        // The cast gives null if the config led to any other client, which the assertion below
        // turns into a failure.
        m_pClient = dynamic_cast<HouseAdClient*>(SdkManager::instance().AdClient());
        ASSERT_NE(m_pClient, nullptr);
    }
    bool Shown(const char* sName)
    {
        Node* n = m_app.engine().FindNode(sName);
        return n && n->ActiveInHierarchy();
    }
    // A press on the hint button, which lies under every full-screen ad.
    int HintPressesThatGotThrough()
    {
        // Counts the clicks the game itself logged, as a difference from before the tap. The tap
        // goes to the button's position whatever covers it, so 0 means an overlay took it and 1
        // means it reached the scene.
        const size_t nBefore = m_app.analytics().Count("level:click:lamp");
        m_app.Tap(m_app.engine().FindNode("BtHint")->CanvasPosition());
        m_app.Advance(0.5f);
        return static_cast<int>(m_app.analytics().Count("level:click:lamp") - nBefore);
    }
    void SetUp() override
    {
        // Unlocks the hint before the level starts, since the tests need its button on screen as a
        // target.
        m_app.data().SetPropShow(PropType::Hint);
        m_app.StartLevel(3);
        ASSERT_TRUE(m_app.Shown("BtHint"));
    }

    test::PlaySceneApp m_app;
    // Not owned: it points at the client held by SdkManager and is set by Start.
    HouseAdClient* m_pClient = nullptr;
};

TEST_F(HouseAdTest, ARewardedVideoPaysOnceWhenWatchedFailsOnceWhenClosedEarlyAndIsRefusedBeforeItLoads)
{
    Start();
    DataManager& dm = m_app.data();
    int nOver = 0, nFail = 0;
    auto over = [&] { ++nOver; };
    auto fail = [&] { ++nFail; };

    // Uses the same callbacks as the later showing, so the zero total checked before the first
    // close also covers this refused request.
    dm.ShowRewardVideo(VideoType::Level, over, fail);  // nothing has loaded yet
    m_app.Advance(0.2f);
    EXPECT_FALSE(Shown(HouseAdClient::kVideoName));
    m_app.Advance(m_pClient->GetOptions().LoadSeconds);
    ASSERT_TRUE(SdkManager::instance().VideoIsLoad());

    // Watched to the end.
    dm.ShowRewardVideo(VideoType::Level, over, fail);
    // A single frame, so the countdown still reads its starting value.
    m_app.Frame();
    ASSERT_TRUE(Shown(HouseAdClient::kVideoName));
    EXPECT_TRUE(m_app.ShowsText("Reward in 5 s"));
    EXPECT_EQ(HintPressesThatGotThrough(), 0) << "the video owns the screen";
    m_app.Advance(m_pClient->GetOptions().VideoSeconds);
    EXPECT_TRUE(m_app.ShowsText("Reward earned!"));
    EXPECT_EQ(nOver + nFail, 0) << "nothing is paid before the player closes it";
    ASSERT_TRUE(m_app.Click(HouseAdClient::kVideoCloseName));
    // The reward comes from the close, not from the end of the video, and only one of the two
    // callbacks runs.
    EXPECT_EQ(std::make_pair(nOver, nFail), std::make_pair(1, 0));
    EXPECT_FALSE(Shown(HouseAdClient::kVideoName));
    EXPECT_EQ(HintPressesThatGotThrough(), 1) << "the scene has its input back";

    // The next one comes by itself; closed after two seconds it fails.
    m_app.Advance(m_pClient->GetOptions().LoadSeconds);
    ASSERT_TRUE(SdkManager::instance().VideoIsLoad());
    dm.ShowRewardVideo(VideoType::Fly, over, fail);
    m_app.Advance(2);
    // Two of the five seconds are gone, so about 3 remain and the close below counts as early.
    EXPECT_GT(m_pClient->VideoRemaining(), 2.5f);
    ASSERT_TRUE(m_app.Click(HouseAdClient::kVideoCloseName));
    m_app.Advance(1);
    // The counters carry on from the first video: the pair moves from (1, 0) to (1, 1), so the
    // early close failed once and paid nothing. The second's wait before it gives a late callback
    // time to show.
    EXPECT_EQ(std::make_pair(nOver, nFail), std::make_pair(1, 1));
}

TEST_F(HouseAdTest, AnInterstitialCoversTheSceneUntilItsCloseButtonIsTapped)
{
    Start();
    int nClosed = 0;
    // The refused call gets a counting callback too; nClosed still being 0 further down shows that
    // a refusal does not run it.
    EXPECT_FALSE(SdkManager::instance().ShowAdInterstitial([&] { ++nClosed; })) << "still loading";
    m_app.Advance(m_pClient->GetOptions().LoadSeconds + 0.1f);
    ASSERT_TRUE(SdkManager::instance().ShowAdInterstitial([&] { ++nClosed; }));
    m_app.Advance(0.4f);
    ASSERT_TRUE(Shown(HouseAdClient::kInterstitialName));
    EXPECT_TRUE(m_app.ShowsText("Play now"));
    EXPECT_EQ(HintPressesThatGotThrough(), 0);
    // Tapped to show that the ad's own action leaves it open and does not run the caller's
    // callback.
    EXPECT_TRUE(m_app.Click(HouseAdClient::kInterstitialPlayName));
    EXPECT_TRUE(Shown(HouseAdClient::kInterstitialName)) << "its own button does not close it";
    EXPECT_EQ(nClosed, 0);

    ASSERT_TRUE(m_app.Click(HouseAdClient::kInterstitialCloseName));
    EXPECT_EQ(nClosed, 1);
    EXPECT_FALSE(Shown(HouseAdClient::kInterstitialName));
    EXPECT_FALSE(m_pClient->IsInterstitialReady());
    m_app.Advance(m_pClient->GetOptions().LoadSeconds + 0.1f);
    EXPECT_TRUE(m_pClient->IsInterstitialReady()) << "the next one loads after the close";
    // Loading the next ad must not run the old callback again.
    EXPECT_EQ(nClosed, 1);
}

TEST_F(HouseAdTest, TheBannerShowsFromTheBannerLevelOnAndStaysAcrossScenes)
{
    Start();
    const int nBannerLevel = m_app.data().BannerLevel;
    // Keeps the first case, one level below the banner level, a real level.
    ASSERT_GT(nBannerLevel, 1);
    struct Case {
        int Level;
        bool Banner;
    } cases[] = {{nBannerLevel - 1, false}, {nBannerLevel, true}, {nBannerLevel + 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        // Read before StartLevel, so it reflects the level started last. With a banner level of 5
        // it is false before levels 4 and 5 and true before 6, which is why it compares with >
        // while the banner itself already shows on 5. The cases have to run in rising order.
        EXPECT_EQ(m_app.data().CanPlayBanner(), c.Level > nBannerLevel) << "before the level starts";
        m_app.StartLevel(c.Level);
        m_app.Advance(m_pClient->GetOptions().LoadSeconds + 0.5f);
        EXPECT_EQ(m_pClient->IsBannerShown(), c.Banner);
        EXPECT_EQ(Shown(HouseAdClient::kBannerName), c.Banner);
    }
    // Drawn above the scene, along the bottom edge, 110 units high.
    Node* pBanner = m_app.engine().FindNode(HouseAdClient::kBannerName);
    EXPECT_TRUE(m_app.IsDrawn(pBanner));
    EXPECT_FLOAT_EQ(pBanner->Size.y, 110.f);
    // The position is the banner's centre, so taking off half its height gives its lower edge,
    // which must lie on the bottom of the canvas.
    EXPECT_FLOAT_EQ(pBanner->CanvasPosition().y - pBanner->Size.y / 2, -kCanvasHeight / 2);
    const auto& order = m_app.engine().DrawOrder();
    // Nodes later in the draw order are painted over earlier ones, so the banner has to come after
    // the hint button.
    EXPECT_GT(std::find(order.begin(), order.end(), pBanner), std::find_if(order.begin(), order.end(), [](Node* n) {
                  return n->Name == "BtHint";
              }));
    SdkManager::instance().HideAdBanner();
    m_app.Frame();
    EXPECT_FALSE(m_pClient->IsBannerShown());
}

TEST_F(HouseAdTest, NoAdsLeavesEveryKindUnfilled)
{
    Start(true);
    EXPECT_TRUE(m_pClient->GetOptions().NoFill);
    int nCalls = 0;
    // The level where the banner would otherwise appear, so its absence here comes from the no-ads
    // setting.
    m_app.StartLevel(m_app.data().BannerLevel);
    m_app.Advance(10);
    EXPECT_FALSE(SdkManager::instance().VideoIsLoad());
    // Both callbacks raise the same counter: a refused video must run neither the reward nor the
    // failure.
    EXPECT_FALSE(SdkManager::instance().ShowAdRewardVideo("levelbox", [&] { ++nCalls; }, [&] { ++nCalls; }));
    EXPECT_FALSE(SdkManager::instance().ShowAdInterstitial([&] { ++nCalls; }));
    EXPECT_FALSE(SdkManager::instance().ShowAdBanner());
    m_app.Advance(5);
    for (const char* sName : {HouseAdClient::kBannerName, HouseAdClient::kInterstitialName, HouseAdClient::kVideoName})
        EXPECT_FALSE(Shown(sName)) << sName;
    EXPECT_EQ(nCalls, 0);
    // With no overlay up, the press reaches the hint button as usual.
    EXPECT_EQ(HintPressesThatGotThrough(), 1);
}

// A client that reports a close twice, or a close after the next video was asked for,
// must not pay twice for one showing.
TEST(RewardVideoOnceTest, OneShowingRunsAtMostOneActionOnceWhateverTheClientReports)
{
    test::GameTestApp app;
    auto client = std::make_shared<test::ScriptedAdClient>();
    // Set before InitSdk, so the scripted client's events drive the test even though the config
    // names the house ads.
    SdkManager::instance().SetAdClient(client);
    const auto dir = app.DataDir() / "assets";
    test::WriteSdkConfig(dir, {{"KEY_AdService", "house"}});
    SdkManager::instance().SetEnvironment({app.DataDir(), dir, &app.clock(), &app.prefs(), false});
    SdkManager::instance().InitSdk();
    client->VideoAvailable = true;
    // The client's flag and the event are both set, so that the manager hears of the video and
    // finds it available when it asks.
    client->Events().RewardedVideoAvailabilityChangedEvent(true);

    int nOver = 0, nFail = 0;
    app.data().ShowRewardVideo(VideoType::Dialy, [&] { ++nOver; }, [&] { ++nFail; });
    // Exactly one video was shown, so all the events below belong to a single showing.
    ASSERT_EQ(client->ListVideoShown, std::vector<std::string>{"ma_reward"});
    client->Events().RewardedVideoAdOpenedEvent();
    client->Events().RewardedVideoAdClosedEvent();  // closed early
    client->Events().RewardedVideoAdEndedEvent();   // a late report
    client->Events().RewardedVideoAdClosedEvent();  // and a second close
    // The first close comes before any end report, so it counts as a failure and settles the
    // showing. The late end must not turn it into a reward, and the second close must not fail it
    // again, which leaves (0, 1).
    EXPECT_EQ(std::make_pair(nOver, nFail), std::make_pair(0, 1));
}

}  // namespace
}  // namespace ink
