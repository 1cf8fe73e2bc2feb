/*
 * Speaks a control's words when the focus ring arrives, by comparing each frame's focus with the
 * last.
 */
#include "ui/ReadOnFocus.h"

#include "platform/Engine.h"
#include "state/Accessibility.h"

namespace ink {

ReadOnFocus* ReadOnFocus::Attach(Node* control, std::function<std::string()> fnWords) {
    if (!control) return nullptr;
    auto* r = control->GetBehaviour<ReadOnFocus>();
    // Attaching again reuses the reader and swaps its words, so no control is read twice.
    if (!r) r = control->AddBehaviour<ReadOnFocus>();
    r->Words = std::move(fnWords);
    return r;
}

void ReadOnFocus::SayNow() {
    if (Accessibility* a = Accessibility::instance; a && Words) a->Say(Words(), GetNode());
}

void ReadOnFocus::SayNowOn(Node* control) {
    if (ReadOnFocus* r = control ? control->GetBehaviour<ReadOnFocus>() : nullptr) r->SayNow();
}

void ReadOnFocus::Update(float) {
    // Only the keyboard's ring: a click already says the change it makes.
    const Engine* e = Engine::Current();
    const bool bFocused = e && e->FocusRingShown() && e->Focused() == GetNode();
    // Only the arrival speaks; otherwise the words would start over every frame.
    if (bFocused && !m_bFocused) SayNow();
    m_bFocused = bFocused;
}

}  // namespace ink
