#include "ui/ReadOnShow.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/Node.h"
#include "state/Accessibility.h"

namespace ink {

void ReadOnShow::Update(float) {
    // Read on the first frame shown rather than on enable: the lesson fills in its word
    // just after showing the bubble.
    if (m_bRead) return;
    m_bRead = true;
    if (Accessibility* a = Accessibility::instance) a->Say(Spoken(), GetNode(), Accessibility::Queue::AfterCurrent);
}

namespace {
bool OnButton(const Node* n, const Node* top) {
    for (; n && n != top; n = n->Parent())
        if (n->Button) return true;
    return false;
}

// An icon drawn with a symbol glyph (a note, a flag) has no word to say.
bool HasWords(const std::string& s) {
    for (unsigned char c : s)
        if (std::isalnum(c) || (c >= 0xC3 && c <= 0xC5)) return true;  // ASCII, or a Latin letter with an accent
    return false;
}

// Where n stands in top's own layout: scale is left out, so a box still popping in
// reads in the order it will show.
Vec2 LayoutPosition(const Node* n, const Node* top) {
    Vec2 p{0, 0};
    for (; n && n != top; n = n->Parent()) p = p + n->Position;
    return p;
}

void ShownTexts(const Node* n, const Node* top, std::vector<std::pair<Vec2, const Node*>>& list) {
    if (!n->ActiveSelf() || OnButton(n, top)) return;
    if (n->Text && n->Text->Tint.a > 0.f && HasWords(n->Text->Content)) list.emplace_back(LayoutPosition(n, top), n);
    for (const auto& c : n->Children()) ShownTexts(c.get(), top, list);
}
}  // namespace

std::string ReadOnShow::Spoken() const {
    std::string s;
    if (AllTexts) {
        std::vector<std::pair<Vec2, const Node*>> list;
        ShownTexts(GetNode(), GetNode(), list);
        // Lines a few units apart are one row.
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            if (std::abs(a.first.y - b.first.y) > 12.f) return a.first.y > b.first.y;
            return a.first.x < b.first.x;
        });
        for (const auto& [p, n] : list) {
            if (!s.empty()) s += ". ";
            s += n->Text->Content;
        }
        return s;
    }
    for (const std::string& sPart : Parts) {
        const Node* n = GetNode()->Find(sPart);
        if (!n || !n->Text || n->Text->Content.empty() || !n->ActiveInHierarchy()) continue;
        if (!s.empty()) s += ' ';
        s += n->Text->Content;
    }
    return s;
}

}  // namespace ink
