// Theme backgrounds and decorative badges. Every measure is a fraction of the picture's
// size (u is one canvas unit at a 720-wide picture), so they look the same at any size.
#include <array>

#include "platform/ArtCanvas.h"
#include "platform/ArtKit.h"

namespace ink::art {

namespace {

// Paints the theme backgrounds and the badges, laying each scene down from back to front, so the
// order of the calls decides what hides what. PaintBackground picks a painter by number and hands
// it the picture's size and the unit u; PaintBadge branches on the kind. Outlines are functions
// from x to a height, given to Ridge, while shapes are signed distances, negative inside, given to
// FillShape. Scattered details come from generators with fixed seeds, so a picture painted again,
// or band by band, gets the same layout. Loops that touch pixels themselves keep to RowBegin and
// RowEnd, which are rows of the whole picture.
constexpr float kTau = 6.2831853f;
using C = Color;

C Hex(uint32_t v, float a = 1.f) { return C::Hex(v).WithAlpha(a); }

// The state is only a counter that is hashed at each draw, so a sequence depends on the seed and
// on how many draws came before. Adding or removing one draw in a painter moves everything drawn
// later from the same generator. Seed 74 gives seed 73's sequence from its second value on.
struct Rng {
    uint32_t Seed;
    float Next() { return Hash01(Seed++ * 2654435761u); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    // n must be at least 1, since 0 would give index -1. With n = 3 a draw of 0.7 becomes 2.1 and
    // picks 2; the min keeps a draw that reaches 1 from returning 3.
    int Pick(int n) { return std::min(n - 1, static_cast<int>(Next() * n)); }
};

struct Wave {
    float Amp, Freq, Phase;  // amplitude as a fraction of height, cycles across the width
};

/// A gentle skyline: y = base + sum of sines, in pixels.
std::function<float(float)> Hills(const Canvas& cv, float fBase, std::initializer_list<Wave> waves) {
    float W = static_cast<float>(cv.Width()), H = static_cast<float>(cv.Height());
    // The returned function outlives the call, and an initializer_list does not own its elements
    // beyond the caller's expression, so the waves are copied. The canvas is not captured either,
    // only its size.
    std::vector<Wave> list(waves);
    return [=](float x) {
        float y = fBase * H;
        for (auto& w : list) y += w.Amp * H * std::sin(w.Freq * kTau * x / W + w.Phase);
        return y;
    };
}

/// Peaks made of slopes meeting at rounded tops (mountains, pines).
std::function<float(float)> Peaks(const Canvas& cv, uint32_t seed, int nCount, float fBase, float fLo, float fHi,
                                  float fSlope, float fRound) {
    float W = static_cast<float>(cv.Width()), H = static_cast<float>(cv.Height());
    struct Peak { float x, h; };
    std::vector<Peak> peaks;
    Rng rng{seed};
    // Each peak is placed at random inside its own slot, which keeps them from bunching up. The
    // slots together span -0.05 W to 1.05 W, so slopes also run in from beyond the edges. With 4
    // peaks, the first at mid-slot stands at 0.5 / 4 * 1.1 - 0.05 = 0.0875 of the width.
    for (int i = 0; i < nCount; ++i)
        peaks.push_back({(i + rng.Range(0.1f, 0.9f)) * W / nCount * 1.1f - 0.05f * W, rng.Range(fLo, fHi) * H});
    return [=](float x) {
        // Starting from 0 makes the ground flat at the base line wherever no peak reaches.
        float best = 0;
        for (auto& p : peaks) {
            float dx = std::fabs(x - p.x);
            float r = fRound * W;
            // At dx = r both formulas give r / 2 and rise at the same rate, so the rounded top
            // runs into the straight slope without a kink.
            float drop = dx < r ? dx * dx / (2 * r) : dx - r / 2;  // parabola at the top, then straight
            best = std::max(best, p.h - drop * fSlope);
        }
        // Rows count downwards, so a taller peak means a smaller y.
        return fBase * H - best;
    };
}

/// A bank of cloud tops: overlapping arcs along a base line.
std::function<float(float)> Billows(const Canvas& cv, uint32_t seed, float fBase, float fLo, float fHi) {
    float W = static_cast<float>(cv.Width()), base = fBase * cv.Height();
    std::vector<std::pair<float, float>> arcs;
    Rng rng{seed};
    // Arcs start left of the picture and end past its right edge, so the borders are covered too.
    // Each step is at least the current radius, so fLo has to be above zero for x to move on.
    for (float x = -0.1f * W; x < 1.1f * W;) {
        float r = rng.Range(fLo, fHi) * W;
        arcs.push_back({x, r});
        x += r * rng.Range(1.0f, 1.4f);
    }
    // Returns the highest arc above x. Between arcs, or where none reaches, the outline falls back
    // to the base line.
    return [=](float x) {
        float best = base;
        for (auto& [ax, r] : arcs)
            if (float dx = x - ax; std::fabs(dx) < r) best = std::min(best, base - std::sqrt(r * r - dx * dx));
        return best;
    };
}

void Stars(Canvas& cv, uint32_t seed, int n, float fMaxY, float u) {
    Rng rng{seed};
    for (int i = 0; i < n; ++i) {
        float x = rng.Range(0, cv.Width()), y = rng.Range(0, fMaxY * cv.Height());
        float r = rng.Range(0.6f, 1.9f) * u;
        C c = rng.Next() < 0.3f ? Hex(0xFFF1C9) : Hex(0xFFFFFF);
        cv.Disc(x, y, r, c.WithAlpha(rng.Range(0.35f, 1.f)));
    }
    // Integer division: 110 stars bring 9 sparkles, 40 bring 3, and fewer than 12 bring none.
    for (int i = 0; i < n / 12; ++i)
        cv.Sparkle(rng.Range(0, cv.Width()), rng.Range(0, fMaxY * cv.Height()), rng.Range(5, 10) * u, Hex(0xFFFFFF, 0.9f));
}

// Scatters discs over the whole picture. The alpha given with a colour is its upper limit, as each
// disc keeps a random 0.3 to 1 of it. The colour list must not be empty, because Pick needs at
// least one entry.
void Bokeh(Canvas& cv, uint32_t seed, int n, float u, std::initializer_list<C> colours) {
    std::vector<C> list(colours);
    Rng rng{seed};
    for (int i = 0; i < n; ++i) {
        float r = rng.Range(10, 64) * u;
        C c = list[rng.Pick(static_cast<int>(list.size()))];
        cv.Disc(rng.Range(0, cv.Width()), rng.Range(0, cv.Height()), r, c.WithAlpha(c.a * rng.Range(0.3f, 1.f)), r * 0.18f);
    }
}

/// Distance to a triangle's edges (exact near them, which is all anti-aliasing needs).
std::function<float(float, float)> Triangle(float ax, float ay, float bx, float by, float cx, float cy) {
    struct Edge { float nx, ny, c; };
    // Builds one side as a unit normal and an offset, so that nx * x + ny * y + c is the distance
    // from the line through its two points, which must differ. (ox, oy) is the opposite corner: if
    // it comes out positive the signs are flipped, so the inside is negative whichever way round
    // the corners are listed. The mirrored ribbon folds rely on that.
    auto edge = [](float x0, float y0, float x1, float y1, float ox, float oy) {
        float nx = y1 - y0, ny = x0 - x1, l = Len(nx, ny);
        nx /= l; ny /= l;
        float c = -(nx * x0 + ny * y0);
        if (nx * ox + ny * oy + c > 0) { nx = -nx; ny = -ny; c = -c; }  // outward normal
        return Edge{nx, ny, c};
    };
    std::array<Edge, 3> e = {edge(ax, ay, bx, by, cx, cy), edge(bx, by, cx, cy, ax, ay), edge(cx, cy, ax, ay, bx, by)};
    return [e](float px, float py) {
        // The inside is where all three sides are negative, so the largest of the three decides;
        // the start value only has to lie below any real distance.
        float d = -1e9f;
        for (auto& k : e) d = std::max(d, k.nx * px + k.ny * py + k.c);
        return d;
    };
}

void Rect(Canvas& cv, float x0, float y0, float x1, float y1, float r, C c) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    // The extra pixel around the box leaves room for partly covered pixels along its edge.
    cv.FillShape(x0 - 1, y0 - 1, x1 + 1, y1 + 1, [=](float px, float py) { return SdRoundBox(px - cx, py - cy, hw, hh, r); }, c);
}

// ---- the twelve backgrounds ------------------------------------------------------

void NightSky(Canvas& cv, float W, float H, float u) {
    cv.VerticalGradient({{0, Hex(0x0B1033)}, {0.45f, Hex(0x231C5A)}, {0.8f, Hex(0x4A3577)}, {1, Hex(0x6A4583)}});
    Stars(cv, 11, 110, 0.75f, u);
    // Between the home screen's head bar and its logo: higher up, the bar hides it.
    float mx = 0.83f * W, my = 0.215f * H, mr = 0.05f * W;
    cv.Glow(mx, my, 0.42f * W, Hex(0xB7A8FF, 0.28f));
    // A crescent: the moon's disc minus a second disc of radius 0.86 mr, set 0.45 mr to the right
    // and 0.25 mr up. The centres are about 0.515 mr apart, so the cut goes past the rim at the
    // upper right (0.515 + 0.86 = 1.375) and leaves a body about 0.655 mr thick at the lower left.
    cv.FillShape(mx - mr - 2, my - mr - 2, mx + mr + 2, my + mr + 2, [=](float px, float py) {
        return std::max(Len(px - mx, py - my) - mr, -(Len(px - mx - 0.45f * mr, py - my + 0.25f * mr) - 0.86f * mr));
    }, Hex(0xFFF4D6));
    cv.Ridge(Hills(cv, 0.80f, {{0.02f, 1.3f, 0.4f}, {0.012f, 3.1f, 1.7f}}), Hex(0x2E2466), Hex(0x1D1748));
    cv.Ridge(Hills(cv, 0.88f, {{0.018f, 0.9f, 2.2f}, {0.01f, 2.6f, 0.3f}}), Hex(0x171239), Hex(0x0E0B26));
}

void Meadow(Canvas& cv, float W, float H, float u) {
    cv.VerticalGradient({{0, Hex(0x5EC8F8)}, {0.55f, Hex(0xB5E9FF)}, {0.75f, Hex(0xE8FAFF)}});
    cv.Glow(0.2f * W, 0.13f * H, 0.5f * W, Hex(0xFFF7C2, 0.75f));
    cv.Disc(0.2f * W, 0.13f * H, 0.08f * W, Hex(0xFFF3B0), 2 * u);
    cv.Cloud(0.64f * W, 0.22f * H, 0.38f * W, Hex(0xFFFFFF, 0.96f));
    cv.Cloud(0.24f * W, 0.35f * H, 0.26f * W, Hex(0xFFFFFF, 0.92f));
    cv.Cloud(0.9f * W, 0.42f * H, 0.2f * W, Hex(0xFFFFFF, 0.9f));
    cv.Ridge(Hills(cv, 0.66f, {{0.025f, 1.1f, 0.5f}, {0.01f, 2.7f, 1.1f}}), Hex(0xA8E08C), Hex(0x8CCB70));
    cv.Ridge(Hills(cv, 0.75f, {{0.03f, 0.8f, 2.6f}, {0.012f, 2.2f, 0.2f}}), Hex(0x74C45C), Hex(0x58AD46),
             Hex(0x9BDB7E), 8 * u);
    // Kept in a variable because the flowers below need the same outline to stand on this hill and
    // not in the sky.
    auto near = Hills(cv, 0.85f, {{0.025f, 1.2f, 4.0f}, {0.01f, 3.3f, 2.0f}});
    cv.Ridge(near, Hex(0x52AB48), Hex(0x3A8A36), Hex(0x80D16C), 8 * u);
    Rng rng{23};
    const C petals[] = {Hex(0xFFFFFF), Hex(0xFF8FB1), Hex(0xFFE066)};
    for (int i = 0; i < 40; ++i) {
        float x = rng.Range(0, W), top = near(x);
        float y = top + rng.Range(0.02f, 1.f) * (H - top);
        // Flowers grow towards the viewer: the factor runs from 0.6 at the hill line to 1.2 at the
        // bottom edge, so a flower drawn as 4 u halfway down gets 3.6 u. The outline never goes
        // below 0.885 H, so H - top cannot be zero.
        float r = rng.Range(2.5f, 5.f) * u * (0.6f + 0.6f * (y - top) / (H - top));
        cv.Disc(x, y, r, petals[rng.Pick(3)]);
        cv.Disc(x, y, r * 0.4f, Hex(0xFFB300));
    }
}

void Blush(Canvas& cv, float W, float H, float u) {
    cv.VerticalGradient({{0, Hex(0xFF8FA3)}, {0.5f, Hex(0xFFB3A7)}, {1, Hex(0xFFE0C7)}});
    cv.Glow(0.2f * W, 0.25f * H, 0.7f * W, Hex(0xFFFFFF, 0.25f));
    cv.Glow(0.85f * W, 0.7f * H, 0.55f * W, Hex(0xFFD1DC, 0.35f));
    Bokeh(cv, 31, 42, u, {Hex(0xFFFFFF, 0.28f), Hex(0xFFE3EA, 0.3f), Hex(0xFFF2B3, 0.25f), Hex(0xFF7E9D, 0.18f)});
    // Both ridges have alpha below 1, so the gradient and the discs already painted shimmer
    // through them.
    cv.Ridge(Hills(cv, 0.86f, {{0.02f, 1.0f, 0.6f}, {0.008f, 3.0f, 1.2f}}), Hex(0xFFC2C7, 0.7f), Hex(0xFFC9BD, 0.8f));
    cv.Ridge(Hills(cv, 0.92f, {{0.015f, 1.4f, 2.6f}, {0.006f, 3.7f, 0.1f}}), Hex(0xFF9FB0, 0.65f), Hex(0xFFB0A6, 0.8f));
}

void SeaSunset(Canvas& cv, float W, float H, float u) {
    // The waterline, shared by the glow, the sun, the sea and the reflections. The last gradient
    // stop repeats the 0.66, so the two have to change together.
    float hz = 0.66f * H;
    cv.VerticalGradient({{0, Hex(0x2B1E55)}, {0.32f, Hex(0x7B3F7A)}, {0.53f, Hex(0xE0656A)}, {0.66f, Hex(0xFFB36B)}});
    Stars(cv, 41, 40, 0.3f, u);
    cv.Glow(0.5f * W, hz - 0.02f * H, 0.75f * W, Hex(0xFFC27A, 0.5f));
    float sr = 0.14f * W;
    // The second term cuts the disc at the waterline and leaves the upper half. The colour runs
    // from the sun's top at hz - sr down to the water.
    cv.FillShape(0.5f * W - sr - 2, hz - sr - 2, 0.5f * W + sr + 2, hz + 1, [=](float px, float py) {
        return std::max(Len(px - 0.5f * W, py - hz) - sr, py - hz);
    }, [=](float, float py) { return C::Lerp(Hex(0xFFEDB0), Hex(0xFF9E5E), Clamp01((py - (hz - sr)) / sr)); });
    cv.Ridge([=](float) { return hz; }, Hex(0x7A4A86), Hex(0x1E1436));
    Rng rng{43};
    for (int i = 0; i < 14; ++i) {
        // Squaring t packs the strips near the horizon and spreads them towards the viewer: the
        // offset is 0.012 H for the first strip and 0.232 H for the last. The strips also get
        // narrower and fade from alpha 0.7 to 0.1 on the way.
        float t = i / 13.f, y = hz + (0.012f + 0.22f * t * t) * H;
        float hw = sr * (1.1f - 0.6f * t) * rng.Range(0.6f, 1.f);
        float x = 0.5f * W + rng.Range(-0.2f, 0.2f) * sr;
        Rect(cv, x - hw, y - 2.5f * u, x + hw, y + 2.5f * u, 2.5f * u, Hex(0xFFC27A, 0.6f * (1 - t) + 0.1f));
    }
    for (int i = 0; i < 26; ++i) {
        float y = rng.Range(hz + 0.03f * H, H), x = rng.Range(0, W), hw = rng.Range(14, 40) * u;
        Rect(cv, x - hw, y - 1.5f * u, x + hw, y + 1.5f * u, 1.5f * u, Hex(0xFFFFFF, 0.08f));
    }
}

void Mountains(Canvas& cv, float W, float H, float u) {
    cv.VerticalGradient({{0, Hex(0x3E2C6E)}, {0.4f, Hex(0xB25C8E)}, {0.68f, Hex(0xFFA07A)}, {1, Hex(0xFFD6A0)}});
    cv.Glow(0.5f * W, 0.55f * H, 0.7f * W, Hex(0xFFE0A0, 0.6f));
    cv.Disc(0.5f * W, 0.56f * H, 0.1f * W, Hex(0xFFF0C8), 2 * u);
    cv.Cloud(0.22f * W, 0.30f * H, 0.3f * W, Hex(0xFFC9B0, 0.55f));
    cv.Cloud(0.8f * W, 0.24f * H, 0.24f * W, Hex(0xFFC9B0, 0.45f));
    cv.Ridge(Peaks(cv, 51, 4, 0.74f, 0.16f, 0.26f, 1.0f, 0.05f), Hex(0x9279B5), Hex(0x6E5696), Hex(0xFBEFFF, 0.85f), 10 * u);
    cv.Ridge(Peaks(cv, 53, 5, 0.82f, 0.09f, 0.16f, 0.9f, 0.06f), Hex(0x5B4586), Hex(0x3F2F66), Hex(0x7C64A8), 6 * u);
    cv.Ridge(Hills(cv, 0.9f, {{0.02f, 1.1f, 0.3f}, {0.01f, 2.9f, 1.9f}}), Hex(0x2E2150), Hex(0x1C1433));
    Rng rng{57};
    for (int i = 0; i < 5; ++i) {  // birds: two arcs each
        float bx = rng.Range(0.15f, 0.85f) * W, by = rng.Range(0.12f, 0.4f) * H, s = rng.Range(7, 12) * u;
        for (float side : {-1.f, 1.f})
            cv.FillShape(bx - 2 * s, by - s, bx + 2 * s, by + s, [=](float px, float py) {
                float cx = bx + side * s;
                // Each wing is a thin circle line of radius s, centred s to the side and 0.6 s
                // below the bird, cut off under by + 0.1 s. What is left rises to 0.4 s above by
                // and ends about 0.13 s from the middle, so the two wings nearly touch.
                return std::max(std::fabs(Len(px - cx, py - by - s * 0.6f) - s) - 0.12f * s,
                                py - by - 0.1f * s);
            }, Hex(0x3A2550, 0.8f));
    }
}

void CityTeal(Canvas& cv, float W, float H, float u) {
    cv.VerticalGradient({{0, Hex(0x0B6E79)}, {0.6f, Hex(0x17A2A0)}, {1, Hex(0x7FDCC9)}});
    float period = 64 * u;
    for (int y = cv.RowBegin(); y < std::min(cv.RowEnd(), static_cast<int>(0.75f * H)); ++y)
        for (int x = 0; x < cv.Width(); ++x) {
            // x + y is constant along a diagonal, which gives slanted stripes. With u = 1 the
            // period is 64 pixels: a sum of 48 gives f = 0.75, inside a stripe, and a sum of 16
            // gives 0.25, between stripes. The Smooth calls soften both edges.
            float t = (x + y) / period;
            float f = t - std::floor(t);
            cv.Blend(x, y, Hex(0xFFFFFF), 0.04f * Smooth(0.45f, 0.5f, f) * (1 - Smooth(0.95f, 1.f, f)));
        }
    Rng rng{61};
    for (int i = 0; i < 14; ++i) {
        float s = rng.Range(24, 100) * u, x = rng.Range(0, W), y = rng.Range(0.05f, 0.6f) * H;
        Rect(cv, x - s / 2, y - s / 2, x + s / 2, y + s / 2, s * 0.22f, Hex(0xFFFFFF, rng.Range(0.05f, 0.13f)));
    }
    cv.Glow(0.5f * W, 0.78f * H, 0.7f * W, Hex(0xC8FFF0, 0.35f));
    // Row 0 is the paler, taller skyline at the back; row 1 is painted over it, darker and lower,
    // with brighter windows.
    for (int row = 0; row < 2; ++row) {
        C body = row == 0 ? Hex(0x1A7C86) : Hex(0x0A4F5A);
        float x = -rng.Range(0, 40) * u;
        while (x < W) {
            float bw = rng.Range(52, 110) * u;
            float top = H * (row == 0 ? rng.Range(0.62f, 0.74f) : rng.Range(0.74f, 0.86f));
            Rect(cv, x, top, x + bw - 6 * u, H + 10, 4 * u, body);
            // Every window takes one draw, lit or not, so the number of draws depends on the
            // building's size. Leaving out windows that fall outside the current rows would shift
            // all later buildings, and bands would no longer fit together. A building 100 u wide
            // has 4 columns, at 12, 30, 48 and 66 u.
            for (float wy = top + 16 * u; wy < H - 12 * u; wy += 22 * u)
                for (float wx = x + 12 * u; wx < x + bw - 24 * u; wx += 18 * u)
                    if (rng.Next() < (row == 0 ? 0.25f : 0.4f))
                        Rect(cv, wx, wy, wx + 8 * u, wy + 10 * u, 2 * u, Hex(0xFFE9A3, row == 0 ? 0.5f : 0.9f));
            x += bw;
        }
    }
}

void CloudSea(Canvas& cv, float W, float H, float u) {
    cv.VerticalGradient({{0, Hex(0x6EC1FF)}, {0.6f, Hex(0xBDE4FF)}, {1, Hex(0xEAF6FF)}});
    cv.Glow(0.15f * W, 0.1f * H, 0.6f * W, Hex(0xFFFFFF, 0.65f));
    Rng rng{71};
    for (int i = 0; i < 6; ++i)
        cv.Cloud(rng.Range(0, W), rng.Range(0.15f, 0.6f) * H, rng.Range(0.16f, 0.3f) * W, Hex(0xFFFFFF, rng.Range(0.7f, 0.95f)));
    cv.Ridge(Billows(cv, 73, 0.84f, 0.07f, 0.12f), Hex(0xE9F5FF, 0.9f), Hex(0xD4E9FA));
    cv.Ridge(Billows(cv, 74, 0.89f, 0.08f, 0.13f), Hex(0xF7FBFF), Hex(0xE2F0FB));
    cv.Ridge(Billows(cv, 75, 0.95f, 0.09f, 0.14f), Hex(0xFFFFFF), Hex(0xF2F8FD));
    for (int i = 0; i < 4; ++i) {  // paper planes' dotted trails
        float x0 = rng.Range(0.1f, 0.6f) * W, y0 = rng.Range(0.2f, 0.55f) * H;
        // Each dot goes 14 u right and 5 u up, with a sine bend on top. The last one, k = 8, ends
        // 112 u to the right and about 34 u above the start.
        for (int k = 0; k < 9; ++k)
            cv.Disc(x0 + k * 14 * u, y0 - k * 5 * u - 10 * u * std::sin(k * 0.7f), 2 * u, Hex(0xFFFFFF, 0.7f));
    }
}

void Sunburst(Canvas& cv, float W, float H, float u) {
    float cx = 0.5f * W, cy = 0.38f * H, diag = Len(W, H);
    const int nRays = 18;
    C base = Hex(0xFFC93C), ray = Hex(0xFFDA63), edge = Hex(0xFF9F1C);
    // This loop sets every pixel of the rows being painted instead of blending, so it serves as
    // the base layer and has to run before anything else.
    for (int y = cv.RowBegin(); y < cv.RowEnd(); ++y)
        for (int x = 0; x < cv.Width(); ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy, r = Len(dx, dy);
            // Turns the angle into a ray number from 0 to 18; f is the position inside that
            // sector.
            float a = (FastAtan2(dy, dx) / kTau + 0.5f) * nRays;
            float f = a - std::floor(a);
            // A ray fills the middle half of its sector. The angular gap to its edge times r is a
            // length in pixels, so edges stay equally sharp at any distance: at f = 0.5 and r =
            // 360 it is 0.25 * 6.283 / 18 * 360 = 31.4. It is positive inside, hence the minus
            // sign for Coverage.
            float dist = (0.25f - std::fabs(f - 0.5f)) * kTau / nRays * r;  // pixels to the ray's edge
            C c = C::Lerp(base, ray, Coverage(-dist));
            cv.Set(x, y, C::Lerp(c, edge, Smooth(0.2f, 0.75f, r / diag)));
        }
    cv.Glow(cx, cy, 0.45f * W, Hex(0xFFFFFF, 0.55f));
    Rng rng{81};
    const C bits[] = {Hex(0xFF5D8F), Hex(0x4CC9F0), Hex(0x7BE07B), Hex(0xB388FF), Hex(0xFFFFFF)};
    for (int i = 0; i < 60; ++i) {
        float x = rng.Range(0, W), y = rng.Range(0, H), hw = rng.Range(5, 9) * u, hh = rng.Range(2.5f, 4) * u;
        float ang = rng.Range(0, kTau), cs = std::cos(ang), sn = std::sin(ang);
        C c = bits[rng.Pick(5)];
        cv.FillShape(x - hw - 2, y - hw - 2, x + hw + 2, y + hw + 2, [=](float px, float py) {
            // Turns the pixel back by the piece's angle, so an upright box can be measured in
            // place of a rotated one.
            float lx = (px - x) * cs + (py - y) * sn, ly = -(px - x) * sn + (py - y) * cs;
            return SdRoundBox(lx, ly, hw, hh, hh * 0.6f);
        }, c);
    }
    cv.Ridge(Hills(cv, 0.93f, {{0.012f, 1.5f, 0.5f}}), Hex(0xFFB02E, 0.8f), Hex(0xFF9A1F, 0.9f));
}

void Underwater(Canvas& cv, float W, float H, float u) {
    cv.VerticalGradient({{0, Hex(0x5FD4F4)}, {0.35f, Hex(0x1FA2D6)}, {0.75f, Hex(0x0B5FA5)}, {1, Hex(0x083D77)}});
    Rng rng{91};
    for (int b = 0; b < 6; ++b) {  // light beams from the surface
        float x0 = rng.Range(-0.1f, 1.0f) * W, slope = rng.Range(0.15f, 0.35f), w0 = rng.Range(20, 50) * u;
        for (int y = cv.RowBegin(); y < std::min(cv.RowEnd(), static_cast<int>(0.75f * H)); ++y) {
            // The beam leans right as it goes down, widens from w0 to 2.5 w0 at 0.75 H, and loses
            // its light completely there through the factor 1 - fy.
            float fy = y / (0.75f * H), cxl = x0 + y * slope, hw = w0 * (1 + 1.5f * fy);
            // Clamping to the picture also handles a beam that lies fully outside: xa then is not
            // below xb and the inner loop does nothing.
            int xa = std::max(0, static_cast<int>(cxl - hw)), xb = std::min(cv.Width(), static_cast<int>(cxl + hw) + 1);
            for (int x = xa; x < xb; ++x) {
                float t = 1 - std::fabs(x + 0.5f - cxl) / hw;
                if (t > 0) cv.Blend(x, y, Hex(0xFFFFFF), 0.12f * t * (1 - fy));
            }
        }
    }
    cv.Ridge(Hills(cv, 0.84f, {{0.02f, 1.2f, 1.0f}, {0.008f, 3.2f, 0.4f}}), Hex(0x1E6F99, 0.9f), Hex(0x164F7D));
    for (int s = 0; s < 7; ++s) {  // seaweed: a wavy stem of overlapping discs
        float x0 = rng.Range(0.03f, 0.97f) * W, len = rng.Range(0.1f, 0.22f) * H, ph = rng.Range(0, kTau);
        C c = rng.Next() < 0.5f ? Hex(0x2FA36B) : Hex(0x23875A);
        // The sway is multiplied by t, so the root stays in place while the tip swings by up to 10
        // u. The radius shrinks from 7 u to 3 u, and the small step keeps the discs overlapping
        // into one stem.
        for (float t = 0; t < 1; t += 0.012f)
            cv.Disc(x0 + std::sin(t * 9 + ph) * 10 * u * t, H - t * len, (7 - 4 * t) * u, c);
    }
    // Painted after the seaweed, whose stems start at the bottom edge, so the sand covers their
    // roots.
    cv.Ridge(Hills(cv, 0.9f, {{0.015f, 1.0f, 2.5f}, {0.006f, 2.8f, 1.0f}}), Hex(0xF3D9A4), Hex(0xD9B779), Hex(0xFFF1CC), 6 * u);
    for (int i = 0; i < 34; ++i) {
        float x = rng.Range(0, W), y = rng.Range(0.05f, 0.85f) * H, r = rng.Range(4, 18) * u;
        // The outline is 0.12 r to each side of the circle but at least 0.8 pixels, so small
        // bubbles do not vanish: r = 4 would give only 0.48.
        cv.FillShape(x - r - 2, y - r - 2, x + r + 2, y + r + 2,
                     [=](float px, float py) { return std::fabs(Len(px - x, py - y) - r) - std::max(0.8f, 0.12f * r); },
                     Hex(0xFFFFFF, 0.45f));
        cv.Disc(x - 0.4f * r, y - 0.4f * r, 0.22f * r, Hex(0xFFFFFF, 0.6f));
    }
}

void Autumn(Canvas& cv, float W, float H, float u) {
    cv.VerticalGradient({{0, Hex(0xFFB26B)}, {0.5f, Hex(0xFFD3A0)}, {0.75f, Hex(0xFFE9CC)}});
    cv.Glow(0.74f * W, 0.3f * H, 0.6f * W, Hex(0xFFF1D6, 0.7f));
    cv.Disc(0.74f * W, 0.3f * H, 0.09f * W, Hex(0xFFF6E0), 2 * u);
    cv.Ridge(Hills(cv, 0.68f, {{0.025f, 0.9f, 0.2f}, {0.01f, 2.4f, 1.3f}}), Hex(0xF3A15C), Hex(0xE58A45));
    auto mid = Hills(cv, 0.77f, {{0.03f, 0.7f, 2.0f}, {0.012f, 2.1f, 0.7f}});
    Rng rng{101};
    const C crowns[] = {Hex(0xE2553A), Hex(0xF2A03D), Hex(0xC7362B), Hex(0xF7C04A)};
    for (int i = 0; i < 8; ++i) {
        // The foot is sunk 6 u below the hill line. The ridge from the same outline is painted
        // after the trees and hides the trunk ends, so they seem to grow out of the hill.
        float x = (i + rng.Range(0.2f, 0.8f)) * W / 8, s = rng.Range(26, 40) * u, y = mid(x) + 6 * u;
        Rect(cv, x - 0.12f * s, y - 1.1f * s, x + 0.12f * s, y + 4 * u, 2 * u, Hex(0x6B2F1E));
        cv.Disc(x, y - 1.4f * s, s, crowns[rng.Pick(4)]);
        cv.Disc(x - 0.3f * s, y - 1.7f * s, 0.35f * s, Hex(0xFFFFFF, 0.18f), 0.3f * s);
    }
    cv.Ridge(mid, Hex(0xD9673A), Hex(0xC4532D));
    cv.Ridge(Hills(cv, 0.87f, {{0.02f, 1.3f, 3.6f}, {0.01f, 3.1f, 0.9f}}), Hex(0x9E3B26), Hex(0x7A2C1E), Hex(0xC65A35), 8 * u);
    for (int i = 0; i < 30; ++i) {  // leaves: the lens where two discs meet
        float x = rng.Range(0, W), y = rng.Range(0, 0.8f * H), s = rng.Range(7, 13) * u;
        float ang = rng.Range(0, kTau), cs = std::cos(ang), sn = std::sin(ang);
        C c = crowns[rng.Pick(4)];
        cv.FillShape(x - s - 2, y - s - 2, x + s + 2, y + s + 2, [=](float px, float py) {
            float lx = (px - x) * cs + (py - y) * sn, ly = -(px - x) * sn + (py - y) * cs;
            // Both discs have radius s and centres 0.6 s above and below, so their overlap is 1.6
            // s long (2 * sqrt(1 - 0.36)) and 0.8 s thick.
            return std::max(Len(lx, ly - 0.6f * s) - s, Len(lx, ly + 0.6f * s) - s);
        }, c);
    }
}

void Aurora(Canvas& cv, float W, float H, float u) {
    cv.VerticalGradient({{0, Hex(0x04101E)}, {0.5f, Hex(0x0A2540)}, {1, Hex(0x123B4F)}});
    Stars(cv, 111, 130, 0.8f, u);
    struct Curtain { float base, amp, freq, ph; C low, high; };
    const Curtain curtains[] = {{0.30f, 0.05f, 1.1f, 0.3f, Hex(0x4BF0A0), Hex(0x36D1DC)},
                                {0.40f, 0.04f, 1.6f, 2.1f, Hex(0x7CF29A), Hex(0xB28DFF)}};
    for (auto& k : curtains) {
        for (int x = 0; x < cv.Width(); ++x) {
            float fx = x / W;
            float yc = (k.base + k.amp * std::sin(k.freq * kTau * fx + k.ph) + 0.02f * std::sin(5.3f * kTau * fx)) * H;
            // Two sines of different pace make uneven vertical streaks; the factor stays between
            // 0.1 and 1, so a curtain never breaks off entirely.
            float streak = 0.55f + 0.45f * std::sin(fx * 61 + k.ph) * std::sin(fx * 23 + 1.3f);
            float tall = 0.22f * H;
            int y0 = std::max(cv.RowBegin(), static_cast<int>(yc - tall)), y1 = std::min(cv.RowEnd(), static_cast<int>(yc + 0.03f * H));
            for (int y = y0; y < y1; ++y) {
                float d = (yc - (y + 0.5f)) / tall;  // 0 at the hem, 1 at the top
                // Above the hem the light falls off with the square, to a quarter halfway up.
                // Below it, the light fades linearly over 0.03 H: at a height of 1280 that is 38.4
                // pixels, with half left after 19.2.
                float a = d >= 0 ? (1 - d) * (1 - d) : Clamp01(1 + d * tall / (0.03f * H));
                cv.Blend(x, y, C::Lerp(k.low, k.high, Clamp01(d)), 0.5f * a * streak);
            }
        }
    }
    // Far pines, the snowfield in front of their feet, then tall pines at the sides.
    cv.Ridge(Peaks(cv, 117, 26, 0.93f, 0.04f, 0.1f, 3.0f, 0.004f), Hex(0x0F2E3C), Hex(0x0C2532));
    cv.Ridge(Hills(cv, 0.925f, {{0.008f, 1.0f, 0.8f}, {0.004f, 3.0f, 2.0f}}), Hex(0xDDEBF5), Hex(0xA9C2D6));
    cv.Ridge([pines = Peaks(cv, 113, 9, 1.0f, 0.1f, 0.2f, 3.4f, 0.004f), W](float x) {
        float y = pines(x);
        float edge = std::fabs(x / W - 0.5f) * 2;  // tall at the sides, none in the middle
        // A height of at least 10000 lies below the picture, so nothing is painted there. Pines
        // remain where edge is above 0.55, the outer 22.5% on each side: x below 162 or above 558
        // at a width of 720.
        return edge > 0.55f ? y : std::max(y, 1e4f);
    }, Hex(0x07202B), Hex(0x04141C));
}

void Rainbow(Canvas& cv, float W, float H, float u) {
    cv.VerticalGradient({{0, Hex(0xC9B8FF)}, {0.5f, Hex(0xF2C4E6)}, {1, Hex(0xFFE3EC)}});
    float gap = 80 * u;
    // Odd rows are shifted by half a gap, and both loops run past the edges so that dots cut by
    // the border are drawn too.
    for (int row = 0; row * gap < H + gap; ++row)
        for (float x = (row & 1) * gap / 2; x < W + gap; x += gap) cv.Disc(x, row * gap, 6 * u, Hex(0xFFFFFF, 0.22f));
    float cx = 0.5f * W, cy = 0.74f * H, r0 = 0.32f * W, band = 0.035f * W;
    const C bands[] = {Hex(0xC5A3FF), Hex(0x8AC8FF), Hex(0x9BE89B), Hex(0xFFF08A), Hex(0xFFC27A), Hex(0xFF8A8A)};
    for (int i = 0; i < 6; ++i) {
        // rm is the middle of band i, counted from the inside out; at a width of 720 a band is
        // 25.2 pixels and the first rm is 243. The extra 0.5 in the distance makes neighbours
        // overlap by a pixel so no gap shows between them, and py - cy keeps only the upper half.
        float rm = r0 + (i + 0.5f) * band, R = r0 + 6 * band;
        cv.FillShape(cx - R - 2, cy - R - 2, cx + R + 2, cy + 1, [=](float px, float py) {
            return std::max(std::fabs(Len(px - cx, py - cy) - rm) - band / 2 - 0.5f, py - cy);
        }, bands[i].WithAlpha(0.8f));
    }
    // These two clouds stand over the feet of the arch and hide its flat cut, so they must follow
    // the bands.
    cv.Cloud(0.14f * W, 0.76f * H, 0.42f * W, Hex(0xFFFFFF));
    cv.Cloud(0.86f * W, 0.76f * H, 0.42f * W, Hex(0xFFFFFF));
    cv.Cloud(0.3f * W, 0.2f * H, 0.24f * W, Hex(0xFFFFFF, 0.8f));
    cv.Cloud(0.78f * W, 0.14f * H, 0.18f * W, Hex(0xFFFFFF, 0.7f));
    cv.Ridge(Billows(cv, 123, 0.9f, 0.06f, 0.1f), Hex(0xFFF6FA, 0.85f), Hex(0xFFEAF1));
    cv.Ridge(Billows(cv, 125, 0.96f, 0.07f, 0.11f), Hex(0xFFFFFF), Hex(0xFFF6F9));
    Rng rng{121};
    for (int i = 0; i < 8; ++i)
        cv.Sparkle(rng.Range(0, W), rng.Range(0, 0.6f * H), rng.Range(6, 11) * u, Hex(0xFFFFFF, 0.9f));
}

}  // namespace

void PaintBackground(Canvas& cv, int nIndex) {
    using Painter = void (*)(Canvas&, float, float, float);
    // The order here is the numbering of the "bg:N" names. Adding a painter means raising
    // kBackgroundCount as well; with fewer entries than that count the rest would be null
    // pointers.
    static constexpr std::array<Painter, ArtKit::kBackgroundCount> painters = {
        NightSky, Meadow, Blush, SeaSunset, Mountains, CityTeal, CloudSea, Sunburst, Underwater, Autumn, Aurora, Rainbow};
    float W = static_cast<float>(cv.Width()), H = static_cast<float>(cv.Height());
    // Numbers outside the range are pulled in: 0 paints the first background and 13 the last.
    int i = std::clamp(nIndex, 1, ArtKit::kBackgroundCount) - 1;
    painters[i](cv, W, H, W / 720.f);
}

// ---- badges ----------------------------------------------------------------------

void PaintBadge(Canvas& cv, PictureSpec::Kind kind, const std::string& sLang) {
    struct Palette { C top, bottom, dark; };
    // Any language other than "es" and "fr" gets the blue palette, "en" included.
    const Palette pal = sLang == "es" ? Palette{Hex(0xFF7A59), Hex(0xD1343B), Hex(0x8E1F2A)}
                        : sLang == "fr" ? Palette{Hex(0x8C7BFF), Hex(0x4B3BC4), Hex(0x2C2180)}
                                        : Palette{Hex(0x4FA3FF), Hex(0x2456C7), Hex(0x173A8A)};
    float W = static_cast<float>(cv.Width()), H = static_cast<float>(cv.Height());
    float cx = W / 2, cy = H / 2, m = std::min(W, H);
    // Colour for FillShape that depends on the row alone: a at y0 and above, b at y1 and below. y0
    // and y1 must differ, as their difference is the divisor.
    auto vgrad = [](C a, C b, float y0, float y1) {
        return [=](float, float py) { return C::Lerp(a, b, Clamp01((py - y0) / (y1 - y0))); };
    };
    auto box = [](float x0, float y0, float x1, float y1, float r) {
        float bx = (x0 + x1) / 2, by = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
        return [=](float px, float py) { return SdRoundBox(px - bx, py - by, hw, hh, r); };
    };
    const C gold0 = Hex(0xFFE27A), gold1 = Hex(0xE0961A);

    if (kind == PictureSpec::Kind::Logo) {
        float r = 0.3f * H, in = 0.07f * m;
        cv.FillShape(0, 0, W, H, box(0.03f * W, 0.1f * H, 0.97f * W, H, r), Hex(0x000000, 0.25f));
        cv.FillShape(0, 0, W, H, box(0, 0, W, 0.94f * H, r), vgrad(gold0, gold1, 0, 0.94f * H));
        // The panel is inset by the rim width and its corner radius is reduced by the same amount,
        // which keeps the gold rim equally wide round the corners. At 600 x 200, in is 14 and the
        // radius goes from 60 to 46.
        cv.FillShape(0, 0, W, H, box(in, in, W - in, 0.94f * H - in, r - in), vgrad(pal.top, pal.bottom, in, 0.94f * H - in));
        cv.FillShape(0, 0, W, H, box(2 * in, 1.4f * in, W - 2 * in, 0.45f * H, r - 2 * in), Hex(0xFFFFFF, 0.16f));
        cv.Sparkle(0.9f * W, 0.16f * H, 0.09f * m, Hex(0xFFFFFF, 0.95f));
        cv.Sparkle(0.08f * W, 0.8f * H, 0.06f * m, Hex(0xFFF3B0, 0.9f));
    } else if (kind == PictureSpec::Kind::Title) {
        // Ribbon: notched tails behind, their folds, then the band.
        float y0 = 0.08f * H, y1 = 0.72f * H, ty0 = 0.28f * H, ty1 = 0.94f * H, tw = 0.2f * W;
        for (float side : {-1.f, 1.f}) {
            // xo is the tail's outer end at the picture's edge, xi its inner end at 0.26 W from
            // that edge. The band starts at 0.1 W and is painted later, so it covers the inner
            // part.
            float xo = side < 0 ? 0.f : W, xi = side < 0 ? tw + 0.06f * W : W - tw - 0.06f * W;
            float xa = std::min(xo, xi), xb = std::max(xo, xi), notch = 0.09f * W, ny = (ty0 + ty1) / 2;
            cv.FillShape(xa - 1, ty0 - 1, xb + 1, ty1 + 1, [=](float px, float py) {
                float rect = SdRoundBox(px - (xa + xb) / 2, py - ny, (xb - xa) / 2, (ty1 - ty0) / 2, 0.02f * H);
                // The V cut at the outer end.
                float dx = std::fabs(px - xo), dy = std::fabs(py - ny);
                // Signed distance to the slanted sides of a triangle whose base is the outer end
                // and whose tip lies notch inwards; negative inside it. Taking the max with -wedge
                // removes that triangle, from full depth at mid-height to nothing at the corners.
                float wedge = (dx * (ty1 - ty0) / 2 + dy * notch - notch * (ty1 - ty0) / 2) / Len((ty1 - ty0) / 2, notch);
                return std::max(rect, -wedge);
            }, vgrad(C::Lerp(pal.top, pal.bottom, 0.4f), pal.dark, ty0, ty1));
            float fx = side < 0 ? 0.12f * W : 0.88f * W, fx2 = side < 0 ? tw + 0.06f * W : W - tw - 0.06f * W;
            auto fold = Triangle(fx, y1, fx2, y1, fx2, ty1);
            cv.FillShape(std::min(fx, fx2) - 1, y1 - 1, std::max(fx, fx2) + 1, ty1 + 1, fold, pal.dark);
        }
        cv.FillShape(0, 0, W, H, box(0.1f * W, y0 + 0.03f * H, 0.9f * W, y1 + 0.03f * H, 0.12f * H), Hex(0x000000, 0.2f));
        cv.FillShape(0, 0, W, H, box(0.1f * W, y0, 0.9f * W, y1, 0.12f * H), vgrad(pal.top, pal.bottom, y0, y1));
        cv.FillShape(0, 0, W, H, box(0.13f * W, y0 + 0.06f * H, 0.87f * W, y1 - 0.06f * H, 0.08f * H), [&](float px, float py) {
            float d = box(0.13f * W, y0 + 0.06f * H, 0.87f * W, y1 - 0.06f * H, 0.08f * H)(px, py);
            // Only a thin strip along the inside of the edge gets colour and the rest is clear,
            // which turns a filled box into a stitched-looking line: 2.4 pixels wide at a height
            // of 200.
            return Hex(0xFFFFFF, d > -0.012f * H ? 0.45f : 0.f);
        });
        cv.FillShape(0, 0, W, H, box(0.12f * W, y0 + 0.02f * H, 0.88f * W, (y0 + y1) / 2, 0.1f * H), Hex(0xFFFFFF, 0.14f));
    } else {
        // Every kind except Logo and Title ends up here, as the round seal. Its size follows the
        // shorter side, so it stays round in a picture that is not square.
        float R = m / 2 * 0.98f;
        cv.FillShape(0, 0, W, H, [=](float px, float py) {
            float dx = px - cx, dy = py - cy;
            float ang = FastAtan2(dy, dx);
            // The edge swings between 0.86 R and R in 18 scallops; the whole number makes the two
            // ends of the angle range meet without a step. The radial gap is longer than the true
            // distance on the slanted flanks, so it is scaled down to keep the edge smooth.
            return (Len(dx, dy) - R * (0.93f + 0.07f * std::cos(18 * ang))) * 0.85f;
        }, vgrad(gold0, gold1, cy - R, cy + R));
        cv.FillShape(0, 0, W, H, [=](float px, float py) { return Len(px - cx, py - cy) - 0.8f * R; },
                     vgrad(pal.top, pal.bottom, cy - R, cy + R));
        cv.FillShape(0, 0, W, H, [=](float px, float py) { return std::fabs(Len(px - cx, py - cy) - 0.68f * R) - 0.025f * R; },
                     Hex(0xFFFFFF, 0.6f));
        cv.FillShape(0, 0, W, H, [=](float px, float py) {
            return std::max(Len(px - cx, py - cy) - 0.78f * R, py - cy + 0.1f * R);
        }, Hex(0xFFFFFF, 0.12f));
    }
}

}  // namespace ink::art
