#pragma once
// Where the pieces of the "Play" scene sit on the 720 x 1280 canvas (origin at the
// centre, y up). The bottom 110 units stay free for the banner advert.
#include "platform/Math.h"

namespace ink::PlayLayout {

inline constexpr Vec2 HeadBar{0, 580};          // GameHead: 720 x 120
inline constexpr Vec2 HeadBarSize{720, 120};
inline constexpr Vec2 Title{0, 480};            // level title
inline constexpr Vec2 Sentence{0, 250};         // WordRegion centre; card 680 x 400
inline constexpr Vec2 SentenceSize{680, 400};
inline constexpr Vec2 Preview{0, -10};          // WordPreview, 88 high, just under the card
// Pan: the disc spans -65 .. -515, between the preview and the banner strip.
inline constexpr Vec2 WheelCentre{0, -290};
inline constexpr float WheelDisc = 450.f;
inline constexpr Vec2 LeftColumn{-300, -200};   // Extra, Magic, quiz entry (top to bottom, 130 apart)
inline constexpr Vec2 RightColumn{300, -200};   // Shuffle, Hint: they slide in from the right edge
inline constexpr float ColumnStep = 130.f;
inline constexpr float SideButton = 100.f;      // side buttons' diameter
inline constexpr float BannerHeight = 110.f;
// Nothing the player must touch or read goes below this line: the banner covers it.
inline constexpr float BannerTop = -1280.f / 2 + BannerHeight;

}  // namespace ink::PlayLayout
