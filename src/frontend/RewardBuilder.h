#pragma once
// Builders of the two reward dialogs; both start hidden. Build them after everything
// else of the scene so they draw on top.
namespace ink {

class Node;
class RewardDialog;
class RewardVideoDialog;

RewardDialog* BuildRewardDialog(Node* parent);
RewardVideoDialog* BuildRewardVideoDialog(Node* parent);

}  // namespace ink
