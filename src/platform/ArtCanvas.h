#pragma once
// The art kit's easel: a float canvas with premultiplied colour and the few painting
// operations the pictures are made of. Distances are in pixels; edges get ~1 px of
// smoothing, so every shape is anti-aliased at whatever size it is drawn.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Math.h"

namespace ink {

struct Bitmap;

namespace art {

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
/// Coverage of a pixel whose centre lies at signed distance d (pixels) from an edge.
inline float Coverage(float d) { return Clamp01(0.5f - d); }
inline float Len(float x, float y) { return std::sqrt(x * x + y * y); }
/// Stable pseudo-random value in [0, 1) for an integer key.
float Hash01(uint32_t key);
/// atan2 good to ~0.01 rad, several times cheaper than the library call.
float FastAtan2(float y, float x);

// Signed distance functions, centred at the origin, y down.
float SdRoundBox(float px, float py, float hw, float hh, float r);
float SdStar5(float px, float py, float r, float rf);
float SdHeart(float px, float py);  // unit heart, tip at (0,0), lobes towards -y

class Canvas {
public:
    /// WriteTo's ordered dither repeats every this many columns (and rows).
    static constexpr int kDitherPeriod = 4;
    Canvas(int w, int h);
    /// A band of a w x h picture: only rows [nTop, nTop + nRows) are kept. Painting is
    /// done in the whole picture's pixels; the operations below clip to the band, and a
    /// painter's own loops over rows run from RowBegin to RowEnd, so a large picture
    /// painted band by band comes out as painted whole.
    Canvas(int w, int h, int nTop, int nRows);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    int Width() const { return m_nW; }
    int Height() const { return m_nH; }
    /// The rows kept: [RowBegin(), RowEnd()).
    int RowBegin() const { return m_nTop; }
    int RowEnd() const { return m_nEnd; }

    void Fill(Color c);
    /// Paints c over the pixel with the given coverage.
    void Blend(int x, int y, Color c, float fCoverage) {
        float a = c.a * fCoverage;
        if (a <= 0) return;
        assert(y >= m_nTop && y < m_nEnd && "painting outside the canvas's band: clip to RowBegin, RowEnd");
        float* p = &m_listPx[(static_cast<size_t>(y - m_nTop) * m_nW + x) * 4];
        float k = 1 - a;
        p[0] = c.r * a + p[0] * k;
        p[1] = c.g * a + p[1] * k;
        p[2] = c.b * a + p[2] * k;
        p[3] = a + p[3] * k;
    }
    void Set(int x, int y, Color c) {
        assert(y >= m_nTop && y < m_nEnd && "painting outside the canvas's band: clip to RowBegin, RowEnd");
        float* p = &m_listPx[(static_cast<size_t>(y - m_nTop) * m_nW + x) * 4];
        p[0] = c.r * c.a; p[1] = c.g * c.a; p[2] = c.b * c.a; p[3] = c.a;
    }
    Color Get(int x, int y) const;

    /// Over the pixel box [x0, x1) x [y0, y1) (clipped), paints shade(px, py) where
    /// sdf(px, py) < 0; px, py are pixel centres.
    template <class Sdf, class Shade>
    void FillShape(float x0, float y0, float x1, float y1, Sdf sdf, Shade shade) {
        int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
        int ix1 = std::min(m_nW, static_cast<int>(std::ceil(x1))), iy1 = std::min(m_nEnd, static_cast<int>(std::ceil(y1)));
        iy0 = std::max(iy0, m_nTop);
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float cov = Coverage(sdf(px, py));
                if (cov > 0) Blend(x, y, shade(px, py), cov);
            }
    }
    template <class Sdf>
    void FillShape(float x0, float y0, float x1, float y1, Sdf sdf, Color c) {
        FillShape(x0, y0, x1, y1, sdf, [c](float, float) { return c; });
    }

    // Scenery, used by the backgrounds and badges.
    /// Vertical gradient through stops (t from 0 at the top to 1 at the bottom).
    void VerticalGradient(const std::vector<std::pair<float, Color>>& stops);
    void Disc(float cx, float cy, float r, Color c, float fSoft = 1.f);
    /// Soft light: alpha falls from c.a at the centre to 0 at radius r.
    void Glow(float cx, float cy, float r, Color c);
    /// Fills below the curve y = top(x) with a gradient from cTop at the curve to cBottom
    /// at the canvas bottom; a lighter crest band of fCrest pixels when crest.a > 0.
    void Ridge(const std::function<float(float)>& top, Color cTop, Color cBottom, Color crest = Color::Clear(),
               float fCrest = 0);
    /// A puffy cloud of width w whose flat base sits at y.
    void Cloud(float cx, float y, float w, Color c);
    /// A four-pointed twinkle.
    void Sparkle(float cx, float cy, float r, Color c);

    /// 8-bit straight-alpha pixels, ordered-dithered so gradients do not band. out is
    /// made the whole picture's size; a band writes its own rows and leaves the rest.
    void WriteTo(Bitmap& out) const;

private:
    int m_nW, m_nH;
    int m_nTop = 0, m_nEnd = 0;  // the band kept, in the picture's rows
    std::vector<float> m_listPx;  // premultiplied RGBA
};

}  // namespace art
}  // namespace ink
