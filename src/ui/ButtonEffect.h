#pragma once
// Press feedback for a button: it dips by 0.1 of its rest scale while held and springs
// back on release, with the click sound on press. The rest scale is the button's scale as
// built, so an entrance that grows it from 0 does not become the size it returns to.
#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Tween.h"

namespace ink {

class ButtonEffect : public Behaviour {
public:
    static constexpr float kDip = 0.1f;
    static constexpr float kDuration = 0.15f;

    bool ClickSound = true;

    void Start() override;
    void OnPointerDown();
    void OnPointerUp();
    float RestScale() const { return m_fScale; }

    /// Adds the effect to a button node and chains it into the button's down and up
    /// handlers (keeping any handlers already there).
    static ButtonEffect* Attach(Node* button, bool bClickSound = true);

private:
    void ReadRestScale();
    TweenHandle m_tween;
    float m_fScale = 1.f;
    bool m_bHasScale = false;
};

}  // namespace ink
