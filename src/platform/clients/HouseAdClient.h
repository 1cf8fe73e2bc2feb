#pragma once
// The local ad client: the game's own house ads, drawn inside the window on a persistent
// overlay above every scene. A banner strip along the bottom, full-screen interstitials
// with a close button, and rewarded videos that count down a few seconds and can be
// closed early. Loads take a little engine time, as a network fill would, and report
// the same events a mediation client does.
#include <string>

#include "platform/Handle.h"
#include "platform/clients/AdClient.h"

namespace ink {

class Behaviour;
class Node;
class HouseAdView;

class HouseAdClient : public IAdClient {
public:
    struct Options {
        float LoadSeconds = 0.6f;    // a successful fill
        float NoFillSeconds = 2.f;   // how long a load waits before reporting that nothing came
        float VideoSeconds = 5.f;    // the rewarded video's length
        bool NoFill = false;         // nothing is ever ready (--no-ads)
    };

    // Node names of the overlay, for scripts and tests.
    static constexpr const char* kOverlayName = "AdOverlay";
    static constexpr const char* kBannerName = "AdBanner";
    static constexpr const char* kInterstitialName = "AdInterstitial";
    static constexpr const char* kInterstitialCloseName = "BtInterstitialClose";
    static constexpr const char* kInterstitialPlayName = "BtInterstitialPlay";
    static constexpr const char* kVideoName = "AdRewardedVideo";
    static constexpr const char* kVideoCloseName = "BtVideoClose";
    static constexpr const char* kVideoCountdownName = "TextVideoCountdown";
    static constexpr const int kOverlaySorting = 30000;  // above every scene and its dialogs
    static constexpr float kBannerHeight = 110.f;

    HouseAdClient() : HouseAdClient(Options{}) {}
    explicit HouseAdClient(Options options);
    ~HouseAdClient() override;
    HouseAdClient(const HouseAdClient&) = delete;
    HouseAdClient& operator=(const HouseAdClient&) = delete;

    void Init(const std::string& sAppKey, AdKind kind) override;
    void SetListener(IAdListener* pListener) override { m_pListener = pListener; }

    bool IsRewardedVideoAvailable() const override { return m_bVideoReady; }
    void ShowRewardedVideo(const std::string& sPlacement) override;

    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return m_bInterstitialReady; }
    void ShowInterstitial(const std::string& sPlacement) override;

    void LoadBanner(const AdBannerRequest& request) override;
    void DisplayBanner() override;
    void HideBanner() override;

    const Options& GetOptions() const { return m_options; }
    bool IsShowing() const { return m_bInterstitialShown || m_bVideoShown; }
    bool IsBannerShown() const;
    // Seconds left in the running rewarded video; 0 when none runs or it has ended.
    float VideoRemaining() const { return m_fVideoLeft; }

private:
    friend class HouseAdView;

    HouseAdView* View();  // made on first use in the current engine
    void LoadVideo();
    void CloseInterstitial();
    void CloseVideo();
    void TickVideo(float dt);
    void BuildBanner(Node* pRoot);
    void BuildInterstitial(Node* pRoot);
    void BuildVideo(Node* pRoot);
    Node* Find(const char* sName) const;

    Options m_options;
    IAdListener* m_pListener = nullptr;
    HouseAdView* m_pView = nullptr;  // cleared by the view when its node goes

    bool m_bVideoInit = false, m_bInterstitialInit = false, m_bBannerInit = false;
    bool m_bVideoReady = false, m_bVideoLoading = false;
    bool m_bInterstitialReady = false, m_bInterstitialLoading = false;
    bool m_bBannerLoading = false, m_bBannerLoaded = false;
    bool m_bInterstitialShown = false, m_bVideoShown = false, m_bVideoEnded = false;
    float m_fVideoLeft = 0;
    std::string m_sVideoPlacement;
};

}  // namespace ink
