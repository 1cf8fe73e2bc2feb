/*
 * Turns pointer drags into a clamped scroll offset and moves the content node by it. Drags change
 * the offset directly and record a speed, which Update uses to glide on after release.
 */
#include "ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace ink {

// Content shorter than the window gives 0, so it cannot scroll.
float ScrollList::MaxOffset() const { return std::max(0.f, m_fContentHeight - ViewHeight); }

void ScrollList::Place() {
    m_fOffset = std::clamp(m_fOffset, 0.f, MaxOffset());
    // With a window 600 high, offset 0 puts the content's origin at 300, the top edge; offset 100
    // lifts it to 400, bringing lower rows into view.
    if (Content) Content->Position = {0.f, ViewHeight / 2.f + m_fOffset};
}

void ScrollList::SetContentHeight(float fHeight) {
    m_fContentHeight = fHeight;
    Place();
}

void ScrollList::ScrollToTop() {
    m_fOffset = 0.f;
    m_fVelocity = 0.f;
    Place();
}

void ScrollList::OnPress(float fY) {
    m_bHeld = true;
    m_fVelocity = 0.f;
    m_fLastY = fY;
}

void ScrollList::OnDrag(float fY) {
    if (!m_bHeld) return;
    const float dy = fY - m_fLastY;
    m_fLastY = fY;
    m_fOffset += dy;
    const float dt = Engine::Get().LastDelta();
    // A zero frame time keeps the previous speed rather than dividing by zero.
    if (dt > 0.f) m_fVelocity = dy / dt;
    Place();
}

void ScrollList::OnRelease(float fY) {
    OnDrag(fY);
    m_bHeld = false;
}

void ScrollList::Update(float dt) {
    if (m_bHeld || m_fVelocity == 0.f) return;
    m_fOffset += m_fVelocity * dt;
    // Exponential decay makes the glide independent of frame rate: after half a second about 5% of
    // the speed is left.
    m_fVelocity *= std::exp(-kFriction * dt);
    if (std::abs(m_fVelocity) < 5.f || m_fOffset <= 0.f || m_fOffset >= MaxOffset()) m_fVelocity = 0.f;
    Place();
}

ScrollList* BuildScrollList(Node* parent, const std::string& sName, Vec2 pos, Vec2 size) {
    Node* root = Engine::Get().CreateNode(sName, parent);
    root->Position = pos;
    root->Size = size;
    root->RaycastTarget = true;
    auto* list = root->AddBehaviour<ScrollList>();
    list->ViewHeight = size.y;
    list->Content = root->AddChild("Content");
    auto& drag = root->Drag.emplace();
    drag.OnBegin = [list](Vec2 w) { list->OnPress(w.y * kCanvasPerWorld); };
    drag.OnDrag = [list](Vec2 w) { list->OnDrag(w.y * kCanvasPerWorld); };
    drag.OnEnd = [list](Vec2 w) { list->OnRelease(w.y * kCanvasPerWorld); };
    list->ScrollToTop();
    return list;
}

}  // namespace ink
