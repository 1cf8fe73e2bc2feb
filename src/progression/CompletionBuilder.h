#pragma once
// Builds the level-complete dialog of the Play scene, hidden. Build it after the
// scene's own pieces so it draws above them, and before the reward dialogs.
namespace ink {

class Node;
class WinDialog;

WinDialog* BuildWinDialog(Node* parent);

}  // namespace ink
