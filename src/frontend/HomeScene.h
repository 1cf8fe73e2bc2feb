#pragma once
// The home screen ("Loading"): the theme's picture with its drifting particles, the
// head bar, the logo, the knowledge counter, the play and quiz buttons.
namespace ink {

class Engine;
class Node;
struct GameServices;

inline constexpr const char* kHomeSceneName = "Loading";

/// Builds the scene. When the player's state does not exist yet it is made from
/// services (for starting on this screen during development).
void BuildHomeScene(Engine& e, const GameServices* services = nullptr);

/// The drifting particles of a theme's picture, made under parent; nullptr for a theme
/// without any.
Node* BuildThemeParticles(Node* parent, int nTheme);

}  // namespace ink
