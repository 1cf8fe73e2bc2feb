#pragma once
// A picture of the quiz's editor data: an art-kit picture with its tint and, for marks
// such as a tick or a cross, a glyph drawn on it.
#include <string>
#include <utility>

#include "platform/Node.h"

namespace ink {

struct QuizPicture {
    QuizPicture() = default;
    QuizPicture(std::string sPicture, Color tint = Color::White(), std::string sGlyph = {}, Color glyphTint = Color::White())
        : Picture(std::move(sPicture)), Tint(tint), Glyph(std::move(sGlyph)), GlyphTint(glyphTint) {}

    std::string Picture;
    Color Tint = Color::White();
    std::string Glyph;
    Color GlyphTint = Color::White();

    void ApplyTo(Node* n) const {
        if (!n) return;
        n->SetImage(Picture, Tint);
        if (!Glyph.empty()) {
            auto& t = n->SetText(Glyph);
            t.Tint = GlyphTint;
            t.Font = FontId::Regular;
            t.FontSize = n->Size.y * 0.62f;
        } else if (n->Text) {
            n->Text->Content.clear();
        }
    }
    bool operator==(const QuizPicture&) const = default;
};

}  // namespace ink
