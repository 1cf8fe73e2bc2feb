#pragma once
// Draws a node's text field: the value (or a hint while it is empty) and a blinking
// caret while the field has the focus. The editing itself is the engine's (keys and
// typed text reach the focused field); this only shows it.
//
//   Node* field = TextField::Create(panel, "TextLevel", {0, 40}, {360, 96}, 48);
//   field->TextField->MaxLength = 4;
#include <optional>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Node.h"

namespace ink {

class TextField : public Behaviour {
public:
    static constexpr float kBlink = 0.5f;  // caret on, then off, for this long
    static constexpr float kPadding = 24.f;
    static constexpr float kCaretGap = 2.f;  // between the caret and the letter beside it

    std::string Placeholder;
    bool Masked = false;  // a password: each letter shows as a dot
    Color TextTint = Color::Hex(0x1F2937);
    Color PlaceholderTint = Color::Hex(0x9CA3AF);

    /// A field node with its facet, a label child "Text" and a caret child "Caret".
    static Node* Create(Node* parent, const std::string& sName, Vec2 pos, Vec2 size, float fFontSize);

    void Update(float dt) override;
    /// Shows the value and caret as they are now (also done every frame).
    void Refresh();
    bool CaretShown() const;

private:
    float m_fBlink = 0;
    float m_fFontSize = 0;  // the field's own size, taken from its label at the first refresh
    float m_fHintSize = 0;  // the hint's, smaller when the hint is wider than the field
    std::optional<std::string> m_sHintFitted;
    std::string m_sShown;
    size_t m_nShownCaret = static_cast<size_t>(-1);
    bool m_bWasFocused = false;
};

}  // namespace ink
