#pragma once
// Builders for the game's common pieces (panels, labels, buttons, badges), so every scene
// shares one look. Sizes are canvas units; buttons are at least 88 units across so a
// thumb can hit them.
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/Node.h"
#include "ui/Palette.h"

namespace ink::Ui {

inline constexpr float kMinTouch = 88.f;

/// A rounded box; radius in canvas units.
Node* Panel(Node* parent, const std::string& sName, Vec2 pos, Vec2 size, Color tint, float fRadius = 28.f);
/// A text node centred on pos.
Node* Label(Node* parent, const std::string& sName, const std::string& sText, Vec2 pos, float fSize,
            Color tint = Palette::Ink, FontId font = FontId::Bold);
/// A rounded button with a centred label (child "Text"); grows to the minimum touch size.
Node* Button(Node* parent, const std::string& sName, Vec2 pos, Vec2 size, Color tint, const std::string& sLabel,
             std::function<void()> onClick, float fFontSize = 44.f);
/// A round button showing a glyph of the bundled font (child "Icon").
Node* IconButton(Node* parent, const std::string& sName, Vec2 pos, float fDiameter, Color tint, const std::string& sGlyph,
                 std::function<void()> onClick);
/// A small round count badge (child "Text") at a local position of parent.
Node* Badge(Node* parent, const std::string& sName, Vec2 pos, const std::string& sText, Color tint = Palette::Badge);
/// A full-screen layer that dims what lies below and swallows pointer presses.
Node* Shade(Node* parent, const std::string& sName, Color tint = Palette::Shade);
/// The text of a number in the language in play; sFallback without language tables or
/// entry (screens built before the persistent objects, test fixtures).
std::string Localized(int nId, const std::string& sFallback);
/// Makes label follow the language in play (text nId; its built text where a language
/// has none); with fMaxWidth, a longer one-line text is drawn smaller to stay that narrow.
Node* Localize(Node* label, int nId, float fMaxWidth = 0);
/// sText with every "{0}" replaced by sValue.
std::string WithValue(std::string sText, const std::string& sValue);
/// Sets the label text of a Button/Badge/IconButton built here.
void SetLabel(Node* button, const std::string& sText);
/// Whether a button is shown and takes a press now (not fading, not popping in).
bool ReadyButton(const Node* bt);
/// Presses a button as Enter on it does (down, up, click) when it is ready; false otherwise.
bool PressIfReady(Node* bt);
/// The first ready button among the names, searched under root; null when none.
Node* FirstReady(const Node* root, std::initializer_list<const char*> listName);
/// Makes root a key scope: while on top the focus ring stays inside it, and Escape
/// presses the first ready button among listEscape (none: Escape does nothing).
void KeyScope(Node* root, std::initializer_list<const char*> listEscape);

}  // namespace ink::Ui
