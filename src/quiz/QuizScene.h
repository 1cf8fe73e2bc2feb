#pragma once
// The quiz scene ("Quiz"): one run of questions of the chosen kind, with the head bar,
// the question and its time bar, and the answers on buttons, moles or sweets.
namespace ink {

class Engine;
class Node;
struct GameServices;

inline constexpr const char* kQuizSceneName = "Quiz";

/// Builds the scene. When the player's state does not exist yet it is made from
/// services (for starting on this screen during development).
void BuildQuizScene(Engine& e, const GameServices* services = nullptr);

}  // namespace ink
