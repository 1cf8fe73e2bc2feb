/*
 * Paints anti-aliased shapes and scenery into a float buffer and turns the result into 8-bit
 * pixels. A shape is mostly a signed distance, negative inside, which FillShape turns into
 * coverage and Blend lays over the pixels already there, so later calls cover earlier ones.
 * Positions refer to the whole picture even when a canvas keeps a few rows, and WriteTo comes
 * last, adding those rows to the bitmap. Large canvases of one thread hand their buffer on through
 * a thread-local spare.
 */
#include "platform/ArtCanvas.h"

#include "platform/ArtKit.h"

namespace ink::art {

// Mixes the bits, then keeps the low 24, which a float holds exactly; the largest result is
// therefore just under 1. Key 0 gives 0.
float Hash01(uint32_t x) {
    x ^= x >> 16; x *= 0x7feb352du; x ^= x >> 15; x *= 0x846ca68bu; x ^= x >> 16;
    return (x & 0xFFFFFF) / 16777216.f;
}

// Fits a polynomial to the smaller side over the larger, a ratio from 0 to 1, then mirrors the
// angle into the right octant. For y = 1, x = -1 the ratio 1 gives 0.7852, and pi minus that is
// 2.3564. The tiny addend makes (0, 0) give 0 instead of dividing by zero.
float FastAtan2(float y, float x) {
    float ax = std::fabs(x), ay = std::fabs(y);
    float mn = std::min(ax, ay), mx = std::max(ax, ay);
    float a = mn / (mx + 1e-20f);
    float s = a * a;
    float r = ((-0.0464964749f * s + 0.15931422f) * s - 0.327622764f) * s * a + a;
    if (ay > ax) r = 1.57079637f - r;
    if (x < 0) r = 3.14159274f - r;
    return y < 0 ? -r : r;
}

// hw and hh are half sizes, and r is cut to the smaller one. With 10, 5 and r = 2, the point (13,
// 0) gives qx = 5, qy = -3 and a distance of 3; the centre gives -5.
float SdRoundBox(float px, float py, float hw, float hh, float r) {
    r = std::min(r, std::min(hw, hh));
    float qx = std::fabs(px) - hw + r, qy = std::fabs(py) - hh + r;
    return Len(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

float SdStar5(float px, float py, float r, float rf) {
    // Folds the plane into one tenth of the star and measures to its edge; y flipped so a point faces up.
    const float k1x = 0.809016994f, k1y = -0.587785252f;
    const float k2x = -k1x, k2y = k1y;
    py = -py;
    px = std::fabs(px);
    // The clamp at 0 mirrors just the points beyond the fold line and leaves the others where they
    // are.
    float d1 = std::max(k1x * px + k1y * py, 0.f) * 2;
    px -= d1 * k1x; py -= d1 * k1y;
    float d2 = std::max(k2x * px + k2y * py, 0.f) * 2;
    px -= d2 * k2x; py -= d2 * k2y;
    px = std::fabs(px);
    py -= r;
    // With the tip now at the origin, this is the direction along the edge to the inner corner,
    // which lies at rf times r from the centre. Clamping h to r keeps the nearest point on that
    // edge.
    float bax = rf * -k1y, bay = rf * k1x - 1;
    float h = std::clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0.f, r);
    float ex = px - bax * h, ey = py - bay * h;
    float sign = (py * bax - px * bay) < 0 ? -1.f : 1.f;
    return Len(ex, ey) * sign;
}

float SdHeart(float px, float py) {
    py = -py;  // y up from the tip
    px = std::fabs(px);
    // Beyond this diagonal the outline is a lobe: a circle about (0.25, 0.75) with radius sqrt(2)
    // / 4.
    if (py + px > 1.f) return Len(px - 0.25f, py - 0.75f) - 0.35355339f;
    // Below it, the nearest outline is either the notch at (0, 1) or the straight side y = x; m
    // stops at 0, so points under the tip measure to the tip. Both are squared until the one root
    // at the end.
    float a = px * px + (py - 1) * (py - 1);
    float m = 0.5f * std::max(px + py, 0.f);
    float b = (px - m) * (px - m) + (py - m) * (py - m);
    return std::sqrt(std::min(a, b)) * (px - py < 0 ? -1.f : 1.f);
}

namespace {
// A large picture is painted in bands of a couple of megabytes of floats; fresh pages for
// each band would cost more than the painting, so the largest buffer of a thread is kept
// for the next one.
thread_local std::vector<float> t_listSpare;
// One MiB, or 65,536 pixels of four floats. Smaller canvases neither take the spare nor replace
// it.
constexpr size_t kKeepFloats = 256u * 1024;
}  // namespace

Canvas::Canvas(int w, int h) : Canvas(w, h, 0, std::max(1, h)) {}

Canvas::Canvas(int w, int h, int nTop, int nRows) : m_nW(std::max(1, w)), m_nH(std::max(1, h)) {
    // Keeps at least one row inside the picture: height 100, nTop 96 and nRows 8 give rows 96 to
    // 99.
    m_nTop = std::clamp(nTop, 0, m_nH - 1);
    m_nEnd = std::clamp(nTop + nRows, m_nTop + 1, m_nH);
    size_t n = static_cast<size_t>(m_nW) * (m_nEnd - m_nTop) * 4;
    // The swap empties the spare, so two canvases alive on one thread cannot share a buffer. The
    // assign that follows wipes the old pixels and reuses the capacity.
    if (n >= kKeepFloats) m_listPx.swap(t_listSpare);
    m_listPx.assign(n, 0.f);
}

Canvas::~Canvas() {
    if (m_listPx.size() >= kKeepFloats && m_listPx.capacity() > t_listSpare.capacity()) m_listPx.swap(t_listSpare);
}

void Canvas::Fill(Color c) {
    for (int y = m_nTop; y < m_nEnd; ++y)
        for (int x = 0; x < m_nW; ++x) Set(x, y, c);
}

// Divides the alpha back out, so the colour is straight. Rows outside the band read as clear, but
// x must lie within the width.
Color Canvas::Get(int x, int y) const {
    if (y < m_nTop || y >= m_nEnd) return Color::Clear();
    const float* p = &m_listPx[(static_cast<size_t>(y - m_nTop) * m_nW + x) * 4];
    if (p[3] <= 0) return Color::Clear();
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// Needs at least one stop, in ascending order. Two stops at the same height make a hard step, as
// the zero span is not divided by, and rows past the last stop keep its colour.
void Canvas::VerticalGradient(const std::vector<std::pair<float, Color>>& stops) {
    for (int y = m_nTop; y < m_nEnd; ++y) {
        // Measured against the full height, so a row gets the same colour in whichever band it is
        // painted.
        float t = (y + 0.5f) / m_nH;
        Color c = stops.front().second;
        for (size_t i = 1; i < stops.size(); ++i) {
            if (t <= stops[i].first) {
                float span = stops[i].first - stops[i - 1].first;
                float u = span > 0 ? Clamp01((t - stops[i - 1].first) / span) : 1.f;
                c = Color::Lerp(stops[i - 1].second, stops[i].second, Smooth(0, 1, u));
                break;
            }
            c = stops[i].second;
        }
        for (int x = 0; x < m_nW; ++x) Set(x, y, c);
    }
}

// Dividing the distance by soft stretches the edge: r = 10 and fSoft = 4 give full coverage at 8
// pixels, half at 10 and none at 12.
void Canvas::Disc(float cx, float cy, float r, Color c, float fSoft) {
    float soft = std::max(1.f, fSoft);
    FillShape(cx - r - soft, cy - r - soft, cx + r + soft, cy + r + soft,
              [=](float x, float y) { return (Len(x - cx, y - cy) - r) / soft; }, c);
}

void Canvas::Glow(float cx, float cy, float r, Color c) {
    int x0 = std::max(0, static_cast<int>(cx - r)), x1 = std::min(m_nW, static_cast<int>(cx + r) + 1);
    int y0 = std::max(m_nTop, static_cast<int>(cy - r)), y1 = std::min(m_nEnd, static_cast<int>(cy + r) + 1);
    float inv = 1.f / (r * r);
    for (int y = y0; y < y1; ++y) {
        float dy = y + 0.5f - cy;
        for (int x = x0; x < x1; ++x) {
            float dx = x + 0.5f - cx;
            float q = (dx * dx + dy * dy) * inv;
            if (q >= 1) continue;
            // The squared falloff leaves a quarter of the strength at half the radius and fades
            // out without a visible rim.
            float f = 1 - std::sqrt(q);
            Blend(x, y, c, f * f);
        }
    }
}

void Canvas::Ridge(const std::function<float(float)>& top, Color cTop, Color cBottom, Color crest, float fCrest) {
    for (int x = 0; x < m_nW; ++x) {
        float fx = x + 0.5f;
        float yc = top(fx);
        float slope = top(fx + 0.5f) - top(fx - 0.5f);
        // Turns the vertical gap to the curve into roughly the perpendicular one, so a steep slope
        // keeps an edge as thin as a flat one.
        float norm = 1.f / std::sqrt(1 + slope * slope);
        float span = std::max(1.f, m_nH - yc);
        int y0 = std::max(m_nTop, static_cast<int>(std::floor(yc - 1.5f)));
        for (int y = y0; y < m_nEnd; ++y) {
            float py = y + 0.5f;
            float cov = Coverage((yc - py) * norm);
            if (cov <= 0) continue;
            float depth = py - yc;
            Color c = Color::Lerp(cTop, cBottom, Clamp01(depth / span));
            // The crest takes the gradient's own alpha, so it changes the colour without making
            // the hill more or less opaque.
            if (crest.a > 0 && fCrest > 0 && depth < fCrest)
                c = Color::Lerp(c, crest.WithAlpha(c.a), crest.a * (1 - Clamp01(depth / fCrest)));
            Blend(x, y, c, cov);
        }
    }
}

void Canvas::Cloud(float cx, float y, float w, Color c) {
    struct Puff { float dx, dy, r; };
    static const Puff puffs[] = {{-0.30f, -0.11f, 0.17f}, {-0.08f, -0.23f, 0.23f}, {0.17f, -0.17f, 0.19f},
                                 {0.34f, -0.08f, 0.13f}, {0.02f, -0.08f, 0.22f}};
    auto sdf = [=](float px, float py) {
        float d = 1e9f;
        for (auto& p : puffs) {
            float e = Len(px - (cx + p.dx * w), py - (y + p.dy * w)) - p.r * w;
            // Smooth union keeps the puffs' joins round instead of creased.
            float k = 0.06f * w;
            float h = Clamp01(0.5f + 0.5f * (e - d) / k);
            d = e * (1 - h) + d * h - k * h * (1 - h);
        }
        // Cuts away everything below y, which makes the base flat.
        return std::max(d, py - y);
    };
    Color under(c.r * 0.86f, c.g * 0.9f, c.b * 0.97f, c.a);
    int y0 = std::max(m_nTop, static_cast<int>(y - 0.5f * w)), y1 = std::min(m_nEnd, static_cast<int>(y) + 1);
    for (int iy = y0; iy < y1; ++iy) {
        // Only the span of the row that some puff reaches is measured.
        float py = iy + 0.5f, lo = 1e9f, hi = -1e9f;
        for (auto& p : puffs) {
            // Each of the four joins can swell the outline by k / 4, or 0.015 w, hence the 0.06 w;
            // the extra pixel leaves room for the smoothed edge.
            float r = p.r * w + 0.06f * w + 1, dy = py - (y + p.dy * w);
            if (std::fabs(dy) >= r) continue;
            float half = std::sqrt(r * r - dy * dy);
            lo = std::min(lo, cx + p.dx * w - half);
            hi = std::max(hi, cx + p.dx * w + half);
        }
        // A touch of blue-grey underneath gives the cloud volume.
        float t = Clamp01((py - (y - 0.45f * w)) / (0.45f * w));
        Color shade = Color::Lerp(c, under, t * t);
        // A row that no puff reaches still has lo far above hi, so nothing is measured.
        for (int ix = std::max(0, static_cast<int>(lo)); ix < std::min(m_nW, static_cast<int>(hi) + 1); ++ix) {
            float cov = Coverage(sdf(ix + 0.5f, py));
            if (cov > 0) Blend(ix, iy, shade, cov);
        }
    }
}

void Canvas::Sparkle(float cx, float cy, float r, Color c) {
    float sr = std::sqrt(r);
    FillShape(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1, [=](float px, float py) {
        float f = std::sqrt(std::fabs(px - cx)) + std::sqrt(std::fabs(py - cy)) - sr;
        // f is in square roots of pixels; the factor sr brings it back to about pixels, as
        // Coverage expects.
        return f * 2 * sr * 0.5f;
    }, c);
    Glow(cx, cy, r * 0.7f, c.WithAlpha(c.a * 0.5f));
}

void Canvas::WriteTo(Bitmap& out) const {
    static const float bayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    static_assert(kDitherPeriod == 4, "the pattern is 4 x 4");
    out.Width = m_nW;
    out.Height = m_nH;
    // Later bands find the size unchanged, so the resize keeps the rows that earlier ones wrote.
    out.Rgba.resize(static_cast<size_t>(m_nW) * m_nH * 4);
    uint8_t* o = out.Rgba.data() + static_cast<size_t>(m_nTop) * m_nW * 4;
    const float* p = m_listPx.data();
    for (int y = m_nTop; y < m_nEnd; ++y)
        for (int x = 0; x < m_nW; ++x, p += 4, o += 4) {
            float a = p[3];
            // Such alpha would round to 0 anyway. White instead of black keeps filtering from
            // darkening light edges.
            if (a <= 1.f / 512) {
                o[0] = o[1] = o[2] = 255;
                o[3] = 0;
                continue;
            }
            float inv = 255.f / a;
            // The threshold replaces the 0.5 of plain rounding: a value of 100.25 becomes 101 in 4
            // of 16 pixels and 100 in the rest. It follows the picture's own x and y, so the
            // pattern runs on across bands.
            float dither = (bayer[(y & 3) * 4 + (x & 3)] + 0.5f) / 16.f;
            for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(std::clamp(p[k] * inv + dither, 0.f, 255.f));
            o[3] = static_cast<uint8_t>(std::clamp(a * 255.f + 0.5f, 0.f, 255.f));
        }
}

}  // namespace ink::art
