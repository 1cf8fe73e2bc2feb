#pragma once
// A vertical list the finger scrolls: the content follows the drag, glides on after a
// flick and stops at either end. The engine does not clip, so the screen that holds a
// list covers what lies beyond its window with panels drawn above it.
#include "platform/Behaviour.h"
#include "platform/Node.h"

namespace ink {

class ScrollList : public Behaviour {
public:
    static constexpr float kFriction = 6.f;  // how fast a flick dies away, per second

    Node* Content = nullptr;  // rows hang below its origin, the first at the top
    float ViewHeight = 0.f;   // the list's window, centred on this node

    void Update(float dt) override;
    /// The rows' total height; the scroll range follows from it.
    void SetContentHeight(float fHeight);
    void ScrollToTop();
    float Offset() const { return m_fOffset; }
    float MaxOffset() const;

    // Pointer y in canvas units.
    void OnPress(float fY);
    void OnDrag(float fY);
    void OnRelease(float fY);

private:
    void Place();
    float m_fContentHeight = 0.f;
    float m_fOffset = 0.f;
    float m_fVelocity = 0.f;
    float m_fLastY = 0.f;
    bool m_bHeld = false;
};

/// Makes a list window of the given size under parent, with its content node.
ScrollList* BuildScrollList(Node* parent, const std::string& sName, Vec2 pos, Vec2 size);

}  // namespace ink
