#pragma once

namespace ink {
class Engine;
/// A small scene that shows the engine at work: text, shapes, tweens and a button.
void BuildDemoScene(Engine& engine);
}  // namespace ink
