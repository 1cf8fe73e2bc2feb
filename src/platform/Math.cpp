/*
 * Writes a colour as hex, clamping channels to 0..1 and rounding: 0.5 becomes 128, printed as 80.
 */
#include "platform/Math.h"

#include <algorithm>
#include <cstdio>

namespace ink {

std::string Color::ToHex() const {
    auto c = [](float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    // One '#', eight digits and the terminator.
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", c(r), c(g), c(b), c(a));
    return buf;
}

}  // namespace ink
