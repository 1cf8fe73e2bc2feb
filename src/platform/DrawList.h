#pragma once
// What a frame shows, in drawing order: quads and text runs in canvas space.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Facets.h"
#include "platform/Math.h"

namespace ink {

class Node;

struct DrawItem {
    enum class Kind : uint8_t { Quad, Text };
    Kind Type = Kind::Quad;
    Affine2 Transform;  // node local space -> canvas
    Vec2 Size;
    Vec2 Pivot{0.5f, 0.5f};
    const std::string* Picture = nullptr;  // Quad: art kit picture (null or empty: plain rect)
    Color Tint;                            // alpha already multiplied by group opacity
    float Fill = 1.f;
    FillMethod Method = FillMethod::Horizontal;
    const TextFacet* Text = nullptr;       // Text
    Color Plate{0, 0, 0, 0};               // Text: a solid plate behind the lines (alpha 0: none)
    const Node* Source = nullptr;
};

/// A digest of what one item shows (as Fingerprint takes it): two items with the same
/// digest draw the same pixels.
uint64_t DrawItemDigest(const DrawItem& item);

struct DrawList {
    std::vector<DrawItem> Items;
    Color Background = Color::Hex(0x1B2A41);
    void Clear() { Items.clear(); }
    /// A digest of what the list shows, pictures and texts by content rather than by
    /// address: a frame with the digest of the one on screen need not be drawn again.
    uint64_t Fingerprint() const;
};

}  // namespace ink
