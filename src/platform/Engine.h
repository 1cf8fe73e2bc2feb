#pragma once
// The engine: owns the node tree, behaviours, delayed calls, tweens, scenes, input and
// the draw list. One Engine::Tick(dt) runs, in order: input, behaviour updates (creation
// order), due delayed calls (by due time, then scheduling order), tweens and other
// animation, pending scene loads, the sweep of destroyed nodes, the draw list.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Backend.h"
#include "platform/DrawList.h"
#include "platform/Handle.h"
#include "platform/Input.h"
#include "platform/Node.h"
#include "platform/Text.h"

namespace ink {

class TweenSystem;

struct HitResult {
    Node* Hit = nullptr;
    std::string Tag;
    explicit operator bool() const { return Hit != nullptr; }
};

class Engine {
public:
    /// A null backend means headless.
    explicit Engine(std::unique_ptr<IBackend> backend = nullptr, std::filesystem::path assetsDir = INKLING_ASSETS_DIR);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The live engine; there is one at a time.
    static Engine& Get();
    static Engine* Current() { return s_pCurrent; }

    // Nodes
    Node* CreateNode(std::string sName, Node* pParent = nullptr);
    Node* Root() const { return m_pRoot.get(); }
    Node* Resolve(NodeRef ref) const;
    /// First active-or-not node with this name anywhere in the tree.
    Node* FindNode(const std::string& sName) const;

    // Time
    void Tick(float dt);
    double Time() const { return m_dTime; }
    uint64_t FrameCount() const { return m_nFrame; }
    float TimeScale() const { return m_fTimeScale; }
    void SetTimeScale(float f) { m_fTimeScale = f < 0 ? 0 : f; }
    float LastDelta() const { return m_fLastDelta; }

    // Delayed calls, owned by a behaviour
    TimerHandle Schedule(Behaviour* owner, float fSeconds, std::function<void()> fn);
    void Cancel(TimerHandle h);
    void CancelAll(Behaviour* owner);

    // Scenes
    using SceneBuilder = std::function<void(Engine&)>;
    void RegisterScene(const std::string& sName, SceneBuilder builder);
    bool HasScene(const std::string& sName) const { return m_mapScenes.count(sName) != 0; }
    /// Takes effect at the end of the current frame (at once when called outside a frame).
    void LoadScene(const std::string& sName);
    const std::string& ActiveScene() const { return m_sActiveScene; }
    const std::string& PendingScene() const { return m_sPendingScene; }

    // Input
    void PushPointer(PointerEvent e) { m_listPointerQueue.push_back(e); }
    const Input& GetInput() const { return m_input; }
    /// Topmost node with a hit box under a world point.
    HitResult PointQuery(Vec2 world) const;
    /// Topmost raycast target (button, drag surface or blocker) under a canvas point.
    Node* PickAt(Vec2 canvas) const;
    /// Blocks every pointer event from reaching buttons (kept for modal automation).
    bool InputFrozen = false;
    /// While n is active it owns the pointer, as a full-screen ad does on a phone: only
    /// buttons inside it are picked, and scene code reading GetInput() sees nothing.
    void AddPointerCapture(Node* n);

    // Keyboard. Key events are handled after the frame's pointer events, in order:
    // Tab and the arrows move the focus ring (Shift+Tab back) within the topmost dialog,
    // Enter or Space presses the focused button, Escape cancels the focused text field
    // or else closes the topmost dialog; text goes to the focused text field.
    void PushKey(Key k, bool bShift = false) { m_listKeyQueue.push_back({KeyEvent::Kind::Press, k, bShift, {}}); }
    void PushText(std::string sUtf8) { m_listKeyQueue.push_back({KeyEvent::Kind::Text, Key::None, false, std::move(sUtf8)}); }
    /// Focuses a button or text field (null clears); bRing shows the focus ring.
    void SetFocus(Node* n, bool bRing = false);
    Node* Focused() const;
    bool FocusRingShown() const { return m_bFocusRing && Focused(); }
    /// Whether typed text is being asked of the system (a field, or a scope that types).
    bool TextInputOn() const { return m_bTextInputOn; }
    /// Whether the focus ring is still gliding to its control.
    bool FocusRingMoving() const { return m_fRingMoveStart >= 0; }
    static constexpr float kFocusRingGlide = 0.15f;
    static constexpr float kFocusRingMargin = 16.f;
    /// Focusable nodes of the topmost dialog (or the whole screen) in drawing order.
    std::vector<Node*> FocusRing();

    // Drawing
    const DrawList& GetDrawList() const { return m_drawList; }
    void BuildDrawList();
    /// Active, visible nodes in drawing order (back to front).
    const std::vector<Node*>& DrawOrder();
    TextSystem& Text() { return *m_pText; }
    IBackend* Backend() const { return m_pBackend.get(); }
    bool IsHeadless() const { return !m_pBackend || m_pBackend->IsHeadless(); }
    bool SaveScreenshot(const std::string& sPath);
    /// Frames handed to the backend. A frame whose draw list equals the one on screen is
    /// not handed over, so an idle screen costs no drawing and no present.
    uint64_t PresentedFrames() const { return m_nPresentedFrames; }
    /// Whether the last Tick handed its frame to the backend.
    bool LastFramePresented() const { return m_bLastPresented; }
    const std::filesystem::path& AssetsDir() const { return m_assetsDir; }

    TweenSystem& Tweens() { return *m_pTweens; }

    // Ways of playing the player chose (set by the game's options).
    /// Colours replaced as they are drawn (a high-contrast palette); matched by their
    /// RGB, opacity kept. Empty: every colour as authored.
    void SetTintMap(const std::vector<std::pair<Color, Color>>& listMap);
    Color MapTint(Color c) const;
    /// A picture and its tint drawn as another (high contrast: gradients as one plain
    /// colour, outlined bars); nullopt keeps it. Called once per picture, tint colour and
    /// faintness (opacity under 0.3 or not), then remembered; the swap's opacity
    /// multiplies the tint's. Empty: every picture as authored.
    using PictureSwap = std::function<std::optional<std::pair<std::string, Color>>(const std::string& sPicture, Color tint)>;
    void SetPictureMap(PictureSwap fnSwap);
    /// Text short of fMinContrast against what it is drawn on: on a plain surface it is
    /// drawn black or white, whichever stands out; over art, photos or the bare
    /// background it gets a solid plate behind it (black under light text, white under
    /// dark). fMinContrast 0: text as authored.
    void SetTextPlates(float fMinContrast);
    /// No flying, spinning or shaking: tweens jump or fade briefly (TweenSystem),
    /// particles are not drawn, stand-in skeleton motion stands still.
    void SetReducedMotion(bool b);
    bool ReducedMotion() const { return m_bReducedMotion; }
    /// While the window has no focus and PauseOnFocusLoss is set, game time stands still
    /// (frames still draw, so the window repaints).
    void SetWindowFocus(bool bFocused) {
        if (bFocused && !m_bWindowFocused) m_dLastActivity = m_dTime;
        m_bWindowFocused = bFocused;
    }
    bool WindowFocused() const { return m_bWindowFocused; }
    bool PauseOnFocusLoss = false;
    bool PausedForFocus() const { return PauseOnFocusLoss && !m_bWindowFocused; }
    /// Seconds of game time without input (pointer, keys, text, the window regaining the
    /// focus) or a new scene after which the ambient loops come to rest (0: never): a
    /// decoration that repeats forever ends its loop, or glides to its end within
    /// TweenSystem::RestEase, and holds (TweenSystem::Resting),
    /// looping particles and stand-in skeleton loops stand still. The screen then stays
    /// as it is and is not drawn again; the next input or scene wakes them where they held.
    float AmbientRestAfter = 0;
    /// Whether the ambient loops are at rest this frame.
    bool AmbientResting() const { return m_bResting; }

    // Counts, for tests and soak checks
    size_t NodeCount() const { return m_nLiveNodes; }
    size_t BehaviourCount() const;
    size_t TimerCount() const;
    size_t TweenCount() const;

    bool InFrame() const { return m_bInFrame; }
    /// The window asked to close (its close button, or the OS).
    bool CloseRequested() const { return m_bCloseRequested; }

private:
    friend class Node;
    friend class Behaviour;

    struct Slot {
        Node* Target = nullptr;
        uint32_t Generation = 1;
    };
    struct Timer {
        double Due;
        Behaviour* Owner;
        std::function<void()> Fn;
    };
    using TimerKey = std::pair<double, uint64_t>;  // due time, then scheduling order

    void RegisterNode(Node* n);
    void OnNodeDestroyed(Node* n);
    void RegisterBehaviour(Behaviour* b);
    void ProcessInput();
    void ProcessKeys();
    void PressFocused(Node* n);
    Node* TopKeyScope();
    void SetTextInputOn(bool bOn);
    void UpdateTextInput();
    void OnPointerPick(Node* n);
    void EmitFocusRing();
    void RunUpdates(float dt);
    void RunTimers();
    void StepAnimations(float dt);
    void ApplySceneLoad();
    void Sweep();
    void CollectDrawOrder(Node* n, int nLayer, std::vector<std::pair<int64_t, Node*>>& out) const;
    void EmitNode(Node* n, float fAlpha);

    static Engine* s_pCurrent;
    std::unique_ptr<IBackend> m_pBackend;
    std::filesystem::path m_assetsDir;
    std::unique_ptr<TextSystem> m_pText;
    std::unique_ptr<TweenSystem> m_pTweens;
    std::unique_ptr<Node> m_pRoot;

    std::vector<Slot> m_listSlots;
    std::vector<uint32_t> m_listFreeSlots;
    size_t m_nLiveNodes = 0;

    std::vector<Behaviour*> m_listBehaviours;  // creation order; null entries swept
    bool m_bBehavioursDirty = false;
    uint64_t m_nBehaviourSerial = 0;

    // The queue may hold keys of cancelled calls; the map is the truth.
    std::priority_queue<TimerKey, std::vector<TimerKey>, std::greater<TimerKey>> m_queueTimers;
    std::unordered_map<uint64_t, Timer> m_mapTimers;
    std::vector<std::pair<uint64_t, Timer>> m_listDueScratch;
    uint64_t m_nTimerSeq = 0;

    std::unordered_map<std::string, SceneBuilder> m_mapScenes;
    std::string m_sActiveScene;
    std::string m_sPendingScene;

    std::vector<PointerEvent> m_listPointerQueue;
    std::vector<NodeRef> m_listCaptures;
    Node* ActiveCapture() const;
    Input m_input;
    NodeRef m_pressed;
    std::vector<KeyEvent> m_listKeyQueue;
    NodeRef m_focus;
    bool m_bFocusRing = false;
    bool m_bTextInputOn = false;
    std::string m_sFocusPicture = "rbox:30:5";
    std::string m_sFocusPictureOuter = "rbox:33:3";
    double m_fRingMoveStart = -1;
    Affine2 m_ringFrom, m_ringDrawn;
    Vec2 m_ringFromSize, m_ringDrawnSize;
    bool m_bRingDrawn = false;

    std::vector<std::unique_ptr<Node>> m_listGraveyard;  // destroyed, freed at the sweep
    DrawList m_drawList;
    std::vector<std::pair<int64_t, Node*>> m_listOrderScratch;
    std::vector<Node*> m_listDrawOrder;
    std::vector<Node*> m_listWalkScratch;
    struct SkeletonDone {
        NodeRef Target;
        int Track;
        std::string Animation;
    };
    std::vector<SkeletonDone> m_listSkeletonDone;

    std::unordered_map<uint32_t, Color> m_mapTint;
    PictureSwap m_fnPictureSwap;
    // Node-based: the swapped names keep their address for the draw list.
    std::unordered_map<std::string, std::optional<std::pair<std::string, Color>>> m_mapPictureSwaps;
    bool m_bPictureSwapsStale = false;
    float m_fPlateContrast = 0.f;
    void MapPicture(DrawItem& d, const ImageFacet& img);
    void AddTextPlates();
    void AddControlRims();
    std::set<std::string> m_setRimPictures;  // the rims' picture names, which drawn items point into
    std::vector<uint8_t> m_listSurfaceKinds;  // per drawn item: what it is as a surface (plates, rims)
    bool m_bReducedMotion = false;
    bool m_bWindowFocused = true;

    double m_dTime = 0;
    uint64_t m_nFrame = 0;
    float m_fTimeScale = 1.f;
    float m_fLastDelta = 0;
    float m_fDecorationPending = 0;  // time looping decoration has not yet been moved by
    double m_dLastActivity = 0;      // game time of the last input or scene load
    bool m_bResting = false;
    bool m_bInFrame = false;
    bool m_bNodesDirty = false;
    bool m_bCloseRequested = false;
    bool m_bAnyPresented = false;
    bool m_bLastPresented = false;
    uint64_t m_nPresentedDigest = 0;
    uint64_t m_nPresentedFrames = 0;
};

}  // namespace ink
