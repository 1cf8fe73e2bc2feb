// The engine's keyboard side: focus, the focus ring, key presses and typed text.
#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Ease.h"
#include "platform/TextEdit.h"

namespace ink {

namespace {

bool GroupsAllow(const Node* n) {
    for (const Node* p = n; p; p = p->Parent())
        if (p->Group && (!p->Group->Interactable || p->Group->Alpha <= 0.f)) return false;
    return true;
}

bool Inside(const Node* n, const Node* root) {
    for (const Node* p = n; p; p = p->Parent())
        if (p == root) return true;
    return false;
}

// A control whose middle lies off the canvas (a carousel's other cards) cannot be seen,
// so the ring passes it by.
bool OnCanvas(const Node* n) {
    const Vec2 c = n->CanvasPosition();
    return std::abs(c.x) <= kCanvasWidth / 2 && std::abs(c.y) <= kCanvasHeight / 2;
}

bool Focusable(const Node* n) {
    if (!n || n->IsDestroyed() || !n->ActiveInHierarchy() || !GroupsAllow(n) || !OnCanvas(n)) return false;
    if (n->TextField) return true;
    return n->Button && n->Button->Interactable && n->Button->OnClick;
}

}  // namespace

Node* Engine::Focused() const {
    Node* n = m_focus.Get();
    if (!Focusable(n)) return nullptr;
    // While a full-screen overlay owns the pointer it owns the keys too.
    if (Node* capture = ActiveCapture(); capture && !Inside(n, capture)) return nullptr;
    return n;
}

void Engine::SetFocus(Node* n, bool bRing) {
    // The ring glides from where it was drawn last to the new control.
    if (bRing && n && m_bRingDrawn && m_focus.Get() != n) {
        m_fRingMoveStart = m_dTime - m_fLastDelta;  // the frame of the key already moves it
        m_ringFrom = m_ringDrawn;
        m_ringFromSize = m_ringDrawnSize;
    } else if (!m_bFocusRing || !n) {
        m_fRingMoveStart = -1;
    }
    m_focus = n ? n->Ref() : NodeRef{};
    m_bFocusRing = bRing && n;
    const bool bText = n && n->TextField;
    if (bText) SetTextInputOn(true);
}

void Engine::SetTextInputOn(bool bOn) {
    if (bOn == m_bTextInputOn) return;
    m_bTextInputOn = bOn;
    if (m_pBackend) m_pBackend->SetTextInput(bOn);
}

void Engine::UpdateTextInput() {
    // Text input is on for a focused field, or while the scope on top types (a board).
    Node* focus = Focused();
    bool bOn = focus && focus->TextField;
    if (!bOn) {
        Node* top = ActiveCapture();
        if (!top)
            for (Node* n : m_listDrawOrder)
                if (n->KeyScope) top = n;
        bOn = top && top->KeyScope && top->KeyScope->WantsText;
    }
    SetTextInputOn(bOn);
}

Node* Engine::TopKeyScope() {
    Node* top = ActiveCapture();
    if (top) return top;
    // The last scope in drawing order is the one on top.
    for (Node* n : DrawOrder())
        if (n->KeyScope) top = n;
    return top;
}

std::vector<Node*> Engine::FocusRing() {
    Node* scope = TopKeyScope();
    std::vector<Node*> list;
    for (Node* n : DrawOrder())
        if (Focusable(n) && (!scope || Inside(n, scope))) list.push_back(n);
    return list;
}

void Engine::OnPointerPick(Node* n) {
    // A press on a text field focuses it at once, so text typed in the same frame
    // reaches it; a press anywhere else takes the focus away and hides the ring.
    if (n && n->TextField && Focusable(n)) SetFocus(n);
    else if (m_focus.Get()) SetFocus(nullptr);
}

void Engine::PressFocused(Node* n) {
    if (!n->Button || !n->Button->Interactable) return;
    // The same down, up and click a tap gives, so press effects and sounds follow.
    const NodeRef ref = n->Ref();
    if (n->Button->OnDown) n->Button->OnDown();
    if ((n = ref.Get()) && n->Button && n->Button->OnUp) n->Button->OnUp();
    if ((n = ref.Get()) && Focusable(n) && n->Button->OnClick) {
        auto click = n->Button->OnClick;  // the handler may destroy its own button
        click();
    }
}

void Engine::ProcessKeys() {
    // A focused field that went away (hidden, destroyed, scene changed) lets the focus go.
    if (m_focus.Get() && m_focus.Get()->TextField && !Focused()) SetFocus(nullptr);
    if (m_listKeyQueue.empty()) return;
    // Handlers may push more keys (a script, a test); those wait for the next frame.
    std::vector<KeyEvent> list;
    list.swap(m_listKeyQueue);
    for (const KeyEvent& e : list) {
        if (InputFrozen) break;
        // A control left focused under a dialog or a lesson that opened since is out of reach.
        if (Node* f = Focused())
            if (Node* scope = TopKeyScope(); scope && !Inside(f, scope)) SetFocus(nullptr);
        Node* focus = Focused();
        TextFieldFacet* field = focus && focus->TextField ? &*focus->TextField : nullptr;
        auto changed = [&](bool b) {
            if (b && field->OnChange) field->OnChange(field->Value);
        };
        if (e.Type == KeyEvent::Kind::Text && field) {
            changed(TextEdit::Insert(*field, e.Text));
            continue;
        }
        if (field && e.Type == KeyEvent::Kind::Press) {
            switch (e.Code) {
                case Key::Backspace: changed(TextEdit::Backspace(*field)); continue;
                case Key::Delete: changed(TextEdit::DeleteForward(*field)); continue;
                case Key::Left: TextEdit::MoveCaret(*field, -1); continue;
                case Key::Right: TextEdit::MoveCaret(*field, 1); continue;
                case Key::Home: TextEdit::CaretHome(*field); continue;
                case Key::End: TextEdit::CaretEnd(*field); continue;
                case Key::Space: continue;  // arrives as typed text too
                case Key::Enter:
                    if (field->OnSubmit) {
                        auto submit = field->OnSubmit;
                        submit(field->Value);
                    }
                    continue;
                case Key::Escape:
                    if (field->OnCancel) {
                        auto cancel = field->OnCancel;
                        cancel();
                        continue;
                    }
                    break;  // on to the dialog
                default: break;
            }
        }
        if (Node* scope = TopKeyScope(); scope && scope->KeyScope && scope->KeyScope->OnKey) {
            auto onKey = scope->KeyScope->OnKey;  // the handler may close its own scope
            if (onKey(e)) continue;
        }
        if (e.Type == KeyEvent::Kind::Text) continue;
        switch (e.Code) {
            case Key::Tab:
            case Key::Left:
            case Key::Right:
            case Key::Up:
            case Key::Down: {
                std::vector<Node*> ring = FocusRing();
                if (ring.empty()) break;
                const bool bBack = e.Code == Key::Left || e.Code == Key::Up || (e.Code == Key::Tab && e.Shift);
                auto it = std::find(ring.begin(), ring.end(), focus);
                size_t i = 0;
                if (it == ring.end()) i = bBack ? ring.size() - 1 : 0;
                else i = (static_cast<size_t>(it - ring.begin()) + (bBack ? ring.size() - 1 : 1)) % ring.size();
                SetFocus(ring[i], true);
                break;
            }
            case Key::Enter:
            case Key::Space:
                if (focus) PressFocused(focus);
                break;
            case Key::Escape:
                if (Node* scope = TopKeyScope(); scope && scope->KeyScope && scope->KeyScope->OnEscape) {
                    auto escape = scope->KeyScope->OnEscape;
                    escape();
                }
                break;
            default: break;
        }
    }
}

void Engine::EmitFocusRing() {
    Node* n = m_bFocusRing ? Focused() : nullptr;
    if (!n) {
        m_bRingDrawn = false;
        return;
    }
    // A rim just outside the focused control, drawn over everything: a dark band under
    // a light one, so it reads on pale cards and dark backdrops alike.
    Affine2 m = n->CanvasMatrix();
    // Rings are drawn about the control's centre, whatever its pivot.
    const Vec2 centre = m.Apply({(0.5f - n->Pivot.x) * n->Size.x, (0.5f - n->Pivot.y) * n->Size.y});
    m.tx = centre.x;
    m.ty = centre.y;
    Vec2 size = n->Size + Vec2{kFocusRingMargin, kFocusRingMargin};
    if (m_fRingMoveStart >= 0) {
        const float t = static_cast<float>((m_dTime - m_fRingMoveStart) / kFocusRingGlide);
        if (t >= 1.f) {
            m_fRingMoveStart = -1;
        } else {
            const float k = Evaluate(Ease::OutQuad, std::max(0.f, t));
            auto mix = [k](float a, float b) { return a + (b - a) * k; };
            const Affine2& f = m_ringFrom;
            m = {mix(f.a, m.a), mix(f.b, m.b), mix(f.c, m.c), mix(f.d, m.d), mix(f.tx, m.tx), mix(f.ty, m.ty)};
            size = {mix(m_ringFromSize.x, size.x), mix(m_ringFromSize.y, size.y)};
        }
    }
    m_ringDrawn = m;
    m_ringDrawnSize = size;
    m_bRingDrawn = true;
    DrawItem d;
    d.Type = DrawItem::Kind::Quad;
    d.Transform = m;
    d.Size = size + Vec2{6, 6};
    d.Picture = &m_sFocusPictureOuter;
    d.Tint = Color::Hex(0x0B3B5C);
    d.Source = n;
    m_drawList.Items.push_back(d);
    d.Size = size;
    d.Picture = &m_sFocusPicture;
    d.Tint = Color::Hex(0x38BDF8);
    m_drawList.Items.push_back(d);
}

}  // namespace ink
