#pragma once
// The first-time lesson of the theme browser: a finger swipes left and right over the
// carousel until the player drags it (or pages it with the arrow keys). The browser's
// buttons wait while it shows.
#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Tween.h"

namespace ink {

class ThemeDialog;

class GuideSlider : public Behaviour {
public:
    static constexpr int kGuide = 9;
    static constexpr float kReach = 150.f;

    ThemeDialog* m_dialogTheme = nullptr;
    Node* ImgFinger = nullptr;
    TweenHandle seq;

    void Show();
    void Hide();
    bool IsShown() const;
};

GuideSlider* BuildGuideSlider(Node* parent, ThemeDialog* dialog);

}  // namespace ink
