#pragma once
// Where a one-line label's letters are inked, where a node's box lies (in canvas units)
// and what colour it is drawn in, for tests that check what a player sees.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/Engine.h"
#include "platform/Node.h"

// In a namespace of its own: test files share a unit in the batched build.
namespace ink::test::onscreen {

struct Rect {
    float Left = 0, Right = 0, Bottom = 0, Top = 0;
};

// The node's box on the canvas (no rotation, the scales of its parents applied).
inline Rect BoxOf(const Node* n) {
    const Affine2 m = n->CanvasMatrix();
    const Vec2 a = m.Apply({-n->Pivot.x * n->Size.x, -n->Pivot.y * n->Size.y});
    const Vec2 b = m.Apply({(1 - n->Pivot.x) * n->Size.x, (1 - n->Pivot.y) * n->Size.y});
    return {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
}

// The columns a left-aligned label's text inks, from its first letter's leftmost drawn
// pixel to its last letter's rightmost, rendered as the window renders it (the raster
// fitted into the measured width from the label's left edge); none for an empty text.
inline std::optional<Rect> InkOf(Engine& engine, const Node* label) {
    if (!label->Text || label->Text->Content.empty()) return std::nullopt;
    const TextFacet& t = *label->Text;
    TTF_Font* font = engine.Text().Font(t.Font, static_cast<int>(std::lround(t.FontSize)));
    if (!font) return std::nullopt;
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, t.Content.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) return std::nullopt;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return std::nullopt;
    int nFirst = -1, nLast = -1;
    for (int x = 0; x < s->w; ++x)
        for (int y = 0; y < s->h; ++y) {
            const auto* row = static_cast<const Uint32*>(s->pixels) + y * (s->pitch / 4);
            if ((row[x] >> 24) == 0) continue;
            if (nFirst < 0) nFirst = x;
            nLast = x;
        }
    const int nWidth = s->w;
    SDL_FreeSurface(s);
    if (nFirst < 0) return std::nullopt;
    const Rect box = BoxOf(label);
    const float fScale = engine.Text().Measure(t.Font, t.FontSize, t.Content).x / static_cast<float>(nWidth);
    const float fMid = (box.Bottom + box.Top) / 2, fHalf = engine.Text().LineHeight(t.Font, t.FontSize) / 2;
    return Rect{box.Left + nFirst * fScale, box.Left + (nLast + 1) * fScale, fMid - fHalf, fMid + fHalf};
}

// The colour the frame draws a node's text or picture in (after high contrast has
// recoloured it); none when the node draws no such item.
inline std::optional<Color> DrawnTint(const Engine& engine, const Node* n, DrawItem::Kind kind) {
    for (const DrawItem& d : engine.GetDrawList().Items)
        if (d.Source == n && d.Type == kind) return d.Tint;
    return std::nullopt;
}

}  // namespace ink::test::onscreen
