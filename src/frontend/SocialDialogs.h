#pragma once
// The social dialogs of a scene (home or level): the message box and the social dialog,
// whose one-time login gift shows in the scene's reward dialog.
namespace ink {

class FacebookDialog;
class LoadingDialog;
class Node;
class RewardDialog;

/// Builds the hidden message box and social dialog under parent; the gift goes through
/// reward, the takeover waits behind loading. Returns the social dialog, which holds both.
FacebookDialog* BuildSocialDialogs(Node* parent, RewardDialog* reward, LoadingDialog* loading);

}  // namespace ink
