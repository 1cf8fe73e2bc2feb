#pragma once
// The "Play" scene: one level on the 720 x 1280 canvas. The theme's picture at the back;
// the head bar, the level title and the sentence card in the upper half; the word
// preview and the letter wheel in the lower half; the props, extra-word and quiz
// buttons at the sides; tutorials and dialogs on top.
#include "platform/Math.h"

namespace ink {

class Engine;
class Node;
struct GameServices;

inline constexpr const char* kPlaySceneName = "Play";

/// Builds the scene. When the player's state does not exist yet (the start scene has
/// not made it), it is made from services; without services the scene needs it made.
void BuildPlayScene(Engine& e, const GameServices* services = nullptr);

/// One prop button (Hint, Magic or Shuffle) with its badges, at a local position.
Node* BuildPropButton(Node* parent, int nPropType, Vec2 pos);

}  // namespace ink
