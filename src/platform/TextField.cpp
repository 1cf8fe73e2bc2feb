#include "platform/TextField.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/TextEdit.h"

namespace ink {

Node* TextField::Create(Node* parent, const std::string& sName, Vec2 pos, Vec2 size, float fFontSize) {
    Node* field = Engine::Get().CreateNode(sName, parent);
    field->Position = pos;
    field->Size = size;
    field->RaycastTarget = true;  // a press focuses it
    field->TextField.emplace();
    Node* label = field->AddChild("Text");
    // Padding comes off both sides: a field 360 wide gets a label 312 wide.
    label->Size = {size.x - 2 * kPadding, size.y};
    auto& t = label->SetText("");
    t.FontSize = fFontSize;
    t.Align = TextAlign::Left;
    t.Font = FontId::Bold;
    Node* caret = field->AddChild("Caret");
    caret->Size = {4, fFontSize * 1.1f};
    caret->SetImage("", Color::Hex(0x1F2937));
    caret->SetActive(false);
    field->AddBehaviour<TextField>();
    return field;
}

bool TextField::CaretShown() const {
    Node* caret = GetNode()->Child("Caret");
    return caret && caret->ActiveSelf();
}

void TextField::Update(float dt) {
    const bool bFocused = Engine::Get().Focused() == GetNode();
    // The caret restarts its blink whenever the field is focused or edited, so it is
    // always visible while the player types.
    if (bFocused && !m_bWasFocused) m_fBlink = 0;
    else m_fBlink += dt;
    m_bWasFocused = bFocused;
    Refresh();
}

void TextField::Refresh() {
    Node* n = GetNode();
    if (!n->TextField) return;
    const TextFieldFacet& f = *n->TextField;
    Node* label = n->Child("Text");
    Node* caret = n->Child("Caret");
    if (!label || !label->Text) return;
    if (f.Value != m_sShown || f.Caret != m_nShownCaret) {
        m_sShown = f.Value;
        m_nShownCaret = f.Caret;
        m_fBlink = 0;
    }
    const bool bEmpty = f.Value.empty();
    auto dots = [](std::string_view s) {
        std::string sDots;
        for (int i = TextEdit::Length(s); i > 0; --i) sDots += "\u2022";
        return sDots;
    };
    TextFacet& text = *label->Text;
    if (m_fFontSize <= 0) m_fFontSize = text.FontSize;
    text.Content = bEmpty ? Placeholder : Masked ? dots(f.Value) : f.Value;
    text.Tint = bEmpty ? PlaceholderTint : TextTint;
    // A hint wider than the field (a longer one in another language) is drawn smaller to
    // stay inside; what the player types keeps the field's size.
    if (bEmpty && Placeholder != m_sHintFitted) {
        m_sHintFitted = Placeholder;
        m_fHintSize = m_fFontSize;
        const float fWidth = Engine::Get().Text().Measure(text.Font, m_fFontSize, Placeholder).x;
        if (label->Size.x > 0 && fWidth > label->Size.x) {
            // Widths do not scale exactly with the size (glyphs snap to pixels): from the
            // proportional guess, a point smaller until it fits.
            m_fHintSize = std::floor(m_fFontSize * label->Size.x / fWidth);
            while (m_fHintSize > 1 && Engine::Get().Text().Measure(text.Font, m_fHintSize, Placeholder).x > label->Size.x)
                m_fHintSize -= 1;
        }
    }
    text.FontSize = bEmpty ? m_fHintSize : m_fFontSize;
    if (!caret) return;
    const bool bFocused = Engine::Get().Focused() == n;
    const bool bOn = bFocused && static_cast<int>(m_fBlink / kBlink) % 2 == 0;
    caret->SetActive(bOn);
    if (!bOn) return;
    const std::string_view sBefore = std::string_view(f.Value).substr(0, std::min(f.Caret, f.Value.size()));
    // The caret stands just after the letter before it; with none before it (an empty
    // field, or the caret at the start), just before the first letter, of the value or of
    // the hint, in the field's margin, so it never covers that letter.
    const float fLeft = label->Position.x - label->Size.x / 2;
    const float fReach = kCaretGap + caret->Size.x / 2;
    if (sBefore.empty()) {
        caret->Position = {fLeft - fReach, 0};
        return;
    }
    const float fWidth =
        Engine::Get().Text().Measure(label->Text->Font, label->Text->FontSize, Masked ? dots(sBefore) : std::string(sBefore)).x;
    caret->Position = {fLeft + fWidth + fReach, 0};
}

}  // namespace ink
