// The economy side of DataManager: coins and props, videos, ad timing, the daily
// reward, delayed calls and the network check.
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

#include "platform/Clock.h"
#include "platform/Prefs.h"
#include "services/SdkManager.h"
#include "state/AudioManager.h"
#include "state/DataManager.h"

namespace ink {

namespace {

void LogAssetEvent(Currency c, int nRemain, int nAmount, const std::string& sPlace)
{
    const int nId = CurrencyId(c);
    SdkManager::instance().LogEvent("asset:add:" + std::to_string(nId), EventFields{{"assetid", nId},
                                                                                    {"remain", nRemain},
                                                                                    {"amount", nAmount},
                                                                                    {"reason", sPlace}});
}

void PlayEconomyEffect(AudioEffect e)
{
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(e);
}

}  // namespace

bool DataManager::PropCanUse(PropType p) const
{
    switch (p) {
    case PropType::Shuffle: return true;
    case PropType::Hint: return GetCurrencyCount(Currency::Hint) >= 1 || GetCurrencyCount(Currency::Gold) >= HintCost;
    case PropType::Magic:
        return GetCurrencyCount(Currency::Magic) >= 1 || GetCurrencyCount(Currency::Gold) >= MagicCost;
    }
    return false;
}

void DataManager::AddCurrency(Currency c, int nAdd, const std::string& sPlace, bool bRefresh)
{
    const int nRemain = std::clamp(SaturatingAdd(GetCurrencyCount(c), nAdd), 0, kCurrencyCap);
    SetCurrencyCount(c, nRemain, bRefresh);
    if (c == Currency::Gold && bRefresh) PlayEconomyEffect(AudioEffect::GetCoin);
    if (!sPlace.empty()) LogAssetEvent(c, nRemain, nAdd, sPlace);
}

bool DataManager::ConsumeCurrency(Currency c, int nCost, const std::string& sPlace)
{
    const int nStock = GetCurrencyCount(c);
    if (nStock >= nCost) {
        SetCurrencyCount(c, nStock - nCost);
        if (c == Currency::Gold) PlayEconomyEffect(AudioEffect::UseCoin);
        if (!sPlace.empty()) LogAssetEvent(c, nStock - nCost, nCost, sPlace);
        return true;
    }
    if (c == Currency::Gold) return false;  // callers check the coins first
    // An empty prop stock is paid for in coins, silently.
    const int nPrice = c == Currency::Hint ? HintCost : MagicCost;
    const int nGold = GetCurrencyCount(Currency::Gold);
    if (nGold < nPrice) return false;
    SetCurrencyCount(Currency::Gold, nGold - nPrice);
    if (!sPlace.empty()) LogAssetEvent(Currency::Gold, nGold - nPrice, nPrice, sPlace);
    return true;
}

void DataManager::ShowRewardVideo(VideoType type, std::function<void()> overEvent, std::function<void()> failEvent)
{
    CheckNetwork();
    // One showing pays at most once: whatever the ad client reports afterwards, only the
    // first of the two outcomes runs, and only one time.
    auto pDone = std::make_shared<bool>(false);
    auto once = [pDone](std::function<void()> fn) {
        return [pDone, fn = std::move(fn)] {
            if (*pDone) return;
            *pDone = true;
            if (fn) fn();
        };
    };
    SdkManager::instance().ShowAdRewardVideo(VideoPlacement(type), once(std::move(overEvent)), once(std::move(failEvent)));
}

void DataManager::ShowBanner()
{
    CheckNetwork();
    SdkManager::instance().ShowAdBanner();
}

bool DataManager::CanPlayBanner() const { return CurrentLevel() >= BannerLevel; }

bool DataManager::CanPlayInterstitialNext() const { return CurrentLevel() >= InterstitialLevel; }

bool DataManager::CanPlayInterstitialPlay()
{
    if (CurrentLevel() < InterstitialPlay) return false;
    const int nClick = PlayClick();
    if (nClick == 2) {
        SetPlayClick(0);
        return true;
    }
    SetPlayClick(nClick + 1);
    return false;
}

bool DataManager::CanGetDialyReward(bool bPlay)
{
    if (!IsGuideFinished(10)) return false;
    const DateTime today = m_clock.Now().Midnight();
    const std::string sStored = m_prefs.GetString("LastDialyTime", "");
    if (!sStored.empty()) {
        if (std::optional<DateTime> last = DateTime::FromText(sStored)) {
            if (bPlay) return false;
            const int64_t nAhead = last->DayNumber() - today.DayNumber();
            if (nAhead < 0) return true;
            // A stored day still to come here: a flight west or a daylight-saving change
            // puts it at most kDialyZoneDays ahead, and that day is kept, so no date is paid
            // twice. Further ahead, the clock was wrong when it was stored: today counts as
            // taken, so the gift opens again tomorrow instead of in months or years.
            if (nAhead > kDialyZoneDays) {
                spdlog::info("state: daily reward date {} is {} days ahead of today; moved back to today", sStored,
                             nAhead);
                WriteString("LastDialyTime", today.ToText());
            }
            return false;
        }
        // Only ever written by us; treat text we can't read as no date, so the player is not locked out.
        spdlog::warn("state: daily reward date \"{}\" is unreadable; treated as never taken", sStored);
    }
    WriteString("LastDialyTime", today.AddDays(-1).ToText());
    return true;
}

void DataManager::ToGetDialyReward()
{
    WriteString("LastDialyTime", m_clock.Now().Midnight().ToText());
}

TimerHandle DataManager::CountTime(Behaviour& owner, float fTime, std::function<void()> action)
{
    if (!action) return {};
    return owner.Invoke(fTime, std::move(action));
}

void DataManager::CheckNetwork()
{
    if (SdkManager::instance().NetworkAvailable()) return;
    if (ShowNetworkDialogHook) ShowNetworkDialogHook();
}

}  // namespace ink
