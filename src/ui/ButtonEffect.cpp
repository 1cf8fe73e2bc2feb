/*
 * Shrinks a button while it is pressed and restores it on release. Attach reads the rest scale
 * once, then wraps the button's handlers so that the effect runs before a handler already there.
 */
#include "ui/ButtonEffect.h"

#include "state/AudioManager.h"

namespace ink {

// Attach reads it at build time; Start covers an effect added by hand.
void ButtonEffect::Start() { ReadRestScale(); }

void ButtonEffect::ReadRestScale() {
    // A later read could catch the scale in the middle of a tween.
    if (m_bHasScale) return;
    m_fScale = GetNode()->Scale.x;
    m_bHasScale = true;
}

void ButtonEffect::OnPointerDown() {
    ReadRestScale();
    Node* n = GetNode();
    m_tween.Kill();
    // Snaps to rest first, so quick repeated presses dip from the same size: 1 goes to 0.9. kDip
    // is subtracted, not multiplied.
    n->Scale = {m_fScale, m_fScale};
    m_tween = Tw::ScaleTo(n, m_fScale - kDip, kDuration);
    if (ClickSound && AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
}

void ButtonEffect::OnPointerUp() {
    ReadRestScale();
    m_tween.Kill();
    m_tween = Tw::ScaleTo(GetNode(), m_fScale, kDuration);
}

ButtonEffect* ButtonEffect::Attach(Node* button, bool bClickSound) {
    if (!button->Button) button->Button.emplace();
    auto* fx = button->AddBehaviour<ButtonEffect>();
    fx->ClickSound = bClickSound;
    fx->ReadRestScale();
    auto down = std::move(button->Button->OnDown);
    auto up = std::move(button->Button->OnUp);
    button->Button->OnDown = [fx, down] {
        fx->OnPointerDown();
        if (down) down();
    };
    button->Button->OnUp = [fx, up] {
        fx->OnPointerUp();
        if (up) up();
    };
    return fx;
}

}  // namespace ink
