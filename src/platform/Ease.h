#pragma once
// Easing curves: pure functions from [0,1] to progress.

namespace ink {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutQuart, InOutSine, OutBack, OutElastic, OutBounce };

float Evaluate(Ease e, float t);

}  // namespace ink
