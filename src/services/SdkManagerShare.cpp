// The facade's picture sharing: a capture of the screen, handed to the app's share
// activity, whose answer comes back through the bridge object.
#include <spdlog/spdlog.h>

#include <fstream>
#include <sstream>

#include "platform/Engine.h"
#include "services/SdkBridge.h"
#include "services/SdkManager.h"

namespace ink {

std::shared_ptr<IShareActivity> SdkManager::MakeLocalShareActivity()
{
    // The activity answers as a native one does: a message to the bridge, on the main
    // thread, after the call that started the share has returned.
    return std::make_shared<LocalShareActivity>(m_env.DataDir, Clock(), [this](const std::string& sMessage) {
        PostToMainThread([sMessage] {
            if (SdkBridge::instance) SdkBridge::instance->OnFBShareCallback(sMessage);
            else SdkManager::instance().OnFBShareCallback(sMessage);
        });
    });
}

std::optional<std::string> SdkManager::CaptureScreenshot()
{
    Engine* pEngine = Engine::Current();
    if (!pEngine || m_env.DataDir.empty()) return std::nullopt;
    // The engine renders straight to a file; the bytes are read back from it.
    const std::filesystem::path file = m_env.DataDir / "capture.png.part";
    std::optional<std::string> png;
    if (pEngine->SaveScreenshot(file.string())) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        if (in) png = ss.str();
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (!png) spdlog::warn("sdk: the screen could not be captured");
    return png;
}

void SdkManager::FBShareScreenShot(std::function<void(int)> onShareCompleted)
{
    std::optional<std::string> png = CaptureScreenshot();
    if (!png) {
        if (onShareCompleted) onShareCompleted(0);
        return;
    }
    FBShareImageBinary(*png, std::move(onShareCompleted));
}

void SdkManager::FBShareImageBinary(const std::string& data, std::function<void(int)> onShareCompleted)
{
    m_fnFBShareCbAction = std::move(onShareCompleted);
    if (!m_pShareActivity && !m_env.DataDir.empty()) m_pShareActivity = MakeLocalShareActivity();
    if (!m_pShareActivity) {
        OnFBShareCallback("0");
        return;
    }
    m_pShareActivity->nativeFBShareImageBinary(data);
}

void SdkManager::FBShareImage(const std::string& sImagePath, std::function<void(int)> onShareCompleted)
{
    m_fnFBShareCbAction = std::move(onShareCompleted);
    if (!m_pShareActivity && !m_env.DataDir.empty()) m_pShareActivity = MakeLocalShareActivity();
    if (!m_pShareActivity) {
        OnFBShareCallback("0");
        return;
    }
    m_pShareActivity->nativeFBShareImage(sImagePath);
}

}  // namespace ink
