#include "ui/ReadOnShow.h"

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

std::string ReadOnShow::Spoken() const {
    std::string s;
    for (const std::string& sPart : Parts) {
        const Node* n = GetNode()->Find(sPart);
        if (!n || !n->Text || n->Text->Content.empty() || !n->ActiveInHierarchy()) continue;
        if (!s.empty()) s += ' ';
        s += n->Text->Content;
    }
    return s;
}

}  // namespace ink
