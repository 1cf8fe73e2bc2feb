#include "frontend/StartManager.h"

#include <spdlog/spdlog.h>

#include <string>

#include "frontend/HomeScene.h"
#include "platform/Engine.h"
#include "platform/Os.h"
#include "services/SdkManager.h"
#include "state/DataManager.h"
#include "ui/NetworkDialog.h"

namespace ink {

StartManager* StartManager::instance = nullptr;

void StartManager::Awake() {
    instance = this;
    // Only the first visit of the start scene finds no player state: the services
    // come up once per process and are never started twice.
    if (!DataManager::instance) SdkManager::instance().InitSdk();
}

void StartManager::OnDestroy() {
    if (instance == this) instance = nullptr;
    m_tweenLoading.Kill();  // its end calls back into this object
}

void StartManager::Start() {
    if (!DataManager::instance && DataManagerTemplate) DataManagerTemplate();
    DataManager* dm = DataManager::instance;
    if (!dm) {
        spdlog::error("start: the player's state could not be made; staying on the start screen");
        return;
    }
    if (ImgBg && ImgBg->Image) {
        const LevelItem* level = dm->GetLevelData(dm->CurrentLevel());
        if (level)
            if (auto bg = dm->GetThemeBg(level->chapter)) ImgBg->Image->Picture = *bg;
    }
    if (ImgLoading && ImgLoading->Image) ImgLoading->Image->Fill = 0.f;
    FinishPendingRestore();
    // Offline matters only when a service in use lives on another machine; then the
    // player may still choose to play without it.
    if (Os::InternetReachable() || !SdkManager::instance().NeedsNetwork()) {
        Loading();
    } else if (m_dialogNetwork) {
        m_dialogNetwork->WhenOffline = [this] { Loading(); };
        m_dialogNetwork->ShowPanelEvent();
    }
}

void StartManager::Update(float dt) {
    if (m_bHomeDue) {
        m_fHomeWait += dt;
        if (!m_bRestoreWaiting || m_fHomeWait >= kRestoreWaitTime) {
            if (m_bRestoreWaiting) spdlog::warn("start: the takeover is still unfinished; home shows this install's progress");
            m_bHomeDue = false;
            Engine::Get().LoadScene(kHomeSceneName);
            return;
        }
    }
    if (!TextPercent || !ImgLoading || !ImgLoading->Image) return;
    TextPercent->SetText(std::to_string(static_cast<int>(ImgLoading->Image->Fill * 100.f + 0.5f)) + "%");
}

void StartManager::Loading() {
    m_tweenLoading.Kill();
    if (!ImgLoading) {
        LoadHome();
        return;
    }
    m_tweenLoading = Tw::Fill(ImgLoading, 1.f, kLoadingTime).OnComplete([this] { LoadHome(); });
}

void StartManager::LoadHome() {
    if (!m_bRestoreWaiting) {
        Engine::Get().LoadScene(kHomeSceneName);
        return;
    }
    m_bHomeDue = true;
    m_fHomeWait = 0.f;
}

void StartManager::FinishPendingRestore() {
    SdkManager& sdk = SdkManager::instance();
    if (m_bRestoreWaiting || !sdk.RestorePending()) return;
    m_bRestoreWaiting = true;
    NodeRef self = GetNode()->Ref();
    // A takeover the player chose, cut short by a kill: its progress is restored before
    // the home screen shows it.
    sdk.FinishPendingRestore(
        [](const SdkManager::PlayerData& data) {
            return DataManager::instance && DataManager::instance->RestorePlayerData(data) >= 0;
        },
        [this, self](bool bRestored) {
            if (self.Get()) {
                m_bRestoreWaiting = false;
                return;
            }
            // Finished after the home screen came: shown again with the restored progress.
            Engine* e = Engine::Current();
            if (bRestored && e && e->ActiveScene() == kHomeSceneName) e->LoadScene(kHomeSceneName);
        });
}

}  // namespace ink
