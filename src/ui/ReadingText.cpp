#include "ui/ReadingText.h"

#include "platform/Node.h"
#include "state/Accessibility.h"

namespace ink {

ReadingText* ReadingText::Attach(Node* label, Vec2 room) {
    if (!label || !label->Text) return nullptr;
    auto* r = label->AddBehaviour<ReadingText>();
    r->m_fBase = label->Text->FontSize;
    r->m_room = room;
    label->Text->WrapWidth = room.x;
    r->Fit();
    return r;
}

void ReadingText::Update(float) {
    const Node* n = GetNode();
    if (!n->Text || (n->Text->Content == m_sFitted && m_nTextSizeChanges == Accessibility::TextSizeChanges())) return;
    Fit();
}

void ReadingText::Fit() {
    Node* n = GetNode();
    if (!n->Text) return;
    TextFacet& t = *n->Text;
    m_sFitted = t.Content;
    m_nTextSizeChanges = Accessibility::TextSizeChanges();
    const float fScale = Accessibility::instance ? Accessibility::instance->TextScale() : 1.f;
    t.WrapWidth = m_room.x;
    // Whole points down from the chosen size; the authored size is where it stops, as
    // the panel was laid out for it.
    for (float f = m_fBase * fScale; f > m_fBase; f -= 1.f) {
        t.FontSize = f;
        const Vec2 size = n->PreferredTextSize();
        if (size.x <= m_room.x + 0.5f && size.y <= m_room.y) return;
    }
    t.FontSize = m_fBase;
}

}  // namespace ink
