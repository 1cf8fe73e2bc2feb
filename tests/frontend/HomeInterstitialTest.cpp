// The play button's interstitial: from the first press at or past the interstitial
// level, the second press shows an advert and then every third; below that level the
// counter is not touched. The level loads in every case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontTestApp.h"
#include "../services/SdkTestSupport.h"
#include "platform/Os.h"
#include "state/DataManager.h"
#include "ui/NetworkDialog.h"

namespace ink::test {
namespace {

class HomeInterstitial : public ::testing::Test {
protected:
    FrontTestApp app;
    std::vector<std::string> listAds;
    bool bNetworkDialogAtAd = false;

    // Presses play on a fresh home screen with the given furthest level.
    void PressPlay(int nHighest) {
        app.data().SetHighestLevel(nHighest);
        app.Enter(kHomeSceneName);
        LoadingManager* home = LoadingManager::instance;
        home->ShowInterstitial = [this, home](const std::string& sPlacement) {
            listAds.push_back(sPlacement);
            bNetworkDialogAtAd = home->m_dialogNetwork->IsShown();
        };
        app.Advance(1.f);
        ASSERT_TRUE(app.Click("BtPlay"));
        app.Advance(0.8f);
        ASSERT_EQ(app.Scene(), kPlaySceneName);
    }
};

TEST_F(HomeInterstitial, SecondEligiblePressThenEveryThird) {
    const int nFirst = app.data().InterstitialPlay;
    ASSERT_GT(nFirst, 1);
    struct Press {
        int Highest;
        bool Ad;
        int Counter;  // "PlayClick" after the press
    };
    const Press listPresses[] = {
        {nFirst - 1, false, 1},  // below the level: untouched (default 1)
        {nFirst - 1, false, 1},
        {nFirst, false, 2},      // first eligible press
        {nFirst, true, 0},       // second: advert
        {nFirst, false, 1},
        {nFirst, false, 2},
        {nFirst, true, 0},   // fifth eligible
        {nFirst, false, 1},
        {nFirst, false, 2},
        {nFirst, true, 0},   // eighth
    };
    int nPress = 0;
    for (const Press& p : listPresses) {
        SCOPED_TRACE(++nPress);
        const size_t nBefore = listAds.size();
        PressPlay(p.Highest);
        EXPECT_EQ(listAds.size() - nBefore, p.Ad ? 1u : 0u);
        EXPECT_EQ(app.data().PlayClick(), p.Counter);
        EXPECT_EQ(app.data().CurrentLevel(), p.Highest);
    }
    for (const std::string& s : listAds) EXPECT_EQ(s, "start_advert");
}

TEST_F(HomeInterstitial, OfflineTheNetworkDialogOpensAndTheLevelStillLoads) {
    app.data().SetPlayClick(2);  // the next eligible press shows an advert
    Os::SetReachabilityOverride(false);
    PressPlay(app.data().InterstitialPlay);
    ASSERT_EQ(listAds.size(), 1u);
    EXPECT_TRUE(bNetworkDialogAtAd);
    EXPECT_EQ(app.Scene(), kPlaySceneName);
}

// Without a seam: the advert and the banner reach the ad client with their placements.
TEST_F(HomeInterstitial, TheAdvertAndTheBannerGoThroughTheAdFacade) {
    auto ads = std::make_shared<ScriptedAdClient>();
    ads->InterstitialReady = true;
    SdkManager::instance().SetAdClient(ads);
    DataManager& dm = app.data();
    struct Row {
        int Highest;
        int PlayClick;  // stored before the press
        bool Banner, Advert;
    };
    const Row listRows[] = {
        {dm.BannerLevel - 1, 2, false, false},  // below both levels
        {std::max(dm.BannerLevel, dm.InterstitialPlay), 1, true, false},
        {std::max(dm.BannerLevel, dm.InterstitialPlay), 2, true, true},
    };
    for (const Row& r : listRows) {
        SCOPED_TRACE(r.Highest);
        dm.SetHighestLevel(r.Highest);
        dm.SetCurrentLevel(r.Highest);
        dm.SetPlayClick(r.PlayClick);
        const size_t nBanners = ads->ListBannerLoads.size() + ads->BannerDisplays;
        const size_t nAdverts = ads->ListInterstitialShown.size();
        app.Enter(kHomeSceneName);
        EXPECT_EQ(ads->ListBannerLoads.size() + ads->BannerDisplays - nBanners, r.Banner ? 1u : 0u);
        app.Advance(1.f);
        ASSERT_TRUE(app.Click("BtPlay"));
        app.Advance(0.8f);
        ASSERT_EQ(ads->ListInterstitialShown.size() - nAdverts, r.Advert ? 1u : 0u);
        if (r.Advert) {
            EXPECT_EQ(ads->ListInterstitialShown.back(), "start_advert");
        }
        // The level does not wait for the advert to close.
        EXPECT_EQ(app.Scene(), kPlaySceneName);
    }
    SdkManager::instance().SetAdClient(nullptr);
}

}  // namespace
}  // namespace ink::test
