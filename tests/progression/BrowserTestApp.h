#pragma once
// The home screen with its theme and level browsers, driven by pointer: open the
// browser from the head bar, page it by its arrows or by dragging, press cards and
// level buttons. Content is the shipped set unless told otherwise; WithThemes swaps in
// a made-up content of n themes (two levels each) before the home scene is built.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/FrontTestApp.h"
#include "progression/GuideSlider.h"
#include "progression/LevelDialog.h"
#include "progression/ThemeDialog.h"
#include "progression/ThemeItem.h"
#include "services/SdkTestSupport.h"

namespace ink::test {

class BrowserApp : public FrontTestApp {
public:
    static constexpr Vec2 kCard{0, -64};  // the centre card's middle

    explicit BrowserApp(Options options = Options{}) : FrontTestApp(std::move(options)) {
        data().SetThemeEnable();
    }
    ~BrowserApp() { SdkManager::instance().SetAdClient(nullptr); }

    /// A content of n playable themes of two levels each; the home scene picks it up.
    void WithThemes(int n) {
        m_pLevels = std::make_shared<LevelManager>();
        m_pThemes = std::make_unique<ThemeManager>();
        for (int t = 1; t <= n; ++t) {
            Theme theme;
            theme.ThemeId = t;
            theme.MultilingualNameList.push_back({CountryType::English, "Theme" + std::to_string(t)});
            m_pThemes->ThemeList.push_back(theme);
            for (int s = 1; s <= 2; ++s)
                m_pLevels->levelArray.push_back(
                    {static_cast<int>(m_pLevels->levelArray.size()) + 1, t, s, "Theme", "A **0**.", {"word"}, ""});
        }
        data().LevelAsset = m_pLevels;
        data().ThemeAsset = m_pThemes.get();
    }

    /// Enters home, lets the head bar slide in and presses its themes button.
    void OpenBrowser() {
        Enter(kHomeSceneName);
        Advance(1.f);
        ASSERT_TRUE(Click("BtThemeShop"));
        ASSERT_TRUE(Themes().IsShown());
    }

    LoadingManager& Home() { return *LoadingManager::instance; }
    ThemeDialog& Themes() { return *Home().m_dialogTheme; }
    LevelDialog& Levels() { return *Home().m_dialogLevel; }

    std::vector<int> Order() {
        std::vector<int> list;
        for (ThemeItem* item : Themes().ThemeItemList) list.push_back(item->ThemeId);
        return list;
    }
    int Centre() { return Themes().CentreItem()->ThemeId; }
    ThemeItem* Card(int nTheme) {
        for (ThemeItem* item : Themes().ThemeItemList)
            if (item->ThemeId == nTheme) return item;
        return nullptr;
    }
    /// Every card rests on its slot.
    bool Settled() {
        const int n = static_cast<int>(Themes().ThemeItemList.size());
        for (int i = 0; i < n; ++i)
            if (std::abs(Themes().ThemeItemList[i]->GetNode()->Position.x - ThemeDialog::SlotX(i, n)) > 0.01f)
                return false;
        return true;
    }
    /// A horizontal drag over the centre card by dx canvas units.
    void DragBy(float dx) { Drag({kCard, kCard + Vec2{dx / 2, 0}, kCard + Vec2{dx, 0}}); }
    std::string TextOf(Node* n) { return n && n->Text ? n->Text->Content : "<no text>"; }
    bool Shown(Node* n) { return n && n->ActiveInHierarchy(); }

    /// Brings theme nTheme to the centre with the arrows.
    void CentreOn(int nTheme) {
        for (int k = 0; k < 12 && Centre() != nTheme; ++k) {
            Click("BtNext");
            Advance(0.6f);
        }
        ASSERT_EQ(Centre(), nTheme);
    }

    /// A scripted ad client with a video ready.
    std::shared_ptr<ScriptedAdClient> VideoReady() {
        auto ads = std::make_shared<ScriptedAdClient>();
        ads->VideoAvailable = true;
        const auto dir = DataDir() / "sdk";
        WriteSdkConfig(dir, {{"KEY_AdService", "test-ads"}});
        SdkManager::instance().SetEnvironment({DataDir(), dir, nullptr, nullptr, false});
        SdkManager::instance().SetAdClient(ads);
        SdkManager::instance().InitSdk();
        ads->Events().RewardedVideoAvailabilityChangedEvent(true);
        return ads;
    }
    /// The video plays; bWatched: to its end, else closed early.
    static void CloseVideo(ScriptedAdClient& ads, bool bWatched) {
        ads.Events().RewardedVideoAdOpenedEvent();
        if (bWatched) {
            ads.Events().RewardedVideoAdEndedEvent();
            ads.Events().RewardedVideoAdRewardedEvent(ads.ListVideoShown.back());
        }
        ads.Events().RewardedVideoAdClosedEvent();
    }

private:
    std::shared_ptr<LevelManager> m_pLevels;
    std::unique_ptr<ThemeManager> m_pThemes;
};

}  // namespace ink::test
