#pragma once
// The active node tree as JSON, for automation and debugging: name, tag, canvas
// position and size, active flag, visible text, image colour, interactable.
#include <nlohmann/json.hpp>

namespace ink {

class Node;

nlohmann::json DumpTree(const Node& root);

}  // namespace ink
