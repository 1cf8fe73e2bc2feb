#pragma once
// The "Start" scene: the theme's picture, the game's logo and a loading bar, with the
// network dialog on top when the device is offline.
#include <functional>

namespace ink {

class Engine;
class Node;

inline constexpr const char* kStartSceneName = "Start";

/// Builds the scene. dataManagerTemplate makes the persistent player state on the
/// first visit (CreatePersistentObjects over the app's services).
void BuildStartScene(Engine& e, std::function<Node*()> dataManagerTemplate);

/// The logo as both scenes show it: the language's badge with the game's name on it.
/// Returns the badge (Multi_Logo); its parent is the returned node's parent.
Node* BuildLogo(Node* parent, const char* sName);

}  // namespace ink
