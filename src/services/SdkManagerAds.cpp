// The facade's ads: load, show, keep the loaded state, reload after failures, and turn
// the client's events into exactly the callback the caller gave.
#include <spdlog/spdlog.h>

#include "services/SdkManager.h"

namespace ink {

// Stands between the game's show requests and the ad client's events, joined by a few flags and
// stored callbacks. Until the client has been initialised here, none of its events reach the
// handlers below. A show call returns at once, true when an ad was asked to appear; how a video or
// interstitial ended comes later, when its close event runs a stored callback. Interstitials are
// loaded ahead and again after closing, while a banner is loaded on first demand and shown by its
// loaded event.
void SdkManager::InitAdSDK()
{
    spdlog::debug("sdk: starting the ad client");
    if (m_sKeyAdService.empty()) {
        spdlog::debug("InitAdSDK failed!");
        return;
    }
    if (!m_pAdClient) return;
    for (AdKind kind : {AdKind::RewardedVideo, AdKind::Interstitial, AdKind::Offerwall, AdKind::Banner})
        m_pAdClient->Init(m_sKeyAdService, kind);
    // The listener is in place before the first load, whose failure event starts the next attempt.
    m_pAdClient->SetListener(this);
    m_pAdClient->LoadInterstitial();
    // No banner yet: the first ShowAdBanner loads it.
}

bool SdkManager::ShowAdRewardVideo(const std::string& sPlacement, std::function<void()> overEvent,
                                   std::function<void()> failEvent)
{
    // The last availability event and the client's present answer must agree; on false neither
    // callback is stored or called.
    if (!m_bVideoIsLoad || !m_pAdClient || !m_pAdClient->IsRewardedVideoAvailable()) {
        spdlog::debug("ads: no rewarded video ready for \"{}\"", sPlacement);
        return false;
    }
    m_fnRewardOverEvent = std::move(overEvent);
    m_fnRewardFailEvent = std::move(failEvent);
    m_pAdClient->ShowRewardedVideo(sPlacement);
    return true;
}

bool SdkManager::ShowAdInterstitial(std::function<void()> closeEvent, const std::string& sPlaceName)
{
    if (!m_pAdClient) return false;
    if (!m_pAdClient->IsInterstitialReady()) {
        m_pAdClient->LoadInterstitial();
        return false;
    }
    m_fnInterstitialCloseEvent = std::move(closeEvent);
    m_pAdClient->ShowInterstitial(sPlaceName);
    return true;
}

bool SdkManager::ShowAdBanner()
{
    if (!m_pAdClient) return false;
    if (m_bBannerLoad) {
        m_pAdClient->DisplayBanner();
        return true;
    }
    m_pAdClient->LoadBanner(AdBannerRequest{});
    return false;
}

void SdkManager::HideAdBanner()
{
    if (m_pAdClient) m_pAdClient->HideBanner();
}

void SdkManager::RewardedVideoAvailabilityChangedEvent(bool bAvailable)
{
    m_bVideoIsLoad = bAvailable;
    spdlog::debug("---Video Load State: {}---", bAvailable);
}

// A video starts as unwatched, so closing it before an ended or rewarded event runs the fail
// callback.
void SdkManager::RewardedVideoAdOpenedEvent() { m_bIsWatchOver = false; }

void SdkManager::RewardedVideoAdEndedEvent() { m_bIsWatchOver = true; }

void SdkManager::RewardedVideoAdRewardedEvent(const std::string& /*sPlacement*/) { m_bIsWatchOver = true; }

void SdkManager::RewardedVideoAdClosedEvent()
{
    spdlog::debug("---Reward Video Did Close--");
    // Copy first: the action may ask for the next video, which replaces the pair.
    auto fn = m_bIsWatchOver ? m_fnRewardOverEvent : m_fnRewardFailEvent;
    if (fn) fn();
}

void SdkManager::InterstitialAdLoadFailedEvent(const std::string& /*sError*/)
{
    spdlog::debug("---Interstitial Load Failed!---");
    if (m_pAdClient) m_pAdClient->LoadInterstitial();
}

void SdkManager::InterstitialAdClosedEvent()
{
    // A copy, because the callback may show another interstitial and so replace the member while
    // it runs.
    auto fn = m_fnInterstitialCloseEvent;
    if (fn) fn();
    if (m_pAdClient) m_pAdClient->LoadInterstitial();
}

void SdkManager::BannerAdLoadedEvent()
{
    // Set before ShowAdBanner, which would otherwise request another load instead of displaying.
    m_bBannerLoad = true;
    spdlog::debug("---Banner Load Success!---");
    ShowAdBanner();
}

void SdkManager::BannerAdLoadFailedEvent(const std::string& /*sError*/)
{
    spdlog::debug("---Banner Load Failed!---");
    if (m_pAdClient) m_pAdClient->LoadBanner(AdBannerRequest{});
}

}  // namespace ink
