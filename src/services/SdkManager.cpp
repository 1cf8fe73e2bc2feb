#include "services/SdkManager.h"

#include <spdlog/spdlog.h>

#include "platform/Os.h"

namespace ink {

SdkManager& SdkManager::instance()
{
    static SdkManager s_instance;
    return s_instance;
}

void SdkManager::Reset()
{
    m_listAnalytics.clear();
    m_sUid.clear();
    m_fnPlayerDataSink = nullptr;
}

void SdkManager::LogEvent(const std::string& sEventName)
{
    LogEvent(sEventName, EventFields{});
}

void SdkManager::LogEvent(const std::string& sEventName, const std::string& sFieldKey, EventValue fieldVal)
{
    EventFields fields;
    fields.Set(sFieldKey, std::move(fieldVal));
    LogEvent(sEventName, std::move(fields));
}

void SdkManager::LogEvent(const std::string& sEventName, EventFields fields)
{
    if (!m_sUid.empty()) fields.Set("uid", m_sUid);
    // A client may add another client while handling an event; walk a copy.
    const auto listClients = m_listAnalytics;
    for (const auto& client : listClients) client->LogEvent(sEventName, fields);
}

void SdkManager::AddAnalyticsClient(std::shared_ptr<IAnalyticsClient> client)
{
    if (client) m_listAnalytics.push_back(std::move(client));
}

void SdkManager::SavePlayerData(const std::string& sKey, int nValue)
{
    if (m_fnPlayerDataSink) m_fnPlayerDataSink(sKey, nValue);
}

void SdkManager::SavePlayerData(const std::string& sKey, const std::string& sValue)
{
    if (m_fnPlayerDataSink) m_fnPlayerDataSink(sKey, sValue);
}

bool SdkManager::ShowAdRewardVideo(const std::string& sPlacement, std::function<void()> /*onSuccess*/,
                                   std::function<void()> /*onFail*/)
{
    spdlog::debug("ads: no rewarded video ready for \"{}\"", sPlacement);
    return false;
}

void SdkManager::ShowAdBanner()
{
    spdlog::debug("ads: no banner to show");
}

bool SdkManager::NetworkAvailable() const
{
    return Os::InternetReachable();
}

}  // namespace ink
