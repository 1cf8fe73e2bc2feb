#pragma once
// The ad-mediation client as the game sees it: three kinds of ad, loaded and shown on
// request, with the outcome reported as events. Every event is delivered on the main
// thread.
#include <string>

namespace ink {

enum class AdKind { RewardedVideo, Interstitial, Offerwall, Banner };
enum class AdPosition { Top, Bottom };

struct AdBannerRequest {
    std::string Size = "BANNER";  // the standard banner
    AdPosition Position = AdPosition::Bottom;
    std::string Placement = "banner";
    bool operator==(const AdBannerRequest&) const = default;
};

// What the client reports. Every handler does nothing unless overridden.
class IAdListener {
public:
    virtual ~IAdListener() = default;

    virtual void RewardedVideoAvailabilityChangedEvent(bool /*bAvailable*/) {}
    virtual void RewardedVideoAdOpenedEvent() {}
    virtual void RewardedVideoAdStartedEvent() {}
    virtual void RewardedVideoAdEndedEvent() {}
    virtual void RewardedVideoAdRewardedEvent(const std::string& /*sPlacement*/) {}
    virtual void RewardedVideoAdClickedEvent(const std::string& /*sPlacement*/) {}
    virtual void RewardedVideoAdShowFailedEvent(const std::string& /*sError*/) {}
    virtual void RewardedVideoAdClosedEvent() {}

    virtual void InterstitialAdReadyEvent() {}
    virtual void InterstitialAdLoadFailedEvent(const std::string& /*sError*/) {}
    virtual void InterstitialAdShowSucceededEvent() {}
    virtual void InterstitialAdOpenedEvent() {}
    virtual void InterstitialAdShowFailedEvent(const std::string& /*sError*/) {}
    virtual void InterstitialAdClickedEvent() {}
    virtual void InterstitialAdClosedEvent() {}

    virtual void BannerAdLoadedEvent() {}
    virtual void BannerAdLoadFailedEvent(const std::string& /*sError*/) {}
    virtual void BannerAdClickedEvent() {}
    virtual void BannerAdScreenPresentedEvent() {}
    virtual void BannerAdScreenDismissedEvent() {}
    virtual void BannerAdLeftApplicationEvent() {}
};

class IAdClient {
public:
    virtual ~IAdClient() = default;

    // Starts one kind of ad with the app key; a kind that was never started loads nothing.
    virtual void Init(const std::string& sAppKey, AdKind kind) = 0;
    // The one receiver of every event; null stops the reports. Not owned.
    virtual void SetListener(IAdListener* pListener) = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(const std::string& sPlacement) = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial(const std::string& sPlacement) = 0;

    virtual void LoadBanner(const AdBannerRequest& request) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    // Whether adverts come over the network; the house client shows its own.
    virtual bool NeedsNetwork() const { return false; }
};

}  // namespace ink
