#pragma once
// The home and start screens' calls into the service facade. Each forwards to the
// facade's operation of that name; until the facade offers it (the ad, remote
// configuration and social clients land one by one), the call does what the game does
// without that service: no ad, no update, not logged in.
#include <functional>
#include <string>

#include "services/SdkManager.h"

namespace ink::SdkCalls {

template <class S = SdkManager>
void InitSdk(S& sdk = SdkManager::instance()) {
    if constexpr (requires { sdk.InitSdk(); }) sdk.InitSdk();
}

/// True when an advert was shown.
template <class S = SdkManager>
bool ShowAdInterstitial(const std::string& sPlacement, S& sdk = SdkManager::instance()) {
    if constexpr (requires { sdk.ShowAdInterstitial(std::function<void()>{}, sPlacement); })
        return static_cast<bool>(sdk.ShowAdInterstitial(std::function<void()>{}, sPlacement));
    else
        return false;
}

/// 0 no update, 1 an optional one, 2 a forced one.
template <class S = SdkManager>
int AppUpdateStatus(S& sdk = SdkManager::instance()) {
    if constexpr (requires { sdk.AppUpdateStatus(); })
        return static_cast<int>(sdk.AppUpdateStatus());
    else
        return 0;
}

template <class S = SdkManager>
bool FBIsLoggedIn(S& sdk = SdkManager::instance()) {
    if constexpr (requires { sdk.FBIsLoggedIn(); })
        return static_cast<bool>(sdk.FBIsLoggedIn());
    else
        return false;
}

}  // namespace ink::SdkCalls
