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
    // Offline matters only when a service in use lives on another machine; then the
    // player may still choose to play without it.
    if (Os::InternetReachable() || !SdkManager::instance().NeedsNetwork()) {
        Loading();
    } else if (m_dialogNetwork) {
        m_dialogNetwork->WhenOffline = [this] { Loading(); };
        m_dialogNetwork->ShowPanelEvent();
    }
}

void StartManager::Update(float) {
    if (!TextPercent || !ImgLoading || !ImgLoading->Image) return;
    TextPercent->SetText(std::to_string(static_cast<int>(ImgLoading->Image->Fill * 100.f + 0.5f)) + "%");
}

void StartManager::Loading() {
    m_tweenLoading.Kill();
    if (!ImgLoading) {
        Engine::Get().LoadScene(kHomeSceneName);
        return;
    }
    m_tweenLoading = Tw::Fill(ImgLoading, 1.f, kLoadingTime).OnComplete([] { Engine::Get().LoadScene(kHomeSceneName); });
}

}  // namespace ink
