// The restore of a cloud record into the preferences, after a social login took over
// another install's progress.
#include <spdlog/spdlog.h>

#include <charconv>
#include <climits>

#include "platform/Prefs.h"
#include "services/SdkManager.h"
#include "state/DataManager.h"

namespace ink {

namespace {

// The whole text, optionally signed, in the range of int.
std::optional<int> AsInt32(const std::string& s)
{
    long long n = 0;
    const char* pEnd = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), pEnd, n);
    if (s.empty() || ec != std::errc() || p != pEnd || n < INT_MIN || n > INT_MAX) return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

int DataManager::RestorePlayerData(const std::map<std::string, nlohmann::json>& data)
{
    int nWritten = 0;
    {
        // All or nothing: a restore cut short must not leave half of one player and half of another.
        Prefs::Transaction txn(m_prefs);
        for (const auto& [sKey, value] : data) {
            if (sKey.empty() || sKey == SdkManager::kRestorePendingKey) continue;
            const std::string sText = value.is_string() ? value.get<std::string>() : value.dump();
            if (const std::optional<int> n = AsInt32(sText)) m_prefs.SetInt(sKey, *n);
            else m_prefs.SetString(sKey, sText);
            ++nWritten;
        }
        // The takeover this restore finishes is over once these values are on disk, and not before.
        m_prefs.DeleteKey(SdkManager::kRestorePendingKey);
        if (!txn.Commit()) {
            spdlog::error("state: the restored progress could not be written");
            return -1;
        }
    }
    InitGameInfo();
    return nWritten;
}

}  // namespace ink
