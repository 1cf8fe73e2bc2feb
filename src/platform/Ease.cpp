/*
 * Maps linear progress to eased progress, with each curve starting at 0 and ending at 1 apart from
 * float rounding. OutBack and OutElastic go past 1 on the way, so callers must accept values
 * outside the range.
 */
#include "platform/Ease.h"

#include <algorithm>
#include <cmath>

namespace ink {

static float OutBounce(float t) {
    // Four parabolas that meet at 1, with low points of 0.75, 0.9375 and 0.984375 between the
    // bounces. At t = 1 the last gives 0.015625 + 0.984375 = 1.
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Evaluate(Ease e, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { float u = 1 - t; return 1 - u * u * u; }
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
        case Ease::OutQuart: { float u = 1 - t; return 1 - u * u * u * u; }
        case Ease::InOutSine: return -(std::cos(3.14159265f * t) - 1) / 2;
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            // Peaks at about 1.1 near t = 0.58, then settles back to 1.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Ease::OutElastic:
            // The formula gives about 1.0005 at t = 1, so the ends are returned exactly.
            if (t == 0 || t == 1) return t;
            return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * 3.14159265f / 3)) + 1;
        case Ease::OutBounce: return OutBounce(t);
    }
    return t;
}

}  // namespace ink
