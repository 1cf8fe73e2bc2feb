#pragma once
// Small value types shared by the engine and the game: points, colours, 2D transforms.
#include <cmath>
#include <cstdint>
#include <string>

namespace ink {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float fx, float fy) : x(fx), y(fy) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // t is not clamped: 1.5 goes half the distance past b.
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float fr, float fg, float fb, float fa = 1) : r(fr), g(fg), b(fb), a(fa) {}
    constexpr bool operator==(const Color&) const = default;
    /// 0xRRGGBB or 0xRRGGBBAA when bHasAlpha.
    static constexpr Color Hex(uint32_t v, bool bHasAlpha = false) {
        // Hex(0xFF8000) gives r 1, g 128/255, b 0 and alpha 1. With alpha the channels sit one
        // byte higher: 0xFF800080 is the same orange at alpha 128/255.
        if (bHasAlpha)
            return {((v >> 24) & 255) / 255.f, ((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f};
        return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, 1.f};
    }
    constexpr Color WithAlpha(float fa) const { return {r, g, b, fa}; }
    static Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    std::string ToHex() const;  // "#RRGGBBAA"
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // White at zero alpha, so a Lerp from here to White changes alpha alone and doesn't pass
    // through grey.
    static constexpr Color Clear() { return {1, 1, 1, 0}; }
};

/// Relative luminance of an sRGB colour (0 black .. 1 white), and the contrast ratio of two
/// colours (1 .. 21), as readability guidelines measure them.
inline float Luminance(Color c) {
    auto f = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * f(c.r) + 0.7152f * f(c.g) + 0.0722f * f(c.b);
}
inline float ContrastRatio(Color x, Color y) {
    float lx = Luminance(x), ly = Luminance(y);
    if (lx < ly) std::swap(lx, ly);
    return (lx + 0.05f) / (ly + 0.05f);
}

/// 2D affine transform: [a c tx; b d ty].
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine2 Trs(Vec2 t, float fDegrees, Vec2 s) {
        float r = fDegrees * 0.017453292f;
        float cs = std::cos(r), sn = std::sin(r);
        // Scale acts first, then rotation, then the offset. With 90 degrees and scale (2, 1) the
        // point (1, 0) lands on (0, 2) before t is added.
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out the offset, as directions and distances need.
    Vec2 ApplyVector(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    float Determinant() const { return a * d - b * c; }
    /// A node scaled to zero on an axis covers no area and can be hit nowhere.
    bool IsInvertible() const { return std::fabs(Determinant()) > 1e-12f; }
    Affine2 Inverse() const {
        float det = a * d - b * c;
        // A singular matrix yields the identity instead of dividing by zero, so callers that must
        // tell the cases apart ask IsInvertible first.
        if (det == 0) return {};
        float id = 1.f / det;
        Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
        // The inverted linear part is applied to the negated offset, so the inverse takes (tx, ty)
        // back to the origin.
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    // Angle of the transformed x axis, between -180 and 180: a rotation of 270 reads back as -90.
    float RotationDegrees() const { return std::atan2(b, a) * 57.29578f; }
    Vec2 ScaleFactors() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }
};

// The layout canvas is 720 x 1280 units; world units are canvas units / 100.
inline constexpr float kCanvasWidth = 720.f;
inline constexpr float kCanvasHeight = 1280.f;
// The canvas is therefore 7.2 x 12.8 world units.
inline constexpr float kCanvasPerWorld = 100.f;

}  // namespace ink
