/*
 * Turns a short picture text, such as "rbox:12:3", into an 8-bit bitmap. Parse reads the text into
 * a PictureSpec; Render then paints a plain gradient as a narrow strip and sends other pictures to
 * RenderInBands. That makes one Canvas per band, lets Paint draw into it and has WriteTo add the
 * rows to the bitmap. Paint runs again for each band, so a painter must derive its geometry from
 * the full width and height and carry nothing over from the band before.
 */
#include "platform/ArtKit.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/ArtCanvas.h"

namespace ink {

using art::Canvas;
using art::Clamp01;
using art::Len;
using art::Smooth;

// Reads outside the bitmap give clear, so a caller may sample past the edges.
Color Bitmap::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return Color::Clear();
    const uint8_t* p = &Rgba[(static_cast<size_t>(y) * Width + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

namespace {

// Accepts a number just when it uses up the whole text, so "12px" fails, as do negatives,
// infinities and values from 100000 up. out may already be changed when this returns false.
bool ParseNumber(std::string_view s, float& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out) && out >= 0 && out < 100000;
}

// Takes exactly six hex digits without a prefix: "ff8000" passes, while "fff" and "0xff80" fail.
bool ParseHex(std::string_view s, Color& out) {
    if (s.size() != 6) return false;
    uint32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = Color::Hex(v);
    return true;
}

// Gives at least one part even for an empty text, which lets Parse read parts[0] unchecked.
// "rbox:" gives "rbox" and an empty part, which ParseNumber then refuses. The parts point into s
// and must not outlive it.
std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t colon = s.find(':', start);
        parts.push_back(s.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return parts;
}

// Star and heart are white with a gentle top light, a darker rim and a gloss, so a tint
// gives them volume instead of a flat cut-out.
Color ShadeGlossy(float depth, float rim, float v, float gloss) {
    // v runs from 0 at the top to 1 at the bottom, and depth is the distance inwards from the
    // edge. At the bottom edge without gloss, 0.8 x 0.84 leaves a brightness of 0.672; full gloss
    // then closes 80% of the gap to white.
    float b = 1.f - 0.2f * Clamp01(v);
    b *= 0.84f + 0.16f * Smooth(0, rim, depth);
    b = b + (1.f - b) * 0.8f * gloss;
    return {b, b, b, 1};
}

void PaintStar(Canvas& cv) {
    float w = static_cast<float>(cv.Width()), h = static_cast<float>(cv.Height());
    // A five-pointed star of radius 1 is 1.902 wide and 1.809 high. At 100 x 100 the width
    // decides: 52.6, less 1%, is about 52.1.
    float r = std::min(w / 1.902f, h / 1.809f) * 0.99f;
    float round = 0.07f * r;
    float cx = w / 2, cy = h / 2 + 0.0955f * r;  // the points' box is centred, not the star's centre
    // Shrinking the star by round and then moving its edge out by the same amount rounds the tips
    // while they stay within r.
    auto sdf = [=](float px, float py) { return art::SdStar5(px - cx, py - cy, r - round, 0.5f) - round; };
    float top = cy - r, rim = 0.12f * r;
    cv.FillShape(0, 0, w, h, sdf, [=](float px, float py) {
        float gloss = Clamp01(1 - Len((px - (cx - 0.16f * r)) / (0.34f * r), (py - (cy - 0.36f * r)) / (0.22f * r)));
        return ShadeGlossy(-sdf(px, py), rim, (py - top) / (1.81f * r), gloss * gloss);
    });
}

void PaintHeart(Canvas& cv) {
    float w = static_cast<float>(cv.Width()), h = static_cast<float>(cv.Height());
    // The unit heart is about 1.207 wide and 1.104 high; the slightly larger divisors leave a
    // margin at the borders.
    float s = std::min(w / 1.23f, h / 1.13f);
    // Puts the tip half the heart's height below the middle, which centres the heart vertically.
    float cx = w / 2, tipY = h / 2 + 0.5518f * s;
    // The point is scaled down to the unit heart and the distance back up, because the coverage
    // needs pixels.
    auto sdf = [=](float px, float py) { return art::SdHeart((px - cx) / s, (py - tipY) / s) * s; };
    float top = tipY - 1.1036f * s, rim = 0.1f * s;
    cv.FillShape(0, 0, w, h, sdf, [=](float px, float py) {
        float gloss = Clamp01(1 - Len((px - (cx - 0.3f * s)) / (0.16f * s), (py - (top + 0.3f * s)) / (0.11f * s)));
        return ShadeGlossy(-sdf(px, py), rim, (py - top) / (1.1f * s), gloss);
    });
}

void PaintCoin(Canvas& cv) {
    float w = static_cast<float>(cv.Width()), h = static_cast<float>(cv.Height());
    float cx = w / 2, cy = h / 2, R = std::min(w, h) / 2;
    // Returns a distance function for a radius about the coin's centre. The layers below share it
    // and are painted from back to front, so their order matters.
    auto disc = [=](float rr) { return [=](float px, float py) { return Len(px - cx, py - cy) - rr; }; };
    auto vgrad = [=](Color a, Color b) {
        return [=](float, float py) { return Color::Lerp(a, b, Clamp01((py - (cy - R)) / (2 * R))); };
    };
    // Dark outline, rim, face, groove, embossed star, shine.
    cv.FillShape(0, 0, w, h, disc(R), Color::Hex(0xA8650A));
    // With R = 100 the discs of 100, 94 and 80 leave 6 pixels of outline and 14 of rim in view.
    cv.FillShape(0, 0, w, h, disc(R * 0.94f), vgrad(Color::Hex(0xFFD45C), Color::Hex(0xD9890F)));
    cv.FillShape(0, 0, w, h, disc(R * 0.80f), [=](float px, float py) {
        float t = Clamp01(((px - cx) + (py - cy)) / (2.2f * R) + 0.5f);
        return Color::Lerp(Color::Hex(0xFFE27A), Color::Hex(0xF4A41C), t);
    });
    // The absolute value turns a circle into a line: a groove 0.05 R wide, centred on 0.68 R.
    cv.FillShape(0, 0, w, h, [=](float px, float py) { return std::fabs(Len(px - cx, py - cy) - R * 0.68f) - R * 0.025f; },
                 Color::Hex(0xE0951A, false).WithAlpha(0.75f));
    float sr = R * 0.42f, round = sr * 0.08f;
    auto star = [=](float ox, float oy) {
        return [=](float px, float py) { return art::SdStar5(px - cx - ox, py - cy - oy - 0.0955f * sr, sr - round, 0.5f) - round; };
    };
    // The same star, shifted right and down and painted first, shows past the bright one as its
    // shadow.
    cv.FillShape(0, 0, w, h, star(R * 0.03f, R * 0.05f), Color::Hex(0xC27A0C).WithAlpha(0.8f));
    cv.FillShape(0, 0, w, h, star(0, 0), vgrad(Color::Hex(0xFFF6C4), Color::Hex(0xFFC43A)));
    // Shine: a soft crescent of light along the upper left of the face.
    cv.FillShape(0, 0, w, h, [=](float px, float py) {
        float outer = Len(px - cx, py - cy) - R * 0.74f;
        // A second disc, moved to the lower right, is cut out of the first; what remains is the
        // crescent at the upper left.
        float inner = Len(px - cx - R * 0.12f, py - cy - R * 0.12f) - R * 0.74f;
        return std::max(outer, -inner);
    }, [=](float px, float py) {
        float t = Clamp01(1 - Len(px - (cx - 0.45f * R), py - (cy - 0.45f * R)) / (0.6f * R));
        return Color(1, 1, 1, 0.65f * t);
    });
    cv.Sparkle(cx - 0.38f * R, cy - 0.42f * R, 0.16f * R, Color(1, 1, 1, 0.9f));
}

void PaintChecker(Canvas& cv) {
    // About eight cells fit the shorter side, and none is smaller than 4 pixels.
    int cell = std::max(4, std::min(cv.Width(), cv.Height()) / 8);
    for (int y = cv.RowBegin(); y < cv.RowEnd(); ++y)
        for (int x = 0; x < cv.Width(); ++x)
            cv.Set(x, y, ((x / cell + y / cell) & 1) ? Color::Hex(0xFF00FF) : Color::Hex(0x200020));
}

// Paints the picture into the canvas, or into the band of it that the canvas keeps.
void Paint(Canvas& cv, const PictureSpec& spec, float k) {
    using K = PictureSpec::Kind;
    // The full picture's size, not the band's; taking the band's rows here would draw the shape
    // anew in each band.
    const int nWidth = cv.Width(), nHeight = cv.Height();
    const float w = static_cast<float>(nWidth), h = static_cast<float>(nHeight);
    const float cx = w / 2, cy = h / 2;
    const Color white = Color::White();
    auto rbox = [=](float r) { return [=](float px, float py) { return art::SdRoundBox(px - cx, py - cy, cx, cy, r); }; };

    switch (spec.Type) {
        case K::Plain:
            cv.Fill(white);
            break;
        case K::RoundBox:
            cv.FillShape(0, 0, w, h, rbox(spec.Radius * k), white);
            break;
        case K::RoundOutline: {
            // A border thinner than a pixel is raised to 1, so it does not fade away at small
            // scales.
            float r = spec.Radius * k, b = std::max(1.f, spec.Border * k);
            cv.FillShape(0, 0, w, h, [=](float px, float py) {
                float outer = art::SdRoundBox(px - cx, py - cy, cx, cy, r);
                // The hole's corner radius shrinks by the border, so the frame keeps its width
                // round the corner: radius 10 and border 3 give 7 inside. The maximum with the
                // negated inner distance then keeps just the frame.
                float inner = art::SdRoundBox(px - cx, py - cy, cx - b, cy - b, std::max(0.f, r - b));
                return std::max(outer, -inner);
            }, white);
            break;
        }
        case K::RimmedBox: {
            // The radius is limited before the border is taken off. Otherwise an oversized one
            // would be cut for the outer box alone and the two corners would no longer run
            // parallel.
            float r = std::min(spec.Radius * k, std::min(cx, cy)), b = std::max(1.f, spec.Border * k);
            cv.FillShape(0, 0, w, h, rbox(r), [=](float px, float py) {
                const float inner = art::SdRoundBox(px - cx, py - cy, cx - b, cy - b, std::max(0.f, r - b));
                // White inside and black on the rim, mixed over one pixel, so a tint colours the
                // middle and leaves the rim dark.
                return Color::Lerp(Color::White(), Color::Black(), Smooth(-0.5f, 0.5f, inner));
            });
            break;
        }
        case K::Circle:
        case K::Ring: {
            // Non-square quads give an ellipse, as a stretched circle should.
            float R = std::min(cx, cy), sx = R / cx, sy = R / cy;
            float t = std::max(1.f, spec.Radius * k);
            bool ring = spec.Type == K::Ring;
            cv.FillShape(0, 0, w, h, [=](float px, float py) {
                float d = Len((px - cx) * sx, (py - cy) * sy) - R;
                // A ring keeps the distances between -t and 0, a line t thick just inside the
                // edge.
                return ring ? std::max(d, -(d + t)) : d;
            }, white);
            break;
        }
        case K::Star: PaintStar(cv); break;
        case K::Heart: PaintHeart(cv); break;
        case K::Coin: PaintCoin(cv); break;
        case K::Gradient:
            cv.VerticalGradient({{0.f, spec.Top}, {1.f, spec.Bottom}});
            break;
        case K::GradientRoundBox:
            cv.FillShape(0, 0, w, h, rbox(spec.Radius * k),
                         [&](float, float py) { return Color::Lerp(spec.Top, spec.Bottom, py / h); });
            break;
        case K::Shadow: {
            // The box is drawn in by b on each side and the fade spans b either way from its edge,
            // so the shadow reaches 0 at the picture's border. The upper limit keeps the inner box
            // from vanishing under a large blur.
            float b = std::clamp(spec.Radius * k, 1.f, std::min(cx, cy) * 0.5f);
            for (int y = cv.RowBegin(); y < cv.RowEnd(); ++y)
                for (int x = 0; x < nWidth; ++x) {
                    float d = art::SdRoundBox(x + 0.5f - cx, y + 0.5f - cy, cx - b, cy - b, b);
                    // Strongest at alpha 0.5 deep inside, and 0.25 on the inner box's edge, where
                    // Smooth gives one half.
                    cv.Set(x, y, Color(0, 0, 0, 0.5f * (1 - Smooth(-b, b, d))));
                }
            break;
        }
        case K::Bar:
            // A radius of half the shorter side makes the ends full half circles.
            cv.FillShape(0, 0, w, h, rbox(std::min(cx, cy)), white);
            break;
        case K::Background: art::PaintBackground(cv, spec.Index); break;
        case K::Logo: case K::Title: case K::Stamp: art::PaintBadge(cv, spec.Type, spec.Lang); break;
        case K::Unknown: PaintChecker(cv); break;
    }
}

}  // namespace

// Matches the head, the number of parts and each value together; a text that fits no form comes
// back with the default Type. Its other fields may already be set then: "rbox:8:x" leaves Radius
// at 8, so callers must go by Type.
PictureSpec ArtKit::Parse(std::string_view s) {
    using K = PictureSpec::Kind;
    PictureSpec p;
    auto parts = Split(s);
    const std::string_view head = parts[0];
    const size_t n = parts.size();
    // Checks the index first, so a form with too few parts fails instead of reading past the list.
    auto num = [&](size_t i, float& out) { return i < n && ParseNumber(parts[i], out); };
    auto hex = [&](size_t i, Color& out) { return i < n && ParseHex(parts[i], out); };
    auto kind = [&](K k) { p.Type = k; return p; };

    if (s.empty()) return kind(K::Plain);
    if (n == 1) {
        if (head == "circle") return kind(K::Circle);
        if (head == "star") return kind(K::Star);
        if (head == "heart") return kind(K::Heart);
        if (head == "coin") return kind(K::Coin);
        if (head == "bar") return kind(K::Bar);
        return p;
    }
    // The part count picks the form: "rbox:12" is a filled box, "rbox:12:3" an outline 3 units
    // wide.
    if (head == "rbox" && n == 2 && num(1, p.Radius)) return kind(K::RoundBox);
    if (head == "rbox" && n == 3 && num(1, p.Radius) && num(2, p.Border) && p.Border > 0) return kind(K::RoundOutline);
    if (head == "rbox-rim" && n == 3 && num(1, p.Radius) && num(2, p.Border) && p.Border > 0) return kind(K::RimmedBox);
    if (head == "ring" && n == 2 && num(1, p.Radius) && p.Radius > 0) return kind(K::Ring);
    if (head == "shadow" && n == 2 && num(1, p.Radius)) return kind(K::Shadow);
    if (head == "gradv" && n == 3 && hex(1, p.Top) && hex(2, p.Bottom)) return kind(K::Gradient);
    if (head == "gradv-rbox" && n == 4 && num(1, p.Radius) && hex(2, p.Top) && hex(3, p.Bottom)) return kind(K::GradientRoundBox);
    if (head == "bg" && n == 2) {
        float f = 0;
        // Numbers are read as floats, so a fraction such as 2.5 has to be refused before the cast
        // would cut it to 2.
        if (num(1, f) && f == std::floor(f) && f >= 1 && f <= kBackgroundCount) {
            p.Index = static_cast<int>(f);
            return kind(K::Background);
        }
        return p;
    }
    if ((head == "logo" || head == "title" || head == "stamp") && n == 2 &&
        (parts[1] == "en" || parts[1] == "es" || parts[1] == "fr")) {
        p.Lang = std::string(parts[1]);
        return kind(head == "logo" ? K::Logo : head == "title" ? K::Title : K::Stamp);
    }
    return p;
}

// True for kinds whose corners, lines or layout would be distorted if one bitmap were stretched to
// another size.
bool ArtKit::NeedsExactSize(const PictureSpec& spec) {
    using K = PictureSpec::Kind;
    switch (spec.Type) {
        case K::RoundBox: case K::RoundOutline: case K::Ring: case K::GradientRoundBox: case K::RimmedBox:
        case K::Shadow: case K::Bar: case K::Background:
            return true;
        default:
            return false;
    }
}

// Lists the kinds for which Paint multiplies Radius or Border by k. Bar and Background need their
// exact size but ignore k, so they are absent. A new kind that uses k belongs here too, or
// pictures of different scales would count as equal.
bool ArtKit::DependsOnScale(const PictureSpec& spec) {
    using K = PictureSpec::Kind;
    switch (spec.Type) {
        case K::RoundBox: case K::RoundOutline: case K::Ring: case K::GradientRoundBox: case K::RimmedBox:
        case K::Shadow:
            return true;
        default:
            return false;
    }
}

// Warns once per text, since a picture may be rendered many times. The lock covers both the lookup
// and the insert, so two threads cannot both report the same text.
void ArtKit::ReportUnknown(std::string_view sPicture) {
    static std::mutex mutex;
    static std::set<std::string, std::less<>> seen;
    std::lock_guard lock(mutex);
    if (seen.count(sPicture)) return;
    seen.emplace(sPicture);
    spdlog::warn("art kit: unknown picture '{}', drawn as a checker", sPicture);
}

Bitmap ArtKit::Render(std::string_view sPicture, int nWidth, int nHeight, float fPixelsPerUnit) {
    PictureSpec spec = Parse(sPicture);
    if (spec.Type == PictureSpec::Kind::Unknown) ReportUnknown(sPicture);
    return Render(spec, nWidth, nHeight, fPixelsPerUnit);
}

Bitmap ArtKit::Render(const PictureSpec& spec, int nWidth, int nHeight, float k) {
    using K = PictureSpec::Kind;
    nWidth = std::clamp(nWidth, 1, 8192);
    nHeight = std::clamp(nHeight, 1, 8192);
    // The strip is exactly one period wide, fails this test and goes on to the bands, so the
    // recursion stops after one step.
    if (spec.Type == K::Gradient && nWidth > Canvas::kDitherPeriod) {
        // Each row is one colour and the dither repeats every few columns, so a strip of that
        // width is painted and copied across: a full-screen overlay costs kilobytes of canvas,
        // not 16 bytes a pixel.
        const Bitmap strip = Render(spec, Canvas::kDitherPeriod, nHeight, k);
        Bitmap out;
        out.Width = nWidth;
        out.Height = nHeight;
        out.Rgba.resize(static_cast<size_t>(nWidth) * nHeight * 4);
        for (int y = 0; y < nHeight; ++y) {
            const uint8_t* src = &strip.Rgba[static_cast<size_t>(y) * Canvas::kDitherPeriod * 4];
            uint8_t* dst = &out.Rgba[static_cast<size_t>(y) * nWidth * 4];
            // Each copy starts at a multiple of the period, which keeps the dither in step. The
            // last one is cut to fit: width 10 is filled with 4, 4 and 2 pixels.
            for (int x = 0; x < nWidth; x += Canvas::kDitherPeriod)
                std::memcpy(dst + static_cast<size_t>(x) * 4, src, static_cast<size_t>(std::min(Canvas::kDitherPeriod, nWidth - x)) * 4);
        }
        return out;
    }
    // A canvas holds 16 bytes a pixel: a large picture is painted a band of rows at a time
    // into its 4-byte bitmap, so a full-screen one needs a few megabytes, not tens.
    return RenderInBands(spec, nWidth, nHeight, k, std::max(1, kBandPixels / nWidth));
}

Bitmap ArtKit::RenderInBands(const PictureSpec& spec, int nWidth, int nHeight, float k, int nBandRows) {
    nWidth = std::clamp(nWidth, 1, 8192);
    nHeight = std::clamp(nHeight, 1, 8192);
    // At least one row, or the loop below would not advance.
    nBandRows = std::clamp(nBandRows, 1, nHeight);
    Bitmap out;
    // Height 100 with 30 rows a band starts at 0, 30, 60 and 90; the canvas cuts the last one to
    // 10 rows. Each canvas ends before the next is made, so a large buffer can be handed on.
    for (int nTop = 0; nTop < nHeight; nTop += nBandRows) {
        Canvas cv(nWidth, nHeight, nTop, nBandRows);
        Paint(cv, spec, k);
        cv.WriteTo(out);
    }
    return out;
}


}  // namespace ink
