#pragma once
// The game's colours, in one place. Text colours are chosen against the surfaces they sit
// on for a contrast of at least 4.5:1 (checked by a test over the pairs below).
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "platform/Math.h"

namespace ink::Palette {

// Surfaces
inline constexpr Color Paper = Color::Hex(0xFFF8E7);      // the sentence card
inline constexpr Color Card = Color::Hex(0xFFFFFF);       // dialogs, letter tiles
inline constexpr Color Night = Color::Hex(0x1E293B);      // head bar, dark panels
inline constexpr Color Shade = Color::Hex(0x0F172A, false).WithAlpha(0.6f);  // dimming layer
inline constexpr Color Wheel = Color::Hex(0xFFFFFF).WithAlpha(0.85f);        // the wheel disc
inline constexpr Color BlankBar = Color::Hex(0xCBD5E1);   // an empty blank's bar
inline constexpr Color BlankChosen = Color::Hex(0xFDE68A); // the chosen blank

// Text
inline constexpr Color Ink = Color::Hex(0x1F2937);        // on Paper, Card, BlankBar, BlankChosen
inline constexpr Color InkSoft = Color::Hex(0x475569);    // secondary text on Paper and Card
inline constexpr Color OnDark = Color::Hex(0xFFFFFF);     // on Night, buttons, linked letters
inline constexpr Color GoldText = Color::Hex(0xFCD34D);   // coin counts on Night
inline constexpr Color Hint = Color::Hex(0x9CA3AF);       // an empty text field's hint (its default)

// Buttons (white text on each)
inline constexpr Color Primary = Color::Hex(0x4F46E5);
inline constexpr Color Success = Color::Hex(0x15803D);
inline constexpr Color Warning = Color::Hex(0xC2410C);
inline constexpr Color Danger = Color::Hex(0xB91C1C);
inline constexpr Color Video = Color::Hex(0x7E22CE);
inline constexpr Color Neutral = Color::Hex(0x475569);

// Decoration
inline constexpr Color Gold = Color::Hex(0xF59E0B);
inline constexpr Color Badge = Color::Hex(0xB91C1C);      // count badges, white text
inline constexpr Color Found = Color::Hex(0x15803D);      // a found word's letters, on Paper

/// Colours of linked letters by position in the link (white text on each).
inline constexpr std::array<Color, 8> LinkColors{
    Color::Hex(0xC2410C), Color::Hex(0x15803D), Color::Hex(0x1D4ED8), Color::Hex(0x7E22CE),
    Color::Hex(0xBE185D), Color::Hex(0x0F766E), Color::Hex(0xB91C1C), Color::Hex(0x4338CA)};

/// The high-contrast palette: each colour above drawn as its counterpart here (the engine
/// swaps them as it draws). Text reaches 7:1 on every surface it sits on, and the buttons
/// reach 7:1 against the cards they sit on (checked by the palette test).
struct HighContrastPair {
    Color From, To;
};
inline constexpr Color HcPaper = Color::Hex(0xFFFFFF);
inline constexpr Color HcNight = Color::Hex(0x000000);
inline constexpr Color HcBlankBar = Color::Hex(0xD4D4D4);
inline constexpr Color HcBlankChosen = Color::Hex(0xFFD60A);
inline constexpr Color HcInk = Color::Hex(0x000000);
inline constexpr Color HcInkSoft = Color::Hex(0x2B2B2B);
// Still 7:1 on a field, yet no black: a hint must not read as what was typed.
inline constexpr Color HcHint = Color::Hex(0x474747);
inline constexpr Color HcGoldText = Color::Hex(0xFFD60A);
inline constexpr std::array<HighContrastPair, 19> HighContrast{{
    {Paper, HcPaper},
    {Night, HcNight},
    {BlankBar, HcBlankBar},
    {BlankChosen, HcBlankChosen},
    {Ink, HcInk},
    {InkSoft, HcInkSoft},  // also Neutral, the grey buttons
    {Hint, HcHint},
    {GoldText, HcGoldText},
    {Primary, Color::Hex(0x1E1A8C)},
    {Success, Color::Hex(0x0A4D24)},  // also Found and a link colour
    {Warning, Color::Hex(0x7A2600)},  // also a link colour
    {Danger, Color::Hex(0x7F0000)},   // also Badge and a link colour
    {Video, Color::Hex(0x4B0F80)},    // also a link colour
    {Gold, Color::Hex(0xFFB000)},
    {LinkColors[2], Color::Hex(0x0B2E8A)},
    {LinkColors[4], Color::Hex(0x7A0C3C)},
    {LinkColors[5], Color::Hex(0x064A45)},
    {LinkColors[7], Color::Hex(0x28207A)},
    {Shade, Color::Hex(0x000000)},
}};
/// The high-contrast counterpart of c (c itself when it has none), matched by RGB.
constexpr Color HighContrastOf(Color c) {
    for (const auto& p : HighContrast)
        if (p.From.r == c.r && p.From.g == c.g && p.From.b == c.b) return p.To.WithAlpha(c.a);
    return c;
}

/// A gradient drawn as one plain colour of its hue in high contrast: pale gradients (the
/// surfaces dark text sits on) pushed to near white, the others (buttons with white text)
/// darkened until white text and the light cards around them are both past 7:1.
Color HighContrastFill(Color top, Color bottom);
/// What the engine draws in place of a picture and its tint in high contrast: gradients as
/// their plain fill, an empty blank's bar with a black border; nullopt: unchanged.
/// A faint white glaze (tint opacity below kGlaze) is not drawn.
std::optional<std::pair<std::string, Color>> HighContrastPicture(const std::string& sPicture, Color tint);
inline constexpr float kGlaze = 0.3f;

}  // namespace ink::Palette
