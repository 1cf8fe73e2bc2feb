/*
 * Stands in for a social network on the local machine by appending to files in the data folder.
 * App events go through the JSON-lines log, while shared links are written here, one object per
 * line. Callbacks run inside the call that received them, before it returns.
 */
#include "platform/clients/SocialClient.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <fstream>

#include "platform/Clock.h"

namespace ink {

LocalSocialClient::LocalSocialClient(const std::filesystem::path& dataDir, const IClock& clock)
    : m_dataDir(dataDir), m_clock(clock), m_events(dataDir / kEventsFile, clock)
{
}

void LocalSocialClient::Init(std::function<void()> onInit, std::function<void(bool)> onHideGame)
{
    m_fnHideGame = std::move(onHideGame);
    // Set before onInit runs, so a callback that asks IsInitialized already gets true.
    m_bInitialized = true;  // nothing to reach on a desktop
    if (onInit) onInit();
}

void LocalSocialClient::LogAppEvent(const std::string& sName, std::optional<double> /*valueToSum*/,
                                    const EventFields& fields)
{
    m_events.LogEvent(sName, fields);
}

void LocalSocialClient::ShareLink(const std::string& sUrl, std::function<void(const ShareResult&)> onDone)
{
    ShareResult result;
    if (sUrl.empty()) {
        result.Error = "empty link";
    } else {
        std::ofstream out(m_dataDir / kSharesFile, std::ios::app | std::ios::binary);
        nlohmann::ordered_json line;
        line["time"] = m_clock.Now().ToText();
        line["link"] = sUrl;
        // The -1 indent keeps the object on one line, and the replace handler substitutes invalid
        // UTF-8 in the link where dump would otherwise throw. The flush makes a failed write
        // visible to the check below.
        out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        out.flush();
        result.Shared = static_cast<bool>(out);
        if (!result.Shared) result.Error = "cannot write " + (m_dataDir / kSharesFile).string();
    }
    if (onDone) onDone(result);
}

}  // namespace ink
