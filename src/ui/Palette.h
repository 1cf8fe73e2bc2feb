#pragma once
// The game's colours, in one place. Text colours are chosen against the surfaces they sit
// on for a contrast of at least 4.5:1 (checked by a test over the pairs below).
#include <array>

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

}  // namespace ink::Palette
