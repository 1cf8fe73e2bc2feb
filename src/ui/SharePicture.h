#pragma once
// The picture share of the result screens: the screen as it is drawn now, handed to the
// app's share activity, with the outcome told to the player.
namespace ink {

class Node;

/// Shares a picture of the whole screen and tells the player how it went in the live
/// scene's message box; nothing is told once owner has gone.
void ShareScreenPicture(Node* owner);

}  // namespace ink
