/*
 * Drives a tree of nodes and their behaviours one frame at a time and hands the backend a draw
 * list when the picture has changed. Nodes live in their parent's child list, while outside code
 * holds slot-and-generation handles that stop resolving once the node is destroyed. Destruction
 * during a frame only marks nodes and cuts their handles, timers and tweens; the memory goes in
 * Sweep, so loops over raw pointers stay valid. Handlers may therefore create, destroy or schedule
 * from inside any step, and the loops here are written to tolerate that. Timers, tweens and rest
 * all run on scaled game time, not on wall-clock time.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <spdlog/spdlog.h>

#include "platform/TweenSystem.h"

namespace ink {

Engine* Engine::s_pCurrent = nullptr;

namespace {
// Slack for float rounding in summed frame times. Three ticks of 0.1f reach about 0.3000000045,
// while a delay of 0.3f is due at about 0.3000000119; without the slack that call would slip a
// frame.
constexpr double kTimeEps = 1e-6;
}

Engine::Engine(std::unique_ptr<IBackend> backend, std::filesystem::path assetsDir)
    : m_pBackend(std::move(backend)), m_assetsDir(std::move(assetsDir)) {
    assert(!s_pCurrent && "one engine at a time");
    s_pCurrent = this;
    m_pText = std::make_unique<TextSystem>(m_assetsDir / "fonts");
    m_pTweens = std::make_unique<TweenSystem>();
    m_listSlots.reserve(1024);
    // The root has no parent to inherit from, so it is registered and made active by hand instead
    // of going through CreateNode.
    m_pRoot.reset(new Node("Root"));
    RegisterNode(m_pRoot.get());
    m_pRoot->m_bActiveInHierarchy = true;
    m_listDrawOrder.reserve(1024);
    m_listOrderScratch.reserve(1024);
    m_drawList.Items.reserve(2048);
}

Engine::~Engine() {
    // Behaviours' OnDestroy may still reach the engine, so tear the tree down while it is current.
    m_bInFrame = true;  // defer the sweep: we are walking the root's children
    // The size is read again on each pass, so nodes that an OnDestroy adds under the root are torn
    // down too.
    for (size_t i = 0; i < m_pRoot->m_listChildren.size(); ++i)
        if (!m_pRoot->m_listChildren[i]->m_bDestroyed) m_pRoot->m_listChildren[i]->Destroy();
    Sweep();
    m_bInFrame = false;
    m_pTweens.reset();
    m_pRoot.reset();
    m_pText.reset();
    m_pBackend.reset();
    s_pCurrent = nullptr;
}

Engine& Engine::Get() {
    assert(s_pCurrent && "no engine");
    return *s_pCurrent;
}

// ---- Nodes --------------------------------------------------------------------

void Engine::RegisterNode(Node* n) {
    uint32_t idx;
    // A reused slot keeps the generation that OnNodeDestroyed raised, so handles to its former
    // node do not match the new one.
    if (!m_listFreeSlots.empty()) {
        idx = m_listFreeSlots.back();
        m_listFreeSlots.pop_back();
    } else {
        idx = static_cast<uint32_t>(m_listSlots.size());
        m_listSlots.push_back(Slot{});
    }
    m_listSlots[idx].Target = n;
    // Handles store the index plus one, which leaves Index 0 free to mean "no node".
    n->m_ref = NodeRef{idx + 1, m_listSlots[idx].Generation};
    ++m_nLiveNodes;
}

// A null parent means the root. The returned pointer is not owning: the parent's child list holds
// the node, which starts out as active in the hierarchy as its parent is.
Node* Engine::CreateNode(std::string sName, Node* pParent) {
    if (!pParent) pParent = m_pRoot.get();
    assert(!pParent->m_bDestroyed && "parent is destroyed");
    auto up = std::unique_ptr<Node>(new Node(std::move(sName)));
    Node* n = up.get();
    n->m_pParent = pParent;
    RegisterNode(n);
    n->m_bActiveInHierarchy = pParent->m_bActiveInHierarchy;
    pParent->m_listChildren.push_back(std::move(up));
    return n;
}

// Gives null for an empty, out-of-range or outdated handle. A node in slot 4 with generation 1 has
// the handle {5, 1}; once it is destroyed the slot moves to generation 2, so that handle stays
// null even after the slot is reused.
Node* Engine::Resolve(NodeRef ref) const {
    if (ref.Index == 0 || ref.Index > m_listSlots.size()) return nullptr;
    const Slot& s = m_listSlots[ref.Index - 1];
    return s.Generation == ref.Generation ? s.Target : nullptr;
}

Node* Engine::FindNode(const std::string& sName) const {
    if (m_pRoot->Name == sName) return m_pRoot.get();
    return m_pRoot->Find(sName);
}

void Engine::OnNodeDestroyed(Node* n) {
    // Order matters: first the whole subtree goes inactive (OnDisable), then each
    // behaviour is told (OnDestroy), and only then are handles, calls and tweens cut.
    n->RefreshActive(false);
    n->m_bActiveSelf = false;
    // The whole subtree is marked before the first OnDestroy runs, so handlers see every node in
    // it as destroyed. Parts destroyed earlier are skipped, which keeps their slots from being
    // released twice.
    std::vector<Node*> stack{n};
    std::vector<Node*> all;
    while (!stack.empty()) {
        Node* x = stack.back();
        stack.pop_back();
        if (x->m_bDestroyed) continue;
        x->m_bDestroyed = true;
        all.push_back(x);
        for (auto& c : x->m_listChildren) stack.push_back(c.get());
    }
    for (Node* x : all) {
        for (size_t i = 0; i < x->m_listBehaviours.size(); ++i) {
            Behaviour* b = x->m_listBehaviours[i].get();
            if (b->m_bDestroyed) continue;
            b->m_bDestroyed = true;
            CancelAll(b);
            b->OnDestroy();
            CancelAll(b);  // in case OnDestroy scheduled something
            m_bBehavioursDirty = true;
        }
    }
    for (Node* x : all) {
        if (m_pTweens) m_pTweens->KillFor(x, false);
        Slot& s = m_listSlots[x->m_ref.Index - 1];
        s.Target = nullptr;
        // Raising the generation invalidates every outstanding handle to this slot. On
        // wrap-around, 0xFFFFFFFF goes to 1 and skips 0.
        if (++s.Generation == 0) s.Generation = 1;
        m_listFreeSlots.push_back(x->m_ref.Index - 1);
        --m_nLiveNodes;
    }
    m_bNodesDirty = true;
    if (m_pressed.Index && !m_pressed.Get()) m_pressed = {};
    // Outside a frame the memory is freed at once, so the caller's raw pointers into the subtree
    // dangle after this; inside a frame they last until the sweep.
    if (!m_bInFrame) Sweep();
}

void Engine::Sweep() {
    // This has to come before nodes are freed: the test reads each behaviour, and behaviours are
    // freed along with their nodes.
    if (m_bBehavioursDirty) {
        std::erase_if(m_listBehaviours, [](Behaviour* b) { return b->m_bDestroyed; });
        m_bBehavioursDirty = false;
    }
    // Free destroyed subtrees; children lists are not being walked here.
    if (!m_bNodesDirty) return;
    m_bNodesDirty = false;
    // The scratch stack is shared with StepAnimations, so the two walks must not nest.
    auto& stack = m_listWalkScratch;
    stack.clear();
    stack.push_back(m_pRoot.get());
    while (!stack.empty()) {
        Node* x = stack.back();
        stack.pop_back();
        auto& v = x->m_listChildren;
        bool any = false;
        for (auto& c : v) {
            // A destroyed child is not walked into, because erasing it frees its whole subtree.
            if (c->m_bDestroyed) any = true;
            else stack.push_back(c.get());
        }
        if (any) std::erase_if(v, [](const std::unique_ptr<Node>& c) { return c->m_bDestroyed; });
    }
}

// ---- Behaviours and delayed calls ---------------------------------------------------

void Engine::RegisterBehaviour(Behaviour* b) {
    b->m_nSerial = ++m_nBehaviourSerial;
    m_listBehaviours.push_back(b);
}

size_t Engine::BehaviourCount() const {
    // Destroyed behaviours stay listed until the next sweep, so the list's size would count too
    // many.
    size_t n = 0;
    for (Behaviour* b : m_listBehaviours) n += b->m_bDestroyed ? 0 : 1;
    return n;
}

TimerHandle Engine::Schedule(Behaviour* owner, float fSeconds, std::function<void()> fn) {
    assert(owner && "a delayed call needs an owner");
    // A call for an inactive or destroyed owner is dropped, and the caller gets an empty handle.
    if (!owner || owner->m_bDestroyed || !owner->IsActiveAndEnabled()) return {};
    uint64_t id = ++m_nTimerSeq;
    // The delay is in game time: at time 10 with a time scale of 0.5, a delay of 2 is due at 12,
    // four real seconds later. Negative delays count as 0, and such a call made from an Update
    // still runs in the same frame.
    double due = m_dTime + std::max(0.f, fSeconds);
    m_mapTimers.emplace(id, Timer{due, owner, std::move(fn)});
    m_queueTimers.push({due, id});
    return TimerHandle{id};
}

// The queue cannot remove from its middle, so the key stays there until it is due and RunTimers
// discards it.
void Engine::Cancel(TimerHandle h) { m_mapTimers.erase(h.Id); }

void Engine::CancelAll(Behaviour* owner) {
    if (m_mapTimers.empty()) return;
    std::erase_if(m_mapTimers, [owner](const auto& kv) { return kv.second.Owner == owner; });
}

size_t Engine::TimerCount() const { return m_mapTimers.size(); }

void Engine::RunTimers() {
    // Collect first: calls scheduled while these run wait for a later frame.
    m_listDueScratch.clear();
    // Keys come out by due time, then by id: (2.0, 7), (2.0, 5) and (1.5, 9) run as 9, 5, 7.
    while (!m_queueTimers.empty() && m_queueTimers.top().first <= m_dTime + kTimeEps) {
        uint64_t id = m_queueTimers.top().second;
        m_queueTimers.pop();
        auto it = m_mapTimers.find(id);
        if (it == m_mapTimers.end()) continue;
        // Only the id is needed later. The function stays in the map, so an earlier call in this
        // batch can still cancel it.
        m_listDueScratch.emplace_back(id, Timer{it->second.Due, it->second.Owner, nullptr});
    }
    for (auto& [id, t] : m_listDueScratch) {
        auto it = m_mapTimers.find(id);
        if (it == m_mapTimers.end()) continue;  // cancelled by an earlier call
        // The function is moved out and its entry erased before the call, since the callback may
        // schedule or cancel and so change the map under the iterator.
        std::function<void()> fn = std::move(it->second.Fn);
        m_mapTimers.erase(it);
        if (fn) fn();
    }
    m_listDueScratch.clear();
}

void Engine::RunUpdates(float dt) {
    // The count is fixed up front, so behaviours created during this pass wait for the next frame.
    // Entries are removed only by Sweep, which is deferred here, so the indices stay valid.
    size_t n = m_listBehaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = m_listBehaviours[i];
        if (b->m_bDestroyed || b->m_bStarted || !b->IsActiveAndEnabled()) continue;
        b->m_bStarted = true;
        b->Start();
    }
    // A second loop, so that every Start of this frame has run before the first Update. A
    // behaviour enabled too late for the first loop is skipped here and starts next frame.
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = m_listBehaviours[i];
        if (b->m_bDestroyed || !b->m_bStarted || !b->IsActiveAndEnabled()) continue;
        b->Update(dt);
    }
}

// ---- Scenes --------------------------------------------------------------------

void Engine::RegisterScene(const std::string& sName, SceneBuilder builder) { m_mapScenes[sName] = std::move(builder); }

void Engine::LoadScene(const std::string& sName) {
    if (!HasScene(sName)) {
        spdlog::error("LoadScene: no scene named '{}'", sName);
        return;
    }
    // A later request in the same frame replaces an earlier one; an unknown name leaves the
    // earlier one in place.
    m_sPendingScene = sName;
    if (!m_bInFrame) ApplySceneLoad();
}

void Engine::ApplySceneLoad() {
    if (m_sPendingScene.empty()) return;
    // The name is taken out first so that a builder may itself call LoadScene. The in-frame flag
    // is set while it runs, so that request is only recorded and waits for the next Tick.
    std::string name = std::move(m_sPendingScene);
    m_sPendingScene.clear();
    bool wasInFrame = m_bInFrame;
    m_bInFrame = true;  // keep destruction deferred until everything is torn down
    for (size_t i = 0; i < m_pRoot->m_listChildren.size(); ++i) {
        Node* c = m_pRoot->m_listChildren[i].get();
        // Persistent is looked at only on the root's direct children; a persistent node deeper
        // down goes with its parent.
        if (!c->m_bDestroyed && !c->Persistent) c->Destroy();
    }
    // The old scene is freed before the builder creates the new one.
    Sweep();
    m_pressed = {};
    m_dLastActivity = m_dTime;  // a new screen starts awake
    m_sActiveScene = name;
    m_mapScenes[name](*this);
    if (m_pBackend) m_pBackend->SceneChanged();
    m_bInFrame = wasInFrame;
    if (!m_bInFrame) Sweep();
}

// ---- Input ---------------------------------------------------------------------

static bool InteractableChain(const Node* n) {
    // One group switched off anywhere between the node and the root is enough to veto; with no
    // groups at all the answer is true.
    for (const Node* p = n; p; p = p->Parent())
        if (p->Group && !p->Group->Interactable) return false;
    return true;
}

static bool BlocksChain(const Node* n) {
    for (const Node* p = n; p; p = p->Parent())
        if (p->Group && !p->Group->BlocksRaycasts) return false;
    return true;
}

void Engine::AddPointerCapture(Node* n) {
    if (n) m_listCaptures.push_back(n->Ref());
}

Node* Engine::ActiveCapture() const {
    // The newest active capture wins. If A and then B were added and B is hidden, A owns the
    // pointer again.
    for (size_t i = m_listCaptures.size(); i-- > 0;)
        if (Node* n = m_listCaptures[i].Get(); n && n->ActiveInHierarchy()) return n;
    return nullptr;
}

static bool Within(const Node* n, const Node* root) {
    for (const Node* p = n; p; p = p->Parent())
        if (p == root) return true;
    return false;
}

Node* Engine::PickAt(Vec2 canvas) const {
    auto& order = const_cast<Engine*>(this)->DrawOrder();
    Node* capture = ActiveCapture();
    // The order is back to front, so walking it from the end finds the topmost node first.
    for (size_t i = order.size(); i-- > 0;) {
        Node* n = order[i];
        // A button that is not interactable is still picked and so shields what lies beneath it;
        // ProcessInput decides whether it reacts.
        if (!(n->RaycastTarget || n->Button || n->Drag)) continue;
        if (capture && !Within(n, capture)) continue;
        if (!BlocksChain(n) || n->GroupAlpha() <= 0.f) continue;
        if (n->ContainsCanvasPoint(canvas)) return n;
    }
    return nullptr;
}

HitResult Engine::PointQuery(Vec2 world) const {
    Vec2 canvas = world * kCanvasPerWorld;
    auto& order = const_cast<Engine*>(this)->DrawOrder();
    for (size_t i = order.size(); i-- > 0;) {
        Node* n = order[i];
        if (!n->HitBox) continue;
        Affine2 m = n->CanvasMatrix();
        // A node scaled to zero has no inverse to bring the point into its local space, so it
        // cannot be hit.
        if (!m.IsInvertible()) continue;
        Vec2 p = m.Inverse().Apply(canvas) - n->HitBox->Offset;
        // A box without a width takes the node's size on both axes. With size 100 x 40 and offset
        // (10, 0), local point (58, 5) becomes (48, 5) and hits; (62, 5) becomes (52, 5) and
        // misses.
        Vec2 sz = n->HitBox->Size.x > 0 ? n->HitBox->Size : n->Size;
        if (std::fabs(p.x) <= sz.x / 2 && std::fabs(p.y) <= sz.y / 2) return HitResult{n, n->Tag};
    }
    return {};
}

void Engine::ProcessInput() {
    // Down and up last for one frame, while held carries over. A press and release within one
    // frame sets both flags and leaves held false.
    m_input.m_bDown = false;
    m_input.m_bUp = false;
    if (!m_listCaptures.empty()) std::erase_if(m_listCaptures, [](NodeRef r) { return !r.IsAlive(); });
    m_input.m_bCaptured = ActiveCapture() != nullptr;
    m_input.m_listFrame = m_listPointerQueue;
    // The event is copied and the size read again because a handler may push more events, which
    // can move the queue's storage. Those are handled in this same loop but are absent from the
    // frame's copy above.
    for (size_t i = 0; i < m_listPointerQueue.size(); ++i) {
        PointerEvent e = m_listPointerQueue[i];
        m_input.m_pos = e.Canvas;
        Vec2 world = e.Canvas / kCanvasPerWorld;
        switch (e.Type) {
            case PointerEvent::Kind::Down: {
                m_input.m_bDown = true;
                m_input.m_bHeld = true;
                if (InputFrozen) break;
                Node* n = PickAt(e.Canvas);
                OnPointerPick(n);
                m_pressed = n ? n->Ref() : NodeRef{};
                if (n && n->Button && n->Button->Interactable && InteractableChain(n) && n->Button->OnDown) n->Button->OnDown();
                // Looked up again through the handle, since OnDown may have destroyed the node.
                if ((n = m_pressed.Get()) && n->Drag && n->Drag->OnBegin) n->Drag->OnBegin(world);
                break;
            }
            case PointerEvent::Kind::Move:
                if (Node* n = m_pressed.Get(); n && m_input.m_bHeld && n->Drag && n->Drag->OnDrag) n->Drag->OnDrag(world);
                break;
            case PointerEvent::Kind::Up: {
                m_input.m_bUp = true;
                m_input.m_bHeld = false;
                Node* n = m_pressed.Get();
                // The press ends here even when input is frozen, so it cannot carry over to a
                // later release.
                m_pressed = {};
                if (!n || InputFrozen) break;
                NodeRef ref = n->Ref();
                // Decided before OnUp runs, so an OnUp that disables the button does not cancel
                // this click.
                bool usable = n->Button && n->Button->Interactable && InteractableChain(n);
                if (usable && n->Button->OnUp) n->Button->OnUp();
                if ((n = ref.Get()) && n->Drag && n->Drag->OnEnd) n->Drag->OnEnd(world);
                n = ref.Get();
                // A click needs the release to land on the pressed node while it is still topmost.
                // Pressing A and releasing over B gives A its OnUp and no click.
                if (n && usable && !e.Missed && n->ActiveInHierarchy() && PickAt(e.Canvas) == n && n->Button &&
                    n->Button->OnClick) {
                    auto click = n->Button->OnClick;  // the handler may destroy its own button
                    click();
                }
                break;
            }
        }
    }
    m_listPointerQueue.clear();
}

// ---- Frame ---------------------------------------------------------------------

void Engine::StepAnimations(float dt) {
    m_pTweens->Step(dt);
    // Looping sparkles and stand-in skeleton loops are decoration too: they move on the
    // frames the tweens' decoration grid steps, by all the time since the last step.
    // At rest they stand still, and the time goes: woken, they go on from where they stood.
    m_fDecorationPending = m_bResting ? 0.f : m_fDecorationPending + dt;
    const bool bStep = m_pTweens->DecorationStep();
    // With frames of 0.016 s and a grid step on every third, loops stand still for two frames and
    // then move by 0.048 s.
    const float fLoopDt = bStep ? m_fDecorationPending : 0.f;
    if (bStep) m_fDecorationPending = 0;
    // Completions are collected and reported after the walk, because a callback may change the
    // tree or the tracks being iterated.
    auto& done = m_listSkeletonDone;
    done.clear();
    auto& stack = m_listWalkScratch;
    stack.clear();
    stack.push_back(m_pRoot.get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->m_bDestroyed) continue;
        if (n->Particles && n->Particles->Playing) {
            auto& p = *n->Particles;
            p.Elapsed += p.Loop ? fLoopDt : dt;
            if (!p.Loop && p.Elapsed >= p.Lifetime) p.Playing = false;
        }
        if (n->Skeleton && n->m_bActiveInHierarchy) {
            auto& s = *n->Skeleton;
            for (auto& [track, t] : s.Tracks) {
                if (t.Done) continue;
                float len = s.Duration(t.Animation);
                float before = t.Time;
                t.Time += (t.Loop ? fLoopDt : dt) * s.TimeScale;
                // Compares how many whole lengths have passed. With length 2, going from 1.9 to
                // 2.05 counts as complete; a one-shot track is held at 2, while a loop's time
                // keeps growing. Several loops passed in one step report once, and a length of 0
                // never completes.
                if (len > 0 && std::floor(t.Time / len) > std::floor(before / len)) {
                    if (!t.Loop) {
                        t.Done = true;
                        t.Time = len;
                    }
                    if (s.OnComplete) done.push_back({n->Ref(), track, t.Animation});
                }
            }
        }
        for (auto& c : n->m_listChildren) stack.push_back(c.get());
    }
    for (size_t i = 0; i < done.size(); ++i) {
        SkeletonDone d = done[i];
        if (Node* n = d.Target.Get(); n && n->Skeleton && n->Skeleton->OnComplete) {
            // Copied so that the handler survives if it destroys its node or replaces itself.
            auto fn = n->Skeleton->OnComplete;
            fn(d.Track, d.Animation);
        }
    }
}

void Engine::Tick(float dt) {
    assert(!m_bInFrame && "Tick is not re-entrant");
    m_bInFrame = true;
    // Game time never runs backwards: a negative dt counts as 0, and so does a frame paused for
    // focus.
    float scaled = PausedForFocus() ? 0.f : std::max(0.f, dt) * m_fTimeScale;
    m_fLastDelta = scaled;
    m_dTime += scaled;
    ++m_nFrame;
    if (m_pBackend && !m_pBackend->PollEvents(*this)) m_bCloseRequested = true;
    // Must come before ProcessInput, which empties the pointer queue. Input thus wakes the ambient
    // loops in the frame it arrives.
    if (!m_listPointerQueue.empty() || !m_listKeyQueue.empty()) m_dLastActivity = m_dTime;
    // With AmbientRestAfter at 30 and the last input at time 12, rest begins at 42.
    m_bResting = AmbientRestAfter > 0 && m_dTime - m_dLastActivity >= AmbientRestAfter;
    m_pTweens->Resting = m_bResting;
    ProcessInput();
    ProcessKeys();
    RunUpdates(scaled);
    RunTimers();
    StepAnimations(scaled);
    ApplySceneLoad();
    Sweep();
    m_bInFrame = false;
    // Built after the sweep, so the items do not point into nodes that are about to be freed.
    BuildDrawList();
    m_bLastPresented = false;
    if (!m_pBackend) return;
    const uint64_t digest = m_drawList.Fingerprint();
    // The first frame is presented whatever its digest, and NeedsRedraw lets the backend ask for
    // an unchanged frame again.
    if (m_bAnyPresented && digest == m_nPresentedDigest && !m_pBackend->NeedsRedraw()) return;
    m_pBackend->Present(m_drawList);
    m_bAnyPresented = m_bLastPresented = true;
    m_nPresentedDigest = digest;
    ++m_nPresentedFrames;
}

bool Engine::SaveScreenshot(const std::string& sPath) {
    if (!m_pBackend) {
        spdlog::warn("screenshot: no backend to render with");
        return false;
    }
    // Rebuilt because the tree may have changed since the last Tick. The presented digest is left
    // alone, so the next Tick still compares with what is on screen.
    BuildDrawList();
    return m_pBackend->SaveScreenshot(m_drawList, sPath);
}

namespace {
uint32_t RgbKey(Color c) {
    // Rounds to the nearest byte, so (1, 0.5, 0) gives 0xFF8000. The clamp keeps an overbright
    // channel from spilling into its neighbour.
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}
}  // namespace

void Engine::SetTintMap(const std::vector<std::pair<Color, Color>>& listMap) {
    m_mapTint.clear();
    // If two source colours round to the same key, the later entry wins.
    for (const auto& [from, to] : listMap) m_mapTint[RgbKey(from)] = to;
}

Color Engine::MapTint(Color c) const {
    if (m_mapTint.empty()) return c;
    auto it = m_mapTint.find(RgbKey(c));
    return it == m_mapTint.end() ? c : it->second.WithAlpha(c.a);
}

void Engine::SetPictureMap(PictureSwap fnSwap) {
    m_fnPictureSwap = std::move(fnSwap);
    // The cache is only marked, not cleared, because items in the current draw list may point at
    // names stored in it.
    m_bPictureSwapsStale = true;
}

void Engine::SetTextPlates(float fMinContrast) { m_fPlateContrast = std::max(0.f, fMinContrast); }

void Engine::SetReducedMotion(bool b) {
    m_bReducedMotion = b;
    m_pTweens->ReducedMotion = b;
    // Turning the option on ends running repeats at once; turning it off does not restart them
    // here.
    if (b) m_pTweens->StopRepeatingDecoration();
}

size_t Engine::TweenCount() const { return m_pTweens->AliveCount(); }

}  // namespace ink
