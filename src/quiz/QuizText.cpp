/*
 * Measures the node's own text at falling font sizes, first on one line and then wrapped, and
 * stops at the first layout that fits the box.
 */
#include "quiz/QuizText.h"

#include "platform/Node.h"

namespace ink::QuizText {

void Fit(Node* n, float fWidth, float fHeight, float fMax, float fMin) {
    if (!n || !n->Text) return;
    auto& t = *n->Text;
    t.WrapWidth = 0;
    // With fMax 31 and fMin 24 it tries 31, 29, 27 and 25; 24 is set by the fallback below.
    for (float f = fMax; f >= fMin; f -= 2.f) {
        t.FontSize = f;
        t.WrapWidth = 0;
        Vec2 one = n->PreferredTextSize();
        if (one.x <= fWidth && one.y <= fHeight) return;
        t.WrapWidth = fWidth;
        Vec2 wrapped = n->PreferredTextSize();
        if (wrapped.x <= fWidth + 0.5f && wrapped.y <= fHeight) return;
    }
    t.FontSize = fMin;
    t.WrapWidth = fWidth;
}

}  // namespace ink::QuizText
