#pragma once
// The start scene's controller: brings up the services once per process, makes the
// persistent player state, and fills the loading bar before the home screen loads.
// Offline, it waits behind the network dialog until a retry finds the network.
#include <functional>

#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Tween.h"

namespace ink {

class NetworkDialog;

class StartManager : public Behaviour {
public:
    static StartManager* instance;
    static constexpr float kLoadingTime = 3.f;

    // Makes the persistent DataManager object; returns its node, or nullptr when the
    // player's state cannot be made (the game then stays on this screen).
    std::function<Node*()> DataManagerTemplate;
    NetworkDialog* m_dialogNetwork = nullptr;
    Node* ImgBg = nullptr;
    Node* ImgLoading = nullptr;  // the bar, filled from 0 to 1
    Node* TextPercent = nullptr;  // follows the bar

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    /// Fills the bar in 3 s, then loads the home screen. Called again by a retry that
    /// found the network; a second call restarts the fill rather than loading twice.
    void Loading();
    bool IsLoading() const { return m_tweenLoading.IsAlive(); }
    /// Seconds the bar has been filling; 0 before it starts.
    float LoadingElapsed() const { return m_tweenLoading.IsAlive() ? m_tweenLoading.Elapsed() : 0.f; }

    // How long a full bar waits for a takeover cut short by a kill to be finished.
    static constexpr float kRestoreWaitTime = 10.f;
    bool IsRestoreWaiting() const { return m_bRestoreWaiting; }

private:
    void FinishPendingRestore();
    void LoadHome();
    TweenHandle m_tweenLoading;
    bool m_bRestoreWaiting = false;
    bool m_bHomeDue = false;  // the bar is full; home loads once the restore is finished
    float m_fHomeWait = 0.f;
};

}  // namespace ink
