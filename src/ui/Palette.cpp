#include "ui/Palette.h"

#include <fmt/format.h>

#include "platform/ArtKit.h"

namespace ink::Palette {

namespace {
Color Times(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
}  // namespace

Color HighContrastFill(Color top, Color bottom) {
    const Color mean = Color::Lerp(top, bottom, 0.5f).WithAlpha(1);
    if (Luminance(mean) >= 0.4f) {
        Color c = mean;
        for (float t = 0.f; Luminance(c) < 0.8f && t < 1.f; t += 0.05f) c = Color::Lerp(mean, Color::White(), t + 0.05f);
        return c;
    }
    Color c = mean;
    for (float k = 1.f; Luminance(c) > 0.06f && k > 0.f; k -= 0.05f) c = {mean.r * (k - 0.05f), mean.g * (k - 0.05f), mean.b * (k - 0.05f), 1};
    return c;
}

std::optional<std::pair<std::string, Color>> HighContrastPicture(const std::string& sPicture, Color tint) {
    using K = PictureSpec::Kind;
    const PictureSpec spec = ArtKit::Parse(sPicture);
    // A faint white glaze (a button's gloss) only lightens what sits under the text.
    if (tint.r > 0.95f && tint.g > 0.95f && tint.b > 0.95f && tint.a < kGlaze &&
        (spec.Type == K::RoundBox || spec.Type == K::Plain || spec.Type == K::Bar || spec.Type == K::Circle))
        return std::pair{sPicture, Color(1, 1, 1, 0)};
    switch (spec.Type) {
        case K::GradientRoundBox:
            return std::pair{fmt::format("rbox:{}", spec.Radius), Times(HighContrastFill(spec.Top, spec.Bottom), tint)};
        case K::Gradient:
            return std::pair{std::string(), Times(HighContrastFill(spec.Top, spec.Bottom), tint)};
        case K::RoundBox:
        case K::Bar: {
            // An empty bar is a control: its edge must show against the paper, and the
            // ink on it must read, which no single grey does for both.
            if (tint.r != BlankBar.r || tint.g != BlankBar.g || tint.b != BlankBar.b) return std::nullopt;
            const float r = spec.Type == K::Bar ? 1e4f : spec.Radius;
            return std::pair{fmt::format("rbox-rim:{}:3", r), HcBlankBar.WithAlpha(1)};
        }
        default:
            return std::nullopt;
    }
}

}  // namespace ink::Palette
