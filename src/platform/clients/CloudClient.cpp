/*
 * Serves cloud calls from a local data folder, which holds both the analytics lines and the
 * anonymous user id. Each method works at once and calls its completion on the caller's thread
 * before it returns. Events go through a JsonLinesAnalytics in text form, and the same stream's
 * state also counts in the dependency check.
 */
#include "platform/clients/CloudClient.h"

#include <spdlog/spdlog.h>

#include <fstream>
#include <random>

namespace ink {

// The file path is built from m_dataDir because dataDir has been moved from by then; m_dataDir
// must therefore stay declared before m_analytics.
LocalCloudClient::LocalCloudClient(std::filesystem::path dataDir, const IClock& clock)
    : m_dataDir(std::move(dataDir)), m_analytics(m_dataDir / kAnalyticsFile, clock, JsonLinesAnalytics::ValueForm::Text)
{
}

void LocalCloudClient::CheckAndFixDependencies(std::function<void(CloudDependencyStatus)> onDone)
{
    // The error_code overloads turn a file system failure into a status instead of an exception.
    std::error_code ec;
    std::filesystem::create_directories(m_dataDir, ec);
    const bool bOk = std::filesystem::is_directory(m_dataDir, ec) && m_analytics.IsOpen();
    if (onDone) onDone(bOk ? CloudDependencyStatus::Available : CloudDependencyStatus::UnavailableOther);
}

void LocalCloudClient::LogEvent(const std::string& sName, const CloudParameters& listParams)
{
    if (!m_bCollect) return;
    EventFields fields;
    // A key given twice reaches the log once, with its last value.
    for (const auto& [sKey, sValue] : listParams) fields.Set(sKey, sValue);
    m_analytics.LogEvent(sName, fields);
}

void LocalCloudClient::SignInAnonymously(std::function<void(bool, const std::string&)> onDone)
{
    const std::filesystem::path file = m_dataDir / kUserFile;
    std::string sUid;
    {
        std::ifstream in(file);
        std::getline(in, sUid);
    }
    // A missing file leaves sUid empty, which fails this test just as a damaged id does, and a new
    // id is drawn.
    const bool bValid = sUid.size() == 28 && sUid.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
    if (!bValid) {
        static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        std::random_device rd;
        std::uniform_int_distribution<int> pick(0, 61);
        sUid.clear();
        for (int i = 0; i < 28; ++i) sUid += kAlphabet[pick(rd)];
        std::ofstream out(file, std::ios::trunc | std::ios::binary);
        out << sUid << '\n';
        out.flush();
        // An id that could not be stored is not handed out, since the next sign-in would draw a
        // different one.
        if (!out) {
            spdlog::warn("cloud: cannot keep the user id in {}", file.string());
            if (onDone) onDone(false, "");
            return;
        }
    }
    if (onDone) onDone(true, sUid);
}

}  // namespace ink
