// The facade's resource update: files listed by the operators downloaded one at a time
// into the update folder, with a retry budget for the whole process.
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <fstream>
#include <sstream>

#include "cloud/CloudPath.h"
#include "platform/Prefs.h"
#include "services/SdkManager.h"

namespace ink {

// Compares the stored resource version with the one the configuration offers and, when the offer
// is newer, fetches its files in sequence. ResUpdateStatus must run first, since it fills the
// queue and the target version that the rest work on. ResUpdateNext and ResUpdateDownload then
// follow each other by way of the main thread, taking the front file off the queue after success
// and keeping it for another attempt after failure. CompleteUpdate records the version when the
// queue has run empty, so a broken-off update can be offered again. LoadResBundle reads files back
// from the upd folder.
void SdkManager::ResUpdateStatus()
{
    const std::string sCfg = GetRemoteConfigStringValue("APP_CFG_RES_UPD");
    if (sCfg.empty()) return;
    const nlohmann::json j = nlohmann::json::parse(sCfg, nullptr, false);
    if (!j.is_object() || !j.contains("ResVer") || !j["ResVer"].is_string()) {
        spdlog::warn("sdk: APP_CFG_RES_UPD has no text ResVer; no resource update");
        return;
    }
    const std::string sRemote = j["ResVer"].get<std::string>();
    const std::string sLocal = m_env.Preferences ? m_env.Preferences->GetString(localResVerKey, localResVerDefault)
                                                 : localResVerDefault;
    spdlog::info("sdk: resources here {}, offered {}", sLocal, sRemote);
    const auto nRemote = GetVersionNum(sRemote), nLocal = GetVersionNum(sLocal);
    // A version that yields no number stops the update, as does an offer equal to or older than
    // what is here.
    if (!nRemote || !nLocal || *nLocal >= *nRemote) return;
    std::vector<std::string> list;
    if (j.contains("ResList") && j["ResList"].is_array())
        for (const auto& e : j["ResList"]) {
            // A path from outside decides where a file is written: it must stay in the folder.
            if (!e.is_string() || !cloud::IsSafeStorageName(e.get<std::string>())) {
                spdlog::error("sdk: APP_CFG_RES_UPD lists a path that leaves the update folder; no resource update");
                return;
            }
            list.push_back(e.get<std::string>());
        }
    // Reached after the whole list has passed, so one bad path leaves the earlier queue as it was.
    m_listUpdFile = std::move(list);
    if (!m_listUpdFile.empty()) m_sUpdResVer = sRemote;
}

void SdkManager::ResUpdateStart()
{
    ResUpdateNext();
}

void SdkManager::ResUpdateNext()
{
    if (m_listUpdFile.empty()) {
        CompleteUpdate(false);
        return;
    }
    ResUpdateDownload();
}

void SdkManager::ResUpdateDownload()
{
    if (!m_pCloud || m_pathUpd.empty()) {
        CompleteUpdate(false);
        return;
    }
    const std::string sFile = m_listUpdFile.front();
    const std::filesystem::path dest = m_pathUpd / sFile;
    std::error_code ec;
    std::filesystem::create_directories(dest.parent_path(), ec);
    m_bOperationInProgress = true;
    // This download keeps its own hold on the flag, so its completion reads the flag it started
    // with even if the member has been replaced.
    auto pCancel = m_pCancel;
    m_pCloud->Download(
        "upd/v" + m_sUpdResVer + "/" + sFile, dest,
        [this, sFile](int64_t nGot, int64_t nTotal) {
            PostToMainThread([this, sFile, nGot, nTotal] { DisplayDownloadState(sFile, nGot, nTotal); });
        },
        [this, pCancel](bool bOk, const std::string& sError) {
            PostToMainThread([this, pCancel, bOk, sError] {
                m_bOperationInProgress = false;
                const bool bCancelled = pCancel->load();
                // A fresh flag, because the old one may be set and would mark the next download as
                // cancelled too.
                if (pCancel == m_pCancel) m_pCancel = std::make_shared<std::atomic<bool>>(false);
                if (!bOk || bCancelled) {
                    DisplayStorageException(bCancelled ? "cancelled" : sError);
                    // The count is not reset after a success, so the files share it: with a limit
                    // of 2, two failures repeat the front file and a third, on whichever file,
                    // ends the update.
                    if (m_nRetryIndex < kMaxRetries) {
                        ++m_nRetryIndex;
                        ResUpdateNext();
                    } else {
                        CompleteUpdate(false);
                    }
                    return;
                }
                if (!m_listUpdFile.empty()) m_listUpdFile.erase(m_listUpdFile.begin());
                ResUpdateNext();
            });
        });
}

void SdkManager::CompleteUpdate(bool /*bSucc*/)
{
    if (!m_sUpdResVer.empty() && m_listUpdFile.empty()) {
        if (m_env.Preferences) m_env.Preferences->SetString(localResVerKey, m_sUpdResVer);
        spdlog::info("sdk: resources updated to {}", m_sUpdResVer);
        m_sUpdResVer.clear();
    }
    m_listUpdFile.clear();
}

void SdkManager::DisplayDownloadState(const std::string& sFile, int64_t nReceived, int64_t nTotal)
{
    if (m_bOperationInProgress) spdlog::debug("sdk: {}: {} of {} bytes", sFile, nReceived, nTotal);
}

void SdkManager::DisplayStorageException(const std::string& sError)
{
    spdlog::warn("sdk: a resource download failed: {}", sError);
}

void SdkManager::CancelOperation()
{
    if (!m_bOperationInProgress || !m_pCancel) return;
    spdlog::info("sdk: cancelling the resource download");
    // This only raises the flag; the completion handler reads it later and then treats even a
    // finished download as failed.
    m_pCancel->store(true);
}

std::optional<std::string> SdkManager::LoadResBundle(std::string sAbName, const std::string& sAbPath)
{
    if (!sAbPath.empty()) sAbName = sAbPath + "/" + sAbName;
    // The name is checked after the folder is joined on, so both parts are covered.
    if (m_env.DataDir.empty() || !cloud::IsSafeStorageName(sAbName)) return std::nullopt;
    std::ifstream in(m_env.DataDir / "upd" / sAbName, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace ink
