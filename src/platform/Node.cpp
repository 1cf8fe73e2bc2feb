/*
 * Implements ownership, activation and coordinate conversion for the scene tree. A parent owns its
 * children through unique_ptr in sibling order, and m_pParent is a plain back pointer. Activation
 * flows downward through RefreshActive, which combines the parent's state with the node's own and
 * tells behaviours about changes. Positions are stored relative to the parent, so canvas and world
 * values are computed by walking up the chain on demand and no cached matrix has to be kept
 * current.
 */
#include "platform/Node.h"

#include <algorithm>
#include <cassert>

#include "platform/Engine.h"

namespace ink {

Node* NodeRef::Get() const {
    Engine* e = Engine::Current();
    return e ? e->Resolve(*this) : nullptr;
}

Node::~Node() = default;

Node* Node::AddChild(std::string sName) { return Engine::Get().CreateNode(std::move(sName), this); }

Node* Node::Child(const std::string& sName) const {
    for (auto& c : m_listChildren)
        if (!c->m_bDestroyed && c->Name == sName) return c.get();
    return nullptr;
}

Node* Node::Find(const std::string& sName) const {
    for (auto& c : m_listChildren) {
        if (c->m_bDestroyed) continue;
        if (c->Name == sName) return c.get();
        // The whole subtree of one child is searched before the next sibling's name is looked at,
        // so a deep match can win over a later direct child.
        if (Node* n = c->Find(sName)) return n;
    }
    return nullptr;
}

void Node::SetParent(Node* pParent, bool bWorldPositionStays) {
    if (!pParent) pParent = Engine::Get().Root();
    if (pParent == m_pParent || m_bDestroyed) return;
    for (Node* p = pParent; p; p = p->m_pParent) assert(p != this && "a node cannot become its own descendant");
    // Taken before the move, because the result depends on the old parent chain.
    Affine2 world = CanvasMatrix();
    auto& from = m_pParent->m_listChildren;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& u) { return u.get() == this; });
    // Ownership is moved out first, so the erase below drops an empty pointer and not this node.
    std::unique_ptr<Node> self = std::move(*it);
    from.erase(it);
    m_pParent = pParent;
    pParent->m_listChildren.push_back(std::move(self));
    if (bWorldPositionStays) {
        // Solves parent * local = world. With an unrotated, unscaled parent at (100, 0), a node at
        // canvas (150, 0) gets Position (50, 0). Without this step the local values stay and the
        // node shifts along with its new parent.
        Affine2 local = pParent->CanvasMatrix().Inverse() * world;
        Position = {local.tx, local.ty};
        Rotation = local.RotationDegrees();
        Scale = local.ScaleFactors();
    }
    RefreshActive(pParent->m_bActiveInHierarchy);
}

int Node::GetSiblingIndex() const {
    if (!m_pParent) return 0;
    auto& v = m_pParent->m_listChildren;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int nIndex) {
    if (!m_pParent) return;
    auto& v = m_pParent->m_listChildren;
    int cur = GetSiblingIndex();
    nIndex = std::clamp(nIndex, 0, static_cast<int>(v.size()) - 1);
    if (cur == nIndex) return;
    // nIndex counts positions after the removal: in A B C D, moving B to 2 leaves A C D and then
    // gives A C B D.
    std::unique_ptr<Node> self = std::move(v[cur]);
    v.erase(v.begin() + cur);
    v.insert(v.begin() + nIndex, std::move(self));
}

// The huge index is clamped to the last position.
void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

void Node::SetActive(bool bActive) {
    if (m_bActiveSelf == bActive || m_bDestroyed) return;
    m_bActiveSelf = bActive;
    RefreshActive(m_pParent ? m_pParent->m_bActiveInHierarchy : true);
}

// An unchanged result ends the walk here, since the children depend on this node's state and not
// on anything higher up. Switching a node below an inactive parent therefore triggers no
// callbacks.
void Node::RefreshActive(bool bParentActive) {
    bool now = bParentActive && m_bActiveSelf && !m_bDestroyed;
    if (now == m_bActiveInHierarchy) return;
    m_bActiveInHierarchy = now;
    Engine& e = Engine::Get();
    // Index loops: a callback may add behaviours or children while we walk.
    for (size_t i = 0; i < m_listBehaviours.size(); ++i) {
        Behaviour* b = m_listBehaviours[i].get();
        if (b->m_bDestroyed) continue;
        if (now && !b->m_bEnabledCalled) {
            // Set before the callback, so a nested RefreshActive can't deliver OnEnable twice.
            b->m_bEnabledCalled = true;
            b->OnEnable();
        } else if (!now && b->m_bEnabledCalled) {
            b->m_bEnabledCalled = false;
            // Pending timers go before OnDisable runs.
            e.CancelAll(b);
            b->OnDisable();
        }
        if (m_bActiveInHierarchy != now) return;  // a callback flipped us again
    }
    for (size_t i = 0; i < m_listChildren.size(); ++i) m_listChildren[i]->RefreshActive(now);
}

void Node::Destroy() {
    if (m_bDestroyed) return;
    Engine::Get().OnNodeDestroyed(this);
}

Affine2 Node::CanvasMatrix() const {
    Affine2 m = LocalMatrix();
    // Parents multiply from the left. A child at (10, 0) under a parent at (100, 0) with scale 2
    // ends up at (120, 0).
    for (const Node* p = m_pParent; p; p = p->m_pParent) m = p->LocalMatrix() * m;
    return m;
}

Vec2 Node::CanvasPosition() const {
    // A node's own rotation and scale don't move its origin, so the parent's matrix is enough.
    return m_pParent ? m_pParent->CanvasMatrix().Apply(Position) : Position;
}

void Node::SetCanvasPosition(Vec2 canvas) {
    Position = m_pParent ? m_pParent->CanvasMatrix().Inverse().Apply(canvas) : canvas;
}

float Node::WorldRotation() const { return CanvasMatrix().RotationDegrees(); }

void Node::SetWorldRotation(float fDegrees) {
    float parent = m_pParent ? m_pParent->CanvasMatrix().RotationDegrees() : 0.f;
    // World 90 under a parent turned by 30 stores 60.
    Rotation = fDegrees - parent;
}

Vec2 Node::WorldToLocal(Vec2 world) const { return CanvasMatrix().Inverse().Apply(world * kCanvasPerWorld); }
Vec2 Node::LocalToWorld(Vec2 local) const { return CanvasMatrix().Apply(local) / kCanvasPerWorld; }

bool Node::ContainsCanvasPoint(Vec2 canvas) const {
    Affine2 m = CanvasMatrix();
    // Inverse would return the identity here and compare the raw canvas point with the rect.
    if (!m.IsInvertible()) return false;
    Vec2 p = m.Inverse().Apply(canvas);
    // Lower corner relative to the pivot: size 100 x 40 with a centred pivot spans (-50, -20) to
    // (50, 20), edges included.
    Vec2 lo = Size * Pivot * -1.f;
    return p.x >= lo.x && p.y >= lo.y && p.x <= lo.x + Size.x && p.y <= lo.y + Size.y;
}

float Node::GroupAlpha() const {
    float a = 1.f;
    for (const Node* n = this; n; n = n->m_pParent)
        if (n->Group) a *= n->Group->Alpha;
    return a;
}

float Node::PreferredTextWidth() const { return PreferredTextSize().x; }

Vec2 Node::PreferredTextSize() const {
    if (!Text) return {0, 0};
    return Engine::Get().Text().LayoutSize(*Text);
}

TextFacet& Node::SetText(const std::string& sText) {
    // An existing facet is kept, so its other settings survive a change of text.
    if (!Text) Text.emplace();
    Text->Content = sText;
    return *Text;
}

ImageFacet& Node::SetImage(const std::string& sPicture, Color tint) {
    if (!Image) Image.emplace();
    Image->Picture = sPicture;
    Image->Tint = tint;
    return *Image;
}

void Node::SetAlpha(float fAlpha) {
    if (Image) Image->Tint.a = fAlpha;
    if (Text) Text->Tint.a = fAlpha;
}

float Node::GetAlpha() const {
    if (Image) return Image->Tint.a;
    if (Text) return Text->Tint.a;
    return 1.f;
}

// The node link and registration come before Awake, so Awake can already use its node and schedule
// timers. Awake may also destroy the behaviour or toggle the node, hence the fresh look at the
// flags before OnEnable. On an inactive node OnEnable waits for RefreshActive.
void Node::AttachBehaviour(std::unique_ptr<Behaviour> b) {
    Behaviour* p = b.get();
    p->m_pNode = this;
    m_listBehaviours.push_back(std::move(b));
    Engine::Get().RegisterBehaviour(p);
    p->Awake();
    if (m_bActiveInHierarchy && !p->m_bDestroyed && !p->m_bEnabledCalled) {
        p->m_bEnabledCalled = true;
        p->OnEnable();
    }
}

bool Behaviour::IsActiveAndEnabled() const { return m_pNode && !m_bDestroyed && m_pNode->ActiveInHierarchy(); }

TimerHandle Behaviour::Invoke(float fSeconds, std::function<void()> fn) {
    return Engine::Get().Schedule(this, fSeconds, std::move(fn));
}

void Behaviour::CancelInvoke(TimerHandle h) { Engine::Get().Cancel(h); }
void Behaviour::CancelInvokes() { Engine::Get().CancelAll(this); }

}  // namespace ink
