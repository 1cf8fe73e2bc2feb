#pragma once
// The game from its first scene: a GameTestApp with "Start", "Loading" and "Play"
// registered through their real builders, and helpers to play through them by pointer.
#include <functional>
#include <string>

#include "GameTestApp.h"
#include "app/Autoplay.h"
#include "frontend/HomeScene.h"
#include "frontend/LoadingManager.h"
#include "frontend/StartScene.h"
#include "play/PlayManager.h"
#include "play/PlayScene.h"
#include "platform/clients/CloudClient.h"

namespace ink::test {

inline GameTestApp::Options BaseContent(bool bCreatePersistent = true, bool bOnline = true) {
    GameTestApp::Options o;
    o.AssetsDir = INKLING_FIXTURES_DIR "/content/base";
    o.CreatePersistent = bCreatePersistent;
    o.Online = bOnline;
    return o;
}

// A cloud back end on another machine that never answers: the kind of service that
// makes an offline start wait for the network.
class RemoteCloudStub : public ICloudClient {
public:
    void CheckAndFixDependencies(std::function<void(CloudDependencyStatus)>) override {}
    void SetAnalyticsCollectionEnabled(bool) override {}
    void LogEvent(const std::string&, const CloudParameters&) override {}
    void SignInAnonymously(std::function<void(bool, const std::string&)>) override {}
    bool NeedsNetwork() const override { return true; }
};

class FrontTestApp : public GameTestApp {
public:
    explicit FrontTestApp(Options options = BaseContent()) : GameTestApp(std::move(options)) {
        // The player state is always the fixture's own (made by CreatePersistent), so it
        // ends before the preferences it writes to.
        engine().RegisterScene(kStartSceneName, [this](Engine& e) { BuildStartScene(e, [this] { return CreatePersistent(); }); });
        engine().RegisterScene(kHomeSceneName, [](Engine& e) { BuildHomeScene(e); });
        engine().RegisterScene(kPlaySceneName, [](Engine& e) { BuildPlayScene(e); });
    }

    /// Loads a scene and runs its first frame.
    void Enter(const std::string& sScene) {
        engine().LoadScene(sScene);
        Frame();
    }
    const std::string& Scene() { return engine().ActiveScene(); }

    /// Runs frames until pred holds or fSeconds have passed; whether it held.
    bool RunUntil(const std::function<bool()>& pred, float fSeconds) {
        const int n = static_cast<int>(fSeconds / kFrame) + 1;
        for (int i = 0; i < n; ++i) {
            if (pred()) return true;
            Frame();
        }
        return pred();
    }

    /// Drags across the wheel's letters that spell the chosen blank, as a player does.
    bool LinkChosenWord() {
        const std::string sWord = Autoplay::WordToLink();
        if (sWord.empty()) return false;
        const auto listPath = Autoplay::WordPath(sWord);
        if (listPath.empty()) return false;
        Press(listPath.front());
        for (size_t i = 1; i < listPath.size(); ++i) MoveTo(listPath[i]);
        Release(listPath.back());
        return true;
    }

    /// One step of playing a level: link the chosen word, or press on through an
    /// overlay or dialog. False when there was nothing to do this frame.
    bool PlayStep() {
        if (LinkChosenWord()) return true;
        if (Node* bt = Autoplay::FindProceedButton(engine())) {
            Tap(bt->CanvasPosition());
            return true;
        }
        if (PlayManager::instance && PlayManager::instance->IsDialogShowing())
            if (Node* bt = Autoplay::OtherBlank(engine())) {
                Tap(bt->CanvasPosition());
                return true;
            }
        Frame();
        return false;
    }

    /// Plays the level in play until the scene changes; false when it did not within fSeconds.
    bool WinLevel(float fSeconds = 60.f) {
        const NodeRef scene = SceneRoot();
        const int n = static_cast<int>(fSeconds / kFrame);
        for (int i = 0; i < n; ++i) {
            if (!scene.Get() || scene.Get()->IsDestroyed()) return true;
            PlayStep();
        }
        return false;
    }

    /// The root node of the active scene (the last non-persistent root child).
    NodeRef SceneRoot() {
        NodeRef ref;
        for (const auto& c : engine().Root()->Children())
            if (!c->Persistent && !c->IsDestroyed()) ref = c->Ref();
        return ref;
    }
};

}  // namespace ink::test
